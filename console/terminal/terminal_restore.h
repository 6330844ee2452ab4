#pragma once
#include <string>
#include <termios.h>

// Putting the terminal back the way the user had it, also from signal handlers, where curses
// cannot be used: the restore is a fixed byte sequence and a saved terminal mode, prepared in
// advance and written with async-signal-safe calls only.
namespace korav::terminal {

// Remembers the terminal mode to restore. Called before curses changes anything.
void saveTerminalMode(int inputFd);
// Sets the bytes that undo full-screen mode (leave the alternate screen, show the cursor,
// reset colours and attributes) and the descriptor they go to.
void prepareRestore(int outputFd, std::string sequence);
// While armed, a signal that ends the program first restores the terminal.
void armRestore();
void disarmRestore();
// Writes the prepared sequence and restores the saved mode if armed, then disarms.
// Async-signal-safe.
void restoreFromSignal() noexcept;

// Installs the handlers once: SIGINT, SIGTERM, SIGQUIT, SIGHUP and the fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) restore the terminal, finish the files being written (see
// ReplacementFile) and end the program by the same signal. SIGWINCH and SIGCONT are noted for
// the device and wake it (see wakeDescriptor).
void installSignalHandlers();
// Readable when a size change or a resume is waiting to be taken.
int wakeDescriptor();
void drainWakeDescriptor();
// Each reports whether the event happened since the last call.
bool takeResize();
bool takeResume();

// Removes curses padding marks ("$<5>", "$<2*/>") from a terminfo string.
std::string withoutPadding(const char* capability);

}  // namespace korav::terminal
