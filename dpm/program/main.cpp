/*
 * Hands the program's body to the terminal runner as main's result.
 */
#include "console/terminal/program_main.h"
#include "dpm/dp_program.h"

int main() { return korav::runTerminalProgram(korav::runDpProgram); }
