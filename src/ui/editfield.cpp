/*
 * Runs a one-line text field on the console and a small framed dialog that asks for a number. The
 * public calls turn their options into the flags of one common editor, which draws the field,
 * handles a key at a time until an ending key comes, then redraws the field in its finished
 * colour. The result carries the text, the ending key and the line and column steps that key asks
 * for; moving to another field is left to the caller. Colours current on entry are set again
 * before returning.
 */
#include "ui/editfield.h"

#include <algorithm>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "ui/menubox.h"

namespace {
const unsigned char fullBlock = 219;  // CP437 full block
const unsigned char degreeSign = 248; // CP437 degree sign

bool endsEditing(int key, bool extended, const std::string& exitFlag, const std::string& characterClass,
                 bool homeEndEnd) {
    // With class "X" the first key of whatever kind ends editing, so it reaches the caller as the
    // key code and never enters the text.
    if (characterClass == "X") return true;
    if (homeEndEnd && (key == keyHome || key == keyEnd)) return true;
    if (key == keyEnter || key == keyEsc || key == keyUp || key == keyPgUp || key == keyDown ||
        key == keyPgDn)
        return true;
    if (key >= keyF1 && key <= keyF10) return true;
    // Alt+letters; typed characters of the same codes ("°", "µ", box characters) are text.
    if (extended && key >= 216 && key <= 250) return true;
    if (exitFlag == "T" && (key == keyLeft || key == keyRight)) return true;
    return false;
}

// The common editor: a field of `width` columns showing text[offset, offset + width), the text up to
// maxLength.
void editLine(int row, int column, int width, int maxLength, int background, bool selected,
              int& finishedColour, int& lineStep, int& columnStep, std::string& text, std::string& arrowFlag,
              std::string& caseFlag, std::string& exitFlag, std::string& characterClass, int& keyCode,
              bool homeEndEnd = false) {
    const int oldFg = currentForeground(), oldBg = currentBackground();
    if (row < 1) row = 1;
    if (column < 1) column = 1;
    finishedColour = 5;
    bool insertMode = false;
    // p is the cursor's place in the text counted from 1, and offset is how many characters are
    // scrolled off on the left. Place p is drawn at column + p - offset, the bracket standing at
    // column itself.
    int p = 1, offset = 0;
    if (characterClass.empty()) characterClass = "A";
    const bool visible = width > 0;
    if (maxLength < width) maxLength = width;
    if (visible) {
        // The cut is made in the text that is returned, even if nothing is typed: with maxLength
        // 5, "123.456" comes back as "123.4".
        if (static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
    } else {
        // A field without width starts empty and holds at most one character, the last one typed.
        text.clear();
    }
    const bool upper = characterClass == "F" || caseFlag == "U";
    if (!visible || text.empty()) selected = false;
    const int shownWidth = std::max(width, 0);

    auto drawText = [&]() {
        std::string window = text.size() > static_cast<size_t>(offset) ? text.substr(offset, width) : "";
        // Padding to the full width wipes characters left on the screen by a longer text.
        window.resize(width, ' ');
        if (selected) {
            // The selected text in the field's colours turned round, the rest of the field as usual.
            size_t shown = std::min(window.size(), text.size() - std::min(text.size(), size_t(offset)));
            printClipped(row, column + 1, window, 15, 4);
            printClipped(row, column + 1, window.substr(0, shown), 4, 15);
        } else {
            printClipped(row, column + 1, window, 15, 4);
        }
    };
    auto drawCursor = [&]() {
        std::string at(1, static_cast<char>(fullBlock));
        if (p <= static_cast<int>(text.size())) at = text.substr(p - 1, 1);
        if (insertMode)
            printClipped(row, column + p - offset, at, 31, 9);
        else
            printClipped(row, column + p - offset, at, 17, 2);
    };
    auto keepCursorInView = [&]() {
        // Keeps p - offset within 1 to width. With width 5 and p moving to 6, offset becomes 1 and
        // characters 2 to 6 are shown. When maxLength equals width, p never passes width and
        // offset stays 0.
        if (p - offset < 1) offset = p - 1;
        if (p - offset > width) offset = p - width;
    };

    if (visible) {
        printClipped(row, column, "[", 0, background);
        drawText();
        printClipped(row, column + width + 1, "]", 0, background);
    } else if (exitFlag != "X") {
        // The exit flag "X" leaves out the brackets of a field without width; a visible field has
        // them regardless.
        printClipped(row, column, "[]", 0, background);
    }
    if (arrowFlag != "N") printClipped(row, column + shownWidth + 3, "<--", 31, 1);
    if (visible) drawCursor();

    int key = 0;
    for (;;) {
        std::string k = waitKey();
        // An extended key arrives as a zero byte followed by its code, which tells it from a typed
        // character with the same number.
        bool extended = k.size() >= 2 && k[0] == '\0';
        key = upper ? keyNumberUpper(k) : keyNumber(k);
        // Tested before any editing, so the ending key leaves the text as it was.
        if (endsEditing(key, extended, exitFlag, characterClass, homeEndEnd)) break;
        // These keys drop the selection but keep the text, so Backspace or Delete then takes one
        // character, not the whole selection.
        if (selected && (key == keyBackspace || key == keyLeft || key == keyRight || key == keyTab ||
                         key == keyHome || key == keyEnd || key == keyDelete))
            selected = false;
        int len = static_cast<int>(text.size());
        switch (key) {
        case keyBackspace:
            if (p > 1) {
                --p;
                // The cursor may stand past the end of the text (moved right over blanks): nothing to remove.
                if (p - 1 < len) text.erase(p - 1, 1);
            } else if (len > 0) {
                // At the first place there is nothing to the left, so Backspace removes the
                // character under the cursor.
                text.erase(0, 1);
            }
            break;
        case keyLeft:
            --p;
            break;
        case keyRight:
        case keyTab:
            ++p;
            break;
        case keyHome:
            p = 1;
            break;
        case keyEnd:
            p = len + 1;
            break;
        case keyDelete:
            // A text of one character goes whatever the cursor stands on.
            if (len == 1)
                text.clear();
            else if (p >= 1 && p <= len)
                text.erase(p - 1, 1);
            break;
        case keyInsert:
            insertMode = !insertMode;
            break;
        default: {
            // Extended keys with no meaning here and control characters are refused, so nothing unseen
            // enters.
            if (extended || key < 32 || key > 255) {
                beep();
                break;
            }
            // Codes 43 to 57 are + , - . / and the digits. The class tests come before the
            // selection is replaced, so a refused key leaves the selected text alone.
            if (characterClass == "F" && (key < 43 || key > 57)) {
                beep();
                break;
            }
            if (characterClass == "D" && (key < '0' || key > '9')) {
                beep();
                break;
            }
            if (characterClass == "C" && key >= 44 && key <= 57) {
                beep();
                break;
            }
            unsigned char ch = static_cast<unsigned char>(key);
            if (caseFlag == "U" && ch == ')') ch = degreeSign;
            if (selected) {
                // The typed character takes the place of the whole selected text.
                text.clear();
                len = 0;
                p = 1;
                offset = 0;
                selected = false;
            }
            if (!visible) {
                text = std::string(1, static_cast<char>(ch));
                break;
            }
            if (!insertMode) {
                // Appending cannot exceed maxLength: p is held to maxLength, so p > len means
                // there is still room.
                if (p <= len)
                    text[p - 1] = static_cast<char>(ch);
                else
                    text += static_cast<char>(ch);
                ++p;
            } else if (len < maxLength) {
                text.insert(text.begin() + (p - 1), static_cast<char>(ch));
                ++p;
            } else {
                beep();
                insertMode = false;
            }
            break;
        }
        }
        if (!visible) p = std::clamp(p, 1, static_cast<int>(text.size()) + 1);
        if (visible) {
            int newLen = static_cast<int>(text.size());
            // Left and Right move p unchecked, and it is brought back here to at most one past the
            // text and never past maxLength. In a full field of 5, End gives 6 and then 5, so the
            // cursor stands on the last character and typing replaces it.
            p = std::min(p, newLen + 1);
            p = std::max(p, 1);
            p = std::min(p, maxLength);
            keepCursorInView();
            drawText();
            drawCursor();
        }
    }

    switch (key) {
    case keyEnter:
    case keyDown:
        // Steps are added to what the caller passed in: a lineStep of 3 becomes 20 after PgDn. Esc
        // and the function keys leave both steps alone.
        lineStep += 1;
        break;
    case keyUp:
        lineStep -= 1;
        break;
    case keyPgUp:
        lineStep -= 17;
        break;
    case keyPgDn:
        lineStep += 17;
        break;
    case keyLeft:
        columnStep -= 1;
        break;
    case keyRight:
    // A space gets this far only with class "X"; otherwise it is typed into the text.
    case ' ':
        columnStep += 1;
        break;
    default:
        break;
    }
    // A scrolled field is shown from its start again, and the blanks around it overwrite the
    // brackets.
    std::string shown = text.substr(0, shownWidth);
    shown.resize(shownWidth, ' ');
    printClipped(row, column, " " + shown, finishedColour, background);
    printClipped(row, column + shownWidth + 1, " ", finishedColour, background);
    if (arrowFlag != "N") printClipped(row, column + shownWidth + 3, "    ", finishedColour, background);
    exitFlag = "N";
    caseFlag = "L";
    characterClass = "A";
    arrowFlag = "Y";
    keyCode = key;
    setColor(oldFg, oldBg);
}
} // namespace

namespace {
// The editor's own flags for the options.
EditFieldResult runEditLine(const EditFieldOptions& o, int maxLength) {
    EditFieldResult r;
    r.text = o.text;
    r.lineStep = o.lineStep;
    r.columnStep = o.columnStep;
    std::string arrow = o.arrow ? "Y" : "N", caseFlag = o.upperCase ? "U" : "L";
    // One flag carries both options, so leftRightEnd wins when noBrackets is set too.
    std::string exitFlag = o.leftRightEnd ? "T" : o.noBrackets ? "X" : "N";
    std::string characters = o.characters == FieldCharacters::figures      ? "F"
                             : o.characters == FieldCharacters::noFigures  ? "C"
                             : o.characters == FieldCharacters::anyKeyEnds ? "X"
                             : o.characters == FieldCharacters::digits     ? "D"
                                                                           : "A";
    editLine(o.row, o.column, o.width, maxLength, o.background, o.selected, r.finishedColour, r.lineStep,
             r.columnStep, r.text, arrow, caseFlag, exitFlag, characters, r.keyCode, o.homeEndEnd);
    return r;
}
} // namespace

EditFieldResult editField(const EditFieldOptions& options) {
    // With maxLength equal to the width, the field never scrolls.
    return runEditLine(options, options.width);
}

EditFieldResult editFieldUntilEnter(EditFieldOptions options, bool escEnds) {
    for (;;) {
        EditFieldResult r = editField(options);
        if (r.keyCode == keyEnter || (escEnds && r.keyCode == keyEsc)) return r;
        // Other ending keys, such as Up or F1, start the field again with the text edited so far.
        // The remaining options are unchanged, so a field that began selected is selected again.
        // After Esc the result still holds the edited text, and the caller must check the key
        // code.
        options.text = r.text;
    }
}

EditFieldResult editFieldScrolling(const EditFieldOptions& options) {
    return runEditLine(options, options.maxLength);
}

// Shows lines[1] to lines[lineCount] in a frame; lines[0] is not printed. The lines are printed
// without cp437(), so they must already have one byte per column. The value changes on Enter and
// is kept on Esc.
void numberInputBox(int background, int foreground, int top, int left, int lineCount, int width,
                    const std::vector<std::string>& lines, float& value) {
    const int oldFg = currentForeground(), oldBg = currentBackground();
    // Keeps left + width within 70: left 60 and width 20 give width 10. The frame itself takes six
    // columns more than width.
    if (left + width > 70) width = 70 - left;
    if (width < 0) width = 0;
    if (lineCount > static_cast<int>(lines.size()) - 1) lineCount = static_cast<int>(lines.size()) - 1;
    if (lineCount < 1) lineCount = 0;
    std::string dbl;
    for (int i = 0; i < width; ++i)
        dbl += cp437("═");
    printClipped(top, left, " " + cp437("╔═") + dbl + cp437("═╗") + " ", foreground, background);
    for (int i = 1; i <= lineCount; ++i) {
        printClipped(top + i, left, " " + cp437("║") + " " + std::string(width, ' ') + " " + cp437("║") + " ",
                     foreground, background);
        // A line of the full width reaches the right side of the frame.
        printClipped(top + i, left + 4, lines[i].substr(0, std::max(0, width)), foreground, background);
    }
    printClipped(top + lineCount + 1, left, " " + cp437("╚═") + dbl + cp437("═╝") + " ", foreground,
                 background);

    int fieldRow = top + std::max(lineCount, 1);
    int lastLength = lineCount >= 1 ? static_cast<int>(std::min<size_t>(lines[lineCount].size(), width)) : 0;
    // The field follows the last line's text. With left 10 and a last line of 7 characters, its
    // bracket stands at column 21, and the five places and closing bracket reach column 27.
    int fieldColumn = left + 4 + lastLength;
    EditFieldResult r = editFieldUntilEnter({.row = fieldRow,
                                             .column = fieldColumn,
                                             .width = 5,
                                             .background = background,
                                             .text = numberText(value),
                                             .characters = FieldCharacters::figures},
                                            true);
    if (r.keyCode == keyEnter) value = textValue(r.text);
    setColor(oldFg, oldBg);
}
