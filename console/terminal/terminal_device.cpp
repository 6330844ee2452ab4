#include "console/terminal/terminal_device.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wchar.h>

#include <curses.h>

#include "console/console.h"
#include "base/cp866.h"
#include "base/failure.h"
#include "console/keys.h"
#include "console/process.h"
#include "console/terminal/cell_output.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_restore.h"
#include "console/terminal/terminal_type.h"

namespace korav {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int ScreenRows = ScreenModel::Rows;
constexpr int ScreenColumns = ScreenModel::Columns;
// How long to wait for the rest of a character or key sequence that has begun to arrive.
constexpr int ContinuationMilliseconds = 10;
constexpr std::chrono::nanoseconds PollBatch = std::chrono::milliseconds(25);
// A run of passes longer than this (a century) is waited in runs of this length.
constexpr std::chrono::nanoseconds LongestRun = std::chrono::hours(24 * 365 * 100);
// Fewer than curses can queue: the rest stays with the terminal until curses has taken these.
constexpr std::size_t WaitingBytesAtOnce = 64;

TerminalDevice* activeDevice = nullptr;

void restoreActiveDeviceAtExit() {
    if (activeDevice != nullptr) activeDevice->restoreTerminal();
}

// The terminal speaks UTF-8; a locale that does not would make curses show every box
// character as an escape. Numbers are read and written the C way whatever the user's locale.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
}

std::string capability(const char* name) {
    return terminal::withoutPadding(tigetstr(const_cast<char*>(name)));
}

// A capability with its parameters filled in; empty when the terminal lacks it.
std::string parameterized(const char* name, int first, int second = 0) {
    char* format = tigetstr(const_cast<char*>(name));
    if (format == nullptr || format == reinterpret_cast<char*>(-1)) return "";
    return terminal::withoutPadding(tiparm(format, first, second));
}

// Writes all the bytes; a terminal that fails takes the rest with it.
void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// $KORAV_PRINTER, split like every command line of the programs, or lp.
std::vector<std::string> printerCommand() {
    std::vector<std::string> argv;
    if (const char* configured = std::getenv("KORAV_PRINTER")) argv = splitCommandLine(configured);
    if (argv.empty()) argv.emplace_back("lp");
    return argv;
}

