// The data-set selection: one question per set that has data, the list built from the answers.
#include "data/datalines.h"
#include "data/datasets.h"
#include "shell/datasetsdialog.h"
#include "support/fixtures.h"

namespace {

using fixture::Line;

DataFile fileOf(const std::vector<Line>& lines) {
    return fixture::parsedFile(lines);
}

Line with(char set) {
    Line l;
    l.currentIndex = set;
    l.type = '1';
    l.certainty = 'C';
    l.code = "NX";
    return l;
}

class DataSetsOnDisk : public InTempDir {};

TEST_F(DataSetsOnDisk, SelectionAsksForEachSetWithData) {
    shared().dataDirectory = dir.string() + "/";
    shared().dataFileName = "SITE.DAT";
    DataFile f = fileOf({with('0'), with('1'), with('3'), with('3'), with('4')});
    std::string bytes;
    for (size_t i = 0; i < f.lines.size(); ++i)
        bytes += f.lines[i] + "\r\n";
    writeBytes("SITE.DAT", bytes);
    // Set 0: Enter (yes), set 1: N, set 2 has no data, set 3: Esc (kept), set 4: y.
    useHeadless("{Enter}N{Esc}y");
    FaultDataList list;
    selectDataSets(5, list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[1].lineNumber, 1);
    EXPECT_EQ(list[2].lineNumber, 3);
    EXPECT_EQ(list[4].lineNumber, 5);
    EXPECT_NE(row(6).find("Data set  2"), std::string::npos);
    EXPECT_EQ(row(6).find("Use it"), std::string::npos);
    EXPECT_NE(row(5).find("Use it ? <Y/N> : (Y) N"), std::string::npos);

    useHeadless("NNNN");
    selectDataSets(5, list);
    EXPECT_EQ(list.count(), 0);
}

} // namespace
