#pragma once
#include "console/console.h"

namespace korav {

// The pace of the row-1 messages: the ticker delay of "setup.cfg", which this program only
// reads, and its own offset kept in "korav.cfg"; and the one way out of the program.
class SdSettings {
public:
    float tickerDelay = 0;
    float tickerDelayOffset = 0;

    // Reads the ticker delay from "setup.cfg" and then the offset from "korav.cfg", each the
    // first number of its file on channel 1; a missing file is 53.
    void read(Console& console);

    // Writes the offset to "korav.cfg", clears the screen in light grey on black and starts the
    // menu shell in this program's place. A "korav.cfg" that was never read but holds a number
    // (the program stopped at a missing "setup.cfg") keeps its saved offset. A settings file
    // that cannot be written does not keep the program from leaving.
    [[noreturn]] void leave(Console& console) const;

private:
    bool savedOffsetIsKept(Console& console) const;
    void saveOffset(Console& console) const;

    bool offsetRead_ = false;
};

}  // namespace korav
