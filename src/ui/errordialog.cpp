/*
 * Turns a failure code into three short message lines, paints them in a framed box over the
 * current screen and waits for a key before putting screen and colours back. handleFileError
 * builds on that box: once it is dismissed, the code decides between setting the shared
 * file-not-opened flag and returning, or demanding Enter and throwing RestartProgram. A caller
 * must therefore test the flag after a normal return and let the exception pass.
 */
#include "ui/errordialog.h"

#include <cstring>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"

// The three outputs are cleared first, so a case that sets just one or two of them leaves the
// others blank instead of showing text from an earlier call.
void errorMessageLines(int code, std::string& l1, std::string& l2, std::string& l3) {
    std::string codeText = numberItem(static_cast<float>(code));
    codeText.pop_back(); // the number with its sign blank, without the item's trailing blank
    l1 = l2 = l3 = "";
    switch (code) {
    case errTooManyLines:
        l1 = " Out of range error ! ";
        l2 = " You exceed the allowed ";
        l3 = " maximum number od data lines ";
        break;
    case errNoMemoryForLine:
        l1 = " Out of range error !  " + codeText;
        l2 = " Available memory is not large enough ";
        l3 = " to add a new data line.              ";
        break;
    case errNoMemoryForFile:
        l1 = " Out of range error ! ";
        l2 = " Available memory is not large enough.    ";
        l3 = " The end of the data file will be skipped.";
        break;
    case errEmptyDataFile:
        l1 = " Data file is empty  !  ";
        l2 = "                        ";
        l3 = "    Try another...      ";
        break;
    case errFileNotFound:
        l1 = " File not found ! ";
        l2 = " Try another... or      ";
        l3 = " Type F8 for file list  ";
        break;
    case errFileAlreadyOpen:
        l1 = " File already open ! ";
        l3 = "       Retry ... ";
        break;
    case errBadFileNumber:
    case errBadFileName:
    case errPathNotFound:
        l1 = " Invalid path/file ! ";
        l2 = "   Retype...   or    ";
        l3 = " Type F8 for file list ";
        break;
    case errNoShell:
        l1 = " Dos shell error ! ";
        l2 = " Memory not large enough to  ";
        l3 = " execute DOS shell functions.";
        break;
    case errTensorListMissing:
        l1 = " Tensor list is empty !                   ";
        l2 = " Use Dieder program for preliminary tensor";
        l3 = " or use the default one as starting point ";
        break;
    case errNotDataFile:
        l1 = " Datafile of invalid format !             ";
        l2 = " Select another file and/or               ";
        l3 = " verify the file extension                ";
        break;
    case errHelpMissing:
        l3 = " Help file not available ! ";
        break;
    case errGridMissing:
        l1 = "   ! The file GRIDDATA.DEF is missing !    ";
        l2 = " Install in same direcory as KESTRAP.EXE   ";
        l3 = " It contains the reference grid for Dieder ";
        break;
    default:
        // The text goes into the third line and the first stays empty, which leaves the top border
        // unbroken, since the first line is printed over it.
        l3 = cp437(" ERROR n   °         ") + codeText;
        // Beside a bare number, the system's own words for the failure that caused it (when one did).
        if (code == errDiskFull || code == errAccessDenied || code == errDeviceIo) {
            // The cut comes after the conversion to CP437, where one byte is one column. 25
            // characters from column 23 end at column 47, the last inner column of the narrow box,
            // whose right border stands in column 48.
            if (int err = lastOsErrorFor(code)) l2 = (" " + cp437(std::strerror(err))).substr(0, 25);
        }
        break;
    }
}

namespace {
// The name as it fits a row of the box (inner columns less a blank each side): its end, where the file's own
// name stands, after "...".
std::string fittedName(const std::string& name, int room) {
    // Room must be at least 3. With room 44, a name of 50 characters becomes "..." and its last
    // 41.
    if (static_cast<int>(name.size()) <= room) return name;
    return "..." + name.substr(name.size() - (room - 3));
}
} // namespace

void showErrorDialog(int code) {
    showErrorDialog(code, "");
}

void showErrorDialog(int code, const std::string& fileName) {
    beep();
    // The picture and the colours have to be taken before the first setColor and print, because
    // the end of the function restores both from here.
    saveScreen("PictureE.pic");
    int oldFg = currentForeground(), oldBg = currentBackground();
    setColor(10, 0);
    constexpr int narrowInner = 26, wideInner = 46;
    bool wide = code < 10 || code >= 100;
    // A file that was not found is named on a row of its own below the message; a name too long for the
    // narrow box takes the wide one.
    const bool named = code == errFileNotFound && !fileName.empty();
    if (named && static_cast<int>(fileName.size()) > narrowInner - 2) wide = true;
    int inner = wide ? wideInner : narrowInner;
    // A named file pushes the lower part of the box down one row: the separator moves from row 14
    // to 15 and the bottom border from 16 to 17.
    const int extra = named ? 1 : 0;
    // Builds one row of inner + 4 columns: a blank and a border on each side of the fill, which
    // must be a single CP437 byte for the count to hold.
    auto frame = [&](const char* left, const char* fill, const char* right) {
        std::string s = " " + cp437(left);
        std::string f = cp437(fill);
        for (int i = 0; i < inner; ++i)
            s += f;
        return s + cp437(right) + " ";
    };
    locate(11, 20);
    print(frame("╔", "═", "╗"));
    for (int r = 12; r <= 13 + extra; ++r) {
        locate(r, 20);
        print(frame("║", " ", "║"));
    }
    locate(14 + extra, 20);
    print(frame("╟", "─", "╢"));
    locate(15 + extra, 20);
    // These ready-made rows must keep 46 or 26 characters between their borders to line up with
    // wideInner and narrowInner.
    print(cp437(wide ? " ║            Hit a key to continue             ║ "
                     : " ║  Hit a key to continue   ║ "));
    locate(16 + extra, 20);
    print(frame("╚", "═", "╝"));
    std::string l1, l2, l3;
    errorMessageLines(code, l1, l2, l3);
    // Cuts a text at the right screen edge: with 80 columns, a text starting in column 25 keeps at
    // most 56 characters.
    auto fit = [](const std::string& s, int col) {
        return s.substr(0, std::max(0, screenColumns + 1 - col));
    };
    locate(11, 25);
    print(fit(l1, 25));
    if (named) {
        locate(12, 23);
        print(fittedName(fileName, inner - 2));
    }
    locate(12 + extra, 23);
    print(fit(l2, 23));
    locate(13 + extra, 23);
    print(fit(l3, 23));
    waitKey();
    setColor(oldFg, oldBg);
    restoreScreen("PictureE.pic");
}

void handleFileError(int code) {
    showErrorDialog(code);
    // The user can cure these codes by choosing another name, so control returns to the caller
    // with the flag set.
    if (fileNameError(code)) {
        programState().fileNotOpened = true;
        return;
    }
    beep();
    int oldFg = currentForeground(), oldBg = currentBackground();
    setColor(15, 4);
    locate(18, 20);
    print(" ERROR" + numberItem(static_cast<float>(code)) + "- hit <Enter> to restart ");
    // The colours go back before the wait because the throw below leaves no later chance to do it.
    setColor(oldFg, oldBg);
    while (keyNumber(waitKey()) != keyEnter) {
    }
    throw RestartProgram{};
}
