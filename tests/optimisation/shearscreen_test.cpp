#include <algorithm>
#include <cmath>

#include "data/notations.h"
#include "geometry/common.h"
#include "optimisation/reportscreens.h"
#include "optimisation/searchscreen.h"
#include "optimisation/secondopinionscreen.h"
#include "optimisation/shearscreen.h"
#include "optimisation/synthetic.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "results/tensorlist.h"
#include "support/fixtures.h"

namespace {

// Data from the table's default tensor: S1 vertical, S2 east-west, S3 north-south, R .5.
FaultDataList defaultTensorData(int n = 60) {
    return synthetic::generate(synthetic::makeTensor(90, 0, 0, 90, 0.5), n).list;
}

// The hand-worked four data: an ideal normal fault 60/090, the same with an inverse sense, a horizontal
// tension joint and a normal fault 10/090.
FaultDataList handWorkedFour() {
    FaultDataList list;
    auto add = [&](float dip, float dd, float plunge, float azimuth, int code, int type) {
        FaultDatum d;
        d.lineNumber = list.count() + 1;
        d.dataType = type;
        d.planeDip = dip, d.planeDipDirection = dd, d.linePlunge = plunge, d.lineAzimuth = azimuth;
        d.typeCode = code, d.weight = 1, d.senseWeight = 1;
        list.add(d);
    };
    add(60, 90, 60, 90, 10, 1);
    add(60, 90, 60, 90, -10, 1);
    add(0, 0, 0, 0, 23, 4);
    add(10, 90, 10, 90, 10, 1);
    return list;
}

class ShearScreenTest : public InTempDir {
  protected:
    // Runs the program on the list with the key script; a script that runs out ends the run.
    bool run(FaultDataList& list, const std::string& keys, int nT = 0) {
        useHeadless(keys);
        try {
            runOptimisation("SITE.DAT", list, nT == 0 ? list.count() : nT);
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    std::vector<std::string> tensorList() {
        std::string bytes;
        static_cast<void>(readFileBytes("SITE.kes", bytes)); // no list yet reads as no lines
        return splitLines(bytes);
    }
    void storeTensor(const char* s1, const char* s2, const char* s3, const char* R) {
        TensorTexts t{};
        t[1] = s1, t[2] = s2, t[3] = s3, t[9] = R, t[10] = "0";
        ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Dieder method", 60, 60, t, 1, 1, ""), 0);
    }
    // Every shown number is a number: no "nan" or "inf" on the screen.
    void expectNoBadNumbers() {
        for (int r : {2, 6, 8, 10, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
            std::string text = upperCase(rowText(r));
            EXPECT_EQ(text.find("NAN"), std::string::npos) << r << ": " << row(r);
            EXPECT_EQ(text.find("INF"), std::string::npos) << r << ": " << row(r);
        }
    }
    // Every entry is whole: its tensor text closes at column 54.
    void expectWholeEntries(size_t entries) {
        std::vector<std::string> lines = tensorList();
        ASSERT_EQ(lines.size(), entries + 1);
        for (size_t i = 1; i < lines.size(); ++i) {
            ASSERT_GE(lines[i].size(), 54u);
            EXPECT_EQ(lines[i][22], '<');
            EXPECT_EQ(lines[i][53], '>');
            EXPECT_EQ(upperCase(lines[i]).find("NAN"), std::string::npos);
        }
    }
    float cellValue(int r, int c1, int c2) { return textValue(rowSpan(r, c1, c2)); }
};

} // namespace

TEST_F(ShearScreenTest, OpensWithTheDefaultTensor) {
    FaultDataList list = defaultTensorData(10);
    // options: exit; the missing tensor list: a key; then leave
    EXPECT_TRUE(run(list, "X{Enter}{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "90.000");
    EXPECT_EQ(rowSpan(6, 41, 46), "00.090");
    EXPECT_EQ(rowSpan(6, 54, 59), "00.000");
    EXPECT_EQ(trim(rowSpan(8, 27, 31)), "100");
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "50");
    EXPECT_EQ(trim(rowSpan(8, 53, 57)), "0");
    EXPECT_EQ(trim(rowSpan(8, 67, 71)), "50");
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), ".50");
    EXPECT_EQ(trim(rowSpan(10, 64, 67)), "0");
    EXPECT_EQ(trim(rowSpan(2, 50, 53)), "10");
    EXPECT_TRUE(fileExists("Default.def"));
}

TEST_F(ShearScreenTest, ProcessingFitsTheGeneratingTensorAndAppendsOnce) {
    FaultDataList list = defaultTensorData();
    // Enter on field 1, Enter in the question box: processed; a second Enter without change does nothing
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{Enter}{Esc}"));
    EXPECT_EQ(trim(rowSpan(19, 14, 18)), "60");
    EXPECT_LE(cellValue(19, 30, 38), 0.1f);    // mean alpha
    EXPECT_EQ(trim(rowSpan(23, 14, 18)), "0"); // none rejected
    EXPECT_EQ(trim(rowSpan(25, 3, 6)), "60");
    EXPECT_EQ(trim(rowSpan(25, 12, 15)), "1"); // n/nT
    EXPECT_EQ(trim(rowSpan(25, 20, 23)), "1"); // CLw: every sense certain
    EXPECT_EQ(trim(rowSpan(25, 39, 42)), "1"); // DTw: all faults
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 22), "Shear: mode 5  n= 60  ");
    EXPECT_EQ(lines[1].substr(22, 22), "<90.000 00.090 00.000 ");
    expectNoBadNumbers();
    // the results table: a plain top line, the headings with the mode number at column 25, the row labels
    std::string top = "╔═════════════════╦";
    for (int i = 0; i < 58; ++i)
        top += "═";
    EXPECT_EQ(rightTrim(row(16)), top + "╗");
    EXPECT_EQ(rightTrim(row(17)),
              "║ Faults\\mean val.║ Fct.5°  │ Alpha ° │ Friction°│ Delta ° │  N mag │  T mag ║");
    const char* labels[] = {"║ All", "║ Conjugated", "║ Activated", "║ Unactivated", "║ Rejected"};
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(row(19 + k).substr(0, std::string(labels[k]).size()), labels[k]) << k;
}

