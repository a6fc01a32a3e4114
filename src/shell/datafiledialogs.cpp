#include "shell/datafiledialogs.h"

#include <algorithm>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/box.h"
#include "ui/errordialog.h"
#include "ui/filedialog.h"
#include "ui/help.h"

namespace {

// Given to the file dialog on entry: it leaves the settings file alone, the save writes it once it succeeded.
constexpr int dialogKeepsSettingsFile = 14;

// The settings file remembers the run's data file. A failed write has been shown by the program's reporter;
// the file loaded or saved stays the current one all the same.
void rememberDataFile(const std::string& directory, const std::string& name) {
    static_cast<void>(storeDataFile(shared(), directory, name));
}

void showSavingBox(const std::string& fullName) {
    setColor(15, 5);
    printBox(11, 5,
             {" ╔═══════════════════════════════════════════════════════════╗ ",
              " ║  Saving  file                                             ║ ",
              " ╚═══════════════════════════════════════════════════════════╝ "});
    locate(12, 23);
    print(fullName.size() > 42 ? fullName.substr(fullName.size() - 42) : fullName);
}

} // namespace

void loadDataFile(std::string& name, DataFileHeader& header, DataPage& page, int& count, bool askName,
                  int& status, int pageNumber, int* linesInFile) {
    Settings& s = shared();
    std::string previousName = name;
    std::string previousDirectory = s.dataDirectory;
    for (;;) {
        if (askName) {
            int outcome = 0;
            selectFile(name, " Load DATA file ", outcome);
            if (outcome == keyF2) {
                name.clear();
                count = 0;
                s.dataFileName.clear();
                rememberDataFile(s.dataDirectory, "");
                status = loadNewFile;
                return;
            }
            if (outcome == keyEsc) {
                name = previousName;
                s.dataDirectory = previousDirectory;
                s.dataFileName = previousName;
                rememberDataFile(previousDirectory, previousName);
                status = loadCancelled;
                return;
            }
        }
        name = rightTrim(name);
        s.dataDirectory = rightTrim(s.dataDirectory);
        if (name.empty()) {
            askName = true;
            continue;
        }
        DataFile file;
        int err = readDataFile(s.dataDirectory + name, file);
        if (err) {
            // Every failure only reads; the file dialog comes again rather than the program restarting.
            showErrorDialog(err, s.dataDirectory + name);
            askName = true;
            continue;
        }
        if (pageNumber == 0) headerFromFile(file, header);
        count = loadedLineCount(file);
        if (linesInFile) *linesInFile = file.dataLineCount();
        pageFromFile(file, count, pageNumber, page);
        // No memory limit is reached here short of the 500 lines; error 9 cannot arise.
        DataFileHeader fields;
        headerFromFile(file, fields);
        s.inputMode = textValue(fields[16]);
        s.dataFileName = name;
        // The file's input mode goes into the settings file with the file's name.
        Settings onDisk = withSettingsFile(s);
        onDisk.inputMode = s.inputMode;
        onDisk.dataDirectory = s.dataDirectory;
        onDisk.dataFileName = name;
        saveSettings(onDisk);
        status = loadLoaded;
        return;
    }
}

bool saveDataFile(std::string& name, DataFileHeader& header, DataPage& page, int count, bool silent,
                  int pageNumber) {
    Settings& s = shared();
    // The old lines come from the file that was loaded, whatever name the file is saved under.
    const std::string sourceDirectory = s.dataDirectory;
    std::string source = sourceDirectory + rightTrim(name);
    std::string targetName = name;
    if (!silent) {
        for (;;) {
            int outcome = dialogKeepsSettingsFile;
            std::string chosen = targetName;
            selectFile(chosen, " Save DATA file ", outcome);
            if (outcome != keyEnter || rightTrim(chosen).empty()) {
                // The dialog may have changed the directory; the loaded file stays the current one.
                s.dataDirectory = sourceDirectory;
                return false;
            }
            targetName = rightTrim(chosen);
            std::string answer = confirmReplace(s.dataDirectory, targetName);
            if (answer == "Y") break;
            if (answer.empty()) {
                s.dataDirectory = sourceDirectory;
                return false;
            }
        }
    }
    std::string target = s.dataDirectory + targetName;

    DataFile old;
    int err = readDataFile(source, old);
    if (!err) {
        if (!silent) showSavingBox(target);
        std::string bytes = dataFileBytes(old, targetName, header, page, count, pageNumber);
        if (!silent) {
            setColor(15, 5);
            locate(12, 60);
            print(numberText(static_cast<float>(std::max(old.dataLineCount(), 0))));
        }
        err = replaceFileContents(target, bytes);
    }
    if (err) {
        s.dataDirectory = sourceDirectory;
        showErrorDialog(err);
        if (!silent) noteOnBottomRow(fileErrorText("cannot write", target, err));
        return false;
    }
    name = targetName;
    s.dataFileName = name;
    if (!silent) {
        rememberDataFile(s.dataDirectory, name);
        noteOnBottomRow(targetName + " saved (" + std::to_string(std::max(old.dataLineCount(), 0)) +
                        " data lines)");
    }
    return true;
}
