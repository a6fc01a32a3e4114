/*
 * Exercises the one-line field editor, its scrolling form and the number box against a headless
 * backend whose keys come from a script. A script either finishes with a key that ends the editor,
 * so that the returned text, key code and steps can be compared, or it runs out, which throws
 * KeysExhausted and leaves the unfinished field in the screen buffer for reading. Parameterised
 * tables cover typing, navigation and selected text; the other tests check exact columns and
 * colours. Each run installs its script first, since the editor takes its keys from the backend
 * set up last.
 */
#include "support/fixtures.h"

#include "platform/keys.h"
#include "ui/editfield.h"

namespace {
// The script notation plus "{F11}", a key the editor knows nothing of.
void addScript(HeadlessBackend& backend, const std::string& keys) {
    // Where the part not yet added begins. For "a{F11}b" the loop adds "a", finds the key at index
    // 1, pushes it, moves start to 6 and adds "b".
    size_t start = 0;
    for (;;) {
        size_t f11 = keys.find("{F11}", start);
        addKeys(backend, keys.substr(start, f11 == std::string::npos ? std::string::npos : f11 - start));
        if (f11 == std::string::npos) break;
        // Pushed straight onto the queue after the text before it, so the key keeps its place in
        // the script.
        backend.keys.push_back(extendedKey(0x85));
        // Steps over the five characters of "{F11}", or the same key would be found again for
        // ever.
        start = f11 + 5;
    }
}

// The editor's result together with the beep count, which the backend keeps and the result does
// not hold.
struct EditRun {
    std::string text;
    int keyCode = -1;
    int lineStep = 0, columnStep = 0;
    int finishedColour = 0;
    int beeps = 0;
};

// One-word names for the character classes, used throughout the case tables below.
constexpr FieldCharacters any = FieldCharacters::any, figures = FieldCharacters::figures,
                          noFigures = FieldCharacters::noFigures, anyKeyEnds = FieldCharacters::anyKeyEnds;

// A field at row 5, column 10 on background 7, without the arrow marker.
EditFieldOptions field(const std::string& text, int width, FieldCharacters characters = any) {
    // Options not named here keep their defaults; tests switch on upperCase, arrow, selected and
    // the like afterwards. The brackets take columns 10 and 10 + width + 1, so with width 5 the
    // text lies in columns 11 to 15 and the closing bracket in 16.
    return {.row = 5, .column = 10, .width = width, .background = 7, .text = text, .characters = characters};
}

// The script must hold a key that ends the editor. Without one KeysExhausted leaves this function
// and fails the test.
EditRun runEdit(const EditFieldOptions& options, const std::string& keys) {
    // Starts with an empty script because addScript fills the queue itself; the reference is kept
    // to read the beeps after the run.
    HeadlessBackend& backend = useHeadless("");
    addScript(backend, keys);
    const EditFieldResult r = editField(options);
    return {r.text, r.keyCode, r.lineStep, r.columnStep, r.finishedColour, backend.beeps};
}

// Runs the editor until the script runs out, so the screen of a field being edited can be read.
void editUntilKeysRunOut(const EditFieldOptions& options, const std::string& keys) {
    useHeadless(keys);
    // The exception comes when the editor asks for a key that is not there, after it has drawn the
    // effect of the last one. The cast drops the result on purpose.
    EXPECT_THROW(static_cast<void>(editField(options)), KeysExhausted);
}

// Covers the 25 by 80 screen with dots, so that a cell written by the editor stands out, even one
// it only blanks.
void fillScreen() {
    setColor(2, 0);
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        print(std::string(80, '.'));
    }
}
} // namespace

struct KeyCase {
    // Becomes part of the test's name through the function at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    std::string text;
    int width;
    FieldCharacters characters;
    // Also turns a typed ")" into the degree sign, as the cases UpperCaseAndDegree and
    // LowerCaseKept show side by side.
    bool upperCase;
    std::string keys;
    std::string expected; // UTF-8
    // The key that ended the edit: 13 for Enter and 27 for Esc, while function and cursor keys
    // have numbers above 255, such as 266 for F8.
    int keyCode;
    // One for each refused key. "ab1,-c.9" in a field without figures loses 1 , - . and 9, which
    // makes 5.
    int beeps;
};

using EditFieldTest = InTempDir;

