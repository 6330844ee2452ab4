#include "base/ending_signals.h"

#include <pthread.h>

namespace korav {

EndingSignalsHeld::EndingSignalsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : endingSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void EndingSignalsHeld::releaseInChild() const noexcept { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace korav
