#pragma once
// The program's frame: title screen, settings, main loop, exit.

// Runs the program from the title screen to the final settings write; restarts at the title screen when an
// unexpected file error asks for it.
void runProgram();
