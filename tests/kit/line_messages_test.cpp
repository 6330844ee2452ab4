#include "kit/line_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/cp866.h"
#include "console/keys.h"
#include "console/scripted_device.h"
#include "kit/texts.h"

using namespace korav;
using namespace korav::literals;

namespace {

std::string rowCodes(const ScreenModel& screen, int row) {
    std::string codes;
    for (int column = 1; column <= ScreenModel::Columns; ++column) codes += static_cast<char>(screen.charAt(row, column));
    return codes;
}

// A row holding the text from the column on and blanks elsewhere.
std::string rowWith(std::string_view text, int column) {
    std::string row(ScreenModel::Columns, ' ');
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return row.substr(0, ScreenModel::Columns);
}

class LineMessagesTest : public ::testing::Test {
protected:
    LineMessages messagesWithDelay(float tickerDelay) {
        return LineMessages(console, tickerDelay, offset, [this] { console.replaceProgram("c:\\korav\\main.krv"); });
    }
    // Row 1 at every poll, that is right after each step's print.
    void recordRowOne() {
        device.observe([this](const ScreenModel& screen) { seen.push_back(rowCodes(screen, 1)); });
    }

    ScriptedDevice device;
    Console console{device, PassLengths{}};
    float offset = 0;
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(LineMessagesTest, MessageSlidesInFromTheRightAndScrollsOutAtTheLeft) {
    LineMessages messages = messagesWithDelay(1);
    recordRowOne();
    messages.showEscapeMessage();
    const std::string_view text = LineMessages::escapeText;
    ASSERT_EQ(seen.size(), 80u + 19u) << "slide-in k = 1..80 and scroll-out k = 2..20, one poll each";
    EXPECT_EQ(seen[0], rowWith(text.substr(0, 1), 80));
    EXPECT_EQ(seen[16], rowWith(text, 64));
    EXPECT_EQ(seen[79], rowWith(text, 1));
    EXPECT_EQ(seen[80], rowWith(text.substr(1), 1));
    EXPECT_EQ(seen[95], rowWith(text.substr(16), 1));
    EXPECT_EQ(seen.back(), std::string(80, ' '));
    const Cell& cell = console.screen().cell(1, 1);
    EXPECT_EQ(cell.foreground, 11);
    EXPECT_EQ(cell.background, 1);
}

TEST_F(LineMessagesTest, EachStepPollsTheRoundedSumOfDelayAndOffsetTiesToEven) {
    struct Case {
        float tickerDelay, offset;
        long pollsPerStep;
    };
    const Case cases[] = {{35, 0, 35}, {2.5f, 0, 2}, {3.5f, 0, 4}, {1, 1.5f, 2}, {35, -34.5f, 0}, {2, -4, 0}};
    for (Case c : cases) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        float caseOffset = c.offset;
        LineMessages messages(screen, c.tickerDelay, caseOffset, [] {});
        messages.showEscapeMessage();
        EXPECT_EQ(script.polls(), 99 * c.pollsPerStep) << c.tickerDelay << " + " << c.offset;
    }
}

TEST_F(LineMessagesTest, KeysChangeTheSpeedFromTheNextStepAndReportThemselves) {
    struct Case {
        bool copyright;
        std::string key;
        const char* welcomeKey;
        float offsetAfter;
    };
    const Case cases[] = {
        {false, "+", "", -2}, {false, "=", "y", -2}, {false, "-", "", 2},    {false, "_", "y", 2},
        {false, "M", "m", 0}, {false, "m", "m", 0},  {false, "x", "y", 0},   {false, key::Up, "y", 0},
        {true, "+", "y", -2}, {true, "-", "y", 2},   {true, "m", "m", 0},    {true, "q", "y", 0},
    };
    for (const Case& c : cases) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        float caseOffset = 0;
        LineMessages messages(screen, 4, caseOffset, [] {});
        script.key(c.key);
        int steps;
        if (c.copyright) {
            messages.slideInCopyrightLine();
            steps = 62;
        } else {
            messages.slideIn(LineMessages::enterData);
            steps = 50;
        }
        EXPECT_EQ(messages.welcomeKey, c.welcomeKey) << c.key;
        EXPECT_EQ(caseOffset, c.offsetAfter) << c.key;
        EXPECT_EQ(script.polls(), 4 + (steps - 1) * static_cast<long>(4 + c.offsetAfter)) << c.key;
    }
}

TEST_F(LineMessagesTest, EscLeavesAtOnce) {
    LineMessages messages = messagesWithDelay(3);
    device.key(key::Esc, 4);
    EXPECT_THROW(messages.showReadMeMessage(), ProgramExit);
    EXPECT_EQ(device.polls(), 5);
}

