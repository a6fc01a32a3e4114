#pragma once
// A public fault-slip set (CSV: dip, dip direction, plunge, azimuth, sense, type) as a data list, for the
// validation and the benchmarks.
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "data/codes.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "data/tableimport.h"

// A set's table read by the program's own import (dextral and sinistral slips get the dip-slip letter their
// line shows, as in a data file), then taken as the data list of all its lines.
inline bool readCsv(const std::string& path, FaultDataList& list, bool report = true) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string table((std::istreambuf_iterator<char>(in)), {});
    ImportOptions o;
    o.fileName = "SET.DAT";
    ImportResult r = importTable(table, o);
    if (!r.error.empty() || r.dataLines == 0) return false;
    if (report)
        for (const ImportProblem& p : r.problems)
            std::printf("   %s: %s\n", path.c_str(), problemText(p).c_str());
    DataFile file;
    parseDataFile(r.bytes, file);
    std::array<bool, 10> used;
    used.fill(true);
    buildDataList(file, loadedLineCount(file), used, list);
    for (int i = 1; i <= list.count(); ++i)
        list[i].senseWeight = 1, list[i].weight = 1;
    return list.count() > 0;
}

