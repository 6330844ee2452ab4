#pragma once
// The file copy of the steepest-descent report of a run, as the program writes it: reports of
// any size for the check's tests.
#include <string>
#include <string_view>
#include <vector>

#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"
#include "sdm_core/sd_problems.h"

namespace korav::testing {

inline std::string sdReportOf(TaskKind kind, const std::vector<float>& p, const std::vector<float>& c, float requirement,
                              float stepDimension = 1000) {
    std::vector<Element> elements;
    for (std::size_t i = 0; i < p.size(); ++i) elements.push_back({p[i], c[i]});
    const SdProblem problem = problemOf(kind, elements, requirement, stepDimension);
    StepTables tables(problem.stepDimension);
    tables.createElementTables(problem.elementCount);
    SteepestDescent descent(problem, tables);
    descent.setInitialSystemValues();
    descent.run();
    std::string text;
    SdReport(problem, tables).writeLines(ReportCopy::File, [&](std::string_view line) {
        text += line;
        text += "\r\n";
    });
    return text;
}

}  // namespace korav::testing
