/*
 * Drives menuBox with scripted keys and checks both the result it returns and the character grid
 * it leaves behind. A script given to runMenu has to end the menu itself, with Enter, Esc or a hot
 * key; tests of a box that is still waiting let the keys run out, catch KeysExhausted and then
 * read the screen. The first entry of the lines is the title, so item n is lines[n], and the item
 * under the highlight is highlightRow + scrollOffset. With top 3 and left 10, window row r is on
 * screen row 3 + r, its scroll marker in column 12 and its text from column 13.
 */
#include "support/fixtures.h"

#include "platform/keys.h"
#include "ui/menubox.h"

namespace {
// The part of the menu's result that the tests compare. highlightRow counts from 1 inside the
// window and scrollOffset is the number of items hidden above it, so row 4 with offset 6 means
// item 10.
struct MenuRun {
    std::string chosen;
    int keyCode = -1;
    int highlightRow = 0;
    int scrollOffset = 0;
};

// Repeats a whole string because the frame and shadow glyphs take several bytes in UTF-8, which
// the count-and-character constructor of std::string can't repeat.
std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Numbers the items from 1 behind the title, so the text "item 5" is at lines[5] and a chosen text
// tells its position directly.
std::vector<std::string> numberedItems(int n) {
    std::vector<std::string> lines{"Title"};
    for (int i = 1; i <= n; ++i)
        lines.push_back("item " + std::to_string(i));
    return lines;
}

// Runs one menu to its end. The key script is installed before menuBox is called, since the menu
// reads from it; a script that doesn't end the menu lets KeysExhausted out of here and the test
// fails. itemCount isn't set, so the number of items is left to menuBox.
MenuRun runMenu(const std::vector<std::string>& lines, int visibleRows, int mode, const std::string& keys,
                int top = 3, int left = 10, int width = 30, int background = 3, int startRow = 0,
                int startOffset = 0) {
    useHeadless(keys);
    MenuBoxResult m = menuBox({.colours = {background, 0},
                               .place = {top, left, visibleRows, width},
                               .lines = lines,
                               .mode = mode,
                               .highlightRow = startRow,
                               .scrollOffset = startOffset});
    MenuRun r;
    r.chosen = m.chosenText;
    r.keyCode = m.keyCode;
    r.highlightRow = m.highlightRow;
    r.scrollOffset = m.scrollOffset;
    return r;
}
} // namespace

using MenuBoxTest = InTempDir;

// Pins the whole layout for top 10 and two visible rows: title frame on row 10, items on 11 and
// 12, rule on 13, footer on 14, bottom frame on 15, shadow on 16.
TEST_F(MenuBoxTest, DrawsFrameTitleFooterAndShadow) {
    runMenu({" Exit ", "  <C>: Cancel", "  <X>: Exit"}, 2, -2, "{Esc}", 10, 10, 30);
    // Frame line: blank, corner, rule split around the title, corner, blank; w + 4 = 34 columns from
    // column 10.
    EXPECT_EQ(rowSpan(10, 10, 43), " ╔═" + rep("═", 10) + "  Exit  " + rep("═", 10) + "═╗ ");
    // The 30 inner columns are one for the scroll marker, 13 for the item text and 16 of padding.
    // The two shadow columns, 44 and 45, follow the blank that closes the box at column 43.
    EXPECT_EQ(rowSpan(11, 10, 45), " ║   <C>: Cancel" + std::string(16, ' ') + "║ ██");
    EXPECT_EQ(rowSpan(13, 10, 45), " ║" + rep("─", 30) + "║ ██");
    EXPECT_EQ(rowSpan(14, 10, 45), " ║ <Esc>=Exit  <Enter>=Select   ║ ██");
    EXPECT_EQ(rowSpan(15, 10, 45), " ╚" + rep("═", 30) + "╝ ██");
    // The shadow is shifted two columns right and one row down: it starts at column 12 instead of
    // 10, and the title row has none beside it.
    EXPECT_EQ(rowSpan(16, 12, 45), rep("█", 34));
    EXPECT_EQ(rowSpan(16, 10, 11), "  ");
    EXPECT_EQ(screenBuffer().at(11, 44).fg, 0); // shadow black
    EXPECT_EQ(screenBuffer().at(10, 11).bg, 3);
    // Nothing drawn outside the box and its shadow.
    EXPECT_EQ(rowSpan(9, 1, 80), std::string(80, ' '));
    EXPECT_EQ(rowSpan(17, 1, 80), std::string(80, ' '));
    EXPECT_EQ(rowSpan(12, 46, 80), std::string(35, ' '));
}

