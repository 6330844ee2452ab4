#include "console/process.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korav {

namespace {

constexpr int CannotStart = 127;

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
    // (an ignored signal stays ignored across exec).
    void resetInChild() const {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (int signal : signals_) sigaction(signal, &standard, nullptr);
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
    pid_t child = ::fork();
    if (child == 0) {
        ignored.resetInChild();
        if (standardInputFile != sharedStandardInput && ::dup2(standardInputFile, STDIN_FILENO) < 0)
            ::_exit(CannotStart);
        ::execvp(arguments[0], arguments.data());
        ::_exit(CannotStart);
    }
    if (child < 0) return CannotStart;

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return CannotStart;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return CannotStart;
}

}  // namespace korav
