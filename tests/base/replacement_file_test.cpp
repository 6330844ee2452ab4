#include "base/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "test_support.h"

using namespace korav;
using korav::testing::directoryNames;
using korav::testing::failureOf;
using korav::testing::fileContent;
using korav::testing::LinkedOutsideFile;
using korav::testing::writeFile;

namespace {

// Lines of the given count, each "line N" and CR LF: more than the write buffer holds when
// there are many.
std::string numberedLines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\r\n";
    return text;
}

}  // namespace

TEST(ReplacementFile, LinkAtTheNameIsReplacedNeverFollowed) {
    for (WhenUnfinished kind : {WhenUnfinished::KeepWholeLines, WhenUnfinished::KeepOldFile}) {
        for (bool dangling : {false, true}) {
            korav::testing::WorkingDirectory directory;
            LinkedOutsideFile outside("report.sav", dangling);
            ReplacementFile file("report.sav", kind);
            file.write("new\r\n");
            EXPECT_EQ(directoryNames().size(), 2u) << "the new file stands beside the name";
            file.putInPlace();
            outside.expectReplaced(dangling);
            EXPECT_EQ(fileContent("report.sav"), "new\r\n");
            EXPECT_EQ(directoryNames(), std::vector<std::string>{"report.sav"});
        }
    }
}

// A file left unfinished, by a failure unwinding or by a signal that ends the program: a report
// keeps its whole lines, a settings file keeps its old content; no new file stays behind.
TEST(ReplacementFile, UnfinishedFilesKeepWholeLinesOrTheOldFile) {
    const std::string many = numberedLines(40'000);  // beyond the buffer: written in part already
    struct Case {
        WhenUnfinished kind;
        std::string written;
        bool bySignal;
        std::string expected;
    };
    const Case cases[] = {
        {WhenUnfinished::KeepWholeLines, "line 1\r\nline 2\r\nline", false, "line 1\r\nline 2\r\n"},
        {WhenUnfinished::KeepWholeLines, "line 1\r\nline 2\r\nline", true, "line 1\r\nline 2\r\n"},
        {WhenUnfinished::KeepWholeLines, many + "half a line", true, many},
        {WhenUnfinished::KeepWholeLines, "no line end", true, ""},
        {WhenUnfinished::KeepOldFile, "5\r\n", false, "old\r\n"},
        {WhenUnfinished::KeepOldFile, many, true, "old\r\n"},
    };
    for (const Case& c : cases) {
        korav::testing::WorkingDirectory directory;
        writeFile("name", "old\r\n");
        {
            ReplacementFile file("name", c.kind);
            for (std::size_t at = 0; at < c.written.size(); at += 1000) file.write(c.written.substr(at, 1000));
            if (c.bySignal) {
                ReplacementFile::finishAllOnSignal();
                EXPECT_EQ(fileContent("name"), c.expected);
            }
        }
        EXPECT_EQ(fileContent("name"), c.expected) << c.written.substr(0, 20) << (c.bySignal ? " by a signal" : "");
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"name"});
    }
}

// A file that runs out of room (here the file size limit) fails its write; a report is put in
// place with the whole lines that reached it, a settings file leaves the old one.
TEST(ReplacementFile, FailedWriteKeepsTheWholeLinesThatReachedTheFile) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    for (WhenUnfinished kind : {WhenUnfinished::KeepWholeLines, WhenUnfinished::KeepOldFile}) {
        korav::testing::WorkingDirectory directory;
        writeFile("name", "old\r\n");
        ReplacementFile file("name", kind);
        rlimit small = saved;
        small.rlim_cur = 100'000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string lines = numberedLines(40'000);
        int failure = failureOf([&] {
            for (std::size_t at = 0; at < lines.size(); at += 1000) file.write(lines.substr(at, 1000));
        });
        EXPECT_EQ(failure, failure::DeviceIoError);
        EXPECT_EQ(failureOf([&] { file.write("more\r\n"); }), failure::DeviceIoError) << "a broken file stays broken";
        EXPECT_EQ(failureOf([&] { file.putInPlace(); }), failure::DeviceIoError);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        const std::string kept = fileContent("name");
        if (kind == WhenUnfinished::KeepOldFile) {
            EXPECT_EQ(kept, "old\r\n");
        } else {
            EXPECT_GT(kept.size(), 90'000u);
            EXPECT_EQ(kept, lines.substr(0, kept.size())) << "the lines as written";
            EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << "whole lines only";
        }
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"name"});
    }
    std::signal(SIGXFSZ, previous);
}