// Asks for boxes that are too tall, too narrow and too wide, and finds the size really used from
// where the corners land. The screen is cleared between them so that a corner or shadow of the
// previous box can't satisfy the next check.
TEST_F(MenuBoxTest, SizesAreClampedAndLongTitlesKeepTheirEnd) {
    // visibleRows 30 at top 4 becomes 16: bottom frame on row 4 + 16 + 3.
    runMenu(numberedItems(3), 30, 0, "{Esc}", 4, 10, 30);
    // 4 + 16 + 3 = 23, which leaves row 24 for the shadow.
    EXPECT_EQ(rowSpan(23, 11, 11), "╚");
    clearScreen();
    // width 20 becomes 26: right corner at left + 27.
    runMenu(numberedItems(3), 3, 0, "{Esc}", 2, 5, 20);
    // The right corner is in column left + width + 2, here 5 + 26 + 2 = 33, and the shadow takes
    // the two columns after the closing blank, 35 and 36.
    EXPECT_EQ(rowSpan(2, 33, 34), "╗ ");
    EXPECT_EQ(rowSpan(3, 35, 36), "██");
    clearScreen();
    // width 70 at left 10 becomes 65.
    runMenu(numberedItems(3), 3, 0, "{Esc}", 2, 10, 70);
    // Here the corner is at 10 + 65 + 2 = 77 and the shadow ends in column 80, the last one of the
    // screen, so 65 is the widest box that fits at left 10.
    EXPECT_EQ(rowSpan(2, 77, 78), "╗ ");
    EXPECT_EQ(rowSpan(3, 79, 80), "██");
    clearScreen();
    // A title longer than w - 4 keeps its last w - 4 characters (here 26 of
    // "0123456789abcdefghijklmnopqrst").
    runMenu({"0123456789abcdefghijklmnopqrst", "a"}, 2, 0, "{Esc}", 2, 5, 30);
    EXPECT_EQ(rowSpan(2, 5, 38), " ╔═ 456789abcdefghijklmnopqrst ═╗ ");
}

// With left 5 the text starts in column 8, so 28 characters end in column 35; column 36 stays
// blank before the frame in column 37.
TEST_F(MenuBoxTest, ItemsAreCutToWidthMinusTwo) {
    std::string longItem(60, 'x');
    runMenu({"T", longItem}, 2, 0, "{Esc}", 2, 5, 30);
    EXPECT_EQ(rowSpan(3, 8, 36), std::string(28, 'x') + " ");
    EXPECT_EQ(rowSpan(3, 37, 37), "║");
}

// One walk through a list: items and rows set its length and the window height, the other fields
// say where the keys should end. An empty chosen stands for leaving with Esc, and the test derives
// the expected key code 27 or 13 from it.
struct NavCase {
    const char* name;
    int items, rows;
    const char* keys;
    std::string chosen; // mode 0: the whole item
    int highlightRow, scrollOffset;
};

class MenuNavigation : public InTempDir, public testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavigation, EndsOnExpectedItem) {
    const auto& c = GetParam();
    MenuRun r = runMenu(numberedItems(c.items), c.rows, 0, c.keys);
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(r.keyCode, c.chosen.empty() ? 27 : 13);
    EXPECT_EQ(r.highlightRow, c.highlightRow);
    EXPECT_EQ(r.scrollOffset, c.scrollOffset);
}

