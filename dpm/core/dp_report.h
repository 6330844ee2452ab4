#pragma once
// The results of a dynamic-programming run: the system's values for the traced element counts
// and the lines of the report (CP866, without line ends).
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "base/report_copy.h"
#include "base/system_texts.h"
#include "dpm/core/dp_problem.h"

namespace korav {

struct DpResult {
    float reliability = 1;
    float cost = 0;
    float weight = 0;
};
// elementCounts indexed 1..N.
DpResult computeSystemValues(const DpProblem& problem, const std::vector<float>& elementCounts);

// The report's lines; the printer copy differs in the width of the count field.
std::vector<std::string> dpReportLines(const DpProblem& problem, const std::vector<float>& elementCounts,
                                       const DpResult& result, ReportCopy copy);

}  // namespace korav
