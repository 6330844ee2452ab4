#pragma once
// Runs one of the programs on the scripted console, as the program tests of every layer do.
#include <optional>
#include <string>

#include "console/console.h"
#include "console/scripted_device.h"

namespace korav::testing {

// Runs the program until it ends or hands over (the exit it took), or nothing when it would
// poll for ever; finalScreen gets the screen as it was then.
inline std::optional<ProgramExit> runOnScriptedConsole(ScriptedDevice& device, void (*program)(Console&),
                                                       std::string& finalScreen) {
    Console console(device, PassLengths{});
    try {
        program(console);
    } catch (const ProgramExit& exit) {
        finalScreen = console.screen().text();
        return exit;
    } catch (const PollBudgetExhausted&) {
        finalScreen = console.screen().text();
    }
    return std::nullopt;
}

}  // namespace korav::testing
