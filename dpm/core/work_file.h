#pragma once
// The work file "korav.dat": one item a line, markers in double quotes, numbers in the form
// that reads back as the very same single, CR LF. A stage record per stage, then the best
// record; the trace-back reads them back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record_line.h"
#include "dpm/core/allocation.h"
#include "dpm/core/dp_problem.h"

namespace korav {

// The work file's name in the working directory.
inline constexpr std::string_view workFileName = "korav.dat";
// The markers that begin a stage record and the best record.
inline constexpr std::string_view stageRecordMarker = "tablE1";
inline constexpr std::string_view bestRecordMarker = "best";

// "tablE1", the ordinal, rA, A's rows, rB, B's rows, the matrix by rows of B then columns of A,
// handed to write in consecutive pieces (a large record is never held whole).
void writeStageRecord(int stageOrdinal, const AllocationTable& a, const AllocationTable& b,
                      const CombinationMatrix& matrix, const std::function<void(std::string_view)>& write);
// The same record as one text.
std::string stageRecordText(int stageOrdinal, const AllocationTable& a, const AllocationTable& b,
                            const CombinationMatrix& matrix);
// "best" and the three values of the choice.
std::string bestRecordText(const TableRow& best);

// Element counts n(1..N) (index 0 unused) traced back from the choice through the stage
// records of the work file; reading starts from the file's first item for every pass. A stage
// record that is missing is failure 62; a malformed file fails with the record reader's numbers.
std::vector<float> traceBack(const DpProblem& problem, RecordReader& workFile, const TableRow& best);

}  // namespace korav
