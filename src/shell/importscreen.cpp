/*
 * Leads the user from choosing a table to a written data file, one dialog after another over the
 * same background. That background is saved once at the start and put back before each question
 * box and whenever the user backs out. The table is converted in memory first; bad rows and the
 * replacement of an old file are then asked about, and the bytes are written after that. The
 * caller's file name changes only on the path that returns true.
 */
#include "shell/importscreen.h"

#include <ctime>
#include <vector>

#include "data/datafile.h"
#include "data/tableimport.h"
#include "geometry/common.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "ui/errordialog.h"
#include "ui/filedialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {
// Makes the text exactly width bytes long: at width 66, a text of 70 becomes its first 63 and
// three dots, and a shorter one is filled with blanks. The width must be at least 3, because the
// subtraction is unsigned.
std::string fitted(const std::string& text, size_t width) {
    std::string t = text.size() > width ? text.substr(0, width - 3) + "..." : text;
    return t + std::string(width - t.size(), ' ');
}

// A box of message lines and one choice; returns the key chosen ("" after Esc).
std::string askInBox(const std::string& title, const std::vector<std::string>& messages,
                     const std::vector<std::string>& choices) {
    // Each question stands alone over the data-file screen, without what the dialog before it left.
    restoreScreen("PictureI.pic");
    std::vector<std::string> lines{title};
    for (const std::string& m : messages)
        lines.push_back(" " + fitted(m, 66));
    for (const std::string& c : choices)
        lines.push_back(c);
    // Index 0 is the title, so the last index equals the number of rows below it. The bar starts
    // on the last choice, and the list is scrolled just far enough to show it: 20 messages and 2
    // choices give index 22, of which 14 rows are visible, so the offset is 8 and the bar is on
    // row 14.
    int highlight = static_cast<int>(lines.size()) - 1, offset = 0;
    int visible = std::min(static_cast<int>(lines.size()) - 1, 14);
    if (highlight > visible) {
        offset = highlight - visible;
        highlight = visible;
    }
    MenuBoxResult chosen = menuBox({.colours = {4, 15},
                                    .place = {5, 5, visible, 70},
                                    .lines = lines,
                                    .itemCount = -1,
                                    .highlightRow = highlight,
                                    .scrollOffset = offset});
    return upperCase(chosen.chosenText);
}
} // namespace

bool importTableDialog(std::string& dataFileName) {
    saveScreen("PictureI.pic");
    std::string name;
    int status = 14;
    selectFile(name, " Import TABLE file (.csv) ", status);
    if (status != 13 || name.empty()) {
        restoreScreen("PictureI.pic");
        return false;
    }
    std::string directory = shared().dataDirectory;
    std::string base, extension;
    splitFileName(name, base, extension);
    // The table digne.csv becomes DIGNE.DAT in the same directory.
    std::string outName = upperCase(base) + ".DAT";
    ImportOptions options;
    options.fileName = outName;
    options.encodingDate = todayText();
    std::string kind = askInBox(" What does " + name + " hold ? ", {},
                                {"  <F>: faults, joints, stylolites ... (one row a datum)      ",
                                 "  <M>: focal mechanisms (strike, dip, rake: both planes)     "});
    // Esc gives an empty answer and so ends the import here as well.
    if (kind != "F" && kind != "M") {
        restoreScreen("PictureI.pic");
        return false;
    }
    options.kind = kind == "M" ? ImportKind::mechanisms : ImportKind::faults;
    // Read as a stream: a table of any size is refused or taken without the program ending.
    ImportResult r = importTableFile(directory + name, options);
    if (r.fileError != 0) {
        showErrorDialog(r.fileError);
        noteOnBottomRow(fileErrorText("cannot read", name, r.fileError) + ": nothing written");
        restoreScreen("PictureI.pic");
        return false;
    }
    // A table with bad rows is left out of this test, so that the question below can still list
    // them.
    if (r.error.empty() && r.badRows == 0 && r.dataLines == 0) r.error = "the table has no data rows";
    if (!r.error.empty()) {
        askInBox(" Import of " + name + " ", {cp437(r.error)}, {"  <OK>"});
        restoreScreen("PictureI.pic");
        return false;
    }
    if (r.badRows > 0) {
        std::vector<std::string> messages;
        for (const ImportProblem& p : r.problems)
            messages.push_back(cp437(problemText(p)));
        if (r.badRows > static_cast<int>(r.problems.size()))
            messages.push_back(std::to_string(r.badRows - static_cast<int>(r.problems.size())) +
                               " more bad rows");
        std::string answer =
            askInBox(" " + std::to_string(r.badRows) + " bad row(s) in " + name + " ", messages,
                     {"  <S>: leave them out and import the " + std::to_string(r.rows) + " good rows",
                      "  <X>: import nothing"});
        // Choosing S is not enough: without one good data line nothing is written.
        if (answer != "S" || r.dataLines == 0) {
            restoreScreen("PictureI.pic");
            return false;
        }
    }
    restoreScreen("PictureI.pic");
    if (confirmReplace(directory, outName) != "Y") {
        restoreScreen("PictureI.pic");
        return false;
    }
    int code = replaceFileContents(directory + outName, r.bytes);
    restoreScreen("PictureI.pic");
    if (code != 0) {
        showErrorDialog(code);
        noteOnBottomRow(fileErrorText("cannot write", outName, code));
        return false;
    }
    noteOnBottomRow(outName + " written (" + std::to_string(r.dataLines) + " data lines from " + name + ")");
    std::string beyond = beyondLoadedText(r.dataLines);
    if (!beyond.empty()) {
        // The split relies on "; " in the text: the first part keeps its semicolon and the second
        // starts after the blank, so "abc; def" gives "abc;" and "def".
        size_t cut = beyond.find("; ");
        askInBox(" Import of " + name + " ",
                 {outName + ": " + std::to_string(r.dataLines) + " data lines", beyond.substr(0, cut + 1),
                  beyond.substr(cut + 2)},
                 {"  <OK>"});
        restoreScreen("PictureI.pic");
    }
    dataFileName = outName;
    return true;
}