TEST_F(ShearScreenTest, HandWorkedResultsInTheirCellsAndTheTensorEntry) {
    // S1 vertical, S2 north, S3 east, R .5: an ideal normal fault 60/090 (conjugated), the same with an
    // inverse sense (rejected, alpha 180), a horizontal tension joint and a fault 10/090 (both non activated:
    // phi 0 and 10). Hand-worked means: all data phi 32.5, delta 27.5, Nmag 61.75, Tmag 25.93; mode 5 F
    // 100.21; the non activated pair phi 5, delta 55, Nmag 98.49, Tmag 8.55.
    FaultDataList list = handWorkedFour();
    storeTensor("90/000", "00/000", "00/090", ".5");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Esc}", 4));
    struct {
        int row, column;
        const char* text;
    } cells[] = {
        {19, 14, " 4 "},     {19, 20, " 100.21 "}, {19, 31, " 90 "},  {19, 42, " 32.5 "}, {19, 52, " 27.5 "},
        {19, 61, " 61.75 "}, {19, 70, " 25.93 "},  {20, 14, " 1 "},   {20, 20, " 0 "},    {20, 42, " 60 "},
        {22, 14, " 2 "},     {22, 31, " 0 "},      {22, 42, " 5 "},   {22, 52, " 55 "},   {22, 61, " 98.49 "},
        {22, 70, " 8.55 "},  {23, 14, " 1 "},      {23, 31, " 180 "}, {25, 3, "4 "},      {25, 12, "1 "},
        {25, 20, "1 "},      {25, 30, "90 "},      {25, 39, ".88 "},  {25, 65, "E "},     {25, 71, "E "},
    };
    for (const auto& c : cells)
        EXPECT_EQ(rowSpan(c.row, c.column, c.column + static_cast<int>(std::string(c.text).size()) - 1),
                  c.text)
            << c.row << ":" << c.column << " " << row(c.row);
    // the entry: label, n, the tensor, the mean alpha and friction angle of all data, nT
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 23), "Shear: mode 5  n= 4   <");
    EXPECT_EQ(lines[2].substr(23, 31), "90/000 00/000 00/090 .5   0   >");
    EXPECT_EQ(lines[2].substr(54, 13), " 90   32.5 4 ");
}

TEST_F(ShearScreenTest, OpensWithTheLastTensorOfTheList) {
    FaultDataList list = defaultTensorData(10);
    storeTensor("70/000", "00/090", "20/180", "1.40");
    EXPECT_TRUE(run(list, "X{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "70/000");
    EXPECT_EQ(rowSpan(6, 54, 59), "20/180");
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), "1"); // an R above 1 becomes 1
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "100");
}

TEST_F(ShearScreenTest, AutomaticOptimisationOnScreenRecoversTheTensor) {
    FaultDataList list = defaultTensorData();
    storeTensor("70/000", "00/090", "20/180", ".5"); // 20 degrees about S2 from the generating tensor
    // F8, runs 1-4, accept the last result, process
    EXPECT_TRUE(run(list, "X{F8}EL{Enter}{Enter}{Esc}"));
    float p1 = 0, a1 = 0;
    readOrientationText(rowSpan(6, 28, 33), p1, a1);
    EXPECT_GE(p1, 88);
    EXPECT_NEAR(cellValue(10, 44, 47), 0.5f, 0.05f);
    EXPECT_LE(cellValue(19, 30, 38), 2.0f);
    expectWholeEntries(2);
}

TEST_F(ShearScreenTest, AutomaticResultMenuExitKeepsTheTensor) {
    FaultDataList list = defaultTensorData(20);
    storeTensor("70/000", "00/090", "20/180", ".5");
    EXPECT_TRUE(run(list, "X{F8}AX{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "70/000");
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), ".5");
}

TEST_F(ShearScreenTest, AutomaticSaveWritesTheInformationFile) {
    FaultDataList list = defaultTensorData(20);
    storeTensor("70/000", "00/090", "20/180", ".5");
    EXPECT_TRUE(run(list, "X{F8}DSX{Esc}"));
    std::string bytes;
    ASSERT_EQ(readFileBytes("SITE.inf", bytes), 0);
    std::vector<std::string> lines = splitLines(bytes);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Automatic optimisation: mode  5 ");
    EXPECT_EQ(lines[2], " 20 faults analysed : ");
    EXPECT_EQ(lines[5], "Automatic Optimisation  S1     S2     S3     R   Fct.");
}

TEST_F(ShearScreenTest, AutomaticSaveToAnUnwritableFolderShowsTheError) {
    FaultDataList list = defaultTensorData(20);
    storeTensor("70/000", "00/090", "20/180", ".5");
    shared().dataDirectory = "missing-folder/";
    // the report cannot be written: the error box waits for a key; the tensor list is read from the folder
    // too, so the opening shows error 101 first
    useHeadless("X{Enter}{F8}DS");
    EXPECT_THROW(runOptimisation("SITE.DAT", list, 20), KeysExhausted);
    bool shown = false;
    for (int r = 1; r <= 25; ++r)
        shown = shown || row(r).find("File not found !") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(fileExists("missing-folder"));
}

TEST_F(ShearScreenTest, EscInTheMiddleOfEverySearch) {
    // An Esc typed while a search runs reaches the dialog after it: the result menu or the accept box, which
    // leave the tensor as it was; a processing afterwards stores one whole entry.
    struct {
        const char* name;
        const char* keys;
        const char* R;
    } cases[] = {
        {"automatic", "X{Enter}{F8}E{Esc}{Enter}{Enter}{Esc}", ".50"},
        {"automatic, one level", "X{Enter}{F8}A{Esc}{Enter}{Enter}{Esc}", ".50"},
        {"ratio", "X{Enter}{F2}A{Esc}{Esc}{Enter}{Enter}{Esc}", ".50"},
        {"ratio, plot left with Esc, then accepted", "X{Enter}{F2}B{Esc}{Enter}{Enter}{Enter}{Esc}", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("SITE.kes");
        FaultDataList list = defaultTensorData(30);
        EXPECT_TRUE(run(list, c.keys));
        EXPECT_EQ(rowSpan(6, 28, 33), "90.000");
        if (c.R) {
            EXPECT_EQ(trim(rowSpan(10, 44, 47)), c.R);
        }
        expectNoBadNumbers();
        expectWholeEntries(1);
    }
}

TEST_F(ShearScreenTest, RatioSearchAccepted) {
    // Mode 1: on exact data the fitted curve of modes 2 and 5 dips just below 0 at R .3, and a curve below 0
    // leaves the choice to the best sample, .35.
    Settings s;
    s.optimisationMode = 1;
    ASSERT_EQ(writeSettings(s), 0);
    FaultDataList list = synthetic::generate(synthetic::makeTensor(90, 0, 0, 90, 0.3), 60).list;
    // F2, whole range, the plot (a key), accept: R near .3
    EXPECT_TRUE(run(list, "X{Enter}{F2}A{Enter}{Enter}{Esc}"));
    EXPECT_NEAR(cellValue(10, 44, 47), 0.3f, 0.03f);
    EXPECT_NEAR(cellValue(8, 40, 44), 30, 3); // sigma2 follows R
}

TEST_F(ShearScreenTest, RatioSearchUndefinedInModeThree) {
    Settings s;
    s.optimisationMode = 3;
    ASSERT_EQ(writeSettings(s), 0);
    FaultDataList list = defaultTensorData(20);
    // no datum takes part in a ratio search of mode 3: no plot, the box says so and waits
    EXPECT_FALSE(run(list, "X{Enter}{F2}A"));
    EXPECT_NE(row(15).find("Ratio R not defined !!"), std::string::npos);
    EXPECT_TRUE(run(list, "X{Enter}{F2}A{Enter}{Esc}"));
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), ".50");
}

