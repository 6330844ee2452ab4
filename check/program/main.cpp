// korav-check: the teacher's check of a student's files, the answer key of a variant, the
// variants of a lab and the check of a group.
#include <iostream>

#include "base/ending_signals.h"
#include "base/failure.h"
#include "check/core/commands/command_line.h"
#include "translation/translated.h"

int main(int argc, char** argv) {
    korav::startTranslation("korav-check");
    korav::finishFilesOnEndingSignals();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    korav::CheckCommand command;
    try {
        command = korav::parseCheckCommand(arguments);
    } catch (const korav::Failure& failure) {
        std::cerr << "korav-check: " << failure.detail() << "\n" << korav::translated("Run with --help for more information.") << "\n";
        return 2;
    }
    std::string out, errors;
    int status = korav::runCheckCommand(command, out, errors);
    std::cout << out << std::flush;
    std::cerr << errors;
    return status;
}