class EditKeys : public InTempDir, public testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, TextAndEndingKey) {
    const auto& c = GetParam();
    EditFieldOptions options = field(c.text, c.width, c.characters);
    options.upperCase = c.upperCase;
    EditRun r = runEdit(options, c.keys);
    // The editor returns CP437 bytes and the table is in UTF-8, so the text is converted first;
    // byte f8 has to become the two-byte degree sign to match.
    EXPECT_EQ(utf8FromCp437(r.text), c.expected);
    EXPECT_EQ(r.keyCode, c.keyCode);
    EXPECT_EQ(r.beeps, c.beeps);
}

// Editing starts on the first character in overstrike mode. In a full field of width 3, "abcdefg"
// gives "abg": d, e, f and g each overwrite the last cell. In "abcde" at width 5 an inserted X
// finds no room, beeps once and leaves insert mode, so Y after Home replaces the a. For
// BackspaceDeletesLeft, End and Backspace give "ab", Left puts the cursor on b, and the second
// Backspace removes a.
INSTANTIATE_TEST_SUITE_P(
    Scripts, EditKeys,
    testing::Values(
        KeyCase{"OverstrikeReplaces", "abc", 5, any, false, "X{Enter}", "Xbc", 13, 0},
        KeyCase{"OverstrikeAppendsAtEnd", "abc", 5, any, false, "{End}de{Enter}", "abcde", 13, 0},
        KeyCase{"InsertBeforeCursor", "abc", 5, any, false, "{Right}{Ins}XY{Esc}", "aXYbc", 27, 0},
        KeyCase{"InsertAtEndAppendsOnlyTheCharacter", "ab", 5, any, false, "{End}{Ins}c{Enter}", "abc", 13,
                0},
        KeyCase{"InsertIntoFullFieldBeepsThenOverstrikes", "abcde", 5, any, false, "{Ins}X{Home}Y{Enter}",
                "Ybcde", 13, 1},
        KeyCase{"DeleteToOneThenTypeGivesOneCharacter", "abc", 5, any, false, "{Del}{Del}X{Enter}", "X", 13,
                0},
        KeyCase{"DeleteLastCharacter", "a", 5, any, false, "{Del}{Enter}", "", 13, 0},
        KeyCase{"DeleteAfterOnlyCharacterEmptiesIt", "a", 5, any, false, "{End}{Del}{Enter}", "", 13, 0},
        KeyCase{"DeleteAtEndOfLongerTextKeepsIt", "ab", 5, any, false, "{End}{Del}{Enter}", "ab", 13, 0},
        KeyCase{"BackspaceAtFirstDeletesUnderCursor", "abc", 5, any, false, "{Bksp}{Enter}", "bc", 13, 0},
        KeyCase{"BackspaceDeletesLeft", "abc", 5, any, false, "{End}{Bksp}{Left}{Bksp}{Enter}", "b", 13, 0},
        KeyCase{"TabMovesRight", "abc", 5, any, false, "{Tab}{Tab}X{Enter}", "abX", 13, 0},
        KeyCase{"HomeAndEnd", "abc", 5, any, false, "{End}{Home}Z{End}Y{Enter}", "ZbcY", 13, 0},
        KeyCase{"LeftStopsAtFirst", "abc", 5, any, false, "{Left}{Left}Q{Enter}", "Qbc", 13, 0},
        KeyCase{"TypingPastWidthStaysInWidth", "", 3, any, false, "abcdefg{Enter}", "abg", 13, 0},
        KeyCase{"LongTextCutOnEntry", "abcdefgh", 5, any, false, "{Enter}", "abcde", 13, 0},
        KeyCase{"FiguresOnly", "", 12, figures, false, "a 1+-.,/9e{Enter}", "1+-.,/9", 13, 3},
        KeyCase{"ClassCRefusesDigitsAndPunctuation", "", 8, noFigures, false, "ab1,-c.9{Enter}", "abc", 13,
                5},
        KeyCase{"UpperCaseAndDegree", "", 6, any, true, "ab)1{Enter}", "AB°1", 13, 0},
        KeyCase{"LowerCaseKept", "", 6, any, false, "ab){Enter}", "ab)", 13, 0},
        KeyCase{"UnknownExtendedKeyRefused", "ab", 5, any, false, "{F11}{Enter}", "ab", 13, 1},
        KeyCase{"AnyKeyEndsClassX", "ab", 5, anyKeyEnds, false, "q", "ab", 'q', 0},
        KeyCase{"FunctionKeyEnds", "ab", 5, any, false, "c{F8}", "cb", 266, 0},
        KeyCase{"AltMEnds", "ab", 5, any, false, "{AltM}", "ab", 250, 0},
        // Typed characters whose codes equal Alt+letter numbers (° 248, µ 230, ß 225) are entered.
        KeyCase{"CharactersWithAltCodesAreText", "", 5, any, false, "\xf8\xe6\xe1{Enter}", "°µß", 13, 0},
        KeyCase{"PgDnEnds", "ab", 5, any, false, "{PgDn}", "ab", 281, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFieldTest, EditFieldRefusesControlAndUnknownKeysWithBeep) {
    // An unknown extended key (F11) and a control character leave the text alone and beep.
    EditRun r = runEdit(field("ab", 5), "{F11}" + std::string(1, '\x01') + "{Enter}");
    // Neither refused key may move the cursor or overwrite the a under it.
    EXPECT_EQ(r.text, "ab");
    EXPECT_EQ(r.beeps, 2);
}

// The steps tell a caller which way to move on after the field: lineStep down or up, columnStep
// right or left.
struct StepCase {
    std::string keys;
    // With this set, Left and Right end the edit instead of moving the cursor.
    bool leftRightEnd;
    FieldCharacters characters;
    int lineStep, columnStep, keyCode;
};

class EditSteps : public InTempDir, public testing::WithParamInterface<StepCase> {};

TEST_P(EditSteps, NavigationCountersFollowEndingKey) {
    const auto& c = GetParam();
    EditFieldOptions options = field("abc", 5, c.characters);
    options.leftRightEnd = c.leftRightEnd;
    EditRun r = runEdit(options, c.keys);
    EXPECT_EQ(r.lineStep, c.lineStep);
    EXPECT_EQ(r.columnStep, c.columnStep);
    EXPECT_EQ(r.keyCode, c.keyCode);
}

// Enter and Down step one line and the page keys 17, while Esc steps nowhere. "{End}{Left}" ends
// with -1 although the cursor stands behind the text, so Left need not reach the first character.
// In the last case Left and Right only move the cursor and leave no trace in the counters: Enter
// gives 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditSteps,
    testing::Values(StepCase{"{Enter}", false, any, 1, 0, 13}, StepCase{"{Down}", false, any, 1, 0, 280},
                    StepCase{"{Up}", false, any, -1, 0, 272}, StepCase{"{PgUp}", false, any, -17, 0, 273},
                    StepCase{"{PgDn}", false, any, 17, 0, 281}, StepCase{"{Esc}", false, any, 0, 0, 27},
                    StepCase{"{End}{Left}", true, any, 0, -1, 275}, StepCase{"{Right}", true, any, 0, 1, 277},
                    StepCase{" ", false, anyKeyEnds, 0, 1, 32},
                    StepCase{"{Left}{Right}{Enter}", false, any, 1, 0, 13}));

TEST_F(EditFieldTest, EditFieldDrawsFinishedField) {
    fillScreen();
    EditFieldOptions options = field("ab", 5, figures);
    // The flags that are on together here decide the finished colour checked below along with the
    // character class.
    options.upperCase = options.leftRightEnd = options.arrow = true;
    // The 1 overstrikes the a and gives "1b". The b stays although the field takes figures only,
    // because the class is applied to typed keys and not to the text given.
    EditRun r = runEdit(options, "1{Enter}");
    EXPECT_EQ(r.finishedColour, 5);
    // Brackets and arrow blanked, text in colour 5 on the background.
    EXPECT_EQ(rowSpan(5, 9, 22), ". 1b    .    .");
    // Column 11 holds the first character, which was under the blinking cursor during the edit and
    // must have lost its blink and its cursor colours.
    EXPECT_EQ(screenBuffer().at(5, 11).fg, 5);
    EXPECT_EQ(screenBuffer().at(5, 11).bg, 7);
    EXPECT_FALSE(screenBuffer().at(5, 11).blink);
}

// Two unfinished fields: one with the arrow and the cursor on a character, one with the cursor
// behind the text in insert mode.
TEST_F(EditFieldTest, EditFieldDrawsBracketsCursorAndArrow) {
    EditFieldOptions withArrow = field("abc", 5);
    withArrow.arrow = true;
    editUntilKeysRunOut(withArrow, "");
    EXPECT_EQ(rowSpan(5, 10, 21), "[abc  ] <-- ");
    // A reference to the live buffer, so the checks after the second run read that run's screen.
    const auto& sb = screenBuffer();
    EXPECT_EQ(sb.at(5, 10).fg, 0);
    EXPECT_EQ(sb.at(5, 10).bg, 7);
    // Column 12 holds the b, a character away from the cursor, and so shows the plain field
    // colours, white on 4.
    EXPECT_EQ(sb.at(5, 12).fg, 15);
    EXPECT_EQ(sb.at(5, 12).bg, 4);
    // Cursor on the first character: blinking blue on green.
    EXPECT_EQ(sb.at(5, 11).fg, 1);
    EXPECT_TRUE(sb.at(5, 11).blink);
    EXPECT_EQ(sb.at(5, 11).bg, 2);
    // Arrow: blinking white on blue, at column + width + 3.
    EXPECT_EQ(sb.at(5, 18).fg, 15);
    EXPECT_TRUE(sb.at(5, 18).blink);
    EXPECT_EQ(sb.at(5, 18).bg, 1);

    // At the end of the text the cursor is a full block that never enters the text; INSERT shows white on 9.
    editUntilKeysRunOut(field("abc", 5), "{End}{Ins}");
    EXPECT_EQ(rowSpan(5, 10, 16), "[abc█ ]");
    // The text fills columns 11 to 13, so End puts the cursor in 14.
    EXPECT_EQ(sb.at(5, 14).fg, 15);
    EXPECT_TRUE(sb.at(5, 14).blink);
    EXPECT_EQ(sb.at(5, 14).bg, 9);
}

TEST_F(EditFieldTest, EditFieldNeverWritesOutsideItsField) {
    fillScreen();
    // Longer than a whole screen row, so text that ran on would show on the next one.
    std::string paste(200, 'z');
    EditFieldOptions options = field("", 6);
    options.row = 12, options.column = 30;
    // Pastes in overstrike and again after Ins; the field is already full by then, so the second
    // paste cannot lengthen it either.
    EditRun r = runEdit(options, paste + "{Ins}" + paste + "{F11}{Enter}");
    EXPECT_EQ(r.text, "zzzzzz");
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // The field's own cells: the opening bracket in 30, six characters in 31 to 36 and the
            // closing bracket in 37.
            if (row == 12 && col >= 30 && col <= 37) continue;
            // ASSERT stops at the first changed cell instead of reporting up to 1992 of them.
            ASSERT_EQ(screenBuffer().at(row, col).ch, '.') << row << "," << col;
        }
    }
    // A field reaching past the right edge is clipped, never wrapped onto the next row.
    fillScreen();
    options = field("", 10);
    // With width 10 the closing bracket would fall in column 86 and the arrow in 88, both past the
    // last column, 80.
    options.row = 12, options.column = 75, options.arrow = true;
    runEdit(options, paste + "{Enter}");
    EXPECT_EQ(rowSpan(13, 1, 80), std::string(80, '.'));
    EXPECT_EQ(rowSpan(11, 1, 80), std::string(80, '.'));
}

