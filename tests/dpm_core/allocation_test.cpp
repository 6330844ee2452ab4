/*
 * Checks the calculations behind a run, from the limit on cost or weight to the chosen cell. A
 * walk over ever larger allocations gives a reference reliability, that gives the initial element
 * counts, and the counts are the first rows of the subsystem tables. Two tables are then added
 * cell by cell into a matrix, whose marked cells become a composite table or whose single chosen
 * cell becomes the best result. DpTables carries counts and tables between the steps, so the
 * counts must be in place before a table is built; tests that skip computeInitialCounts set them
 * by hand or start from zero. Subsystem 3 sits in slot 4.
 */
#include "dpm/core/allocation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "problems.h"
#include "test_support.h"

using namespace korav;
using korav::testing::dpProblem;
using korav::testing::failureOf;
using korav::testing::workedExample;

namespace {

// Keeps the table's order, so comparing the result with a literal list checks the number of rows
// and their sequence as well as the costs.
std::vector<float> costsOf(const AllocationTable& table) {
    std::vector<float> costs;
    for (const TableRow& row : table) costs.push_back(row.cost);
    return costs;
}

}  // namespace

// The walk's allocations of the worked example cost 45, 55, 75, 75, 90, 100 and 120 (the odd
// slot's step repeats 75): a limit just below or at each total ends the walk one step apart.
TEST(ReferenceWalk, StepsOfTheWorkedExampleFollowTheCyclicOrderOfEverySlot) {
    // The step that breaks the limit is counted too, and a total equal to the limit still fits.
    // Limit 44 stops on the first allocation (45), so 1 step; limit 75 accepts 45, 55, 75 and the
    // repeated 75 and stops on 90, so 5 steps. That repeat is why no limit in the list gives 4.
    const std::vector<std::pair<float, long>> limitAndSteps = {
        {44, 1}, {45, 2}, {54, 2}, {55, 3}, {74, 3}, {75, 5}, {89, 5}, {90, 6}, {99, 6}, {100, 7}, {119, 7}};
    for (auto [limit, steps] : limitAndSteps) {
        DpProblem problem = workedExample();
        problem.costLimit = limit;
        WalkResult walk = findReferenceReliability(problem);
        EXPECT_TRUE(walk.withinCapacity);
        EXPECT_EQ(walk.steps, steps) << "limit " << limit;
    }
    // With the example's own limit the allocation costing 100 is the last that fits. The step to
    // 120 must not leak into the result, which belongs to the allocation before the break.
    WalkResult walk = findReferenceReliability(workedExample());
    // Counts 3, 3, 2 of the last allocation within the limit: 0.992 x 0.91 x 0.9375.
    EXPECT_NEAR(walk.referenceReliability, 0.8463, 1e-6);
}

// One element in each subsystem already costs 10 + 20 + 15 = 45, just over 44.9. No allocation
// fitted, so the reliability is zero, although the step itself is still counted.
TEST(ReferenceWalk, FirstAllocationOverTheLimitGivesZero) {
    DpProblem problem = workedExample();
    problem.costLimit = 44.9f;
    WalkResult walk = findReferenceReliability(problem);
    EXPECT_EQ(walk.steps, 1);
    EXPECT_EQ(walk.referenceReliability, 0.0f);
}

// The cost limit of 0 in the first problem must be ignored, or the walk would end at step 1 with
// cost 45. By weight it passes 6, 7, 9 and 9 and breaks on 12 at step 5. With both limits the
// first one exceeded ends the walk: cost 55 over 54 in one case, weight 7 over 6 in the other,
// both at step 2.
TEST(ReferenceWalk, WeightAndBothLimitsDecideByTheirOwnTotals) {
    // Weights 1, 2, 3: walk weights 6, 7, 9, 9, 12, ...; costs as in the worked example.
    DpProblem weight = dpProblem(ConstraintKind::Weight, 0, 9, {10, 20, 15}, {1, 2, 3}, {0.2f, 0.3f, 0.25f});
    EXPECT_EQ(findReferenceReliability(weight).steps, 5);
    DpProblem both = dpProblem(ConstraintKind::CostAndWeight, 54, 100, {10, 20, 15}, {1, 2, 3}, {0.2f, 0.3f, 0.25f});
    EXPECT_EQ(findReferenceReliability(both).steps, 2);
    both.costLimit = 1000;
    both.weightLimit = 6;
    EXPECT_EQ(findReferenceReliability(both).steps, 2);
}