void sleepFor(std::chrono::nanoseconds duration) {
    if (duration <= 0ns) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec wanted{static_cast<std::time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
    timespec left{};
    while (::nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

}  // namespace

namespace terminal {
std::string plainTextUpToCursor(const ScreenModel& screen) {
    auto trimmedRow = [&](int row) {
        std::string text = screen.rowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    int lastRow = screen.cursorRow();
    if (trimmedRow(lastRow).empty()) --lastRow;
    std::string text;
    for (int row = 1; row <= lastRow; ++row) text += trimmedRow(row) + "\n";
    return text;
}

}  // namespace terminal

TerminalDevice::TerminalDevice() : inputFd_(STDIN_FILENO), outputFd_(STDOUT_FILENO) {
    chooseLocale();
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        std::atexit(restoreActiveDeviceAtExit);
        exitHookInstalled = true;
    }
    activeDevice = this;
}

TerminalDevice::~TerminalDevice() {
    restoreTerminal();
    if (activeDevice == this) activeDevice = nullptr;
}

void TerminalDevice::giveUp(std::string reason) {
    // A screen that was never shown stays unshown: no plain text of it is printed either.
    if (mode_ == Mode::Plain) mode_ = Mode::Ended;
    restoreTerminal();
    unavailable_ = reason;
    throw TerminalUnavailable{std::move(reason)};
}

void TerminalDevice::checkUsable() {
    if (unavailable_) throw TerminalUnavailable{*unavailable_};
}

// The screen is drawn by placing the cursor; a terminal type that cannot (dumb, or an unknown
// one) would get the whole picture as a stream of text.
void TerminalDevice::checkTerminalType() {
    if (std::optional<std::string> problem = terminal::terminalTypeProblem(outputFd_))
        giveUp("cannot draw the screen: " + *problem);
}

void TerminalDevice::enterFullScreen() {
    if (!::isatty(inputFd_) || !::isatty(outputFd_))
        giveUp("cannot draw the screen: standard input and output must be a terminal");
    checkTerminalType();
    // Before curses starts: it then leaves SIGINT, SIGTERM and SIGWINCH to these handlers and
    // keeps only its own SIGTSTP handler (which ends and resumes full-screen mode around a stop).
    terminal::installSignalHandlers();
    terminal::saveTerminalMode(inputFd_);
    SCREEN* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) {
        const char* type = std::getenv("TERM");
        giveUp(std::string("cannot draw the screen: cannot use terminal type \"") + (type ? type : "") + "\"");
    }
    set_term(terminal);
    mode_ = Mode::FullScreen;
    // Esc has no sequence of its own: curses waits this long for one to follow.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    cursorVisible_ = false;

    if (has_colors() && start_color() == OK) {
        // With the terminal's own colours declared as the default, curses sends light grey on
        // black as such instead of taking it for the default (which a light theme inverts).
        use_default_colors();
        const bool directColourType = tigetflag(const_cast<char*>("RGB")) > 0 || COLORS >= 0x1000000;
        depth_ = terminal::colourDepthFor(COLORS, directColourType, std::getenv("COLORTERM"));
        // A direct-colour type takes colour values where others take palette numbers.
        for (int colour = 0; colour < 256; ++colour) cursesColours_[colour] = colour;
        if (directColourType)
            for (int colour = 0; colour < 16; ++colour) {
                const std::uint32_t value = terminal::vgaColour(colour);
                cursesColours_[terminal::nearestIndexedColour(value)] = static_cast<int>(value);
            }
    }
    for (int code = 0; code < 256; ++code) {
        auto glyph = static_cast<wchar_t>(cp866Glyph(static_cast<unsigned char>(code)));
        glyphs_[code] = ::wcwidth(glyph) == 1 ? glyph : L'?';
    }
    prepareCellOutput();

    // The Linux text console and vt100 have no alternate screen: there the picture is
    // cleared away, leaving the cursor at the top.
    bool alternateScreen = !capability("smcup").empty() && !capability("rmcup").empty();
    clearOnExit_ = alternateScreen ? "" : capability("clear");
    terminal::prepareRestore(outputFd_, capability("sgr0") + capability("op") + capability("rmkx") +
                                            capability("cnorm") + capability("rmcup") + clearOnExit_);
    terminal::armRestore();
    tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
    fullRedraw_ = true;
    noticeShown_ = false;
}

// The control strings for drawing the changed cells without curses; a terminal that lacks one
// of them, or that would scroll when its last cell is written, is drawn by curses alone.
void TerminalDevice::prepareCellOutput() {
    controls_ = terminal::ControlStrings{};
    controls_.reset = capability("sgr0");
    controls_.bold = capability("bold");
    controls_.blink = capability("blink");
    bool usable = !controls_.reset.empty();
    for (int textColour = 0; textColour < 16 && depth_ != terminal::ColourDepth::None; ++textColour) {
        int colour = textColour;
        switch (depth_) {
        case terminal::ColourDepth::Direct: {
            // The exact value, in the form every direct-colour terminal reads, whatever the
            // terminal type's entry says.
            const std::uint32_t value = terminal::vgaColour(textColour);
            colour = terminal::nearestIndexedColour(value);
            const std::string rgb = std::to_string(value >> 16) + ";" + std::to_string(value >> 8 & 0xFF) + ";" +
                                    std::to_string(value & 0xFF) + "m";
            controls_.foreground[colour] = "\x1b[38;2;" + rgb;
            controls_.background[colour] = "\x1b[48;2;" + rgb;
            continue;
        }
        case terminal::ColourDepth::Indexed256:
            colour = terminal::indexedColourOfText(textColour);
            break;
        default:
            if (colour >= COLORS) continue;
            break;
        }
        controls_.foreground[colour] = parameterized("setaf", colour);
        controls_.background[colour] = parameterized("setab", colour);
        usable = usable && !controls_.foreground[colour].empty() && !controls_.background[colour].empty();
    }
    controls_.columns = ScreenColumns;
    controls_.forward.push_back("");
    for (int distance = 1; distance < ScreenColumns; ++distance)
        controls_.forward.push_back(parameterized("cuf", distance));
    for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < ScreenColumns; ++column) {
            controls_.cursorAt.push_back(parameterized("cup", row, column));
            usable = usable && !controls_.cursorAt.back().empty();
        }
    lastCellSafe_ = tigetflag(const_cast<char*>("xenl")) > 0 || tigetflag(const_cast<char*>("am")) <= 0;
    cellOutput_ = usable;
}

