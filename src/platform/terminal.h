#pragma once
// The terminal backend (ncursesw): DOS colours, CP437 glyphs as Unicode, keys numbered as the program
// expects, the 80 x 25 screen centred in a larger terminal, graphics through libchafa.
#include "platform/screenbuffer.h"

#include <string>

// Whether the program can run here: standard input and output are a terminal whose type can place the
// cursor. Otherwise false with a one-line reason for the user.
bool terminalUsable(std::string& reason);
// Starts curses and installs the backend; the terminal is restored by stopTerminal, at exit and on fatal
// signals.
void startTerminal();
void stopTerminal();
