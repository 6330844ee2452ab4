// Whole runs of the dynamic-programming program on the scripted console: the keys a student
// types, the screens and files that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/failure.h"
#include "console/keys.h"
#include "console/scripted_device.h"
#include "dpm/dp_program.h"
#include "golden.h"
#include "kit/texts.h"
#include "program_run.h"
#include "test_support.h"

using namespace korav;
using namespace korav::literals;
using korav::testing::fileContent;
using korav::testing::matchesGolden;
using korav::testing::row;
using korav::testing::writeFile;

namespace {

using SessionDevice = korav::testing::PrinterDevice;

// A row as it shows: a character in its own background colour (a faded message) is a blank.
std::string visibleText(const ScreenModel& screen, int row) {
    std::string codes;
    for (int column = 1; column <= ScreenModel::Columns; ++column) {
        const Cell& cell = screen.cell(row, column);
        codes += cell.foreground == cell.background ? ' ' : static_cast<char>(cell.code);
    }
    return fromCp866(codes);
}

int occurrences(const std::string& text, const std::string& piece) {
    int count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Runs the program at ticker delay 1 on a device of the test's own until it hands over or has
// used its poll budget; answers the last screen.
std::string runWithDelayOne(SessionDevice& scripted) {
    writeFile("setup.cfg", "1\r\n");
    std::string lastScreen;
    korav::testing::runOnScriptedConsole(scripted, runDpProgram, lastScreen);
    return lastScreen;
}

// One pass of the data entry: the constraint key, every line typed (refused values
// included) and the answer at the confirmation.
struct DataPass {
    std::string constraintKey;
    std::vector<std::string> lines;
    std::string confirmation;
};

class DpSession : public korav::testing::ProgramFlowTest<SessionDevice> {
protected:
    // Delay 0: the animations take no polls and the welcome's waits wait for a key.
    std::optional<ProgramExit> runProgram(std::optional<std::string> setupFile = "0\r\n") {
        return run(runDpProgram, setupFile);
    }

    void welcomeAndName(std::string_view name) {
        device.key(key::Enter);
        device.line(name);
    }
    void enter(const DataPass& pass) {
        device.key(pass.constraintKey);
        for (const std::string& line : pass.lines) device.line(line);
        device.key(pass.confirmation);
    }
    void keys(std::initializer_list<std::string> keyStrings) {
        for (const std::string& keyString : keyStrings) device.key(keyString);
    }
};

// A run of each constraint kind from the welcome to the shell: refused values, "n" at the
// confirmation and a second pass, marks in every stage, the final choice, the results, the
// report file and its printer copy, setup.cfg and the shell started.
struct KindRun {
    const char* kind;
    const char* name;
    std::string typedName;
    std::string reportFile;
    std::vector<DataPass> passes;
    std::vector<std::string> stageKeys;  // every stage, the final one included
    std::vector<std::string> shownCounts;
    int stageRecords;
    std::string printAnswer = "y";
};

// The letters of the Russian layout on the keys the programs take: н and Н on Y, т and Т on N,
// and the capitals К, Ь, Л, Р, З on R, M, K, H, P (Ins and the arrows).
std::string russian(std::string_view utf8) { return toCp866(utf8); }

const KindRun kindRuns[] = {
    {"Cost", "cost", "  abc  ", "abc.sav",
     {{"1", {"2", "7", "3.5", "3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, "n"},
      {"1", {"3", "-1", "10", "20", "15", "0", "1", "1", "1", "1", "0.2", "0", "0.3", "0.25", "0", "100"}, "y"}},
     // Stage 1: Enter without a mark is ignored; (1, 1), (1, 2) and (2, 1) marked. Final: (1, 2).
     {key::Enter, key::Ins, key::Right, key::Ins, key::Left, key::Down, key::Ins, key::Enter,
      key::Right, key::Ins, key::Enter},
     {" 3 элем.", " 2 элем.", " 2 элем."}, 2},
    {"Weight", "weight", "отчет", "отчет.sav",
     {{"2", {"4", "1", "2", "3", "4", "2", "3", "1", "2", "0.1", "0.2", "0.3", "0.1", "20"}, "n"},
      {"2", {"4", "1", "2", "3", "4", "2", "3", "1", "2", "0.1", "0.2", "0.3", "0.1", "-3", "20"}, "y"}},
     // Stage 1: (1, 1), (2, 2); stage 2: (1, 1), (1, 2); final: (2, 2).
     {key::Ins, key::Right, key::Down, key::Ins, key::Enter, key::Ins, key::Right, key::Ins, key::Enter,
      key::Right, key::Down, key::Ins, key::Enter},
     {" 2 элем.", " 3 элем.", " 2 элем.", " 2 элем."}, 3},
    {"CostAndWeight", "cost_and_weight", "итог7", "итог7.sav",
     {{"3", {"6", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "0.5", "0.5", "0.5", "0.5", "0.5",
             "0.5", "10", "9"}, "n"},
      {"3", {"4", "1", "1", "1", "1", "1", "1", "1", "1", "0.5", "0.5", "0.5", "0.5", "10", "0", "9"}, "y"}},
     // Stage 1: (1, 1), (2, 3); stage 2: (1, 2), (3, 1); final: (2, 1).
     {key::Ins, key::Right, key::Right, key::Down, key::Ins, key::Enter, key::Right, key::Ins, key::Left,
      key::Down, key::Down, key::Ins, key::Enter, key::Down, key::Ins, key::Enter},
     {" 3 элем.", " 2 элем.", " 1 элем.", " 2 элем."}, 3},
    // The cost run typed in the Russian layout; Enter in the final stage before the choice is
    // ignored as in stage 1.
    {"CostInTheRussianLayout", "cost", "  abc  ", "abc.sav",
     {{"1", {"2", "7", "3.5", "3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, russian("т")},
      {"1", {"3", "-1", "10", "20", "15", "0", "1", "1", "1", "1", "0.2", "0", "0.3", "0.25", "0", "100"},
       russian("н")}},
     {key::Enter, russian("К"), russian("Ь"), russian("К"), russian("Л"), russian("З"), russian("К"), key::Enter,
      key::Enter, russian("З"), russian("Р"), russian("Ь"), russian("К"), key::Enter},
     {" 3 элем.", " 2 элем.", " 2 элем."}, 2, russian("Н")},
};

void PrintTo(const KindRun& run, std::ostream* out) { *out << run.kind; }

class DpKindSession : public DpSession, public ::testing::WithParamInterface<KindRun> {};

TEST_P(DpKindSession, FromTheWelcomeToTheShell) {
    const KindRun& run = GetParam();
    welcomeAndName(run.typedName);
    for (const DataPass& pass : run.passes) enter(pass);
    device.snapshot("first stage");
    for (const std::string& keyString : run.stageKeys) device.key(keyString);
    device.snapshot("results");
    keys({"x", key::Enter, key::Esc});
    device.snapshot("print question");
    keys({key::Enter, key::Down, run.printAnswer});
    device.setPollBudget(20000);
    auto exit = runProgram();

    ASSERT_TRUE(exit) << finalScreen;
    EXPECT_EQ(exit->kind, ProgramExit::Kind::Replaced);
    EXPECT_EQ(exit->programPath, "/opt/korav/main");
    EXPECT_TRUE(device.scriptFinished());
    EXPECT_EQ(fileContent("setup.cfg"), "0\r\n");

    const ScreenSnapshot& results = device.snapshotNamed("results");
    for (std::size_t k = 1; k <= run.shownCounts.size(); ++k) {
        std::string line = row(results, 10 + static_cast<int>(k));
        EXPECT_NE(line.find("Подсистема N " + std::to_string(k) + " │"), std::string::npos) << line;
        EXPECT_NE(line.find(run.shownCounts[k - 1]), std::string::npos) << line;
    }
    EXPECT_NE(row(device.snapshotNamed("print question"), 9).find("Хотите ли Вы рaспечатать"), std::string::npos);

    const std::string report = fileContent(run.reportFile);
    ASSERT_FALSE(report.empty()) << run.reportFile;
    EXPECT_TRUE(matchesGolden(std::string("dpm_report_") + run.name, fromCp866(report, true)));
    ASSERT_EQ(device.printJobs().size(), 1u);
    EXPECT_TRUE(matchesGolden(std::string("dpm_printer_") + run.name, fromCp866(device.printJobs()[0], true)));

    const std::string workFile = fileContent("korav.dat");
    EXPECT_EQ(occurrences(workFile, "\"tablE1\"\r\n"), run.stageRecords);
    EXPECT_EQ(occurrences(workFile, "\"best\"\r\n"), 1);
    EXPECT_EQ(occurrences(workFile, "\n"), occurrences(workFile, "\r\n")) << "every line ends in CR LF";
}

INSTANTIATE_TEST_SUITE_P(EachConstraintKind, DpKindSession, ::testing::ValuesIn(kindRuns),
                         [](const auto& info) { return std::string(info.param.kind); });

// The first stage of the worked example, screen and colours, with nothing shifted by a print
// that reached column 80 or row 25; then the results screen of the choice (3, 2, 2).
TEST_F(DpSession, WorkedExampleStageAndResultScreens) {
    welcomeAndName("abc");
    enter({"1", {"3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, "y"});
    device.snapshot("first stage");
    keys({key::Ins, key::Right, key::Ins, key::Left, key::Down, key::Ins});
    device.snapshot("marked");
    keys({key::Enter});
    device.snapshot("final stage");
    keys({key::Right, key::Ins, key::Enter});
    device.snapshot("results");
    device.setPollBudget(1000);
    runProgram();
    EXPECT_TRUE(matchesGolden("dpm_stage_worked_example", device.snapshotNamed("first stage")));
    EXPECT_TRUE(matchesGolden("dpm_stage_worked_example_final", device.snapshotNamed("final stage")));
    EXPECT_TRUE(matchesGolden("dpm_results_worked_example", device.snapshotNamed("results")));

    const ScreenSnapshot& stage = device.snapshotNamed("first stage");
    EXPECT_NE(row(stage, 5).find("│  20.00│  30.00│"), std::string::npos);
    EXPECT_NE(row(stage, 9).find("│  40.00║  60.00│"), std::string::npos);
    EXPECT_NE(row(stage, 11).find("│0.90000║1.30000│"), std::string::npos);
    EXPECT_NE(row(stage, 7).find("│ q*E-1 │0.40000│"), std::string::npos);
    EXPECT_NE(row(stage, 21).find("1-ой подсис.: 2  для 2-ой подсис.: 2"), std::string::npos);
}

// Esc in the welcome loop goes back to the shell at once; so does Esc at the constraint choice
// and at the confirmation. The screen is left cleared in light grey on black.
TEST_F(DpSession, EscLeavesFromTheWelcomeTheConstraintsAndTheConfirmation) {
    const std::function<void(ScriptedDevice&)> scripts[] = {
        [](ScriptedDevice& script) { script.key(key::Esc); },
        [](ScriptedDevice& script) { script.key(key::Enter).line("abc").key(key::Esc); },
        [](ScriptedDevice& script) {
            script.key(key::Enter).line("abc").key("2");
            for (const char* line : {"3", "1", "1", "1", "1", "1", "1", "0.5", "0.5", "0.5", "9"}) script.line(line);
            script.key(key::Esc);
        },
    };
    std::string blankScreen;
    for (int i = 0; i < 25; ++i) blankScreen += std::string(80, ' ') + "\n";
    for (const auto& script : scripts) {
        korav::testing::WorkingDirectory own;
        SessionDevice scripted;
        script(scripted);
        scripted.setPollBudget(2000);
        writeFile("setup.cfg", "0.0\r\n");
        Console console(scripted, PassLengths{});
        try {
            runDpProgram(console);
            ADD_FAILURE() << "the program returned";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.kind, ProgramExit::Kind::Replaced);
            EXPECT_EQ(exit.programPath, "/opt/korav/main");
        } catch (const PollBudgetExhausted&) {
            ADD_FAILURE() << "still polling:\n" << console.screen().text();
        }
        EXPECT_TRUE(scripted.scriptFinished());
        EXPECT_EQ(fileContent("setup.cfg"), "0\r\n");
        EXPECT_FALSE(std::filesystem::exists("korav.dat"));
        EXPECT_EQ(console.screen().text(), blankScreen);
        EXPECT_EQ(console.screen().cell(1, 1).background, 0);
        EXPECT_EQ(console.screen().cell(1, 1).foreground, 7);
    }
}

// Delay 1: the five messages run on their own. A key waiting after the fifth (the one with
// the time) goes on to the name; with none the loop starts again with the copyright line.
TEST_F(DpSession, WelcomeLoopShowsFiveMessagesAndGoesOnWithAWaitingKey) {
    for (bool keyWaiting : {true, false}) {
        korav::testing::WorkingDirectory own;
        SessionDevice scripted;
        scripted.setTimeOfDay("09:41:07");
        std::vector<std::string> seen;
        bool timeShown = false;
        scripted.observe([&](const ScreenModel& screen) {
            std::string status = visibleText(screen, 25);
            auto start = status.find_first_not_of(' ');
            if (start == std::string::npos) return;
            status = status.substr(start, status.find_last_not_of(' ') - start + 1);
            timeShown = timeShown || status == "Текущее время: 09:41";
            if (seen.empty() || seen.back() != status) seen.push_back(status);
        });
        // The fifth message's counted wait counts from 2 to 50 (invisibly at row 1, column 10);
        // the poll after its last one looks for a waiting key.
        bool countingAfterTime = false;
        int pollsAtFifty = 0;
        auto afterFifthMessage = [&](const ScreenModel& screen) {
            const std::string counter = screen.rowText(1).substr(9, 4);
            countingAfterTime = countingAfterTime || (timeShown && counter == " 2  ");
            if (countingAfterTime && counter == " 50 ") ++pollsAtFifty;
            return pollsAtFifty == 2;
        };
        if (keyWaiting) {
            scripted.keyWhen(afterFifthMessage, "z");
            scripted.snapshot("name dialog");
        } else {
            scripted.keyWhen([&](const ScreenModel&) { return timeShown && seen.back() == fromCp866(texts::copyright); },
                             key::Esc);
        }
        scripted.setPollBudget(5000);
        runWithDelayOne(scripted);
        EXPECT_TRUE(scripted.scriptFinished()) << keyWaiting;
        const std::vector<std::string> messages = {
            fromCp866(texts::copyright), "КОРАВЕЛЛИНА. Метод динамического программирования",
            "Для выхода из программы нажмите ESC", "Для продолжения нажмите ENTER", "Текущее время: 09:41"};
        for (const std::string& message : messages)
            EXPECT_NE(std::find(seen.begin(), seen.end(), message), seen.end()) << message << " " << keyWaiting;
        if (keyWaiting) {
            EXPECT_NE(row(scripted.snapshotNamed("name dialog"), 9).find("Ведите имя файла"), std::string::npos)
                << scripted.snapshotNamed("name dialog").text;
        }
    }
}

// Delay 1, so that the status messages move while their dialogs wait: every box of the data
// entry shows its texts before its status message enters on row 25, the unit values' boxes
// included (their first prompt stands before " Введите данные " moves in).
TEST_F(DpSession, StatusMessagesEnterOnlyOverBoxesThatShowTheirTexts) {
    SessionDevice scripted;
    int movesOverEmptyBox = 0;
    std::uint64_t statusRowVersion = 0;
    scripted.observe([&](const ScreenModel& screen) {
        const bool moved = screen.rowVersion(25) != statusRowVersion;
        statusRowVersion = screen.rowVersion(25);
        const bool dataBoxOpen = screen.cell(6, 15).code == 0xC9 && screen.cell(6, 15).background != 5;
        if (!moved || !dataBoxOpen) return;
        for (int line = 7; line <= 16; ++line)
            for (int column = 16; column <= 63; ++column)
                if (screen.charAt(line, column) != ' ') return;
        ++movesOverEmptyBox;
    });
    auto fieldAsks = [](int line, int column) {
        return [=](const ScreenModel& screen) { return screen.charAt(line, column) == '?'; };
    };
    // The counted wait of the first message counts at row 1, column 10; Enter goes on there.
    scripted.keyWhen([](const ScreenModel& screen) { return screen.rowText(1).substr(9, 3) == " 2 "; }, key::Enter);
    scripted.keyWhen(fieldAsks(13, 32), "a").key(key::Enter);
    // The constraint key arrives two polls after the status message stands whole at its place.
    scripted.snapshotWhen(
        [](const ScreenModel& screen) {
            return visibleText(screen, 25).find(" Выберите ограничения ") != std::string::npos &&
                   screen.cell(25, (80 - 22) / 2 + 2).foreground == 11;
        },
        "constraint status");
    scripted.key("1", 1);
    scripted.keyWhen(fieldAsks(12, 36), "3").key(key::Enter);
    for (const std::string value : {"10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"})
        scripted.keyWhen(fieldAsks(13, 36), value.substr(0, 1)).line(value.substr(1));
    scripted.snapshotWhen(
        [](const ScreenModel& screen) { return visibleText(screen, 9).find("Вы уверены") != std::string::npos; },
        "confirmation");
    scripted.setPollBudget(20000);
    const std::string lastScreen = runWithDelayOne(scripted);
    EXPECT_TRUE(scripted.scriptFinished()) << lastScreen;
    EXPECT_EQ(movesOverEmptyBox, 0);
}

// Twelve texts refused at the number of subsystems, then 3: every later screen of the session,
// the stages included, and the files are those of the session without them.
TEST_F(DpSession, RefusedTextsLeaveNothingOnTheLaterScreens) {
    korav::testing::expectRefusedTextsLeaveNothing([&](const std::vector<std::string>& refused) {
        device = SessionDevice{};
        korav::testing::ScreenRecorder recorder(device);
        welcomeAndName("abc");
        device.key("1");
        for (const std::string& text : refused) device.line(text);
        device.line("3").keyWhen(recorder.start(), "1");
        for (const char* value : {"0", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}) device.line(value);
        keys({"y", key::Ins, key::Right, key::Ins, key::Left, key::Down, key::Ins, key::Enter, key::Right, key::Ins,
              key::Enter, key::Esc, "n"});
        auto exit = runProgram();
        EXPECT_TRUE(exit) << finalScreen;
        return korav::testing::SessionTrace{recorder.screens(), fileContent("abc.sav") + fileContent("korav.dat")};
    });
}

// Limits that would need a longer walk than the program keeps are refused with a standing
// message after the confirmation, and the data entry starts again at the constraints.
TEST_F(DpSession, DataBeyondTheCapacitiesAreRefusedAndEnteredAgain) {
    welcomeAndName("big");
    enter({"1", {"3", "0.001", "0.001", "0.001", "1", "1", "1", "0.5", "0.5", "0.5", "100000"}, "y"});
    device.snapshot("refused");
    device.key("x");
    device.snapshot("constraints again");
    // Tables of more than 999 rows: the walk fits, the table of slot 1 would not.
    enter({"2", {"3", "1", "1", "1", "0.01", "1", "1", "0.5", "0.5", "0.5", "30"}, "y"});
    device.snapshot("refused again");
    device.key("x");
    device.key(key::Esc);
    device.setPollBudget(2000);
    auto exit = runProgram();
    ASSERT_TRUE(exit) << finalScreen;
    EXPECT_TRUE(device.scriptFinished());
    for (const char* name : {"refused", "refused again"})
        EXPECT_NE(row(device.snapshotNamed(name), 25).find("Пределы слишком велики"), std::string::npos) << name;
    EXPECT_NE(row(device.snapshotNamed("constraints again"), 7).find("Какие ограничения наложены на систему?"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("korav.dat"));
}

// A report file that cannot be written is named on the results screen and the run goes on;
// a failing printer is named inside the print dialog and the program leaves as usual.
TEST_F(DpSession, UnwritableReportAndFailingPrinterAreToldAndTheRunGoesOn) {
    std::filesystem::create_directory("abc.sav");
    device.printerFails = true;
    welcomeAndName("abc");
    enter({"1", {"3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, "y"});
    keys({key::Ins, key::Enter, key::Ins, key::Enter});
    device.snapshot("results");
    keys({key::Esc, "Y"});
    device.snapshot("printer failed");
    keys({"x"});
    device.setPollBudget(1000);
    auto exit = runProgram();
    ASSERT_TRUE(exit) << finalScreen;
    EXPECT_EQ(exit->programPath, "/opt/korav/main");
    EXPECT_NE(row(device.snapshotNamed("results"), 23).find("Файл отчета abc.sav записать не удалось."),
              std::string::npos);
    EXPECT_NE(row(device.snapshotNamed("printer failed"), 11).find("Принтер не готов"), std::string::npos);
    EXPECT_TRUE(device.printJobs().empty());
    EXPECT_TRUE(std::filesystem::is_directory("abc.sav"));
    EXPECT_EQ(fileContent("setup.cfg"), "0\r\n");
}

// The work file, the report and setup.cfg, each a link to a file outside: every one is replaced
// by the file written, the trace-back reads the work file written, and nothing outside changes.
TEST_F(DpSession, LinksAtTheFileNamesAreReplacedNotWrittenThrough) {
    korav::testing::LinkedOutsideFile work("korav.dat"), report("abc.sav"), setup("setup.cfg", false, "0\r\n");
    welcomeAndName("abc");
    enter({"1", {"3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, "y"});
    keys({key::Ins, key::Right, key::Ins, key::Left, key::Down, key::Ins, key::Enter, key::Right, key::Ins, key::Enter});
    device.snapshot("results");
    keys({key::Esc, "n"});
    device.setPollBudget(1000);
    auto exit = runProgram(std::nullopt);
    ASSERT_TRUE(exit) << finalScreen;
    for (const auto* link : {&work, &report, &setup}) link->expectReplaced();
    EXPECT_EQ(occurrences(fileContent("korav.dat"), "\"best\"\r\n"), 1);
    EXPECT_NE(fromCp866(fileContent("abc.sav"), true).find("Подсистема"), std::string::npos);
    EXPECT_EQ(fileContent("setup.cfg"), "0\r\n");
    EXPECT_NE(row(device.snapshotNamed("results"), 11).find(" 3 элем."), std::string::npos)
        << "the choice traced back through the work file written";
}

// A second run replaces the finished run's korav.dat only when it reaches its results: one
// that ends at its first or final stage (the script runs out there, which ends the program
// as a failure does) leaves that file as it was and no new file beside it. The run that
// reaches its results traces its choice back through its own work file, not the old one.
TEST_F(DpSession, AFinishedRunsWorkFileStaysUntilTheNextRunReachesItsResults) {
    const std::string finished = "\"tablE1\"\r\n1\r\n1\r\n5\r\n5\r\n0.5\r\n1\r\n5\r\n5\r\n0.5\r\n"
                                 "10\r\n10\r\n0.75\r\n\"best\"\r\n10\r\n10\r\n0.75\r\n";
    const std::vector<std::string> firstStage = {key::Ins, key::Right, key::Ins, key::Left, key::Down, key::Ins, key::Enter};
    const std::vector<std::string> finalStage = {key::Right, key::Ins, key::Enter};
    auto filesLeft = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (std::size_t stagesDone : {0u, 1u, 2u}) {
        SCOPED_TRACE(stagesDone);
        std::filesystem::remove("abc.sav");
        writeFile("korav.dat", finished);
        device = SessionDevice{};
        welcomeAndName("abc");
        enter({"1", {"3", "10", "20", "15", "1", "1", "1", "0.2", "0.3", "0.25", "100"}, "y"});
        if (stagesDone >= 1)
            for (const std::string& keyString : firstStage) device.key(keyString);
        if (stagesDone == 2) {
            for (const std::string& keyString : finalStage) device.key(keyString);
            device.snapshot("results");
        }
        device.setPollBudget(1000);
        runProgram();
        if (stagesDone < 2) {
            EXPECT_EQ(fileContent("korav.dat"), finished);
            EXPECT_EQ(filesLeft(), (std::vector<std::string>{"korav.dat", "setup.cfg"}));
            continue;
        }
        const std::string workFile = fileContent("korav.dat");
        EXPECT_EQ(occurrences(workFile, "\"tablE1\"\r\n"), 2);
        EXPECT_EQ(occurrences(workFile, "\"best\"\r\n"), 1);
        EXPECT_NE(row(device.snapshotNamed("results"), 11).find(" 3 элем."), std::string::npos);
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"abc.sav", "korav.dat", "setup.cfg"}));
    }
}

// dpm has no failure handler: a missing setup.cfg is the platform's file-not-found failure
// before anything is drawn.
TEST_F(DpSession, MissingSetupFileIsAFailureBeforeAnythingIsDrawn) {
    Console console(device, PassLengths{});
    EXPECT_EQ(korav::testing::failureOf([&] { runDpProgram(console); }), failure::FileNotFound);
    EXPECT_EQ(device.polls(), 0);
}

}  // namespace
