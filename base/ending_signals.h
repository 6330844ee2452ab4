#pragma once
#include <csignal>
#include <initializer_list>

namespace korav {

// The signals from outside that end the program through its handler (see
// installSignalHandlers), which finishes the files being written.
inline constexpr std::initializer_list<int> endingSignals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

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
