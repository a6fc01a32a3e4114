#include "platform/console.h"

#include <chrono>
#include <map>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/graphics.h"

namespace {
struct ConsoleState {
    ScreenBuffer screen;
    int fg = 7, bg = 0;
    int windowTop = 1, windowBottom = screenRows;
    bool dirty = true;
    bool changedSinceKey = true;
    bool graphicsText = false; // the graphics screen is up: print writes on its text grid
    std::chrono::steady_clock::time_point lastPresent{};
    ConsoleBackend* backend = nullptr;
};
ConsoleState& state() {
    static ConsoleState s;
    return s;
}

int textRows() {
    return state().graphicsText ? graphicsTextRows : screenRows;
}

// Copies from the top down, so a row is read before it is overwritten. Windows count from 1 and
// cells from 0: with window 5-10, row 6 goes to row 5 first, and row 10 is blanked last in the
// current colours.
void scrollWindowUp() {
    auto& s = state();
    if (s.graphicsText) return;
    for (int r = s.windowTop; r < s.windowBottom; ++r)
        s.screen.cells[r - 1] = s.screen.cells[r];
    for (auto& c : s.screen.cells[s.windowBottom - 1])
        c = Cell{' ', static_cast<uint8_t>(s.fg & 15), static_cast<uint8_t>(s.bg), false};
}

void markChanged() {
    state().dirty = true;
    state().changedSinceKey = true;
}

// Wrapping is put off until the next byte: after column 80 the cursor rests at 81, so filling the
// bottom row does not scroll by itself.
void putByte(unsigned char ch) {
    auto& s = state();
    int& row = s.screen.cursorRow;
    int& col = s.screen.cursorColumn;
    if (col > screenColumns) {
        col = 1;
        if (++row > s.windowBottom) {
            scrollWindowUp();
            row = s.windowBottom;
        }
    }
    if (row >= 1 && row <= textRows()) {
        if (s.graphicsText) {
            drawTextCell(row, col, ch, s.fg & 15, s.bg);
        } else {
            // Foregrounds from 16 are split into colour and blink: 20 is stored as colour 4,
            // blinking.
            s.screen.at(row, col) =
                Cell{ch, static_cast<uint8_t>(s.fg & 15), static_cast<uint8_t>(s.bg & 15), s.fg >= 16};
        }
    }
    ++col;
}

// A drawing on the framebuffer counts as a change of the screen.
void takeGraphicsChange() {
    if (takeFramebufferChange()) markChanged();
}

void present(bool force) {
    auto& s = state();
    if (!s.backend) return;
    takeGraphicsChange();
    auto now = std::chrono::steady_clock::now();
    if (!force && now - s.lastPresent < std::chrono::milliseconds(33)) return;
    if (graphicsActive())
        s.backend->presentGraphics(framebuffer());
    else
        s.backend->present(s.screen);
    s.dirty = false;
    s.lastPresent = now;
}
} // namespace

void setConsoleBackend(ConsoleBackend* backend) {
    // The pointer is kept without ownership, so the backend must outlive its use here. Setting
    // dirty makes the next poll show the existing page on it.
    state().backend = backend;
    state().dirty = true;
}
ConsoleBackend* consoleBackend() {
    return state().backend;
}

// Positions off the page are clamped, not refused; the lowest row depends on whether graphics text
// is on.
void locate(int row, int column) {
    auto& s = state();
    if (row < 1) row = 1;
    if (row > textRows()) row = textRows();
    if (column < 1) column = 1;
    if (column > screenColumns) column = screenColumns;
    s.screen.cursorRow = row;
    s.screen.cursorColumn = column;
}

void print(const std::string& text, bool newline) {
    for (unsigned char ch : text)
        putByte(ch);
    if (newline) {
        auto& s = state();
        // Going to column 1 drops a pending wrap, so exactly 80 bytes with newline move down one
        // row, not two.
        s.screen.cursorColumn = 1;
        if (++s.screen.cursorRow > s.windowBottom) {
            scrollWindowUp();
            s.screen.cursorRow = s.windowBottom;
        }
    }
    markChanged();
}

void setColor(int foreground, int background) {
    // The mask keeps bit 16, the blink flag, which putByte separates later.
    state().fg = foreground & 31;
    state().bg = background & 15;
}
void setColor(int foreground) {
    state().fg = foreground & 31;
}
int currentForeground() {
    return state().fg;
}
int currentBackground() {
    return state().bg;
}

void clearScreen() {
    auto& s = state();
    // In graphics the whole framebuffer is painted; the scroll window limits clearing on the text
    // page alone.
    if (s.graphicsText) {
        fillBox(0, 0, graphicsWidth - 1, graphicsHeight - 1, s.bg);
        s.screen.cursorRow = 1;
        s.screen.cursorColumn = 1;
        markChanged();
        return;
    }
    for (int r = s.windowTop; r <= s.windowBottom; ++r)
        for (auto& c : s.screen.cells[r - 1])
            c = Cell{' ', static_cast<uint8_t>(s.fg & 15), static_cast<uint8_t>(s.bg), false};
    s.screen.cursorRow = s.windowTop;
    s.screen.cursorColumn = 1;
    markChanged();
}

