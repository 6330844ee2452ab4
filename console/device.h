#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korav {

class ScreenModel;

// Thrown by a device when there is no terminal to go on with: none that can show the screen
// (refused at the first drawing), or one that hung up or failed during a wait. It unwinds to
// the program entry, which reports the reason in one line, so open files are closed on the
// way; it is neither a Failure nor a std::exception, so no program handler takes it.
struct TerminalUnavailable {
    std::string reason;
};

// Whether the terminal shows its cursor during a key wait: while a line is typed, where it tells
// where the typing goes, and while a stage of the dynamic-programming program waits, on its
// cursor cell, which a terminal without blinking would not show otherwise; every other wait
// keeps it hidden, as the text screen does.
enum class Cursor { Hidden, Shown };

// What a run of polling passes found: the key ("" when none came) and how many passes the run
// took, the one that found the key included.
struct PolledKey {
    std::string key;
    long long passes = 0;
};

// What the console needs of the machine below it: the real terminal, or a script in tests.
class Device {
public:
    virtual ~Device() = default;

    // present, waitKey and idle throw TerminalUnavailable when the terminal cannot be used.
    // Makes the terminal show the screen model as it is now (one batch of changes).
    virtual void present(const ScreenModel& screen) = 0;
    // Waits for one key for at most the given time (nothing: until a key arrives) and returns
    // its key string, or "" when none came. The screen is presented before waiting.
    virtual std::string waitKey(const ScreenModel& screen, std::optional<std::chrono::nanoseconds> atMost,
                                Cursor cursor) = 0;
    // A run of up to `passes` polling passes of passLength each (the cursor hidden) that ends at
    // the pass that finds a key. Before each pass showPass(pass), when given, brings the screen
    // to what it holds at that pass; its changes do not show, so a device that waits the run as
    // one may bring the screen to the first pass and then to the last only. By default the
    // passes are waitKey's, one by one.
    virtual PolledKey waitKeyInPasses(const ScreenModel& screen, std::chrono::nanoseconds passLength,
                                      long long passes, const std::function<void(long long)>& showPass);
    // Lets the given time pass without reading keys (a run of empty passes).
    virtual void idle(const ScreenModel& screen, std::chrono::nanoseconds duration) = 0;
    // The local time of day as "hh:mm:ss".
    virtual std::string timeOfDay() = 0;
    // A finished print job: the printer copy, CP866 text with CR LF, in an open file read from
    // its current offset (a report of any size is spooled, never held in memory).
    virtual void print(int printerCopyFile) = 0;
    // Runs a program with arguments (no shell) and waits for it; the terminal is handed to it
    // and the screen is shown again afterwards. Returns its exit status.
    virtual int runCommand(const std::vector<std::string>& argv, const ScreenModel& screen) = 0;
    // Starts the program file in place of this one. Returns only in tests.
    virtual void replaceProgram(const std::string& path) = 0;
    // Ends the program with the status. Returns only in tests.
    virtual void endProgram(int status) = 0;
    // A failure the program showed on its own screen and left from through its exit: when the
    // program ends at last (the programs that replace it keep the note), the text stands on
    // standard error, and the status is 1 unless it is already another failure's.
    virtual void noteFailure(const std::string& text) = 0;
};

}  // namespace korav
