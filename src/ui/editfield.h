#pragma once
// The one-line editor every typed text goes through, and a framed box that edits one number.
#include <string>
#include <vector>

// What a field accepts.
enum class FieldCharacters {
    any,
    figures,    // codes 43-57 only ("+", ",", "-", ".", "/", digits), letters upper-cased
    noFigures,  // refuses codes 44-57
    anyKeyEnds, // the first key ends editing
    digits,     // "0"-"9" only
};
struct EditFieldOptions {
    int row = 1, column = 1;
    int width = 1;     // 0 or less: no field, the text is cleared
    int maxLength = 0; // editFieldScrolling: the longest text (at least width)
    int background = 7;
    std::string text{};
    bool arrow = false;        // the "<--" marker after the field
    bool upperCase = false;    // letters upper-cased, ")" typed as "°"
    bool leftRightEnd = false; // Left and Right end editing
    bool homeEndEnd = false;   // Home and End end editing
    bool noBrackets = false;   // no "[]" for a field of width 0 or less
    // The text opens selected: the first character typed replaces all of it; a cursor key, Home, End,
    // Backspace or Delete first drops the selection and then acts as usual.
    bool selected = false;
    FieldCharacters characters = FieldCharacters::any;
    int lineStep = 0, columnStep = 0; // the navigation counters the ending key moves
};
struct EditFieldResult {
    std::string text;
    int keyCode = 0; // the key that ended editing: character code, or 200 + scan code
    int lineStep = 0, columnStep = 0;
    int finishedColour = 5;
};
// Edits options.text in a bracketed field of the given width at (row, column).
EditFieldResult editField(const EditFieldOptions& options);
// editField again and again, the text kept, until Enter ends it (or Esc, when escEnds).
EditFieldResult editFieldUntilEnter(EditFieldOptions options, bool escEnds = false);
// editField for a text that may be longer than its field: the field shows a window of the text around the
// cursor, and the text may grow to options.maxLength without being cut. The finished field shows its first
// width characters.
EditFieldResult editFieldScrolling(const EditFieldOptions& options);

// Frames lines[1..lineCount] and edits value in a 5-character field after the last line; Esc keeps the value.
void numberInputBox(int background, int foreground, int top, int left, int lineCount, int width,
                    const std::vector<std::string>& lines, float& value);
