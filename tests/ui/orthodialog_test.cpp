// The orthogonalisation dialog, driven headlessly: key script in, screen rows out.
#include <string>

#include "support/fixtures.h"
#include "ui/orthodialog.h"

namespace {

struct AxisTexts {
    std::string t[4];
};

class OrthoDialog : public InTempDir {
  protected:
    // Something behind the dialog, to see that it comes back.
    static std::string backgroundRow(int r) {
        std::string s = "background row " + std::to_string(r);
        return s + std::string(80 - s.size(), '=');
    }
    void paintBackground() {
        for (int r = 1; r <= 24; ++r) {
            locate(r, 1);
            print(backgroundRow(r));
        }
    }
    void expectBackground() {
        for (int r = 1; r <= 24; ++r)
            EXPECT_EQ(row(r), backgroundRow(r));
    }
};

const AxisTexts skewed{{"", "10/000", "00/085", "80/180"}};

} // namespace

TEST_F(OrthoDialog, PerpendicularAxesShowNothing) {
    useHeadless(""); // any key wait would throw
    paintBackground();
    AxisTexts a{{"", "00/000", "00/090", "90/000"}};
    EXPECT_EQ(orthogonaliseAxes(a.t), 0);
    EXPECT_EQ(a.t[1], "00/000");
    EXPECT_EQ(a.t[2], "00/090");
    EXPECT_EQ(a.t[3], "90/000");
    expectBackground();
}

TEST_F(OrthoDialog, BoxAsDrawn) {
    useHeadless("{Down}"); // the script runs out while the box is up
    paintBackground();
    AxisTexts a = skewed;
    EXPECT_THROW(orthogonaliseAxes(a.t), KeysExhausted);
    EXPECT_EQ(rowSpan(9, 10, 57), "╔══════ Orthogonalization of Stress Axis ══════╗");
    EXPECT_EQ(rowSpan(10, 10, 59), "║                                              ║██");
    EXPECT_EQ(rowSpan(11, 10, 59), "║  Order of orthogonalization (first=fixed) :  ║██");
    EXPECT_EQ(rowSpan(13, 10, 59), "║  ( ) S1-S2-S3   ( ) S2-S1-S3   ( ) S3-S1-S2  ║██");
    EXPECT_EQ(rowSpan(14, 10, 59), "║  (■) S1-S3-S2   ( ) S2-S3-S1   ( ) S3-S2-S1  ║██"); // Down: option 2
    EXPECT_EQ(rowSpan(16, 10, 59),
              "║──────────────────────────────────────────────║██"); // ends are the side bars
    EXPECT_EQ(rowSpan(17, 10, 59), "║  <Esc>= Return without orthogonalization     ║██");
    EXPECT_EQ(rowSpan(18, 10, 59), "║  <Enter>= Return with orthogonalization      ║██");
    EXPECT_EQ(rowSpan(19, 10, 59), "╚══════════════════════════════════════════════╝██");
    std::string shadow;
    for (int i = 0; i < 48; ++i)
        shadow += "█";
    EXPECT_EQ(rowSpan(20, 12, 59), shadow);
    EXPECT_EQ(rowSpan(20, 1, 11), "background ");
    const Cell& c = screenBuffer().at(11, 20);
    EXPECT_EQ(c.fg, 0);
    EXPECT_EQ(c.bg, 3);
    // Texts untouched while the box is up.
    EXPECT_EQ(a.t[2], "00/085");
}

TEST_F(OrthoDialog, MarkerMovesAndWraps) {
    struct Case {
        const char* keys;
        int row, column;
    } cases[] = {
        {"", 13, 14},                                     // starts at option 1
        {"{Up}", 14, 44},                                 // 1 wraps to 6
        {"{Down}{Down}", 13, 29},                         // option 3
        {"{Down}{Down}{Down}{Down}{Down}{Down}", 13, 14}, // 6 wraps to 1
        {"{Down}xq{Left}5", 14, 14},                      // other keys ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        useHeadless(c.keys);
        clearScreen();
        AxisTexts a = skewed;
        EXPECT_THROW(orthogonaliseAxes(a.t), KeysExhausted);
        int markers = 0;
        for (int r : {13, 14})
            for (int col : {14, 29, 44}) {
                std::string cell = rowSpan(r, col, col);
                if (cell == "■") {
                    ++markers;
                    EXPECT_EQ(r, c.row);
                    EXPECT_EQ(col, c.column);
                } else {
                    EXPECT_EQ(cell, " ");
                }
            }
        EXPECT_EQ(markers, 1);
    }
}

TEST_F(OrthoDialog, EscLeavesTextsAndScreen) {
    useHeadless("{Down}{Esc}");
    paintBackground();
    AxisTexts a = skewed;
    EXPECT_EQ(orthogonaliseAxes(a.t), 27);
    EXPECT_EQ(a.t[1], "10/000");
    EXPECT_EQ(a.t[2], "00/085");
    EXPECT_EQ(a.t[3], "80/180");
    expectBackground();
}

TEST_F(OrthoDialog, EnterAppliesTheChosenOrder) {
    struct Case {
        const char* keys;
        const char *s1, *s2, *s3;
    } cases[] = {
        // Worked in double: order 1 keeps S1 and the S1-S2 plane; S3 = S1 x S2, S2 = S1 x S3.
        {"{Enter}", "10/000", "01/270", "80/175"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        useHeadless(c.keys);
        paintBackground();
        AxisTexts a = skewed;
        EXPECT_EQ(orthogonaliseAxes(a.t), 13);
        EXPECT_EQ(a.t[1], c.s1);
        EXPECT_EQ(a.t[2], c.s2);
        EXPECT_EQ(a.t[3], c.s3);
        expectBackground();
    }
}

TEST_F(OrthoDialog, OtherOrdersKeepTheirFirstAxis) {
    struct Case {
        const char* keys;
        const char *s1, *s2, *s3;
    } cases[] = {
        // From 20/010, 15/100, 60/230, worked in double.
        {"{Down}{Down}{Enter}", "19/005", "15/100", "66/226"}, // S2-S1-S3: S3 = S2 x S1, S1 = S2 x S3
        {"{Up}{Up}{Enter}", "23/009", "18/107", "60/230"},     // S3-S1-S2: S2 = S3 x S1, S1 = S3 x S2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        useHeadless(c.keys);
        AxisTexts a{{"", "20/010", "15/100", "60/230"}};
        EXPECT_EQ(orthogonaliseAxes(a.t), 13);
        EXPECT_EQ(a.t[1], c.s1);
        EXPECT_EQ(a.t[2], c.s2);
        EXPECT_EQ(a.t[3], c.s3);
    }
}
