// The bound of the shell's idle figure: a program that only wakes as often as the shell draws
// and writes a drawing's bytes each time (a message moved by one column), with nothing else done.
// Usage: wake_floor WAKES_PER_SECOND BYTES
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    const double rate = argc > 1 ? std::atof(argv[1]) : 10;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 83;
    const long nanoseconds = static_cast<long>(1e9 / (rate > 0 ? rate : 10));
    std::string drawing = "\x1b[25;1H";
    for (int column = 0; static_cast<int>(drawing.size()) < bytes; ++column) drawing += static_cast<char>('a' + column % 26);
    const timespec wait{nanoseconds / 1000000000, nanoseconds % 1000000000};
    for (;;) {
        ::ppoll(nullptr, 0, &wait, nullptr);
        if (::write(STDOUT_FILENO, drawing.data(), drawing.size()) < 0) return 1;
    }
}
