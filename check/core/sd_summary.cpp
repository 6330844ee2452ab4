/*
 * Turns the result of a steepest-descent check into plain text for a reader. The full summary
 * describes the task, the redone run and the comparison of the tables, then takes in the lines
 * that set the exact optimum beside the best row of the table, and closes with the verdict.
 * Nothing is computed here but the gaps between those two.
 */
#include "check/core/sd_summary.h"

#include "base/cp866.h"
#include "check/core/text_numbers.h"
#include "check/core/work_summary.h"

namespace korav {

std::string sdAnswerLines(const SdTask& task, const SdAnswer& answer) {
    std::string out;
    bool minCost = task.kind == TaskKind::MinCost;
    if (answer.optimum)
        out += "optimum: " + elementList(answer.optimum->elements) + "  " + allocationValues(*answer.optimum, true, false) + "\n";
    else
        out += minCost ? "optimum: none (no allocation reaches the required reliability)\n"
                       : "optimum: none (no allocation is within the cost limit)\n";
    if (!answer.bestRow) {
        out += minCost ? "best row of the table: none reaches the required reliability\n"
                       : "best row of the table: none is within the cost limit\n";
        // Without a best row there is nothing to measure against the optimum, so the gap is left
        // out.
        return out;
    }
    const Allocation& row = answer.bestRow->allocation;
    out += "best row of the table (step " + std::to_string(answer.bestRow->step) + "): " + elementList(row.elements) +
           "  " + allocationValues(row, true, false) + "\n";
    if (!answer.optimum) return out;
    if (minCost) {
        // A best row of cost 24 against an optimum of 20 gives a gap of 4, which is 20.00 % over
        // the optimum.
        long double gap = row.cost - answer.optimum->cost;
        out += "cost gap: " + shortNumber(gap) + " (" + fixedNumber(100 * gap / answer.optimum->cost, 2) +
               " % over the optimum)\n";
    } else {
        // Here the optimum is the larger value, so the subtraction is turned round: 0.95 against
        // 0.93 gives 0.0200, or 2.11 % of the optimum. An optimum of reliability 0 gives 0 %
        // instead of a division by zero.
        long double gap = answer.optimum->reliability - row.reliability;
        out += "reliability gap: " + fixedNumber(gap, 4) + " (" +
               fixedNumber(answer.optimum->reliability > 0 ? 100 * gap / answer.optimum->reliability : 0, 2) +
               " % of the optimum)\n";
    }
    return out;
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
    // A failed run does not end the summary; the comparison below then covers the lines written
    // before the failure.
    if (!check.run.failure.empty()) out += "the redone run fails: " + check.run.failure + "\n";
    if (check.tableMatches) {
        out += "step table: matches the redone table (" + std::to_string(check.run.rows.size()) + " rows)\n";
    } else {
        out += "step table: differs from the redone table from line " + std::to_string(check.firstDifferentLine) + "\n";
        // Table lines are kept in CP866 for the comparison and converted only here. An empty line
        // usually means that this table ended before the other.
        out += "  report: " + (check.reportLine.empty() ? std::string("(nothing)") : fromCp866(check.reportLine)) + "\n";
        out += "  redone: " + (check.redoneLine.empty() ? std::string("(nothing)") : fromCp866(check.redoneLine)) + "\n";
    }
    out += sdAnswerLines(task, check.answer);
    // The verdict rests on the table alone: a gap to the optimum does not make the report wrong.
    out += std::string("\nresult: ") + (check.tableMatches ? "right" : "the table does not match") + "\n";
    return out;
}

}  // namespace korav