void TerminalDevice::restoreTerminal() {
    switch (mode_) {
    case Mode::Plain:
        if (plainExitScreen_ != nullptr) {
            std::string text = terminal::plainTextUpToCursor(*plainExitScreen_);
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
        break;
    case Mode::FullScreen:
        terminal::disarmRestore();
        endwin();
        std::fwrite(clearOnExit_.data(), 1, clearOnExit_.size(), stdout);
        break;
    case Mode::HandedOver:
    case Mode::Ended: break;
    }
    std::fflush(stdout);
    mode_ = Mode::Ended;
}

void TerminalDevice::adoptTerminalSize() {
    winsize size{};
    if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
    fullRedraw_ = true;
    noticeShown_ = false;
}

void TerminalDevice::takeSignals() {
    bool resized = terminal::takeResize();
    bool resumed = terminal::takeResume();
    if (!resized && !resumed) return;
    terminal::drainWakeDescriptor();
    if (resized) adoptTerminalSize();
    // After a stop the terminal may show anything, whatever curses believes it shows.
    if (resumed) fullRedraw_ = true;
}

short TerminalDevice::colourPair(int foreground, int background) {
    short& pair = pairs_[static_cast<std::size_t>(foreground * 256 + background)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
        if (init_extended_pair(nextPair_, cursesColours_[foreground], cursesColours_[background]) == OK)
            pair = nextPair_++;
    }
    return pair;
}

void TerminalDevice::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    curs_set(visible ? 1 : 0);
    // While hidden, curses need not put the cursor back after each update.
    leaveok(stdscr, visible ? FALSE : TRUE);
    drawnCursorRow_ = 0;
}

void TerminalDevice::showSizeNotice() {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddnwstr(stdscr, 0, 0, L"Увеличьте окно терминала: нужно не менее 80 x 25", COLS);
    if (LINES > 1) mvwaddnwstr(stdscr, 1, 0, L"Please enlarge the terminal to at least 80 x 25", COLS);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    noticeShown_ = true;
}

void TerminalDevice::present(const ScreenModel& screen) {
    checkUsable();
    if (mode_ == Mode::Plain) enterFullScreen();
    if (mode_ != Mode::FullScreen) return;
    takeSignals();
    if (tooSmall_) {
        if (!noticeShown_) showSizeNotice();
        return;
    }
    bool cursorMoved = cursorVisible_ && (screen.cursorRow() != drawnCursorRow_ ||
                                          screen.cursorColumn() != drawnCursorColumn_);
    if (!fullRedraw_ && screen.version() == drawnVersion_ && !cursorMoved) return;
    draw(screen);
}

// A whole drawing (the first, or after a resize, a stop or a command) goes through curses; later
// ones send only the cells that changed, in one write, and leave curses' own picture as it was:
// the next whole drawing repaints everything from the model.
void TerminalDevice::draw(const ScreenModel& screen) {
    if (fullRedraw_ || !cellOutput_) {
        drawThroughCurses(screen);
        // Curses knows no colour values on a type that has only palette numbers: the cells
        // it drew are drawn again in the exact colours.
        if (depth_ == terminal::ColourDepth::Direct && cellOutput_) drawCells(screen, true);
        return;
    }
    drawCells(screen, false);
}

void TerminalDevice::drawCells(const ScreenModel& screen, bool everyCell) {
    std::array<std::uint8_t, 16> shown = terminal::shownColours(screen);
    terminal::CellOutput output(controls_);
    bool changed = false;
    bool everyRow = everyCell || screen.paletteVersion() != drawnPaletteVersion_;
    for (int row = 1; row <= ScreenRows; ++row) {
        if (!everyRow && screen.rowVersion(row) == drawnRowVersions_[row - 1]) continue;
        for (int column = 1; column <= ScreenColumns; ++column) {
            terminal::CellAppearance look = terminal::appearanceOf(screen.cell(row, column), shown, depth_);
            terminal::CellAppearance& before = drawn_[row - 1][column - 1];
            if (look == before && !everyCell) continue;
            if (row == ScreenRows && column == ScreenColumns && !lastCellSafe_) {
                // Curses has just drawn it, in the nearest palette colour.
                if (everyCell) continue;
                fullRedraw_ = true;
                draw(screen);
                return;
            }
            writeKeptCellsBefore(output, row, column);
            before = look;
            changed = true;
            output.put(row, column, look, static_cast<char32_t>(glyphs_[look.code]));
        }
        drawnRowVersions_[row - 1] = screen.rowVersion(row);
    }
    bool cursorMoved = screen.cursorRow() != drawnCursorRow_ || screen.cursorColumn() != drawnCursorColumn_;
    if (cursorVisible_ && (changed || cursorMoved)) output.placeCursor(screen.cursorRow(), screen.cursorColumn());
    if (!output.empty()) writeAll(outputFd_, output.finish());
    if (changed) ++shownFrames_;
    drawnVersion_ = screen.version();
    drawnPaletteVersion_ = screen.paletteVersion();
    drawnCursorRow_ = screen.cursorRow();
    drawnCursorColumn_ = screen.cursorColumn();
}

