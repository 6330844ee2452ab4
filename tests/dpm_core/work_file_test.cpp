#include "dpm/core/work_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "problems.h"
#include "test_support.h"

using namespace korav;
using korav::testing::dpProblem;
using korav::testing::failureOf;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

std::vector<float> traced(const DpProblem& problem, const std::string& workFile, const TableRow& best) {
    RecordReader reader(workFile, "korav.dat");
    return traceBack(problem, reader, best);
}

// The stages as the program runs them: the marks of each intermediate stage come from
// markStage, the final cell from the last argument (row, column), and the work file collects
// every stage record and the best record.
struct StagesRun {
    DpTables tables;
    std::string workFile;
    TableRow best;
};
using MarkStage = std::function<void(const CombinationMatrix&, StageSelection&)>;
StagesRun runStages(const DpProblem& problem, const MarkStage& markStage, int finalRow, int finalColumn) {
    StagesRun run{DpTables(problem), {}, {}};
    computeInitialCounts(problem, findReferenceReliability(problem).referenceReliability, run.tables);
    EXPECT_TRUE(buildSubsystemTable(problem, 1, RowQuantities::All, run.tables));
    EXPECT_TRUE(buildSubsystemTable(problem, 2, RowQuantities::All, run.tables));
    int ordinal = 1;
    for (int s = 1; s <= problem.lastSlot - 2; s += 2, ++ordinal) {
        CombinationMatrix matrix = combineStage(run.tables, s);
        run.workFile += stageRecordText(ordinal, run.tables.slots[s], run.tables.slots[s + 1], matrix);
        StageSelection selection(matrix);
        markStage(matrix, selection);
        run.tables.slots[s + 2] = buildCompositeTable(matrix, selection);
        EXPECT_TRUE(buildSubsystemTable(problem, s + 3, RowQuantities::LimitedOnly, run.tables));
    }
    int s = problem.lastSlot - 1;
    CombinationMatrix matrix = combineStage(run.tables, s);
    run.workFile += stageRecordText(ordinal, run.tables.slots[s], run.tables.slots[s + 1], matrix);
    StageSelection selection(matrix);
    BestChoice best;
    toggleBestChoice(selection, best, matrix, finalRow, finalColumn);
    run.best = best.values;
    run.workFile += bestRecordText(run.best);
    return run;
}

// The first row and the first column of every stage: a sequence of rows + columns - 1 cells.
void markFirstRowAndColumn(const CombinationMatrix& matrix, StageSelection& selection) {
    for (int column = 1; column <= matrix.columns(); ++column) selection.toggleMark(1, column);
    for (int row = 2; row <= matrix.rows(); ++row) selection.toggleMark(row, 1);
}

std::vector<std::string> markersAndOrdinals(const std::string& workFile) {
    std::vector<std::string> lines = linesOf(workFile), found;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] == "\"tablE1\"") found.push_back("tablE1 " + lines[k + 1]);
        if (lines[k] == "\"best\"") found.push_back("best at " + std::to_string(lines.size() - k) + " from the end");
    }
    return found;
}

}  // namespace

TEST(WorkFile, StageAndBestRecordsHoldOneItemALine) {
    AllocationTable a = {{10, 1, 0.1f}}, b = {{5, 2, 1.0f / 3.0f}, {10, 4, 0.04f}};
    CombinationMatrix matrix(a, b);
    std::string text = stageRecordText(1, a, b, matrix) + bestRecordText(matrix.at(2, 1));
    EXPECT_EQ(linesOf(text), (std::vector<std::string>{
                                 "\"tablE1\"", "1",                       // marker, ordinal
                                 "1", "10", "1", ".1",                    // rA, A's row
                                 "2", "5", "2", "3.3333334E-01",          // rB, B's rows
                                 "10", "4", ".04",                        //
                                 "15", "3", "4.3333334E-01",              // cell (1, 1)
                                 "20", "5", ".14",                        // cell (2, 1)
                                 "\"best\"", "20", "5", ".14"}));
}

