// The counting-net picture (F9) of the right-dihedron program.
#include <cmath>

#include "data/notations.h"
#include "dihedron/dieder.h"
#include "dihedron/diederscreen.h"
#include "dihedron/orthogonalisationkey.h"
#include "geometry/common.h"
#include "geometry/orthogonalise.h"
#include "optimisation/synthetic.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {

constexpr int cx = 420, cy = 252;

class CountingNetScreen : public InTempDir {
  protected:
    TensorTexts tensor{};
    FaultDataList list = synthetic::generate(synthetic::makeTensor(80, 120, 8, 20, 0.4), 30, 3).list;
    void SetUp() override {
        InTempDir::SetUp();
        writeBytes("griddata.def", fileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def"));
    }
    // The options keys, the orthogonalisation answer when the found axes need it, then the keys.
    bool run(const std::string& options, const std::string& keys) {
        useHeadless(options + orthogonalisationKey(list) + keys);
        try {
            diederProgram("SITE.DAT", list, list.count(), "Counting area", tensor);
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    std::string graphicsRow(int r) { return utf8FromCp437(graphicsTextRow(framebuffer(), r)); }
    int pixelsOf(int colour, int x1, int y1, int x2, int y2) {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += framebuffer().at(x, y) == colour;
        return count;
    }
    // Yellow pixels in the ring just outside the net, where discs on the rim would spill over.
    int yellowOutside() {
        int count = 0;
        for (int y = cy - 175; y <= cy + 175; ++y)
            for (int x = cx - 175; x <= cx + 175; ++x) {
                const double r = std::hypot(x - cx, y - cy);
                if (r > 162 && r < 175) count += framebuffer().at(x, y) == 14;
            }
        return count;
    }
};

} // namespace

TEST_F(CountingNetScreen, SymbolChoicesShowWhatTheyName) {
    struct {
        const char* key;
        bool tensor, scale, histogram;
    } cases[] = {{"H", true, false, true},
                 {"S", true, true, false},
                 {"C", false, true, false},
                 {"W", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(run("{Esc}", std::string("{F9}") + c.key + "{Enter}"));
        ASSERT_TRUE(graphicsActive());
        EXPECT_EQ(graphicsRow(2).substr(26, 13), "Counting area");
        EXPECT_EQ(rightTrim(graphicsRow(3)).substr(72), "weighed");
        EXPECT_EQ(rightTrim(graphicsRow(5)).substr(73),
                  "n =" + rightTrim(numberItem(static_cast<float>(usedDataCount(list)))));
        // the counting values inside the net
        EXPECT_GT(pixelsOf(14, cx - 160, cy - 160, cx + 160, cy + 160), 1000);
        EXPECT_EQ(graphicsRow(12).substr(0, 8) == "    S1: ", c.tensor) << graphicsRow(12);
        if (c.tensor) {
            EXPECT_EQ(graphicsRow(12).substr(8, 6), tensor[1]);
            EXPECT_EQ(graphicsRow(14).substr(8, 6), tensor[3]);
            EXPECT_EQ(graphicsRow(15).substr(0, 8), " R, CD%:");
            EXPECT_NE(graphicsRow(15).find("±"), std::string::npos);
        } else {
            // without the stress arrows nothing yellow is left outside the net
            EXPECT_EQ(yellowOutside(), 0);
        }
        EXPECT_EQ(rightTrim(graphicsRow(17)) == "     0%", c.scale) << graphicsRow(17);
        EXPECT_EQ(rightTrim(graphicsRow(28)) == "     100%", c.scale) << graphicsRow(28);
        EXPECT_EQ(graphicsRow(18).substr(1, 4) == "CD %", c.histogram) << graphicsRow(18);
        // no data asked for: nothing magenta
        EXPECT_EQ(pixelsOf(13, 0, 0, 639, 479), 0);
        leaveGraphics();
    }
}

TEST_F(CountingNetScreen, PlanesOfTheDataCountedOnly) {
    // A vertical east-west plane (its great circle the east-west diameter) of weight 0 is left out, as it is
    // left out of the counting; with a weight it is drawn.
    FaultDatum d;
    d.lineNumber = 31, d.dataType = 1, d.planeDip = 90, d.planeDipDirection = 0, d.linePlunge = 0;
    d.lineAzimuth = 90, d.typeCode = 11, d.weight = 0;
    list.add(d);
    for (float weight : {0.0f, 1.0f}) {
        SCOPED_TRACE(weight);
        list[31].weight = weight;
        EXPECT_FALSE(run("{Esc}", "{F9}W{Up}{Enter}"));
        ASSERT_TRUE(graphicsActive());
        const int onDiameter = pixelsOf(13, cx - 150, cy, cx + 150, cy);
        if (weight == 0)
            EXPECT_LT(onDiameter, 150);
        else
            EXPECT_GT(onDiameter, 250);
        EXPECT_GT(pixelsOf(13, 0, 0, 639, 479), 500);
        leaveGraphics();
    }
}

TEST_F(CountingNetScreen, WithoutCountingDeviationsAndEveryEsc) {
    // option "N": the histogram line is empty and the highlight starts on the scale with the stress axes
    EXPECT_FALSE(run("DNX", "{F9}{Enter}{Enter}"));
    ASSERT_TRUE(graphicsActive());
    EXPECT_EQ(graphicsRow(15).substr(0, 8), " R     :");
    EXPECT_EQ(rightTrim(graphicsRow(17)), "     0%");
    leaveGraphics();
    EXPECT_FALSE(run("DNX", "{F9}"));
    EXPECT_EQ(row(8).find("<H>"), std::string::npos) << row(8);
    EXPECT_NE(row(9).find("<S>"), std::string::npos) << row(9);
    // Esc in either menu closes F9 and brings the program screen back
    EXPECT_FALSE(run("{Esc}", ""));
    std::vector<std::string> before;
    for (int r = 1; r <= 25; ++r)
        before.push_back(row(r));
    for (const char* keys : {"{F9}{Esc}", "{F9}H{Esc}", "{F9}W{Esc}"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(run("{Esc}", keys));
        EXPECT_FALSE(graphicsActive());
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(row(r), before[r - 1]) << r;
    }
}
