// The stage dialogs on the stage screen: keys, marks, scrolling, the final choice and the
// mark that would make a composite table too long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "console/keys.h"
#include "console/scripted_device.h"
#include "dpm/stage_run.h"
#include "dpm_core/problems.h"
#include "golden.h"
#include "test_support.h"

using namespace korav;
using korav::testing::row;
using namespace korav::literals;
using korav::testing::dpProblem;
using korav::testing::fileContent;

namespace {

// The colour of a cell in a snapshot's colour layer: '7', 'F', 'n' (7 blinking), 'm' (6 blinking).
char foregroundAt(const ScreenSnapshot& snapshot, int row, int column) {
    return snapshot.colours[static_cast<std::size_t>(row - 1) * 81 + static_cast<std::size_t>(column - 1)];
}

// The last lines of the work file: the best record's marker and its three values.
std::vector<std::string> lastLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t end = text.size();
    while (lines.size() < count && end > 0) {
        std::size_t start = text.rfind("\r\n", end - 3);
        start = start == std::string::npos ? 0 : start + 2;
        lines.insert(lines.begin(), text.substr(start, end - 2 - start));
        end = start;
    }
    return lines;
}

// N = 3 under a cost limit, the subsystem tables built from the given initial
// counts, the work file open and the stage screen's blue background cleared, as after the
// confirmation.
class StageDialogs : public ::testing::Test {
protected:
    void prepare(DpProblem dpProblem, std::vector<float> initialCounts) {
        problem = std::move(dpProblem);
        tables.emplace(problem);
        for (int k = 1; k <= problem.subsystemCount; ++k)
            tables->initialCount[slotOfSubsystem(k)] = initialCounts[static_cast<std::size_t>(k) - 1];
        ASSERT_TRUE(buildAllSubsystemTables(problem, *tables));
        // Nothing the stage dialogs print may move the bars and the line under the grid.
        device.observe([this](const ScreenModel& screen) {
            bool intact = screen.charAt(22, 1) == 17 && screen.charAt(22, 79) == 16 && screen.charAt(1, 80) == 24 &&
                          screen.charAt(21, 80) == 25;
            for (int column = 1; column <= 80; ++column) intact = intact && screen.charAt(23, column) == 0xC4;
            if (screen.charAt(1, 80) == 24 || screen.charAt(22, 1) == 17) framesSeen = true;
            if (framesSeen && !intact) frameBroken = true;
        });
        console.openFile("korav.dat", 2, FileMode::Output);
        console.setColors(7, 1);
        console.clearScreen();
    }
    std::vector<float> runStages() {
        StageRun run(console, problem, *tables, 2);
        return run.runStages();
    }
    void keys(std::initializer_list<std::string> keyStrings) {
        for (const std::string& keyString : keyStrings) device.key(keyString);
    }
    void repeat(int times, std::initializer_list<std::string> keyStrings) {
        for (int i = 0; i < times; ++i) keys(keyStrings);
    }

    korav::testing::WorkingDirectory directory;
    ScriptedDevice device;
    Console console{device, PassLengths{}};
    DpProblem problem;
    std::optional<DpTables> tables;
    bool framesSeen = false, frameBroken = false;
};

// Twelve rows in every table: costs n for n = 1..12 elements, failure probabilities 0.5^n.
DpProblem twelveRows() { return dpProblem(ConstraintKind::Cost, 11, 0, {1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}); }