// Slot 1: costs 10 and 20 (unit cost 10); slot 2: 5, 10 and 15 (unit cost 5); stage 1 marks
// (1, 1), (1, 2) and (2, 1), so slot 3 holds the costs 15, 25 and 20; the final choice is row 2
// of slot 4 (unit cost 7) with column 3 of slot 3.
TEST(TraceBack, WorkedExampleFollowsTheChoiceBackToEachSubsystem) {
    DpProblem problem = dpProblem(ConstraintKind::Cost, 30, 0, {10, 5, 7}, {1, 2, 3}, {0.1f, 0.2f, 0.5f});
    AllocationTable slot1 = {{10, 1, 0.1f}, {20, 2, 0.01f}};
    AllocationTable slot2 = {{5, 2, 0.2f}, {10, 4, 0.04f}, {15, 6, 0.008f}};
    AllocationTable slot4 = {{7, 0, 0.5f}, {14, 0, 0.25f}};
    CombinationMatrix first(slot1, slot2);
    StageSelection marks(first);
    marks.toggleMark(1, 1);
    marks.toggleMark(1, 2);
    marks.toggleMark(2, 1);
    AllocationTable slot3 = buildCompositeTable(first, marks);
    ASSERT_EQ(slot3.size(), 3u);
    ASSERT_EQ(slot3[1].cost, 25);
    CombinationMatrix last(slot3, slot4);
    TableRow best = last.at(2, 3);
    ASSERT_EQ(best.cost, 34);
    std::string workFile =
        stageRecordText(1, slot1, slot2, first) + stageRecordText(2, slot3, slot4, last) + bestRecordText(best);

    EXPECT_EQ(traced(problem, workFile, best), (std::vector<float>{0, 1, 2, 2}));
    // No choice made: nothing matches 0, 0, 0 and every count stays 0.
    EXPECT_EQ(traced(problem, workFile, TableRow{}), (std::vector<float>{0, 0, 0, 0}));
}

TEST(TraceBack, EqualCellsGiveTheFirstInScanOrder) {
    // Cells (1, 2) and (2, 1) both hold 30, 0, 0.5: row 1 of B comes first.
    DpProblem problem = dpProblem(ConstraintKind::Cost, 100, 0, {10, 10, 5}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
    AllocationTable slot1 = {{10, 0, 0.25f}, {20, 0, 0.125f}}, slot2 = {{10, 0, 0.375f}, {20, 0, 0.25f}};
    AllocationTable slot3 = {{10, 0, 0.25f}, {20, 0, 0.125f}}, slot4 = {{5, 0, 0.5f}};
    // Slot 3 row 2 is cell (1, 2) or (2, 1) of stage 1: 30 = 20 + 10 = 10 + 20; 0.5 both ways.
    CombinationMatrix first(slot1, slot2);
    ASSERT_EQ(first.at(1, 2), first.at(2, 1));
    slot3[1] = first.at(1, 2);
    CombinationMatrix last(slot3, slot4);
    std::string workFile = stageRecordText(1, slot1, slot2, first) + stageRecordText(2, slot3, slot4, last);
    EXPECT_EQ(traced(problem, workFile, last.at(1, 2)), (std::vector<float>{0, 2, 1, 1}));
}

TEST(TraceBack, RunsOfThreeAndSixSubsystemsWriteOneStageRecordPerStageAndTraceTheChoice) {
    DpProblem three = korav::testing::workedExample();
    StagesRun run = runStages(three, markFirstRowAndColumn, 2, 3);
    EXPECT_EQ(markersAndOrdinals(run.workFile),
              (std::vector<std::string>{"tablE1 1", "tablE1 2", "best at 4 from the end"}));
    std::vector<float> counts = traced(three, run.workFile, run.best);
    // Slot 3 row 3 is cell (1, 3) of stage 1: 4 elements of subsystem 1, 2 of subsystem 2;
    // row 2 of slot 4 is 3 elements of subsystem 3.
    EXPECT_EQ(counts, (std::vector<float>{0, 4, 2, 3}));
    EXPECT_EQ(run.best.cost, 10 * 4 + 20 * 2 + 15 * 3);

    // Six subsystems limited in both: the traced counts give back the chosen cell's sums.
    DpProblem six = dpProblem(ConstraintKind::CostAndWeight, 120, 40, {10, 20, 15, 5, 8, 12}, {2, 3, 1, 4, 2, 5},
                              {0.2f, 0.3f, 0.25f, 0.1f, 0.15f, 0.05f});
    run = runStages(six, markFirstRowAndColumn, 2, 4);
    EXPECT_EQ(markersAndOrdinals(run.workFile),
              (std::vector<std::string>{"tablE1 1", "tablE1 2", "tablE1 3", "tablE1 4", "tablE1 5",
                                        "best at 4 from the end"}));
    counts = traced(six, run.workFile, run.best);
    ASSERT_EQ(counts.size(), 7u);
    float cost = 0, weight = 0;
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GE(counts[k], 1) << k;
        cost += counts[k] * six.unitCost[slotOfSubsystem(k)];
        weight += counts[k] * six.unitWeight[slotOfSubsystem(k)];
    }
    EXPECT_EQ(cost, run.best.cost);
    EXPECT_EQ(weight, run.best.weight);
}

