/*
 * Plays a prepared script in place of a terminal and records what the program does. The builder
 * calls append events to a queue, and waitKey takes them from its front. Only the front event is
 * looked at, so one that is not yet due holds back those behind it. Time is a counter that waits
 * and idling move on, with no real delay. Print jobs and commands are stored, and leaving the
 * program is thrown as ProgramExit.
 */
#include "console/scripted_device.h"

#include <fstream>
#include <sstream>

#include "base/cp866.h"
#include "base/replacement_file.h"
#include "console/keys.h"

namespace korav {

// The count starts when the event reaches the front of the queue: with emptyPolls 2, two waits
// return "" and the third returns the key.
ScriptedDevice& ScriptedDevice::key(std::string keyString, long emptyPolls) {
    events_.push_back({emptyPolls, nullptr, std::move(keyString), std::nullopt});
    return *this;
}

// Converted to CP866 first, so that a Cyrillic letter, two bytes in UTF-8, arrives as one key.
ScriptedDevice& ScriptedDevice::type(std::string_view utf8Text) {
    for (char c : toCp866(utf8Text)) key(std::string(1, c));
    return *this;
}

ScriptedDevice& ScriptedDevice::line(std::string_view utf8Text) {
    type(utf8Text);
    return key(key::Enter);
}

ScriptedDevice& ScriptedDevice::keyWhen(Condition condition, std::string keyString) {
    events_.push_back({0, std::move(condition), std::move(keyString), std::nullopt});
    return *this;
}

ScriptedDevice& ScriptedDevice::snapshot(std::string name, long emptyPolls) {
    events_.push_back({emptyPolls, nullptr, std::nullopt, std::move(name)});
    return *this;
}

ScriptedDevice& ScriptedDevice::snapshotWhen(Condition condition, std::string name) {
    events_.push_back({0, std::move(condition), std::nullopt, std::move(name)});
    return *this;
}

ScriptedDevice& ScriptedDevice::hangUp(long emptyPolls) {
    Event event{emptyPolls, nullptr, std::nullopt, std::nullopt};
    event.hangUp = true;
    events_.push_back(std::move(event));
    return *this;
}

// Throws as well when the snapshot is in the script but its turn has not come.
const ScreenSnapshot& ScriptedDevice::snapshotNamed(const std::string& name) const {
    auto found = snapshots_.find(name);
    if (found == snapshots_.end()) throw std::out_of_range("no snapshot named " + name);
    return found->second;
}

void ScriptedDevice::present(const ScreenModel&) {}

// Snapshot events that are due take no poll of their own.
void ScriptedDevice::takeSnapshots(const ScreenModel& screen) {
    // Takes a run of due snapshots in one go; the countdown of one that is not due happens in
    // waitKey. A name used twice keeps the later screen.
    while (!events_.empty() && events_.front().snapshotName && events_.front().emptyPolls == 0 &&
           (!events_.front().condition || events_.front().condition(screen))) {
        snapshots_[*events_.front().snapshotName] = {screen.text(), screen.colours()};
        events_.pop_front();
    }
}

std::string ScriptedDevice::waitKey(const ScreenModel& screen, std::optional<std::chrono::nanoseconds> atMost,
                                    Cursor cursor) {
    if (cursor == Cursor::Shown) ++cursorShownWaits_;
    // With a budget of 100 the 101st wait throws and reports 100 polls, which ends a program that
    // would wait forever on a finished script.
    if (++polls_ > pollBudget_) throw PollBudgetExhausted{"the program polled " + std::to_string(polls_ - 1) + " times"};
    if (observer_) observer_(screen);
    // Before the key is handed out, so a snapshot queued ahead of a key holds the screen on which
    // the program waited for it.
    takeSnapshots(screen);
    // Once hung up, every later wait throws again.
    if (hungUp_) throw TerminalUnavailable{"the terminal hung up"};
    if (!events_.empty()) {
        Event& next = events_.front();
        bool due = next.condition ? next.condition(screen) : next.emptyPolls == 0;
        if (due && next.hangUp) {
            events_.pop_front();
            hungUp_ = true;
            throw TerminalUnavailable{"the terminal hung up"};
        }
        if (due && next.keyString) {
            // Copied before pop_front, which destroys the event that next refers to.
            std::string keyString = *next.keyString;
            events_.pop_front();
            return keyString;
        }
        if (!next.condition && next.emptyPolls > 0) --next.emptyPolls;
    }
    // Only a wait that finds no key takes time; one without a limit counts as a millisecond.
    virtualTime_ += atMost.value_or(std::chrono::milliseconds(1));
    return {};
}

void ScriptedDevice::idle(const ScreenModel& screen, std::chrono::nanoseconds duration) {
    ++idleRuns_;
    virtualTime_ += duration;
    if (observer_) observer_(screen);
}

void ScriptedDevice::print(int printerCopyFile) {
    std::string copy;
    readToEnd(printerCopyFile, copy, ReadFrom::Position);
    printJobs_.push_back(std::move(copy));
}

int ScriptedDevice::runCommand(const std::vector<std::string>& argv, const ScreenModel&) {
    commands_.push_back(argv);
    // Arguments that do not open as files, such as options, are passed over. The contents are read
    // now, so they can be checked even if the file is gone later.
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) continue;
        std::stringstream content;
        content << in.rdbuf();
        commandFiles_.push_back(content.str());
    }
    return commandStatus_;
}

void ScriptedDevice::replaceProgram(const std::string& path) {
    throw ProgramExit{ProgramExit::Kind::Replaced, path, 0};
}

void ScriptedDevice::endProgram(int status) { throw ProgramExit{ProgramExit::Kind::Ended, {}, status}; }

}  // namespace korav
