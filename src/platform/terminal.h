#pragma once
// The terminal backend (ncursesw): DOS colours, CP437 glyphs as Unicode, keys numbered as the program
// expects, the 80 x 25 screen centred in a larger terminal, graphics through libchafa.
#include "platform/screenbuffer.h"

// Starts curses and installs the backend; the terminal is restored by stopTerminal, at exit and on fatal
// signals.
void startTerminal();
void stopTerminal();