// Unchanged cells between the cursor and the next change, all in the look already set, are
// written again when that takes fewer bytes than moving the cursor over them.
void TerminalDevice::writeKeptCellsBefore(terminal::CellOutput& output, int row, int column) const {
    const int from = output.cursorColumnOn(row);
    if (from == 0 || from >= column) return;
    std::size_t bytes = 0;
    for (int kept = from; kept < column; ++kept) {
        const terminal::CellAppearance& look = drawn_[row - 1][kept - 1];
        if (!output.penIs(look)) return;
        bytes += terminal::utf8Length(static_cast<char32_t>(glyphs_[look.code]));
    }
    if (bytes > output.moveCost(row, column)) return;
    for (int kept = from; kept < column; ++kept) {
        const terminal::CellAppearance& look = drawn_[row - 1][kept - 1];
        output.put(row, kept, look, static_cast<char32_t>(glyphs_[look.code]));
    }
}

void TerminalDevice::drawThroughCurses(const ScreenModel& screen) {
    if (fullRedraw_) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    std::array<std::uint8_t, 16> shown = terminal::shownColours(screen);
    bool changed = fullRedraw_;
    // Only rows that changed since the last drawing are compared, unless the palette changed.
    bool everyRow = fullRedraw_ || screen.paletteVersion() != drawnPaletteVersion_;
    for (int row = 1; row <= ScreenRows; ++row) {
        if (!everyRow && screen.rowVersion(row) == drawnRowVersions_[row - 1]) continue;
        drawnRowVersions_[row - 1] = screen.rowVersion(row);
        for (int column = 1; column <= ScreenColumns; ++column) {
            terminal::CellAppearance look = terminal::appearanceOf(screen.cell(row, column), shown, depth_);
            terminal::CellAppearance& before = drawn_[row - 1][column - 1];
            if (!fullRedraw_ && look == before) continue;
            before = look;
            changed = true;
            attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL);
            short pair = depth_ == terminal::ColourDepth::None ? 0 : colourPair(look.foreground, look.background);
            wchar_t text[2] = {glyphs_[look.code], L'\0'};
            cchar_t character;
            setcchar(&character, text, attributes, pair, nullptr);
            // The bottom right corner reports an error because the cursor cannot move on; the
            // character is placed all the same.
            mvwadd_wch(stdscr, row - 1, column - 1, &character);
        }
    }
    // Changes that cannot be seen (a count printed blue on blue) send nothing at all.
    bool cursorMoved = screen.cursorRow() != drawnCursorRow_ || screen.cursorColumn() != drawnCursorColumn_;
    if (changed || (cursorVisible_ && cursorMoved)) {
        wmove(stdscr, screen.cursorRow() - 1, screen.cursorColumn() - 1);
        wnoutrefresh(stdscr);
        doupdate();
        ++shownFrames_;
    }
    drawnVersion_ = screen.version();
    drawnPaletteVersion_ = screen.paletteVersion();
    drawnCursorRow_ = screen.cursorRow();
    drawnCursorColumn_ = screen.cursorColumn();
    fullRedraw_ = false;
}

std::optional<TerminalDevice::Input> TerminalDevice::readInput(int waitMilliseconds) {
    if (!pending_.empty()) {
        Input input = pending_.front();
        pending_.pop_front();
        return input;
    }
    wtimeout(stdscr, waitMilliseconds);
    wint_t value = 0;
    int kind = wget_wch(stdscr, &value);
    cursesMayHoldInput_ = kind != ERR;
    if (kind == ERR) return std::nullopt;
    return Input{kind == KEY_CODE_YES, static_cast<std::uint32_t>(value)};
}

