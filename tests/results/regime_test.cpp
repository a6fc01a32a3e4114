/*
 * Checks the stress regime classes, the quality letters and index, and the data type weights
 * against tables of values worked out beforehand. The functions under test take plain numbers and
 * return their results, so the tests need no files, screen or set-up and can run in any order.
 * Most rows put one input exactly on a limit or one step past it, which shows on which side the
 * limit itself belongs. Loops over the larger tables add the inputs to each failure message, since
 * a row has no name of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "results/regime.h"

namespace {

// Holds the three plunges and the ratio R, then the expected text, index and symbol sizes. The
// index is 1 for extensive, 2 for strike-slip and 3 for compressive results; it is 0 for a plain
// "Oblique " and for the single blank that stands for no class.
struct RegimeCase {
    float p1, p2, p3, R;
    const char* text;
    int index;
    float sym1, sym2, sym3;
};

// Each class boundary of the regime table is taken exactly and just beside it.
const RegimeCase regimeCases[] = {
    // S1 plunge > 50: extensive, qualifier by R (0.25 / 0.75 both belong to "Pure")
    {80, 10, 5, 0.5f, "Pure EXTENSIVE", 1, 1, 0, -1},
    {51, 30, 20, 0.24f, "Radial EXTENSIVE", 1, 1, -0.52f, -1},
    {51, 30, 20, 0.25f, "Pure EXTENSIVE", 1, 1, -0.5f, -1},
    {51, 30, 20, 0.75f, "Pure EXTENSIVE", 1, 1, 0.25f, -1},
    {51, 30, 20, 0.76f, "Strike-slip EXTENSIVE", 1, 1, 0.26f, -1},
    // S1 plunge exactly 50 is not extensive; S2 >= 50 is strike-slip
    {50, 10, 40, 0.5f, "Oblique ", 0, 0, 0, 0},
    {40, 50, 10, 0.5f, "Pure STRIKE-SLIP", 2, 1, 0, -1},
    {40, 49, 10, 0.5f, "Oblique EXTENSIVE", 1, 1, 0, -1},
    {5, 85, 3, 0.2f, "Compressive STRIKE-SLIP", 2, 1, 0, -0.7f},
    {5, 85, 3, 0.3f, "Pure STRIKE-SLIP", 2, 1, 0, -0.8f},
    {5, 85, 3, 0.7f, "Pure STRIKE-SLIP", 2, 0.8f, 0, -1},
    {5, 85, 3, 0.71f, "Extensive STRIKE-SLIP", 2, 0.79f, 0, -1},
    // S3 plunge >= 50: compressive
    {10, 5, 50, 0.5f, "Pure COMPRESSIVE", 3, 1, 0, -1},
    {10, 5, 80, 0.24f, "Strike-slip COMPRESSIVE", 3, 1, -0.26f, -1},
    {10, 5, 80, 0.25f, "Pure COMPRESSIVE", 3, 1, -0.25f, -1},
    {10, 5, 80, 0.75f, "Pure COMPRESSIVE", 3, 1, 0.5f, -1},
    {10, 5, 80, 0.76f, "radial COMPRESSIVE", 3, 1, 0.52f, -1},
    // oblique rules, S1 plunge 30 / 31
    {30, 40, 45, 0.5f, "Oblique COMPRESSIVE", 3, 1, 0, 0},
    {31, 31, 30, 0.5f, "Oblique EXTENSIVE", 1, 1, 0, -1},
    {35, 35, 35, 0.5f, " ", 0, 0, 0, 0},
    {31, 31, 31, 0.5f, " ", 0, 0, 0, 0},
    {45, 30, 30, 0.19f, "Oblique radial EXTENSIVE", 1, 1, 0, -1},
    {45, 30, 30, 0.2f, "Oblique ", 0, 0, 0, 0},
    {45, 30, 30, 0.8f, "Oblique ", 0, 0, 0, 0},
    {45, 30, 30, 0.81f, "Oblique radial COMPRESSIVE", 3, 1, -1, 0},
};

} // namespace

TEST(StressRegimeTest, ClassesAtAndAroundEveryBoundary) {
    for (const RegimeCase& c : regimeCases) {
        // The limits must be compared in single precision. R .8f is slightly more than .8 in
        // double precision, so a test against a double .8 would move that row from "Oblique " to
        // "Oblique radial COMPRESSIVE".
        StressRegime r = stressRegime(c.p1, c.p2, c.p3, c.R);
        SCOPED_TRACE(testing::Message() << c.p1 << " " << c.p2 << " " << c.p3 << " R " << c.R);
        // The text must match to the letter, including the blank at the end of "Oblique " and the
        // small r of "radial COMPRESSIVE".
        EXPECT_EQ(r.regimeText, c.text);
        EXPECT_EQ(r.regimeIndex, c.index);
        EXPECT_NEAR(r.symbolS1, c.sym1, 1e-5);
        // In the non-oblique extensive rows the S2 size is R - .5, doubled when R is below .5: .24
        // gives -.52 and .76 gives .26. The compressive rows mirror this: .24 gives -.26 and .76
        // gives .52. The strike-slip rows keep S2 at 0 and shrink S3 or S1 instead, so R .2 gives
        // S3 -.7 and R .71 gives S1 .79. The tolerance allows for rounding in such sums.
        EXPECT_NEAR(r.symbolS2, c.sym2, 1e-5);
        EXPECT_NEAR(r.symbolS3, c.sym3, 1e-5);
    }
}

namespace {

// QRw is the letter from the counts, CLw, alpha and DTw; QRt is the worse of that letter and the
// one from Plen and Slen. With QRw "A", an Slen of .86 makes QRt "C", while a QRw of "C" stays "C"
// with an Slen of .8.
struct RankCase {
    int n, nT;
    float CLw, alpha, DTw, Plen, Slen;
    const char *QRw, *QRt;
};

// Starting from an "A" result (25 of 30 data, CLw .8, alpha 8, DTw 1), each condition is moved to its limit
// and one step past it.
const RankCase rankCases[] = {
    {25, 30, 0.8f, 8, 1, 0.5f, 0.6f, "A", "A"},
    {24, 30, 0.8f, 8, 1, 0.5f, 0.6f, "B", "B"},
    {25, 42, 0.8f, 8, 1, 0.5f, 0.6f, "B", "B"},       // n/nT .595
    {25, 41, 0.8f, 8, 1, 0.5f, 0.6f, "A", "A"},       // n/nT .61
    {27, 45, 0.8f, 8, 1, 0.5f, 0.6f, "A", "A"},       // n/nT exactly .6
    {16, 40, 0.55f, 12, 0.75f, 0.5f, 0.6f, "B", "B"}, // n/nT exactly .4
    {16, 41, 0.55f, 12, 0.75f, 0.5f, 0.6f, "C", "C"},
    {12, 40, 0.4f, 15, 0.5f, 0.5f, 0.6f, "C", "C"}, // n/nT exactly .3
    {25, 30, 0.7f, 8, 1, 0.5f, 0.6f, "A", "A"},
    {25, 30, 0.69f, 8, 1, 0.5f, 0.6f, "B", "B"},
    {25, 30, 0.8f, 9, 1, 0.5f, 0.6f, "A", "A"},
    {25, 30, 0.8f, 9.01f, 1, 0.5f, 0.6f, "B", "B"},
    {25, 30, 0.8f, 8, 0.9f, 0.5f, 0.6f, "A", "A"},
    {25, 30, 0.8f, 8, 0.89f, 0.5f, 0.6f, "B", "B"},
    {15, 30, 0.55f, 12, 0.75f, 0.5f, 0.6f, "B", "B"},
    {14, 30, 0.55f, 12, 0.75f, 0.5f, 0.6f, "C", "C"},
    {15, 30, 0.54f, 12, 0.75f, 0.5f, 0.6f, "C", "C"},
    {15, 30, 0.55f, 12.1f, 0.75f, 0.5f, 0.6f, "C", "C"},
    {15, 30, 0.55f, 12, 0.74f, 0.5f, 0.6f, "C", "C"},
    {10, 30, 0.4f, 15, 0.5f, 0.5f, 0.6f, "C", "C"},
    {9, 30, 0.4f, 15, 0.5f, 0.5f, 0.6f, "D", "D"},
    {10, 34, 0.4f, 15, 0.5f, 0.5f, 0.6f, "D", "D"}, // n/nT .294
    {10, 30, 0.39f, 15, 0.5f, 0.5f, 0.6f, "D", "D"},
    {10, 30, 0.4f, 15.1f, 0.5f, 0.5f, 0.6f, "D", "D"},
    {10, 30, 0.4f, 15, 0.49f, 0.5f, 0.6f, "D", "D"},
    {6, 40, 0.25f, 18, 0.25f, 0.5f, 0.6f, "D", "D"},
    {5, 30, 0.25f, 18, 0.25f, 0.5f, 0.6f, "E", "E"},
    {6, 41, 0.25f, 18, 0.25f, 0.5f, 0.6f, "E", "E"}, // n/nT .146
    {6, 40, 0.24f, 18, 0.25f, 0.5f, 0.6f, "E", "E"},
    {6, 40, 0.25f, 18.1f, 0.25f, 0.5f, 0.6f, "E", "E"},
    {6, 40, 0.25f, 18, 0.24f, 0.5f, 0.6f, "E", "E"},
    // spread limits: the worse letter wins
    {25, 30, 0.8f, 8, 1, 0.75f, 0.75f, "A", "A"},
    {25, 30, 0.8f, 8, 1, 0.76f, 0.75f, "A", "B"},
    {25, 30, 0.8f, 8, 1, 0.5f, 0.85f, "A", "B"},
    {25, 30, 0.8f, 8, 1, 0.5f, 0.86f, "A", "C"},
    {25, 30, 0.8f, 8, 1, 0.5f, 0.9f, "A", "C"},
    {25, 30, 0.8f, 8, 1, 0.92f, 0.5f, "A", "C"},
    {25, 30, 0.8f, 8, 1, 0.93f, 0.5f, "A", "D"},
    {25, 30, 0.8f, 8, 1, 0.95f, 0.95f, "A", "D"},
    {25, 30, 0.8f, 8, 1, 0.96f, 0.5f, "A", "E"},
    {10, 30, 0.4f, 15, 0.5f, 0.5f, 0.8f, "C", "C"}, // QRw worse than the spread limit
    // nT 0 counts as n: ratio 1
    {25, 0, 0.8f, 8, 1, 0.5f, 0.6f, "A", "A"},
};

} // namespace

TEST(QualityRankingTest, RanksAtAndAroundEveryLimit) {
    for (const RankCase& c : rankCases) {
        // One missed condition is enough to lose a letter: 25 of 42 is .595, below .6, and gives
        // "B" although all else fits "A". Here too the limits need single precision, since .7f
        // lies just below a double .7 and would miss its "A".
        QualityRank q = qualityRanking(c.n, c.nT, c.CLw, c.alpha, c.DTw, c.Plen, c.Slen);
        SCOPED_TRACE(testing::Message()
                     << "n " << c.n << " nT " << c.nT << " CLw " << c.CLw << " alpha " << c.alpha << " DTw "
                     << c.DTw << " Plen " << c.Plen << " Slen " << c.Slen);
        EXPECT_EQ(q.QRw, c.QRw);
        EXPECT_EQ(q.QRt, c.QRt);
    }
}

TEST(QualityRankingTest, QualityIndexHandWorked) {
    // .5 x .4 x .8 x 1 / 8 x atan(2.5) in degrees (68.1986) x 25/30 x 100 = 113.66
    QualityRank q = qualityRanking(25, 30, 0.8f, 8, 1, 0.5f, 0.6f);
    // The expected values are rounded to two decimals, so the tolerance is a little over half of
    // the last digit. The unrounded result is about 113.664.
    EXPECT_NEAR(q.QI, 113.66f, 0.006f);
    // nT 0: ratio 1, so 136.40
    EXPECT_NEAR(qualityRanking(25, 0, 0.8f, 8, 1, 0.5f, 0.6f).QI, 136.40f, 0.006f);
    // alpha 0 gives 0, not a division by zero
    EXPECT_EQ(qualityRanking(25, 30, 0.8f, 0, 1, 0.5f, 0.6f).QI, 0.0f);
}

// Taking nT 0 as n does not help when n is 0 as well, because the ratio would still be 0 / 0. It
// has to count as 0, which gives the worst letter and an index of 0.
TEST(QualityRankingTest, NoActiveDataGivesZeroRatioNotNaN) {
    // Alpha is 0 here too, and that alone makes the index 0. The second call therefore uses alpha
    // 10, so that its index depends on the ratio.
    QualityRank q = qualityRanking(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(q.QRw, "E");
    EXPECT_EQ(q.QRt, "E");
    EXPECT_FALSE(std::isnan(q.QI));
    EXPECT_EQ(q.QI, 0.0f);
    // a non-zero alpha with no data: the index stays a number
    q = qualityRanking(0, 0, 0.5f, 10, 0.5f, 0.2f, 0.2f);
    // NaN differs from every number, so the next check would fail as well; this one names the
    // cause.
    EXPECT_FALSE(std::isnan(q.QI));
    EXPECT_EQ(q.QI, 0.0f);
}

// Only type 4 looks at the code, and its sign does not count: 23 and -23 both give .5. Codes 31
// and 35 give .25, but 30 gives 0 like 10. Types 8 and 0 hand back the previous weight, which is
// why only their rows pass one that is not 0.
TEST(QualityRankingTest, TypeWeightsByDataTypeAndCode) {
    struct {
        int type, code;
        float previous, expected;
    } cases[] = {{1, 10, 0, 1.0f},    {2, 10, 0, 0.5f},     {3, 0, 0, 0.5f},   {4, 23, 0, 0.5f},
                 {4, -23, 0, 0.5f},   {4, -24, 0, 0.5f},    {4, 31, 0, 0.25f}, {4, 35, 0, 0.25f},
                 {4, 30, 0, 0.0f},    {4, 10, 0, 0.0f},     {5, 10, 0, 0.75f}, {7, 10, 0, 0.75f},
                 {8, 10, 0.5f, 0.5f}, {0, 10, 0.75f, 0.75f}};
    // All the weights are quarters, which a float holds exactly, so they can be compared without a
    // tolerance.
    for (const auto& c : cases)
        EXPECT_EQ(typeWeight(c.type, c.code, c.previous), c.expected) << c.type << " " << c.code;
}