TEST_F(ShearScreenTest, BadTypedValues) {
    FaultDataList list = defaultTensorData(20);
    // letters in an axis field are refused
    EXPECT_TRUE(run(list, "X{Enter}ab{Down}{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "90.000");
    // R above 1 becomes 1, a ratio of 1 or more .99; the magnitudes follow
    EXPECT_TRUE(run(list, "X{Enter}{Down}{Down}{Down}{Down}{Down}{Down}{Down}1.5{Down}1.2{Down}{Esc}"));
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), "1");
    EXPECT_EQ(trim(rowSpan(10, 64, 67)), "0.99");
    EXPECT_EQ(trim(rowSpan(8, 53, 57)), "99");
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "100");
    // 100, 100, 100 typed: R 0 and ratio 1
    EXPECT_TRUE(run(list, "X{Enter}{Down}{Down}{Down}{Down}100{Down}100{Down}{Esc}"));
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), "0");
    EXPECT_EQ(trim(rowSpan(10, 64, 67)), "1");
}

TEST_F(ShearScreenTest, UpFromTheFirstFieldEditsTheRatio) {
    FaultDataList list = defaultTensorData(20);
    // Up from field 1 goes to field 10; ratio .5 with R .5: sigma3 50, sigma2 75, mean 75
    EXPECT_TRUE(run(list, "X{Enter}{Up}.5{Down}{Esc}"));
    EXPECT_EQ(trim(rowSpan(10, 64, 67)), ".5");
    EXPECT_EQ(trim(rowSpan(8, 53, 57)), "50");
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "75");
    EXPECT_EQ(trim(rowSpan(8, 67, 71)), "75");
}

TEST_F(ShearScreenTest, MagnitudesOutOfOrderShowTheErrorBox) {
    FaultDataList list = defaultTensorData(20);
    // sigma2 200 above sigma1: Enter shows the box, which then waits
    EXPECT_FALSE(run(list, "X{Enter}{Down}{Down}{Down}{Down}200{Enter}"));
    EXPECT_NE(row(13).find("INCORRECT MAGNITUDES  !!!"), std::string::npos);
    EXPECT_NE(row(14).find("( S1 >= S2 >= S3 )"), std::string::npos);
    // after a key the loop goes on with the fields unchanged, and nothing was processed
    EXPECT_TRUE(run(list, "X{Enter}{Down}{Down}{Down}{Down}200{Enter}{Enter}{Esc}"));
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "200");
    EXPECT_FALSE(fileExists("SITE.kes"));
}

TEST_F(ShearScreenTest, AxesOutOfRangeOrIdentical) {
    struct {
        const char* name;
        const char* keys;
    } cases[] = {
        {"out of range", "X{Enter}99/999{Enter}{Enter}{Enter}{Esc}"},
        // three identical axes: the orthogonalisation box, left with Esc, then the question box; the box
        // comes again with the next Enter
        {"identical", "X{Enter}00/090{Down}00/090{Down}00/090{Enter}{Esc}{Enter}{Enter}{Esc}{Esc}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("SITE.kes");
        FaultDataList list = defaultTensorData(20);
        EXPECT_TRUE(run(list, c.keys));
        expectNoBadNumbers();
        expectWholeEntries(1);
    }
}

TEST_F(ShearScreenTest, AwkwardDataLists) {
    auto make = [](int n, auto change) {
        FaultDataList list = defaultTensorData(n);
        for (int i = 1; i <= list.count(); ++i)
            change(list[i], i);
        return list;
    };
    struct {
        const char* name;
        FaultDataList list;
        const char* count;
    } cases[] = {
        {"one datum", make(1, [](FaultDatum&, int) {}), "1"},
        {"only joints",
         make(8,
              [](FaultDatum& d, int i) {
                  d.dataType = 4;
                  d.typeCode = i % 2 ? 23 : -23;
              }),
         "8"},
        {"all in data set 9", make(8, [](FaultDatum& d, int) { d.dataSet = 9; }), "8"},
        {"every orientation missing",
         make(8, [](FaultDatum& d,
                    int) { d.planeDip = d.planeDipDirection = d.linePlunge = d.lineAzimuth = 0; }),
         "8"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("SITE.kes");
        // one more key than needed for the warning box of small lists
        EXPECT_TRUE(run(c.list, "X{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}"));
        EXPECT_EQ(trim(rowSpan(19, 14, 18)), c.count);
        expectNoBadNumbers();
        expectWholeEntries(1);
    }
}

TEST_F(ShearScreenTest, NoActiveData) {
    FaultDataList list = defaultTensorData(3);
    for (int i = 1; i <= 3; ++i)
        list[i].typeCode = 20;
    // the box comes on every pass: a key for it, then the field
    EXPECT_FALSE(run(list, "X{Enter}"));
    EXPECT_NE(row(12).find("No data selected !"), std::string::npos);
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}"));
    EXPECT_EQ(trim(rowSpan(19, 14, 18)), "3"); // categorised, as non activated
    EXPECT_EQ(trim(rowSpan(22, 14, 18)), "3");
    expectNoBadNumbers();
    // inactive data lose their orientations on processing
    EXPECT_EQ(list[1].planeDip, 0);
}

TEST_F(ShearScreenTest, ResultKeyAfterAnEditAsksToComputeFirst) {
    FaultDataList list = defaultTensorData(20);
    EXPECT_FALSE(run(list, "X{Enter}{F4}"));
    EXPECT_NE(row(12).find("! Stress tensor has been modified !"), std::string::npos);
    // Enter there processes
    EXPECT_TRUE(run(list, "X{Enter}{F4}{Enter}{Esc}"));
    expectWholeEntries(1);
}

TEST_F(ShearScreenTest, MarkATensorWithALabel) {
    FaultDataList list = defaultTensorData(20);
    // the tensor was never processed: the question first, Enter processes, then the label
    EXPECT_TRUE(run(list, "X{Enter}{AltM}{Enter}best{Enter}{Esc}"));
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 13), "Shear: mode 5");
    EXPECT_EQ(lines[2].substr(0, 13), "LABEL: best  ");
    EXPECT_EQ(lines[2].substr(22), lines[1].substr(22)); // the same tensor, deviations and nT
    // Esc at the question marks nothing
    std::filesystem::remove("SITE.kes");
    EXPECT_TRUE(run(list, "X{Enter}{AltM}{Esc}{Esc}"));
    EXPECT_FALSE(fileExists("SITE.kes"));
}

