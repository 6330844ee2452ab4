#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/screen.h"

namespace korav {

// Thrown by the scripted device where the real one would end the process: the program under
// test then returns to the test.
struct ProgramExit {
    enum class Kind { Replaced, Ended };
    Kind kind;
    std::string programPath;  // for Replaced
    int status = 0;           // for Ended
};

// Thrown when a program polls more often than the test allows (it would have polled for ever).
// Like ProgramExit it is no std::exception, so a program's own failure handling never takes it.
struct PollBudgetExhausted {
    std::string message;
};

struct ScreenSnapshot {
    std::string text;     // UTF-8, one line a row
    std::string colours;  // the colour layer of ScreenModel::colours()
};

// A keyboard, clock, printer and process table driven by a script, in virtual time.
class ScriptedDevice : public Device {
public:
    using Condition = std::function<bool(const ScreenModel&)>;

    // The key arrives at the poll after emptyPolls polls that found no key.
    ScriptedDevice& key(std::string keyString, long emptyPolls = 0);
    // Each character (UTF-8 in the test, CP866 as typed) is one key.
    ScriptedDevice& type(std::string_view utf8Text);
    // The characters and then Enter.
    ScriptedDevice& line(std::string_view utf8Text);
    // The key arrives at the first poll at which the screen meets the condition.
    ScriptedDevice& keyWhen(Condition condition, std::string keyString);
    // Records the screen under the name when the script reaches this point.
    ScriptedDevice& snapshot(std::string name, long emptyPolls = 0);
    ScriptedDevice& snapshotWhen(Condition condition, std::string name);
    // The terminal hangs up at the poll after emptyPolls polls: that poll throws
    // TerminalUnavailable, as do all later ones.
    ScriptedDevice& hangUp(long emptyPolls = 0);

    void setPollBudget(long polls) { pollBudget_ = polls; }
    void setTimeOfDay(std::string hhmmss) { timeOfDay_ = std::move(hhmmss); }
    // Called with the screen at every poll and every idle run.
    void observe(std::function<void(const ScreenModel&)> observer) { observer_ = std::move(observer); }
    // The status runCommand answers with.
    void setCommandStatus(int status) { commandStatus_ = status; }

    long polls() const { return polls_; }
    // How many key waits showed the terminal cursor (line input only).
    long cursorShownWaits() const { return cursorShownWaits_; }
    long idleRuns() const { return idleRuns_; }
    std::chrono::nanoseconds virtualTime() const { return virtualTime_; }
    bool scriptFinished() const { return events_.empty(); }
    const ScreenSnapshot& snapshotNamed(const std::string& name) const;
    bool hasSnapshot(const std::string& name) const { return snapshots_.count(name) != 0; }
    const std::vector<std::string>& printJobs() const { return printJobs_; }
    const std::vector<std::vector<std::string>>& commands() const { return commands_; }
    // The contents of the files that commands were given as arguments, as they were then.
    const std::vector<std::string>& commandFiles() const { return commandFiles_; }

    void present(const ScreenModel& screen) override;
    std::string waitKey(const ScreenModel& screen, std::optional<std::chrono::nanoseconds> atMost,
                        Cursor cursor) override;
    void idle(const ScreenModel& screen, std::chrono::nanoseconds duration) override;
    std::string timeOfDay() override { return timeOfDay_; }
    void print(int printerCopyFile) override;
    int runCommand(const std::vector<std::string>& argv, const ScreenModel& screen) override;
    void replaceProgram(const std::string& path) override;
    void endProgram(int status) override;
    void noteFailure(const std::string& text) override { notedFailures_.push_back(text); }
    const std::vector<std::string>& notedFailures() const { return notedFailures_; }

private:
    struct Event {
        long emptyPolls = 0;
        Condition condition;
        std::optional<std::string> keyString;
        std::optional<std::string> snapshotName;
        bool hangUp = false;
    };
    void takeSnapshots(const ScreenModel& screen);

    std::deque<Event> events_;
    std::map<std::string, ScreenSnapshot> snapshots_;
    std::function<void(const ScreenModel&)> observer_;
    std::vector<std::string> printJobs_;
    std::vector<std::vector<std::string>> commands_;
    std::vector<std::string> commandFiles_;
    std::vector<std::string> notedFailures_;
    std::string timeOfDay_ = "12:34:56";
    long pollBudget_ = 20'000'000;
    long polls_ = 0;
    long cursorShownWaits_ = 0;
    long idleRuns_ = 0;
    int commandStatus_ = 0;
    bool hungUp_ = false;
    std::chrono::nanoseconds virtualTime_{0};
};

}  // namespace korav
