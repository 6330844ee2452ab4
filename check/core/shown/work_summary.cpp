#include "check/core/shown/work_summary.h"

#include <cmath>

#include "check/core/shown/text_numbers.h"

namespace korav {

std::string elementList(const std::vector<int>& elements) {
    std::string text;
    for (int n : elements) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

std::string allocationValues(const Allocation& allocation, bool withCost, bool withWeight) {
    std::string text = "reliability " + fixedNumber(allocation.reliability, 4);
    if (withCost) text += "  cost " + shortNumber(allocation.cost);
    if (withWeight) text += "  weight " + shortNumber(allocation.weight);
    return text;
}

std::string allocationLine(const std::string& label, const Allocation& allocation, bool withCost, bool withWeight) {
    return label + elementList(allocation.elements) + "  " + allocationValues(allocation, withCost, withWeight) + "\n";
}

std::string reliabilityGapText(const Allocation& optimum, const Allocation& other) {
    long double gap = optimum.reliability - other.reliability;
    return fixedNumber(gap, 4) + " (" + fixedNumber(optimum.reliability > 0 ? 100 * gap / optimum.reliability : 0, 2) +
           " % of the optimum)";
}

std::string reliabilityGapLine(const Allocation& optimum, const Allocation& other) {
    return "reliability gap: " + reliabilityGapText(optimum, other) + "\n";
}

std::string places(const std::vector<CellPlace>& cells) {
    std::string text;
    for (const CellPlace& c : cells) text += " (" + std::to_string(c.row) + ", " + std::to_string(c.column) + ")";
    return text;
}

namespace {

// The element counts a report shows against those the choice traces back to.
std::string reportedCountsLine(const std::string& reportName, const std::vector<int>& reported,
                               const std::vector<int>& traced) {
    std::string line = reportName + ": element counts " + elementList(reported);
    return line + (reported == traced ? " - as the choice traces back\n"
                                      : " - but the choice traces back to " + elementList(traced) + "\n");
}

std::string limitText(const LimitRange& range, const char* name) {
    if (range.given) return std::string(name) + " limit " + shortNumber(range.low);
    std::string text = std::string(name) + " limit from " + shortNumber(range.low);
    text += std::isinf(range.high) ? " up" : " up to below " + shortNumber(range.high);
    return text + " (as the tables show; the judgement is the same for every value there)";
}

std::string cellValues(const TableRow& cell, const WorkCheck& check) {
    std::string text;
    if (check.cost.limited) text += "cost " + shortNumber(cell.cost) + ", ";
    if (check.weight.limited) text += "weight " + shortNumber(cell.weight) + ", ";
    return text + "summed failure probability " + shortNumber(cell.failureProbability);
}

}  // namespace

std::string workCheckSummary(const WorkFile& file, const WorkCheck& check, const DpReportData* report) {
    std::string out = file.fileName + ": dynamic programming, " + std::to_string(file.subsystemCount()) +
                      " subsystems\n";
    out += "limits:";
    if (check.cost.limited) out += " " + limitText(check.cost, "cost");
    if (check.cost.limited && check.weight.limited) out += ";";
    if (check.weight.limited) out += " " + limitText(check.weight, "weight");
    out += "\ncells are numbered (row, column) as on the stage screen\n";
    for (const StageJudgement& stage : check.stages) {
        if (stage.final) break;
        out += "\nstage " + std::to_string(stage.ordinal) + ": " + std::to_string(stage.markCount) + " cells marked, " +
               std::to_string(stage.dominatingCount) + " in the dominating sequence";
        bool right = stage.missed.empty() && stage.dominatedKept.empty() && stage.overLimitKept.empty();
        out += right ? " - right\n" : "\n";
        if (!stage.missed.empty()) out += "  missed dominating cells:" + places(stage.missed) + "\n";
        if (!stage.dominatedKept.empty()) out += "  dominated cells kept:" + places(stage.dominatedKept) + "\n";
        if (!stage.overLimitKept.empty()) out += "  cells over a limit kept:" + places(stage.overLimitKept) + "\n";
    }
    const WorkStage& last = file.stages.back();
    out += "\nstage " + std::to_string(last.ordinal) + " (final): ";
    if (check.choiceMade)
        out += "chosen cell (" + std::to_string(check.chosen.row) + ", " + std::to_string(check.chosen.column) +
               "): " + cellValues(last.cell(check.chosen.row, check.chosen.column), check) +
               (check.choiceWithinLimits ? "" : " - over a limit") + "\n";
    else
        out += "no cell chosen\n";
    if (check.bestCells.empty()) {
        out += "  no cell of the final stage is within the limits\n";
    } else if (check.bestCells.size() == 1) {
        const CellPlace& best = check.bestCells.front();
        out += "  best cell within the limits:" + places(check.bestCells) + ": " +
               cellValues(last.cell(best.row, best.column), check) + (check.choiceIsBest ? " - right\n" : " - wrong\n");
    } else {
        // Cells of the same least summed failure probability trace back to different counts:
        // each is named with its own figures, and the choice of any is right.
        out += "  best cells within the limits (either is right):\n";
        for (const CellPlace& best : check.bestCells)
            out += "   " + places({best}) + ": " + cellValues(last.cell(best.row, best.column), check) + "\n";
        out += check.choiceIsBest ? "  the choice is one of them - right\n" : "  the choice is none of them - wrong\n";
    }
    bool withCost = check.kind != ConstraintKind::Weight, withWeight = check.kind != ConstraintKind::Cost;
    out += "\n" + allocationLine("choice:  ", check.choice, withCost, withWeight);
    if (check.optimum) {
        out += allocationLine("optimum: ", *check.optimum, withCost, withWeight);
        out += reliabilityGapLine(*check.optimum, check.choice);
    } else {
        out += "optimum: none (no allocation is within the limits)\n";
    }
    if (report) out += reportedCountsLine(report->fileName, report->elementCounts, check.choice.elements);
    int mistakes = check.mistakeCount();
    if (report && report->elementCounts != check.choice.elements)
        out += "\nresult: the report does not belong to this work file\n";
    else
        out += "\nresult: " + (mistakes == 0 ? std::string("right") : std::to_string(mistakes) + (mistakes == 1 ? " mistake" : " mistakes")) + "\n";
    return out;
}

}  // namespace korav
