/*
 * Reads a steepest-descent report back into its task and step table, repeats the run from that
 * task and sets the two tables side by side. The report's text becomes numbered lines, from which
 * the task and the table are taken; the redone run yields both printed lines for the comparison
 * and numeric rows, which bound the search for the exact optimum and supply the best row. Faults
 * in reading are thrown with the line they stand on. A failure inside the redone run is kept as
 * text in its result instead, so the comparison and the optimum still follow.
 */
#include "check/core/sd_check.h"

#include <algorithm>
#include <cmath>

#include "base/cp866.h"
#include "base/failure.h"
#include "base/number_format.h"
#include "check/core/work_file_reader.h"
#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"
#include "sdm/core/step_tables.h"

namespace korav {

using namespace literals;

namespace {

// Lines are numbered from 1, as the messages number them, while the vector counts from 0.
class ReportLines {
public:
    ReportLines(const std::string& text, std::string fileName) : fileName_(std::move(fileName)) {
        lines_ = textLines(text);
    }
    // The number may be one past the last line, as it is when the report ends too early, since no
    // line is looked up here.
    [[noreturn]] void fail(int number, int line, const std::string& what) const {
        failAtLine(number, fileName_, line, what);
    }
    int size() const { return static_cast<int>(lines_.size()); }
    // The number must lie between 1 and size(); nothing checks it here, so the loops below test it
    // first.
    const std::string& line(int number) const { return lines_[static_cast<std::size_t>(number - 1)]; }

    // The value after "NUMBER<between>" and the last ": " of a line of the input data.
    float value(int number, const std::string& what) const {
        // The view points into the stored line and allocates nothing. Searching from the end lets
        // earlier colons in the line pass; without a colon an empty text goes to the parser, whose
        // status then decides.
        std::string_view text = line(number);
        auto colon = text.rfind(':');
        ParsedSingle parsed = parseSingle(colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1));
        if (parsed.status != ParseStatus::Ok) fail(failure::DeviceIoError, number, what + " is not a number");
        return parsed.value;
    }

private:
    std::string fileName_;
    std::vector<std::string> lines_;
};

// The element number of "PREFIX i -го ..." lines.
int elementNumber(std::string_view rest) {
    // Without a hyphen the search gives npos, and substr then takes the whole rest of the line.
    auto end = rest.find("-"_cp);
    ParsedInteger parsed = parseInteger(rest.substr(0, end));
    // Zero stands for an unreadable number. The caller expects at least 1, so it refuses such a
    // line with the same message as a wrong number.
    return parsed.status == ParseStatus::Ok ? parsed.value : 0;
}

}  // namespace

