#pragma once
// The menu box: a framed, shadowed list with a title, a footer, a highlighted line, hot keys between angle
// brackets and scroll markers. Serves as menu, help pager and directory picker.
#include <string>
#include <vector>

// Modes: -2 Enter and hot keys return the item's key, key code = item number; -1 Enter returns the key, no
// hot keys; 0 or more Enter returns the whole item, key code 13.
constexpr int menuModeHotKeys = -2;
constexpr int menuModeKeys = -1;
constexpr int menuModeWholeText = 0;

// lines[0] is the title, lines[1..itemCount] the items. chosenText is empty and keyCode 27 after Esc.
// highlightRow (1..visibleRows, 0 = first) and scrollOffset (items above the window) are the starting
// position in and the final position out.
void menuBox(int background, int foreground, int top, int left, int visibleRows, int width,
             const std::vector<std::string>& lines, int itemCount, int mode, std::string& chosenText,
             int& keyCode, int& highlightRow, int& scrollOffset);

// The key of an item: the text between its first "<" and the next ">" ("" when it has no "<").
std::string menuItemKey(const std::string& item);

// Prints text at (row, column) in the colours, clipped to the 80 x 25 screen, so nothing wraps or scrolls.
void printClipped(int row, int column, const std::string& text, int foreground, int background);
