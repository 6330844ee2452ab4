/*
 * Ties the line messages and the dialogs to one exit through the settings, and keeps a message up
 * until Esc takes it.
 */
#include "sdm/sd_screens.h"

namespace korav {

namespace {

// Both are captured by reference, so they must outlive the screens that hold this callback.
LeaveProgram exitOf(SdSettings& settings, Console& console) {
    return [&settings, &console] { settings.leave(console); };
}

}  // namespace

SdScreens::SdScreens(Console& console, SdSettings& settings)
    : messages(console, settings.tickerDelay, settings.tickerDelayOffset, exitOf(settings, console)),
      status(messages),
      dialog(console, status, exitOf(settings, console), steepestDescentButtonRows) {}

void SdScreens::repeatUntilEsc(void (LineMessages::*routine)()) {
    static constexpr LineMessage escapeStanding{LineMessages::escapeText, 80, 80, 20};
    for (;;) {
        // Asked anew each round, because a speed key can change the pace meanwhile.
        if (messages.pollsPerStep() > 0) {
            (messages.*routine)();
            continue;
        }
        messages.slideIn(escapeStanding);
        while (messages.pollsPerStep() == 0) messages.pollOnce();
    }
}

}  // namespace korav
