/*
 * Splits delimited text into records while holding only a small part of it in memory, and quotes
 * fields for writing. Bytes come from the reader's callback in chunks, are looked at through peek,
 * and are cut into fields by nextRecord. The header must be read before the rows, because that
 * step skips leading comments and picks the delimiter that the rows are split by. Reader position,
 * line count and delimiter live in the CsvReader, which every step advances. Faults come back as
 * text, and an empty text means none.
 */
#include "data/csvtable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr size_t chunkBytes = 65536;

// Makes byte pos + ahead available; false when the bytes end before it.
bool available(CsvReader& r, size_t ahead) {
    while (r.pos + ahead >= r.buffer.size()) {
        if (r.ended) return false;
        // What was read is dropped before more is read, so the buffer holds a row and a chunk at most.
        if (r.pos > 0) {
            // Dropping the front moves every byte, so callers may keep offsets from pos but not
            // indexes into the buffer.
            r.buffer.erase(0, r.pos);
            r.pos = 0;
        }
        size_t had = r.buffer.size();
        r.buffer.resize(had + chunkBytes);
        size_t got = r.read ? r.read(r.buffer.data() + had, chunkBytes) : 0;
        // The buffer is cut back to what arrived. A short read just loops for more; only a read of
        // zero bytes, or a reader without a callback, ends the input.
        r.buffer.resize(had + std::min(got, chunkBytes));
        if (got == 0) r.ended = true;
    }
    return true;
}

int peek(CsvReader& r, size_t ahead = 0) {
    // The cast keeps byte 0xFF at 255, distinct from the -1 that marks the end.
    return available(r, ahead) ? static_cast<unsigned char>(r.buffer[r.pos + ahead]) : -1;
}

struct Record {
    int line = 0;
    std::vector<std::string> fields;
    // Set by any quote in the record, so that a row holding only "" is not taken for a blank one.
    bool quoted = false;
};

std::string tooLong(int line) {
    return "the row on line " + std::to_string(line) + " is longer than " + std::to_string(maxCsvRowBytes) +
           " bytes";
}

// Reads one record; false at the end of the bytes or with the reason in fault.
bool nextRecord(CsvReader& r, Record& rec, std::string& fault) {
    rec = Record{};
    rec.line = r.line;
    fault.clear();
    // The end of the bytes returns false with fault empty, which is how callers tell it from an
    // error.
    if (peek(r) < 0) return false;
    std::string field;
    bool inQuotes = false;
    size_t length = 0;
    for (int c; (c = peek(r)) >= 0;) {
        if (++length > maxCsvRowBytes) {
            fault = tooLong(rec.line);
            return false;
        }
        if (inQuotes) {
            ++r.pos;
            if (c == '"') {
                // A doubled quote inside quotes stands for one: "a""b" reads as a"b. A single one
                // closes the quoted part.
                if (peek(r) == '"') {
                    field += '"';
                    ++r.pos;
                    ++length;
                } else {
                    inQuotes = false;
                }
                continue;
            }
            // A line feed within quotes belongs to the field but still counts as a line, so later
            // rows report their true place.
            if (c == '\n') ++r.line;
            field += static_cast<char>(c);
            continue;
        }
        // A quote opens a quoted part even in mid-field: ab"c,d"e gives abc,de.
        if (c == '"') {
            inQuotes = true;
            rec.quoted = true;
            ++r.pos;
        } else if (c == r.delimiter) {
            rec.fields.push_back(std::move(field));
            field.clear();
            ++r.pos;
        } else if (c == '\r' && peek(r, 1) == '\n') {
            r.pos += 2;
            ++r.line;
            rec.fields.push_back(std::move(field));
            return true;
        } else if (c == '\n') {
            ++r.pos;
            ++r.line;
            rec.fields.push_back(std::move(field));
            return true;
        } else {
            field += static_cast<char>(c);
            ++r.pos;
        }
    }
    if (inQuotes) {
        fault = "a quote opened on line " + std::to_string(rec.line) + " is not closed";
        return false;
    }
    // The last row may lack a line feed. Bytes that end with one give no extra row, as the next
    // call stops at its first peek.
    rec.fields.push_back(std::move(field));
    return true;
}

bool blankRecord(const Record& r) {
    if (r.quoted) return false;
    // A row of bare delimiters such as ",," counts as blank too, since all its fields are empty.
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
            if (ch == '"') inQuotes = !inQuotes;
            if (!inQuotes && ch == c) ++count;
        }
        // Strictly greater, so a tie goes to the earlier candidate and a line with none of them
        // gets the comma.
        if (count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    return best;
}

// The length of the line from the reader's place up to its line feed (or the end of the bytes); false
// when it is longer than a row may be.
bool lineLength(CsvReader& r, size_t& length) {
    for (length = 0; peek(r, length) >= 0 && peek(r, length) != '\n'; ++length)
        if (length >= maxCsvRowBytes) return false;
    return true;
}

} // namespace

CsvReader csvReaderOf(const std::string& bytes) {
    CsvReader r;
    // The offset is shared because copies of the callback must advance one position. The bytes are
    // held by reference and must outlive the reader.
    auto offset = std::make_shared<size_t>(0);
    r.read = [&bytes, offset](char* into, size_t room) {
        size_t n = std::min(room, bytes.size() - *offset);
        std::memcpy(into, bytes.data() + *offset, n);
        *offset += n;
        return n;
    };
    return r;
}

std::string readCsvHeader(CsvReader& r) {
    if (peek(r, 0) == 0xEF && peek(r, 1) == 0xBB && peek(r, 2) == 0xBF) r.pos += 3;
    // Comment and blank lines before the header.
    size_t length = 0;
    for (;;) {
        // Nothing is consumed here: the header is measured and examined in place, then nextRecord
        // reads it again from the same position, so its quoted fields are handled like any others.
        if (!lineLength(r, length)) return tooLong(r.line);
        if (peek(r) < 0) return "no header row";
        std::string text = r.buffer.substr(r.pos, length);
        // Only lines before the header can be comments; a later row starting with # is data.
        bool comment = !text.empty() && text[0] == '#';
        bool blank = text.find_first_not_of(" \t\r") == std::string::npos;
        if (!comment && !blank) {
            r.delimiter = delimiterOf(text);
            break;
        }
        r.pos += length + (peek(r, length) == '\n' ? 1 : 0);
        ++r.line;
    }
    Record rec;
    // Taken before nextRecord, which moves the line count past the header.
    r.headerLine = r.line;
    std::string fault;
    if (!nextRecord(r, rec, fault)) return fault;
    r.header = std::move(rec.fields);
    return "";
}

bool nextCsvRow(CsvReader& r, CsvRow& row, std::string& fault) {
    Record rec;
    while (nextRecord(r, rec, fault)) {
        if (blankRecord(rec)) continue;
        row.lineNumber = rec.line;
        row.fields = std::move(rec.fields);
        return true;
    }
    return false;
}

std::string readCsvTable(const std::string& bytes, CsvTable& table) {
    table = CsvTable{};
    CsvReader r = csvReaderOf(bytes);
    std::string fault = readCsvHeader(r);
    if (!fault.empty()) return fault;
    table.delimiter = r.delimiter;
    table.header = r.header;
    table.headerLine = r.headerLine;
    CsvRow row;
    // Rows read before a fault stay in the table, so the returned text must be checked.
    while (nextCsvRow(r, row, fault))
        table.rows.push_back(row);
    return fault;
}

std::string csvField(const std::string& text, char delimiter) {
    // Only a quote, a line break or the delimiter in use calls for quoting: a;b stays bare in a
    // comma file.
    if (text.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}