// One line counter runs through three stages: the input data down to the top border, the table
// down to its bottom border, then the closing advice. Each stage starts where the one before left
// the counter, so their order cannot be changed.
SdReportData readSdReport(const std::string& text, const std::string& fileName) {
    ReportLines lines(text, fileName);
    SdReportData report;
    report.fileName = fileName;
    const std::string_view probabilityLine = "Вероятность безотказной работы "_cp;
    const std::string_view costLine = "Стоимость элементов "_cp;
    const std::string_view requiredLine = "Вероятность для резервированной системы :"_cp;
    const std::string_view limitLine = "Стоимость резервированной системы :"_cp;
    bool taskSeen = false, requirementSeen = false;
    int number = 1;
    // Lines that match none of the known beginnings are skipped. The counter ends on the top
    // border, or one past the last line if there is none, and the checks after the loop tell the
    // two apart by it.
    for (; number <= lines.size(); ++number) {
        std::string_view line = withoutLeadingBlanks(lines.line(number));
        if (line.starts_with("ЗАДАНИЕ:  При минимальных затратах"_cp)) {
            report.task.kind = TaskKind::MinCost;
            taskSeen = true;
        } else if (line.starts_with("ЗАДАНИЕ:  При затратах, не превышающих"_cp)) {
            report.task.kind = TaskKind::MaxReliability;
            taskSeen = true;
        } else if (line.starts_with(probabilityLine) || line.starts_with(costLine)) {
            bool probability = line.starts_with(probabilityLine);
            auto& values = probability ? report.task.probability : report.task.cost;
            int i = elementNumber(line.substr((probability ? probabilityLine : costLine).size()));
            // Elements must come in order, without gaps or repeats, separately for probabilities
            // and costs: with two costs read, only element 3 is accepted as the next cost.
            if (i != static_cast<int>(values.size()) + 1)
                lines.fail(failure::DeviceIoError, number,
                           "element " + std::to_string(values.size() + 1) + " expected on this line");
            values.push_back(lines.value(number, probability ? "the probability" : "the cost"));
        } else if (line.starts_with(requiredLine) || line.starts_with(limitLine)) {
            bool required = line.starts_with(requiredLine);
            // The task line has to come first, because it decides which requirement fits: a
            // reliability for the least cost, a cost limit for the greatest reliability.
            if (!taskSeen || required != (report.task.kind == TaskKind::MinCost))
                lines.fail(failure::DeviceIoError, number, "the requirement does not fit the task");
            report.task.requirement = lines.value(number, "the requirement");
            requirementSeen = true;
        } else if (line.starts_with("╔"_cp)) {
            break;
        }
    }
    // Past the last line the report ended too early; otherwise the table began before the data
    // were complete, and the failure names its border line.
    auto missing = [&](const std::string& what) {
        lines.fail(number > lines.size() ? failure::InputPastEnd : failure::DeviceIoError, number,
                   what + " expected before this line (is it a steepest-descent report?)");
    };
    if (!taskSeen) missing("the task");
    // An empty task must stop here: solveSdTask takes the largest cost, which needs at least one
    // element, and reads both lists with one index.
    if (report.task.probability.empty()) missing("the probabilities of the elements");
    if (report.task.cost.size() != report.task.probability.size()) missing("a cost for every element");
    if (!requirementSeen) missing("the requirement");
    if (number > lines.size()) missing("the step table");
    report.tableFirstLine = number;
    for (; number <= lines.size(); ++number) {
        report.tableLines.push_back(lines.line(number));
        // Leaving before the increment keeps the counter on the bottom border, so a value past the
        // end means that the border was not found.
        if (lines.line(number).starts_with("╚"_cp)) break;
    }
    if (number > lines.size()) lines.fail(failure::InputPastEnd, number, "the file ends inside the step table");
    // The two lines of advice end every report; a report without them was cut short.
    const std::string_view advice[] = {"Теперь Вам следует составить оптимальную схему системы по"_cp,
                                       "результатам Ваших вычислений."_cp};
    // The first increment steps off the border, the second off the first line of advice. Blank
    // lines before either are passed over, and text after the second is not examined.
    for (std::string_view line : advice) {
        ++number;
        while (number <= lines.size() && withoutLeadingBlanks(lines.line(number)).empty()) ++number;
        if (number > lines.size())
            lines.fail(failure::InputPastEnd, number, "the file ends before the advice that closes the report");
        if (!withoutLeadingBlanks(lines.line(number)).starts_with(line))
            lines.fail(failure::DeviceIoError, number, "the advice that closes the report expected on this line");
    }
    return report;
}

// The rows are collected before the table is written, so a failure while writing leaves them
// complete. Only a Failure is caught; other exceptions reach the caller.
SdRun redoSteepestDescent(const SdTask& task, long stepDimension) {
    SdRun run;
    auto n = static_cast<std::int16_t>(task.probability.size());
    SdProblem problem;
    problem.taskKind = task.kind;
    problem.stepDimension = static_cast<float>(stepDimension);
    try {
        problem.createElementArrays(n);
        for (int i = 1; i <= n; ++i) {
            // The problem's arrays count elements from 1, the task's lists from 0.
            problem.probability[i] = task.probability[static_cast<std::size_t>(i - 1)];
            problem.cost[i] = task.cost[static_cast<std::size_t>(i - 1)];
        }
        (task.kind == TaskKind::MinCost ? problem.requiredReliability : problem.costLimit) = task.requirement;
        StepTables tables(problem.stepDimension);
        tables.createElementTables(n);
        SteepestDescent descent(problem, tables);
        descent.setInitialSystemValues();
        std::int16_t last = descent.run();
        // Column 1 is step 0, the state before any addition. Counts are read by column, from 1,
        // but the system reliability by step, from 0.
        for (long column = 1; column <= last; ++column) {
            DescentRow row;
            row.step = static_cast<int>(column - 1);
            row.tableReliability = tables.systemReliability[column - 1];
            for (int i = 1; i <= n; ++i) {
                int m = static_cast<int>(nearestWholePasses(tables.count.at(i, column)));
                row.allocation.elements.push_back(m);
                row.allocation.cost += static_cast<long double>(problem.cost[i]) * m;
                // Each factor is the chance that at least one of m parallel elements works. With p
                // = 0.9 and m = 2 it is 1 - 0.1 * 0.1 = 0.99.
                row.allocation.reliability *=
                    1.0L - std::pow(1.0L - static_cast<long double>(problem.probability[i]), static_cast<long double>(m));
            }
            run.rows.push_back(std::move(row));
        }
        SdReport(problem, tables).writeTable([&](std::string_view line) { run.tableLines.emplace_back(line); });
    } catch (const Failure& failure) {
        run.failure = failure.what();
    }
    return run;
}

