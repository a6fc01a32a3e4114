/*
 * Shows a data file as a table of 16 lines at a time and lets the user edit the one-character
 * index of each line. One page of the file is held in memory, and edits stay there, marked by a
 * flag, until a save writes them. The main loop settles the cursor, swaps the page if the cursor
 * has left it, redraws, edits one cell and then acts on the key that ended the edit. Actions that
 * rewrite or replace the file save the page first and load it again afterwards, since the page in
 * memory would otherwise be stale or lose its edits.
 */
#include "shell/datafilescreen.h"

#include <algorithm>

#include "data/datacolumns.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "geometry/common.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "shell/datafiledialogs.h"
#include "shell/datasetsdialog.h"
#include "shell/importscreen.h"
#include "shell/programs.h"
#include "shell/settingsdialog.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {

const std::vector<std::string> frameRows = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║ File:              Area:                                            N=       ║",
    "║───────┬────────────────────────────────┬─────┬───────────────────────────────║",
    "║ N° Typ│ Ori.1   Ori.2   S  A W A S I R │Index│  Remarks                      ║",
    "║───────┼────────────────────────────────┼─────┼───────────────────────────────║",
};
const char* const emptyRow =
    "║       │                                │     │                               ║";
const std::vector<std::string> bottomRows = {
    "╚══════════════════════════════════════════════════════════════════════════════╝",
    " <F1=Help>  <F3=Load>  <F4=Save>  <F5=Set indexes>  <F6=Set indexes to N>       ",
    " <F7=default parameters> <F8=What's New> <Enter=selection & programs> <Esc=Exit>",
};

void printAt(int row, int column, const std::string& text) {
    locate(row, column);
    print(text);
}

