/*
 * Runs a program function on a console over the terminal and turns its return or exception into an
 * exit status. The device is declared before the console, so it outlives the console that refers
 * to it. Both ways out restore the terminal before writing to standard error.
 */
#include "console/terminal/program_main.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "base/failure.h"
#include "console/terminal/terminal_device.h"

namespace korav {

int runTerminalProgram(const std::function<void(Console&)>& program) {
    TerminalDevice device;
    std::optional<Console> console;
    // Ending the console closes its files and drops the settings writes that were not closed.
    auto report = [&](const std::string& text) {
        // Must come before the console is reset: the device may still print the plain exit screen,
        // which belongs to the console.
        device.restoreTerminal();
        console.reset();
        TerminalDevice::tellNotedFailure(1);
        std::fprintf(stderr, "korav: %s\n", text.c_str());
        std::fflush(stderr);
        return 1;
    };
    try {
        console.emplace(device);
        device.setPlainExitScreen(&console->screen());
        program(*console);
    } catch (const TerminalUnavailable& lost) {
        return report(lost.reason);
    } catch (const Failure& failure) {
        // "Path/File access error (75): setup.cfg: Permission denied"
        return report(failure.what());
    } catch (const std::exception& error) {
        return report(error.what());
    } catch (...) {
        return report("unexpected failure");
    }
    device.restoreTerminal();
    console.reset();
    return TerminalDevice::tellNotedFailure(0);
}

}  // namespace korav
