#pragma once
// The one-line editor every typed text goes through, and a framed box that edits one number.
#include <string>
#include <vector>

// Edits text in a bracketed field of the given width at (row, column) and returns the key that ended editing
// in keyCode (character code, or 200 + scan code). Flags (reset on return, so set them before every call):
// arrowFlag "N" no "<--" marker; caseFlag "U" upper-cases letters and turns ")" into "°"; exitFlag "T" makes
// Left/Right end editing, "X" draws no "[]" when width <= 0; characterClass "A"/"" any, "F" figures only
// (codes 43-57), "C" refuses codes 44-57, "X" any key ends editing. lineStep/columnStep are the navigation
// counters moved by the ending key.
void editField(int row, int column, int width, int background, int& finishedColour, int& lineStep,
               int& columnStep, std::string& text, std::string& arrowFlag, std::string& caseFlag,
               std::string& exitFlag, std::string& characterClass, int& keyCode);

// Frames lines[1..lineCount] and edits value in a 5-character field after the last line; Esc keeps the value.
void numberInputBox(int background, int foreground, int top, int left, int lineCount, int width,
                    const std::vector<std::string>& lines, float& value);

// editField for a text that may be longer than its field: the field of the given width shows a window of the
// text around the cursor, and the text may grow to maxLength without being cut. The finished field shows its
// first width characters.
void editFieldScrolling(int row, int column, int width, int maxLength, int background, int& finishedColour,
                        int& lineStep, int& columnStep, std::string& text, std::string& arrowFlag,
                        std::string& caseFlag, std::string& exitFlag, std::string& characterClass,
                        int& keyCode);
