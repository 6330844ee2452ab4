#pragma once
#include <functional>
#include <optional>

#include "base/failure.h"
#include "console/console.h"
#include "sdm/sd_screens.h"
#include "sdm/sd_settings.h"

namespace korav {

// Catches every failure of the program (the numbered Failures, an allocation the tables could
// not get among them) and leaves through the exit: a missing file (53) with a short note where
// the cursor stands, any other after the failure box, which opens over whatever dialog box is
// open and stays until Esc, and is named on standard error when the program ends. The
// interrupted work is never resumed.
class FailureRecovery {
public:
    FailureRecovery(Console& console, SdSettings& settings) : console_(console), settings_(settings) {}

    // Runs the program under the recovery. The program never returns; nor does this.
    [[noreturn]] void guard(const std::function<void()>& program);
    // The screens the failure box is drawn with, once the program has them.
    void attach(SdScreens& screens) { screens_ = &screens; }

private:
    [[noreturn]] void recover(const Failure& failure);
    [[noreturn]] void reportMissingFile();
    [[noreturn]] void showFailureBox();

    Console& console_;
    SdSettings& settings_;
    SdScreens* screens_ = nullptr;
    std::optional<SdScreens> ownScreens_;
};

}  // namespace korav
