#pragma once
// The data-file screen: the lines of the current data file 16 at a time, the current index of each line, the
// index rules (F5, F6), load and save, and with Enter the data-set selection and the programs menu.
#include <string>
#include <vector>

#include "data/datafile.h"

// Called by the main loop with "C" or Enter; the caller keeps count between visits (0 at the first visit).
// Returns when the user leaves with Esc.
void dataFileScreen(std::string& fileName, int& count);

// The pure steps of the screen's index editing: a window of 16 rows over the count lines, windowOffset lines
// above it, the cursor on row cursorRow. Keeps the cursor in the window and the window on the file.
void keepCursorInWindow(int& windowOffset, int& cursorRow, int count);
// The cursor after the key that ended the index field; lineStep is the row the field's step moved it to.
void cursorAfterKey(int key, int lineStep, int count, int& windowOffset, int& cursorRow);
// The index a line holds after its field was edited to text (before: the index it held).
char editedIndex(const std::string& text, char before);

// The 13 header lines of the information file (written when the file is new or empty).
std::vector<std::string> informationHeader(const std::string& fileName, const DataFileHeader& header,
                                           const std::string& date, const std::string& time);
