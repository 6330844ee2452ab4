#pragma once
// The tables of the dynamic-programming method: the cyclic walk to the reference reliability,
// the initial element counts, the subsystem tables, one stage's combination matrix, its
// display scale, the marks a student makes on it and the composite table built from them.
// Every stored value is rounded to a single.
#include <vector>

#include "base/checked.h"
#include "dpm/core/dp_problem.h"

namespace korav {

// The stores grow as needed up to these sizes; data that need more are refused.
inline constexpr int maxTableRows = 999;
inline constexpr long maxWalkSteps = 1'000'000;

struct TableRow {
    float cost = 0;
    float weight = 0;
    float failureProbability = 0;
    bool operator==(const TableRow&) const = default;  // exact, as the trace-back compares
};
using AllocationTable = std::vector<TableRow>;  // row r at index r - 1

// The tables of every slot 0..M and the initial counts n0 of the subsystem slots.
struct DpTables {
    std::vector<AllocationTable> slots;  // index = slot
    CheckedArray<float> initialCount;    // slots 0..M
    explicit DpTables(const DpProblem& problem)
        : slots(static_cast<std::size_t>(problem.lastSlot) + 1),
          initialCount(0, problem.lastSlot, "initialCount") {}
};

// The walk over every slot 1..M, odd slots included. steps counts the allocations looked at,
// the breaking one included; withinCapacity is false when the walk would need more than
// maxWalkSteps (referenceReliability then means nothing).
struct WalkResult {
    bool withinCapacity = true;
    float referenceReliability = 0;  // R*
    long steps = 0;
};
WalkResult findReferenceReliability(const DpProblem& problem);

// n0 for slots 1, 2, 4, ..., M from R*; every n0 is 0 when R* is 0. When 1 - R* is 0 in
// single precision, n0 is the smallest whole n for which 1 - q^n is 1 in single precision.
void computeInitialCounts(const DpProblem& problem, float referenceReliability, DpTables& tables);

// Which quantities a subsystem table sets: slots 1 and 2 get all three; the tables of later
// subsystems only the limited quantities and the failure probability.
enum class RowQuantities { All, LimitedOnly };
// Fills tables.slots[slot] from n0 up to and including the first row that breaks a limit.
// False (and the table left empty) when that would need more than maxTableRows rows.
bool buildSubsystemTable(const DpProblem& problem, int slot, RowQuantities quantities, DpTables& tables);
// Every subsystem table at once, right after the initial counts: slots 1 and 2 with All, the
// later ones with LimitedOnly, just as the stages would build them (they depend on nothing a
// stage does). False when any of them needs more than maxTableRows rows, so such data can be
// refused before the first stage.
bool buildAllSubsystemTables(const DpProblem& problem, DpTables& tables);

// One stage's matrix: cell (i, j) pairs row i of B (slot s + 1) with row j of A (slot s),
// 1-based; the sums are rounded to singles.
class CombinationMatrix {
public:
    CombinationMatrix() = default;
    CombinationMatrix(const AllocationTable& a, const AllocationTable& b);
    int rows() const { return rows_; }        // rowCount(s + 1)
    int columns() const { return columns_; }  // rowCount(s)
    const TableRow& at(int row, int column) const;  // failure 9 outside

private:
    int rows_ = 0, columns_ = 0;
    std::vector<TableRow> cells_;
};
CombinationMatrix combineStage(const DpTables& tables, int slot);

struct DisplayScale {
    int multiplier = 10;  // 10, 100 or 1000
    int exponent = 1;     // 1, 2 or 3
};
DisplayScale displayScaleFor(const CombinationMatrix& matrix);

// The marks of one stage over the matrix cells, and their count.
enum class MarkResult { Marked, Unmarked, Refused };
class StageSelection {
public:
    explicit StageSelection(const CombinationMatrix& matrix);
    bool isMarked(int row, int column) const;
    int markCount() const { return markCount_; }
    // Ins in an intermediate stage: marks or unmarks the cell; a mark that would make the
    // composite table longer than maxTableRows is Refused and changes nothing.
    MarkResult toggleMark(int row, int column);
    // For the final stage's own rule.
    void setMark(int row, int column, bool marked);

private:
    CheckedTable<float> marks_;
    int markCount_ = 0;
};

// The final choice: at most one chosen cell; a released cell keeps its values.
struct BestChoice {
    bool chosen = false;
    TableRow values;
};
// Ins in the final stage; answers whether the cell is now marked.
bool toggleBestChoice(StageSelection& selection, BestChoice& best, const CombinationMatrix& matrix, int row,
                      int column);

// The marked cells in scan order (rows of B outer, columns of A inner) as the table of slot s + 2.
AllocationTable buildCompositeTable(const CombinationMatrix& matrix, const StageSelection& selection);

}  // namespace korav
