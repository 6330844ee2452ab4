#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "base/report_copy.h"
#include "base/system_texts.h"
#include "sdm/core/sd_problem.h"
#include "sdm/core/step_tables.h"

namespace korav {

using namespace literals;

// The report's own lines at its head.
inline constexpr std::string_view reportAuthors = "Авторы: кафедра теории надежности и диагностики"_cp;


// A gain or a system probability rounded to four decimals for the report: the nearest whole
// number of ten-thousandths, halves to the even one, at any size.
float roundedToFourDecimals(float value);

// The results report of a run: the task, the input data, the legend and the whole step table.
// Lines are CP866 without their line ends. Table rows are 17 + 13 n characters wide and are
// neither wrapped nor cut.
class SdReport {
public:
    SdReport(const SdProblem& problem, const StepTables& tables) : problem_(problem), tables_(tables) {}

    // Hands the lines of the copy to the writer one by one, in order.
    void writeLines(ReportCopy copy, const std::function<void(std::string_view)>& writeLine) const;

    // The lines of the step table: borders, heading, separator and one row a column 1..J.
    void writeTable(const std::function<void(std::string_view)>& writeLine) const;

private:
    std::string border(std::string_view left, std::string_view joint, std::string_view right) const;
    std::string heading() const;
    // A table row and where its fields stand: fieldStarts holds the starts of the n count and n
    // gain fields and then the end of the last.
    struct RowText {
        std::string line;
        std::vector<std::size_t> fieldStarts;
        std::string field;
        void replaceField(std::size_t field, std::string_view text);
    };
    // Makes the row of a column (the last one, J, without gains).
    void appendRow(RowText& row, long column, bool last) const;
    // Makes the row of the column before, held in row, the row of this one.
    void rewriteRow(RowText& row, long column) const;
    void appendRowEnd(std::string& line, long column) const;

    const SdProblem& problem_;
    const StepTables& tables_;
};

}  // namespace korav
