// The separation screen on the two-state sample: the states side by side, the index column written only
// after the user agrees and only in column 58, the tensors appended to the list, and too few data refused.
#include "optimisation/separationscreen.h"

#include <cerrno>
#include <cmath>

#include "data/datafile.h"
#include "data/datasets.h"
#include "platform/graphics.h"
#include "results/tensorlist.h"
#include "support/fixtures.h"

namespace {

class SeparationScreen : public InTempDir {
  protected:
    std::string original;
    FaultDataList list;
    void SetUp() override {
        InTempDir::SetUp();
        shared().dataDirectory = dir.string() + "/";
        original = fileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT");
        writeBytes("D.DAT", original);
        DataFile file;
        parseDataFile(original, file);
        std::array<bool, 10> used;
        used.fill(true);
        buildDataList(file, loadedLineCount(file), used, list);
    }
    // Runs the screen on the keys; true when it returned (Esc), false when the keys ran out in it.
    bool run(const std::string& script) {
        useHeadless(script);
        try {
            separationProgram("D.DAT", list, 79);
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    // The n a state's column shows.
    int shownCount(int state) {
        return std::stoi(rowSpan(5, 4 + 19 * (state - 1), 18 + 19 * (state - 1)).substr(3));
    }
    std::string shownAxis(int state, int axis) {
        return rowSpan(5 + axis, 7 + 19 * (state - 1), 12 + 19 * (state - 1));
    }
};

TEST_F(SeparationScreen, TheSampleSplitsIntoItsNormalAndStrikeSlipStates) {
    EXPECT_TRUE(run("{Esc}"));
    EXPECT_NE(row(1).find("Separation of stress states"), std::string::npos);
    EXPECT_NE(row(3).find("═ 2 states in 79 data "), std::string::npos) << row(3);
    EXPECT_EQ(rowSpan(4, 3, 40), " State 1            State 2           ");
    // the larger state is extensive with S1 near vertical, the other strike-slip with S1 near horizontal
    EXPECT_EQ(rowSpan(12, 3, 40), " Pure               Pure              ");
    EXPECT_EQ(rowSpan(13, 3, 40), " EXTENSIVE          STRIKE-SLIP       ");
    // SHmax of each state: the sample's normal state was made with S3 towards 198, the strike-slip one
    // with S1 towards 136; either way SHmax lies within a few degrees of 108 and 136
    const double wanted[2] = {108, 136};
    for (int state = 1; state <= 2; ++state) {
        const std::string text = rowSpan(11, 3 + 19 * (state - 1), 21 + 19 * (state - 1));
        ASSERT_EQ(text.substr(0, 7), " SHmax ") << text;
        EXPECT_LT(std::fabs(std::remainder(std::stod(text.substr(7)) - wanted[state - 1], 180.0)), 5) << text;
    }
    EXPECT_GE(std::stoi(shownAxis(1, 1).substr(0, 2)), 75) << shownAxis(1, 1);
    EXPECT_LE(std::stoi(shownAxis(2, 1).substr(0, 2)), 10) << shownAxis(2, 1);
    EXPECT_EQ(rowSpan(6, 3, 5), " S1");
    EXPECT_EQ(rowSpan(9, 3, 5), " R ");
    EXPECT_EQ(rowSpan(10, 3, 6), " F  ");
    EXPECT_NE(rowSpan(10, 3, 21).find("°"), std::string::npos) << row(10);
    EXPECT_EQ(rowSpan(10, 22, 25), " F  ") << "the second column stays in its place";
    // each state's quality rank on its own data: two letters, the spread's never better than the weights'
    for (int state = 1; state <= 2; ++state) {
        const std::string q = rowSpan(14, 3 + 19 * (state - 1), 21 + 19 * (state - 1));
        ASSERT_EQ(q.substr(0, 5), " QRw ") << q;
        ASSERT_EQ(q.substr(6, 6), "  QRt ") << q;
        EXPECT_TRUE(q[5] >= 'A' && q[5] <= 'E' && q[12] >= q[5] && q[12] <= 'E') << q;
    }
    EXPECT_NE(row(16).find("above 30° to every state"), std::string::npos) << row(16);
    EXPECT_EQ(rowSpan(4, 41, 78), std::string(38, ' ')) << "no third state";
    const int unassigned = std::stoi(row(16).substr(row(16).find("Unassigned: ") + 12));
    EXPECT_EQ(shownCount(1) + shownCount(2) + unassigned, 79);
    EXPECT_GT(shownCount(1), shownCount(2));
    EXPECT_NE(row(23).find("<W>=Write index  <T>=Tensor list  <G>=Stereogram  <F1>=Help  <Esc>=Exit"),
              std::string::npos)
        << row(23);
    EXPECT_EQ(fileBytes("D.DAT"), original) << "showing writes nothing";
}

TEST_F(SeparationScreen, WritesTheIndexColumnOnlyWhenReplaceIsChosen) {
    struct Case {
        const char* keys;
        bool written;
    } cases[] = {{"WR", true}, {"Wr", true}, {"WC", false}, {"W{Esc}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        writeBytes("D.DAT", original);
        EXPECT_FALSE(run(c.keys));
        if (!c.written) {
            EXPECT_EQ(fileBytes("D.DAT"), original);
            EXPECT_EQ(row(25).find("D.DAT:"), std::string::npos);
            continue;
        }
        EXPECT_NE(row(25).find("D.DAT: index of 79 data lines set to the states"), std::string::npos)
            << row(25);
        DataFile before, after;
        parseDataFile(original, before);
        ASSERT_EQ(readDataFile("D.DAT", after), 0);
        ASSERT_EQ(after.lines.size(), before.lines.size());
        EXPECT_EQ(after.lines[0], before.lines[0]);
        int agree = 0, inState[3] = {0, 0, 0};
        for (int w = 1; w <= after.dataLineCount(); ++w) {
            std::string a = after.dataLine(w), b = before.dataLine(w);
            const char index = columnChar(a, 58);
            ASSERT_TRUE(index >= '0' && index <= '2') << "line " << w;
            ++inState[index - '0'];
            a[57] = b[57] = '?';
            EXPECT_EQ(a, b) << "line " << w << ": only column 58 may change";
            agree += index == columnChar(before.dataLine(w), 58);
        }
        // the file's own sets (1 the normal faults, 2 the strike-slip ones) are mostly the states
        EXPECT_GE(agree, 0.9 * after.dataLineCount());
        EXPECT_EQ(inState[1], shownCount(1));
        EXPECT_EQ(inState[2], shownCount(2));
    }
}

TEST_F(SeparationScreen, AFailedWriteLeavesTheFileAndSaysSo) {
    {
        WriteFailure full(ENOSPC);
        EXPECT_FALSE(run("WR{Enter}"));
    }
    EXPECT_EQ(fileBytes("D.DAT"), original);
    EXPECT_NE(row(25).find("D.DAT: index column not written"), std::string::npos) << row(25);
    EXPECT_FALSE(std::filesystem::exists("D.TMP"));
}

TEST_F(SeparationScreen, AppendsEachStatesTensorToTheList) {
    EXPECT_FALSE(run("T"));
    EXPECT_NE(row(25).find("D.kes: 2 tensors of the separation appended"), std::string::npos) << row(25);
    std::vector<std::string> entries;
    ASSERT_EQ(readTensorEntries(shared().dataDirectory, "D.DAT", entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const std::string& e = entries[k - 1];
        EXPECT_EQ(e.substr(0, 13), "Separation: s");
        EXPECT_EQ(std::stoi(e.substr(17, 5)), shownCount(k));
        for (int axis = 1; axis <= 3; ++axis)
            EXPECT_EQ(e.substr(23 + 7 * (axis - 1), 6), shownAxis(k, axis));
        EXPECT_NE(e.find("state " + std::to_string(k)), std::string::npos) << e;
    }
    EXPECT_EQ(fileBytes("D.DAT"), original);
}

// The same states are stored once: T again, or T after W (which changes the indexes, not the states), says
// so and appends nothing; the separation of other data appends its own.
TEST_F(SeparationScreen, AppendsTheSameStatesOnlyOnce) {
    auto entries = [&] {
        std::vector<std::string> e;
        EXPECT_EQ(readTensorEntries(shared().dataDirectory, "D.DAT", e), 0);
        return e;
    };
    for (const char* keys : {"TT", "TWRT"}) {
        SCOPED_TRACE(keys);
        std::filesystem::remove("D.kes");
        writeBytes("D.DAT", original);
        EXPECT_FALSE(run(keys));
        EXPECT_NE(row(25).find("D.kes: these states are already in the list, nothing appended"),
                  std::string::npos)
            << row(25);
        EXPECT_EQ(entries().size(), 2u);
    }
    // a later run on the same data finds them in the list as well
    EXPECT_FALSE(run("T"));
    EXPECT_EQ(entries().size(), 2u);
    // without the last ten data the states differ: they are appended
    FaultDataList fewer;
    for (int i = 1; i <= list.count() - 10; ++i)
        fewer.add(list[i]);
    list = fewer;
    EXPECT_FALSE(run("T"));
    EXPECT_NE(row(25).find("D.kes: 2 tensors of the separation appended"), std::string::npos) << row(25);
    EXPECT_EQ(entries().size(), 4u);
}

// G: the stereogram of the states, each state's data and axes in its index colour (after the colour-by-index
// choice C and great circles G).
TEST_F(SeparationScreen, StereogramColoursEachStateAndItsAxes) {
    struct Capture : HeadlessBackend {
        Framebuffer last;
        bool captured = false;
        std::string pollKey(int wait) override {
            if (graphicsActive()) last = framebuffer(), captured = true;
            return HeadlessBackend::pollKey(wait);
        }
    };
    Capture capture;
    for (auto& k : parseKeyScript("GCGx"))
        capture.keys.push_back(k);
    setConsoleBackend(&capture);
    try {
        separationProgram("D.DAT", list, 79);
    } catch (const KeysExhausted&) {
    }
    ASSERT_TRUE(capture.captured);
    EXPECT_NE(row(23).find("<G>=Stereogram"), std::string::npos) << "back on the separation screen";
    // each state's S1 (the text screen's whole degrees) on the equal-area lower-hemisphere net of radius 160
    // about (410, 252): the S1 disc in the colour of index 1 and 2
    const int colours[3] = {0, 10, 9};
    for (int state = 1; state <= 2; ++state) {
        SCOPED_TRACE(state);
        const std::string axis = shownAxis(state, 1);
        const double plunge = std::stod(axis.substr(0, 2)), azimuth = std::stod(axis.substr(3, 3));
        const double d = 3.14159265358979323846 / 180,
                     r = 160 * std::sqrt(2.0) * std::sin((90 - plunge) * d / 2);
        const int x = static_cast<int>(std::lround(410 + r * std::sin(azimuth * d)));
        const int y = static_cast<int>(std::lround(252 - r * std::cos(azimuth * d)));
        EXPECT_EQ(capture.last.at(x, y), colours[state]) << axis;
    }
    // the data of both states drawn in their colours within the net
    long drawn[3] = {0, 0, 0};
    for (int y = 252 - 150; y <= 252 + 150; ++y)
        for (int x = 410 - 150; x <= 410 + 150; ++x)
            for (int state = 1; state <= 2; ++state)
                drawn[state] += capture.last.at(x, y) == colours[state];
    EXPECT_GT(drawn[1], 1000);
    EXPECT_GT(drawn[2], 500);
    setConsoleBackend(nullptr);
    useHeadless();
}

TEST_F(SeparationScreen, TooFewDataAreSaidAndNothingIsWritten) {
    FaultDataList few;
    for (int i = 1; i <= 5; ++i)
        few.add(list[i]);
    list = few;
    useHeadless("WT");
    HeadlessBackend* keys = &useHeadless("WT");
    EXPECT_THROW(separationProgram("D.DAT", list, 5), KeysExhausted);
    EXPECT_NE(row(4).find("Only 5 usable data: each state needs 6."), std::string::npos) << row(4);
    EXPECT_EQ(keys->beeps, 2);
    EXPECT_EQ(fileBytes("D.DAT"), original);
    EXPECT_FALSE(std::filesystem::exists("D.kes"));
}

} // namespace
