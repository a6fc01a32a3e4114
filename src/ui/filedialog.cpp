/*
 * Lets the user choose a data file by typing folder, name and extension into three fields or by
 * walking through folders in a menu. selectFile runs the loop: each ending key moves to another
 * field, opens help or the browser, cancels, or confirms after checkDirectory and checkFileName
 * have passed. The browser draws its items from listDirectory and writes its choice back into the
 * same three strings the fields edit. The shared data directory changes on confirmation alone, so
 * a cancelled dialog leaves it and the caller's name as they were.
 */
#include "ui/filedialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace fs = std::filesystem;

namespace {
// Characters a typed name may not hold: shell syntax, quotes, the browser's own brackets, control bytes, and
// the comma, which ends a field of the settings file (the name would come back cut).
bool refusedCharacter(unsigned char c) {
    // The byte is taken as unsigned so that CP437 letters from 128 up are not mistaken for control
    // bytes below 32.
    return c < 32 || c == 127 || std::strchr("\"'`;&|$<>\\*?(),", c) != nullptr;
}
bool hasRefusedCharacter(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return refusedCharacter(static_cast<unsigned char>(c)); });
}

std::string upperAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Names equal but for case fall back to plain byte order, so "Data" comes before "data" and the
// sorted order does not depend on the order the disk returns them in.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    std::string ua = upperAscii(a), ub = upperAscii(b);
    return ua != ub ? ua < ub : a < b;
}

// File kinds of the program itself, never offered as data.
bool programOwnExtension(const std::string& upperExt) {
    static const char* own[] = {"EXE", "DOC", "SYS", "PIC", "DEF", "OBJ", "LIB", "BAS", "BAT", "INI",
                                "COM", "HLP", "TXT", "MAK", "MAP", "QLB", "PIF", "KES", "TMP"};
    for (const char* e : own)
        if (upperExt == e) return true;
    return false;
}

// An empty folder stays empty, meaning the current one; adding a slash would turn it into the
// root.
std::string withFinalSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Gives the folder above, with its final slash: "/a/b/" becomes "/a/", and both "/a" and "/" give
// "/". A relative folder is made absolute first, since "data" or an empty text holds no parent to
// cut back to.
std::string parentDirectory(std::string dir) {
    if (dir.empty() || dir[0] != '/') {
        std::error_code ec;
        fs::path abs = fs::absolute(dir.empty() ? fs::path(".") : fs::path(dir), ec).lexically_normal();
        dir = abs.string();
    }
    // Without this a final slash would be the one found below, and the result would be the same
    // folder again.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    size_t slash = dir.rfind('/');
    // Reached when no absolute path could be formed and the text is empty.
    if (slash == std::string::npos) return "/";
    return dir.substr(0, slash + 1);
}

void drawFrame(const std::string& title, bool offerNewFile) {
    setColor(0, 7);
    auto put = [](int row, int column, const char* utf8) { printClipped(row, column, cp437(utf8), 0, 7); };
    put(5, 5, "╔════════════════════════════════════════════════════════════════╗");
    put(6, 5, "║            ┌──────────────────────────────────────────────────┐║██");
    put(7, 5, "║ Directory: │                                                  │║██");
    put(8, 5, "║            └──────────────────────────────────────────────────┘║██");
    put(9, 5, "║            ┌──────────────┐                  ┌──────────────┐  ║██");
    put(10, 5, "║ File name: │              │       Extension: │              │  ║██");
    put(11, 5, "║            └──────────────┘                  └──────────────┘  ║██");
    put(12, 5, "║────────────────────────────────────────────────────────────────║██");
    put(13, 5,
        offerNewFile ? "║ <F1>=Help <F2>=New file <F8>=Brouwse   <Esc>=Exit <Enter>=OK   ║██"
                     : "║  <F1>=Help  <F8>=Brouwse         <Esc>=Exit   <Enter>=OK       ║██");
    put(14, 5, "╚════════════════════════════════════════════════════════════════╝██");
    put(15, 7, "██████████████████████████████████████████████████████████████████");
    printClipped(5, 10, title + ": Path definition", 0, 7);
}

