/*
 * Runs the export menu and writes the chosen orientations to a text file. The menu loop hands each
 * choice to one export pass, which asks for a file name, a title and extra information, builds the
 * lines, confirms a replacement and writes. The file dialog works on the shared data directory, so
 * the pass saves that directory first and puts it back on both ways out of the name loop.
 */
#include "results/exportscreen.h"

#include "data/export.h"
#include "geometry/common.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/resultsscreen.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/filedialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {

// A line typed after a prompt; Enter ends it. false after Esc.
bool readLine(int row, const std::string& prompt, std::string& text) {
    setColor(0, 7);
    locate(row, 1);
    print(prompt);
    text.clear();
    int key = 0;
    do {
        // Both prompts are 30 characters long, so the field begins right behind them at column 31
        // and ends at column 78. Any other key that ends the edit reopens the field with the text
        // typed so far.
        EditFieldResult edited =
            editFieldScrolling({.row = row, .column = 31, .width = 48, .maxLength = 200, .text = text});
        text = edited.text;
        key = edited.keyCode;
    } while (key != keyEnter && key != keyEsc);
    return key != keyEsc;
}

void showSavingBox(const std::string& name) {
    showProgressBox({"  Saving :"});
    locate(12, 38);
    print(name.substr(0, 14));
}

// One export of kind 'P' or 'S'; returns to the menu whatever happens.
void exportOnce(char kind, const std::string& fileName, const std::string& proposedTitle,
                const std::vector<float>& planeDips, const std::vector<float>& planeDipDirections,
                const std::vector<float>& linePlunges, const std::vector<float>& lineAzimuths,
                const std::vector<float>& weights, int count) {
    Settings& s = shared();
    const std::string dataDirectory = s.dataDirectory;
    std::string name;
    for (;;) {
        // Proposed afresh on each pass, so a refused name is not offered again as typed.
        name = exportProposedName(fileName, kind == 'P' ? "FPL" : "STR");
        int status = 14;
        selectFile(name, " Save data for PRAXIMO program ", status);
        // Leaving the dialog by another key than Enter, or with a blank name, cancels the export.
        if (status != keyEnter || rightTrim(name).empty()) {
            s.dataDirectory = dataDirectory;
            return;
        }
        name = rightTrim(name);
        // An export written over the data file would destroy it, by whatever name or link it is reached.
        if (!sameFile(s.dataDirectory + name, dataDirectory + fileName)) break;
        // The shared directory is not reset here, so the dialog opens again with the directory it
        // last left there.
        showSameNameBox();
    }
    // The chosen directory is kept for the write, and the shared one goes back to the data file's
    // before the questions, whose early returns would otherwise leave it changed.
    const std::string directory = s.dataDirectory;
    s.dataDirectory = dataDirectory;

    // The questions get a clean screen instead of the remains of the file dialog.
    setColor(0, 7);
    clearScreen();
    locate(15, 1);
    print("     Title for this file    : " + proposedTitle);
    std::string title, information;
    if (!readLine(16, "     <Enter> or retype        ", title)) return;
    // Enter on the empty field accepts the proposed title shown on row 15.
    if (title.empty()) title = proposedTitle;
    if (!readLine(17, "     Additional information : ", information)) return;

    std::vector<std::string> lines = exportLines(kind, title, information, planeDips, planeDipDirections,
                                                 linePlunges, lineAzimuths, weights, count);
    if (lines.empty()) {
        noteOnBottomRow(name + ": nothing written, no orientation to export");
        return;
    }
    // Any answer but "Y" returns to the menu with nothing written.
    if (confirmReplace(directory, name) != "Y") return;
    showSavingBox(name);
    // A nonzero code is a failure: it is shown in the dialog first, then noted on the bottom row
    // with the file name.
    if (int code = writeExportFile(directory + name, lines)) {
        showErrorDialog(code);
        noteOnBottomRow(fileErrorText("cannot write", name, code));
    } else {
        noteOnBottomRow(name + " written (" + std::to_string(lines.size()) + " lines)");
    }
}

} // namespace

void exportData(std::string& fileName, const std::string& title, const std::vector<int>& dataType,
                const std::vector<float>& planeDips, const std::vector<float>& planeDipDirections,
                const std::vector<float>& linePlunges, const std::vector<float>& lineAzimuths,
                const std::vector<float>& weights, int count) {
    (void)dataType; // every datum is exported, whatever its type
    const std::string oldName = fileName;
    const std::vector<std::string> menu{" Saving fault data to PRAXIMO / NODALINE file ",
                                        "          <P>: save fracture planes  --> ext: .FPL        ",
                                        "          <S>: save slip line        --> ext: .STR        "};
    for (;;) {
        setColor(0, 7);
        clearScreen();
        MenuBoxResult choice =
            menuBox({.colours = {2, 15}, .place = {5, 10, 3, 58}, .lines = menu, .itemCount = 2});
        const std::string& chosen = choice.chosenText;
        // Esc or an empty choice ends the menu; any other text than P or S just draws it again.
        if (choice.escaped() || chosen.empty()) break;
        if (chosen == "P" || chosen == "S")
            exportOnce(chosen[0], fileName, title, planeDips, planeDipDirections, linePlunges, lineAzimuths,
                       weights, count);
    }
    fileName = oldName;
}
