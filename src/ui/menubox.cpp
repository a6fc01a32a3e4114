/*
 * Draws a framed list box on the text screen and runs its key loop until an item is chosen or Esc
 * is pressed. menuBox fits the wanted size and starting position to the screen and the list, draws
 * the frame and derives the hot keys. Each key except Esc then goes through menuBoxKey, which
 * computes the new position without drawing, and the loop repaints what changed. Window row plus
 * scroll offset gives the item number, with item 1 in lines[1]. Printing changes the current
 * colours; menuBox restores the caller's colours at the end but leaves the box on the screen.
 */
#include "ui/menubox.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"

void printClipped(int row, int column, const std::string& text, int foreground, int background) {
    if (row < 1 || row > screenRows || column > screenColumns) return;
    std::string shown = text;
    if (column < 1) {
        // Text starting left of the screen loses the part outside: at column -2 a text of 5
        // characters skips 3, and its last 2 appear at column 1.
        size_t skip = static_cast<size_t>(1 - column);
        if (skip >= shown.size()) return;
        shown = shown.substr(skip);
        column = 1;
    }
    // At column 78 a text of 5 characters would end at 82, so 3 are kept. One byte counts as one
    // column, which is why frame characters go through cp437 before they come here.
    if (column + static_cast<int>(shown.size()) - 1 > screenColumns) shown.resize(screenColumns - column + 1);
    if (shown.empty()) return;
    setColor(foreground, background);
    locate(row, column);
    print(shown);
}

// Without a ">" the key runs to the end of the item. An item without "<" and one holding "<>" both
// give "", so menuBox looks for the "<" itself to tell them apart.
std::string menuItemKey(const std::string& item) {
    size_t open = item.find('<');
    if (open == std::string::npos) return "";
    size_t close = item.find('>', open + 1);
    std::string key =
        item.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (key.size() > 80) key.resize(80);
    return key;
}

namespace {
std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Hot keys are stored in upper case because menuBox passes upper-cased keys to the comparison;
// bytes outside a-z stay as they are.
unsigned char upperByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// Keeps a reference to the caller's lines, so it must not outlive them. Texts are cut to w - 2
// characters, which needs w of at least 2; menuBox passes 26 or more.
struct Box {
    int bg, fg, top, left, v, w, n;
    const std::vector<std::string>& lines;
    int itemFg, highFg, highBg;

    std::string item(int i) const {
        if (i < 1 || i > n || i >= static_cast<int>(lines.size())) return "";
        return lines[i];
    }
    std::string shownItem(int i) const {
        std::string s = item(i);
        if (static_cast<int>(s.size()) > w - 2) s.resize(w - 2);
        return s;
    }
    // One window row in the item colour (blank when past the last item).
    void drawRow(int r, int offset) const {
        // Blanking the whole item width first removes the tail of a longer text that stood in this
        // row before.
        printClipped(top + r, left + 3, std::string(w - 2, ' '), itemFg, bg);
        int i = r + offset;
        if (i <= n) printClipped(top + r, left + 3, shownItem(i), itemFg, bg);
    }
    void drawHighlight(int r, int offset, int foreground) const {
        std::string s = shownItem(r + offset);
        // An empty item still gets one coloured blank, so the highlight stays visible on it.
        if (s.empty()) s = " ";
        printClipped(top + r, left + 3, s, foreground, highBg);
    }
    void drawMarkers(int offset) const {
        // Both marker cells are cleared first, since a scroll can end the need for either. In a
        // box of one row they are the same cell, where "^", drawn last, covers "v".
        printClipped(top + v, left + 2, " ", fg, bg);
        printClipped(top + 1, left + 2, " ", fg, bg);
        if (offset + v < n) printClipped(top + v, left + 2, "v", 30, bg);
        if (offset > 0) printClipped(top + 1, left + 2, "^", 30, bg);
    }
    void drawWindow(int offset) const {
        for (int r = 1; r <= v; ++r)
            drawRow(r, offset);
        drawMarkers(offset);
    }
};
} // namespace

// The character after the first "<" within the first w characters. A key of one character ("<Y>: Yes") is a
// hot key in every mode: the user sees the letter and expects it to answer.
std::vector<int> menuHotKeys(const std::vector<std::string>& lines, int n, int w, int mode) {
    // Element 0 is a filler that makes the index equal the item number. "<Yes>" gives 'Y' in mode
    // -2 but -1 in the other modes, while "<Y>" gives 'Y' in all of them.
    std::vector<int> hotKey(n + 1, -1);
    for (int i = 1; i <= n && i < static_cast<int>(lines.size()); ++i) {
        const std::string& s = lines[i];
        size_t open = s.find('<');
        if (open == std::string::npos || static_cast<int>(open) >= w || open + 1 >= s.size()) continue;
        bool oneCharacter = open + 2 < s.size() && s[open + 2] == '>';
        if (mode == menuModeHotKeys || oneCharacter)
            hotKey[i] = upperByte(static_cast<unsigned char>(s[open + 1]));
    }
    return hotKey;
}

