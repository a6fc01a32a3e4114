#pragma once
// The readers of untrusted bytes, one entry per fuzz target. The libFuzzer programs and the replay test of
// the ordinary suite call the same functions, so every input kept under regressions/ is checked on every test
// run. Each entry works in the current directory (the caller provides a scratch folder) and throws through
// fuzzCheck when a reader breaks a promise a user would notice; sanitizers catch the rest.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/codes.h"
#include "data/datacolumns.h"
#include "data/datafile.h"
#include "data/datalines.h"
#include "data/datasets.h"
#include "data/notations.h"
#include "fuzz/tabletarget.h"
#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "hardening/screencheck.h"
#include "optimisation/shearscreen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/keydecoder.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/tensorlist.h"
#include "results/tensorlistscreen.h"
#include "shell/datafilescreen.h"
#include "shell/settingsdialog.h"
#include "ui/filedialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace fuzz {

// A broken promise: uncaught, it ends a fuzz program as a crash; the replay test reports it with the file.
struct FuzzCheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
inline void fuzzCheck(bool ok, const char* what) {
    if (!ok) throw FuzzCheckFailed(std::string("fuzz check failed: ") + what);
}

inline void freshRun(const std::string& keys) {
    programState() = ProgramState{};
    useHeadless(keys);
    setColor(7, 0);
    resetScrollWindow();
    clearScreen();
}

// Runs a screen to the end of its key script; running out of keys is how a scripted run ends.
template <class F> void untilKeysRunOut(F&& f) {
    try {
        f();
    } catch (const KeysExhausted&) {
    } catch (const RestartProgram&) {
    }
}

inline std::string joinedLines(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines)
        s += l + "\r\n";
    return s;
}