// With 10 items in 4 rows the largest offset is 6. Two PgDn therefore go from offset 0 to 4 and
// then to 6 rather than 8, giving row 1 + 6 = item 7; a third can't scroll and moves the highlight
// to row 4, item 10. Down and Up wrap around when the list fits the window and stop at the ends
// when it doesn't.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuNavigation,
    testing::Values(
        NavCase{"DownWrapsInShortList", 3, 5, "{Down}{Down}{Down}{Enter}", "item 1", 1, 0},
        NavCase{"UpWrapsInShortList", 3, 5, "{Up}{Enter}", "item 3", 3, 0},
        NavCase{"DownAtEndOfLongListStays", 10, 4, "{End}{Down}{Enter}", "item 10", 4, 6},
        NavCase{"UpAtTopOfLongListStays", 10, 4, "{Up}{Enter}", "item 1", 1, 0},
        NavCase{"EndInShortList", 3, 5, "{End}{Enter}", "item 3", 3, 0},
        NavCase{"DownScrollsAtBottomRow", 10, 4, "{Down}{Down}{Down}{Down}{Down}{Enter}", "item 6", 4, 2},
        NavCase{"UpScrollsBackAtTopRow", 10, 4, "{End}{Up}{Up}{Up}{Up}{Enter}", "item 6", 1, 5},
        NavCase{"PgDnMovesAWindow", 10, 4, "{PgDn}{Enter}", "item 5", 1, 4},
        NavCase{"PgDnStopsAtLastPage", 10, 4, "{PgDn}{PgDn}{Enter}", "item 7", 1, 6},
        NavCase{"PgDnOnLastPageGoesToBottomRow", 10, 4, "{PgDn}{PgDn}{PgDn}{Enter}", "item 10", 4, 6},
        NavCase{"PgDnInShortListRefused", 3, 5, "{PgDn}{Enter}", "item 1", 1, 0},
        NavCase{"PgUpMovesAWindow", 10, 4, "{End}{PgUp}{Enter}", "item 6", 4, 2},
        NavCase{"PgUpPastTopGoesToFirst", 10, 4, "{End}{PgUp}{PgUp}{Enter}", "item 1", 1, 0},
        NavCase{"HomeAfterEnd", 10, 4, "{End}{Home}{Enter}", "item 1", 1, 0},
        NavCase{"EscChoosesNothing", 10, 4, "{Down}{Esc}", "", 2, 0},
        NavCase{"LettersDoNothingInMode0", 3, 5, "abc{Down}{Enter}", "item 2", 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 2 with offset 3 is a valid start and gives item 5. Row 9 doesn't exist in a window of 4, so
// the menu opens on the last page with its bottom row highlighted: 4 + 6 = item 10.
TEST_F(MenuBoxTest, StartPositionIsKeptAndOversizedRowGoesToLastPage) {
    MenuRun r = runMenu(numberedItems(10), 4, 0, "{Enter}", 3, 10, 30, 3, 2, 3);
    EXPECT_EQ(r.chosen, "item 5");
    r = runMenu(numberedItems(10), 4, 0, "{Enter}", 3, 10, 30, 3, 9, 0);
    EXPECT_EQ(r.chosen, "item 10");
    EXPECT_EQ(r.highlightRow, 4);
    EXPECT_EQ(r.scrollOffset, 6);
}

// The scripts run out on purpose, so the markers are read while the menu still waits for a key.
// After End the offset is 1: items 2 to 5 fill screen rows 4 to 7, with one item hidden above and
// none below.
TEST_F(MenuBoxTest, ScrollMarkersShowHiddenLines) {
    // 5 items in 4 rows: "v" on the fourth row at once, no "^".
    useHeadless("{End}");
    MenuBoxOptions options{
        .colours = {3, 0}, .place = {3, 10, 4, 30}, .lines = numberedItems(5), .itemCount = 5, .mode = 0};
    try {
        static_cast<void>(menuBox(options));
    } catch (KeysExhausted&) {
    }
    EXPECT_EQ(rowSpan(7, 12, 12), " "); // after End: no "v"
    EXPECT_EQ(rowSpan(4, 12, 12), "^");
    EXPECT_EQ(screenBuffer().at(4, 12).fg, 14);
    EXPECT_TRUE(screenBuffer().at(4, 12).blink);
    EXPECT_EQ(rowSpan(4, 13, 18), "item 2");
    EXPECT_EQ(rowSpan(7, 13, 18), "item 5");

    // The same options open at item 1 again. The screen isn't cleared in between, so this also
    // checks that the new box wipes the "^" left by the first one.
    useHeadless("");
    try {
        static_cast<void>(menuBox(options));
    } catch (KeysExhausted&) {
    }
    EXPECT_EQ(rowSpan(7, 12, 12), "v");
    EXPECT_EQ(rowSpan(4, 12, 12), " ");
    EXPECT_EQ(rowSpan(4, 13, 18), "item 1");
}

// Offset 8 is past the last full page, which starts at 6, yet it is kept because the highlighted
// row holds an item. Items 9 and 10 take rows 4 and 5, and the rows below must come out blank.
TEST_F(MenuBoxTest, ScrolledWindowBlanksRowsPastLastItem) {
    // Start on a page whose window reaches past the list (offset 8 of 10 items, 4 rows).
    useHeadless("");
    try {
        static_cast<void>(menuBox({.colours = {3, 0},
                                   .place = {3, 10, 4, 30},
                                   .lines = numberedItems(10),
                                   .itemCount = 10,
                                   .mode = 0,
                                   .highlightRow = 1,
                                   .scrollOffset = 8}));
    } catch (KeysExhausted&) {
    }
    EXPECT_EQ(rowSpan(4, 13, 19), "item 9 ");
    EXPECT_EQ(rowSpan(6, 13, 20), "        ");
}

// Expected colours for one mode and box background: the foreground of an ordinary item, then both
// colours of the highlighted one.
struct ColourCase {
    int mode, background;
    int itemFg, highFg, highBg;
};

class MenuColours : public InTempDir, public testing::WithParamInterface<ColourCase> {};

// No key is sent, so item 1 on row 4 keeps the highlight and item 2 on row 5 shows the ordinary
// colours. The box foreground 15 differs from the item and highlight colours in the cases, which
// shows that it reaches the frame and not the items.
TEST_P(MenuColours, ItemAndHighlightColoursFollowMode) {
    const auto& c = GetParam();
    useHeadless("");
    try {
        static_cast<void>(menuBox({.colours = {c.background, 15},
                                   .place = {3, 10, 4, 30},
                                   .lines = numberedItems(3),
                                   .itemCount = 3,
                                   .mode = c.mode}));
    } catch (KeysExhausted&) {
    }
    const Cell& item = screenBuffer().at(5, 13); // item 2, not highlighted
    EXPECT_EQ(item.fg, c.itemFg);
    EXPECT_EQ(item.bg, c.background);
    const Cell& high = screenBuffer().at(4, 13);
    EXPECT_EQ(high.fg, c.highFg);
    EXPECT_EQ(high.bg, c.highBg);
    EXPECT_FALSE(high.blink);
    EXPECT_EQ(screenBuffer().at(3, 12).fg, 15); // frame in the box foreground
}

// Modes -2 and 0 share one colour scheme and mode -1 has another, but background 4 gives the
// scheme of mode -1 in modes -2 and 0 as well. On background 3 in mode -1 the highlighted item
// looks like the others.
INSTANTIATE_TEST_SUITE_P(Modes, MenuColours,
                         testing::Values(ColourCase{-2, 3, 5, 14, 5}, ColourCase{-1, 3, 14, 14, 3},
                                         ColourCase{0, 7, 5, 14, 5}, ColourCase{-2, 4, 14, 14, 3},
                                         ColourCase{0, 4, 14, 14, 3}));

// Blinking marks the choice once the menu is left; the colour tests check that a highlight doesn't
// blink while the menu waits. In mode -1 the key code is the item number, here 2, even though
// Enter made the choice.
TEST_F(MenuBoxTest, ChosenLineBlinksOnLeaving) {
    MenuRun r = runMenu({"T", "<A> one", "<B> two"}, 4, -1, "{Down}{Enter}");
    EXPECT_EQ(r.chosen, "B");
    EXPECT_EQ(r.keyCode, 2);
    const Cell& c = screenBuffer().at(5, 13);
    EXPECT_EQ(c.fg, 14);
    EXPECT_TRUE(c.blink);
    EXPECT_EQ(c.bg, 3);
    EXPECT_EQ(screenBuffer().at(4, 13).fg, 14); // item 1 back in item colour
    EXPECT_FALSE(screenBuffer().at(4, 13).blink);
}

// Covers how the key between the brackets is found: at any position in the item, with two items
// sharing P, longer than one letter, unclosed, or absent. Modes -2 and -1 return that key and the
// item number; mode 0 returns the item text unchanged with its leading blank.
TEST_F(MenuBoxTest, KeysOfItemsByMode) {
    std::vector<std::string> lines{"T",
                                   "no key here",
                                   " <P>rinter name",
                                   "  <C>: Cancel",
                                   " <P>reset",
                                   "        <LPT1:>           ",
                                   " e<X>it",
                                   "<open"};
    // Mode -2: a hot key chooses the first item with that key, returning key and item number.
    MenuRun r = runMenu(lines, 8, -2, "P");
    EXPECT_EQ(r.chosen, "P");
    EXPECT_EQ(r.keyCode, 2);
    r = runMenu(lines, 8, -2, "x"); // typed in lower case
    EXPECT_EQ(r.chosen, "X");
    EXPECT_EQ(r.keyCode, 6);
    // Enter on an item without brackets does nothing; the loop goes on.
    r = runMenu(lines, 8, -2, "{Enter}{End}{Up}{Up}{Enter}");
    EXPECT_EQ(r.chosen, "LPT1:");
    EXPECT_EQ(r.keyCode, 5);
    // A "<" without ">" gives the rest of the item.
    r = runMenu(lines, 8, -2, "{End}{Enter}");
    EXPECT_EQ(r.chosen, "open");
    EXPECT_EQ(r.keyCode, 7);
    // Mode -1: a key of one letter answers to it; the longer "<LPT1:>" takes no hot key.
    r = runMenu(lines, 8, -1, "p");
    EXPECT_EQ(r.chosen, "P");
    EXPECT_EQ(r.keyCode, 2);
    r = runMenu(lines, 8, -1, "L{Esc}");
    EXPECT_EQ(r.chosen, "");
    EXPECT_EQ(r.keyCode, 27);
    // Mode 0: the whole item, key code 13.
    r = runMenu(lines, 8, 0, "{Down}{Enter}");
    EXPECT_EQ(r.chosen, " <P>rinter name");
    EXPECT_EQ(r.keyCode, 13);
}

// Item 9 is hidden when the menu opens, as the window shows items 1 to 4. Only the sum of row and
// offset is checked, so the menu may scroll it to whichever row it likes, and the screen must show
// it on that row.
TEST_F(MenuBoxTest, HotKeyOutsideWindowIsBroughtIntoView) {
    auto lines = numberedItems(10);
    lines[9] = "<Z> ninth";
    MenuRun r = runMenu(lines, 4, -2, "z");
    EXPECT_EQ(r.chosen, "Z");
    EXPECT_EQ(r.keyCode, 9);
    EXPECT_EQ(r.highlightRow + r.scrollOffset, 9);
    EXPECT_EQ(rowSpan(3 + r.highlightRow, 13, 21), "<Z> ninth");
}

// With nothing but a title there is no item to move to or choose, so the movement keys, Enter and
// the letter must all be ignored without ending the menu.
TEST_F(MenuBoxTest, EmptyListOnlyLeavesWithEsc) {
    MenuRun r = runMenu({"Empty"}, 3, -2, "{Down}{End}{PgDn}{Enter}x{Esc}");
    EXPECT_EQ(r.keyCode, 27);
    EXPECT_EQ(r.chosen, "");
}

// The question boxes: every letter shown between angle brackets answers, upper or lower case, whatever the
// mode; what is not shown as one letter does not.
struct LetterCase {
    const char* name;
    int mode;
    std::vector<std::string> lines;
    const char* keys;
    std::string chosen;
    int keyCode;
};

// The window is made exactly as high as the number of items, so none of them is hidden and
// scrolling plays no part in the answers.
class ShownLetters : public InTempDir, public testing::WithParamInterface<LetterCase> {};

TEST_P(ShownLetters, AnswerAsTheyShow) {
    const auto& c = GetParam();
    MenuRun r = runMenu(c.lines, static_cast<int>(c.lines.size()) - 1, c.mode, c.keys, 3, 10, 34, 4);
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(r.keyCode, c.keyCode);
}

const std::vector<std::string> yesNo{" Plot planes and slip lines ? ", "           <Y>: Yes             ",
                                     "           <N>: No              "};
// The second item has no brackets, so "N" is the one answer here and "y" must be ignored even
// though the text starts with "You".
const std::vector<std::string> sameName{" Same name as the original DATA file ! ",
                                        "  <N>: No saving                           ",
                                        "  You must save results on a different file !"};
const std::vector<std::string> helpIndex{"Help", "<EXIT> help", "<INTRODUCTION> to the KESTRA program"};
// Of the three bracketed names just "A" is a single letter; ".." and "OLD" are longer and need
// Enter.
const std::vector<std::string> folders{" Dir of /d", "<..>", "<A>", "<OLD>"};

// In mode -1 a letter returns itself in upper case with its item number, so "n" gives "N" and 2
// for yesNo but 1 for sameName, where it is the first item. In mode 0 it returns the item text
// with 13, just as Enter does. The ignored keys are followed by Esc so that the menu ends with 27.
INSTANTIATE_TEST_SUITE_P(Boxes, ShownLetters,
                         testing::Values(LetterCase{"YesUpper", -1, yesNo, "Y", "Y", 1},
                                         LetterCase{"NoLower", -1, yesNo, "n", "N", 2},
                                         LetterCase{"OtherLetterIgnored", -1, yesNo, "x{Esc}", "", 27},
                                         LetterCase{"SameNameNo", -1, sameName, "n", "N", 1},
                                         LetterCase{"KeylessLineNoAnswer", -1, sameName, "y{Esc}", "", 27},
                                         // Words between the brackets are topics, chosen with Enter only.
                                         LetterCase{"WordsTakeNoHotKey", -1, helpIndex, "ei{Esc}", "", 27},
                                         // The whole item, as Enter on it gives it.
                                         LetterCase{"WholeTextMode", 0, folders, "a", "<A>", 13},
                                         LetterCase{"WholeTextModeWordsIgnored", 0, folders, "o{Esc}", "",
                                                    27}),
                         [](const auto& info) { return std::string(info.param.name); });