// Control bytes of a line (tabs, stray carriage returns) are shown as blanks so they cannot move the screen.
std::string shown(std::string text) {
    // The cast matters where char is signed: bytes above 127, such as accented letters, would be
    // negative there and be blanked as well.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

// The state of the screen. The file name and the line count are references to the caller's
// variables, so a load, a save under a new name or an import is seen by the caller at once.
struct Screen {
    Screen(std::string& name, int& lineCount) : fileName(name), count(lineCount) {}
    std::string& fileName;
    int& count;
    DataFileHeader header;
    DataPage page;
    // Counted from 0. It must match the page in memory, because lineText and the save both work
    // out file lines from it.
    int pageNumber = 0;
    // The number of file lines above the window: screen row r of the table shows line windowOffset
    // + r, with r from 1 to 16.
    int windowOffset = 0;
    int cursorRow = 1;
    // True while the page is to be written before it is left or replaced; cleared after a
    // successful save or a fresh load.
    bool modified = false;
    int lastKey = 0;
    int linesInFile = 0; // every data line of the file, also those beyond the 500 the screen works on

    // The line counts from 1 through the whole file, and the page is indexed from 1 too: the first
    // line of page 1 is pageLineCount + 1 and gives index 1. The line must lie on the loaded page.
    // Windows start at multiples of 16, so drawing one relies on its lines not crossing into
    // another page.
    std::string& lineText(int line) { return page[line - pageLineCount * pageNumber]; }
};

// The head fills rows 1 to 5, the 16 table rows 6 to 21 and the key rows 22 to 24, which leaves
// row 25 to drawStatus. Table row i is therefore at screen row i + 5 throughout.
void drawFrame() {
    setColor(0, 7);
    printBox(1, 1, frameRows);
    printBox(6, 1, std::vector<std::string>(16, emptyRow));
    printBox(22, 1, bottomRows);
}

// The fields are blanked first, since a shorter name or area would leave the end of the old one
// standing. A name over 12 characters shows its last 12, which keeps the extension in view.
void drawFileFields(Screen& s) {
    setColor(0, 7);
    printAt(2, 9, std::string(12, ' '));
    printAt(2, 28, std::string(41, ' '));
    printAt(2, 73, std::string(7, ' '));
    setColor(5, 7);
    std::string name = s.fileName.size() > 12 ? s.fileName.substr(s.fileName.size() - 12) : s.fileName;
    printAt(2, 9, shown(name));
    printAt(2, 28, shown(s.header[3].substr(0, 41)));
    printAt(2, 73, signedNumberText(static_cast<float>(s.count)));
}

void drawRows(Screen& s) {
    for (int i = 1; i <= 16; ++i) {
        int r = i + 5;
        int line = s.windowOffset + i;
        setColor(0, 7);
        printAt(r, 1, cp437(emptyRow));
        // Rows after the last line stay blank, and the page must not be read for them.
        if (line > s.count) {
            printAt(r, 45, " ");
            continue;
        }
        const std::string& t = s.lineText(line);
        setColor(5, 7);
        printAt(r, 2, signedNumberText(static_cast<float>(line)));
        printAt(r, 7, shown(columns(t, 5, 5)));
        printAt(r, 11, shown(columns(t, 37, 54)));
        printAt(r, 30, shown(columns(t, 26, 26)));
        printAt(r, 32, shown(columns(t, 28, 28)));
        printAt(r, 34, shown(columns(t, 31, 31)));
        printAt(r, 36, shown(columns(t, 33, 33)));
        printAt(r, 38, shown(columns(t, 56, 56)));
        printAt(r, 40, shown(columns(t, 60, 60)));
        printAt(r, 50, shown(columns(t, 63, 92)));
        // Background 3 is that of the edit field, which opens over this same cell on the cursor
        // row.
        setColor(5, 3);
        printAt(r, 45, shown(columns(t, 58, 58)));
    }
}

// Row 25, free below the frame (row 2 has no room beside "N="): the line under the cursor, and what becomes
// of the lines beyond the 500 the screen works on.
void drawStatus(Screen& s) {
    int line = std::clamp(s.windowOffset + s.cursorRow, 1, std::max(s.count, 1));
    std::string text = " line " + std::to_string(line) + " of " + std::to_string(s.count);
    // A file of 620 lines with 500 in use gives 120 beyond. Nothing is added when the whole file
    // is in use.
    int beyond = s.linesInFile - s.count;
    if (beyond > 0) {
        text.resize(20, ' ');
        text += std::to_string(beyond) + (beyond == 1 ? " line beyond " : " lines beyond ") +
                std::to_string(maxDataLines) + ": kept in the file, not used";
    }
    // F2 has no room on the key rows at 80 columns: it ends this row, after a blank.
    const std::string importKey = "<F2=Import>";
    // The key name takes 11 columns, and the strict comparison leaves at least one blank before
    // it. With 120 lines beyond 500 the text has 68 characters and the name fits; with 1200 it has
    // 69 and the name is left out.
    if (text.size() < 80 - importKey.size()) {
        text.resize(80 - importKey.size(), ' ');
        text += importKey;
    }
    // The full width is written so that nothing of a longer earlier text remains.
    text.resize(80, ' ');
    setColor(0, 7);
    printAt(25, 1, text);
}

void redraw(Screen& s) {
    drawFileFields(s);
    drawRows(s);
    drawStatus(s);
}

// Saves the page in memory when it holds edits; false when the save failed (the edits stay in memory).
bool savePageIfModified(Screen& s) {
    if (!s.modified) return true;
    // The silent save asks nothing and writes under the current name. It needs the number of the
    // page that was edited, so it has to run before pageNumber changes.
    if (!saveDataFile(s.fileName, s.header, s.page, s.count, true, s.pageNumber)) return false;
    s.modified = false;
    return true;
}

// A file just loaded is shown from its first line, unmodified.
void toFirstLine(Screen& s) {
    s.pageNumber = 0;
    s.windowOffset = 0;
    s.cursorRow = 1;
    s.modified = false;
}

// Reads the current page again without asking for a name. If the file cannot be read, loadDataFile
// shows the error and opens its dialog, so the name and the count may differ afterwards. The
// header is refilled for page 0 only.
void reloadPage(Screen& s) {
    int status = 0;
    loadDataFile(s.fileName, s.header, s.page, s.count, false, status, s.pageNumber, &s.linesInFile);
}

// The load dialog until a file with data is loaded or the user gives up. False after Esc.
bool loadWithDialog(Screen& s, bool askName) {
    // Loads page 0 whatever pageNumber holds, so the caller must reset the position before
    // drawing. Choosing a new file in the dialog leaves the count at 0 and is answered like an
    // empty file: the error, then the dialog again.
    int status = 0;
    loadDataFile(s.fileName, s.header, s.page, s.count, askName, status, 0, &s.linesInFile);
    while (status != loadCancelled && s.count == 0) {
        showErrorDialog(errEmptyDataFile);
        loadDataFile(s.fileName, s.header, s.page, s.count, true, status, 0, &s.linesInFile);
    }
    return status != loadCancelled;
}

// Built anew at each use, because the dialogs can change both the directory and the name.
std::string dataFilePath(const Screen& s) {
    return shared().dataDirectory + s.fileName;
}

// The rule is applied to the file on disk, not to the page in memory. The page is therefore saved
// first, and nothing is done if that fails, since the reload at the end would drop the edits.
void setIndexAccordingTo(Screen& s) {
    if (!savePageIfModified(s)) return;
    saveScreen("pictureK.pic");
    std::vector<std::string> lines = {
        " Set Current Index according to:  ",   " <I> Inputed indexes (data base)    ",
        " <R> Result indexes                 ", " <S> Save Current to Result Indexes ",
        " <A> Activation mode                ", " <K> Kinematic type of fracture     ",
        "     0   : Type unknown            ",  "     1-2 : Normal-Inverse          ",
        "     3-4 : Sinistral-Dextral       ",  "     5-6 : Oblique Normal-Inverse  ",
        "     7   : Shear fracture          ",  "     8   : Tension fracture        ",
        "     9   : Compression fr/stylolite",
    };
    // The 12 items include the seven lines that explain the kinematic types. Choosing one of
    // those, or Esc, changes nothing, because the test below lets through the five rule letters
    // alone.
    MenuBoxResult rule =
        menuBox({.colours = {3, 0}, .place = {4, 10, 12, 42}, .lines = lines, .itemCount = 12});
    std::string chosen = upperCase(rule.chosenText);
    if (!rule.escaped() &&
        (chosen == "I" || chosen == "R" || chosen == "S" || chosen == "A" || chosen == "K")) {
        // The angle is asked for rule K only; the other rules are handed the default of 60.
        float minimum = 60;
        if (chosen == "K") {
            numberInputBox(7, 0, 9, 20, 2, 47,
                           {"", "Minimum inclination of vertical p, b, or t axis", cp437("(45-90°) : ")},
                           minimum);
            setColor(16, 7);
            printAt(10, 24, " Do not disturb ! ");
        }
        char rule = chosen[0];
        int err = rewriteDataLines(dataFilePath(s), s.count, [&](const std::string& line) {
            return indexRuleLine(line, rule, minimum);
        });
        if (err) showErrorDialog(err);
    }
    restoreScreen("pictureK.pic");
    reloadPage(s);
    redraw(s);
    // The page counts as edited from here on, also after Esc, so the next page change or exit
    // writes it once more.
    s.modified = true;
}

// Sets one digit as the index of all lines in a chosen class. Like setIndexAccordingTo it works on
// the file, between a save and a reload of the page.
void setIndexNumberTo(Screen& s) {
    if (!savePageIfModified(s)) return;
    saveScreen("pictureK.pic");
    setColor(0, 3);
    printShadowedBox(4, 10,
                     {"╔═══════════════════════════════════════════════════╗",
                      "║   Set index number to <0-9>           for         ║██",
                      "║       A - All data                                ║██",
                      "║       C - Data whose sense is Certain   (C)       ║██",
                      "║       P -                     Probable  (P)       ║██",
                      "║       S -                     Supposed  (S)       ║██",
                      "║       X -                    Unknown   (X)        ║██",
                      "║       U - Faults who are Non activated (0)        ║██",
                      "║       N -                Conjugated    (1)        ║██",
                      "║       R -                Reactivated   (2)        ║██",
                      "║       J - Joints                                  ║██",
                      "║───────────────────────────────────────────────────║██",
                      "║          <Esc>=Exit   <Enter>=Ack                 ║██",
                      "╚═══════════════════════════════════════════════════╝██"});

    std::string digit = "0", letter = "A";
    setColor(5, 3);
    printAt(5, 41, digit);
    printAt(5, 56, letter);
    int field = 1;
    bool apply = false;
    for (;;) {
        // Refers to the variable behind the active field, so the edited text is stored there and
        // survives a move to the other field.
        std::string& text = field == 1 ? digit : letter;
        EditFieldResult edited =
            editField({.row = 5,
                       .column = field == 1 ? 40 : 55,
                       .width = 1,
                       .background = 3,
                       .text = text,
                       .arrow = true,
                       .upperCase = true,
                       .characters = field == 1 ? FieldCharacters::figures : FieldCharacters::noFigures});
        text = edited.text;
        int key = edited.keyCode;
        if (key == keyEsc) break;
        // Enter on the digit moves on to the letter; only Enter on the letter applies the choice.
        if (key == keyUp || key == keyDown || (key == keyEnter && field == 1)) {
            field = field == 1 ? 2 : 1;
            continue;
        }
        if (key == keyEnter) {
            // Only a digit names a data set; anything else would write a character no set reads.
            if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9' && letter.size() == 1) {
                apply = true;
                break;
            }
            // A refused entry returns to the digit field with both texts kept, so the user can
            // correct it.
            beep();
            field = 1;
        }
    }
    if (apply) {
        char d = digit[0], c = letter[0];
        // With digit 3 and letter C, each line that lineInClass accepts for C gets 3 in its index
        // column; the others are returned unchanged.
        int err = rewriteDataLines(dataFilePath(s), s.count, [&](const std::string& line) {
            return lineInClass(line, c) ? withColumn(line, column::currentIndex, d) : line;
        });
        if (err) showErrorDialog(err);
    }
    restoreScreen("pictureK.pic");
    reloadPage(s);
    redraw(s);
    s.modified = true;
}