inline void writeBytesTo(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string readBack(const std::string& path) {
    std::string bytes;
    static_cast<void>(readFileBytes(path, bytes)); // a file not written reads empty
    return bytes;
}

// A fuzz program works in a scratch folder of its own, removed when it ends.
inline void enterScratchFolder() {
    static std::string folder;
    // In memory where there is a tmpfs: the writers flush every file to disk, which would set the pace.
    char shm[] = "/dev/shm/kestra-fuzz-XXXXXX";
    char tmp[] = "/tmp/kestra-fuzz-XXXXXX";
    char* tmpl = mkdtemp(shm);
    if (!tmpl) tmpl = mkdtemp(tmp);
    if (!tmpl) std::abort();
    folder = tmpl;
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

// --- the settings file -------------------------------------------------------------------------------------
// The reader and the writer without the disk: every number finite, and what the program writes it reads back.
inline void settingsTarget(const std::string& bytes) {
    Settings s;
    parseSettings(bytes, s);
    for (float v : {s.inputMode, s.outputMode, s.coneAngle, s.cohesion, s.frictionAngle, s.alphaMax,
                    s.deltaMax, s.optimisationMode, s.typeFactor})
        fuzzCheck(std::isfinite(v), "settings number finite");
    std::vector<std::string> lines = settingsLines(s);
    fuzzCheck(lines.size() == 10, "ten settings lines");
    const std::string written = joinedLines(lines);
    fuzzCheck(splitLines(written).size() == 10, "settings file whole");
    Settings again;
    parseSettings(written, again);
    fuzzCheck(rightTrim(again.dataDirectory) == rightTrim(s.dataDirectory), "directory survives");
    fuzzCheck(rightTrim(again.dataFileName) == rightTrim(s.dataFileName), "file name survives");
    fuzzCheck(again.projection == s.projection && again.hemisphere == s.hemisphere, "projection survives");
    fuzzCheck(again.plottingMode == s.plottingMode && again.weighting == s.weighting &&
                  again.countingDeviation == s.countingDeviation,
              "flags survive");
    // Written once more, the file is the same: nothing drifts from one save to the next. Read over other
    // values (a file missing lines keeps the caller's), it gives the same: it says every field.
    fuzzCheck(settingsLines(again) == lines, "written settings read back unchanged");
    Settings over;
    over.inputMode = 33, over.coneAngle = 40, over.projection = "WULFF";
    parseSettings(written, over);
    fuzzCheck(settingsLines(over) == lines, "a written file says every field");
}

// --- orientation texts -------------------------------------------------------------------------------------
inline void orientationTarget(const std::string& bytes) {
    float first = -1, second = -1;
    readOrientationText(bytes, first, second);
    fuzzCheck(std::isfinite(first) && std::isfinite(second), "orientation finite");
    float dip = 0, direction = 0;
    readCompiledField(bytes, dip, direction);
    fuzzCheck(std::isfinite(dip) && std::isfinite(direction), "compiled field finite");
    // Whatever was read is shown again in every notation.
    float mode = 11;
    if (!bytes.empty()) mode = static_cast<float>(10 * (1 + bytes[0] % 4) + 1 + (bytes.back() & 0x7f) % 5);
    for (int part = 1; part <= 3; ++part) {
        formatOrientation(first, second, dip, direction, mode, part);
        // A mode is any number a settings file holds.
        formatOrientation(first, second, dip, direction, textValue(bytes), part);
    }
    axisText(first, second);
    degreesText(first, 2);
    strikeText(first, second, 2);
    strikeText(first, second, 3);
    float pitch = 0;
    std::string letter;
    pitchOnPlane(second, dip, direction, pitch, letter);
    fuzzCheck(std::isfinite(pitch), "pitch finite");
    dipSenseLetter(second);
}

// --- fracture codes ----------------------------------------------------------------------------------------
inline void codesTarget(const std::string& bytes) {
    int n = codeFromText(bytes);
    std::string back = textFromCode(static_cast<float>(n));
    // A known code is its own text again; anything else reads as "XX" (0).
    if (n != 0)
        fuzzCheck(back == bytes, "code text round trip");
    else
        fuzzCheck(back == "XX", "unknown code is XX");
    int family = codeFamily(n);
    fuzzCheck(family >= -2 && family <= 3, "code family in range");
}

// --- the data file -----------------------------------------------------------------------------------------
inline void dataFileTarget(const std::string& bytes) {
    DataFile file;
    parseDataFile(bytes, file);
    std::string rebuilt;
    for (size_t i = 0; i < file.lines.size(); ++i)
        rebuilt += file.lines[i] + file.ends[i];
    fuzzCheck(rebuilt == bytes, "lines and ends give back the bytes");

    DataFileHeader header;
    headerFromFile(file, header);
    int count = loadedLineCount(file);
    fuzzCheck(count >= 0 && count <= maxDataLines, "loaded count bounded");
    std::array<int, 10> sets = dataSetCounts(file, count);
    int inSets = 0;
    for (int c : sets)
        inSets += c;
    fuzzCheck(inSets == count, "every line in one set");
    std::array<bool, 10> all;
    all.fill(true);
    FaultDataList list;
    buildDataList(file, count, all, list);
    for (int w = 1; w <= count; ++w) {
        const std::string& line = file.dataLine(w);
        kinematicDigit(line, 45);
        for (char rule : {'I', 'R', 'A', 'K', 'S'}) {
            std::string changed = indexRuleLine(line, rule, 45);
            fuzzCheck(changed.size() >= line.size(), "index rule keeps the line");
            for (size_t c = 0; c < line.size(); ++c)
                if (c != 57 && c != 59)
                    fuzzCheck(changed[c] == line[c], "index rule touches only its columns");
        }
        for (char cls : {'A', 'C', 'P', 'S', 'X', 'U', 'N', 'R', 'J'})
            lineInClass(line, cls);
    }

    // Saving an unedited page keeps every data line as it was.
    for (int p : {0, count / pageLineCount}) {
        DataPage page;
        pageFromFile(file, count, p, page);
        DataFileHeader h = header;
        std::string saved = dataFileBytes(file, "FUZZ.DAT", h, page, count, p);
        DataFile again;
        parseDataFile(saved, again);
        if (file.lines.size() >= static_cast<size_t>(headerLineCount)) {
            fuzzCheck(again.lines.size() == file.lines.size(), "save keeps the line count");
            for (int w = 1; w <= file.dataLineCount(); ++w)
                fuzzCheck(again.dataLine(w) == file.dataLine(w), "save keeps unedited data lines");
        }
    }

    // The loader of bytes, and a rewrite by an index rule that leaves the file whole.
    DataFile loaded;
    int err = dataFileFromBytes(bytes, loaded);
    fuzzCheck(err == 0 || err == 102, "a file loads or is refused");
    if (err == 0) {
        fuzzCheck(loaded.lines == file.lines && loaded.ends == file.ends, "loader and parser agree");
        for (char rule : {'I', 'K'}) {
            bool changed = false;
            std::string rewritten = rewrittenDataBytes(
                loaded, maxDataLines, [&](const std::string& l) { return indexRuleLine(l, rule, 45); },
                &changed);
            fuzzCheck(changed == (rewritten != bytes), "a rewrite says whether it changed a line");
            DataFile after;
            fuzzCheck(dataFileFromBytes(rewritten, after) == 0, "rewritten file is a data file");
            fuzzCheck(after.lines.size() == loaded.lines.size() && after.ends == loaded.ends,
                      "rewrite keeps the lines and their ends");
            for (int n = 1; n <= headerLineCount && n <= static_cast<int>(after.lines.size()); ++n)
                fuzzCheck(after.lines[n - 1] == loaded.lines[n - 1], "rewrite keeps the header");
            for (int w = maxDataLines + 1; w <= loaded.dataLineCount(); ++w)
                fuzzCheck(after.dataLine(w) == loaded.dataLine(w), "lines beyond 500 kept");
        }
    }
}

// A saved data line is the line as the user left it. Only an index typed on a line without orientations (no
// datum: the program keeps the file's line there) may be dropped, and then the line stays what it was.
inline void checkSavedLine(const std::string& saved, const std::string& old, const std::string& expected) {
    if (saved == expected) return;
    bool noDatum = trim(columns(old, column::planeInput, column::planeInputEnd)).empty() &&
                   trim(columns(old, column::lineInput, column::lineInputEnd)).empty() &&
                   trim(columns(old, column::planeCompiled, column::typeCodeEnd)).empty();
    fuzzCheck(noDatum && saved == old &&
                  withColumn(old, column::currentIndex, columnChar(expected, column::currentIndex)) ==
                      expected,
              "every data line as the user left it");
}

// --- the index editing of the data-file screen
// -------------------------------------------------------------- The first byte says how many of the next
// bytes are keys; the rest is the file. The keys walk the screen's index field over the pages as the screen
// does (cursor and window rules, a page saved when left, the index rules of F5), all in memory. The cursor
// always stands on a line of the file, only a digit becomes an index, and every save is a data file with all
// its data lines, each as the user left it.
inline void dataFileScreenTarget(const std::string& input) {
    size_t keyCount =
        input.empty() ? 0 : std::min<size_t>(static_cast<unsigned char>(input[0]) % 48, input.size() - 1);
    const std::string keys = input.substr(input.empty() ? 0 : 1, keyCount);
    const std::string bytes = input.substr(std::min(input.size(), 1 + keyCount));
    DataFile file;
    if (dataFileFromBytes(bytes, file) != 0) return; // refused by the loader: the screen never opens on it
    const int count = loadedLineCount(file);
    if (count == 0) return;
    std::vector<std::string> expected(1);
    for (int w = 1; w <= file.dataLineCount(); ++w)
        expected.push_back(file.dataLine(w));
    DataFileHeader header;
    headerFromFile(file, header);
    int pageNumber = 0, windowOffset = 0, cursorRow = 1;
    bool modified = false;
    DataPage page;
    pageFromFile(file, count, 0, page);
    auto takeSaved = [&](const std::string& saved) {
        DataFile again;
        fuzzCheck(dataFileFromBytes(saved, again) == 0, "a saved file is a data file");
        fuzzCheck(again.dataLineCount() == file.dataLineCount(), "no data line lost or gained");
        for (int w = 1; w <= again.dataLineCount(); ++w)
            checkSavedLine(again.dataLine(w), file.dataLine(w), expected[w]);
        file = again;
    };
    auto save = [&] {
        if (!modified) return;
        DataFileHeader h = header;
        takeSaved(dataFileBytes(file, "FUZZ.DAT", h, page, count, pageNumber));
        modified = false;
    };
    // A page read from the file shows the file's lines (an index dropped by a save is gone from it too).
    auto readPage = [&] {
        pageFromFile(file, count, pageNumber, page);
        for (int w = 1; w <= file.dataLineCount(); ++w)
            expected[w] = file.dataLine(w);
    };
    for (unsigned char b : keys) {
        keepCursorInWindow(windowOffset, cursorRow, count);
        fuzzCheck(cursorRow >= 1 && cursorRow <= 16 && windowOffset >= 0 && windowOffset % 16 == 0,
                  "cursor in the window");
        const int line = windowOffset + cursorRow;
        fuzzCheck(line >= 1 && line <= count, "cursor on a line of the file");
        if ((line - 1) / pageLineCount != pageNumber) {
            save();
            pageNumber = (line - 1) / pageLineCount;
            readPage();
        }
        const int slot = line - pageLineCount * pageNumber;
        fuzzCheck(slot >= 1 && slot <= pageLineCount, "the line on its page");
        std::string& text = page[slot];
        fuzzCheck(text == expected[line], "the page shows the line");
        const char before = columnChar(text, column::currentIndex);
        // The field's text as the key leaves it, the key that ends the field and the row its step gives.
        const int op = b % 12;
        std::string typed(1, before);
        if (op == 8) typed = std::string(1, static_cast<char>('0' + b / 12 % 10));
        if (op == 9) typed.clear();
        if (op == 10) typed = std::string(1, static_cast<char>('A' + b / 12));
        const int keyOf[] = {keyDown,  keyUp,   keyPgDn, keyPgUp, keyHome, keyEnd,
                             keyEnter, keyLeft, keyDown, keyDown, keyDown, keyF5};
        const int stepOf[] = {1, -1, 17, -17, 0, 0, 1, 0, 1, 1, 1, 0};
        const int key = keyOf[op];
        const char index = editedIndex(typed, before);
        fuzzCheck(index == before ||
                      (typed.size() == 1 && typed[0] >= '0' && typed[0] <= '9' && index == typed[0]),
                  "only a digit typed becomes the index");
        if (index != before) {
            text = withColumn(text, column::currentIndex, index);
            expected[line] = text;
            modified = true;
        }
        cursorAfterKey(key, cursorRow + stepOf[op], count, windowOffset, cursorRow);
        if (key == keyHome) fuzzCheck(windowOffset + cursorRow == 1, "Home goes to the first line");
        if (key == keyEnd) fuzzCheck(windowOffset + cursorRow == count, "End goes to the last line");
        if (key == keyEnter) save();
        if (key == keyF5) {
            save();
            const char rule = "IRASK"[b / 12 % 5];
            auto change = [&](const std::string& l) { return indexRuleLine(l, rule, 45); };
            for (int w = 1; w <= count; ++w)
                expected[w] = change(file.dataLine(w));
            takeSaved(rewrittenDataBytes(file, count, change));
            readPage();
        }
    }
    save(); // Esc
}

// --- the tensor table of the rotational optimisation ------------------------------------------------------
// Input: a damaged tensor list, then after a zero byte the keys of the table and of the list's menus. The
// last tensor of the list fills the table; the keys move between its fields, type into them and fill it from
// the menus. The table shows the list's texts as they stand, so a lowercase "n" or "a" of the input is made
// upper case: then no "nan", "NaN" or "inf" in a field can come from the file, only from the program's
// numbers.
inline void menuKeys(const std::vector<std::string>& lines, int n, int v, const std::string& keys, size_t& at,
                     MenuPosition& pos, int& chosen) {
    const std::vector<int> hot = menuHotKeys(lines, n, 76, menuModeHotKeys);
    chosen = 0;
    while (at < keys.size() && chosen == 0) {
        unsigned char b = static_cast<unsigned char>(keys[at++]);
        const int keyOf[] = {keyDown, keyUp, keyPgDn, keyPgUp, keyHome, keyEnd, keyEnter, 'P', 'N', 'A'};
        const int key = keyOf[b % 10];
        chosen = menuBoxKey(pos, key, n, v, hot);
        fuzzCheck(n == 0 || (pos.row >= 1 && pos.row <= v && pos.offset >= 0 && pos.row + pos.offset <= n),
                  "menu highlight on an item in the window");
        if (key == keyHome && n > 0) fuzzCheck(pos.row + pos.offset == 1, "Home: the first item");
        if (key == keyEnd && n > 0) fuzzCheck(pos.row + pos.offset == n, "End: the last item");
        if (key == keyEnter) fuzzCheck(chosen == (n > 0 ? pos.row + pos.offset : 0), "Enter: the item lit");
        if (chosen && key != keyEnter)
            fuzzCheck(hot[chosen] == key && chosen > pos.offset && chosen <= pos.offset + v,
                      "a hot key chooses its item, in view");
    }
}
inline void checkTensorFields(const TensorTexts& fields, const char* what) {
    for (int i = 1; i <= 10; ++i)
        if (showsNonNumber(fields[i]))
            throw FuzzCheckFailed(std::string("fuzz check failed: ") + what + ": " + fields[i]);
}
inline void shearScreenTarget(const std::string& input) {
    std::string bytes = input.substr(0, input.find('\0'));
    const std::string keys = bytes.size() < input.size() ? input.substr(bytes.size() + 1) : std::string();
    for (char& c : bytes)
        if (c == 'n' || c == 'a') c = static_cast<char>(c - 32);
    const std::vector<std::string> entries = tensorListEntries(bytes);
    for (const std::string& e : entries)
        fuzzCheck(e.size() <= 76, "an entry cut to 76 characters");
    TensorTexts fields{};
    fields[1] = "90.000", fields[2] = "00.090", fields[3] = "00.000";
    fields[4] = "100", fields[9] = ".50", fields[10] = "0";
    std::string choice;
    int initial = 0;
    for (const char* kind : {"PREVIOUS", "LAST"}) {
        latestTensorEntry(entries, kind, choice, initial);
        fuzzCheck(choice.size() <= 31 && initial >= 0, "tensor text bounded");
    }
    if (!choice.empty()) fieldsFromTensorText(choice, fields, true);
    fuzzCheck(textValue(fields[9]) >= 0 && textValue(fields[9]) <= 1, "R of the list within 0-1");
    fuzzCheck(textValue(fields[10]) < 1, "S3/S1 of the list below 1");
    tensorFieldsFromRatios(fields);
    checkTensorFields(fields, "no NaN in the table of the list's tensor");

    static const int widths[] = {0, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4};
    int field = 1;
    bool ratiosEdited = false;
    for (size_t at = 0; at < keys.size();) {
        unsigned char b = static_cast<unsigned char>(keys[at++]);
        const int op = b % 8;
        if (op == 5) {
            // A text typed into the field: the field takes codes 43-57 only, as wide as it is.
            std::string text;
            while (at < keys.size() && keys[at] != ';' && static_cast<int>(text.size()) < widths[field])
                text += static_cast<char>(43 + static_cast<unsigned char>(keys[at++]) % 15);
            if (text != fields[field]) {
                fields[field] = typedTensorField(field, text);
                if (field == 9)
                    fuzzCheck(textValue(fields[9]) >= 0 && textValue(fields[9]) <= 1, "R within 0-1");
                else if (field == 10)
                    fuzzCheck(textValue(fields[10]) < 1, "S3/S1 below 1");
                else
                    fuzzCheck(fields[field] == text, "a field keeps what is typed");
                ratiosEdited = ratiosEdited || field >= 9;
            }
            continue;
        }
        if (op == 6) {
            // The tensor list menu of one kind, paged as the user pages it.
            const char* kinds[] = {"ALL", "SHEAR", "DIEDER", "LABEL"};
            std::string menuChoice;
            int position = 0, menuInitial = 0;
            for (int round = 0; round < 8; ++round) {
                TensorMenu menu = tensorMenuItems(entries, kinds[b / 8 % 4], menuChoice, position);
                menuChoice.clear();
                int n = static_cast<int>(menu.items.size());
                if (n == 0) break;
                std::vector<std::string> lines{"title"};
                lines.insert(lines.end(), menu.items.begin(), menu.items.end());
                int v = std::min(n, 18);
                MenuPosition pos{v, n - v};
                int chosen = 0;
                menuKeys(lines, n, v, keys, at, pos, chosen);
                if (chosen == 0) break;
                chooseTensorItem(menu, chosen, menuChoice, position, menuInitial);
                fuzzCheck(menuInitial >= 0, "initial count of an entry");
                if (menuChoice != "PREVIOUS" && menuChoice != "NEXT") break;
            }
            if (menuChoice.empty() || menuChoice == "PREVIOUS" || menuChoice == "NEXT") continue;
            fieldsFromTensorText(menuChoice, fields, false);
            ratiosEdited = true;
            continue;
        }
        const int keyOf[] = {keyDown, keyUp, keyPgDn, keyPgUp, keyEnter, 0, 0, keyLeft};
        const int key = keyOf[op];
        const int next = nextTensorField(field, key);
        fuzzCheck(next >= 1 && next <= 10 && next != 8, "the table moves to a field it edits");
        if (key == keyEnter || key == keyLeft) fuzzCheck(next == field, "only the arrows and pages move");
        field = next;
        if (key == keyEnter && ratiosEdited) {
            tensorFieldsFromRatios(fields);
            ratiosEdited = false;
            checkTensorFields(fields, "no NaN in the table after the ratios");
        }
    }
}

// --- the tensor list ---------------------------------------------------------------------------------------
inline void tensorListTarget(const std::string& bytes) {
    writeBytesTo("FUZZ.kes", bytes);
    for (const char* kind : {"LAST", "PREVIOUS"}) {
        freshRun("");
        std::string choice;
        int position = 0, initialCount = 0;
        readTensorList("", "FUZZ.DAT", kind, choice, position, initialCount);
        fuzzCheck(choice.size() <= 31, "tensor text bounded");
    }
    // A tensor stored now is the last one read back, whatever the list held before, and nothing before it
    // changes.
    freshRun("");
    TensorTexts stored{};
    stored[1] = "25/310";
    stored[2] = "05/040";
    stored[3] = "64/200";
    stored[9] = ".5";
    fuzzCheck(appendTensorEntry("", "FUZZ.DAT", "Shear:  5", 8, 8, stored, 1.5f, 2.5f, "stored") == 0,
              "append");
    std::string last;
    int lastPosition = 0, lastInitial = 0;
    readTensorList("", "FUZZ.DAT", "LAST", last, lastPosition, lastInitial);
    fuzzCheck(last.compare(0, 20, "25/310 05/040 64/200") == 0, "the stored tensor is the last one");
    fuzzCheck(readBack("FUZZ.kes").compare(0, bytes.size(), bytes) == 0, "the list is only appended to");
    writeBytesTo("FUZZ.kes", bytes);

    // The menu kinds, paging forwards and back as a user would, from the keys the input ends with.
    const char* scripts[] = {"{End}{Enter}", "{Home}{Enter}{End}{Enter}{Home}{Enter}", "{PgUp}{Enter}",
                             "{Esc}"};
    for (const char* kind : {"ALL", "SHEAR", "DIEDER", "LABEL"}) {
        const char* script = scripts[bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back()) % 4];
        freshRun(script);
        untilKeysRunOut([&] {
            std::string choice;
            int position = 0, initialCount = 0;
            for (int round = 0; round < 8; ++round) {
                readTensorList("", "FUZZ.DAT", kind, choice, position, initialCount);
                if (choice != "PREVIOUS" && choice != "NEXT") break;
            }
        });
    }
}

// --- help texts --------------------------------------------------------------------------------------------
inline void helpTarget(const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directory("Help", ec);
    writeBytesTo("Help/FUZZ.txt", bytes);
    freshRun("");
    int maxLines = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 5 * 50;
    HelpPage page;
    fuzzCheck(loadHelpPage("FUZZ.txt", maxLines, page), "help page loads");
    fuzzCheck(!page.lines.empty() && page.itemCount + 1 <= static_cast<int>(page.lines.size()), "help items");
    for (const std::string& l : page.lines) {
        fuzzCheck(l.size() <= 71, "help line fits the box");
        for (unsigned char c : l)
            fuzzCheck(c >= 32, "no control bytes on screen");
    }
    // The viewer over it: scroll, open the topic under the bar (a missing topic shows its error), leave.
    freshRun("{Down}{Down}{PgDn}{Enter}{Enter}{Esc}{End}{Enter}{Enter}{Esc}{Esc}{Esc}{Esc}");
    untilKeysRunOut([] { helpViewer("FUZZ.txt", 0); });
}

// --- saved screen pictures ---------------------------------------------------------------------------------
// A damaged or foreign "*.pic" restores what it can; the screen stays a valid screen and saves and restores
// itself unchanged.
inline void pictureTarget(const std::string& bytes) {
    writeBytesTo("FUZZ.pic", bytes);
    freshRun("");
    print("screen before the picture");
    restoreScreen("FUZZ.pic");
    fuzzCheck(cursorRow() >= 1 && cursorRow() <= 25 && cursorColumn() >= 1 && cursorColumn() <= 80,
              "cursor on the screen");
    const ScreenBuffer& sc = screenBuffer();
    for (const auto& r : sc.cells)
        for (const Cell& c : r)
            fuzzCheck(c.fg <= 15 && c.bg <= 15, "colours in range");
    ScreenBuffer restored = sc;
    saveScreen("AGAIN.pic");
    clearScreen();
    restoreScreen("AGAIN.pic");
    for (int r = 1; r <= screenRows; ++r)
        for (int c = 1; c <= screenColumns; ++c) {
            const Cell& a = restored.at(r, c);
            const Cell& b = screenBuffer().at(r, c);
            fuzzCheck(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink,
                      "picture round trip");
        }
    fuzzCheck(cursorRow() == restored.cursorRow && cursorColumn() == restored.cursorColumn,
              "cursor round trip");
}

// --- line splitting and number reading ---------------------------------------------------------------------
inline void splitLinesTarget(const std::string& bytes) {
    std::vector<std::string> lines = splitLines(bytes);
    size_t newlines = 0;
    for (char c : bytes)
        newlines += c == '\n';
    bool tail = !bytes.empty() && bytes.back() != '\n';
    fuzzCheck(lines.size() == newlines + (tail ? 1 : 0), "one line per line end");
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        fuzzCheck(lines[i].find('\n') == std::string::npos, "no line end inside a line");
        fuzzCheck(bytes.compare(at, lines[i].size(), lines[i]) == 0, "line is the bytes");
        at += lines[i].size();
        if (at < bytes.size() && bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        if (at < bytes.size()) {
            fuzzCheck(bytes[at] == '\n', "line ends at a line end");
            ++at;
        }
    }
    fuzzCheck(at == bytes.size(), "all bytes in lines");
}

inline void textValueTarget(const std::string& bytes) {
    float v = textValue(bytes);
    fuzzCheck(std::isfinite(v), "VAL is finite");
    // The program's number text reads back as the number it shows.
    float shown = v;
    if (bytes.size() >= 4) std::memcpy(&shown, bytes.data(), 4);
    if (std::isfinite(shown) && (shown == 0 || std::fabs(shown) >= 1e-37f)) {
        std::string text = numberText(shown);
        fuzzCheck(text.size() <= 13, "number text short");
        float back = textValue(text);
        fuzzCheck(std::fabs(back - shown) <= 1e-6f * std::fabs(shown), "number text reads back");
        std::string item = numberItem(shown);
        fuzzCheck(textValue(item) == back, "item reads as its text");
    }
}

// --- the data file as bytes, without disk or screen
// -------------------------------------------------------------------- The first three bytes choose an edit
// as a user makes it (a page, an index column of one line, one header field); the rest is the file. Whatever
// the file holds, the save keeps every data line and its line end, and what it writes reads back the same.
inline void dataFileBytesTarget(const std::string& input) {
    auto control = [&](size_t i) { return i < input.size() ? static_cast<unsigned char>(input[i]) : 0; };
    const std::string bytes = input.size() > 3 ? input.substr(3) : std::string();
    // A refused file is still parsed: the writer must keep the lines of whatever it is given.
    DataFile loaded, refused;
    int err = dataFileFromBytes(bytes, loaded);
    fuzzCheck(err == 0 || err == 102, "a data file or refused");
    if (err) {
        fuzzCheck(loaded.lines.empty(), "a refused file loads nothing");
        parseDataFile(bytes, refused);
    }
    const DataFile& raw = err ? refused : loaded;
    if (err == 0 && !raw.lines.empty()) fuzzCheck(isDataFileLine(raw.lines[0]), "loaded file is a data file");
    fuzzCheck(raw.lines.size() == raw.ends.size(), "a line end for every line");
    size_t at = 0;
    for (size_t i = 0; i < raw.lines.size(); ++i) {
        fuzzCheck(bytes.compare(at, raw.lines[i].size(), raw.lines[i]) == 0, "lines are the bytes");
        at += raw.lines[i].size();
        fuzzCheck(bytes.compare(at, raw.ends[i].size(), raw.ends[i]) == 0, "line ends are the bytes");
        at += raw.ends[i].size();
    }
    fuzzCheck(at == bytes.size(), "lines and ends give back the bytes");

    DataFileHeader header;
    headerFromFile(raw, header);
    int count = loadedLineCount(raw);
    int pageNumber = control(0) % (count / pageLineCount + 1);
    DataPage page;
    pageFromFile(raw, count, pageNumber, page);
    DataPage edited = page;
    int slot = 1 + control(1) % pageLineCount;
    int w = pageLineCount * pageNumber + slot;
    bool lineEdited = (control(2) & 1) && w <= count;
    if (lineEdited)
        edited[slot] = withColumn(edited[slot], 57 + control(1) / pageLineCount % 4, '0' + control(2) % 10);
    // Header fields as long as the screen lets them be typed.
    int field = 1 + control(2) / 2 % 16;
    if (control(2) & 0x20) {
        const char* texts[] = {"", "A", "12", "Edited field", "X1"};
        std::string t = texts[control(0) / 16 % 5];
        if (field == 7) t = t.substr(0, 3);
        header[field] = t;
    }
    DataFileHeader written = header;
    std::string saved = dataFileBytes(raw, "FUZZ.DAT", written, edited, count, pageNumber);
    DataFile again;
    fuzzCheck(dataFileFromBytes(saved, again) == 0, "a saved file is a data file");
    fuzzCheck(again.lines.size() == std::max<size_t>(raw.lines.size(), headerLineCount),
              "save keeps the lines");
    for (int d = 1; d <= raw.dataLineCount(); ++d) {
        bool mayChange = lineEdited && d == w;
        fuzzCheck(again.dataLine(d) == raw.dataLine(d) || (mayChange && again.dataLine(d) == edited[slot]),
                  "save keeps every data line");
        size_t i = static_cast<size_t>(headerLineCount + d - 1);
        fuzzCheck(again.ends[i] == raw.ends[i] || (raw.ends[i].empty() && i + 1 < raw.lines.size()),
                  "save keeps the line ends");
    }
    DataFileHeader readBackHeader;
    headerFromFile(again, readBackHeader);
    for (int f = 1; f <= 16; ++f)
        fuzzCheck(readBackHeader[f] == written[f], "header fields read back as written");
    // Saved again unedited, the file stays byte for byte what it is.
    DataPage unedited;
    int againCount = loadedLineCount(again);
    pageFromFile(again, againCount, 0, unedited);
    DataFileHeader same = readBackHeader;
    fuzzCheck(dataFileBytes(again, "FUZZ.DAT", same, unedited, againCount, 0) == saved,
              "second save changes nothing");
}

// --- terminal bytes to keys
// --------------------------------------------------------------------------------- Every key decoded is one
// the program knows or none; a control key comes only from its own byte, never from a character; bytes read
// one at a time as they come give the keys of the same bytes read at once.
inline bool knownExtendedKey(int n) {
    return n == keyShiftTab || (n >= keyAltQ && n <= keyAltQ + 9) || (n >= keyAltA && n <= keyAltA + 8) ||
           (n >= keyAltZ && n <= keyAltZ + 6) || (n >= keyF1 && n <= keyF10) || n == keyHome || n == keyUp ||
           n == keyPgUp || n == keyLeft || n == keyRight || n == keyEnd || n == keyDown || n == keyPgDn ||
           n == keyInsert || n == keyDelete;
}
inline void checkDecodedKey(std::string_view bytes, const DecodedKey& d, int idleMs) {
    fuzzCheck(d.length <= bytes.size(), "a key uses only the bytes there are");
    if (idleMs >= keySequenceWaitMs && !bytes.empty())
        fuzzCheck(d.length > 0, "nothing waits once the terminal is done");
    if (d.key.empty() || d.length == 0) {
        fuzzCheck(d.key.empty(), "a waiting key has no text");
        return;
    }
    unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (d.key.size() == 2) {
        fuzzCheck(d.key[0] == '\0' && knownExtendedKey(keyNumber(d.key)), "extended key known");
        fuzzCheck(first == keyEsc, "extended keys come from escape sequences");
        return;
    }
    fuzzCheck(d.key.size() == 1, "one key, one character");
    unsigned char k = static_cast<unsigned char>(d.key[0]);
    if (k >= 128) {
        fuzzCheck(first >= 0xC2 && d.length >= 2, "characters beyond ASCII come from UTF-8");
    } else if (k == keyEsc) {
        fuzzCheck(first == keyEsc, "Esc comes from Esc");
    } else {
        bool own = first == k || (first == keyDel && k == keyBackspace) || (first == '\n' && k == keyEnter);
        fuzzCheck(own && d.length == 1, "a control key or ASCII character comes from its own byte");
    }
}
inline void keysTarget(const std::string& bytes) {
    std::vector<int> together = decodeKeyNumbers(bytes);
    std::vector<int> oneByOne;
    std::string pending;
    auto drain = [&](int idleMs) {
        for (;;) {
            DecodedKey d = decodeKey(pending, idleMs);
            checkDecodedKey(pending, d, idleMs);
            if (d.length == 0) return;
            if (!d.key.empty()) oneByOne.push_back(keyNumber(d.key));
            pending.erase(0, d.length);
        }
    };
    for (char c : bytes) {
        pending += c;
        drain(0);
    }
    drain(keySequenceWaitMs);
    fuzzCheck(pending.empty(), "every byte taken");
    fuzzCheck(oneByOne == together, "byte by byte as at once");
    // Without Esc or UTF-8 every byte is its own key: Ctrl+C stays 3.
    if (bytes.find('\x1b') == std::string::npos &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; })) {
        fuzzCheck(together.size() == bytes.size(), "each ASCII byte a key");
        for (size_t i = 0; i < bytes.size(); ++i) {
            int b = static_cast<unsigned char>(bytes[i]);
            int expected = b == keyDel ? keyBackspace : b == '\n' ? keyEnter : b;
            fuzzCheck(together[i] == expected, "ASCII byte is its key");
        }
    }
}

