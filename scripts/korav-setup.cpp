// The installer: writes "setup.cfg" with the default ticker delay into the current directory,
// so that the menu shell finds it. It writes nothing else.
#include <cstdio>

#include "base/record_line.h"
#include "console/console.h"

int main() {
    constexpr float defaultTickerDelay = 35;
    if (!korav::writeFileAtomically("setup.cfg", korav::recordLine({defaultTickerDelay}))) {
        std::perror("korav-setup: cannot write setup.cfg");
        return 1;
    }
    std::puts("korav-setup: setup.cfg written (ticker delay 35)");
    return 0;
}
