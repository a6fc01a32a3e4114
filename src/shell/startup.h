#pragma once
// The program's frame: title screen, settings, main loop, exit.
#include <string>

// Runs the program from the title screen to the final settings write; restarts at the title screen when an
// unexpected file error asks for it.
void runProgram();
// The title screen up to its key wait.
void titleScreen();
// The main menu loop; returns when the exit dialog ends the program. fileName is changed in place.
void mainLoop(std::string& fileName);
// The current file name as the main menu shows and uses it: a ".inf" name becomes ".dat"; a base of more than
// 8 characters clears the name.
std::string normaliseFileName(const std::string& name);
// The farewell box and the final settings write (directory and file name of the run, options from the file).
void farewell();
