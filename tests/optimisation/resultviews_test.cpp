// The graphics menu (F9) and the results menu (F4) of the optimisation screen, on small data files.
#include <array>
#include <sys/stat.h>

#include "../data/datalines.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "geometry/common.h"
#include "optimisation/reports.h"
#include "optimisation/resultsdata.h"
#include "optimisation/shearscreen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "results/tensorlist.h"
#include "support/fixtures.h"

namespace {

fixture::Line line(int number, char type, const std::string& plane, const std::string& slip,
                   const std::string& code, char weight = '1') {
    fixture::Line l;
    l.number = number, l.type = type;
    l.ori1 = l.ori1c = plane, l.ori2 = l.ori2c = slip, l.code = code, l.weight = weight;
    l.remarks = "line " + std::to_string(number);
    return l;
}

// Under S1 vertical, S2 north, S3 east, R .5: two ideal normal faults dipping east and west (conjugated),
// an inverse one (rejected, alpha 180), a tension joint typed "4" and one below it with the type left blank
// (both joints, both non activated), and a fault of weight 0 (never scored).
std::vector<fixture::Line> siteLines() {
    return {line(1, '1', "60/090", "60/090", "NX"), line(2, '1', "60/270", "60/270", "NX"),
            line(3, '1', "60/090", "60/090", "IX"), line(4, '4', "10/090", "00/000", "TJ"),
            line(5, ' ', "10/270", "00/000", "TJ"), line(6, '1', "60/270", "60/270", "NX", '0')};
}

std::string siteFile(const std::vector<fixture::Line>& lines) {
    std::vector<std::string> text = fixture::header("SITE.DAT");
    text[8] = fixture::line9("", "N 45.50", "E 6.25"); // no declination: azimuths are written as computed
    for (const fixture::Line& l : lines)
        text.push_back(fixture::text(l));
    return fixture::joined(text);
}

class ResultViewsTest : public InTempDir {
  protected:
    FaultDataList list;
    std::string original;