TEST(TraceBack, WeightLimitCountsByWeight) {
    DpProblem problem = dpProblem(ConstraintKind::Weight, 0, 12, {10, 20, 15}, {1, 2, 3}, {0.2f, 0.3f, 0.25f});
    StagesRun run = runStages(problem, markFirstRowAndColumn, 1, 2);
    std::vector<float> counts = traced(problem, run.workFile, run.best);
    EXPECT_EQ(counts[1] * 1 + counts[2] * 2 + counts[3] * 3, run.best.weight);
    EXPECT_EQ(counts[1] * 10 + counts[2] * 20, run.best.cost);  // subsystem 3 carries only its weight
    EXPECT_GE(counts[1], 1);
    EXPECT_GE(counts[3], 1);
}

// Work files that are cut short or were not written by the program fail with their numbers.
TEST(TraceBack, MalformedAndTruncatedWorkFilesFail) {
    DpProblem problem = dpProblem(ConstraintKind::Cost, 30, 0, {10, 5, 7}, {1, 1, 1}, {0.1f, 0.2f, 0.5f});
    AllocationTable slot1 = {{10, 1, 0.1f}}, slot2 = {{5, 1, 0.2f}};
    AllocationTable slot3 = {{15, 2, 0.3f}}, slot4 = {{7, 0, 0.5f}};
    CombinationMatrix first(slot1, slot2), last(slot3, slot4);
    std::string stage1 = stageRecordText(1, slot1, slot2, first);
    std::string stage2 = stageRecordText(2, slot3, slot4, last);
    TableRow best = last.at(1, 1);
    ASSERT_EQ(traced(problem, stage1 + stage2, best), (std::vector<float>{0, 1, 1, 1}));

    struct Case {
        std::string text;
        int failure;
    };
    const std::vector<Case> cases = {
        {"", 62},
        {stage1 + bestRecordText(best), 62},                       // the final stage is missing
        {stage1 + stage2.substr(0, stage2.size() - 6), 62},          // cut inside the last cell
        {stage1 + stage2.substr(0, 30), 62},                         // the file ends in a table
        {stage1 + "\x1a" + stage2, 62},                              // an end-of-file mark before it
        {"\"tablE1\"\r\n\"two\"\r\n", 57},                           // the ordinal is no number
        {"\"tablE1\"\r\n2\r\n0\r\n", 9},                             // no rows
        {"\"tablE1\"\r\n2\r\n-3\r\n", 9},
        {"\"tablE1\"\r\n2\r\n1000\r\n", 9},                          // more rows than a table holds
        {"\"tablE1\"\r\n2\r\n2.5\r\n", 57},
        {"\"tablE1\"\r\n2\r\n1\r\n15\r\n2\r\nabc\r\n", 57},
        {"\"tablE1\"\r\n2\r\n1\r\n1E+39\r\n", 6},
        {"\"tablE1\"\r\n2\r\n40000\r\n", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { traced(problem, c.text, best); }), c.failure) << c.text;
}

