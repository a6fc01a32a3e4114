#pragma once
// Tables as spreadsheets and field apps export them: fields separated by commas, semicolons or tabs, quoted
// with double quotes where they hold a separator, a quote ("") or a line end; lines ending in CR LF or LF; an
// optional UTF-8 byte order mark. Lines starting with "#" before the header row are comments.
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

// Reads the table. The delimiter is the one of ",", ";" and tab that occurs most often (outside quotes) in
// the header row. Returns "" or the reason the bytes are not a table (no header, a quote left open).
std::string readCsvTable(const std::string& bytes, CsvTable& table);
// One field as a table writes it: quoted when it holds the delimiter, a quote, CR or LF.
std::string csvField(const std::string& text, char delimiter);