// The next input before the deadline, or nothing when the deadline passed or a signal came
// that needs handling first. Waits in ppoll, never by trying again and again.
std::optional<TerminalDevice::Input> TerminalDevice::nextInput(const Deadline& deadline) {
    // Curses may still hold bytes of what it read last; otherwise the terminal itself is asked.
    if (cursesMayHoldInput_ || !pending_.empty())
        if (auto input = readInput(0)) return input;
    pollfd watched[2] = {{inputFd_, POLLIN, 0}, {terminal::wakeDescriptor(), POLLIN, 0}};
    int watchedCount = watched[1].fd >= 0 ? 2 : 1;
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadline) {
        auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        timeout = {static_cast<std::time_t>(seconds.count()),
                   static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
        limit = &timeout;
    }
    int ready = ::ppoll(watched, watchedCount, limit, nullptr);
    checkUsable();
    if (ready <= 0) return std::nullopt;
    if (watchedCount == 2 && (watched[1].revents & POLLIN)) return std::nullopt;
    // The terminal is gone, nothing more will ever be typed: the program unwinds to its entry,
    // closing its files on the way.
    if (watched[0].revents & POLLHUP) giveUp("the terminal hung up");
    if (watched[0].revents & (POLLERR | POLLNVAL)) giveUp("the terminal failed");
    handWaitingBytesToCurses();
    return readInput(ContinuationMilliseconds);
}

// Curses reads the terminal a byte at a time, waiting for each: a key of three bytes would cost
// six system calls. What has arrived is taken in one read instead and queued for curses, which
// decodes queued bytes exactly as bytes from the terminal (and waits for the rest of a sequence
// only when the queue runs out).
void TerminalDevice::handWaitingBytesToCurses() {
    std::array<unsigned char, WaitingBytesAtOnce> bytes{};
    ssize_t count = ::read(inputFd_, bytes.data(), bytes.size());
    for (ssize_t i = count - 1; i >= 0; --i) ungetch(bytes[static_cast<std::size_t>(i)]);
}

void TerminalDevice::unread(const std::vector<Input>& inputs) {
    pending_.insert(pending_.begin(), inputs.begin(), inputs.end());
}

// An ESC that curses did not recognise as the start of a key: decode the bytes that came
// with it, or take it as the Esc key when nothing followed.
std::optional<std::string> TerminalDevice::decodeEscape() {
    std::string following;
    for (;;) {
        if (auto match = terminal::matchEscapeSequence(following)) {
            std::vector<Input> rest;
            for (std::size_t i = match->length; i < following.size(); ++i)
                rest.push_back({false, static_cast<unsigned char>(following[i])});
            unread(rest);
            if (match->key.empty()) return std::nullopt;
            return match->key;
        }
        std::optional<Input> next = readInput(following.empty() ? 0 : get_escdelay());
        if (next && !next->isKeyCode && next->value >= 0x20 && next->value < 0x7F) {
            following += static_cast<char>(next->value);
            continue;
        }
        if (next) unread({*next});
        // Nothing more came: a lone ESC is the key, a sequence broken off means nothing.
        if (following.empty()) return key::Esc;
        return std::nullopt;
    }
}

std::optional<std::string> TerminalDevice::decode(const Input& input) {
    if (input.isKeyCode) {
        if (input.value == KEY_RESIZE) {
            adoptTerminalSize();
            return std::nullopt;
        }
        return terminal::keyForCursesCode(static_cast<int>(input.value));
    }
    if (input.value == 0x1B) return decodeEscape();
    return terminal::keyForCharacter(static_cast<char32_t>(input.value));
}

std::string TerminalDevice::waitKey(const ScreenModel& screen, std::optional<std::chrono::nanoseconds> atMost,
                                    Cursor cursor) {
    checkUsable();
    if (mode_ == Mode::Plain) enterFullScreen();
    if (mode_ != Mode::FullScreen) return "";
    // Short polling passes are not waited one by one: their time is owed and slept in one
    // wait once it adds up to a batch (a key that comes meanwhile ends the wait at once).
    // The counts and the pace stay as they are, a key still wakes the wait at once, and a
    // waiting program wakes some forty times a second instead of a thousand. A poll of no length
    // owes nothing and looks at the keyboard each time.
    if (atMost && *atMost > 0ns && *atMost < PollBatch && pending_.empty() && !cursesMayHoldInput_) {
        owedWait_ += *atMost;
        // A new picture is given its time on the screen before the next one is drawn.
        std::uint64_t framesBefore = shownFrames_;
        present(screen);
        if (owedWait_ < PollBatch && shownFrames_ == framesBefore) return "";
        atMost = owedWait_;
    }
    owedWait_ = std::chrono::nanoseconds::zero();
    Deadline deadline;
    if (atMost) deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(*atMost);
    setCursorVisible(cursor == Cursor::Shown);
    present(screen);
    for (;;) {
        std::optional<Input> input = nextInput(deadline);
        if (input) {
            if (auto key = decode(*input)) return *key;
        }
        present(screen);  // after a resize or a resume
        if (deadline && Clock::now() >= *deadline) return "";
    }
}

