/*
 * Polls for a key in a bounded run of waitKey calls and stops at the first key found.
 */
#include "console/device.h"

#include <algorithm>

namespace korav {

PolledKey Device::waitKeyInPasses(const ScreenModel& screen, std::chrono::nanoseconds passLength, long long passes,
                                  const std::function<void(long long)>& showPass) {
    for (long long pass = 1; pass <= passes; ++pass) {
        if (showPass) showPass(pass);
        std::string key = waitKey(screen, passLength, Cursor::Hidden);
        if (!key.empty()) return {std::move(key), pass};
    }
    // A negative number of passes is reported as 0.
    return {"", std::max(passes, 0LL)};
}

}  // namespace korav
