#include "results/tensorlist.h"

#include "geometry/common.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// The text built so far cut or blank-filled to column - 1, then the field.
void placeAt(std::string& line, int column, const std::string& field) {
    line.resize(column - 1, ' ');
    line += field;
}

bool entryMatches(const std::string& entry, const std::string& kind) {
    if (kind == "ALL") return true;
    if (kind == "DIEDER") return entry.compare(0, 6, "Dieder") == 0;
    if (kind == "SHEAR") return entry.compare(0, 5, "Shear") == 0;
    if (kind == "LABEL") return entry.compare(0, 5, "LABEL") == 0;
    return false;
}

std::string itemNumber(int n) {
    std::string t = numberText(static_cast<float>(n));
    t.resize(std::max<size_t>(t.size(), 4), ' ');
    return t;
}

// A whole entry has its "<" and ">" where the writer puts them; anything else is damage (an append cut short,
// stray text) and is passed over.
bool wholeEntry(const std::string& line) {
    return line.size() >= 54 && line[22] == '<' && line[53] == '>';
}

// A last line without its line end may have been cut off while being appended, or only lost its line end
// in an editor: it counts when it is whole up to its initial count.
bool completeEntry(const std::string& line) {
    return wholeEntry(line) && line.size() >= 66 && line[65] >= '0' && line[65] <= '9';
}

// The entries of a list file: the whole lines after line 1, each cut to 76 characters.

// The initial count of an entry: a whole number; a damaged field ("5e15", garbage) reads 0.
int countField(const std::string& text) {
    float v = textValue(text);
    return v >= 0 && v < 1e6f ? static_cast<int>(v) : 0;
}

std::string between(const std::string& text, size_t from, size_t length) {
    return text.size() > from ? text.substr(from, length) : std::string();
}

} // namespace

std::string tensorListName(const std::string& fileName) {
    // The extension goes (its last four characters for SITE.DAT); a name without one is kept whole rather
    // than losing letters of the name.
    size_t dot = fileName.rfind('.');
    bool hasExtension = dot != std::string::npos && dot + 4 >= fileName.size() &&
                        fileName.find('/', dot) == std::string::npos;
    return (hasExtension ? fileName.substr(0, dot) : fileName) + ".kes";
}

std::string tensorEntryLine(const std::string& label, int count, int initialCount, TensorTexts& tensorTexts,
                            float deviation1, float deviation2, const std::string& remark) {
    if (tensorTexts[9].empty()) tensorTexts[9] = "0";
    if (tensorTexts[10].empty()) tensorTexts[10] = "0";
    bool dieder = label.compare(0, 6, "Dieder") == 0;
    std::string line = label.substr(0, 13);
    placeAt(line, 14, "  n=");
    placeAt(line, 18, signedNumberText(static_cast<float>(count)));
    placeAt(line, 23, "<");
    placeAt(line, 24, tensorTexts[1]);
    placeAt(line, 31, tensorTexts[2]);
    placeAt(line, 38, tensorTexts[3]);
    placeAt(line, 45, tensorTexts[9]);
    placeAt(line, 50, tensorTexts[10]);
    placeAt(line, 54, ">");
    placeAt(line, 55, signedNumberText(roundTo(deviation1, 1)));
    if (dieder) {
        placeAt(line, 61, cp437("±"));
        placeAt(line, 62, numberText(roundTo(deviation2, 1)));
    } else {
        placeAt(line, 60, signedNumberText(roundTo(deviation2, 1)));
    }
    placeAt(line, 66, numberText(static_cast<float>(initialCount)) + " " + remark.substr(0, 10));
    return line;
}

int appendTensorEntry(const std::string& directory, const std::string& fileName, const std::string& label,
                      int count, int initialCount, TensorTexts& tensorTexts, float deviation1,
                      float deviation2, const std::string& remark) {
    std::string path = directory + tensorListName(fileName);
    std::string entry =
        tensorEntryLine(label, count, initialCount, tensorTexts, deviation1, deviation2, remark);
    std::string existing;
    std::vector<std::string> lines;
    if (readFileBytes(path, existing) != 0 || existing.empty())
        lines.push_back(fileName + "          Date of creation :" + todayText());
    lines.push_back(entry);
    // Through a complete copy: killed or out of disk, the list keeps every whole entry and no cut-off one.
    return appendLinesByCopy(path, lines);
}

TensorMenu tensorMenuItems(const std::vector<std::string>& entries, const std::string& kind,
                           const std::string& choice, int position) {
    TensorMenu menu;
    bool paging = choice == "PREVIOUS" || choice == "NEXT";
    bool stoppedEarly = false;
    std::vector<std::string> items;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (paging && menu.matches >= position) {
            stoppedEarly = true;
            break;
        }
        if (!entryMatches(entries[i], kind)) continue;
        ++menu.matches;
        items.push_back(itemNumber(menu.matches) + entries[i]);
        if (items.size() > 30) items.erase(items.begin());
    }
    if (menu.matches > 30 && !items.empty()) items.front() = items.front().substr(0, 4) + "<PREVIOUS>";
    if (stoppedEarly && !items.empty()) items.back() = items.back().substr(0, 4) + "<NEXT>";
    menu.items = std::move(items);
    return menu;
}

std::vector<std::string> tensorListEntries(const std::string& bytes) {
    std::vector<std::string> lines = splitLines(bytes);
    if (!lines.empty() && bytes.back() != '\n' && !completeEntry(lines.back())) lines.pop_back();
    std::vector<std::string> entries;
    for (size_t i = 1; i < lines.size(); ++i)
        if (wholeEntry(lines[i])) entries.push_back(lines[i].substr(0, 76));
    return entries;
}

int readTensorEntries(const std::string& directory, const std::string& fileName,
                      std::vector<std::string>& entries) {
    entries.clear();
    std::string bytes;
    std::string path = directory + tensorListName(fileName);
    if (!fileExists(path) || readFileBytes(path, bytes) != 0) return errTensorListMissing;
    entries = tensorListEntries(bytes);
    return 0;
}

void latestTensorEntry(const std::vector<std::string>& entries, const std::string& kind, std::string& choice,
                       int& initialCount) {
    choice.clear();
    size_t wanted = kind == "LAST" ? 1 : 2;
    if (entries.size() < wanted) return;
    const std::string& entry = entries[entries.size() - wanted];
    choice = between(entry, 23, 31);
    // The initial count is written from column 66.
    initialCount = countField(between(entry, 65, 4));
}

void chooseTensorItem(const TensorMenu& menu, int index, std::string& choice, int& position,
                      int& initialCount) {
    const std::string& item = menu.items[index - 1];
    // The tensor text stands in its columns (the entry's 24-53, after the item number); a "<" or ">" in the
    // label must not be taken for its brackets.
    std::string text = between(item, 4, std::string::npos);
    if (text == "<PREVIOUS>" || text == "<NEXT>")
        choice = text.substr(1, text.size() - 2);
    else
        choice = between(item, 27, 30);
    if (choice == "PREVIOUS") {
        position = std::max(menu.matches - 28, 30);
    } else if (choice == "NEXT") {
        position = menu.matches + 28;
    } else {
        initialCount = countField(between(item, 69, 4));
    }
}
