#pragma once
#include "console/console.h"
#include "kit/dialog.h"
#include "kit/line_messages.h"
#include "sdm/sd_settings.h"

namespace korav {

// The pause after each accepted element value, in empty passes; the note on a missing file
// stands as long before the exit clears the screen.
inline constexpr double pauseAfterValuePasses = 5 * 30000;

// What this program shows its user through: the row-1 line messages at the settings' pace,
// and the dialogs with those messages as their status. Esc in either leaves the program.
struct SdScreens {
    SdScreens(Console& console, SdSettings& settings);

    // Shows the message routine again and again until Esc leaves the program. When the pace
    // rounds to no polls the routines read no keys, so the line then polls for keys itself
    // under the message standing at its left end.
    [[noreturn]] void repeatUntilEsc(void (LineMessages::*routine)());

    LineMessages messages;
    LineMessageStatus status;
    Dialog dialog;
};

}  // namespace korav