// Padding to the full width wipes what is left of a longer text shown before.
void showField(int row, int column, int width, const std::string& text) {
    std::string shown = text.substr(0, width);
    shown.resize(width, ' ');
    printClipped(row, column, shown, 5, 7);
}

void showFields(const std::string& dir, const std::string& base, const std::string& ext) {
    showField(7, 20, 47, dir);
    showField(10, 20, 8, base);
    showField(10, 54, 4, ext);
}

// The error box for a refused directory or name; a comma gets a line of its own below the box saying why,
// since the box's text alone would not tell.
void showRefusal(int code, const std::string& typed) {
    if (typed.find(',') == std::string::npos) {
        showErrorDialog(code);
        return;
    }
    // Cells count from 0, so screen row 17 is index 16. The error box without a file name ends at
    // row 16 and leaves this row visible. The row is put back by hand because the dialog saves its
    // picture after the message is printed and so restores the message too.
    const auto before = screenBuffer().cells[17 - 1];
    printClipped(17, 15, " A comma cannot be part of a directory or file name ", 15, 4);
    showErrorDialog(code);
    mutableScreenBuffer().cells[17 - 1] = before;
}

} // namespace

// 0 when base and extension make a usable file name, else 64.
int checkFileName(const std::string& base, const std::string& ext) {
    if (hasRefusedCharacter(base) || hasRefusedCharacter(ext)) return errBadFileName;
    // A slash would let the name lead into another folder, past the check made on the directory.
    if (base.find('/') != std::string::npos || ext.find('/') != std::string::npos) return errBadFileName;
    // The search in the extension starts at 1 to pass over its own leading dot: ".DAT" is
    // accepted, ".B.C" is refused.
    if (base.find('.') != std::string::npos || ext.find('.', 1) != std::string::npos) return errBadFileName;
    return 0;
}

// "LONGNAME12.DATA" gives "LONGNAME" and ".DAT". The split is at the first dot, so "A.B.C" gives
// "A" and ".B.C", which checkFileName then refuses.
void splitFileName(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        base = name.substr(0, 8);
        extension.clear();
        return;
    }
    base = name.substr(0, std::min<size_t>(dot, 8));
    extension = name.substr(dot, 4);
}

int checkDirectory(const std::string& directory) {
    std::string dir = trim(directory);
    if (dir.empty()) return 0;
    // The typed text is tested before it is resolved. Two dots in a row are refused anywhere, even
    // inside a name such as "a..b".
    if (dir.find("..") != std::string::npos || hasRefusedCharacter(dir)) return errBadFileName;
    std::string real = resolveFileName(dir);
    std::error_code ec;
    if (!fs::is_directory(real, ec)) return errPathNotFound;
    // Listing a folder needs read permission and reaching the files in it needs search permission,
    // so both are asked for.
    if (::access(real.c_str(), R_OK | X_OK) != 0) return errPathNotFound;
    // Actually opening the folder catches failures the permission test does not report.
    fs::directory_iterator probe(real, ec);
    if (ec) return errPathNotFound;
    return 0;
}