TEST_F(EditFieldTest, ZeroWidthFieldTakesOneKey) {
    fillScreen();
    editUntilKeysRunOut(field("abc", 0), "");
    // With no cell between them the brackets stand side by side in columns 10 and 11.
    EXPECT_EQ(rowSpan(5, 10, 11), "[]");
    fillScreen();
    EditFieldOptions noBrackets = field("abc", 0);
    noBrackets.noBrackets = true;
    editUntilKeysRunOut(noBrackets, "");
    // Without brackets nothing is drawn at all, not even a cursor, so the dots remain.
    EXPECT_EQ(rowSpan(5, 10, 11), "..");
    EditRun r = runEdit(field("abc", 0, anyKeyEnds), "q");
    EXPECT_EQ(r.keyCode, 'q');
    // The given "abc" is cut to the width, here to nothing, before the key ends the edit.
    EXPECT_EQ(r.text, "");
}

TEST_F(EditFieldTest, ZeroWidthKeyReaderTakesCursorKeysOnAnEmptyText) {
    // A key reader without a field: the cursor may move off the empty text; Delete and Backspace there do
    // nothing.
    EditFieldOptions keyReader = field("", 0, figures);
    // No width and no brackets: the editor only waits for keys and shows nothing.
    keyReader.noBrackets = true;
    EditRun r = runEdit(keyReader, "{Left}{Del}{Bksp}{Left}{Left}{Del}{F9}");
    EXPECT_EQ(r.keyCode, keyF9);
    EXPECT_EQ(r.text, "");
    // The cursor moved right past the text, then Backspace (found by the random-key soak): nothing to remove.
    r = runEdit(keyReader, "{Tab}{Tab}F{Bksp}{Bksp}{F9}");
    // The F cannot enter, being no figure and having no cell to go to, so both Backspaces meet an
    // empty text.
    EXPECT_EQ(r.keyCode, keyF9);
    EXPECT_EQ(r.text, "");
    EditFieldOptions visible = field("ab", 5);
    // Right pressed past the end must not make Backspace work on a place without a character: one
    // Backspace still removes the b.
    r = runEdit(visible, "{End}{Right}{Right}{Bksp}{Enter}");
    EXPECT_EQ(r.text, "a");
}