namespace {

// Random tables of the given size: costs and weights of a few digits, probabilities of any size.
AllocationTable randomTable(std::mt19937& random, int rows) {
    std::uniform_real_distribution<float> unit(0.01f, 50.0f), exponent(-30.0f, 0.0f);
    AllocationTable table;
    for (int r = 1; r <= rows; ++r)
        table.push_back({unit(random) * r, unit(random) * r, std::pow(10.0f, exponent(random))});
    return table;
}

// The record as the items were written one line each before: the general exact text of every
// number, CR LF.
std::string generalStageRecord(int ordinal, const AllocationTable& a, const AllocationTable& b,
                               const CombinationMatrix& matrix) {
    std::string text = "\"tablE1\"\r\n" + std::to_string(ordinal) + "\r\n";
    auto row = [&](const TableRow& values) {
        for (float value : {values.cost, values.weight, values.failureProbability})
            text += exactRecordNumber(value) + "\r\n";
    };
    for (const AllocationTable* table : {&a, &b}) {
        text += std::to_string(table->size()) + "\r\n";
        for (const TableRow& values : *table) row(values);
    }
    for (int r = 1; r <= matrix.rows(); ++r)
        for (int c = 1; c <= matrix.columns(); ++c) row(matrix.at(r, c));
    return text;
}

}  // namespace

// Records of random stages, small and wide enough to be made in several pieces at once, are the
// texts the items gave one by one; the pieces follow each other in order.
TEST(WorkFile, StageRecordsOfRandomStagesAreTheGeneralTexts) {
    std::mt19937 random(13);
    for (auto [columns, rows] : {std::pair{1, 1}, {3, 7}, {999, 1}, {999, 130}, {40, 999}}) {
        AllocationTable a = randomTable(random, columns), b = randomTable(random, rows);
        CombinationMatrix matrix(a, b);
        const std::string general = generalStageRecord(4, a, b, matrix);
        EXPECT_EQ(stageRecordText(4, a, b, matrix), general) << columns << " x " << rows;
        std::size_t pieces = 0;
        std::string joined;
        writeStageRecord(4, a, b, matrix, [&](std::string_view piece) {
            ++pieces;
            joined += piece;
        });
        EXPECT_EQ(joined, general);
        if (rows == 130) {
            EXPECT_GT(pieces, 3u);
        }
    }
}

// The trace-back finds for each ordinal the first record its own pass from the first item finds:
// records out of order, a later copy of a record with other values, and records of ordinals
// the run does not have change nothing; a file the single pass cannot read fails as before.
TEST(TraceBack, RecordsInAnyOrderAndRepeatedOnesTraceTheSameChoice) {
    DpProblem problem = dpProblem(ConstraintKind::Cost, 30, 0, {10, 5, 7}, {1, 1, 1}, {0.1f, 0.2f, 0.5f});
    std::mt19937 random(7);
    AllocationTable slot1 = randomTable(random, 30), slot2 = randomTable(random, 20);
    CombinationMatrix first(slot1, slot2);
    AllocationTable slot3 = {first.at(4, 9), first.at(17, 2)}, slot4 = randomTable(random, 5);
    CombinationMatrix last(slot3, slot4);
    const TableRow best = last.at(3, 2);
    const std::string stage1 = stageRecordText(1, slot1, slot2, first), stage2 = stageRecordText(2, slot3, slot4, last);
    const std::vector<float> expected = traced(problem, stage1 + stage2, best);
    ASSERT_EQ(expected[3], storeSingle(slot4[2].cost / 7.0L));  // row 3 of slot 4 was found

    AllocationTable other = randomTable(random, 2);
    CombinationMatrix otherMatrix(other, slot4);
    const std::string copy2 = stageRecordText(2, other, slot4, otherMatrix);
    const std::string stage7 = stageRecordText(7, slot1, slot2, first);
    for (const std::string& file : {stage2 + stage1, stage1 + stage2 + copy2, stage7 + stage2 + copy2 + stage1,
                                    "\"tablE1\"\r\n1.5\r\n" + stage2 + stage1})
        EXPECT_EQ(traced(problem, file, best), expected);
    EXPECT_EQ(failureOf([&] { traced(problem, copy2 + stage2 + stage1, best); }), 0) << "a copy first is used";
    EXPECT_NE(traced(problem, copy2 + stage2 + stage1, best), expected);
    EXPECT_EQ(failureOf([&] { traced(problem, stage2 + "\"tablE1\"\r\nx\r\n" + stage1, best); }), 57);
}
