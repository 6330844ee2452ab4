#pragma once
#include <optional>
#include <string>

namespace korav::terminal {

// Why the terminal type in TERM cannot show the screen (not set, unknown, or unable to place
// the cursor, as "dumb"), or nothing when it can. Looks the type up in terminfo for the
// descriptor and leaves no terminal set up behind.
std::optional<std::string> terminalTypeProblem(int outputFd);

}  // namespace korav::terminal
