#include "dpm/core/work_file.h"

#include <string_view>

#include "base/checked.h"
#include "base/failure.h"

namespace korav {

namespace {

void appendRow(std::string& text, const TableRow& row) {
    text += recordLine({ExactSingle{row.cost}});
    text += recordLine({ExactSingle{row.weight}});
    text += recordLine({ExactSingle{row.failureProbability}});
}

void appendTable(std::string& text, const AllocationTable& table) {
    text += recordLine({static_cast<int>(table.size())});
    for (const TableRow& row : table) appendRow(text, row);
}

TableRow readRow(RecordReader& workFile) {
    TableRow row;
    row.cost = workFile.readSingle();
    row.weight = workFile.readSingle();
    row.failureProbability = workFile.readSingle();
    return row;
}

// A row count outside what a stage can hold means the file is not one this program wrote.
AllocationTable readTable(RecordReader& workFile) {
    int rowCount = workFile.readInteger();
    if (rowCount < 1 || rowCount > maxTableRows)
        throw Failure(failure::SubscriptOutOfRange, workFile.source() + ": row count " + std::to_string(rowCount));
    AllocationTable table;
    table.reserve(static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) table.push_back(readRow(workFile));
    return table;
}

// Reads from the file's first item up to the stage record of the ordinal and returns its
// tables; the end of the file before it is failure 62.
struct StageTables {
    AllocationTable a, b;
    std::vector<TableRow> cells;  // by rows of B, then columns of A
};
StageTables readStageRecord(RecordReader& workFile, float ordinal) {
    workFile.rewind();
    while (true) {
        if (workFile.nextItem() != stageRecordMarker) continue;
        if (workFile.readSingle() == ordinal) break;
    }
    StageTables stage;
    stage.a = readTable(workFile);
    stage.b = readTable(workFile);
    std::size_t cellCount = stage.a.size() * stage.b.size();
    stage.cells.reserve(cellCount);
    for (std::size_t k = 0; k < cellCount; ++k) stage.cells.push_back(readRow(workFile));
    return stage;
}

float countFrom(const DpProblem& problem, const TableRow& row, int slot) {
    if (problem.constraintKind == ConstraintKind::Cost)
        return storeSingle(checkedDivide(row.cost, problem.unitCost[slot]));
    return storeSingle(checkedDivide(row.weight, problem.unitWeight[slot]));
}

}  // namespace

std::string stageRecordText(int stageOrdinal, const AllocationTable& a, const AllocationTable& b,
                            const CombinationMatrix& matrix) {
    if (matrix.rows() != static_cast<int>(b.size()) || matrix.columns() != static_cast<int>(a.size()))
        throw Failure(failure::SubscriptOutOfRange, "stage record: matrix and tables differ in size");
    std::string text;
    // About a dozen characters a number: the large stages fill the text without regrowing it.
    const std::size_t numbers = 3 * (a.size() + b.size() + a.size() * b.size());
    text.reserve(32 + 12 * numbers);
    text += recordLine({stageRecordMarker});
    text += recordLine({stageOrdinal});
    appendTable(text, a);
    appendTable(text, b);
    for (int row = 1; row <= matrix.rows(); ++row)
        for (int column = 1; column <= matrix.columns(); ++column) appendRow(text, matrix.at(row, column));
    return text;
}

std::string bestRecordText(const TableRow& best) {
    std::string text = recordLine({bestRecordMarker});
    appendRow(text, best);
    return text;
}

std::vector<float> traceBack(const DpProblem& problem, RecordReader& workFile, const TableRow& best) {
    std::vector<float> elementCounts(static_cast<std::size_t>(problem.subsystemCount) + 1, 0.0f);
    TableRow choice = best;
    // Slot 2t is subsystem t + 1, met in the stage of ordinal t; the passes run from the last.
    for (int slot = problem.lastSlot; slot >= 2; slot -= 2) {
        const int ordinal = slot / 2;
        StageTables stage = readStageRecord(workFile, static_cast<float>(ordinal));
        const std::size_t columns = stage.a.size();
        // The first cell in scan order that holds the choice's very values.
        for (std::size_t k = 0; k < stage.cells.size(); ++k) {
            if (!(stage.cells[k] == choice)) continue;
            elementCounts[static_cast<std::size_t>(ordinal) + 1] = countFrom(problem, stage.b[k / columns], slot);
            choice = stage.a[k % columns];
            break;
        }
    }
    elementCounts[1] = countFrom(problem, choice, 1);
    return elementCounts;
}

}  // namespace korav