// The base name of the derived files: the file name up to its first ".", at most 8 characters.
std::string baseName(const std::string& fileName) {
    // Without a "." find returns npos and the whole name is taken. "outcrop12.dat" gives
    // "outcrop1", and so does "outcrop13.dat": such files share their derived files.
    std::string base = fileName.substr(0, fileName.find('.'));
    return base.substr(0, 8);
}

} // namespace

// Builds the opening lines of the .inf file from its arguments alone, date and time included. The
// header must reach field 14. The label with the degree sign is converted to code page 437, while
// the header fields go in as they are held.
std::vector<std::string> informationHeader(const std::string& fileName, const DataFileHeader& h,
                                           const std::string& date, const std::string& time) {
    return {
        std::string(74, '*'),
        "    INFO FILE FROM KESTRA PROGRAM, for ***" + fileName + "***",
        std::string(74, '*'),
        "",
        cp437("  Project / Outcrop N° / Field date : ") + h[1] + "  " + h[2] + "  " + h[5],
        "  Area            : " + h[3],
        "  Coordinates     : lat " + h[8] + "  long " + h[9],
        "  Stratigraphy    : " + h[11],
        "  Lithology       : " + h[12],
        "  Structure       : " + h[13],
        "  Age of movement : " + h[14],
        "  Date of creation: " + date + "  " + time,
        "",
    };
}

