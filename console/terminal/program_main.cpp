#include "console/terminal/program_main.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "base/failure.h"
#include "console/terminal/terminal_device.h"

namespace korav {

int runTerminalProgram(const std::function<void(Console&)>& program) {
    TerminalDevice device;
    std::optional<Console> console;
    auto report = [&](const char* text) {
        device.restoreTerminal();
        std::fprintf(stderr, "korav: %s\n", text);
        std::fflush(stderr);
        return 1;
    };
    try {
        console.emplace(device);
        device.setPlainExitScreen(&console->screen());
        program(*console);
    } catch (const Failure& failure) {
        std::string text = std::string(failureName(failure.number())) + " (" + std::to_string(failure.number()) + ")";
        return report(text.c_str());
    } catch (const std::exception& error) {
        return report(error.what());
    } catch (...) {
        return report("unexpected failure");
    }
    device.restoreTerminal();
    return 0;
}

}  // namespace korav