// Here width is only the window, 20 cells, and maxLength bounds the text.
TEST_F(EditFieldTest, ScrollingFieldKeepsTextLongerThanWindow) {
    useHeadless("{End}/deeper/still{Enter}");
    std::string text = "/home/user/a-rather-long-folder-name/with/several/levels/data";
    EditFieldOptions options{
        .row = 7, .column = 19, .width = 20, .maxLength = 1024, .background = 7, .text = text};
    EditFieldResult r = editFieldScrolling(options);
    EXPECT_EQ(r.text, "/home/user/a-rather-long-folder-name/with/several/levels/data/deeper/still");
    EXPECT_EQ(r.keyCode, 13);
    EXPECT_EQ(rowSpan(7, 20, 39), "/home/user/a-rather-"); // finished field shows its start
    EXPECT_EQ(rowSpan(7, 40, 41), "  ");

    // While editing at the end, the window shows the text around the cursor, within the field.
    useHeadless("{End}");
    // 40 characters against 20 cells. The cursor block behind the text takes one cell, which
    // leaves 19 for the text: nine letters a and the ten digits.
    options.text = std::string(30, 'a') + "0123456789";
    EXPECT_THROW(static_cast<void>(editFieldScrolling(options)), KeysExhausted);
    EXPECT_EQ(rowSpan(7, 19, 40), "[aaaaaaaaa0123456789█]");
    // The options handed in keep their full text; only the window is shortened.
    EXPECT_EQ(options.text.size(), 40u);
}

