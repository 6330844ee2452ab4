#pragma once
// The signals from outside that end a program: each program's handler finishes the files being
// written first. The method programs install theirs with the terminal's restore (see
// installSignalHandlers); the programs with no screen to restore (korav-check, korav-setup) call
// finishFilesOnEndingSignals. A step that must not be cut in two holds the signals back.
#include <csignal>
#include <initializer_list>

namespace korav {

inline constexpr std::initializer_list<int> endingSignals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

// Installs the handlers once: the ending signals and the fatal signals finish every file still
// being written (see ReplacementFile::finishAllOnSignal) and end the program by the same signal.
// A signal ignored when the program starts stays ignored.
void finishFilesOnEndingSignals();

// While one stands, the calling thread holds back the ending signals; a thread started meanwhile
// keeps them held back for good. The handler thus runs on the program's own thread, never on a
// helper thread while the program's thread goes on writing the file it finishes. A signal held
// back on the program's thread is taken as soon as this ends.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() noexcept;
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

    // In a child made by fork while this stands: the signals as they were, before exec.
    void releaseInChild() const noexcept;

private:
    sigset_t saved_;
};

}  // namespace korav
