// The rotation screen driven by keys, and what F4 hands to the results writer.
#include "rotation/datarotationscreen.h"

#include "data/codes.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "data/tableimport.h"
#include "geometry/common.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/fixtures.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>

namespace {

class RotationScreen : public InTempDir {
  protected:
    FaultDataList list;
    void SetUp() override {
        InTempDir::SetUp();
        shared().dataDirectory = dir.string() + "/";
        add(3, 1, 30, 90, 0, 0, "TJ", 2);    // a joint dipping 30 east
        add(7, 1, 40, 30, 0, 0, "NX", 1);    // a fault without slip line
        add(9, 1, 60, 10, 25, 140, "SA", 1); // axis data (its plane is not used)
    }
    void add(int lineNumber, int type, float dip, float dipDirection, float plunge, float azimuth,
             const char* code, float weight) {
        FaultDatum d;
        d.lineNumber = lineNumber;
        d.dataType = type;
        d.planeDip = dip;
        d.planeDipDirection = dipDirection;
        d.linePlunge = plunge;
        d.lineAzimuth = azimuth;
        d.typeCode = codeFromText(code);
        d.weight = weight;
        list.add(d);
    }
    void run(const std::string& script) {
        useHeadless(script);
        EXPECT_THROW(rotationProgram("SITE.DAT", list), KeysExhausted);
    }
};

} // namespace

TEST_F(RotationScreen, FrameWithFileAndCount) {
    useHeadless("{Esc}");
    rotationProgram("SITE.DAT", list);
    EXPECT_EQ(row(2), "║   ROTATION of ORIENTATION DATA               File: SITE.DAT       Data:3     ║");
    EXPECT_EQ(row(10), "║ <F4>=Save rotated data to a new datafile (ext.: .rot) for further processing ║");
    EXPECT_EQ(screenBuffer().at(2, 54).fg, 5);
}

TEST_F(RotationScreen, ListingOfOriginalAndRotatedData) {
    // Letters are refused in the figure fields; Enter in each field executes.
    run("ab00/000{Enter}90{Enter}30/090{Enter}{F6}");
    EXPECT_EQ(rowSpan(24, 1, 42), " ─────── <Hit a Key to Continue, X to end>");
    EXPECT_EQ(rowSpan(1, 1, 72), " Rotation axis and angle:  rotation axis :00/000  rotation angle :90°   ");
    EXPECT_EQ(row(4).substr(0, 16), "reference plane ");
    // the reference plane 30/090 turned 90 about the horizontal north axis: 60/270
    EXPECT_EQ(row(5), "     0             30/090  00/000  XX            60/270  00/000  XX             ");
    EXPECT_EQ(row(6).substr(0, 17), "orientation data ");
    EXPECT_EQ(rowSpan(7, 1, 67), "     3             30/090  00/000  TJ            60/270  00/000  TJ");
    EXPECT_EQ(rowSpan(8, 1, 8), "     7  ");
    // the line 25/140 by hand: (.5826, -.6943, -.4226) turned to (-.4226, -.6943, -.5826), 35.6/211.3
    EXPECT_EQ(rowSpan(9, 50, 67), "00/000  36/211  SA");
}

TEST_F(RotationScreen, NothingToSaveUntilAFieldIsTyped) {
    RotationState state;
    state.original = orientationDataOf(list);
    EXPECT_EQ(rotationToSave(state, list).count, 0);
    FaultDataList none;
    RotationState empty;
    empty.original = orientationDataOf(none);
    setRotationField(empty, 2, "30");
    EXPECT_EQ(rotationToSave(empty, none).count, 0);
}