// --- names typed in the file dialog, resolved and written
// ------------------------------------------------------------------- Input: the directory typed (relative to
// a small folder tree), a line end, the file name typed, a line end, the bytes to save. A name resolved
// ignoring case stays in its folder and differs only in case; a name the dialog accepts is written and reads
// back the same, or refused with the entry there untouched; no write reaches another file.
inline const char* pathsRoot() {
    return "paths/";
}
inline void buildPathTree() {
    std::error_code ec;
    std::filesystem::remove_all(pathsRoot(), ec);
    std::string r = pathsRoot();
    for (const char* d : {"Sub", "FOLDER.DAT", "BLOCK.TMP"})
        std::filesystem::create_directories(r + d, ec);
    const std::pair<const char*, const char*> files[] = {
        {"Site.DAT", "site"},         {"Twin.DAT", "twin 1"},     {"TWIN.dat", "twin 2"},
        {"BLOCK.DAT", "block"},       {"Sub/Inner.dat", "inner"}, {"Sub/SITE.DAT", "sub site"},
        {"Site.TMP", "old temporary"}};
    for (const auto& [name, text] : files)
        writeBytesTo(r + name, text);
    ::mkfifo((r + "Pipe.DAT").c_str(), 0644);
    std::filesystem::create_symlink("Site.DAT", r + "Link.DAT", ec);
    std::filesystem::create_directory_symlink("Sub", r + "Linked", ec);
}
// Every regular file of the tree and its bytes, symbolic links not followed.
inline std::vector<std::pair<std::string, std::string>> pathTreeFiles() {
    std::vector<std::pair<std::string, std::string>> all;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(pathsRoot(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && !it->is_symlink())
            all.push_back({it->path().string(), readBack(it->path().string())});
    std::sort(all.begin(), all.end());
    return all;
}
inline std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}
inline std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
inline void pathsTarget(const std::string& input) {
    static bool built = false;
    if (!built || !std::filesystem::is_directory(pathsRoot())) buildPathTree();
    built = true;
    size_t nl1 = input.find('\n');
    std::string typedDir = input.substr(0, nl1);
    std::string typedName, content;
    if (nl1 != std::string::npos) {
        size_t nl2 = input.find('\n', nl1 + 1);
        typedName = input.substr(nl1 + 1, nl2 == std::string::npos ? std::string::npos : nl2 - nl1 - 1);
        if (nl2 != std::string::npos) content = input.substr(nl2 + 1);
    }

    // Any path: as many parts as typed, each the same ignoring case. A path of the system ends at a zero
    // byte, so what follows one names nothing.
    std::string anyPath = pathsRoot() + typedDir + "/" + typedName;
    anyPath = anyPath.substr(0, anyPath.find('\0'));
    std::string resolved = resolveFileName(anyPath);
    std::vector<std::string> typedParts = pathParts(anyPath), resolvedParts = pathParts(resolved);
    fuzzCheck(typedParts.size() == resolvedParts.size(), "resolving keeps the parts");
    for (size_t i = 0; i < typedParts.size(); ++i)
        fuzzCheck(strcasecmp(typedParts[i].c_str(), resolvedParts[i].c_str()) == 0 &&
                      typedParts[i].size() == resolvedParts[i].size(),
                  "a resolved part differs only in case");

    // The name fields as the dialog splits them.
    std::string base, ext;
    splitFileName(typedName, base, ext);
    fuzzCheck(base.size() <= 8 && base.find('.') == std::string::npos &&
                  typedName.compare(0, base.size(), base) == 0,
              "base: the name up to its dot, at most 8");
    fuzzCheck(ext.empty() || (ext[0] == '.' && ext.size() <= 4 && typedName.find(ext) == typedName.find('.')),
              "extension: the dot and up to 3 after it");

    std::string dir = trim(pathsRoot() + typedDir);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string b = rightTrim(base), e = rightTrim(ext);
    if (trim(b).empty() || checkDirectory(dir) != 0 || checkFileName(b, e) != 0) return;
    std::string target = dir + b + e;
    std::string real = resolveFileName(target);
    fuzzCheck(folderOf(real) == resolveFileName(dir), "an accepted name stays in its folder");
    std::string tmp = resolveFileName(temporaryName(real));
    fuzzCheck(folderOf(tmp) == folderOf(real) && strcasecmp(tmp.c_str(), real.c_str()) != 0,
              "the temporary is beside the file, never the file");

    std::error_code ec;
    auto statusBefore = std::filesystem::symlink_status(real, ec).type();
    // A linked file is rewritten where the link leads; the link stays.
    std::string written = real;
    if (statusBefore == std::filesystem::file_type::symlink)
        written = std::filesystem::weakly_canonical(real, ec).string();
    auto before = pathTreeFiles();
    int rc = replaceFileContents(target, content);
    auto after = pathTreeFiles();
    built = false; // the next input starts from the tree as built
    if (rc == 0) {
        fuzzCheck(std::filesystem::symlink_status(real, ec).type() == statusBefore ||
                      statusBefore == std::filesystem::file_type::not_found,
                  "a link stays a link, a file a file");
        fuzzCheck(std::filesystem::is_regular_file(written, ec) && readBack(written) == content,
                  "what is written reads back the same");
    } else {
        fuzzCheck(std::filesystem::symlink_status(real, ec).type() == statusBefore,
                  "a refused write leaves the entry");
    }
    // Through a linked folder a file has two names: compare the entries themselves.
    auto entry = [](const std::string& path) {
        std::error_code ec;
        std::filesystem::path p(path);
        return (std::filesystem::weakly_canonical(p.parent_path(), ec) / p.filename()).string();
    };
    auto isWritten = [&](const std::string& file) {
        return entry(file) == entry(real) || entry(file) == entry(written);
    };
    // A leftover temporary, like every other file, stays as it was.
    for (const auto& file : before) {
        if (isWritten(file.first)) continue;
        auto it =
            std::find_if(after.begin(), after.end(), [&](const auto& f) { return f.first == file.first; });
        fuzzCheck(it != after.end() && it->second == file.second, "no other file touched");
    }
    for (const auto& file : after)
        fuzzCheck(isWritten(file.first) ||
                      std::find_if(before.begin(), before.end(),
                                   [&](const auto& f) { return f.first == file.first; }) != before.end(),
                  "no temporary left behind");
}

struct Target {
    const char* name;
    void (*run)(const std::string&);
};
inline const std::array<Target, 15>& targets() {
    static const std::array<Target, 15> all{{{"settings", settingsTarget},
                                             {"orientation", orientationTarget},
                                             {"codes", codesTarget},
                                             {"datafile", dataFileTarget},
                                             {"datafilescreen", dataFileScreenTarget},
                                             {"tensorlist", tensorListTarget},
                                             {"shearscreen", shearScreenTarget},
                                             {"help", helpTarget},
                                             {"picture", pictureTarget},
                                             {"splitlines", splitLinesTarget},
                                             {"textvalue", textValueTarget},
                                             {"datafilebytes", dataFileBytesTarget},
                                             {"keys", keysTarget},
                                             {"paths", pathsTarget},
                                             {"table", tableTarget}}};
    return all;
}

} // namespace fuzz