// The least-cost test uses the reliability the run itself kept, the limit test the recomputed
// cost. Among equally reliable rows within the limit the earliest stays, and no fitting row gives
// an empty result.
std::optional<DescentRow> bestTableRow(const SdTask& task, const std::vector<DescentRow>& rows) {
    std::optional<DescentRow> best;
    for (const DescentRow& row : rows) {
        bool fits = task.kind == TaskKind::MinCost ? row.tableReliability >= task.requirement
                                                   : row.allocation.cost <= task.requirement;
        if (!fits) continue;
        if (task.kind == TaskKind::MinCost) return row;  // the first row that meets the requirement
        if (!best || row.allocation.reliability > best->allocation.reliability) best = row;
    }
    return best;
}

SdAnswer solveSdTask(const SdTask& task, const std::vector<DescentRow>& rows) {
    SdAnswer answer;
    std::size_t n = task.probability.size();
    long double leastTotal = 0;
    // The cost of one element of each kind.
    for (float c : task.cost) leastTotal += c;
    // For the least cost, a bound that the optimum cannot pass: the cost of the run's last row
    // (it meets the requirement) and one element more; doubled until something reaches it.
    long double bound = task.requirement;
    if (task.kind == TaskKind::MinCost) {
        long double largest = *std::max_element(task.cost.begin(), task.cost.end());
        bound = rows.empty() ? leastTotal * 2 : rows.back().allocation.cost + largest;
    }
    // Eight attempts at most: a first bound of 25 grows to 25 * 128 = 3200 by the last one. If
    // that still reaches no requirement, the optimum stays empty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<std::vector<SubsystemOption>> options;
        // An element may use what the bound leaves after one of every other element: with bound
        // 20, least total 9 and own cost 4 that is 20 - (9 - 4) = 15.
        for (std::size_t k = 0; k < n; ++k)
            options.push_back(optionsWithin(1.0L - static_cast<long double>(task.probability[k]), task.cost[k], 0,
                                            bound - (leastTotal - task.cost[k]), INFINITY));
        answer.front = undominatedAllocations(options, {bound, std::nullopt});
        answer.optimum = task.kind == TaskKind::MinCost ? leastCost(answer.front, task.requirement)
                                                        : bestReliability(answer.front);
        // A cost limit is fixed by the task, so one pass settles that case; only the guessed bound
        // of the least-cost task is widened.
        if (answer.optimum || task.kind == TaskKind::MaxReliability) break;
        bound *= 2;
    }
    answer.bestRow = bestTableRow(task, rows);
    return answer;
}

SdCheck checkSdReport(const SdReportData& report) {
    SdCheck check;
    long rows = static_cast<long>(report.tableLines.size()) - 4;
    // Four of the table's lines are not rows. A table of 1504 lines has 1500 rows and asks for a
    // dimension of 1501; shorter tables keep 1000.
    check.run = redoSteepestDescent(report.task, std::max(1000L, rows + 1));
    const auto& redone = check.run.tableLines;
    check.tableMatches = redone == report.tableLines;
    if (!check.tableMatches) {
        std::size_t i = 0;
        while (i < redone.size() && i < report.tableLines.size() && redone[i] == report.tableLines[i]) ++i;
        check.firstDifferentLine = report.tableFirstLine + static_cast<int>(i);
        // When one table is the beginning of the other, the shorter one has no line at this index
        // and its text stays empty.
        if (i < report.tableLines.size()) check.reportLine = report.tableLines[i];
        if (i < redone.size()) check.redoneLine = redone[i];
    }
    check.answer = solveSdTask(report.task, check.run.rows);
    return check;
}

}  // namespace korav
