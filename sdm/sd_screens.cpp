#include "sdm/sd_screens.h"

namespace korav {

SdScreens::SdScreens(Console& console, SdSettings& settings)
    : console(console),
      messages(console, settings.tickerDelay, settings.tickerDelayOffset, [&] { settings.leave(console); }),
      status(messages),
      dialog(console, status, [&] { settings.leave(console); }, steepestDescentButtonRows) {}

void SdScreens::repeatUntilEsc(void (LineMessages::*routine)()) {
    static constexpr LineMessage escapeStanding{LineMessages::escapeText, 80, 80, 20};
    for (;;) {
        if (messages.pollsPerStep() > 0) {
            (messages.*routine)();
            continue;
        }
        messages.slideIn(escapeStanding);
        while (messages.pollsPerStep() == 0) messages.pollOnce();
    }
}

}  // namespace korav