TEST_F(EditFieldTest, NumberInputBox) {
    std::vector<std::string> lines{"", "Give the value", "Ratio R ="};
    struct Case {
        const char* keys;
        float start, expected;
    } cases[] = {
        {"{Esc}", 3, 3},
        {"12.5ab{Enter}", 3, 12.5f}, // letters are refused; the text stays 12.5
        {"{Del}{Enter}", 0.25f, 25}, // ".25" loses its point
        {"{Del}{Del}{Del}{Del}-4{Enter}", 7, -4},
        {"1.5+{Enter}", 0, 1.5f}, // numeric prefix
        {"{Esc}", -2.5f, -2.5f},
    };
    // The field opens with the start value as its text and the cursor on its first character. From
    // 3, the typed 1 replaces the 3 and "2.5" follows, giving 12.5; from 7, the first Del empties
    // the field and the other three do nothing.
    for (const auto& c : cases) {
        useHeadless(c.keys);
        // The box writes its answer into the variable passed, and Esc leaves that variable as it
        // was, so each case works on a copy of its start value.
        float v = c.start;
        numberInputBox(1, 15, 8, 20, 2, 30, lines, v);
        EXPECT_FLOAT_EQ(v, c.expected) << c.keys;
    }
    // Frame and the field directly after the last line.
    useHeadless("");
    float v = 12.5f;
    EXPECT_THROW(numberInputBox(1, 15, 8, 20, 2, 30, lines, v), KeysExhausted);
    // The box starts at row 8, column 20. Its frame spans columns 21 to 54 with a blank on either
    // side, and the text of 30 columns begins in 24.
    EXPECT_EQ(rowSpan(8, 20, 55), " ╔═" + std::string() + "══════════════════════════════" + "═╗ ");
    EXPECT_EQ(rowSpan(9, 20, 24), " ║  G");
    // The nine characters of the last line fill columns 24 to 32, so the opening bracket falls in
    // 33.
    EXPECT_EQ(rowSpan(10, 24, 39), "Ratio R =[12.5 ]");
    EXPECT_EQ(rowSpan(11, 20, 22), " ╚═");
    EXPECT_EQ(screenBuffer().at(10, 33).bg, 1); // bracket in the box background

    // A line as long as the box is wide shows in full, up to the right frame.
    const std::string full = "Minimum inclination of vertical p, b, or t axis";
    std::vector<std::string> question{"", full, "(45-90) : "};
    useHeadless("");
    v = 60;
    EXPECT_THROW(numberInputBox(7, 0, 9, 20, 2, static_cast<int>(full.size()), question, v), KeysExhausted);
    // The 47 characters fill columns 24 to 70 and the frame follows directly in 71.
    EXPECT_EQ(rowSpan(10, 20, 72), " ║  " + full + "║ ");
    // The last line is 10 characters long with its final blank, which puts the bracket in 34.
    EXPECT_EQ(rowSpan(11, 34, 37), "[60 ");
}