// Also homes the cursor, so callers must locate afterwards. A reversed range such as 10 to 5
// becomes the single row 10.
void setScrollWindow(int top, int bottom) {
    auto& s = state();
    if (top < 1) top = 1;
    if (bottom > screenRows) bottom = screenRows;
    if (bottom < top) bottom = top;
    s.windowTop = top;
    s.windowBottom = bottom;
    s.screen.cursorRow = top;
    s.screen.cursorColumn = 1;
}
void resetScrollWindow() {
    setScrollWindow(1, screenRows);
}
int cursorRow() {
    return state().screen.cursorRow;
}
int cursorColumn() {
    return state().screen.cursorColumn;
}

// Picture file: "KPIC", then per cell the character and the attribute byte (fg | blink << 4 ... bg in the
// next byte), then cursor row and column.
namespace {
// Each picture is also kept in memory, so a box closes cleanly where the file cannot be written (a read-only
// start folder) or has gone.
struct KeptPicture {
    ScreenBuffer screen;
    bool onDisk = false;
    std::string path;     // where it was written
    FileIdentity written; // and the file written there, so leaving erases nothing of anyone else's
};
std::map<std::string, KeptPicture>& keptPictures() {
    static std::map<std::string, KeptPicture> kept;
    return kept;
}
// Folds ASCII capitals, so names differing in case share one kept picture, just as they share one
// file.
std::string pictureKey(const std::string& name) {
    std::string k = name;
    for (auto& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return k;
}

// Restores the cells held in bytes; false when they are no picture at all.
bool restoreFromBytes(const std::string& bytes) {
    if (bytes.size() < 4 || bytes.compare(0, 4, "KPIC") != 0) return false;
    auto& sc = state().screen;
    size_t at = 4;
    for (auto& row : sc.cells)
        for (auto& c : row) {
            // A cut-off picture restores the cells it has and leaves the other cells and the
            // cursor alone. It still counts as restored, so the memory copy is not used.
            if (at + 3 > bytes.size()) {
                markChanged();
                return true;
            }
            c.ch = static_cast<unsigned char>(bytes[at]);
            c.fg = static_cast<uint8_t>(bytes[at + 1] & 15);
            c.blink = (bytes[at + 1] & 16) != 0;
            c.bg = static_cast<uint8_t>(bytes[at + 2] & 15);
            at += 3;
        }
    if (at + 2 <= bytes.size()) locate(bytes[at], bytes[at + 1]);
    markChanged();
    return true;
}
} // namespace

void saveScreen(const std::string& name) {
    const auto& sc = state().screen;
    std::string bytes = "KPIC";
    bytes.reserve(4 + 3 * screenRows * screenColumns + 2);
    for (const auto& row : sc.cells)
        for (const auto& c : row) {
            bytes += static_cast<char>(c.ch);
            bytes += static_cast<char>(c.fg | (c.blink ? 16 : 0));
            bytes += static_cast<char>(c.bg);
        }
    bytes += static_cast<char>(sc.cursorRow);
    bytes += static_cast<char>(sc.cursorColumn);
    KeptPicture& kept = keptPictures()[pictureKey(name)];
    kept.screen = sc;
    std::string target = resolveFileName(name);
    // A private working file: a link planted at its name is replaced, never written through.
    kept.onDisk = writeFileAtomically(
                      target, {bytes},
                      {.temporary = target + ".tmp", .followLink = false, .written = &kept.written}) == 0;
    if (kept.onDisk) kept.path = target;
}

// After a failed save memory comes first, because an older file of that name could still exist and
// bring back the wrong screen. Otherwise the file is tried, with memory as the fallback when it is
// unreadable or no picture.
void restoreScreen(const std::string& name) {
    auto& kept = keptPictures();
    auto it = kept.find(pictureKey(name));
    if (it != kept.end() && !it->second.onDisk) {
        state().screen = it->second.screen;
        markChanged();
        return;
    }
    std::string bytes;
    if (readFileBytes(name, bytes) == 0 && restoreFromBytes(bytes)) return;
    if (it != kept.end()) {
        state().screen = it->second.screen;
        markChanged();
    }
}

void deleteSessionPictures() {
    for (auto& [key, kept] : keptPictures()) {
        FileIdentity now;
        // Only a file that is still the one this session wrote: another copy of the program may have
        // rewritten it since, or the user put a file of the same name there.
        if (kept.onDisk && fileIdentity(kept.path, now) && now == kept.written)
            static_cast<void>(::unlink(kept.path.c_str()));
        kept.onDisk = false;
    }
}

std::string readKey() {
    auto& s = state();
    if (!s.backend) return "";
    takeGraphicsChange();
    bool computing = s.changedSinceKey;
    if (s.dirty) present(!computing);
    s.changedSinceKey = false;
    // A program that keeps printing between polls is computing: answer at once. An idle poll waits a little
    // so that waiting loops do not burn a core.
    std::string key = s.backend->pollKey(computing ? 0 : 5);
    // Ctrl+C is Esc on every screen (the main menu opens the exit dialog for it).
    if (key.size() == 1 && key[0] == '\x03') key[0] = '\x1b';
    return key;
}

namespace {
// The line under a picture that says what Ctrl+P wrote, shown until the next key: the framebuffer under it.
struct CaptureNote {
    bool shown = false;
    Framebuffer under;
};
CaptureNote& captureNote() {
    static CaptureNote note;
    return note;
}

void showCaptureNote(const std::string& message) {
    CaptureNote& note = captureNote();
    note.under = framebuffer();
    note.shown = true;
    std::string line = (" " + message).substr(0, graphicsTextColumns);
    line.resize(graphicsTextColumns, ' ');
    for (int c = 1; c <= graphicsTextColumns; ++c)
        drawTextCell(graphicsTextRows, c, static_cast<unsigned char>(line[c - 1]), 15, 1);
}

void clearCaptureNote() {
    CaptureNote& note = captureNote();
    if (!note.shown) return;
    note.shown = false;
    if (graphicsActive()) {
        framebuffer() = note.under;
        markChanged();
    }
}

// Ctrl+P on a graphics screen writes the picture to the next free "KESTRAnn.png" of the current folder, so a
// plot can go into a report, and says what it wrote or why not; the program never sees the key.
bool capturePicture(const std::string& key) {
    if (key != "\x10" || !graphicsActive()) return false;
    std::string message = "no free name: KESTRA01.png to KESTRA99.png are all taken";
    for (int n = 1; n < 100; ++n) {
        std::string name = "KESTRA" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png";
        // Anything at the name (a folder, a link) is left alone and the next number taken.
        if (nameTaken(name)) continue;
        int err = writePictureFile(framebuffer(), name, true);
        if (err == errFileExists) continue; // taken meanwhile, by another copy of the program
        message = err ? fileErrorText("cannot write", name, err) : name + " written";
        if (err) beep();
        break;
    }
    showCaptureNote(message);
    return true;
}

// The pending note of a write, and the text row it covers while shown.
struct BottomNote {
    std::string pending;
    bool shown = false;
    std::array<Cell, screenColumns> under{};
};
BottomNote& bottomNote() {
    static BottomNote note;
    return note;
}

void showBottomNote() {
    BottomNote& note = bottomNote();
    if (note.pending.empty()) return;
    std::string line = (" " + note.pending).substr(0, screenColumns);
    note.pending.clear();
    if (graphicsActive()) {
        showCaptureNote(line.substr(1));
        return;
    }
    line.resize(screenColumns, ' ');
    ScreenBuffer& screen = mutableScreenBuffer();
    note.under = screen.cells[screenRows - 1];
    note.shown = true;
    for (int c = 0; c < screenColumns; ++c)
        screen.cells[screenRows - 1][c] = Cell{static_cast<unsigned char>(line[c]), 15, 1, false};
}

void clearBottomNote() {
    BottomNote& note = bottomNote();
    if (!note.shown) return;
    note.shown = false;
    mutableScreenBuffer().cells[screenRows - 1] = note.under;
}
} // namespace

void noteOnBottomRow(const std::string& message) {
    // over a graphics screen the note goes on its bottom text row at once, as the picture writer's does
    if (graphicsActive()) {
        showCaptureNote(message);
        return;
    }
    bottomNote().pending = message;
}

std::string waitKey() {
    showBottomNote();
    for (;;) {
        std::string k = readKey();
        if (!k.empty()) clearCaptureNote(), clearBottomNote();
        if (capturePicture(k)) continue;
        if (!k.empty()) return k;
        if (state().backend == nullptr || state().backend->exhausted()) throw KeysExhausted{};
    }
}

void beep() {
    if (state().backend) state().backend->beep();
}

const ScreenBuffer& screenBuffer() {
    return state().screen;
}
ScreenBuffer& mutableScreenBuffer() {
    // Writes through the returned reference cannot be noticed, so handing it out counts as the
    // change. Call again for writes made after a later poll.
    markChanged();
    return state().screen;
}

// row must lie in 1 to screenRows, as it indexes the cells directly.
std::string rowText(int row) {
    std::string out;
    for (const auto& c : state().screen.cells[row - 1])
        out += static_cast<char>(c.ch);
    return out;
}
std::string rowUtf8(int row) {
    return utf8FromCp437(rowText(row));
}

void refreshScreen() {
    present(true);
}

namespace {
void setGraphicsTextMode(bool on) {
    auto& s = state();
    s.graphicsText = on;
    s.screen.cursorRow = 1;
    s.screen.cursorColumn = 1;
    s.windowTop = 1;
    s.windowBottom = on ? graphicsTextRows : screenRows;
    if (!on && s.backend) s.backend->textModeRestored();
    markChanged();
}
} // namespace

void enterGraphics() {
    framebuffer().pixels.fill(0);
    framebuffer().text.fill(GraphicsTextCell{});
    setGraphicsTextMode(true);
}

void leaveGraphics() {
    setGraphicsTextMode(false);
    clearScreen();
}

bool graphicsActive() {
    return state().graphicsText;
}
bool graphicsTextMode() {
    return state().graphicsText;
}
