/*
 * Hands the program's body to the terminal runner and returns its result.
 */
#include "console/terminal/program_main.h"
#include "sdm/sd_program.h"

int main() { return korav::runTerminalProgram(korav::runSteepestDescentProgram); }