int menuBoxKey(MenuPosition& at, int key, int n, int v, const std::vector<int>& hotKey) {
    const int hr = at.row, off = at.offset;
    int newHr = hr, newOff = off;
    int cur = hr + off;
    int chosenItem = 0;
    switch (key) {
    case keyEnter:
        if (n > 0) chosenItem = cur;
        break;
    case keyDown:
        if (n == 0) break;
        // At the last item the highlight wraps to the first only when the whole list fits in the
        // window; a scrolling list stops there. keyUp mirrors this at item 1.
        if (cur >= n) {
            if (n <= v) newHr = 1, newOff = 0;
        } else if (hr < v) {
            newHr = hr + 1;
        } else {
            newOff = off + 1;
        }
        break;
    case keyUp:
        if (n == 0) break;
        if (cur <= 1) {
            if (n <= v) newHr = n, newOff = 0;
        } else if (hr > 1) {
            newHr = hr - 1;
        } else {
            newOff = off - 1;
        }
        break;
    case keyPgUp:
        // Lands on the item just above the old window: with v = 4, offset 10 becomes 6 and row 4
        // is item 10. Less than a full page above goes to item 1.
        newOff = off - v;
        newHr = v;
        if (newOff < 0) newOff = 0, newHr = 1;
        break;
    case keyPgDn:
        if (off + v < n) {
            // The last page is kept full: with n = 10 and v = 4, offset 4 becomes 6, not 8, and
            // row 1 is item 7. Pressed again there, PgDn moves to row 4, item 10.
            newOff = std::min(off + v, n - v);
            newHr = 1;
        } else {
            newHr = v;
        }
        break;
    case keyHome:
        newHr = 1;
        newOff = 0;
        break;
    case keyEnd:
        if (n == 0) break;
        if (n > v)
            newOff = n - v, newHr = v;
        else
            newOff = 0, newHr = n;
        break;
    default:
        if (key < 256) {
            // When items share a hot key, the first one answers.
            for (int i = 1; i <= n; ++i)
                if (i < static_cast<int>(hotKey.size()) && hotKey[i] == key) {
                    chosenItem = i;
                    break;
                }
            // With v = 4, item 7 chosen at offset 0 gives offset 3 and row 4; item 2 chosen at
            // offset 5 gives offset 1 and row 1.
            if (chosenItem) {
                // Bring the chosen item into view before it blinks.
                if (chosenItem <= off)
                    newOff = chosenItem - 1, newHr = 1;
                else if (chosenItem > off + v)
                    newOff = chosenItem - v, newHr = v;
                else
                    newHr = chosenItem - off;
            }
        }
        break;
    }
    // PgDn in a list shorter than the window depends on this check: n = 3 and v = 5 ask for row 5,
    // and the old position stays.
    if (n == 0 || newHr + newOff > n || newHr < 1) {
        newHr = hr; // a move past the last item is refused
        newOff = off;
    }
    at.row = newHr;
    at.offset = newOff;
    return chosenItem;
}

MenuBoxResult menuBoxAgain(MenuBoxOptions& options) {
    MenuBoxResult r = menuBox(options);
    // The position is stored after Esc as well.
    options.highlightRow = r.highlightRow;
    options.scrollOffset = r.scrollOffset;
    return r;
}