namespace {

// Makes sure the information file exists, then lets the user select data sets and run programs on
// them. A failed .inf file is reported but does not stop the selection; a failed save of the page
// does.
void selectionAndProgrammes(Screen& s) {
    saveScreen("Pictureh.pic");
    std::string inf = shared().dataDirectory + baseName(s.fileName) + ".inf";
    std::string existing;
    int readErr = readFileBytes(inf, existing);
    // The header is written for a missing or an empty file only, so text already collected there
    // is kept and the header is not repeated on later visits.
    if (readErr == errFileNotFound || (readErr == 0 && existing.empty())) {
        int err =
            appendLines(inf, informationHeader(s.fileName, s.header, todayText(), localTimeText("%H:%M:%S")));
        if (err) showErrorDialog(err);
    } else if (readErr) {
        showErrorDialog(readErr); // not a file that can be read (a FIFO, a folder): said, never waited on
    }
    std::string areaName = s.header[3];
    // selectDataSets receives the line count but not the page, so the edits must be on disk and
    // the settings must name this file before it is called.
    if (savePageIfModified(s)) {
        shared().dataFileName = s.fileName;
        FaultDataList list;
        selectDataSets(s.count, list);
        if (list.count() > 0) availableProgrammes(s.fileName, list, areaName);
        // The programs may have run in between, so the page is taken from the file again and
        // starts unmodified.
        reloadPage(s);
        s.modified = false;
    }
    restoreScreen("Pictureh.pic");
    redraw(s);
}

} // namespace

