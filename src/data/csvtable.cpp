/*
 * Reads delimited text into a header and rows, and quotes single fields for writing. The reader
 * skips leading comments and blank lines, picks the delimiter from the header line, then takes one
 * record at a time from a shared position and line counter. Those two advance together, which
 * keeps row numbers true even when a quoted field spans lines.
 */
#include "data/csvtable.h"

#include <array>

namespace {
struct Record {
    int line = 0;
    std::vector<std::string> fields;
    bool quoted = false;
};

// Splits from pos into one record; returns false when a quote is left open.
bool nextRecord(const std::string& s, size_t& pos, int& line, char delimiter, Record& r) {
    r = Record{};
    // Taken before scanning, so a record spanning several lines keeps the number of its first.
    r.line = line;
    std::string field;
    bool inQuotes = false;
    while (pos < s.size()) {
        char c = s[pos];
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one: "a""b" reads as a"b. Both
                // characters are consumed, so the second cannot close the field.
                if (pos + 1 < s.size() && s[pos + 1] == '"') {
                    field += '"';
                    pos += 2;
                    continue;
                }
                inQuotes = false;
                ++pos;
                continue;
            }
            if (c == '\n') ++line;
            field += c;
            ++pos;
            continue;
        }
        // Quotes may open anywhere in a field and are dropped: ab"c" reads as abc.
        if (c == '"') {
            inQuotes = true;
            r.quoted = true;
            ++pos;
        } else if (c == delimiter) {
            r.fields.push_back(field);
            field.clear();
            ++pos;
        } else if (c == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') {
            // CR LF counts as one line end; a CR without LF after it stays in the field as text.
            pos += 2;
            ++line;
            r.fields.push_back(field);
            return true;
        } else if (c == '\n') {
            ++pos;
            ++line;
            r.fields.push_back(field);
            return true;
        } else {
            field += c;
            ++pos;
        }
    }
    if (inQuotes) return false;
    // The last record may lack a line end.
    r.fields.push_back(field);
    return true;
}

bool blankRecord(const Record& r) {
    // A row holding only "" was written on purpose, so it is not blank.
    if (r.quoted) return false;
    for (const auto& f : r.fields)
        if (f.find_first_not_of(" \t\r") != std::string::npos) return false;
    return true;
}

char delimiterOf(const std::string& line) {
    std::array<char, 3> candidates{',', ';', '\t'};
    char best = ',';
    int bestCount = 0;
    for (char c : candidates) {
        int count = 0;
        bool inQuotes = false;
        for (char ch : line) {
            // A doubled quote flips this twice and leaves it as it was.
            if (ch == '"') inQuotes = !inQuotes;
            if (!inQuotes && ch == c) ++count;
        }
        // Ties keep the earlier candidate, and a line with none keeps the comma: a;b;c,d has two
        // semicolons against one comma and gives the semicolon.
        if (count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    return best;
}
} // namespace

std::string readCsvTable(const std::string& input, CsvTable& table) {
    table = CsvTable{};
    std::string s = input;
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    size_t pos = 0;
    int line = 1;
    // Comment and blank lines before the header.
    while (pos < s.size()) {
        size_t end = s.find('\n', pos);
        std::string text = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Only a # in the very first column marks a comment.
        bool comment = !text.empty() && text[0] == '#';
        bool blank = text.find_first_not_of(" \t\r") == std::string::npos;
        if (!comment && !blank) break;
        pos = end == std::string::npos ? s.size() : end + 1;
        ++line;
    }
    if (pos >= s.size()) return "no header row";
    size_t end = s.find('\n', pos);
    table.delimiter = delimiterOf(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    Record r;
    table.headerLine = line;
    if (!nextRecord(s, pos, line, table.delimiter, r))
        return "a quote opened on line " + std::to_string(r.line) + " is not closed";
    table.header = r.fields;
    while (pos < s.size()) {
        if (!nextRecord(s, pos, line, table.delimiter, r))
            return "a quote opened on line " + std::to_string(r.line) + " is not closed";
        if (blankRecord(r)) continue;
        table.rows.push_back({r.line, r.fields});
    }
    return "";
}

std::string csvField(const std::string& text, char delimiter) {
    if (text.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // Inner quotes are doubled, which nextRecord undoes.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}