TEST_F(ShearScreenTest, ResultsAlwaysBelongToTheTensorBesideThem) {
    FaultDataList list = defaultTensorData(20);
    // processed with the generating tensor, then a poor one taken from the list ("0": the first entry whose
    // S1 starts with 0): the old statistics go, and the mark processes the new tensor first
    for (const char* keys :
         {"X{Enter}{Enter}{F10}A0", "X{Enter}{Enter}{F10}A0{AltM}{Enter}poor{Enter}{Esc}"}) {
        std::filesystem::remove("SITE.kes");
        storeTensor("00/000", "00/090", "90/000", ".5");
        storeTensor("90/000", "00/090", "00/000", ".5");
        run(list, keys);
    }
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].substr(23, 20), "90/000 00/090 00/000");
    EXPECT_EQ(lines[5].substr(0, 11), "LABEL: poor");
    EXPECT_EQ(lines[5].substr(23, 20), "00/000 00/090 90/000");
    EXPECT_EQ(lines[5].substr(54), lines[4].substr(54)); // the deviations of the poor tensor's processing
    EXPECT_GT(textValue(lines[5].substr(54, 6)), 10);
    EXPECT_NE(lines[5].substr(54), lines[3].substr(54));
    // after the choice alone the table holds no results
    std::filesystem::remove("SITE.kes");
    storeTensor("00/000", "00/090", "90/000", ".5");
    storeTensor("90/000", "00/090", "00/000", ".5");
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{F10}A0"));
    EXPECT_EQ(rowSpan(6, 28, 33), "00/000");
    for (int r = 16; r <= 25; ++r)
        EXPECT_EQ(trim(row(r)), "") << r;
}

TEST_F(ShearScreenTest, InitialCountBelowTheDataUsedIsRaised) {
    FaultDataList list = defaultTensorData(30);
    // nT 16 from an earlier entry, 30 data used: n/nT 1, and the table says the count was raised
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{Esc}", 16));
    EXPECT_EQ(trim(rowSpan(25, 12, 15)), "1");
    EXPECT_NE(row(24).find("nt 16 below n: raised to 30"), std::string::npos) << row(24);
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(65, 3), "30 ");
    // a count at or above n is kept and not remarked upon
    std::filesystem::remove("SITE.kes");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{Esc}", 60));
    EXPECT_EQ(trim(rowSpan(25, 12, 15)), ".5");
    EXPECT_EQ(row(24).find("raised"), std::string::npos);
}

TEST_F(ShearScreenTest, MarkPromptSitsOnTheKeyLineAndEveryEndingKeyMarks) {
    FaultDataList list = defaultTensorData(20);
    // the prompt covers columns 30-50 of the first key line; the rest of that line stays
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{Enter}{AltM}"));
    EXPECT_EQ(rowSpan(13, 1, 29), " <F1=Help> <F10=Tensor List> ");
    EXPECT_EQ(rowSpan(13, 30, 36), "<Label:");
    EXPECT_EQ(rowSpan(13, 50, 50), ">");
    EXPECT_EQ(rowSpan(13, 51, 80), " <Enter=Processing> <Esc=Exit>");
    // the label ended with Esc still marks the tensor, and the key line comes back whole
    std::filesystem::remove("SITE.kes");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{AltM}ab{Esc}{Esc}"));
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 7), "LABEL: ");
    EXPECT_EQ(row(13), " <F1=Help> <F10=Tensor List> <Alt+M=Mark a Tensor> <Enter=Processing> <Esc=Exit>");
}

