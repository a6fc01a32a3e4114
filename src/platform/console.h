#pragma once
// The text console: an 80 x 25 grid of CP437 cells with DOS colours, written through locate/print and shown
// by a backend (a terminal, or a headless buffer for tests). Rows and columns count from 1.
#include <string>
#include <vector>

#include "platform/screenbuffer.h"

// Thrown by waitKey when the backend can deliver no more keys: a test script ran out. Never a hang.
struct KeysExhausted {};
// Thrown to restart the program at the title screen (the policy for unexpected file errors).
struct RestartProgram {};

// --- text operations
// ------------------------------------------------------------------------------------------
void locate(int row, int column);
// Writes CP437 bytes at the cursor, advancing it; with newline the cursor goes to column 1 of the next row,
// scrolling inside the scroll window. Text reaching past column 80 continues on the next row.
void print(const std::string& text, bool newline = false);
// Foreground 0-15, or 16-31 for 0-15 blinking; background 0-15.
void setColor(int foreground, int background);
void setColor(int foreground);
int currentForeground();
int currentBackground();
// Clears the scroll window with the current background and homes the cursor into it.
void clearScreen();
void setScrollWindow(int top, int bottom);
void resetScrollWindow();
int cursorRow();
int cursorColumn();
// The whole text page (cells and cursor) to a file in the current directory and back. A missing or damaged
// file leaves as much of the screen as it can restore.
void saveScreen(const std::string& name);
void restoreScreen(const std::string& name);
// Erases the picture files this session wrote and that still hold what it wrote; nothing else.
void deleteSessionPictures();

// --- keyboard
// ---------------------------------------------------------------------------------------------------
// Non-blocking: "" when no key waits, one character, or "\0" + scan code for an extended key.
std::string readKey();
// Blocks until a key arrives; throws KeysExhausted when none ever will.
std::string waitKey();
// A line for the bottom row saying what a write did ("DIGNE.inf: report appended", or why it failed): shown
// when the program next waits for a key, whatever the screen was redrawn to meanwhile, and taken away by
// that key, which then acts as usual.
void noteOnBottomRow(const std::string& message);
void beep();

// Direct access for the backends and tests.
const ScreenBuffer& screenBuffer();
ScreenBuffer& mutableScreenBuffer();
// The text of one row as CP437 bytes (80 columns) and as UTF-8, for tests and tools.
std::string rowText(int row);
std::string rowUtf8(int row);
// Forces the backend to show the current buffer now.
void refreshScreen();

// --- the graphics screen
// ----------------------------------------------------------------------------------------------
// Enters the graphics screen (cleared to colour 0); print then writes on its text grid. Leaving restores the
// 80 x 25 text mode and clears it.
void enterGraphics();
void leaveGraphics();
bool graphicsActive();
bool graphicsTextMode();