std::vector<DirectoryEntry> listDirectory(const std::string& directory, const std::string& extension) {
    std::vector<DirectoryEntry> result;
    std::string folder = directory.empty() ? "." : resolveFileName(directory);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return result;
    fs::directory_iterator it(folder, ec);
    if (ec) return result;

    // The extension is compared without its dot and in upper case: ".dat" becomes "DAT". An empty
    // result lets every extension through to the later tests.
    std::string wanted = upperAscii(trim(extension));
    if (!wanted.empty() && wanted[0] == '.') wanted.erase(0, 1);

    std::vector<std::string> dirs, files;
    // Advancing with an error code keeps a read failure from throwing; the entries gathered up to
    // then are still listed.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || name[0] == ' ' || hasRefusedCharacter(name)) continue;
        // Each entry has its own error code, so one unreadable entry is skipped without ending the
        // whole listing.
        std::error_code sec;
        fs::file_status st = it->status(sec); // follows links; a broken link is neither kind
        if (sec) continue;
        // Folders are taken before the length and extension tests, so they stay reachable whatever
        // file kind is wanted.
        if (fs::is_directory(st)) {
            dirs.push_back(name);
            continue;
        }
        if (!fs::is_regular_file(st)) continue;
        // Only names the file dialog can hold: up to 8 characters, one ".", up to 3 characters.
        size_t dot = name.find('.');
        std::string base = name.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) continue;
        std::string upperExt = upperAscii(ext);
        if (!wanted.empty() && upperExt != wanted) continue;
        if (programOwnExtension(upperExt)) continue;
        files.push_back(name);
    }
    std::sort(dirs.begin(), dirs.end(), lessIgnoringCase);
    std::sort(files.begin(), files.end(), lessIgnoringCase);

    // Final slashes are dropped so that the root is recognised however many were typed; it alone
    // gets no "<..>".
    std::string plain = directory;
    while (plain.size() > 1 && plain.back() == '/')
        plain.pop_back();
    if (plain != "/") result.push_back({"<..>", true, ""});
    for (const auto& d : dirs)
        result.push_back({"<" + d + ">", true, d});
    for (const auto& f : files) {
        // Names in two columns, as a directory listing shows them: the base in 8, then the extension.
        size_t dot = f.find('.');
        std::string item = f.substr(0, dot);
        if (dot != std::string::npos) {
            // "AB.DAT" becomes "AB", six blanks and ".DAT", which lines up the extensions. The
            // name on disk is kept beside it, as the padded item would not open.
            item.resize(8, ' ');
            item += f.substr(dot);
        }
        result.push_back({item, false, f});
    }
    return result;
}

// Works on a copy of the folder until the end. Choosing a folder lists that one with the same
// extension filter; choosing a file fills base and extension and ends the loop. Leaving with Esc
// still hands back the folder reached so far.
void browseDirectory(std::string& directory, std::string& base, std::string& extension) {
    std::string dir = rightTrim(directory);
    for (;;) {
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        std::vector<DirectoryEntry> entries = listDirectory(dir, extension);
        if (entries.empty()) break;
        // The first line is the heading and is not counted in itemCount.
        std::vector<std::string> lines{" Dir of " + (dir.empty() ? std::string(".") : dir)};
        for (const auto& e : entries)
            lines.push_back(e.item);
        MenuBoxResult chosen = menuBox({.colours = {3, 0},
                                        .place = {2, 3, 15, 40},
                                        .lines = lines,
                                        .itemCount = static_cast<int>(entries.size()),
                                        .mode = menuModeWholeText});
        if (chosen.escaped()) break;
        // The highlighted row counts from 1 within the visible part: row 3 with an offset of 10 is
        // entries[12].
        const DirectoryEntry& e = entries[chosen.highlightRow + chosen.scrollOffset - 1];
        if (e.isDirectory) {
            // Removes the angle brackets: "<DATA>" gives "DATA" and "<..>" gives "..".
            std::string name = e.item.substr(1, e.item.size() - 2);
            if (name == "..")
                dir = parentDirectory(dir);
            else if (dir.empty())
                dir = name;
            else
                dir = withFinalSlash(dir) + name;
            continue;
        }
        // Nothing is cut here, because listDirectory offers just files whose base and extension
        // fit 8 and 3 characters.
        splitFileName(e.name, base, extension);
        break;
    }
    directory = withFinalSlash(leftTrim(dir));
}