// The run is one wait: first the time owed by earlier short passes (a key in that time falls on
// the first pass), then the passes themselves; a key ends the run at the pass it came in. The
// screen is brought to the first pass before it is shown and to the last pass at the end, its
// passes between showing nothing different.
PolledKey TerminalDevice::waitKeyInPasses(const ScreenModel& screen, std::chrono::nanoseconds passLength,
                                          long long passes, const std::function<void(long long)>& showPass) {
    if (passes <= 0) return {"", 0};
    auto show = [&](long long pass) {
        if (showPass) showPass(pass);
    };
    checkUsable();
    if (mode_ == Mode::Plain) enterFullScreen();
    if (mode_ != Mode::FullScreen) {
        show(passes);
        return {"", passes};
    }
    if (passLength > 0ns) passes = std::min(passes, static_cast<long long>(LongestRun / passLength));
    show(1);
    const Clock::time_point start = Clock::now() + std::chrono::duration_cast<Clock::duration>(owedWait_);
    owedWait_ = 0ns;
    const Deadline deadline = start + std::chrono::duration_cast<Clock::duration>(passLength * passes);
    auto passAt = [&](Clock::time_point arrival) {
        if (arrival <= start || passLength <= 0ns) return 1LL;
        return std::min(passes, static_cast<long long>((arrival - start) / passLength) + 1);
    };
    setCursorVisible(false);
    present(screen);
    for (;;) {
        std::optional<Input> input = nextInput(deadline);
        if (input) {
            const Clock::time_point arrival = Clock::now();
            if (auto key = decode(*input)) {
                const long long pass = passAt(arrival);
                show(pass);
                return {*key, pass};
            }
        }
        present(screen);  // after a resize or a resume
        if (Clock::now() >= *deadline) {
            show(passes);
            return {"", passes};
        }
    }
}

void TerminalDevice::idle(const ScreenModel& screen, std::chrono::nanoseconds duration) {
    checkUsable();
    if (mode_ == Mode::Plain) enterFullScreen();
    setCursorVisible(false);
    present(screen);
    sleepFor(duration);
    checkUsable();
}

std::string TerminalDevice::timeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void TerminalDevice::print(int printerCopyFile) {
    std::vector<std::string> argv = printerCommand();
    int status = runProcess(argv, printerCopyFile);
    // Whatever the printer command wrote went over the screen.
    fullRedraw_ = true;
    if (status != 0)
        throw Failure(failure::DeviceFault, "printer command " + argv[0] + " ended with status " + std::to_string(status));
}

int TerminalDevice::runCommand(const std::vector<std::string>& argv, const ScreenModel& screen) {
    if (mode_ != Mode::FullScreen) return runProcess(argv);
    def_prog_mode();
    terminal::disarmRestore();
    endwin();
    mode_ = Mode::HandedOver;
    // Curses' own stop handler would take the screen back while the command is still running;
    // stopping simply stops both until the user continues them.
    struct sigaction standard {}, saved {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &saved);
    int status = runProcess(argv);
    sigaction(SIGTSTP, &saved, nullptr);
    mode_ = Mode::FullScreen;
    terminal::armRestore();
    adoptTerminalSize();
    present(screen);
    return status;
}

void TerminalDevice::replaceProgram(const std::string& path) {
    restoreTerminal();
    std::fflush(nullptr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    int error = errno;
    tellNotedFailure(1);
    std::fprintf(stderr, "korav: cannot start %s: %s\n", path.c_str(), std::strerror(error));
    std::exit(1);
}

void TerminalDevice::endProgram(int status) {
    restoreTerminal();
    std::exit(tellNotedFailure(status));
}

namespace {

constexpr const char* notedFailureVariable = "KORAV_NOTED_FAILURE";

}  // namespace

void TerminalDevice::noteFailure(const std::string& text) { ::setenv(notedFailureVariable, text.c_str(), 1); }

int TerminalDevice::tellNotedFailure(int status) {
    const char* text = std::getenv(notedFailureVariable);
    if (text == nullptr || *text == '\0') return status;
    std::fprintf(stderr, "korav: %s\n", text);
    std::fflush(stderr);
    ::unsetenv(notedFailureVariable);
    return status == 0 ? 1 : status;
}

}  // namespace korav
