#pragma once
// Tables as spreadsheets and field apps export them: fields separated by commas, semicolons or tabs, quoted
// with double quotes where they hold a separator, a quote ("") or a line end; lines ending in CR LF or LF; an
// optional UTF-8 byte order mark. Lines starting with "#" before the header row are comments.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct CsvRow {
    int lineNumber = 0; // line of the file where the row starts (1-based), as an editor shows it
    std::vector<std::string> fields;
};

struct CsvTable {
    char delimiter = ',';
    std::vector<std::string> header;
    int headerLine = 0;
    std::vector<CsvRow> rows; // the rows after the header; rows without any text are left out
};

// A row longer than this is no row of a table (a binary file, a quote never closed): the reader refuses it
// rather than gather it.
constexpr size_t maxCsvRowBytes = size_t{1} << 20;

// A table read row by row from a source of bytes, so a table of any size is never held whole: only the row
// being read and a buffer of the bytes after it.
struct CsvReader {
    // Fills up to `room` bytes and gives their number; 0 at the end of the bytes.
    std::function<size_t(char* into, size_t room)> read;
    char delimiter = ',';
    std::vector<std::string> header;
    int headerLine = 0;
    // The reader's place: the bytes read ahead, the next one, the line of the file it is on.
    std::string buffer;
    size_t pos = 0;
    int line = 1;
    bool ended = false;
};

// A reader of bytes held in memory (they must outlive the reader).
CsvReader csvReaderOf(const std::string& bytes);
// Reads the header row (after a byte order mark, comment and blank lines). The delimiter is the one of ",",
// ";" and tab that occurs most often (outside quotes) in it. Returns "" or the reason the bytes are not a
// table.
std::string readCsvHeader(CsvReader& reader);
// The next row with text after the header: true with the row; false at the end of the table, or with the
// reason in fault when the bytes there are no row (a quote left open, a row beyond maxCsvRowBytes).
bool nextCsvRow(CsvReader& reader, CsvRow& row, std::string& fault);

// Reads a whole table held in memory. Returns "" or the reason the bytes are not a table.
std::string readCsvTable(const std::string& bytes, CsvTable& table);
// One field as a table writes it: quoted when it holds the delimiter, a quote, CR or LF.
std::string csvField(const std::string& text, char delimiter);
