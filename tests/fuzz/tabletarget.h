#pragma once
// Tables as a spreadsheet or field app writes them, read by the import: no crash, and what is written is a
// data file the program reads, with every datum where the import put it; a table made of a data file imports
// back to the same bytes.
#include <string>

#include "data/csvtable.h"
#include "data/datafile.h"
#include "data/tableimport.h"

namespace fuzz {

inline void tableTarget(const std::string& bytes) {
    CsvTable table;
    (void)readCsvTable(bytes, table);
    for (ImportKind kind : {ImportKind::faults, ImportKind::mechanisms}) {
        ImportOptions o;
        o.fileName = "FUZZ.DAT";
        o.area = "fuzz";
        o.encodingDate = "12-25-2026";
        o.kind = kind;
        ImportResult r = importTable(bytes, o);
        if (!r.error.empty()) {
            if (r.bytes.size() != 0)
                throw std::runtime_error("fuzz check failed: a refused table wrote bytes");
            continue;
        }
        DataFile file;
        if (dataFileFromBytes(r.bytes, file) != 0)
            throw std::runtime_error("fuzz check failed: the import wrote no data file");
        if (file.dataLineCount() != r.dataLines)
            throw std::runtime_error("fuzz check failed: data lines lost");
        for (const std::string& end : file.ends)
            if (end != "\r\n") throw std::runtime_error("fuzz check failed: a line without CR LF");
        if (kind == ImportKind::mechanisms && r.dataLines % 2 != 0)
            throw std::runtime_error("fuzz check failed: a focal mechanism without its second plane");
        if (kind == ImportKind::faults && r.dataLines > 0) {
            ImportResult again = importTable(exportTable(file), o);
            if (!again.problems.empty() || again.bytes != r.bytes)
                throw std::runtime_error("fuzz check failed: export and import changed the data file");
        }
    }
}

} // namespace fuzz
