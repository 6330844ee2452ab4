#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/screen.h"
#include "console/terminal/cell_appearance.h"
#include "console/terminal/cell_output.h"

namespace korav {

// The console on a real terminal through ncursesw. Full-screen mode starts with the first
// present, waitKey or idle, so a program that only prints a few lines and ends leaves them
// as ordinary text on the terminal. That first drawing refuses (TerminalUnavailable, nothing
// of the screen printed) when standard input or output is no terminal or the terminal type
// cannot place the cursor; a hang-up or a terminal fault later ends the program the same way.
class TerminalDevice final : public Device {
public:
    TerminalDevice();
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void present(const ScreenModel& screen) override;
    std::string waitKey(const ScreenModel& screen, std::optional<std::chrono::nanoseconds> atMost,
                        Cursor cursor) override;
    PolledKey waitKeyInPasses(const ScreenModel& screen, std::chrono::nanoseconds passLength, long long passes,
                              const std::function<void(long long)>& showPass) override;
    void idle(const ScreenModel& screen, std::chrono::nanoseconds duration) override;
    std::string timeOfDay() override;
    // Runs $KORAV_PRINTER (split at blanks) or lp with the copy on its standard input.
    void print(int printerCopyFile) override;
    int runCommand(const std::vector<std::string>& argv, const ScreenModel& screen) override;
    [[noreturn]] void replaceProgram(const std::string& path) override;
    [[noreturn]] void endProgram(int status) override;
    // Kept in the environment, so that the programs started in this one's place keep it.
    void noteFailure(const std::string& text) override;
    // At the program's end, once the terminal is restored: writes the noted failure, if any, on
    // standard error ("korav: Device I/O error (57): korav.dat: No space left on device") and
    // answers the status to end with: 1 for a status 0 after a noted failure.
    static int tellNotedFailure(int status);

    // The screen whose rows are written to the terminal as plain text when the program ends
    // without ever having shown it full screen. Must outlive the device or be reset to null.
    void setPlainExitScreen(const ScreenModel* screen) { plainExitScreen_ = screen; }
    // Hands the terminal back as the user had it; afterwards the device shows nothing more.
    void restoreTerminal();

private:
    enum class Mode { Plain, FullScreen, HandedOver, Ended };
    struct Input {
        bool isKeyCode;  // a curses KEY_ code rather than a character
        std::uint32_t value;
    };
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    void enterFullScreen();
    void checkTerminalType();
    // Throws TerminalUnavailable when the terminal was refused, hung up or failed.
    void checkUsable();
    [[noreturn]] void giveUp(std::string reason);
    void takeSignals();
    void adoptTerminalSize();
    void draw(const ScreenModel& screen);
    // Sends the cells that changed since the last drawing, or every cell.
    void drawCells(const ScreenModel& screen, bool everyCell);
    void drawThroughCurses(const ScreenModel& screen);
    void writeKeptCellsBefore(terminal::CellOutput& output, int row, int column) const;
    void prepareCellOutput();
    void showSizeNotice();
    void setCursorVisible(bool visible);
    short colourPair(int foreground, int background);

    std::optional<Input> readInput(int waitMilliseconds);
    std::optional<Input> nextInput(const Deadline& deadline);
    void handWaitingBytesToCurses();
    std::optional<std::string> decode(const Input& input);
    std::optional<std::string> decodeEscape();
    void unread(const std::vector<Input>& inputs);

    Mode mode_ = Mode::Plain;
    std::optional<std::string> unavailable_;
    // Sent after leaving full-screen mode on a terminal without an alternate screen, so the
    // last picture does not stay behind.
    std::string clearOnExit_;
    const ScreenModel* plainExitScreen_ = nullptr;
    int inputFd_;
    int outputFd_;
    terminal::ColourDepth depth_ = terminal::ColourDepth::None;
    std::array<wchar_t, 256> glyphs_{};
    std::vector<short> pairs_ = std::vector<short>(256 * 256);  // by foreground * 256 + background; 0 while not made
    // What curses is given for each colour number: the number, or on a direct-colour type the
    // colour value.
    std::array<int, 256> cursesColours_{};
    terminal::ControlStrings controls_;
    bool cellOutput_ = false;    // the changed cells can be drawn without curses
    bool lastCellSafe_ = false;  // writing the bottom right cell does not scroll
    short nextPair_ = 1;

    std::array<std::array<terminal::CellAppearance, ScreenModel::Columns>, ScreenModel::Rows> drawn_{};
    std::array<std::uint64_t, ScreenModel::Rows> drawnRowVersions_{};
    std::uint64_t drawnPaletteVersion_ = 0;
    std::uint64_t drawnVersion_ = 0;
    bool fullRedraw_ = true;
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    bool cursorVisible_ = false;
    int drawnCursorRow_ = 0, drawnCursorColumn_ = 0;

    std::deque<Input> pending_;
    bool cursesMayHoldInput_ = true;
    std::chrono::nanoseconds owedWait_{0};
    std::uint64_t shownFrames_ = 0;
};

namespace terminal {
// What a program leaves on the normal terminal when it ends without ever having shown the full
// screen: rows 1 to the cursor row as UTF-8 lines, trailing blanks dropped; the cursor row only
// when something stands on it.
std::string plainTextUpToCursor(const ScreenModel& screen);
}  // namespace terminal

}  // namespace korav
