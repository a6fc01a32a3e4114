#include "data/datafile.h"

#include <algorithm>
#include <string_view>
#include <strings.h>

#include "data/datacolumns.h"
#include "geometry/common.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

const char* const firstLineLabel = "Geological fracture Datafile : ";

// Labels of header lines 3-16, each labelWidth characters; the value follows from the next column on.
constexpr size_t labelWidth = 28;
// Line 9 holds the latitude and the longitude from these columns on.
constexpr size_t latitudeColumn = 40;
constexpr size_t longitudeColumn = 60;
const char* const headerLabels[17] = {
    "",
    "",
    "",
    " Project code             : ",
    " Outcrop code             : ",
    " Area name                : ",
    " Geologist                : ",
    " Field date               : ",
    " Incoding date            : ",
    " Magnetic N, lat., long.  : ",
    " Outcrop Quality          : ",
    " Outcrop Stratigraphy     : ",
    " Outcrop Lithology        : ",
    " Outcrop Structure        : ",
    " Supposed age of movement : ",
    " Original / rotated data  : ",
    " Input mode               : ",
};

const std::string emptyLine;

// A header field without the blanks after it, nor a carriage return: a CR ends a line. Kept in the value, a
// CR written just before the line feed would turn into the line's CR LF and the field read back without it.
std::string fieldText(const std::string& s) {
    size_t e = s.find_last_not_of(" \r");
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// The value of a header line: column 29 to the end, trailing blanks dropped; "X" means empty.
std::string headerValue(const std::string& line) {
    std::string v = line.size() > labelWidth ? fieldText(line.substr(labelWidth)) : std::string();
    return v == "X" ? std::string() : v;
}

// Fields 7-9 from the value of line 9: positions 1-3, 12-31 and 32-53 (the latitude and the longitude from
// their columns).
void splitLine9(const std::string& line, std::string& f7, std::string& f8, std::string& f9) {
    std::string v = line.size() > labelWidth ? line.substr(labelWidth) : std::string();
    auto part = [&](size_t from, size_t len) {
        std::string p = v.size() > from ? v.substr(from, len) : std::string();
        p = fieldText(p);
        return p == "X" ? std::string() : p;
    };
    f7 = part(0, 3);
    f8 = part(latitudeColumn - 1 - labelWidth, longitudeColumn - latitudeColumn);
    f9 = part(longitudeColumn - 1 - labelWidth, 22);
}

// The fields header line `n` (1-20) carries, as one text, to tell whether the line changed.
std::string carriedFields(int n, const DataFileHeader& h) {
    if (n >= 3 && n <= 8) return h[n - 2];
    if (n == 9) return h[7] + '\x01' + h[8] + '\x01' + h[9];
    if (n >= 10 && n <= 16) return h[n];
    return "";
}

std::string padTo(std::string s, size_t column) {
    if (s.size() < column - 1) s.append(column - 1 - s.size(), ' ');
    return s;
}

bool pageSlotHoldsMeasurement(const std::string& line) {
    // A slot with neither the entered nor the compiled orientations is no loaded line; saving it would blank
    // the line of the file.
    return !(trim(columns(line, column::planeInput, column::planeInputEnd)).empty() &&
             trim(columns(line, column::lineInput, column::lineInputEnd)).empty() &&
             trim(columns(line, column::planeCompiled, column::typeCodeEnd)).empty());
}

} // namespace

int DataFile::dataLineCount() const {
    return lines.size() > static_cast<size_t>(headerLineCount)
               ? static_cast<int>(lines.size()) - headerLineCount
               : 0;
}

const std::string& DataFile::dataLine(int w) const {
    if (w < 1 || w > dataLineCount()) return emptyLine;
    return lines[headerLineCount + w - 1];
}

std::string columns(const std::string& line, int c1, int c2) {
    std::string out;
    for (int c = c1; c <= c2; ++c)
        out += columnChar(line, c);
    return out;
}

char columnChar(const std::string& line, int c) {
    if (c < 1 || static_cast<size_t>(c) > line.size()) return ' ';
    return line[c - 1];
}

std::string withColumn(const std::string& line, int c, char ch) {
    if (columnChar(line, c) == ch) return line;
    std::string out = line;
    if (out.size() < static_cast<size_t>(c)) out.append(c - out.size(), ' ');
    out[c - 1] = ch;
    return out;
}

void readCompiledField(const std::string& field, float& first, float& second) {
    first = 0;
    second = 0;
    if (!field.empty() && field[0] == 'X') return;
    std::string t = rightTrim(field);
    if (t.size() >= 2) first = textValue(t.substr(0, 2));
    if (t.size() == 6) second = textValue(t.substr(3));
}

void parseDataFile(const std::string& bytes, DataFile& file) {
    splitLines(bytes, file.lines, file.ends);
}

bool isDataFileLine(const std::string& line1) {
    return line1.compare(0, 30, firstLineLabel, 30) == 0;
}

