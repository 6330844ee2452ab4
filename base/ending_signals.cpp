#include "base/ending_signals.h"

#include <pthread.h>

#include "base/replacement_file.h"

namespace korav {

namespace {

// Room for the handler when the stack itself overflowed.
alignas(16) char alternateStack[64 * 1024];

void onEndingSignal(int signal) {
    ReplacementFile::finishAllOnSignal();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Delivered with the default action as soon as this handler returns.
    ::raise(signal);
}

}  // namespace

void finishFilesOnEndingSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    // One handler at a time: a second signal waits until the first has finished the files.
    sigemptyset(&action.sa_mask);
    for (int signal : endingSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_ONSTACK;
    for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        // A signal ignored from the start (nohup, a job in the background) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

EndingSignalsHeld::EndingSignalsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : endingSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void EndingSignalsHeld::releaseInChild() const noexcept { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace korav
