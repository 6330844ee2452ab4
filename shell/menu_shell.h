#pragma once
#include <memory>
#include <optional>

#include "console/console.h"
#include "kit/screen_blocks.h"
#include "kit/status_ticker.h"

namespace korav {

// The state of the menu shell for its whole run. The ticker holds the pace and the flags
// its waits set (exitRequested, menuRequested).
struct ShellState {
    explicit ShellState(Console& console, float tickerDelay) : ticker(console, TickerHost::Shell, tickerDelay) {}

    StatusTicker ticker;
    int barSelection = 1;
    bool openPullDownNow = false;
    bool leaveMenuBar = false;
    int menuItem = 1;
    int keyCode = 0;
    SavedCells savedCells;
};

// The menu shell: title screen, ticker messages, menu bar, pull-downs and the About box. It
// ends by starting a method program in its place or by leaving to the operating system.
class MenuShell {
public:
    explicit MenuShell(Console& console) : console_(console) {}
    [[noreturn]] void run();

private:
    void drawTitleScreen();
    void drawMenuBarLine();
    [[noreturn]] void runMessageLoop();
    void runMenuBar();
    void paintBar(bool firstHighlighted);
    void runMethodMenu();
    void blankOutsideFrame(int top, int bottom, int column, int count);
    void closeMethodMenu();
    void runHelpMenu();
    void closeHelpMenu();
    void leavePullDown(void (MenuShell::*close)(), std::optional<int> otherEntry);
    void runAboutBox();
    void showHiddenLine();
    void readKey();
    [[noreturn]] void startMethodProgram(std::string_view programFile);
    [[noreturn]] void leaveShell();
    [[noreturn]] void reportSetupFile(std::string_view line);

    Console& console_;
    std::unique_ptr<ShellState> state_;
};

// The shell program's body.
void runMenuShell(Console& console);

}  // namespace korav
