#include "console/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include "base/ending_signals.h"

namespace korav {

namespace {

constexpr int CannotStart = 127;

// The program being run, for the signal handlers; 0 when none.
std::atomic<pid_t> runningProcess{0};

// Signal dispositions changed while a child runs, put back on every way out.
class IgnoredWhileWaiting {
public:
    IgnoredWhileWaiting() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], &ignore, &saved_[i]);
    }
    ~IgnoredWhileWaiting() {
        for (std::size_t i = 0; i < std::size(signals_); ++i) sigaction(signals_[i], &saved_[i], nullptr);
    }
    IgnoredWhileWaiting(const IgnoredWhileWaiting&) = delete;
    IgnoredWhileWaiting& operator=(const IgnoredWhileWaiting&) = delete;

    // In the child: the program starts with the default actions, not with the ignored ones
    // (an ignored signal stays ignored across exec); nor does this program's handler run in
    // the child before exec.
    void resetInChild() const {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (int signal : signals_) sigaction(signal, &standard, nullptr);
        for (int signal : endingSignals) sigaction(signal, &standard, nullptr);
    }

private:
    static constexpr int signals_[] = {SIGINT, SIGQUIT};
    struct sigaction saved_[std::size(signals_)] {};
};

}  // namespace

int runProcess(const std::vector<std::string>& argv, int standardInputFile) {
    if (argv.empty() || argv[0].empty()) return CannotStart;
    // Everything the child needs is prepared before fork: it only calls async-signal-safe functions.
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    IgnoredWhileWaiting ignored;
    pid_t child = 0;
    {
        // The child is noted before an ending signal can be taken, so that none misses it.
        const EndingSignalsHeld held;
        child = ::fork();
        if (child == 0) {
            ignored.resetInChild();
            held.releaseInChild();
            if (standardInputFile != sharedStandardInput && ::dup2(standardInputFile, STDIN_FILENO) < 0)
                ::_exit(CannotStart);
            ::execvp(arguments[0], arguments.data());
            ::_exit(CannotStart);
        }
        if (child < 0) return CannotStart;
        runningProcess.store(child);
    }

    int status = 0;
    int waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    runningProcess.store(0);
    if (waited < 0) return CannotStart;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return CannotStart;
}

void endRunningProcessOnSignal(int signal) noexcept {
    const pid_t child = runningProcess.exchange(0);
    if (child <= 0) return;
    const int savedErrno = errno;
    ::kill(child, signal);
    bool ended = false;
    for (int pause = 0; pause < 100 && !ended; ++pause) {
        ended = ::waitpid(child, nullptr, WNOHANG) != 0;
        if (!ended) {
            const timespec hundredth{0, 10'000'000};
            ::nanosleep(&hundredth, nullptr);
        }
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    errno = savedErrno;
}

}  // namespace korav
