// The installer: writes "setup.cfg" with the default ticker delay into the current directory,
// so that the menu shell finds it. It writes nothing else.
#include <cstdio>

#include "console/console.h"
#include "base/number_format.h"

int main() {
    constexpr float defaultTickerDelay = 35;
    if (!korav::writeFileAtomically("setup.cfg", korav::recordNumber(defaultTickerDelay) + "\r\n")) {
        std::perror("korav-setup: cannot write setup.cfg");
        return 1;
    }
    std::puts("korav-setup: setup.cfg written (ticker delay 35)");
    return 0;
}