int dataFileFromBytes(const std::string& bytes, DataFile& file) {
    file = DataFile{};
    DataFile parsed;
    parseDataFile(bytes, parsed);
    if (!parsed.lines.empty()) {
        const std::string& first = parsed.lines[0];
        if (!isDataFileLine(first)) return errNotDataFile;
        // Lines ended by CR alone run together into one: the whole file would read as a header with no data.
        size_t cr = first.find('\r');
        if (cr != std::string::npos && cr + 1 < first.size()) return errNotDataFile;
    }
    file = std::move(parsed);
    return 0;
}

int readDataFile(const std::string& path, DataFile& file) {
    file = DataFile{};
    std::string bytes;
    int err = readFileBytes(path, bytes);
    if (err) return err;
    return dataFileFromBytes(bytes, file);
}

void headerFromFile(const DataFile& file, DataFileHeader& header) {
    header = DataFileHeader{};
    auto line = [&](int n) -> const std::string& {
        return static_cast<size_t>(n) <= file.lines.size() ? file.lines[n - 1] : emptyLine;
    };
    for (int n = 3; n <= 8; ++n)
        header[n - 2] = headerValue(line(n));
    splitLine9(line(9), header[7], header[8], header[9]);
    for (int n = 10; n <= 16; ++n)
        header[n] = headerValue(line(n));
}

int loadedLineCount(const DataFile& file) {
    return std::min(file.dataLineCount(), maxDataLines);
}

void pageFromFile(const DataFile& file, int count, int pageNumber, DataPage& page) {
    page = DataPage{};
    int first = pageLineCount * pageNumber;
    for (int i = 0; i <= pageLineCount; ++i) {
        int w = first + i;
        if (w >= 1 && w <= count) page[i] = file.dataLine(w);
    }
}

std::string headerLine(int n, const DataFileHeader& h, const std::string& fileName) {
    switch (n) {
    case 1:
        return firstLineLabel + upperCase(fileName);
    case 2:
        return std::string(52, '-');
    case 9: {
        std::string s = padTo(headerLabels[9] + h[7], latitudeColumn) + h[8];
        return padTo(s, longitudeColumn) + h[9];
    }
    case 17:
        return "";
    case 18:
        return cp437("N°   | Inputed fracturation data  | Compiled data in standart format");
    case 19:
        return cp437(" Type| Ori.1   Ori.2   S A W  A S | Ori.1c  Ori.2c  SS Ages | Remarks                  "
                     "          ║");
    case 20:
        return std::string(78, '-');
    default:
        if (n >= 3 && n <= 8) return headerLabels[n] + h[n - 2];
        if (n >= 10 && n <= 16) return headerLabels[n] + h[n];
        return "";
    }
}

std::string dataFileBytes(const DataFile& old, const std::string& fileName, DataFileHeader& header,
                          const DataPage& page, int count, int pageNumber) {
    if (header[15].empty()) header[15] = "Original data";
    DataFileHeader oldHeader;
    headerFromFile(old, oldHeader);

    // Written straight into the bytes: a file of thousands of lines is not copied line by line first.
    size_t size = 0;
    for (size_t i = 0; i < old.lines.size(); ++i)
        size += old.lines[i].size() + 2;
    std::string bytes;
    bytes.reserve(size + headerLineCount * 100);
    const size_t total = static_cast<size_t>(headerLineCount + std::max(old.dataLineCount(), 0));
    size_t written = 0;
    auto put = [&](const std::string& line, const std::string& end) {
        bytes += line;
        // Only a last line may lack its line end; a line the program adds before others gets CR LF.
        bool last = ++written == total;
        bytes += end.empty() && !last ? std::string_view("\r\n") : std::string_view(end);
    };

    auto oldLine = [&](int n) -> bool { return static_cast<size_t>(n) <= old.lines.size(); };
    for (int n = 1; n <= headerLineCount; ++n) {
        std::string fresh = headerLine(n, header, fileName);
        bool keep = false;
        if (oldLine(n)) {
            if (n == 1)
                keep = rightTrim(old.lines[0]) == rightTrim(fresh);
            else if (n == 2 || n >= 17)
                keep = true; // rules and headings: nothing of the user's in them
            else
                keep = carriedFields(n, header) == carriedFields(n, oldHeader);
        }
        put(keep ? old.lines[n - 1] : fresh, oldLine(n) ? old.ends[n - 1] : std::string("\r\n"));
    }

    int first = pageLineCount * pageNumber;
    int dataLines = std::max(old.dataLineCount(), 0);
    for (int w = 1; w <= dataLines; ++w) {
        const std::string& before = old.dataLine(w);
        const std::string* out = &before;
        if (w > first && w <= first + pageLineCount && w <= count) {
            const std::string& edited = page[w - first];
            if (edited != before && pageSlotHoldsMeasurement(edited)) out = &edited;
        }
        put(*out, old.ends[headerLineCount + w - 1]);
    }
    return bytes;
}

std::string temporaryName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? path.substr(0, dot)
                           : path;
    std::string tmp = stem + ".TMP";
    if (strcasecmp(tmp.c_str(), path.c_str()) == 0) tmp = path + ".TMP";
    return tmp;
}

int replaceFileContents(const std::string& path, const std::string& bytes,
                        const std::function<void()>& beforeRename) {
    std::string target = resolveFileName(path);
    return writeChunksAtomically(target, temporaryName(target), {bytes}, beforeRename);
}