// The room runs out inside a long line, well after the lines before it were written out: the
// report keeps those lines, though none of the piece that failed reached a line end.
TEST(ReplacementFile, FullDiskInsideALongLineKeepsTheLinesBeforeIt) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    korav::testing::WorkingDirectory directory;
    const std::string lines = numberedLines(1000);
    {
        ReplacementFile file("report.sav", WhenUnfinished::KeepWholeLines);
        rlimit small = saved;
        small.rlim_cur = lines.size() + 1'000'000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string longLine = std::string(4'000'000, 'x') + "\r\n";
        int failure = failureOf([&] {
            file.write(lines);
            for (std::size_t at = 0; at < longLine.size(); at += 1000) file.write(longLine.substr(at, 1000));
        });
        EXPECT_EQ(failure, failure::DeviceIoError);
        EXPECT_EQ(failureOf([&] { file.putInPlace(); }), failure::DeviceIoError);
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previous);
    const std::string kept = fileContent("report.sav");
    EXPECT_TRUE(kept == lines) << kept.size() << " bytes kept, not the " << lines.size() << " of the lines";
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"report.sav"});
}

TEST(ReplacementFile, ReadBackIsWhatWasWrittenWhateverTheNameHoldsSince) {
    korav::testing::WorkingDirectory directory;
    const std::string lines = numberedLines(40'000);
    ReplacementFile file("korav.dat", WhenUnfinished::KeepWholeLines);
    file.write(lines);
    file.putInPlace();
    std::filesystem::remove("korav.dat");
    LinkedOutsideFile outside("korav.dat");
    EXPECT_EQ(file.readBack(), lines);
}

// A completed file is read back beside its name, which keeps its old file until the file is put
// in place; a completed file never put in place (the program ended, by a signal or a failure
// unwinding) is dropped and the name keeps the old file.
TEST(ReplacementFile, CompletedFileWaitsBesideTheNameUntilPutInPlace) {
    const std::string lines = numberedLines(40'000);
    for (int ending : {0, 1, 2}) {  // put in place, ended by a signal, dropped by the destructor
        SCOPED_TRACE(ending);
        korav::testing::WorkingDirectory directory;
        writeFile("korav.dat", "old\r\n");
        {
            ReplacementFile file("korav.dat", WhenUnfinished::KeepOldFile);
            file.write(lines);
            file.complete();
            EXPECT_EQ(failureOf([&] { file.write("more\r\n"); }), failure::DeviceIoError);
            EXPECT_EQ(file.readBack(), lines);
            EXPECT_EQ(fileContent("korav.dat"), "old\r\n");
            EXPECT_FALSE(file.inPlace());
            if (ending == 0) file.putInPlace();
            if (ending == 1) ReplacementFile::finishAllOnSignal();
        }
        EXPECT_EQ(fileContent("korav.dat"), ending == 0 ? lines : "old\r\n");
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"korav.dat"});
    }
}

// The file put in place has the permissions any new file of the program gets.
TEST(ReplacementFile, TheFileGetsThePermissionsOfANewFile) {
    korav::testing::WorkingDirectory directory;
    const mode_t saved = ::umask(027);
    replaceFile("setup.cfg", "0\r\n");
    ::umask(saved);
    EXPECT_EQ(std::filesystem::status("setup.cfg").permissions(), std::filesystem::perms(0640));
}

TEST(ReplacementFile, FailuresNameTheFileAndTheReason) {
    korav::testing::WorkingDirectory directory;
    std::filesystem::create_directory("folder");
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"folder", "Path/File access error (75): folder: Is a directory"},
        {"nowhere/setup.cfg", "Path/File access error (75): nowhere/setup.cfg: No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            replaceFile(c.name, "35\r\n");
            ADD_FAILURE() << "no failure for " << c.name;
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), c.expected.c_str());
        }
    }
}