TEST_F(LineMessagesTest, PauseAfterItsStepIsThreeSeriesThatAKeyCutsShort) {
    struct Case {
        std::string key;
        const char* welcomeKey;
        long pausePolls;
    };
    // The step counter is 5; the key arrives at the first poll of the pause.
    const Case cases[] = {{"x", "y", 1 + 5 + 5}, {"=", "y", 1 + 5 + 5}, {"+", "", 15}};
    for (const Case& c : cases) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        float caseOffset = 0;
        LineMessages messages(screen, 1, caseOffset, [] {});
        messages.stepCounter = 5;
        std::string rowAtPause;
        script.keyWhen(
            [&](const ScreenModel& shown) {
                rowAtPause = rowCodes(shown, 1);
                return script.polls() == 49;
            },
            c.key);
        messages.showEscapeMessage();
        EXPECT_EQ(rowAtPause, rowWith(LineMessages::escapeText, 33)) << "the pause follows step 48";
        EXPECT_EQ(messages.welcomeKey, c.welcomeKey) << c.key;
        EXPECT_EQ(caseOffset, 0) << "speed keys do nothing in the pause";
        EXPECT_EQ(script.polls(), 99 + c.pausePolls) << c.key;
    }
}

// Steps 1..48 poll once each, then come the pause's three series of five polls.
TEST_F(LineMessagesTest, EscAtAnyPollOfThePauseLeaves) {
    for (long pausePoll = 1; pausePoll <= 15; ++pausePoll) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        float caseOffset = 0;
        LineMessages messages(screen, 1, caseOffset, [&] { screen.replaceProgram("c:\\korav\\main.krv"); });
        messages.stepCounter = 5;
        script.key(key::Esc, 48 + pausePoll - 1);
        EXPECT_THROW(messages.showEscapeMessage(), ProgramExit) << pausePoll;
        EXPECT_EQ(script.polls(), 48 + pausePoll);
    }
}

TEST_F(LineMessagesTest, StandingMessagesStayUntilTheirSlideOut) {
    struct Case {
        LineMessage message;
        int standingColumn, slideOutFirstColumn;
        long slideInSteps, slideOutSteps;
    };
    const Case cases[] = {
        {LineMessages::pressKey, 26, 26, 55, 26 + 29},
        {LineMessages::enterData, 31, 31, 50, 31 + 29},
        {LineMessages::computing, 26, 25, 55, 25 + 34},
    };
    for (const Case& c : cases) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        float caseOffset = 0;
        LineMessages messages(screen, 1, caseOffset, [] {});
        messages.slideIn(c.message);
        EXPECT_EQ(rowCodes(screen.screen(), 1), rowWith(c.message.text, c.standingColumn));
        EXPECT_EQ(script.polls(), c.slideInSteps);
        std::vector<std::string> rows;
        script.observe([&](const ScreenModel& shown) { rows.push_back(rowCodes(shown, 1)); });
        messages.slideOut(c.message);
        EXPECT_EQ(rows.front(), rowWith(c.message.text, c.slideOutFirstColumn)) << "the slide-out goes on from where it stood";
        EXPECT_EQ(rowCodes(screen.screen(), 1), std::string(80, ' '));
        EXPECT_EQ(script.polls(), c.slideInSteps + c.slideOutSteps);
    }
}

TEST_F(LineMessagesTest, CopyrightLineSlidesIntoRow22AndLeavesBlackOnBlue) {
    LineMessages messages = messagesWithDelay(1);
    messages.slideInCopyrightLine();
    EXPECT_EQ(device.polls(), 62);
    EXPECT_EQ(rowCodes(console.screen(), 22), rowWith(texts::copyrightLine45, 19));
    EXPECT_EQ(console.screen().cell(22, 19).foreground, 11);
    EXPECT_EQ(console.screen().cell(22, 19).background, 1);
    EXPECT_EQ(console.screen().foreground(), 0);
    EXPECT_EQ(console.screen().background(), 1);
    EXPECT_EQ(rowCodes(console.screen(), 1), std::string(80, ' '));
}

TEST_F(LineMessagesTest, ErrorMessageIsFollowedByTheEscapeMessage) {
    LineMessages messages = messagesWithDelay(1);
    recordRowOne();
    messages.showErrorMessage();
    ASSERT_EQ(seen.size(), (80u + 9u) + (80u + 19u));
    EXPECT_EQ(seen[79], rowWith(LineMessages::errorText, 1));
    EXPECT_EQ(seen[89 + 79], rowWith(LineMessages::escapeText, 1));
}