void selectFile(std::string& name, const std::string& title, int& status) {
    const int oldFg = currentForeground(), oldBg = currentBackground();
    // Status carries the caller's mode in and the ending key out, so the mode is kept before it is
    // overwritten.
    const int entryStatus = status;
    const std::string oldName = name;
    std::string base, ext;
    splitFileName(name, base, ext);
    std::string dir = withFinalSlash(shared().dataDirectory);

    drawFrame(title, entryStatus == 0);
    showFields(dir, base, ext);

    int field = 2;
    int key = 0;
    for (;;) {
        // The three fields: folder, name and extension. Each opens with its text selected, so a name typed
        // over the one shown replaces it rather than mixing with its rest.
        std::string& text = field == 1 ? dir : field == 2 ? base : ext;
        // The field starts at column 19 or 53, one left of where showFields writes the text, which
        // leaves a column for the opening bracket. The folder may outgrow its 47 columns and
        // therefore uses the scrolling editor.
        EditFieldOptions edit{.row = field == 1 ? 7 : 10,
                              .column = field == 3 ? 53 : 19,
                              .width = field == 1   ? 47
                                       : field == 2 ? 8
                                                    : 4,
                              .maxLength = 1024,
                              .text = text,
                              .selected = true};
        EditFieldResult edited = field == 1 ? editFieldScrolling(edit) : editField(edit);
        text = edited.text;
        key = edited.keyCode;
        // Moves round the three fields: Up goes 2, 1, 3, while Down and Enter go 2, 3, 1. After
        // Enter the move shows only if the loop goes on, and a refusal below sets the field
        // itself.
        if (key == keyUp || key == keyDown || key == keyEnter)
            field = (field - 1 + (key == keyUp ? 2 : 1)) % 3 + 1;

        bool emptyBase = trim(base).empty();
        // Enter on an empty name has nothing to confirm, so it opens the browser as F8 does.
        if (key == keyF8 || (key == keyEnter && emptyBase)) {
            if (int code = checkDirectory(dir)) {
                showRefusal(code, dir);
                field = 1;
                continue;
            }
            saveScreen("PictureR.pic");
            browseDirectory(dir, base, ext);
            restoreScreen("PictureR.pic");
            showFields(std::string(47, ' '), "", "");
            // The restored picture still holds the texts from before browsing, so the fields are
            // painted again with the new ones.
            showFields(dir, base, ext);
            continue;
        }
        if (key == keyF1) {
            helpViewer("Path.txt", 0);
            continue;
        }
        // Esc is handled ahead of the checks, so the dialog can be left even while a field holds a
        // refused text.
        if (key == keyEsc) break;
        if (key == keyF2 || key == keyEnter) {
            if (int code = checkDirectory(dir)) {
                showRefusal(code, dir);
                field = 1;
                continue;
            }
            std::string b = rightTrim(base), e = rightTrim(ext);
            // An extension typed without its dot gets one and keeps three characters: "DATA"
            // becomes ".DAT".
            if (!e.empty() && e[0] != '.') e = "." + e.substr(0, 3);
            if (int code = checkFileName(b, e)) {
                // Base and extension are passed joined so that a comma in either brings up the
                // explanation.
                showRefusal(code, b + e);
                field = 2;
                continue;
            }
            base = b;
            ext = e;
            break;
        }
    }

    status = key;
    if (key == keyEsc) {
        // Cancelled: the current directory and name stay as they were.
        name = oldName;
    } else {
        dir = withFinalSlash(trim(dir));
        name = base + ext;
        shared().dataDirectory = dir;
        // With an entry status of 14 the new folder still takes effect in the shared state; it is
        // just not stored.
        if (entryStatus != 14) {
            // a failure is shown by the program's reporter
            static_cast<void>(storeDataFile(shared(), dir, name));
        }
    }
    // Only the colours are put back here; the dialog's frame stays on the screen.
    setColor(oldFg, oldBg);
}
