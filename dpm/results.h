#pragma once
#include <vector>

#include "console/console.h"
#include "dpm/core/dp_problem.h"
#include "dpm/core/dp_report.h"
#include "kit/dialog.h"

namespace korav {

// The end of a run: the results screen, the report file, the wait for Esc and the print
// question. elementCounts holds n(1..N) (index 0 unused).

void showResults(Console& console, const DpProblem& problem, const std::vector<float>& elementCounts,
                 const DpResult& result);
// Writes the report into the data file, replacing it as one step; false when it could not be
// written (the file of an earlier run is then left as it was).
bool writeReport(Console& console, const DpProblem& problem, const std::vector<float>& elementCounts,
                 const DpResult& result);
// A line on the results screen saying that the report file could not be written.
void showReportNotWritten(Console& console, const DpProblem& problem);
// Polls until Esc; every other key is ignored.
void waitForEsc(Console& console);
// The Yes/No question about printing; Yes prints the report. Esc leaves the program.
void askPrint(Dialog& dialog, const DpProblem& problem, const std::vector<float>& elementCounts,
              const DpResult& result);

}  // namespace korav
