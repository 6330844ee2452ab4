// korav-check: the teacher's check of a student's files, and the answer key of a variant.
#include <iostream>

#include "base/failure.h"
#include "check/core/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    korav::CheckCommand command;
    try {
        command = korav::parseCheckCommand(arguments);
    } catch (const korav::Failure& failure) {
        std::cerr << "korav-check: " << failure.detail() << "\n" << korav::checkUsage;
        return 2;
    }
    std::string out, errors;
    int status = korav::runCheckCommand(command, out, errors);
    std::cout << out << std::flush;
    std::cerr << errors;
    return status;
}
