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
#include "data/datafile.h"
#include "data/datalines.h"
#include "data/datasets.h"
#include "data/notations.h"
#include "fuzz/tabletarget.h"
#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "hardening/screencheck.h"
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
inline void settingsTarget(const std::string& bytes) {
    Settings s;
    parseSettings(bytes, s);
    for (float v : {s.inputMode, s.outputMode, s.coneAngle, s.cohesion, s.frictionAngle, s.alphaMax,
                    s.deltaMax, s.optimisationMode, s.typeFactor})
        fuzzCheck(std::isfinite(v), "settings number finite");
    // What the program writes it must read back: the text fields survive a write and a read unchanged.
    std::vector<std::string> lines = settingsLines(s);
    fuzzCheck(lines.size() == 10, "ten settings lines");
    Settings again;
    parseSettings(joinedLines(lines), again);
    fuzzCheck(rightTrim(again.dataDirectory) == rightTrim(s.dataDirectory), "directory survives");
    fuzzCheck(rightTrim(again.dataFileName) == rightTrim(s.dataFileName), "file name survives");
    fuzzCheck(again.projection == s.projection && again.hemisphere == s.hemisphere, "projection survives");
    fuzzCheck(again.plottingMode == s.plottingMode && again.weighting == s.weighting &&
                  again.countingDeviation == s.countingDeviation,
              "flags survive");
    // The settings dialog over the file as it stands, through every sub-dialog; it writes the file anew.
    writeBytesTo(settingsFileName, bytes);
    freshRun("I{Esc}O{Esc}S{Esc}W{Esc}P{Esc}{Esc}");
    untilKeysRunOut([] { settingsDialog(false); });
    Settings fromFile;
    fuzzCheck(readSettings(fromFile) == 0, "written settings readable");
    fuzzCheck(splitLines(readBack(settingsFileName)).size() == 10, "settings file whole");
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

    // The loader from disk, and a rewrite by an index rule that leaves the file whole.
    writeBytesTo("FUZZ.DAT", bytes);
    DataFile loaded;
    int err = readDataFile("FUZZ.DAT", loaded);
    fuzzCheck(err == 0 || err == 102, "a readable file loads or is refused");
    if (err == 0) {
        fuzzCheck(loaded.lines == file.lines, "disk and bytes agree");
        int rc = rewriteDataLines("FUZZ.DAT", maxDataLines,
                                  [](const std::string& l) { return indexRuleLine(l, 'I', 45); });
        fuzzCheck(rc == 0, "rewrite succeeds");
        DataFile after;
        fuzzCheck(readDataFile("FUZZ.DAT", after) == 0, "rewritten file is a data file");
        fuzzCheck(after.lines.size() == loaded.lines.size(), "rewrite keeps the line count");
        for (int n = 1; n <= headerLineCount && n <= static_cast<int>(after.lines.size()); ++n)
            fuzzCheck(after.lines[n - 1] == loaded.lines[n - 1], "rewrite keeps the header");
    }
}

// --- the data-file screen over a file ----------------------------------------------------------------------
// A user's walk through the screen: edit indexes across pages and save, the index rules, the data sets and
// the programs menu. Afterwards the file is as it was or a whole data file with all its data lines.
inline void dataFileScreenTarget(const std::string& bytes) {
    // The first visit opens the load dialog with the current name: Enter takes it.
    static const char* tours[] = {
        "{Enter}1{Down}2{Down}3{PgDn}{PgDn}4{PgUp}{Up}5{F4}{Enter}R{Enter}{Esc}{Esc}",
        "{Enter}{F5}{Enter}{Enter}{Enter}{Enter}{Esc}{Esc}{F6}{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}",
        "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}B{Enter}{Enter}{"
        "Enter}"
        "{Enter}{Enter}{F2}{Enter}{Enter}{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}",
        "{Enter}{End}{Down}{Down}9{Home}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}7{"
        "F4}{Enter}R"
        "{Esc}",
    };
    writeBytesTo("FUZZ.DAT", bytes);
    // The programs append to the tensor list and the information file: every input starts without them, or
    // the lists of all earlier inputs would pile up and each run be slower than the last.
    std::remove("FUZZ.kes");
    std::remove("FUZZ.inf");
    DataFile before;
    bool wasDataFile = readDataFile("FUZZ.DAT", before) == 0 && !before.lines.empty();
    freshRun(tours[bytes.size() % 4]);
    Settings s;
    s.dataFileName = "FUZZ.DAT";
    saveSettings(s);
    shared() = s;
    untilKeysRunOut([] {
        std::string name = "FUZZ.DAT";
        int count = 0;
        dataFileScreen(name, count);
    });
    std::string after = readBack("FUZZ.DAT");
    if (after == bytes) return;
    DataFile now;
    fuzzCheck(readDataFile("FUZZ.DAT", now) == 0 && !now.lines.empty() && isDataFileLine(now.lines[0]),
              "a changed file is a data file");
    if (wasDataFile) fuzzCheck(now.dataLineCount() == before.dataLineCount(), "no data line lost or gained");
}