// Brings a cursor row of 0 or 17, left by a step past the edge, back to 1 to 16 by moving the
// window. With 40 lines and offset 16, row 0 becomes offset 0, row 16, and row 17 becomes offset
// 32, row 1. At the top of the file the cursor stays on the first row.
void keepCursorInWindow(int& windowOffset, int& cursorRow, int count) {
    if (cursorRow < 1) {
        if (windowOffset > 0) {
            windowOffset -= 16;
            cursorRow = 16;
            if (windowOffset < 0) {
                windowOffset = 0;
                cursorRow = 1;
            }
        } else {
            cursorRow = 1;
        }
    } else if (cursorRow > 16) {
        // windowOffset + 17 is the first line of the next window. If there is none, the cursor
        // wraps to the top of this one: offset 32 with 40 lines gives 49, past the end.
        if (windowOffset + 17 > count) {
            cursorRow = 1;
        } else {
            windowOffset += 16;
            cursorRow = 1;
        }
    }
}

void cursorAfterKey(int key, int lineStep, int count, int& windowOffset, int& cursorRow) {
    cursorRow = lineStep;
    // Past the last line inside the window: back to the last line. Beyond the window the window rule decides,
    // so Down on the last line of a full window wraps to its first row.
    if (cursorRow >= 1 && cursorRow <= 16 && windowOffset + cursorRow > count)
        cursorRow = count - windowOffset;
    if (key == keyHome) {
        windowOffset = 0;
        cursorRow = 1;
    } else if (key == keyEnd) {
        // The window of the last line, as Down through the file would show it.
        windowOffset = (count - 1) / 16 * 16;
        // 40 lines give offset 32 and row 8; 32 lines give offset 16 and row 16, not an empty
        // third window. The 1 taken off the count above makes the difference.
        cursorRow = count - windowOffset;
    }
}

char editedIndex(const std::string& text, char before) {
    // Only a digit names a data set: a cell emptied by Delete keeps its index rather than join set 0.
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] : before;
}

