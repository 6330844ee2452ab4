#pragma once
// The check of a steepest-descent report: the input data read back from the report, the step
// table redone and compared line by line, and the exact optimum of the task beside the best
// row of the table.
#include <optional>
#include <string>
#include <vector>

#include "check/core/optimum.h"
#include "sdm/core/sd_problem.h"

namespace korav {

// The task of a steepest-descent run; element i at index i - 1.
struct SdTask {
    TaskKind kind = TaskKind::MinCost;
    std::vector<float> probability, cost;
    float requirement = 0;  // the required reliability or the cost limit
};

struct SdReportData {
    std::string fileName;
    SdTask task;
    std::vector<std::string> tableLines;  // CP866, top border to bottom border
    int tableFirstLine = 0;
};

// A report that cannot be read is failure 62 when it ends too early and 57 otherwise, naming
// the file and the line. Both the file copy and the printer copy are read.
SdReportData readSdReport(const std::string& text, const std::string& fileName);

// One row of a step table: the counts after k steps and the true reliability of that scheme.
struct DescentRow {
    int step = 0;
    Allocation allocation;
    float tableReliability = 0;  // P(k) as the run keeps it
};

struct SdRun {
    std::vector<std::string> tableLines;  // CP866
    std::vector<DescentRow> rows;
    std::string failure;  // when the run or its table failed: what the program would have reported
};
// The steepest-descent run on the task, with the step dimension of the program unless the
// report shows a longer table.
SdRun redoSteepestDescent(const SdTask& task, long stepDimension = 1000);

// The best row of the step table for the task: the first that meets the required reliability,
// or the most reliable within the cost limit.
std::optional<DescentRow> bestTableRow(const SdTask& task, const std::vector<DescentRow>& rows);

struct SdAnswer {
    AllocationFront front;  // reliability against cost, for the plot
    std::optional<Allocation> optimum;
    std::optional<DescentRow> bestRow;  // the best row of the step table for the task
};
// The exact optimum: the least cost that reaches the required reliability, or the best
// reliability within the cost limit; rows are the step table's, for the search's bounds.
SdAnswer solveSdTask(const SdTask& task, const std::vector<DescentRow>& rows);

struct SdCheck {
    SdRun run;
    bool tableMatches = false;
    int firstDifferentLine = 0;  // of the report file, when they differ
    std::string reportLine, redoneLine;  // CP866
    SdAnswer answer;
};
SdCheck checkSdReport(const SdReportData& report);

}  // namespace korav
