#include "check/core/shown/sd_summary.h"

#include "base/cp866.h"
#include "check/core/shown/text_numbers.h"
#include "check/core/shown/work_summary.h"

namespace korav {

std::string sdGapText(const SdTask& task, const SdAnswer& answer) {
    if (!answer.optimum || !answer.bestRow) return "";
    const Allocation& row = answer.bestRow->allocation;
    if (task.kind != TaskKind::MinCost) return reliabilityGapText(*answer.optimum, row);
    long double gap = row.cost - answer.optimum->cost;
    return shortNumber(gap) + " (" + fixedNumber(100 * gap / answer.optimum->cost, 2) + " % over the optimum)";
}

std::string sdAnswerLines(const SdTask& task, const SdAnswer& answer) {
    std::string out;
    bool minCost = task.kind == TaskKind::MinCost;
    if (answer.optimum)
        out += allocationLine("optimum: ", *answer.optimum, true, false);
    else
        out += minCost ? "optimum: none (no allocation reaches the required reliability)\n"
                       : "optimum: none (no allocation is within the cost limit)\n";
    if (!answer.bestRow) {
        out += minCost ? "best row of the table: none reaches the required reliability\n"
                       : "best row of the table: none is within the cost limit\n";
        return out;
    }
    out += allocationLine("best row of the table (step " + std::to_string(answer.bestRow->step) + "): ",
                          answer.bestRow->allocation, true, false);
    if (!answer.optimum) return out;
    return out + (minCost ? "cost gap: " : "reliability gap: ") + sdGapText(task, answer) + "\n";
}

std::string sdCheckSummary(const SdReportData& report, const SdCheck& check) {
    const SdTask& task = report.task;
    std::string out = report.fileName + ": steepest descent, " + std::to_string(task.probability.size()) +
                      " elements, " +
                      (task.kind == TaskKind::MinCost ? "required reliability " : "cost limit ") +
                      shortNumber(task.requirement) + "\n";
    out += "elements (p:c):";
    for (std::size_t i = 0; i < task.probability.size(); ++i)
        out += " " + shortNumber(task.probability[i]) + ":" + shortNumber(task.cost[i]);
    out += "\n";
    if (!check.run.failure.empty()) out += "the redone run fails: " + check.run.failure + "\n";
    if (check.tableMatches) {
        out += "step table: matches the redone table (" + std::to_string(check.run.rows.size()) + " rows)\n";
    } else {
        out += "step table: differs from the redone table from line " + std::to_string(check.firstDifferentLine) + "\n";
        out += "  report: " + (check.reportLine.empty() ? std::string("(nothing)") : fromCp866(check.reportLine)) + "\n";
        out += "  redone: " + (check.redoneLine.empty() ? std::string("(nothing)") : fromCp866(check.redoneLine)) + "\n";
    }
    out += sdAnswerLines(task, check.answer);
    out += std::string("\nresult: ") + (check.tableMatches ? "right" : "the table does not match") + "\n";
    return out;
}

}  // namespace korav
