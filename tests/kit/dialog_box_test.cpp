#include "kit/dialog_box.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/cp866.h"
#include "console/keys.h"
#include "console/scripted_device.h"
#include "golden.h"
#include "kit/name_banner.h"

using namespace korav;
using namespace korav::literals;

namespace {

class DialogBoxTest : public ::testing::Test {
protected:
    void SetUp() override { drawNameBanner(console); }
    void openGreenBox() { openDialogBox(console, 0, 2, saved); }

    ScriptedDevice device;
    Console console{device, PassLengths{}};
    LeaveProgram leave = [this] { console.replaceProgram("c:\\korav\\main.krv"); };
    SavedCells saved;
};

}  // namespace

TEST_F(DialogBoxTest, ShadowShowsWhatIsUnderItInDarkGreyOnBlack) {
    const ScreenModel before = console.screen();
    openDialogBox(console, 0, 5, saved);
    EXPECT_TRUE(korav::testing::matchesGolden("dialog_box_over_banner", console.screen()));
    for (auto [row, column] : {std::pair{7, 65}, {17, 66}, {18, 18}, {18, 66}}) {
        const Cell& cell = console.screen().cell(row, column);
        EXPECT_EQ(cell.code, before.charAt(row, column)) << row << "," << column;
        EXPECT_EQ(cell.foreground, 8);
        EXPECT_EQ(cell.background, 0);
    }
}

TEST_F(DialogBoxTest, ClosingGivesBackTheScreenUnderTheBoxInBlackOnLightGrey) {
    openDialogBox(console, 0, 4, saved);
    console.setColors(14, 4);
    console.moveCursor(10, 26);
    console.printText("Произошел сбой в программе."_cp);
    closeDialogBox(console, saved);
    // The banner is black on light grey, so the whole screen is the banner again, the frame's
    // shadow blocks at columns 76 and 77 included.
    EXPECT_TRUE(korav::testing::matchesGolden("banner", console.screen()));
}

TEST_F(DialogBoxTest, ChosenOptionButtonIsPressedInWhite) {
    openGreenBox();
    for (int number = 1; number <= 3; ++number) drawOptionButton(console, number, dynamicProgrammingButtonRows[number - 1]);
    device.key("x").key("4").key("$").key(key::F9).key(key::Enter).key("\"");
    EXPECT_EQ(chooseOptionButton(console, dynamicProgrammingButtonRows, leave), 2);
    EXPECT_TRUE(device.scriptFinished());
    EXPECT_EQ(console.screen().paletteEntry(6), 63);
    EXPECT_TRUE(korav::testing::matchesGolden("dialog_option_buttons", console.screen()));
}

TEST_F(DialogBoxTest, DigitOrItsShiftedSignChoosesTheButton) {
    struct Case {
        std::vector<int> rows;
        std::vector<std::string> keys;  // all but the last are ignored
        int expected;
    };
    const std::vector<int> sdm(steepestDescentButtonRows.begin(), steepestDescentButtonRows.end());
    const std::vector<int> dpm(dynamicProgrammingButtonRows.begin(), dynamicProgrammingButtonRows.end());
    const Case cases[] = {
        {sdm, {"1"}, 1},
        {sdm, {"!"}, 1},
        {sdm, {"2"}, 2},
        {sdm, {"\""}, 2},
        {sdm, {"3", "#", "0", "@", "2"}, 2},
        {dpm, {"3"}, 3},
        {dpm, {"#"}, 3},
        {dpm, {"4", "$", key::Up, "!"}, 1},
    };
    for (const Case& c : cases) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        for (const std::string& k : c.keys) script.key(k);
        script.setPollBudget(100);
        EXPECT_EQ(chooseOptionButton(screen, c.rows, leave), c.expected) << c.keys.back();
        EXPECT_TRUE(script.scriptFinished()) << c.keys.back();
        EXPECT_EQ(screen.screen().cell(c.rows[c.expected - 1], 18).background, 6) << "pressed look";
    }
}

TEST_F(DialogBoxTest, YesNoButtonsRaisedAndPressed) {
    openGreenBox();
    drawYesNo(console);
    device.key(std::string("Д"_cp)).key(key::Enter).key("n");
    EXPECT_FALSE(chooseYesNo(console, leave));
    EXPECT_TRUE(device.scriptFinished());
    EXPECT_TRUE(korav::testing::matchesGolden("dialog_yes_no", console.screen()));
}

TEST_F(DialogBoxTest, YAndNAnswerInBothLayouts) {
    struct Case {
        const char* key;
        bool yes;
    };
    // The Russian layout has н and т on the Y and N keys; Д (the L key) and Enter mean nothing.
    for (Case c : {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"n", false}, Case{"н", true},
                   Case{"Н", true}, Case{"т", false}, Case{"Т", false}}) {
        ScriptedDevice script;
        Console screen(script, PassLengths{});
        drawYesNo(screen);
        script.key(std::string("Д"_cp)).key(std::string("д"_cp)).key(key::Enter).key(toCp866(c.key));
        script.setPollBudget(100);
        EXPECT_EQ(chooseYesNo(screen, leave), c.yes) << c.key;
        // A pressed button has its top edge black and its bottom edge light green.
        const int left = c.yes ? 20 : 45;
        EXPECT_EQ(screen.screen().cell(13, left).foreground, 0) << c.key;
        EXPECT_EQ(screen.screen().cell(15, left + 1).foreground, 10) << c.key;
        const int other = c.yes ? 45 : 20;
        EXPECT_EQ(screen.screen().cell(13, other).foreground, 10) << "the other button stays raised";
    }
}

TEST_F(DialogBoxTest, EscLeavesTheProgramFromEveryChoice) {
    const std::vector<std::function<void(const LeaveProgram&)>> choices = {
        [&](const LeaveProgram& way) { chooseOptionButton(console, steepestDescentButtonRows, way); },
        [&](const LeaveProgram& way) { chooseYesNo(console, way); },
    };
    for (const auto& choose : choices) {
        device.key("x").key(key::Esc);
        EXPECT_THROW(choose(leave), ProgramExit);
        device.key(key::Esc);
        EXPECT_THROW(choose([] {}), std::logic_error) << "a way out that returns";
    }
}