    void SetUp() override {
        InTempDir::SetUp();
        original = siteFile(siteLines());
        writeBytes("SITE.DAT", original);
        DataFile file;
        ASSERT_EQ(readDataFile("SITE.DAT", file), 0);
        std::array<bool, 10> used;
        used.fill(true);
        buildDataList(file, file.dataLineCount(), used, list);
        TensorTexts t{};
        t[1] = "90.000", t[2] = "00.000", t[3] = "00.090", t[9] = ".50", t[10] = "0";
        ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Dieder method", 6, 6, t, 1, 1, ""), 0);
    }
    // Options left, processing confirmed, then the keys; false when the script ran out.
    bool run(const std::string& keys) {
        useHeadless("X{Enter}{Enter}" + keys);
        try {
            runOptimisation("SITE.DAT", list, list.count(), "Test area");
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    std::string graphicsRow(int r) { return utf8FromCp437(graphicsTextRow(framebuffer(), r)); }
    // The file with column c of the given data lines (1-based) set to the characters.
    std::string withColumn(int c, const std::vector<std::pair<int, char>>& changes) {
        std::vector<fixture::Line> lines = siteLines();
        for (auto [number, value] : changes) {
            fixture::Line& l = lines[number - 1];
            (c == 58 ? l.currentIndex : l.resultIndex) = value;
        }
        return siteFile(lines);
    }
};

} // namespace

TEST(ResultsPictureTest, ObjectsChoosePlanesLinesAndSymbols) {
    FaultDataList list;
    FaultDatum d;
    d.lineNumber = 1, d.dataType = 1, d.planeDip = 60, d.planeDipDirection = 90, d.linePlunge = 55;
    d.lineAzimuth = 80, d.typeCode = 10, d.weight = 2;
    list.add(d);
    d.lineNumber = 2, d.dataType = 4, d.typeCode = 23, d.weight = 3;
    list.add(d);
    std::vector<DatumScore> scores(3);
    scores[1].shearPlunge = 60, scores[1].shearAzimuth = 90, scores[1].theoreticalCode = 11;
    scores[1].category = categoryReactivated, scores[1].alpha = 12.5f;
    scores[2].shearPlunge = 40, scores[2].shearAzimuth = 200, scores[2].theoreticalCode = -10;
    scores[2].category = categoryNonActivated;
    struct {
        char object;
        bool planes;
        int lines; // 0 none, 1 measured, 2 computed
        int lineChoice, n;
    } cases[] = {{'A', true, 1, 1, 2},  {'B', true, 2, 2, 2},  {'C', true, 0, 3, 2},
                 {'D', false, 1, 1, 2}, {'E', false, 2, 2, 2}, {'F', false, 0, 2, 0}};
    OptimisationOptions options;
    options.weighting = "N";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        ResultsPicture p = resultsPicture(list, scores, options, c.object);
        EXPECT_EQ(p.n, c.n);
        EXPECT_EQ(p.lineChoice, c.lineChoice);
        EXPECT_EQ(p.data.planeDip[1], c.planes ? 60 : 0);
        EXPECT_EQ(p.data.planeDipDirection[1], c.planes ? 90 : 0);
        EXPECT_EQ(p.data.linePlunge[1], c.lines == 1 ? 55 : c.lines == 2 ? 60 : 0);
        EXPECT_EQ(p.data.lineAzimuth[1], c.lines == 1 ? 80 : c.lines == 2 ? 90 : 0);
        EXPECT_EQ(p.data.typeCode[1], c.lines == 2 ? 11 : 10);
        // a non activated datum has no computed shear to show
        EXPECT_EQ(p.data.linePlunge[2], c.lines == 1 ? 55 : 0);
        EXPECT_EQ(p.data.index[1], categoryReactivated);
        EXPECT_EQ(p.data.index[2], categoryNonActivated);
        EXPECT_EQ(p.data.alpha[1], 12.5f);
        EXPECT_EQ(p.data.dataType[2], 4);
        // weighting "N": every weighted datum counts 1
        EXPECT_EQ(p.data.weight[1], 1);
        EXPECT_EQ(p.data.weight[2], 1);
    }
}

TEST_F(ResultViewsTest, StereogramWithHistogramLeavesOutEveryJoint) {
    // Faults 1 and 2 have alpha 0, fault 3 alpha 180; the joints have alpha 0 too. The 0-5 class holds the
    // two faults only when both joints are left out, the one typed "4" and the one whose type continues it.
    EXPECT_FALSE(run("{F9}SAHAG"));
    ASSERT_TRUE(graphicsActive());
    EXPECT_EQ(rightTrim(graphicsRow(29)).substr(4), "0   frequency x weight   2");
    EXPECT_EQ(graphicsRow(2).substr(26, 18), "SITE.DAT Test area");
    EXPECT_EQ(rightTrim(graphicsRow(12)), "    S1: 90/000");
    EXPECT_EQ(rightTrim(graphicsRow(13)), "    S2: 00/000");
    EXPECT_EQ(rightTrim(graphicsRow(14)), "    S3: 00/090");
    EXPECT_EQ(graphicsRow(3).substr(72, 7), "Weighed");
    leaveGraphics();
    // the rank of the results table: QRw and QI as row 25 of the text screen shows them
    EXPECT_FALSE(run(""));
    const std::string qrw = trim(rowSpan(25, 65, 65)), qi = trim(rowSpan(25, 75, 80));
    ASSERT_FALSE(qrw.empty());
    EXPECT_FALSE(run("{F9}SAPAG"));
    EXPECT_EQ(graphicsRow(16).substr(0, 8 + qrw.size() + 4 + qi.size()), " Rank : " + qrw + " QI " + qi);
    // the regime goes below the legend: beside the rank it ran into the net, which starts at column 32
    EXPECT_LE(rightTrim(graphicsRow(16)).size(), 31u) << graphicsRow(16);
    EXPECT_EQ(graphicsRow(20).substr(0, 15), " Pure EXTENSIVE");
    // the legend counts the weighted data: five of the six
    EXPECT_NE(graphicsRow(19).find("All  5"), std::string::npos) << graphicsRow(19);
    leaveGraphics();
}

TEST_F(ResultViewsTest, StressSymbolsAloneAndEveryExit) {
    // F: no data, no selection menus; the tensor with n 0
    EXPECT_FALSE(run("{F9}SF"));
    ASSERT_TRUE(graphicsActive());
    EXPECT_EQ(rightTrim(graphicsRow(5)).substr(72), "nt= 0");
    EXPECT_EQ(rightTrim(graphicsRow(12)), "    S1: 90/000");
    leaveGraphics();
    // Esc or X in each menu goes back one step; the screen comes back as it was before F9
    EXPECT_FALSE(run(""));
    std::vector<std::string> before;
    for (int r = 1; r <= 25; ++r)
        before.push_back(row(r));
    for (const char* keys : {"{F9}X", "{F9}{Esc}", "{F9}S{Esc}X", "{F9}SAX{Esc}", "{F9}SA{Esc}X",
                             "{F9}SAH{Esc}X", "{F9}SAHA{Esc}X", "{F9}R{Esc}X", "{F9}RX{Esc}"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(run(keys));
        EXPECT_FALSE(graphicsActive());
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(row(r), before[r - 1]) << r;
    }
}

TEST_F(ResultViewsTest, RosesAndMohrDiagramOfTheCategories) {
    // roses of the planes with the computed shears: four roses, the two titles
    EXPECT_FALSE(run("{F9}RBYAA"));
    ASSERT_TRUE(graphicsActive());
    EXPECT_NE(graphicsRow(1).find("SITE.DAT: Test area"), std::string::npos) << graphicsRow(1);
    EXPECT_NE(graphicsRow(3).find(" 5 planes"), std::string::npos) << graphicsRow(3);
    leaveGraphics();
    // Mohr diagram by category: two conjugated, one rejected, two non activated
    EXPECT_FALSE(run("{F9}MC"));
    ASSERT_TRUE(graphicsActive());
    EXPECT_EQ(rightTrim(graphicsRow(9)).substr(60), "Conjugated   2");
    EXPECT_EQ(rightTrim(graphicsRow(11)).substr(60), "Unactivated  2");
    EXPECT_EQ(rightTrim(graphicsRow(12)).substr(60), "Incompatible 1");
    leaveGraphics();
}

TEST_F(ResultViewsTest, IndexModesWriteTheClassIntoTheDataFile) {
    // A: conjugated 3, rejected 7; B: the same into the result index. The rejected fault then weighs 0.
    struct {
        const char* keys;
        int column;
    } cases[] = {{"{F4}A3{Down}{Down}{Down}7{Enter}{F9}", 58}, {"{F4}B3{Down}{Down}{Down}7{Enter}{F9}", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        writeBytes("SITE.DAT", original);
        for (int i = 1; i <= list.count(); ++i)
            list[i].weight = i == 6 ? 0 : 1;
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(fileBytes("SITE.DAT"), withColumn(c.column, {{1, '3'}, {2, '3'}, {3, '7'}}));
        EXPECT_EQ(list[3].weight, 0);
        EXPECT_EQ(list[1].weight, 1);
        // the results are those of other data now: a result key asks to compute first
        EXPECT_NE(row(12).find("Stress tensor has been modified"), std::string::npos) << row(12);
    }
}

TEST_F(ResultViewsTest, MovementPlanesOfFocalMechanisms) {
    // pairs (1, 2) and (3, 4); line 5 has no partner on line 6 that was scored, so it keeps code 0
    std::vector<DatumScore> expected;
    {
        DirectionCosines axes[4] = {{}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
        StressMagnitudes m;
        m.sigma1 = 100, m.R = 0.5f, m.ratioS3S1 = 0;
        deriveMagnitudes(m);
        OptimisationOptions options;
        expected = scoreData(list, prepareData(list), axes, m, options);
        categoriseData(list, expected, options);
    }
    FocalSeparation sep = separateFocalPlanes(list, expected, 30, 0.5f);
    ASSERT_EQ(sep.codes[1], 4); // equal values: not differentiated
    ASSERT_EQ(sep.codes[2], 4);
    ASSERT_EQ(sep.codes[5], 0);
    // FctDiff .5, every pair shown, then the classes: movement 1, auxiliary 2, rejected 3, undifferentiated 4
    EXPECT_FALSE(run("{F4}M.5{Enter}{Enter}1{Down}2{Down}3{Down}4{Enter}"));
    std::vector<std::pair<int, char>> changes;
    for (int i = 1; i <= 6; ++i)
        if (sep.codes[i] != 0) changes.push_back({i, char('0' + sep.codes[i])});
    EXPECT_EQ(fileBytes("SITE.DAT"), withColumn(58, changes));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(list[i].weight, sep.codes[i] >= 2 ? 0 : 1) << i;
    // the difference typed is offered again at the next separation
    for (int i = 1; i <= 5; ++i)
        list[i].weight = 1;
    // (the class dialog left with Esc changed no weight: the results still stand, F4 asks nothing)
    EXPECT_FALSE(run("{F4}M.5{Enter}{Enter}{Esc}{F4}M"));
    EXPECT_NE(row(2).find("[.5"), std::string::npos) << row(2);
}

TEST_F(ResultViewsTest, TheoreticalShearsIntoANewFile) {
    EXPECT_FALSE(run("{F4}C{Enter}"));
    std::vector<std::string> text = fixture::header("SITE.DAT");
    text[0] = "Geological fracture Datafile : SITE.BAK";
    text[8] = fixture::line9("", "N 45.50", "E 6.25");
    text[14] += " Theoretical shears for S1, S2, S2, R, Phi=: 90.000 00.000 00.090 .50 0";
    std::vector<fixture::Line> lines = siteLines();
    auto shear = [&](int i, const std::string& ori2c, const std::string& code, char cls) {
        lines[i - 1].ori2c = ori2c, lines[i - 1].code = code, lines[i - 1].resultIndex = cls;
    };
    // the inverse fault gets the normal shear of its plane; the joints the shear of theirs (the plane's
    // dip direction, plunge of the dip); the fault never scored stays as measured
    shear(1, "60/090", "NX", '1');
    shear(2, "60/270", "NX", '1');
    shear(3, "60/090", "NX", '4');
    shear(4, "10/090", "CJ", '3'); // a joint under compression across it
    shear(5, "10/270", "CJ", '3');
    for (const fixture::Line& l : lines)
        text.push_back(fixture::text(l));
    EXPECT_EQ(fileBytes("SITE.bak"), fixture::joined(text));
    EXPECT_EQ(fileBytes("SITE.DAT"), original);
}

TEST_F(ResultViewsTest, ExportWithTheTheoreticalShears) {
    EXPECT_FALSE(run("{F4}DS{Enter}{Enter}{Enter}"));
    std::string bytes = fileBytes("SITE.STR");
    std::vector<std::string> got = splitLines(bytes);
    ASSERT_GE(got.size(), 3u) << bytes;
    // the inverse fault (line 3) gets the shear of a normal fault on its plane
    EXPECT_EQ(got[2].substr(0, 8), "L 60 90 ");
    EXPECT_EQ(fileBytes("SITE.DAT"), original);
}

TEST_F(ResultViewsTest, EscAtEveryMenuWritesNothing) {
    for (const char* keys : {"{F4}{Esc}", "{F4}X", "{F4}A{Esc}", "{F4}B{Esc}", "{F4}C{Esc}", "{F4}D{Esc}",
                             "{F4}M{Enter}{Enter}{Esc}"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(run(keys));
        EXPECT_EQ(fileBytes("SITE.DAT"), original);
        EXPECT_FALSE(fileExists("SITE.bak"));
        EXPECT_FALSE(fileExists("SITE.STR"));
        EXPECT_FALSE(fileExists("SITE.FPL"));
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(list[i].weight, 1) << i;
    }
}

TEST_F(ResultViewsTest, ReadOnlyDataFileShowsTheErrorAndStaysAsItWas) {
    chmod("SITE.DAT", 0444);
    EXPECT_FALSE(run("{F4}A3{Down}{Down}{Down}7{Enter}"));
    bool shown = false;
    for (int r = 1; r <= 25; ++r)
        shown = shown || row(r).find("ERROR n") != std::string::npos;
    EXPECT_TRUE(shown);
    chmod("SITE.DAT", 0644);
    EXPECT_EQ(fileBytes("SITE.DAT"), original);
    // nothing was written, so no weight is taken away
    EXPECT_EQ(list[3].weight, 1);
}