TEST_F(ShearScreenTest, TensorFromTheList) {
    FaultDataList list = defaultTensorData(20);
    storeTensor("70/000", "00/090", "20/180", ".5");
    storeTensor("60/010", "00/100", "30/190", ".25");
    // opening takes the last entry; F10, ALL, Up to the first entry, Enter
    EXPECT_TRUE(run(list, "X{F10}A{Up}{Enter}{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "70/000");
    EXPECT_EQ(rowSpan(6, 54, 59), "20/180");
    EXPECT_EQ(trim(rowSpan(10, 44, 47)), ".5");
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "50"); // sigma2 derived from the list's R
    // the menu shows its whole title
    EXPECT_FALSE(run(list, "X{F10}"));
    bool title = false;
    for (int r = 1; r <= 25; ++r)
        title = title || row(r).find(" Tensor from already determined ones ") != std::string::npos;
    EXPECT_TRUE(title);
    // <EXIT> leaves the tensor as it was
    EXPECT_TRUE(run(list, "X{F10}E{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "60/010");
    EXPECT_EQ(trim(rowSpan(8, 40, 44)), "25");
}

TEST_F(ShearScreenTest, TensorListPagingAndPreviousTensor) {
    FaultDataList list = defaultTensorData(20);
    for (int i = 1; i <= 45; ++i) {
        std::string s1 = zeroPad(std::to_string(i), 2) + "/000",
                    s3 = zeroPad(std::to_string(90 - i), 2) + "/180";
        storeTensor(s1.c_str(), "00/090", s3.c_str(), ".5");
    }
    // ALL shows entries 17-45 under a <PREVIOUS> line; P pages back to 1-29, where "0" picks entry 1
    EXPECT_TRUE(run(list, "X{F10}AP0{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "01/000");
    // "Use <PREVIOUS> tensor": the entry before the last
    EXPECT_TRUE(run(list, "X{F10}P{Esc}"));
    EXPECT_EQ(rowSpan(6, 28, 33), "44/000");
}

TEST_F(ShearScreenTest, OptionsAgainWithF7) {
    Settings s;
    s.optimisationMode = 1;
    s.weighting = "N", s.frictionAngle = 10, s.alphaMax = 12, s.deltaMax = 13, s.cohesion = 2;
    s.typeFactor = 0.3f;
    ASSERT_EQ(writeSettings(s), 0);
    FaultDataList list = defaultTensorData(20);
    EXPECT_TRUE(run(list, "X{Enter}{F7}PX{Esc}"));
    EXPECT_EQ(trim(rowSpan(2, 67, 68)), "5");
    EXPECT_EQ(rowSpan(2, 77, 77), "Y");
    Settings stored;
    ASSERT_EQ(readSettings(stored), 0);
    EXPECT_EQ(stored.optimisationMode, 5);
    EXPECT_EQ(stored.weighting, "Y");
    EXPECT_FLOAT_EQ(stored.frictionAngle, 16.7f);
    EXPECT_EQ(stored.alphaMax, 30);
    EXPECT_EQ(stored.deltaMax, 25);
    EXPECT_EQ(stored.cohesion, 0);
    EXPECT_FLOAT_EQ(stored.typeFactor, 0.5f);
}

TEST(FoldSearchRatioTest, ExchangesAxes) {
    TensorTexts f{};
    f[1] = "a", f[2] = "b", f[3] = "c";
    float R = 1.1f;
    foldSearchRatio(R, f);
    EXPECT_NEAR(R, 1 / 1.1f, 1e-6); // the same tensor: S2 became the largest axis
    EXPECT_EQ(f[1] + f[2] + f[3], "bac");
    R = -0.2f;
    foldSearchRatio(R, f);
    EXPECT_NEAR(R, 0.2f / 1.2f, 1e-6); // S2 fell below S3
    EXPECT_EQ(f[1] + f[2] + f[3], "bca");
    R = 0.4f;
    foldSearchRatio(R, f);
    EXPECT_EQ(R, 0.4f);
    EXPECT_EQ(f[1] + f[2] + f[3], "bca");
}

TEST_F(ShearScreenTest, PlotOfAFit) {
    FitResult fit =
        fitOptimum({-45, -22.5f, 0, 22.5f, 45, 5, 10, 15}, {30, 20, 12, 8, 9, 10.5f, 9.2f, 8.4f}, 1, 0);
    ASSERT_TRUE(fit.fitted);
    useHeadless("");
    EXPECT_THROW(plotFit(fit, 1, "Area", "Rotation optimisation around S1 axis", false), KeysExhausted);
    const Framebuffer& fb = framebuffer();
    // the frame: left and right axes, the horizontal axis, a long tick below the axis every 40 pixels
    EXPECT_NE(fb.at(120, 250), 0);
    EXPECT_NE(fb.at(520, 250), 0);
    EXPECT_NE(fb.at(300, 400), 0);
    EXPECT_NE(fb.at(160, 406), 0);
    EXPECT_EQ(fb.at(180, 406), 0); // short ticks at 20-pixel steps only reach 3 pixels
    // the optimum: a vertical line in colour 12 at x = 120 + (xopt + 45) x 400 / 90
    int x = static_cast<int>(std::lround(120 + (fit.xOptimum + 45) * 400 / 90));
    EXPECT_EQ(fb.at(x, 150), 12);
    // text on the 8 x 16 grid: the largest F is 30, so the top of the scale is 40 (next multiple of 10 above)
    auto cellShows = [&](int r, int c, const std::string& text) {
        for (size_t k = 0; k < text.size(); ++k) {
            const auto& glyph = glyphBitmap(static_cast<unsigned char>(text[k]));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    bool on = glyph[y] & (0x80 >> x);
                    if (on != (fb.at((c - 1 + static_cast<int>(k)) * 8 + x, (r - 1) * 16 + y) != 0))
                        return false;
                }
        }
        return true;
    };
    EXPECT_TRUE(cellShows(7, 10, "40"));
    EXPECT_TRUE(cellShows(16, 10, "20"));
    EXPECT_TRUE(cellShows(29, 30, "Rotation angle (degree)"));
    EXPECT_TRUE(cellShows(1, 10, "Area"));
    // the angle labels under the axis at the nearest columns to 15 + 12.7 j
    EXPECT_TRUE(cellShows(27, 15, "-45"));
    EXPECT_TRUE(cellShows(27, 28, "-22.5"));
    EXPECT_TRUE(cellShows(27, 40, "0"));
    EXPECT_TRUE(cellShows(27, 66, "45"));
    leaveGraphics();

    // the scale follows the largest sampled F (9 gives 10), not a curve that overshoots it (17.8 here)
    FitResult wild = fitOptimum({-45, -22.5f, 0, 22.5f, 45, -40, -35, -30}, {5, 9, 1, 9, 5, 2, 9, 2}, 1, 0);
    ASSERT_TRUE(wild.fitted);
    ASSERT_GT(*std::max_element(wild.curve.begin(), wild.curve.end()), 10);
    useHeadless("");
    EXPECT_THROW(plotFit(wild, 1, "Area", "Rotation optimisation around S1 axis", false), KeysExhausted);
    EXPECT_TRUE(cellShows(7, 10, "10"));
    EXPECT_TRUE(cellShows(16, 10, "5"));
    leaveGraphics();
}

TEST_F(ShearScreenTest, LargeCountsStayInTheirSlotsOfTheTitleRow) {
    FaultDataList list = defaultTensorData(250);
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{Esc}", 500));
    EXPECT_EQ(rowSpan(2, 48, 76), "n:250  nt:500  Fct:5  Weight:");
}

namespace {

float axisAngleOfTexts(const std::string& a, const std::string& b) {
    float p1, a1, p2, a2;
    readOrientationText(a, p1, a1);
    readOrientationText(b, p2, a2);
    synthetic::Vec u = synthetic::fromOrientation(p1, a1), v = synthetic::fromOrientation(p2, a2);
    return static_cast<float>(synthetic::axisAngle(u, v));
}

} // namespace

TEST_F(ShearScreenTest, ManualRotationByArrowKeys) {
    struct {
        const char* name;
        const char* keys;
        const char *s1, *s2, *s3;
        bool resultsKept;
    } cases[] = {
        {"Enter at once: unchanged", "{F3}{Enter}{Enter}", "90.000", "00.090", "00.000", true},
        {"ten degrees about S1",
         "{F3}{Enter}{Right}{Right}{Left}{Down}{Up}{Down}{Right}{Right}{Right}{Right}{Enter}", "90/000",
         "00/100", "00/010", false},
        {"other axis, north, 10 degrees", "{F3}{Right}{Right}{Right}{Enter}{Down}{Down}{Enter}", "80/270",
         "10/090", "00/000", false},
        {"Esc after turning", "{F3}{Enter}{Down}{Down}{Esc}", "90.000", "00.090", "00.000", true},
        {"two turns of 10 about S1 with a new choice between",
         "{F3}{Enter}{Down}{Down}{PgUp}{Enter}{Down}{Down}{Enter}", "90/000", "00/110", "00/020", false},
        {"back from the choice with Esc", "{F3}{Enter}{Down}{PgUp}{Esc}", "90.000", "00.090", "00.000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("SITE.kes");
        FaultDataList list = defaultTensorData(20);
        EXPECT_TRUE(run(list, std::string("X{Enter}{Enter}{Enter}") + c.keys + "{Esc}"));
        EXPECT_LT(axisAngleOfTexts(rowSpan(6, 28, 33), c.s1), 0.6f) << rowSpan(6, 28, 33);
        EXPECT_LT(axisAngleOfTexts(rowSpan(6, 41, 46), c.s2), 0.6f) << rowSpan(6, 41, 46);
        EXPECT_LT(axisAngleOfTexts(rowSpan(6, 54, 59), c.s3), 0.6f) << rowSpan(6, 54, 59);
        if (c.resultsKept) {
            EXPECT_EQ(rowSpan(6, 28, 33), c.s1);
            EXPECT_EQ(trim(rowSpan(19, 14, 18)), "20");
        } else {
            EXPECT_EQ(trim(row(19)), ""); // the results of the old axes are gone
        }
    }
}

TEST_F(ShearScreenTest, ManualRotationScreen) {
    FaultDataList list = defaultTensorData(20);
    // from field 2 the choice starts on S2; Right three times passes "other" with its text 00/000
    EXPECT_FALSE(run(list, "X{Enter}{Down}{F3}"));
    EXPECT_EQ(rowSpan(7, 15, 58), "╔════════ Rotation of Stress Axis ═════════╗");
    EXPECT_EQ(rowSpan(9, 29, 29), "■");
    EXPECT_EQ(rowSpan(9, 20, 20), " ");
    EXPECT_EQ(rowSpan(11, 45, 50), "00.090");
    EXPECT_EQ(rowSpan(22, 17, 52), "Select rotation axis: <--/--> arrows");
    EXPECT_FALSE(run(list, "X{Enter}{Down}{F3}{Right}{Right}"));
    EXPECT_EQ(rowSpan(9, 47, 47), "■");
    EXPECT_NE(rowSpan(11, 44, 52).find("00/000"), std::string::npos);
    // the rotating phase: its key lines, the angle and the resulting axes
    EXPECT_FALSE(run(list, "X{Enter}{F3}{Enter}{Up}"));
    EXPECT_EQ(rowSpan(14, 17, 54), "Manual rotation : left  <── right  ──>");
    EXPECT_EQ(trim(rowSpan(13, 51, 56)), "-5");
    EXPECT_EQ(rowSpan(22, 17, 46), "<PgUp> = New rotation axis    ");
    EXPECT_LT(axisAngleOfTexts(rowSpan(19, 48, 53), "00/355"), 0.6f);
}

TEST_F(ShearScreenTest, RotationSearchFindsTheTurnedAxes) {
    FaultDataList list = defaultTensorData(60);
    storeTensor("90/000", "00/110", "00/020", ".5"); // 20 degrees about S1 from the generating tensor
    // F3 about S1, Tab, +/- 45: the plot (a key), the angle found, Enter returns with it
    EXPECT_TRUE(run(list, "X{F3}{Enter}{Tab}A{Enter}{Enter}{Esc}"));
    EXPECT_LT(axisAngleOfTexts(rowSpan(6, 41, 46), "00/090"), 2.0f) << rowSpan(6, 41, 46);
    EXPECT_LT(axisAngleOfTexts(rowSpan(6, 54, 59), "00/000"), 2.0f) << rowSpan(6, 54, 59);
    // Esc in the menu leaves the angle at 0
    EXPECT_TRUE(run(list, "X{F3}{Enter}{Tab}{Esc}{Enter}{Esc}"));
    EXPECT_EQ(rowSpan(6, 41, 46), "00/110");
}

TEST_F(ShearScreenTest, InformationFileAppendsTheReport) {
    FaultDataList list = defaultTensorData(20);
    // processed, F5, detailed results, a comment; twice (the comment stays for the second time)
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{F5}Bsite one{Enter}{F5}A{Enter}{Esc}"));
    std::string bytes;
    ASSERT_EQ(readFileBytes("SITE.inf", bytes), 0);
    std::vector<std::string> lines = splitLines(bytes);
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[0], std::string(74, '*'));
    EXPECT_EQ(lines[1], "site one");
    EXPECT_EQ(lines[2], "> : Composite Function       MIN ");
    EXPECT_EQ(lines[4], " 20 faults analysed : ");
    EXPECT_EQ(lines[10], "  sigma 1    |  90.000     |  100");
    EXPECT_EQ(lines[16], "  regime     |  Pure EXTENSIVE");
    EXPECT_EQ(lines[20].substr(0, 20), "   All          20 |");
    EXPECT_EQ(lines[27], " All fractures");
    EXPECT_EQ(bytes.find("\r\n\r\n\r\n" + std::string(74, '*') + "\r\nsite one\r\n"),
              bytes.find(std::string(74, '*'), 1) - 6);
    // the second report, general part only, ends with two empty lines
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "\r\n\r\n\r\n");
    EXPECT_NE(bytes.rfind("   Rejected "), std::string::npos);
    // Esc in the menu writes nothing; the comment also goes with the next tensor entry
    std::filesystem::remove("SITE.inf");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{F5}{Esc}{Esc}"));
    EXPECT_FALSE(fileExists("SITE.inf"));
}

TEST_F(ShearScreenTest, ResultKeysRunOnlyOnResultsOfTheTensorShown) {
    FaultDataList list = defaultTensorData(20);
    // F5 and F6 before processing: the question; Enter processes and writes no report
    EXPECT_TRUE(run(list, "X{Enter}{F5}{Enter}{Esc}"));
    EXPECT_FALSE(fileExists("SITE.inf"));
    EXPECT_EQ(trim(rowSpan(19, 14, 18)), "20");
    // after a processing F6 lists at once
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{Enter}{F6}"));
    EXPECT_EQ(rightTrim(row(1)),
              " Fracture plane  Striae       Theoretical Shear  Alpha  Omega  Delta  Fonction");
}

TEST_F(ShearScreenTest, FractureListing) {
    FaultDataList list = defaultTensorData(30);
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{Enter}{F6}"));
    EXPECT_EQ(rowSpan(3, 1, 14), " All fractures");
    EXPECT_EQ(rightTrim(row(3)).substr(65), "Pure EXTENSIVE");
    EXPECT_EQ(rowSpan(4, 1, 6), " 1    ");
    EXPECT_EQ(rowSpan(21, 1, 4), " 18 "); // 18 lines to a page
    EXPECT_EQ(trim(row(22)), "");
    EXPECT_EQ(row(25).substr(0, 36), "   <Hit a Key to Continue, X to end>");
    // the next page, then X: back to the optimisation screen at once
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{Enter}{F6}{Enter}"));
    EXPECT_EQ(rowSpan(4, 1, 4), " 19 ");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Enter}{F6}x{Esc}"));
    EXPECT_NE(row(2).find("ROTATIONAL OPTIMISATION"), std::string::npos);
}

TEST_F(ShearScreenTest, FractureListingSkipsEmptyCategories) {
    // the hand-worked four data: one conjugated, none reactivated, two non activated, one rejected
    FaultDataList list = handWorkedFour();
    storeTensor("90/000", "00/000", "00/090", ".5");
    // all (4 lines), conjugated (1), non activated (2), rejected (1): four waits, then the program again
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{F6}{Enter}{Enter}", 4));
    EXPECT_EQ(rowSpan(3, 1, 35), " Non activated (Omega < Omega Min) ");
    EXPECT_EQ(rowSpan(4, 1, 3), " 3 ");
    EXPECT_EQ(rowSpan(4, 37, 52), "CJ  Cjoint   0  ");
    EXPECT_EQ(rowSpan(5, 1, 3), " 4 ");
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{F6}{Enter}{Enter}{Enter}{Enter}", 4));
    EXPECT_NE(row(2).find("ROTATIONAL OPTIMISATION"), std::string::npos);
    EXPECT_EQ(trim(rowSpan(19, 14, 18)), "4");
}

TEST_F(ShearScreenTest, MohrDiagramOfTheScores) {
    // an ideal normal fault 60/090 under S1 vertical, S2 north, S3 east, R .5: Nmag 25 and Tmag 43.30 by
    // hand, so its disc sits at (50 + 5 x 25, 420 - 5 x 43.30); the same plane with the inverse sense is
    // rejected
    FaultDataList list;
    for (int code : {10, -10}) {
        FaultDatum d;
        d.lineNumber = list.count() + 1, d.dataType = 1;
        d.planeDip = 60, d.planeDipDirection = 90, d.linePlunge = 60, d.lineAzimuth = 90;
        d.typeCode = code, d.weight = 1;
        list.add(d);
    }
    DirectionCosines axes[4] = {{}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    StressMagnitudes m;
    m.sigma1 = 100, m.R = 0.5f, m.ratioS3S1 = 0;
    deriveMagnitudes(m);
    OptimisationOptions options;
    std::vector<DatumScore> scores = scoreData(list, prepareData(list), axes, m, options);
    categoriseData(list, scores, options);
    ASSERT_EQ(scores[1].category, 1);
    ASSERT_EQ(scores[2].category, 4);
    int x = static_cast<int>(std::lround(50 + 5 * 25.0)), y = static_cast<int>(std::lround(420 - 5 * 43.30));
    struct {
        int choice;
        std::array<bool, 5> shown;
        int colour;
    } cases[] = {
        {3, {true, true, true, true, true}, 10}, {2, {true, true, false, false, false}, 13}, {1, {}, 14}};
    for (const auto& c : cases) {
        useHeadless("");
        EXPECT_THROW(mohrOfResults("SITE.DAT", list, scores, options, m, c.choice, c.shown), KeysExhausted);
        EXPECT_EQ(framebuffer().at(x, y), c.colour) << c.choice;
        leaveGraphics();
    }
}

TEST_F(ShearScreenTest, InformationFileThatCannotBeWritten) {
    FaultDataList list = defaultTensorData(20);
    shared().dataDirectory = "missing-folder/";
    // error 101 for the list in the folder, processing (the entry cannot be stored either: a key), then F5:
    // the error box waits for a key
    useHeadless("X{Enter}{Enter}{Enter}{Enter}{F5}Anote{Enter}");
    EXPECT_THROW(runOptimisation("SITE.DAT", list, 20), KeysExhausted);
    bool shown = false;
    for (int r = 1; r <= 25; ++r)
        shown = shown || row(r).find("not found") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(fileExists("missing-folder"));
}

// Alt+L: the linear inversion beside the table's tensor; it agrees with the generating tensor and warns
// against another.
TEST_F(ShearScreenTest, SecondOpinionBesideTheTensor) {
    FaultDataList list = synthetic::generate(synthetic::makeTensor(90, 0, 0, 90, 0.5), 60).list;
    auto shownAt = [&](const std::string& text) {
        for (int r = 1; r <= 25; ++r)
            if (row(r).find(text) != std::string::npos) return r;
        return 0;
    };
    EXPECT_FALSE(run(list, "X{Enter}{AltL}"));
    EXPECT_GT(shownAt("Second opinion"), 0);
    EXPECT_GT(shownAt("Linear inversion of  48 faults of known sense"), 0);
    EXPECT_GT(shownAt("The two methods agree."), 0);
    int r = shownAt("° from the S1 of this tensor");
    ASSERT_GT(r, 0);
    EXPECT_LT(textValue(row(r).substr(row(r).find("S1") + 2)), 3);
    // A tensor with S1 horizontal: the two disagree.
    TensorTexts fields{};
    fields[1] = "00.000", fields[2] = "00.090", fields[3] = "90.000", fields[9] = ".5";
    useHeadless("");
    EXPECT_THROW(showSecondOpinion(list, fields), KeysExhausted);
    EXPECT_GT(shownAt("WARNING: the two methods disagree"), 0);
    // Only joints: nothing to invert, said so.
    FaultDataList joints;
    FaultDatum j;
    j.planeDip = 40;
    j.typeCode = 23;
    for (int i = 0; i < 6; ++i)
        joints.add(j);
    useHeadless("{Enter}");
    showSecondOpinion(joints, fields);
    useHeadless("");
    EXPECT_THROW(showSecondOpinion(joints, fields), KeysExhausted);
    EXPECT_GT(shownAt("Fewer than 4 faults of known sense"), 0);
}

// The results stay with the tensor until it or the options change: a result key then acts at once, without
// the question that would swallow it.
TEST_F(ShearScreenTest, ResultsStandUntilTheTensorOrTheOptionsChange) {
    const std::string processed = "X{Enter}{Enter}{Enter}";
    struct {
        const char* what;
        std::string keys;
        bool stale;
    } cases[] = {
        {"nothing", processed + "{F6}", false},
        {"options left as they were", processed + "{F7}X{F6}", false},
        {"ratio search refused", processed + "{F2}A{Esc}{Esc}{F6}", false},
        {"label and confidence", processed + "{AltM}{Esc}{AltC}{Esc}{F6}", false},
        {"weighting changed", processed + "{F7}WNX{F6}", true},
        {"R typed", processed + "{Down}{Down}{Down}{Down}{Down}{Down}{Down}.4{F6}", true},
    };
    for (const auto& c : cases) {
        FaultDataList list = defaultTensorData(30);
        std::filesystem::remove("SITE.kes");
        EXPECT_FALSE(run(list, c.keys)) << c.what;
        const bool asked = row(12).find("! Stress tensor has been modified !") != std::string::npos;
        EXPECT_EQ(asked, c.stale) << c.what << ": " << row(12);
        EXPECT_EQ(row(1).find("Fracture plane") != std::string::npos, !c.stale) << c.what << ": " << row(1);
    }
}

// At 80 columns every value keeps a blank before the next text: a four-character R before the table's cell
// line, a mean alpha of three digits before "DTw:" on the bottom row.
TEST_F(ShearScreenTest, LongValuesKeepTheirBlanks) {
    FaultDataList list = defaultTensorData(30);
    // S1 and S3 exchanged: every datum slips against its sense, alpha near 180
    storeTensor("20/000", "00/090", "70/180", ".352");
    EXPECT_TRUE(run(list, "X{Enter}{Enter}{Esc}"));
    EXPECT_EQ(rowSpan(10, 42, 49), ": .352 │");
    const std::string bottom = rowText(25);
    const float alpha = roundTo(cellValue(19, 30, 38), 1);
    ASSERT_EQ(numberText(alpha).size(), 5u) << bottom; // three digits and a decimal
    const size_t at = bottom.find("alpha:");
    ASSERT_NE(at, std::string::npos) << bottom;
    EXPECT_EQ(bottom.substr(at + 6, numberText(alpha).size() + 5), numberText(alpha) + " DTw:") << bottom;
    for (const char* label : {"n/nT:", "CLw:", "DTw:", "Plen:", "Slen:", "QRw:", "QRt:", "QI"}) {
        const size_t p = bottom.find(label);
        ASSERT_NE(p, std::string::npos) << label << ": " << bottom;
        EXPECT_EQ(bottom[p - 1], ' ') << label << ": " << bottom;
    }
    EXPECT_EQ(bottom.substr(0, 2), "n:");
}

// Each write says on the bottom row what it wrote, or names the file and why not, until the next key.
TEST_F(ShearScreenTest, WritesSayWhatTheyWrote) {
    const std::string processed = "X{Enter}{Enter}{Enter}";
    struct {
        std::string keys;
        bool blocked; // a folder holds the name of the information file
        const char* note;
    } cases[] = {
        {processed + "{F5}Asite one{Enter}", false, " SITE.inf: report appended"},
        // the error box takes a key, then the note
        {processed + "{F5}A{Enter}{Enter}", true, " cannot write SITE.inf: "},
        {processed + "{AltM}best{Enter}", false, " SITE.kes: tensor marked"},
    };
    for (const auto& c : cases) {
        FaultDataList list = defaultTensorData(20);
        std::filesystem::remove_all("SITE.inf");
        if (c.blocked) std::filesystem::create_directory("SITE.inf");
        EXPECT_FALSE(run(list, c.keys)) << c.keys;
        EXPECT_EQ(row(25).substr(0, std::string(c.note).size()), c.note) << c.keys << ": " << row(25);
    }
    std::filesystem::remove_all("SITE.inf");
    // the next key takes the note away and gives back the row of results
    FaultDataList list = defaultTensorData(20);
    EXPECT_FALSE(run(list, processed + "{F5}A{Enter}{Down}"));
    EXPECT_EQ(row(25).substr(0, 5), "n:20 ");
}

// SHmax of the processed tensor in the axes row's empty Si cell, gone with the results. Hand-worked: S1
// plunging 60 towards 010, S2 horizontal towards 100: the horizontal normal stress is cos^2(60) cos^2(a) + R
// sin^2(a) of the angle a from 010, largest along 010 for R below 0.25 and along 100 above.
TEST_F(ShearScreenTest, ShmaxOfTheProcessedTensorBesideTheAxes) {
    struct {
        const char* R;
        const char* cell;
    } cases[] = {{".2", "SHmax 10.0°"}, {".3", "SHmax 100.0°"}};
    for (const auto& c : cases) {
        FaultDataList list = defaultTensorData(30);
        std::filesystem::remove("SITE.kes");
        storeTensor("60/010", "00/100", "30/190", c.R);
        EXPECT_FALSE(run(list, "X{Enter}{Enter}"));
        EXPECT_EQ(trim(rowSpan(6, 65, 77)), c.cell) << row(6);
        EXPECT_EQ(rowSpan(6, 78, 78), "║");
    }
    // another tensor taken from the list: the results and SHmax go until it is processed
    FaultDataList list = defaultTensorData(30);
    std::filesystem::remove("SITE.kes");
    storeTensor("00/000", "00/090", "90/000", ".5");
    storeTensor("60/010", "00/100", "30/190", ".2");
    EXPECT_FALSE(run(list, "X{Enter}{Enter}{F10}A0"));
    EXPECT_EQ(rowSpan(6, 28, 33), "00/000");
    EXPECT_EQ(trim(rowSpan(6, 65, 77)), "") << row(6);
}
