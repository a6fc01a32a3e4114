#pragma once
// The menu box: a framed, shadowed list with a title, a footer, a highlighted line, hot keys between angle
// brackets and scroll markers. Serves as menu, help pager and directory picker.
#include <string>
#include <vector>

#include "platform/keys.h"

// Modes: -2 Enter and hot keys return the item's key, key code = item number; -1 Enter returns the key, no
// hot keys; 0 or more Enter returns the whole item, key code 13. In every mode an item whose key is one
// character ("<Y>: Yes") also answers to that character, upper or lower case, as Enter on it would.
constexpr int menuModeHotKeys = -2;
constexpr int menuModeKeys = -1;
constexpr int menuModeWholeText = 0;

struct BoxColours {
    int background = 0, foreground = 7;
};
// The box's top row and left column, its rows of items and its width.
struct BoxPlace {
    int top = 1, left = 1, visibleRows = 1, width = 26;
};
struct MenuBoxOptions {
    BoxColours colours;
    BoxPlace place;
    std::vector<std::string> lines{}; // lines[0] the title, lines[1..itemCount] the items
    int itemCount = -1;               // -1: every line after the title
    int mode = menuModeHotKeys;
    int highlightRow = 0; // starting position: 1..visibleRows, 0 = first
    int scrollOffset = 0; // items above the window
};
struct MenuBoxResult {
    std::string chosenText;                 // empty after Esc
    int keyCode = 0;                        // 27 after Esc
    int highlightRow = 0, scrollOffset = 0; // the final position, to start there next time
    bool escaped() const { return keyCode == keyEsc; }
};
MenuBoxResult menuBox(const MenuBoxOptions& options);
// A menu shown again and again (the main menu of a dialog): the final position is kept in options, so the
// next showing starts where this one ended.
MenuBoxResult menuBoxAgain(MenuBoxOptions& options);

// The pure steps of the box. The hot key of items 1..n (upper case, -1 for none) in a box w wide.
std::vector<int> menuHotKeys(const std::vector<std::string>& lines, int n, int w, int mode);
// The highlight's window row (1..visible rows) and the items above the window.
struct MenuPosition {
    int row = 1, offset = 0;
};
// One key (upper-cased; Esc is the caller's) in a box of n items, v rows at a time: moves the highlight and
// returns the item chosen by Enter or a hot key, 0 for none. A move past the last item is refused.
int menuBoxKey(MenuPosition& at, int key, int n, int v, const std::vector<int>& hotKeys);

// The key of an item: the text between its first "<" and the next ">" ("" when it has no "<").
std::string menuItemKey(const std::string& item);

// Prints text at (row, column) in the colours, clipped to the 80 x 25 screen, so nothing wraps or scrolls.
void printClipped(int row, int column, const std::string& text, int foreground, int background);