MenuBoxResult menuBox(const MenuBoxOptions& options) {
    const int background = options.colours.background, foreground = options.colours.foreground,
              top = options.place.top, left = options.place.left, visibleRows = options.place.visibleRows,
              width = options.place.width, mode = options.mode;
    const std::vector<std::string>& lines = options.lines;
    const int itemCount = options.itemCount < 0 ? static_cast<int>(lines.size()) - 1 : options.itemCount;
    MenuBoxResult result;
    std::string& chosenText = result.chosenText;
    int& keyCode = result.keyCode;
    const int highlightRow = options.highlightRow, scrollOffset = options.scrollOffset;
    const int oldFg = currentForeground(), oldBg = currentBackground();
    // Limits the count to the lines really present; an empty vector, without even a title, gives 0
    // items.
    int n = std::max(0, std::min(itemCount, static_cast<int>(lines.size()) - 1));
    int v = std::max(1, visibleRows);
    // The frame needs four rows below the items, the last for the shadow. With top = 5, v is at
    // most 15 and the shadow falls on row 24.
    if (v > 20 - top) v = std::max(1, 20 - top);
    int w = width;
    // The shadow ends at column left + w + 5, so w = 75 - left puts it on column 80. The minimum
    // of 26 is applied afterwards and wins, leaving printClipped to cut a box placed too far
    // right.
    if (w > 75 - left) w = 75 - left;
    if (w < 26) w = 26;

    // Mode -1 colours also for every red (warning) box.
    bool keyColours = mode == menuModeKeys || background == 4;
    Box box{background, foreground, top, left, v, w, n, lines, keyColours ? 14 : 5, 14, keyColours ? 3 : 5};

    // Frame, shadow and footer.
    std::string title = lines.empty() ? "" : lines[0];
    // A long title loses its beginning and keeps its end.
    if (static_cast<int>(title.size()) > w - 4) title = title.substr(title.size() - (w - 4));
    int space = w - 4 - static_cast<int>(title.size());
    int leftPart = space / 2, rightPart = space - leftPart;
    const std::string dbl = cp437("═"), shadow = cp437("██");
    printClipped(top, left,
                 " " + cp437("╔═") + repeated(dbl, leftPart) + " " + title + " " + repeated(dbl, rightPart) +
                     cp437("═╗") + " ",
                 foreground, background);
    const std::string side = cp437("║");
    for (int r = 1; r <= v; ++r) {
        printClipped(top + r, left, " " + side + std::string(w, ' ') + side + " ", foreground, background);
        printClipped(top + r, left + w + 4, shadow, 0, background);
    }
    printClipped(top + v + 1, left, " " + side + repeated(cp437("─"), w) + side + " ", foreground,
                 background);
    printClipped(top + v + 1, left + w + 4, shadow, 0, background);
    printClipped(top + v + 2, left, " " + side + std::string(w, ' ') + side + " ", foreground, background);
    printClipped(top + v + 2, left + w + 4, shadow, 0, background);
    printClipped(top + v + 3, left, " " + cp437("╚") + repeated(dbl, w) + cp437("╝") + " ", foreground,
                 background);
    printClipped(top + v + 3, left + w + 4, shadow, 0, background);
    printClipped(top + v + 4, left + 2, repeated(cp437("█"), w + 4), 0, background);
    printClipped(top + v + 2, left + 3, "<Esc>=Exit  <Enter>=Select", foreground, background);

    std::vector<int> hotKey = menuHotKeys(lines, n, w, mode);

    // Starting position.
    int hr = highlightRow, off = std::max(0, scrollOffset);
    if (hr < 1) hr = 1;
    // A row below the window also discards the given offset: with n = 10 and v = 4, row 6 becomes
    // row 4 at offset 6, the last item.
    if (hr > v) {
        hr = v;
        off = std::max(0, n - v);
    }
    if (n > 0 && hr + off > n) {
        // A stale position past the list: the last item.
        if (n > v) {
            off = n - v;
            hr = v;
        } else {
            off = 0;
            hr = n;
        }
    }
    box.drawWindow(off);

    chosenText.clear();
    keyCode = 0;
    bool done = false;
    while (!done) {
        // Drawn on each pass, so the repainting below only has to remove the old highlight: one
        // plain row when the offset is unchanged, the whole window after a scroll.
        if (n > 0) box.drawHighlight(hr, off, box.highFg);
        int key = keyNumberUpper(waitKey());
        if (key == keyEsc) {
            keyCode = keyEsc;
            chosenText.clear();
            break;
        }
        MenuPosition at{hr, off};
        int chosenItem = menuBoxKey(at, key, n, v, hotKey);
        int newHr = at.row, newOff = at.offset;
        if (newOff != off) {
            box.drawWindow(newOff);
        } else if (newHr != hr) {
            box.drawRow(hr, off);
        }
        hr = newHr;
        off = newOff;

        if (chosenItem) {
            if (mode >= 0) {
                chosenText = box.item(chosenItem);
                keyCode = keyEnter;
                // The loop ends only after the position was updated, so the final highlight and
                // the returned position belong to the chosen item, even one picked by hot key.
                done = true;
            } else if (box.item(chosenItem).find('<') != std::string::npos) {
                chosenText = menuItemKey(box.item(chosenItem));
                keyCode = chosenItem;
                done = true;
            } else {
                keyCode = 0; // an item without a key does nothing
            }
        }
    }
    if (n > 0) box.drawHighlight(hr, off, 30);
    result.highlightRow = hr;
    result.scrollOffset = off;
    setColor(oldFg, oldBg);
    return result;
}
