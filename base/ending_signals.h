#pragma once
// The signals that end a program that has no screen to restore (korav-check, korav-setup): the
// files being written are finished first, as the method programs finish theirs, and a step
// that must not be cut in two can hold the signals back until it is done.
#include <csignal>

namespace korav {

// Installs the handlers once: SIGINT, SIGTERM, SIGQUIT, SIGHUP and the fatal signals finish
// every file still being written (see ReplacementFile::finishAllOnSignal) and end the program
// by the same signal. A signal ignored when the program starts stays ignored.
void finishFilesOnEndingSignals();

// While it lives, SIGINT, SIGTERM, SIGQUIT and SIGHUP wait; they are delivered once it ends.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace korav