// Runs the screen until Esc, or until a load dialog is given up. A count of 0 on entry means no
// file is open yet and brings the load dialog; otherwise the named file is loaded at once.
void dataFileScreen(std::string& fileName, int& count) {
    Screen s{fileName, count};
    drawFrame();
    saveScreen("Picture.pic");
    s.modified = false;
    if (!loadWithDialog(s, count == 0)) return;
    restoreScreen("Picture.pic");
    s.pageNumber = 0;
    s.windowOffset = 0;
    s.cursorRow = 1;
    redraw(s);

    // The cell edited last, kept as the place to return to when a page change is refused.
    int editedOffset = 0, editedRow = 1;
    bool saveFailedOnLeaving = false;
    for (;;) {
        if (s.lastKey == keyEsc) {
            // A page that cannot be written keeps the user here once, with the error shown; Esc again leaves.
            if (savePageIfModified(s) || saveFailedOnLeaving) return;
            saveFailedOnLeaving = true;
            s.lastKey = 0;
        }
        // Has to come before the line is worked out, since the last key may have left the row at 0
        // or 17.
        keepCursorInWindow(s.windowOffset, s.cursorRow, s.count);
        int line = s.windowOffset + s.cursorRow;
        int page = (line - 1) / pageLineCount;
        if (page != s.pageNumber) {
            // The old page is written under its old number first; only then does pageNumber move
            // on and the new page replace it in memory.
            if (savePageIfModified(s)) {
                s.pageNumber = page;
                reloadPage(s);
            } else {
                // The edits could not be written: stay with them on their page.
                s.windowOffset = editedOffset;
                s.cursorRow = editedRow;
                // Without this the line would still be one of the other page, and lineText would
                // index outside the page held.
                line = s.windowOffset + s.cursorRow;
            }
        }
        redraw(s);

        // A reference into the page, so the edit below changes the page itself. It must not be
        // used once a key's action has loaded the page again.
        std::string& lineText = s.lineText(line);
        std::string before(1, columnChar(lineText, column::currentIndex));
        editedOffset = s.windowOffset;
        editedRow = s.cursorRow;
        // The field's column is one less than that of the cell: 44 here for the index drawn at
        // column 45. The line step starts at the current row and comes back as the row the user
        // moved to.
        EditFieldResult edited = editField({.row = s.cursorRow + 5,
                                            .column = 44,
                                            .width = 1,
                                            .background = 3,
                                            .text = before,
                                            .leftRightEnd = true,
                                            .homeEndEnd = true,
                                            .characters = FieldCharacters::digits,
                                            .lineStep = s.cursorRow});
        std::string text = edited.text;
        int key = edited.keyCode;
        s.lastKey = key;
        char typed = editedIndex(text, before[0]);
        if (text.empty()) beep();
        // Compared with the old index so that merely passing over a line does not mark the page
        // for saving.
        if (typed != before[0]) {
            lineText = withColumn(lineText, column::currentIndex, typed);
            s.modified = true;
        }
        // Puts the accepted index back on the screen, as the field may have been left empty. This
        // has to precede cursorAfterKey, which changes the row used here.
        setColor(5, 3);
        printAt(s.cursorRow + 5, 45, shown(std::string(1, typed)));
        cursorAfterKey(key, edited.lineStep, s.count, s.windowOffset, s.cursorRow);

        switch (key) {
        case keyF1:
            helpViewer("programs.txt", 0);
            break;
        case keyF3: {
            saveScreen("Picture.pic");
            if (!savePageIfModified(s)) break;
            // Giving up the load dialog leaves the whole screen; the edits were written just
            // before, so none are lost.
            if (!loadWithDialog(s, true)) return;
            restoreScreen("Picture.pic");
            toFirstLine(s);
            redraw(s);
            break;
        }
        case keyF2: {
            // A table from a spreadsheet becomes a new data file, opened at once.
            if (!savePageIfModified(s)) break;
            std::string imported;
            if (!importTableDialog(imported)) break;
            std::string previous = s.fileName;
            // The load takes its name from the screen state, so the imported name is set first and
            // the old one kept for a cancelled load.
            s.fileName = imported;
            saveScreen("Picture.pic");
            if (!loadWithDialog(s, false)) s.fileName = previous;
            restoreScreen("Picture.pic");
            toFirstLine(s);
            // After a cancelled load the page and the count may belong to another file, so they
            // are read again under the name now in force.
            reloadPage(s);
            drawFileFields(s);
            redraw(s);
            break;
        }
        case keyF4:
            saveScreen("Picture.pic");
            // A cancelled or failed save keeps the edits marked. After a successful one the screen
            // goes on with the new name, which drawFileFields then shows.
            if (saveDataFile(s.fileName, s.header, s.page, s.count, false, s.pageNumber)) s.modified = false;
            restoreScreen("Picture.pic");
            drawFileFields(s);
            break;
        case keyF5:
            setIndexAccordingTo(s);
            break;
        case keyF6:
            setIndexNumberTo(s);
            break;
        case keyF7:
            saveScreen("Pictureh.pic");
            settingsDialog(false);
            restoreScreen("Pictureh.pic");
            break;
        case keyF8:
            helpViewer("whatsnew.txt", 0);
            break;
        case keyEnter:
            selectionAndProgrammes(s);
            break;
        default:
            break;
        }
        // Leaving without a save takes two Esc in a row; another key in between brings back the
        // first refusal.
        if (key != keyEsc) saveFailedOnLeaving = false;
    }
}
