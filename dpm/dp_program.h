#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "dpm/core/allocation.h"
#include "dpm/core/dp_problem.h"
#include "kit/dialog.h"
#include "kit/status_ticker.h"

namespace korav {

// The dynamic-programming program for its whole run: the problem, the tables, the row-25
// ticker and the dialogs. It runs from the welcome messages to the results and always ends
// by starting the menu shell in its place.
class DpProgram {
public:
    explicit DpProgram(Console& console);
    DpProgram(const DpProgram&) = delete;
    DpProgram& operator=(const DpProgram&) = delete;

    [[noreturn]] void run();

    // Light grey on black, a cleared screen, the ticker pace written back and the shell started.
    [[noreturn]] void leaveToShell();

private:
    void runWelcomeLoop();
    // Steps 1 to 7 of the data entry; true when the user confirms the data.
    bool enterData();
    void askConstraintKind();
    void askSubsystemCount();
    void askUnitValues();
    void askLimits();
    void askLimit(DialogColours colours, std::string_view firstLine, int secondColumn, std::string_view secondLine,
                  float& limit);
    bool confirmData();
    // The walk, the initial counts and the subsystem tables; false when the data need more
    // than the tables hold (the user has been told).
    bool prepareTables();
    void refuseOversizedData();
    void inputPause();

    Console& console_;
    StatusTicker ticker_;
    StandingMessageStatus status_;
    Dialog dialog_;
    DpProblem problem_;
    std::optional<DpTables> tables_;
};

// The program's body.
void runDpProgram(Console& console);

}  // namespace korav