// A field that opens with its text selected (the file names of the file dialog).
struct SelectedCase {
    const char* name;
    std::string keys;
    std::string expected;
    int beeps;
};

// A fixture of its own, because a parameterised suite is tied to one type of case.
class SelectedText : public InTempDir, public testing::WithParamInterface<SelectedCase> {};

TEST_P(SelectedText, FirstCharacterReplacesItOtherKeysDropTheSelection) {
    const auto& c = GetParam();
    EditFieldOptions options = field("QUAKES", 8);
    options.selected = true;
    EditRun r = runEdit(options, c.keys);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.beeps, c.beeps);
}

// Only the first accepted character replaces the whole text. After Del the selection is gone,
// leaving "UAKES", so X overstrikes the U and gives "XAKES". F11 is refused with a beep and
// changes nothing, so the D after it still replaces all of QUAKES.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SelectedText,
    testing::Values(SelectedCase{"TypedNameReplacesAll", "DIGNE{Enter}", "DIGNE", 0},
                    SelectedCase{"InInsertModeToo", "{Ins}DIGNE{Enter}", "DIGNE", 0},
                    SelectedCase{"EnterKeepsTheText", "{Enter}", "QUAKES", 0},
                    SelectedCase{"EndThenTypeAppends", "{End}2{Enter}", "QUAKES2", 0},
                    SelectedCase{"HomeThenTypeOverstrikes", "{Home}S{Enter}", "SUAKES", 0},
                    SelectedCase{"RightThenTypeOverstrikes", "{Right}X{Enter}", "QXAKES", 0},
                    SelectedCase{"LeftThenTypeOverstrikes", "{Left}S{Enter}", "SUAKES", 0},
                    SelectedCase{"BackspaceDeletesOneOnly", "{Bksp}{Enter}", "UAKES", 0},
                    SelectedCase{"DeleteDeletesOneOnly", "{Del}X{Enter}", "XAKES", 0},
                    // A refused key leaves the selection for the next character.
                    SelectedCase{"RefusedKeyKeepsSelection", "{F11}D{Enter}", "D", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFieldTest, SelectedTextIsShownTurnedRoundUntilDropped) {
    EditFieldOptions options = field("QUAKES", 8);
    options.selected = true;
    editUntilKeysRunOut(options, "");
    const auto& sb = screenBuffer();
    EXPECT_EQ(rowSpan(5, 10, 19), "[QUAKES  ]");
    // Column 13 holds the A. The usual white 15 on 4 is swapped to 4 on 15 while the text is
    // selected.
    EXPECT_EQ(sb.at(5, 13).fg, 4); // a selected character
    EXPECT_EQ(sb.at(5, 13).bg, 15);
    EXPECT_EQ(sb.at(5, 17).bg, 4); // the field past the text
    editUntilKeysRunOut(options, "{Right}");
    // Right moves the cursor to column 12, so 13 is an ordinary character again and shows the
    // usual colours.
    EXPECT_EQ(sb.at(5, 13).fg, 15);
    EXPECT_EQ(sb.at(5, 13).bg, 4);
}
