// A keyboard check on the real terminal: shows the key strings the console decodes, in
// readable form, until "q" is pressed. Uses nothing but the console.
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "base/cp866.h"
#include "console/keys.h"
#include "console/terminal/program_main.h"

namespace {

using namespace korav::literals;

constexpr int Blue = 1, LightGrey = 7, Black = 0, Red = 4;
constexpr int BoxTop = 6, BoxBottom = 18, BoxLeft = 11, BoxRight = 70;
constexpr int KeysRow = 13, KeysColumn = BoxLeft + 3;
// 54 cells, columns 14 to 67, so the row of keys stops short of the right border in column 70.
constexpr int KeysWidth = BoxRight - 2 - KeysColumn;

// The key must not be empty, because its last character is read with back(); runDemo passes over
// empty ones before it calls.
std::string readableKey(const std::string& key) {
    using namespace korav;
    static const std::pair<const std::string*, const char*> extendedKeys[] = {
        {&key::F1, "F1"},     {&key::F2, "F2"},       {&key::F3, "F3"},    {&key::F4, "F4"},
        {&key::F5, "F5"},     {&key::F6, "F6"},       {&key::F7, "F7"},    {&key::F8, "F8"},
        {&key::F9, "F9"},     {&key::F10, "F10"},     {&key::F11, "F11"},  {&key::F12, "F12"},
        {&key::Home, "Home"}, {&key::Up, "Up"},       {&key::PgUp, "PgUp"}, {&key::Left, "Left"},
        {&key::Right, "Right"}, {&key::End, "End"},   {&key::Down, "Down"}, {&key::PgDn, "PgDn"},
        {&key::Ins, "Ins"},   {&key::Del, "Del"},
    };
    for (const auto& [keyString, name] : extendedKeys)
        if (key == *keyString) return name;
    // These three are control characters and have to be tested before the caret rule below, which
    // would turn Enter into ^M and Backspace into ^H.
    if (key == key::Enter) return "Enter";
    if (key == key::Esc) return "Esc";
    if (key == key::Backspace) return "Backspace";
    // Unsigned, since with a signed char the CP866 letters from 80 hex up would be negative and
    // pass for control characters.
    auto last = static_cast<unsigned char>(key.back());
    // An extended key that the table lacks shows its scan code: character 0 followed by 104 gives
    // "0;104".
    if (key.size() == 2) return "0;" + std::to_string(last);
    if (last < 32) return std::string("^") + static_cast<char>('@' + last);
    if (last == ' ') return "Space";
    return key;
}

void drawBox(korav::Console& console) {
    console.setColors(Black, LightGrey);
    // 58 cells, which with the two corners fill columns 11 to 70.
    std::string line(BoxRight - BoxLeft - 1, static_cast<char>("═"_cp[0]));
    std::string blank(BoxRight - BoxLeft - 1, ' ');
    console.moveCursor(BoxTop, BoxLeft);
    console.printText("╔"_cp);
    console.printText(line);
    console.printText("╗"_cp);
    for (int row = BoxTop + 1; row < BoxBottom; ++row) {
        console.moveCursor(row, BoxLeft);
        console.printText("║"_cp);
        console.printText(blank);
        console.printText("║"_cp);
    }
    console.moveCursor(BoxBottom, BoxLeft);
    console.printText("╚"_cp);
    console.printText(line);
    console.printText("╝"_cp);

    std::string_view title = " КОРАВЕЛЛИНА: проверка клавиатуры "_cp;
    // Centres the title over the 60 columns of the box; size() counts cells, as CP866 has one byte
    // a character. The 34 characters leave 26 free, so the title starts at 11 + 13 = 24.
    console.moveCursor(BoxTop, BoxLeft + (BoxRight - BoxLeft + 1 - static_cast<int>(title.size())) / 2);
    console.printText(title);
    console.moveCursor(BoxTop + 3, BoxLeft + 3);
    console.printText("Нажимайте клавиши: здесь видно, что получает программа."_cp);
    console.moveCursor(BoxTop + 4, BoxLeft + 3);
    console.printText("Клавиша q заканчивает проверку."_cp);
    console.moveCursor(KeysRow - 1, KeysColumn);
    console.printText("Последние клавиши:"_cp);
}

void showKeys(korav::Console& console, const std::deque<std::string>& names) {
    std::string row;
    for (const std::string& name : names) row += "[" + name + "] ";
    // The padding wipes what a longer row left behind; with no names yet the whole row is blank.
    row.resize(KeysWidth, ' ');
    console.setColors(Red, LightGrey);
    console.moveCursor(KeysRow, KeysColumn);
    console.printText(row);
}

void showClock(korav::Console& console, const std::string& time) {
    console.setColors(LightGrey, Blue);
    console.moveCursor(2, 80 - static_cast<int>(time.size()) - 1);
    console.printText(time);
}

void runDemo(korav::Console& console) {
    console.setColors(LightGrey, Blue);
    console.clearScreen();
    drawBox(console);
    std::deque<std::string> names;
    showKeys(console, names);
    std::string shownTime;
    for (;;) {
        std::string time = console.timeOfDay();
        // Draws the clock only when its text has changed; the empty shownTime makes the first pass
        // draw it.
        if (time != shownTime) {
            shownTime = time;
            showClock(console, time);
        }
        std::string key = console.pollKey();
        if (key.empty()) continue;
        if (key == "q") console.endProgram(0);
        names.push_back(readableKey(key));
        // Counts cells as showKeys prints them, each name with two brackets and a blank. Six
        // "Space" keys take 48 of the 54 cells; a seventh makes 56, so the oldest goes.
        auto width = [&] {
            std::size_t total = 0;
            for (const std::string& name : names) total += name.size() + 3;
            return total;
        };
        while (width() > static_cast<std::size_t>(KeysWidth)) names.pop_front();
        showKeys(console, names);
    }
}

}  // namespace

int main() { return korav::runTerminalProgram(runDemo); }
