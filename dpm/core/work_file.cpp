#include "dpm/core/work_file.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/checked.h"
#include "base/ending_signals.h"
#include "base/failure.h"
#include "base/record_number.h"

namespace korav {

namespace {

// The three lines of a row (one exact number and CR LF each) written at `at`, which has room for
// the longest numbers; returns the end.
constexpr std::size_t rowLinesRoom = 3 * (exactRecordNumberRoom + 2);
char* writeRowLines(char* at, const TableRow& row) {
    for (float value : {row.cost, row.weight, row.failureProbability}) {
        at = writeExactRecordNumber(at, value);
        at[0] = '\r';
        at[1] = '\n';
        at += 2;
    }
    return at;
}

// Lines written straight into room at the end of the text, which is then cut to what they took.
template <typename Write>
void appendLines(std::string& text, std::size_t room, const Write& write) {
    const std::size_t start = text.size();
    text.resize(start + room);
    text.resize(static_cast<std::size_t>(write(text.data() + start) - text.data()));
}

void appendTable(std::string& text, const AllocationTable& table) {
    text += recordLine({static_cast<int>(table.size())});
    appendLines(text, table.size() * rowLinesRoom, [&](char* at) {
        for (const TableRow& row : table) at = writeRowLines(at, row);
        return at;
    });
}

// The lines of the matrix rows first..last (from 1), a piece of the record.
std::string matrixRowsText(const CombinationMatrix& matrix, int first, int last) {
    std::string text;
    const auto cells = static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(matrix.columns());
    appendLines(text, cells * rowLinesRoom, [&](char* at) {
        for (int row = first; row <= last; ++row)
            for (int column = 1; column <= matrix.columns(); ++column) at = writeRowLines(at, matrix.at(row, column));
        return at;
    });
    return text;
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

struct StageTables {
    AllocationTable a, b;
    std::vector<TableRow> cells;  // by rows of B, then columns of A
};

// The tables of a stage record whose marker and ordinal were just read.
StageTables readStageTables(RecordReader& workFile) {
    StageTables stage;
    stage.a = readTable(workFile);
    stage.b = readTable(workFile);
    std::size_t cellCount = stage.a.size() * stage.b.size();
    stage.cells.reserve(cellCount);
    for (std::size_t k = 0; k < cellCount; ++k) stage.cells.push_back(readRow(workFile));
    return stage;
}

// Reads from the file's first item up to the stage record of the ordinal and returns its
// tables; the end of the file before it is failure 62.
StageTables readStageRecord(RecordReader& workFile, float ordinal) {
    workFile.rewind();
    while (true) {
        if (workFile.nextItemView() != stageRecordMarker) continue;
        if (workFile.readSingle() == ordinal) break;
    }
    return readStageTables(workFile);
}

// The stage records of the ordinals 1..lastOrdinal in one pass from the first item: for each
// ordinal the record its own pass would find (records met are all numbers, so no marker hides
// in them). Nothing when that pass fails anywhere: the passes one by one then fail as they do.
std::optional<std::vector<StageTables>> readStageRecordsAtOnce(RecordReader& workFile, int lastOrdinal) {
    std::vector<StageTables> stages(static_cast<std::size_t>(lastOrdinal) + 1);
    std::vector<bool> found(stages.size(), false);
    try {
        workFile.rewind();
        for (int missing = lastOrdinal; missing > 0;) {
            if (workFile.nextItemView() != stageRecordMarker) continue;
            const float ordinal = workFile.readSingle();
            if (!(ordinal >= 1 && ordinal <= static_cast<float>(lastOrdinal)) || ordinal != std::floor(ordinal)) continue;
            const auto index = static_cast<std::size_t>(ordinal);
            if (found[index]) continue;
            stages[index] = readStageTables(workFile);
            found[index] = true;
            --missing;
        }
    } catch (const Failure&) {
        return std::nullopt;
    }
    return stages;
}

float countFrom(const DpProblem& problem, const TableRow& row, int slot) {
    if (problem.constraintKind == ConstraintKind::Cost)
        return storeSingle(checkedDivide(row.cost, problem.unitCost[slot]));
    return storeSingle(checkedDivide(row.weight, problem.unitWeight[slot]));
}

}  // namespace

void writeStageRecord(int stageOrdinal, const AllocationTable& a, const AllocationTable& b,
                      const CombinationMatrix& matrix, const std::function<void(std::string_view)>& write) {
    if (matrix.rows() != static_cast<int>(b.size()) || matrix.columns() != static_cast<int>(a.size()))
        throw Failure(failure::SubscriptOutOfRange, "stage record: matrix and tables differ in size");
    std::string head = recordLine({stageRecordMarker});
    head += recordLine({stageOrdinal});
    appendTable(head, a);
    appendTable(head, b);
    write(head);
    // The matrix goes in pieces of rows of about a megabyte, made by several threads at once and
    // written in their order; a few pieces at most wait to be written.
    const int rowsPerPiece = std::max(1, 32 * 1000 / std::max(1, matrix.columns()));
    const auto workers = static_cast<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::deque<std::future<std::string>> pieces;
    for (int first = 1; first <= matrix.rows(); first += rowsPerPiece) {
        const int last = std::min(matrix.rows(), first + rowsPerPiece - 1);
        if (workers == 1 || (first == 1 && last == matrix.rows())) {
            write(matrixRowsText(matrix, first, last));
            continue;
        }
        if (pieces.size() == workers) {
            write(pieces.front().get());
            pieces.pop_front();
        }
        try {
            // The thread that makes the piece never takes an ending signal: its handler must not
            // finish the file while this thread goes on writing it.
            const EndingSignalsHeld held;
            pieces.push_back(std::async(std::launch::async, matrixRowsText, std::cref(matrix), first, last));
        } catch (const std::system_error&) {
            // No thread to be had (a process limit): the pieces waiting go out, this one is made here.
            for (; !pieces.empty(); pieces.pop_front()) write(pieces.front().get());
            write(matrixRowsText(matrix, first, last));
        }
    }
    for (; !pieces.empty(); pieces.pop_front()) write(pieces.front().get());
}

std::string stageRecordText(int stageOrdinal, const AllocationTable& a, const AllocationTable& b,
                            const CombinationMatrix& matrix) {
    std::string text;
    writeStageRecord(stageOrdinal, a, b, matrix, [&](std::string_view piece) { text += piece; });
    return text;
}

std::string bestRecordText(const TableRow& best) {
    std::string text = recordLine({bestRecordMarker});
    appendLines(text, rowLinesRoom, [&](char* at) { return writeRowLines(at, best); });
    return text;
}

std::vector<float> traceBack(const DpProblem& problem, RecordReader& workFile, const TableRow& best) {
    std::vector<float> elementCounts(static_cast<std::size_t>(problem.subsystemCount) + 1, 0.0f);
    TableRow choice = best;
    const std::optional<std::vector<StageTables>> stages = readStageRecordsAtOnce(workFile, problem.lastSlot / 2);
    // Slot 2t is subsystem t + 1, met in the stage of ordinal t; the passes run from the last.
    for (int slot = problem.lastSlot; slot >= 2; slot -= 2) {
        const int ordinal = slot / 2;
        StageTables reread;
        if (!stages) reread = readStageRecord(workFile, static_cast<float>(ordinal));
        const StageTables& stage = stages ? (*stages)[static_cast<std::size_t>(ordinal)] : reread;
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