TEST_F(RotationScreen, SavedDataAreTheRotationTheNoteNames) {
    RotationState state;
    state.original = orientationDataOf(list);
    setRotationField(state, 1, "00/000");
    setRotationField(state, 2, "90");
    // Before any Enter: the rotation is made for the save, not zeros.
    RotatedResults r = rotationToSave(state, list);
    ASSERT_EQ(r.count, 3);
    EXPECT_NEAR(r.values1[1], 60, 0.01);
    EXPECT_NEAR(r.values2[1], 270, 0.01);
    EXPECT_EQ(r.note, " rotation axis :00/000  rotation angle :90\xF8");
    // A field changed without Enter: the save follows the new fields, not the last execution.
    setRotationField(state, 2, "0");
    r = rotationToSave(state, list);
    EXPECT_EQ(r.note, " rotation axis :00/000  rotation angle :0\xF8");
    EXPECT_NEAR(r.values1[1], 30, 0.01);
    EXPECT_NEAR(r.values2[1], 90, 0.01);
    // what the writer takes, indexed from 1: line numbers, data types as classes, the codes, the weights
    EXPECT_EQ(r.lineNumbers, (std::vector<int>{0, 3, 7, 9}));
    EXPECT_EQ(r.classes, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(r.typeCodes, (std::vector<int>{0, codeFromText("TJ"), codeFromText("NX"), codeFromText("SA")}));
    EXPECT_EQ(r.weights, (std::vector<float>{0, 2, 1, 1}));
    EXPECT_NEAR(r.values3[3], 25, 0.01);
    EXPECT_NEAR(r.values4[3], 140, 0.01);
    EXPECT_EQ(r.values1[3], 0); // axis data get no plane
}

TEST_F(RotationScreen, FieldTextsTheNotationDoesNotHave) {
    struct Case {
        int field;
        const char* text;
        float plunge, azimuth, angle;
    } cases[] = {
        {1, "00/45", 0, 0, 0}, {1, "10/0450", 10, 0, 0}, {1, "", 0, 0, 0},  {2, "-30", 0, 0, -30},
        {2, "400", 0, 0, 400}, {2, "1.5.", 0, 0, 1.5f},  {2, "/", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RotationState state;
        state.original = orientationDataOf(list);
        state.fields[1] = "x"; // so an empty text is a change
        setRotationField(state, c.field, c.text);
        EXPECT_EQ(state.axisPlunge, c.plunge);
        EXPECT_EQ(state.axisAzimuth, c.azimuth);
        EXPECT_EQ(state.angle, c.angle);
        executeRotation(state); // no crash, orientations stay in range
        for (int i = 0; i <= 3; ++i) {
            EXPECT_GE(state.rotated.dip[i], 0);
            EXPECT_LE(state.rotated.dip[i], 90);
        }
    }
}

TEST_F(RotationScreen, ListingPagesAndXEnds) {
    list.clear();
    for (int i = 1; i <= 40; ++i)
        add(i, 1, 40, 30, 0, 0, "TJ", 1);
    // the first page ends after 17 data (the reference plane among them); X ends the listing
    run("00/000{Enter}{F6}");
    EXPECT_EQ(rowSpan(22, 1, 8), "     16 ");
    EXPECT_EQ(rowSpan(23, 1, 20), std::string(20, ' '));
    useHeadless("00/000{Enter}{F6}X{Esc}");
    rotationProgram("SITE.DAT", list);
    EXPECT_EQ(row(2), "║   ROTATION of ORIENTATION DATA               File: SITE.DAT       Data:40    ║");
}

TEST_F(RotationScreen, NoDataRunsEveryKey) {
    list.clear();
    // execution, the listing of the reference plane alone (one key ends its page), F4, Esc
    useHeadless("30/090{Enter}45{Enter}{Enter}{F6}{Enter}{F4}{Esc}");
    rotationProgram("SITE.DAT", list);
    EXPECT_EQ(row(2), "║   ROTATION of ORIENTATION DATA               File: SITE.DAT       Data:0     ║");
}

namespace {
// Every data line of the file as the program's data list.
FaultDataList listOf(const DataFile& f) {
    std::array<bool, 10> every;
    every.fill(true);
    FaultDataList list;
    buildDataList(f, loadedLineCount(f), every, list);
    return list;
}
} // namespace

// F4 writes the rotation its header names into a new ".rot" file; turning that file back gives the start
// within the file's whole degrees; the data file's own name is refused.
TEST_F(RotationScreen, F4WritesTheRotatedFileThatTurnsBack) {
    ImportOptions o;
    o.fileName = "SITE.DAT";
    ImportResult made = importTable("dip,dipdir,plunge,trend,sense\n60,90,60,90,N\n45,200,40,230,I\n"
                                    "70,330,10,57,N\n",
                                    o);
    ASSERT_TRUE(made.problems.empty() && made.error.empty());
    writeBytes("SITE.DAT", made.bytes);
    DataFile start;
    parseDataFile(made.bytes, start);
    FaultDataList original = listOf(start);
    useHeadless("00/045{Enter}30{Enter}{F4}{Enter}{Esc}");
    rotationProgram("SITE.DAT", original);
    EXPECT_EQ(fileBytes("SITE.DAT"), made.bytes);
    DataFile rotated;
    parseDataFile(fileBytes("SITE.rot"), rotated);
    ASSERT_EQ(rotated.dataLineCount(), 3);
    EXPECT_EQ(rotated.lines[14], " Original / rotated data  : rotation axis :00/045  rotation angle :30\xF8");
    // Back by -30 about the same axis.
    FaultDataList once = listOf(rotated);
    RotationState back;
    back.original = orientationDataOf(once);
    setRotationField(back, 1, "00/045");
    setRotationField(back, 2, "-30");
    RotatedResults r = rotationToSave(back, once);
    ASSERT_EQ(r.count, 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.values1[i], original[i].planeDip, 1.5);
        float turn = std::fabs(r.values2[i] - original[i].planeDipDirection);
        EXPECT_LT(std::min(turn, 360 - turn), 1.5);
        EXPECT_NEAR(r.values3[i], original[i].linePlunge, 1.5);
        // The codes are made again from the turned geometry: the block's dip-slip sense stays.
        EXPECT_EQ(textFromCode(static_cast<float>(r.typeCodes[i]))[0],
                  textFromCode(static_cast<float>(original[i].typeCode))[0]);
    }
    // Onto the data file's own name: refused, the data file stays whole.
    useHeadless("00/"
                "045{Enter}30{Enter}{F4}{Home}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}SITE{Down}{Del}{Del}{"
                "Del}{Del}.DAT{Enter}");
    EXPECT_THROW(rotationProgram("SITE.DAT", original), KeysExhausted);
    bool refused = false;
    for (int row = 1; row <= 25; ++row)
        refused =
            refused || rowSpan(row, 1, 80).find("Same name as the original DATA file") != std::string::npos;
    EXPECT_TRUE(refused);
    EXPECT_EQ(fileBytes("SITE.DAT"), made.bytes);
}

// The data file reached by another name of it (the folder typed as "./", a link) is the data file too: the
// rotated data never replace it.
TEST_F(RotationScreen, F4RefusesTheDataFileByAnyNameOfIt) {
    ImportOptions o;
    o.fileName = "DIGNE.DAT";
    ImportResult made = importTable("dip,dipdir,plunge,trend,sense\n60,90,60,90,N\n45,200,40,230,I\n", o);
    ASSERT_TRUE(made.problems.empty() && made.error.empty());
    writeBytes("DIGNE.DAT", made.bytes);
    std::filesystem::create_symlink("DIGNE.DAT", "LINK.DAT");
    DataFile start;
    parseDataFile(made.bytes, start);
    FaultDataList original = listOf(start);
    const std::string clearDirectory = "{Up}{Home}" + [] {
        std::string dels;
        for (int i = 0; i < 80; ++i)
            dels += "{Del}";
        return dels;
    }();
    const std::string clearName = "{Home}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}";
    struct Case {
        const char* name;
        std::string fields; // typed into the file dialog
    } cases[] = {
        {"folder ./", clearDirectory + "./{Down}" + clearName + "DIGNE{Down}{Del}{Del}{Del}{Del}.DAT{Enter}"},
        {"link", clearName + "LINK{Down}{Del}{Del}{Del}{Del}.DAT{Enter}"},
    };
    for (const auto& c : cases) {
        useHeadless("00/045{Enter}30{Enter}{F4}" + c.fields);
        EXPECT_THROW(rotationProgram("DIGNE.DAT", original), KeysExhausted) << c.name;
        bool refused = false;
        for (int row = 1; row <= 25; ++row)
            refused = refused ||
                      rowSpan(row, 1, 80).find("Same name as the original DATA file") != std::string::npos;
        EXPECT_TRUE(refused) << c.name;
        EXPECT_EQ(fileBytes("DIGNE.DAT"), made.bytes) << c.name;
    }
}

// The bottom row says what F4 wrote, or names the file and the reason it could not be written.
TEST_F(RotationScreen, F4SaysWhatItWrote) {
    ImportOptions o;
    o.fileName = "SITE.DAT";
    ImportResult made = importTable("dip,dipdir,plunge,trend,sense\n60,90,60,90,N\n45,200,40,230,I\n", o);
    ASSERT_TRUE(made.problems.empty() && made.error.empty());
    struct {
        bool fullDisk;
        const char* keys;
        const char* note;
    } cases[] = {
        {false, "00/045{Enter}30{Enter}{F4}{Enter}", " SITE.rot written (2 data lines)"},
        // the error box takes a key, then the note
        {true, "00/045{Enter}30{Enter}{F4}{Enter}{Enter}", " cannot write SITE.rot: No space left on device"},
    };
    for (const auto& c : cases) {
        writeBytes("SITE.DAT", made.bytes);
        std::filesystem::remove("SITE.rot");
        DataFile start;
        parseDataFile(made.bytes, start);
        FaultDataList list = listOf(start);
        setInjectedWriteError(c.fullDisk ? ENOSPC : 0);
        useHeadless(c.keys);
        EXPECT_THROW(rotationProgram("SITE.DAT", list), KeysExhausted);
        setInjectedWriteError(0);
        EXPECT_EQ(rightTrim(row(25)), c.note);
        EXPECT_EQ(fileExists("SITE.rot"), !c.fullDisk);
    }
    // the next key takes the note away and acts: Esc leaves
    useHeadless("{Esc}");
    DataFile start;
    parseDataFile(made.bytes, start);
    FaultDataList list = listOf(start);
    noteOnBottomRow("SITE.rot written (2 data lines)");
    rotationProgram("SITE.DAT", list);
    EXPECT_EQ(row(25).find("written"), std::string::npos);
}