// R, M, P, H and K act as Ins and the arrows; Enter is ignored until a cell is marked; in the
// final stage one cell at most is chosen, a release keeps the values and the last choice counts.
TEST_F(StageDialogs, LetterKeysMarkAndMoveAndEnterWaitsForAMark) {
    prepare(twelveRows(), {1, 1, 1});
    device.key(key::Enter);
    device.snapshot("enter without a mark");
    keys({"R"});
    device.snapshot("marked");
    keys({"R", key::Enter});
    device.snapshot("unmarked, enter again");
    keys({"R", "M"});
    device.snapshot("right");
    keys({"P"});
    device.snapshot("down");
    keys({"H", "K"});
    device.snapshot("back");
    keys({key::Enter});
    device.snapshot("final stage");
    // Final stage: 12 rows of subsystem 3 against the one marked cell.
    keys({key::Ins, key::Down, key::Ins});
    device.snapshot("second cell refused");
    keys({key::Up, key::Ins, key::Down, key::Ins});
    device.snapshot("second cell chosen");
    keys({key::Enter});
    device.setPollBudget(100);
    const std::vector<float> counts = runStages();

    for (const char* name : {"enter without a mark", "unmarked, enter again"}) {
        const ScreenSnapshot& stage = device.snapshotNamed(name);
        EXPECT_NE(row(stage, 1).find("Выделите из предложенных элементов"), std::string::npos) << name;
        EXPECT_EQ(foregroundAt(stage, 9, 15), 'n') << name;
    }
    EXPECT_EQ(foregroundAt(device.snapshotNamed("marked"), 9, 15), 'm');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("right"), 9, 15), 'F');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("right"), 9, 23), 'n');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("down"), 9, 23), '7');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("down"), 13, 23), 'n');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("back"), 9, 15), 'm');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("back"), 13, 23), '7');

    const ScreenSnapshot& final = device.snapshotNamed("final stage");
    EXPECT_EQ(row(final, 1), std::string(79, ' ') + "↑");
    EXPECT_NE(row(final, 25).find("Выберите наиболее лучший элемент. По окончании нажмите ENTER"), std::string::npos);
    EXPECT_EQ(row(final, 25).find("Выделение элемента"), std::string::npos);
    EXPECT_EQ(foregroundAt(device.snapshotNamed("second cell refused"), 9, 15), 'F');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("second cell refused"), 13, 15), 'n');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("second cell chosen"), 9, 15), '7');
    EXPECT_EQ(foregroundAt(device.snapshotNamed("second cell chosen"), 13, 15), 'm');

    // Row 2 of subsystem 3 (2 elements: cost 2, weight 0, 0.25) with the marked cell (2, 2, 1).
    EXPECT_EQ(lastLines(fileContent("korav.dat"), 4), (std::vector<std::string>{"\"best\"", "4", "2", "1.25"}));
    EXPECT_EQ(counts, (std::vector<float>{0, 1, 1, 2}));
    EXPECT_FALSE(frameBroken);
    EXPECT_TRUE(framesSeen);
}

// Twelve columns: the cursor stops at screen column 71 and the window scrolls under it until
// the first visible column is 5; the headers and cells follow, and both thumbs move along
// their bars without touching the arrows.
TEST_F(StageDialogs, TwelveColumnsScrollUnderTheCursor) {
    prepare(twelveRows(), {1, 1, 1});
    keys({key::Ins});
    repeat(7, {key::Right});
    device.snapshot("column 8");
    keys({key::Right});
    device.snapshot("column 9");
    repeat(5, {key::Right});
    device.snapshot("column 12");
    repeat(3, {key::Down});
    device.snapshot("row 4");
    repeat(11, {key::Left});
    device.snapshot("back at column 1");
    keys({key::Enter, key::Ins, key::Enter});
    device.setPollBudget(100);
    runStages();

    auto costAt = [&](const char* name, int screenRow, int column) {
        return fromCp866(toCp866(row(device.snapshotNamed(name), screenRow)).substr(column - 1, 7));
    };
    EXPECT_EQ(costAt("column 8", 5, 15), "   1.00");
    EXPECT_EQ(foregroundAt(device.snapshotNamed("column 8"), 9, 71), 'n');
    EXPECT_EQ(costAt("column 9", 5, 15), "   2.00") << "scrolled by one column";
    EXPECT_EQ(costAt("column 9", 5, 71), "   9.00");
    EXPECT_EQ(foregroundAt(device.snapshotNamed("column 9"), 9, 71), 'n');
    EXPECT_EQ(costAt("column 12", 5, 15), "   5.00") << "the first visible column is 5";
    EXPECT_EQ(costAt("column 12", 5, 71), "  12.00");
    EXPECT_EQ(costAt("column 12", 9, 71), "  13.00");
    EXPECT_EQ(foregroundAt(device.snapshotNamed("column 12"), 9, 71), 'n');
    EXPECT_EQ(costAt("row 4", 9, 7), "   2.00") << "the row headers scrolled by one row";
    EXPECT_EQ(costAt("row 4", 17, 71), "  16.00");
    EXPECT_EQ(foregroundAt(device.snapshotNamed("row 4"), 17, 71), 'n');
    EXPECT_EQ(costAt("back at column 1", 5, 15), "   1.00");
    EXPECT_EQ(foregroundAt(device.snapshotNamed("back at column 1"), 17, 15), 'n');

    const std::string thumb = "█";
    auto thumbColumns = [&](const char* name) {
        std::vector<int> columns;
        const std::string bar = toCp866(row(device.snapshotNamed(name), 22));
        for (int column = 2; column <= 78; ++column)
            if (static_cast<unsigned char>(bar[static_cast<std::size_t>(column) - 1]) == 219) columns.push_back(column);
        return columns;
    };
    EXPECT_EQ(thumbColumns("column 8").size(), 1u);
    EXPECT_GT(thumbColumns("column 12").at(0), thumbColumns("column 8").at(0));
    auto verticalThumbRows = [&](const char* name) {
        std::vector<int> rows;
        for (int r = 2; r <= 20; ++r)
            if (row(device.snapshotNamed(name), r).ends_with(thumb)) rows.push_back(r);
        return rows;
    };
    EXPECT_EQ(verticalThumbRows("column 12"), (std::vector<int>{2}));
    ASSERT_EQ(verticalThumbRows("row 4").size(), 1u);
    EXPECT_GT(verticalThumbRows("row 4")[0], 2);
    EXPECT_FALSE(frameBroken);
}