// Unit costs 1 with four slots, one of them odd: the total after step t is t + 2 - t div 4,
// so a limit of 750001 breaks at step 999999 and a limit of 750002 would need step 1000001.
TEST(ReferenceWalk, WalkBeyondAMillionStepsIsRefused) {
    // Step 999999 totals 999999 + 2 - 249999 = 750002, the first total over 750001. Step 1000000
    // falls on the odd slot and repeats 750002, so raising the limit by one moves the break
    // straight to step 1000001. When withinCapacity is false, the test reads nothing else from the
    // result.
    DpProblem problem = dpProblem(ConstraintKind::Cost, 750001, 0, {1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    WalkResult walk = findReferenceReliability(problem);
    EXPECT_TRUE(walk.withinCapacity);
    EXPECT_EQ(walk.steps, 999999);
    problem.costLimit = 750002;
    walk = findReferenceReliability(problem);
    EXPECT_FALSE(walk.withinCapacity);
}

TEST(InitialCounts, WorkedExampleGivesTwoElementsEverywhere) {
    DpProblem problem = workedExample();
    DpTables tables(problem);
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, tables);
    EXPECT_EQ(tables.initialCount[1], 2);
    EXPECT_EQ(tables.initialCount[2], 2);
    EXPECT_EQ(tables.initialCount[4], 2);
    EXPECT_EQ(tables.initialCount[3], 0);  // odd slots get none
}

// Guards the rounding up against a quotient that is already whole. For q = 0.25 one element
// reaches 0.75 exactly, so slot 2 must get 1, while q = 0.5 needs two elements.
TEST(InitialCounts, WholeBoundIsNotRaised) {
    // ln(1 - 0.75) / ln(0.5) = 2 exactly: two elements reach 0.75, not three.
    DpProblem problem = dpProblem(ConstraintKind::Cost, 100, 0, {1, 1, 1}, {1, 1, 1}, {0.5f, 0.25f, 0.5f});
    DpTables tables(problem);
    computeInitialCounts(problem, 0.75f, tables);
    EXPECT_EQ(tables.initialCount[1], 2);
    EXPECT_EQ(tables.initialCount[2], 1);
    EXPECT_EQ(tables.initialCount[4], 2);
}

// A reference of 1 has no finite answer in the logarithm formula, since ln(0) is infinite. The
// count expected instead is the smallest n for which 1 - q^n rounds to 1.
TEST(InitialCounts, ReferenceOfZeroGivesZeroAndOfOneTheCountWhereTheSingleReachesOne) {
    DpProblem problem = dpProblem(ConstraintKind::Cost, 100, 0, {1, 1, 1}, {1, 1, 1}, {0.001f, 0.5f, 1e-10f});
    DpTables tables(problem);
    computeInitialCounts(problem, 0, tables);
    EXPECT_EQ(tables.initialCount[1], 0);
    EXPECT_EQ(tables.initialCount[2], 0);
    EXPECT_EQ(tables.initialCount[4], 0);

    computeInitialCounts(problem, 1, tables);
    // 1 - 0.001^2 still shows below 1 in single precision, 1 - 0.001^3 no longer does.
    EXPECT_EQ(tables.initialCount[1], 3);
    // This pair brackets the count without naming it: n elements reach 1 and n - 1 do not. For
    // slot 4 a single element is enough, because 1 - 1e-10 already rounds to 1 in single
    // precision.
    EXPECT_EQ(1.0f - std::pow(0.5f, tables.initialCount[2]), 1.0f);
    EXPECT_NE(1.0f - std::pow(0.5f, tables.initialCount[2] - 1), 1.0f);
    EXPECT_EQ(tables.initialCount[4], 1);
}

// A row adds one element to the row before it, starting from the initial count of 2, and the first
// row over the limit is kept as the last. Slot 1 therefore runs from 20 to 110 and slot 2 from 40
// to 120; the fifth row of slot 2 stands for 6 elements, hence weight 6.
TEST(SubsystemTable, WorkedExampleRowsRunToTheFirstRowOverTheLimit) {
    DpProblem problem = workedExample();
    DpTables tables(problem);
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, tables);
    ASSERT_TRUE(buildSubsystemTable(problem, 1, RowQuantities::All, tables));
    ASSERT_TRUE(buildSubsystemTable(problem, 2, RowQuantities::All, tables));
    EXPECT_EQ(costsOf(tables.slots[1]), (std::vector<float>{20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(costsOf(tables.slots[2]), (std::vector<float>{40, 60, 80, 100, 120}));
    EXPECT_EQ(tables.slots[1][0], (TableRow{20, 2, 0.2f * 0.2f}));
    EXPECT_EQ(tables.slots[2][0], (TableRow{40, 2, 0.3f * 0.3f}));
    EXPECT_EQ(tables.slots[2][4].weight, 6);
}

// A quantity without a limit stays 0 in the rows, and only a limited one can end the table. Cost
// stops at 45 over 30, weight at 6 over 5; with both limits the third row exceeds the two of them
// at once.
TEST(SubsystemTable, LaterSubsystemsSetOnlyTheLimitedQuantities) {
    struct Case {
        ConstraintKind kind;
        std::vector<TableRow> rows;
    };
    // Slot 4 from one element: unit cost 15, unit weight 2, q 0.5; limits 30 and 5.
    const std::vector<Case> cases = {
        {ConstraintKind::Cost, {{15, 0, 0.5f}, {30, 0, 0.25f}, {45, 0, 0.125f}}},
        {ConstraintKind::Weight, {{0, 2, 0.5f}, {0, 4, 0.25f}, {0, 6, 0.125f}}},
        {ConstraintKind::CostAndWeight, {{15, 2, 0.5f}, {30, 4, 0.25f}, {45, 6, 0.125f}}},
    };
    for (const Case& c : cases) {
        DpProblem problem = dpProblem(c.kind, 30, 5, {1, 1, 15}, {1, 1, 2}, {0.5f, 0.5f, 0.5f});
        DpTables tables(problem);
        tables.initialCount[4] = 1;
        ASSERT_TRUE(buildSubsystemTable(problem, 4, RowQuantities::LimitedOnly, tables));
        EXPECT_EQ(tables.slots[4], c.rows) << static_cast<int>(c.kind);
    }
}

// A limit of 30 is below the 45 of the first allocation, so the reference and then the counts are
// zero. The first row then means no elements at all: nothing is spent and the failure probability
// is q^0 = 1. The rows still run on to the first one over the limit, 40.
TEST(SubsystemTable, ReferenceOfZeroStartsWithARowForNoElements) {
    DpProblem problem = workedExample();
    problem.costLimit = 30;
    DpTables tables(problem);
    WalkResult walk = findReferenceReliability(problem);
    ASSERT_EQ(walk.referenceReliability, 0.0f);
    computeInitialCounts(problem, walk.referenceReliability, tables);
    ASSERT_TRUE(buildSubsystemTable(problem, 1, RowQuantities::All, tables));
    ASSERT_TRUE(buildSubsystemTable(problem, 2, RowQuantities::All, tables));
    EXPECT_EQ(tables.slots[1].front(), (TableRow{0, 0, 1}));
    EXPECT_EQ(tables.slots[2].front(), (TableRow{0, 0, 1}));
    EXPECT_EQ(costsOf(tables.slots[1]), (std::vector<float>{0, 10, 20, 30, 40}));
}

// With a unit cost of 1 from no elements, a limit of 997 needs rows for 0..998 (999 rows,
// the last over the limit) and a limit of 998 one row more.
TEST(SubsystemTable, MoreThan999RowsAreRefused) {
    // The counts of fresh tables are zero, so no call to computeInitialCounts is needed here. The
    // refused rebuild must also empty the slot: the 999 rows of the successful build may not stay
    // behind as if they belonged to the new limit. Slot 3 belongs to no subsystem, so asking for
    // it raises failure 9 instead of returning false.
    DpProblem problem = dpProblem(ConstraintKind::Cost, 997, 0, {1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    DpTables tables(problem);
    ASSERT_TRUE(buildSubsystemTable(problem, 2, RowQuantities::All, tables));
    EXPECT_EQ(tables.slots[2].size(), 999u);
    problem.costLimit = 998;
    EXPECT_FALSE(buildSubsystemTable(problem, 2, RowQuantities::All, tables));
    EXPECT_TRUE(tables.slots[2].empty());
    EXPECT_EQ(failureOf([&] { buildSubsystemTable(problem, 3, RowQuantities::All, tables); }), 9);
}

// Subsystems 1 and 2 have short tables under this limit, so the refusal can come only from the
// third, which shows that the result covers the whole set and not just the first tables.
TEST(SubsystemTable, AllTablesAtOnceAreRefusedWhenALaterOneIsTooLong) {
    // Subsystem 3 costs 0.05 an element: its table would need about 2000 rows.
    DpProblem problem = dpProblem(ConstraintKind::Cost, 100, 0, {10, 20, 0.05f}, {1, 1, 1}, {0.2f, 0.3f, 0.25f});
    DpTables tables(problem);
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, tables);
    EXPECT_FALSE(buildAllSubsystemTables(problem, tables));

    // The second half takes new tables made for the new problem, so no counts or rows of the
    // refused build can reach it.
    problem = workedExample();
    DpTables fitting(problem);
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, fitting);
    ASSERT_TRUE(buildAllSubsystemTables(problem, fitting));
    EXPECT_EQ(costsOf(fitting.slots[4]), (std::vector<float>{30, 45, 60, 75, 90, 105}));
    EXPECT_EQ(fitting.slots[4][0].weight, 0);  // only the limited cost is set for subsystem 3
    EXPECT_EQ(fitting.slots[1].size(), 10u);
    EXPECT_EQ(fitting.slots[2][0].weight, 2);
}

// Columns follow slot 1 and rows slot 2, both numbered from 1, which makes the matrix 5 by 10.
// Failure probabilities are added like the costs, not multiplied: 0.04 + 0.09 = 0.13. Row 6 and
// column 0 lie just outside the two ends and raise failure 9.
TEST(CombinationMatrix, WorkedExampleCellsAreTheRoundedSumsWithRowsFromB) {
    DpProblem problem = workedExample();
    DpTables tables(problem);
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, tables);
    buildSubsystemTable(problem, 1, RowQuantities::All, tables);
    buildSubsystemTable(problem, 2, RowQuantities::All, tables);
    CombinationMatrix matrix = combineStage(tables, 1);
    EXPECT_EQ(matrix.rows(), 5);
    EXPECT_EQ(matrix.columns(), 10);
    EXPECT_EQ(matrix.at(1, 1), (TableRow{60, 4, 0.2f * 0.2f + 0.3f * 0.3f}));  // about 0.13
    EXPECT_EQ(matrix.at(5, 10).cost, 230);   // 110 + 120
    EXPECT_EQ(matrix.at(2, 1).cost, 80);     // 20 + 60
    EXPECT_EQ(matrix.at(1, 2).cost, 70);     // 30 + 40
    DisplayScale scale = displayScaleFor(matrix);
    EXPECT_EQ(scale.multiplier, 10);
    EXPECT_EQ(scale.exponent, 1);
    EXPECT_EQ(failureOf([&] { matrix.at(6, 1); }), 9);
    EXPECT_EQ(failureOf([&] { matrix.at(1, 0); }), 9);
}

TEST(CombinationMatrix, DisplayScaleFollowsTheFirstCellsFailureProbability) {
    const std::vector<std::pair<float, int>> firstCellAndMultiplier = {
        {1.3f, 10}, {0.1f, 10}, {0.099f, 100}, {0.01f, 100}, {0.0099f, 1000}, {0, 1000}};
    for (auto [failureProbability, multiplier] : firstCellAndMultiplier) {
        AllocationTable a = {{1, 1, failureProbability}}, b = {{1, 1, 0}};
        DisplayScale scale = displayScaleFor(CombinationMatrix(a, b));
        EXPECT_EQ(scale.multiplier, multiplier) << failureProbability;
        EXPECT_EQ(scale.exponent, multiplier == 10 ? 1 : multiplier == 100 ? 2 : 3);
    }
}

namespace {
// Cell (i, j) costs 100 * i + j, so up to 99 columns the cost names its cell: 203 is row 2, column
// 3. Wider matrices repeat costs, (1, 101) and (2, 1) both giving 201, so tests on them should
// rely on counts and marks.
CombinationMatrix matrixOf(int rows, int columns) {
    AllocationTable a, b;
    for (int j = 1; j <= columns; ++j) a.push_back({static_cast<float>(j), 0, 0});
    for (int i = 1; i <= rows; ++i) b.push_back({static_cast<float>(100 * i), 0, 0});
    return CombinationMatrix(a, b);
}
}  // namespace

// The marks are set in the order 102, 201, 103, yet the composite lists 102, 103, 201: it is read
// off row by row, whatever the order of marking. A second toggle of the same cell takes the mark
// away, and rows 0 and 3 lie outside the matrix.
TEST(StageSelection, MarksToggleAndEnterTheCompositeByRowsFirst) {
    CombinationMatrix matrix = matrixOf(2, 3);
    StageSelection selection(matrix);
    EXPECT_EQ(selection.toggleMark(1, 2), MarkResult::Marked);
    EXPECT_EQ(selection.toggleMark(2, 1), MarkResult::Marked);
    EXPECT_EQ(selection.toggleMark(1, 3), MarkResult::Marked);
    EXPECT_EQ(selection.markCount(), 3);
    EXPECT_EQ(costsOf(buildCompositeTable(matrix, selection)), (std::vector<float>{102, 103, 201}));

    EXPECT_EQ(selection.toggleMark(1, 3), MarkResult::Unmarked);
    EXPECT_EQ(selection.markCount(), 2);
    EXPECT_FALSE(selection.isMarked(1, 3));
    EXPECT_EQ(costsOf(buildCompositeTable(matrix, selection)), (std::vector<float>{102, 201}));
    EXPECT_EQ(failureOf([&] { selection.toggleMark(0, 1); }), 9);
    EXPECT_EQ(failureOf([&] { selection.toggleMark(3, 1); }), 9);
}

// A refused mark must change nothing, neither the cell nor the count. The cap applies to the marks
// held at the moment, so releasing one cell makes room for the cell refused before.
TEST(StageSelection, MarkBeyond999CompositeRowsIsRefused) {
    CombinationMatrix matrix = matrixOf(2, 999);
    StageSelection selection(matrix);
    for (int column = 1; column <= 999; ++column) ASSERT_EQ(selection.toggleMark(1, column), MarkResult::Marked);
    EXPECT_EQ(selection.toggleMark(2, 1), MarkResult::Refused);
    EXPECT_FALSE(selection.isMarked(2, 1));
    EXPECT_EQ(selection.markCount(), 999);
    EXPECT_EQ(selection.toggleMark(1, 5), MarkResult::Unmarked);
    EXPECT_EQ(selection.toggleMark(2, 1), MarkResult::Marked);
    EXPECT_EQ(buildCompositeTable(matrix, selection).size(), 999u);
}

// The return value is true only when a cell becomes chosen; a refusal and a release both give
// false, and best.chosen tells them apart. A release clears the mark but leaves the values, so 102
// stays until the next successful choice replaces it with 303.
TEST(BestChoice, AtMostOneCellIsChosenAndReleaseKeepsItsValues) {
    CombinationMatrix matrix = matrixOf(3, 3);
    StageSelection selection(matrix);
    BestChoice best;
    EXPECT_TRUE(toggleBestChoice(selection, best, matrix, 1, 2));  // choose A
    EXPECT_TRUE(best.chosen);
    EXPECT_EQ(best.values.cost, 102);

    EXPECT_FALSE(toggleBestChoice(selection, best, matrix, 3, 3));  // B while A is chosen
    EXPECT_TRUE(best.chosen);
    EXPECT_TRUE(selection.isMarked(1, 2));
    EXPECT_FALSE(selection.isMarked(3, 3));
    EXPECT_EQ(best.values.cost, 102);

    EXPECT_FALSE(toggleBestChoice(selection, best, matrix, 1, 2));  // release A
    EXPECT_FALSE(best.chosen);
    EXPECT_EQ(selection.markCount(), 0);
    EXPECT_EQ(best.values.cost, 102);

    EXPECT_TRUE(toggleBestChoice(selection, best, matrix, 3, 3));  // now B
    EXPECT_TRUE(best.chosen);
    EXPECT_EQ(best.values.cost, 303);
    EXPECT_EQ(selection.markCount(), 1);
}

// The cells are the long double sums stored as singles, for sums of every size and both signs
// (the program's values are not negative, the sums behave the same), up to the overflow.
TEST(CombinationMatrix, CellsOfRandomTablesAreTheStoredLongDoubleSums) {
    // The fixed seed makes the tables the same on every run.
    std::mt19937 random(99);
    AllocationTable a, b;
    for (int r = 0; r < 300; ++r) {
        // Random bits taken as a float cover all magnitudes and both signs. Clearing bit 24 keeps
        // the exponent field from being all ones, which is the pattern of infinities and NaN.
        auto any = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xfeffffffu); };
        a.push_back({any(), any(), any()});
        b.push_back({any(), any(), any()});
    }
    // Values above 1e37 are replaced so that ordinary sums stay well inside the single range. The
    // two loops use different substitutes, so replaced values do not simply add up to zero.
    for (TableRow& row : a) {
        for (float* value : {&row.cost, &row.weight, &row.failureProbability})
            if (!std::isfinite(*value) || std::fabs(*value) > 1e37f) *value = 1.5f;
    }
    for (TableRow& row : b) {
        for (float* value : {&row.cost, &row.weight, &row.failureProbability})
            if (!std::isfinite(*value) || std::fabs(*value) > 1e37f) *value = -2.5e-3f;
    }
    b[7].cost = 3.0e38f;  // with a cost near the top some sums overflow, as before
    a[0].cost = 3.0e38f;
    // The first row of a is left out here because its 3e38 would overflow against b[7]. Without it
    // the largest sum is about 3.1e38, still below the single maximum of about 3.4e38.
    CombinationMatrix matrix(std::vector<TableRow>(a.begin() + 1, a.end()), b);
    for (int row = 1; row <= matrix.rows(); ++row)
        for (int column = 1; column <= matrix.columns(); ++column) {
            const TableRow& cell = matrix.at(row, column);
            // Column 1 was built from a[1], since a[0] was dropped, so the column number is the
            // index in a without subtracting 1. Rows of b start at b[0] and need the subtraction.
            const TableRow& rowOfA = a[static_cast<std::size_t>(column)];
            const TableRow& rowOfB = b[static_cast<std::size_t>(row) - 1];
            // The comparison is exact on purpose: the sum is formed in long double and rounded to
            // single once, and a tolerance would hide a different way of rounding. ASSERT ends the
            // test at the first mismatch instead of reporting up to 300 x 299 cells.
            ASSERT_EQ(cell.cost, storeSingle(static_cast<long double>(rowOfA.cost) + rowOfB.cost));
            ASSERT_EQ(cell.weight, storeSingle(static_cast<long double>(rowOfA.weight) + rowOfB.weight));
            ASSERT_EQ(cell.failureProbability,
                      storeSingle(static_cast<long double>(rowOfA.failureProbability) + rowOfB.failureProbability));
        }
    // With a[0] back in, one cell is 6e38, and building the matrix must raise failure 6 rather
    // than store an infinity.
    EXPECT_EQ(failureOf([&] { CombinationMatrix(a, b); }), 6) << "3e38 + 3e38 is beyond the single range";
}
