// The installer: writes "setup.cfg" with the default ticker delay into the current directory,
// so that the menu shell finds it. It writes nothing else.
#include <cstdio>

#include "base/record_line.h"
#include "base/replacement_file.h"

int main() {
    constexpr float defaultTickerDelay = 35;
    try {
        korav::replaceFile("setup.cfg", korav::recordLine({defaultTickerDelay}));
    } catch (const korav::Failure& failure) {
        std::fprintf(stderr, "korav-setup: %s\n", failure.what());
        return 1;
    }
    std::puts("korav-setup: setup.cfg written (ticker delay 35)");
    return 0;
}
