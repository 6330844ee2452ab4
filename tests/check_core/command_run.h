#pragma once
// korav-check's command line run in the test's own process: its status and what it printed.
#include <string>
#include <vector>

#include "check/core/commands/command_line.h"

namespace korav {

struct Outcome {
    int status;
    std::string out, errors;
};

inline Outcome run(std::vector<std::string> arguments) {
    Outcome r;
    r.status = runCheckCommand(parseCheckCommand(arguments), r.out, r.errors);
    return r;
}

}  // namespace korav
