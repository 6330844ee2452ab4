#pragma once
// The results of a dynamic-programming run: the system's values for the traced element counts
// and the lines of the report (CP866, without line ends).
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "dpm/core/dp_problem.h"

namespace korav {

// The copyright block's first and last lines at the head of the report.
inline constexpr std::string_view dpReportCopyrightLine = " (c) 1994-2026 Лаборатория КОНАДИ"_cp;
inline constexpr std::string_view dpReportRightsLine = " Все права защищены."_cp;

struct DpResult {
    float reliability = 1;
    float cost = 0;
    float weight = 0;
};
// elementCounts indexed 1..N.
DpResult computeSystemValues(const DpProblem& problem, const std::vector<float>& elementCounts);

enum class ReportCopy { File, Printer };
// The report's lines; the printer copy differs in the width of the count field.
std::vector<std::string> dpReportLines(const DpProblem& problem, const std::vector<float>& elementCounts,
                                       const DpResult& result, ReportCopy copy);

}  // namespace korav
