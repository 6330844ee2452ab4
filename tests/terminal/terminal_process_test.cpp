/*
 * Runs real child programs through runProcess and the terminal device's print, then checks the
 * returned status, the files the children wrote and the signal handling left behind. Each test
 * works in a temporary directory of its own, so relative names such as copy.txt land there and go
 * away with the fixture.
 */
#include "console/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "console/terminal/terminal_device.h"
#include "test_support.h"

using namespace korav;
using korav::testing::failureOf;
using korav::testing::fileContent;

namespace {

// The bytes in a temporary file, open at its start, as the console spools a printer copy.
class SpooledCopy {
public:
    explicit SpooledCopy(std::string_view bytes) : spool_(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), spool_);
        // The child reads the descriptor, not this stream, so the bytes must leave the stdio
        // buffer and the file offset must return to 0.
        std::fflush(spool_);
        std::rewind(spool_);
    }
    ~SpooledCopy() { std::fclose(spool_); }
    SpooledCopy(const SpooledCopy&) = delete;
    SpooledCopy& operator=(const SpooledCopy&) = delete;
    // The stream keeps ownership of the descriptor; a temporary SpooledCopy lives until the end of
    // the full expression, which covers the call it is passed to.
    int file() const { return ::fileno(spool_); }

private:
    std::FILE* spool_;
};

class RunProcess : public ::testing::Test {
protected:
    korav::testing::WorkingDirectory directory;
};

// The device sets the locale for the terminal; the rest of the test binary keeps its own.
class TerminalPrinter : public RunProcess {
protected:
    // A later setlocale call may overwrite the returned string, so it is copied at once.
    TerminalPrinter() : savedLocale_(std::setlocale(LC_ALL, nullptr)) {}
    ~TerminalPrinter() override {
        std::setlocale(LC_ALL, savedLocale_.c_str());
        unsetenv("KORAV_PRINTER");
    }

private:
    std::string savedLocale_;
};

}  // namespace

TEST_F(RunProcess, ReportsTheExitStatus) {
    EXPECT_EQ(runProcess({"sh", "-c", "exit 0"}), 0);
    EXPECT_EQ(runProcess({"sh", "-c", "exit 3"}), 3);
    // Death by a signal is reported as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(runProcess({"sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
    EXPECT_EQ(runProcess({"korav-no-such-program"}), 127);
    EXPECT_EQ(runProcess({"/nonexistent/program"}), 127);
    EXPECT_EQ(runProcess({}), 127);
}

TEST_F(RunProcess, ReadsAnOpenFileAsStandardInput) {
    std::string small = "\xC0\xC1 \x8A\xAE\xE0\xA0\xA2\xA5\xAB\xAB\xA8\xAD\xA0\r\n\x0C\r\n";
    small += std::string(1, '\0') + "end";
    // The 3 MiB copy is larger than a default pipe buffer, and the small one holds a NUL and a
    // form feed that must arrive unchanged.
    for (const std::string& copy : {small, std::string(3 << 20, 'x') + "\r\nend"}) {
        EXPECT_EQ(runProcess({"sh", "-c", "cat > copy.txt"}, SpooledCopy(copy).file()), 0);
        EXPECT_EQ(fileContent("copy.txt"), copy);
    }
    // A program that exits without reading its input still yields its own status.
    EXPECT_EQ(runProcess({"true"}, SpooledCopy(small).file()), 0);
    EXPECT_EQ(runProcess({"sh", "-c", "exit 5"}, SpooledCopy(small).file()), 5);
}

TEST_F(RunProcess, IgnoresInterruptsWhileWaitingAndRestoresTheirHandling) {
    struct sigaction before {}, after {};
    sigaction(SIGINT, nullptr, &before);
    // $PPID is the test binary itself, so it would be killed here if the signals kept their
    // default action during the wait.
    EXPECT_EQ(runProcess({"sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; exit 0"}), 0);
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // The program itself gets the default action, not the ignored one.
    EXPECT_EQ(runProcess({"sh", "-c", "kill -INT $$; exit 0"}), 128 + SIGINT);
}

TEST_F(TerminalPrinter, SendsTheCopyToTheConfiguredCommand) {
    // The script has no blank inside, so it stays one word if the command is divided at blanks.
    setenv("KORAV_PRINTER", "  sh  -c   cat>printed.txt ", 1);
    TerminalDevice device;
    device.print(SpooledCopy("line\r\n\xAF\xE0\xA8\r\n").file());
    EXPECT_EQ(fileContent("printed.txt"), "line\r\n\xAF\xE0\xA8\r\n");
}

TEST_F(TerminalPrinter, AFailingOrMissingPrinterIsADeviceFault) {
    TerminalDevice device;
    // failureOf gives 0 when nothing is thrown, so a silently ignored printer error fails here
    // too.
    for (const char* command : {"false", "korav-no-such-printer --now", "sh -c false"}) {
        setenv("KORAV_PRINTER", command, 1);
        EXPECT_EQ(failureOf([&] { device.print(SpooledCopy("x\r\n").file()); }), failure::DeviceFault) << command;
    }
}
