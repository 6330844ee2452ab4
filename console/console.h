#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record_line.h"
#include "console/device.h"
#include "console/screen.h"

namespace korav {

enum class FileMode {
    Input,
    Output,        // created or emptied, written as it goes
    AtomicOutput,  // collected, and written over the named file in one step when closed
};

// How long one polling pass waits for a key at most, and how long one empty pass lasts.
struct PassLengths {
    std::chrono::nanoseconds pollPass{std::chrono::milliseconds(1)};
    std::chrono::nanoseconds emptyPass{std::chrono::microseconds(2)};
    // KORAV_POLL_PASS_US and KORAV_EMPTY_PASS_US (microseconds, fractions allowed) override
    // the defaults.
    static PassLengths fromEnvironment();
};

// The one way the programs reach the screen, keyboard, clock, printer, files and program start.
// All texts are CP866.
class Console {
public:
    static constexpr int Printer = 0;  // the channel number that names the printer
    static constexpr int LongestInputLine = 255;

    explicit Console(Device& device, PassLengths passes = PassLengths::fromEnvironment());
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Screen.
    void setColors(std::optional<int> foreground, std::optional<int> background = std::nullopt);
    void moveCursor(int row, int column);
    void printText(std::string_view text);
    void printText(int value);    // plain number text
    void printText(float value);  // plain number text
    template <typename T>
    void printLine(const T& value) {
        printText(value);
        printLine();
    }
    void printLine();
    void clearScreen();
    void setPrintWindow(int top, int bottom);
    void resetPrintWindow();
    std::uint8_t screenCharAt(int row, int column) const;
    void setPaletteEntry(int colour, int value);
    const ScreenModel& screen() const { return screen_; }

    // Keyboard and time. pollKey is one polling pass: it waits at most one pass length.
    std::string pollKey();
    // Waits on the keyboard until a key arrives, the cursor hidden; only line input shows it.
    std::string waitForKey();
    // A run of empty passes that reads no keys.
    void idlePasses(double count);
    std::string inputText();
    std::int16_t inputInteger();
    float inputSingle();
    std::string timeOfDay();
    float random();

    // Files. Channel numbers 1..15; names are CP866 and stand in the current directory.
    void openFile(std::string_view name, int channel, FileMode mode);
    void writeItems(int channel, std::initializer_list<Item> items);
    // Writes the text as the screen would get it; channel Printer collects the printer copy.
    void printItems(int channel, std::string_view text, bool lineEnd = true);
    std::string readText(int channel);
    // The items of a channel open for reading, for readers that go over a file more than once.
    RecordReader& records(int channel);
    std::int16_t readInteger(int channel);
    float readSingle(int channel);
    void closeFile(int channel);
    bool isOpen(int channel) const;
    // Hands the printer copy collected so far to the printer.
    void endPrintJob();

    // Programs. The program paths are the ones the programs name ("c:\korav\main.krv").
    [[noreturn]] void replaceProgram(std::string_view programFile);
    int runCommand(std::string_view commandLine);
    [[noreturn]] void endProgram(int status = 0);
    void closeAllFiles();

private:
    struct Channel;
    enum class InputKind { Text, Integer, Single };
    std::string inputLine();
    std::string waitUntilKey(Cursor cursor);
    std::string inputItem(InputKind kind, std::int16_t* integer, float* single);
    Channel& channel(int number, bool writing);

    Device& device_;
    PassLengths passes_;
    ScreenModel screen_;
    std::uint32_t randomState_ = 327680;
    std::array<std::unique_ptr<Channel>, 16> channels_;
    std::string printerCopy_;
};

// Replaces the file's content as one step: a temporary file beside it is written, flushed and
// renamed over it, so an interrupted write never leaves an empty or half-written file.
// Returns false when the file could not be written, with errno telling why.
bool writeFileAtomically(const std::string& path, std::string_view content);

// Where the program file named by the programs lives: beside the running program, or in
// $KORAV_HOME when that is set ("c:\korav\sdm.krv" -> <dir>/sdm).
std::string resolveProgramFile(std::string_view programFile);
// Splits a command line into a program and its arguments at blanks; double quotes group.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace korav
