#pragma once
// Runs one of the programs on the scripted console, as the program tests of every layer do.
#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/scripted_device.h"
#include "test_support.h"

namespace korav::testing {

// Runs the program until it ends or hands over (the exit it took), or nothing when it would
// poll for ever; finalScreen gets the screen as it was then.
inline std::optional<ProgramExit> runOnScriptedConsole(ScriptedDevice& device, void (*program)(Console&),
                                                       std::string& finalScreen) {
    Console console(device, PassLengths{});
    std::optional<ProgramExit> exit;
    try {
        program(console);
    } catch (const ProgramExit& taken) {
        exit = taken;
    } catch (const PollBudgetExhausted&) {
    }
    finalScreen = console.screen().text();
    return exit;
}

// A whole program flow: a working directory of its own, the programs installed under
// /opt/korav, and the scripted console the program runs on.
template <typename Device = ScriptedDevice>
class ProgramFlowTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("KORAV_HOME", "/opt/korav", 1); }
    void TearDown() override { ::unsetenv("KORAV_HOME"); }

    // Writes setup.cfg unless told not to, then runs the program on the device.
    std::optional<ProgramExit> run(void (*program)(Console&), const std::optional<std::string>& setupFile) {
        if (setupFile) writeFile("setup.cfg", *setupFile);
        return runOnScriptedConsole(device, program, finalScreen);
    }

    WorkingDirectory directory;
    Device device;
    std::string finalScreen;
};

}  // namespace korav::testing