// A headless backend that checks the screen before every key: no NaN or infinity shown.
struct CheckedBackend : HeadlessBackend {
    std::string pollKey(int waitMs) override {
        if (!keys.empty()) {
            bool dialog = fileDialogOnScreen();
            for (int r = 1; r <= 25; ++r)
                if (showsNonNumber(rowText(r), dialog))
                    throw FuzzCheckFailed("fuzz check failed: no NaN on the screen; row " +
                                          std::to_string(r) + ": " + rowUtf8(r));
        }
        return HeadlessBackend::pollKey(waitMs);
    }
};
inline void freshCheckedRun(const std::string& keys) {
    static CheckedBackend backend;
    freshRun("");
    backend = CheckedBackend{};
    addKeys(backend, keys);
    setConsoleBackend(&backend);
}

// Eight data of every kind, for the programs that read a tensor list beside them.
inline std::string shearData() {
    std::vector<std::string> lines = fixture::header("FUZZ.DAT");
    const char* o1[] = {"45/120", "60/200", "30/300", "80/010", "90/360", "00/000", "70/045", "55/250"};
    const char* o2[] = {"30/150", "55/180", "10/010", "20/100", "00/090", "90/000", "40/080", "50/270"};
    const char* codes[] = {"NX", "ID", "SA", "TJ", "NS", "MJ", "IS", "ND"};
    const char types[] = "11143151";
    for (int i = 0; i < 8; ++i) {
        fixture::Line l;
        l.number = i + 1;
        l.type = types[i];
        l.ori1 = l.ori1c = o1[i];
        l.ori2 = l.ori2c = o2[i];
        l.code = codes[i];
        lines.push_back(fixture::text(l));
    }
    return fixture::joined(lines);
}

// --- the tensor list in the rotational optimisation -------------------------------------------------------
// The last tensor of a damaged list fills the tensor table; processing, the list menu and the searches run on
// it. The screen shows the list's texts as they stand, so a lowercase "n" or "a" of the input is made upper
// case: then no "nan", "NaN" or "inf" on the screen can come from the file, only from the program's numbers.
inline void shearScreenTarget(const std::string& input) {
    std::string bytes = input;
    for (char& c : bytes)
        if (c == 'n' || c == 'a') c = static_cast<char>(c - 32);
    writeBytesTo("FUZZ.DAT", shearData());
    writeBytesTo("FUZZ.kes", bytes);
    const std::string toShear = "{Enter}{Enter}{Enter}{End}{Bksp}{Bksp}{Bksp}{Bksp}8{Enter}BX";
    static const char* tours[] = {
        "{Enter}{Esc}{Esc}{Esc}{Esc}",
        "{F10}{End}{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}{Esc}",
        "{F2}{Enter}{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}{Esc}",
        "{Enter}{F3}1{Enter}10{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}{Esc}",
    };
    Settings s;
    s.dataFileName = "FUZZ.DAT";
    saveSettings(s);
    freshCheckedRun(toShear + tours[input.size() % 4]);
    shared() = s;
    untilKeysRunOut([] {
        std::string name = "FUZZ.DAT";
        int count = 0;
        dataFileScreen(name, count);
    });
    std::string list = readBack("FUZZ.kes");
    fuzzCheck(list.compare(0, bytes.size(), bytes) == 0, "the tensor list is only appended to");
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
