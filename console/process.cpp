#include "console/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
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
    // SIGPIPE: a program that ends without reading all of its input must not kill this one.
    static constexpr int signals_[] = {SIGINT, SIGQUIT, SIGPIPE};
    struct sigaction saved_[std::size(signals_)] {};
};

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the program closed its input; its exit status tells the rest
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The program's standard input is the bytes (through a pipe), or the open file, or neither.
int runWithInput(const std::vector<std::string>& argv, std::optional<std::string_view> standardInput,
                 int standardInputFile) {
    if (argv.empty() || argv[0].empty()) return CannotStart;
    // Everything the child needs is prepared before fork: it only calls async-signal-safe functions.
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int inputPipe[2] = {-1, -1};
    if (standardInput && ::pipe2(inputPipe, O_CLOEXEC) != 0) return CannotStart;

    IgnoredWhileWaiting ignored;
    pid_t child = ::fork();
    if (child == 0) {
        ignored.resetInChild();
        if (standardInput && ::dup2(inputPipe[0], STDIN_FILENO) < 0) ::_exit(CannotStart);
        if (standardInputFile >= 0 && ::dup2(standardInputFile, STDIN_FILENO) < 0) ::_exit(CannotStart);
        ::execvp(arguments[0], arguments.data());
        ::_exit(CannotStart);
    }
    if (standardInput) {
        ::close(inputPipe[0]);
        if (child > 0) writeAll(inputPipe[1], *standardInput);
        ::close(inputPipe[1]);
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

}  // namespace

int runProcess(const std::vector<std::string>& argv, std::optional<std::string_view> standardInput) {
    return runWithInput(argv, standardInput, -1);
}

int runProcess(const std::vector<std::string>& argv, int standardInputFile) {
    return runWithInput(argv, std::nullopt, standardInputFile);
}

}  // namespace korav
