/*
 * Hands the menu shell to the terminal runner, whose result becomes the exit status.
 */
#include "console/terminal/program_main.h"
#include "shell/menu_shell.h"

int main() { return korav::runTerminalProgram(korav::runMenuShell); }