// A stage whose marks would make the next table longer than 999 rows refuses the 1000th
// mark with a message on row 25; the next key puts the key hint back and the run goes on.
TEST_F(StageDialogs, TheThousandthMarkIsRefusedWithAMessage) {
    // 501 columns (costs 1..501 under the limit 500) against 6 rows (costs 100..600).
    prepare(dpProblem(ConstraintKind::Cost, 500, 0, {1, 100, 100}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}), {1, 1, 1});
    repeat(501, {key::Ins, key::Right});
    keys({key::Down});
    repeat(498, {key::Ins, key::Left});
    keys({key::Ins});
    device.snapshot("refused");
    keys({key::Left});
    device.snapshot("hint again");
    keys({key::Enter, key::Ins, key::Enter});
    device.setPollBudget(5000);
    runStages();
    EXPECT_TRUE(device.scriptFinished());
    EXPECT_NE(row(device.snapshotNamed("refused"), 25).find("Больше 999 элементов"), std::string::npos);
    EXPECT_NE(row(device.snapshotNamed("hint again"), 25).find("Выделение элемента - Ins; По окончании нажмите ENTER"),
              std::string::npos);
    EXPECT_EQ(row(device.snapshotNamed("hint again"), 25).find("Больше"), std::string::npos);
    EXPECT_EQ(tables->slots[3].size(), 999u);
    EXPECT_FALSE(frameBroken);
}

// Wide initial counts keep the line within column 79 with every digit, and the shorter line
// of the next stage wipes all of it. Enter in the final stage is ignored until a cell is
// chosen, and again once the choice is released, as in stage 1 before a mark.
TEST_F(StageDialogs, InitialValuesLineNeverReachesTheScrollBar) {
    prepare(dpProblem(ConstraintKind::Cost, 13, 0, {1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}), {10, 12, 1});
    device.snapshot("first stage");
    keys({key::Ins, key::Enter});
    device.snapshot("final stage");
    keys({key::Enter, key::Ins, key::Ins, key::Enter, key::Ins, key::Enter});
    device.setPollBudget(100);
    EXPECT_EQ(runStages(), (std::vector<float>{0, 10, 12, 1}));
    EXPECT_EQ(lastLines(fileContent("korav.dat"), 4), (std::vector<std::string>{"\"best\"", "23", "22", ".5012207"}));
    EXPECT_EQ(row(device.snapshotNamed("first stage"), 21),
              "  Начальные значения (кол-во элем.) для: 1-ой подсис.: 10  для 2-ой подсис.: 12↓");
    EXPECT_EQ(row(device.snapshotNamed("final stage"), 21),
              "  Начальные значения (кол-во элем.) для:  3 -ей подсис.: 1" + std::string(21, ' ') + "↓");
    EXPECT_FALSE(frameBroken);
}

// Initial counts of five and six digits together: the trailing blank goes first, then as many
// leading blanks as the line needs, and every digit stays.
struct WideCounts {
    std::vector<float> counts;
    std::string line;
    friend void PrintTo(const WideCounts& c, std::ostream* out) { *out << c.counts[0] << " and " << c.counts[1]; }
};
class WideInitialCounts : public StageDialogs, public ::testing::WithParamInterface<WideCounts> {};

TEST_P(WideInitialCounts, FirstStageLineKeepsEveryDigit) {
    const std::vector<float>& counts = GetParam().counts;
    prepare(dpProblem(ConstraintKind::Cost, 13, 0, {12 / counts[0], 12 / counts[1], 1}, {1, 1, 1}, {0.99f, 0.99f, 0.5f}),
            counts);
    device.snapshot("first stage");
    keys({key::Ins, key::Enter, key::Ins, key::Enter});
    device.setPollBudget(100);
    runStages();
    EXPECT_EQ(row(device.snapshotNamed("first stage"), 21), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    FiveAndSixDigits, WideInitialCounts,
    ::testing::Values(
        WideCounts{{100, 12, 1}, " Начальные значения (кол-во элем.) для: 1-ой подсис.: 100  для 2-ой подсис.: 12↓"},
        WideCounts{{1000, 10, 1}, "Начальные значения (кол-во элем.) для: 1-ой подсис.: 1000  для 2-ой подсис.: 10↓"}));

}  // namespace
