/*
 * Compares the text produced from optimisation results with literal strings, down to blanks and
 * line ends. The report and fracture line tests each build their own Fixture, whose list, scores,
 * statistics and tensor texts are set by hand, so a mismatch points at the formatting and not at
 * the scoring. Lists and scores are matched by position, so both must be filled in the same order.
 * The regime test needs no data and works from axis texts and R alone.
 */
#include <gtest/gtest.h>

#include "geometry/common.h"
#include "optimisation/reports.h"
#include "platform/cp437.h"

namespace {

// Two fault planes and a joint, with scores written by hand (not computed), and 16 line numbers for the
// number block; the third datum carries weight 0 and is left out of the fracture lines.
struct Fixture {
    FaultDataList list;
    // The dummy element takes index 0, so that scores[i] belongs to list[i], which counts from 1.
    // The initialiser runs before the constructor body, so the first push_back lands at 1.
    std::vector<DatumScore> scores{DatumScore{}};
    CategoryStatistics statistics;
    TensorTexts fields{};
    Fixture() {
        auto add = [&](int line, float dip, float dd, float plunge, float azimuth, int code, float weight) {
            FaultDatum d;
            // Every datum gets dataType 1, the joints too; in this fixture only the type code sets
            // them apart.
            d.lineNumber = line, d.dataType = 1;
            d.planeDip = dip, d.planeDipDirection = dd, d.linePlunge = plunge, d.lineAzimuth = azimuth;
            d.typeCode = code, d.weight = weight;
            list.add(d);
        };
        // The decimals test rounding to whole degrees: 60.4/89.6 and 59.5/90 are both printed as
        // 60/90.
        add(3, 60.4f, 89.6f, 59.5f, 90, 10, 1);
        add(12, 45, 270, 44, 268, -11, 2);
        add(15, 80, 10, 0, 0, 23, 0);
        for (int i = 0; i < 13; ++i)
            add(101 + i, 70, 200, 0, 0, 30, 1); // XJ: weighted but never active
        auto score = [&](float sp, float sa, int code, int character, float alpha, float phi, float delta,
                         int cat, float value) {
            DatumScore s;
            s.shearPlunge = sp, s.shearAzimuth = sa, s.theoreticalCode = code, s.character = character;
            s.alpha = alpha, s.phi = phi, s.delta = delta, s.category = cat, s.value = value;
            scores.push_back(s);
        };
        // Angles and value are printed to one decimal: 0.54 gives .5, 60.04 gives 60, 1.25 rounds
        // up to 1.3 and 3.14 gives 3.1.
        score(60, 90, 10, 2, 0.54f, 60.04f, 1.25f, 1, 3.14f);
        score(45.2f, 269.5f, 10, 2, 150.06f, 45, 12, 4, 99.9f);
        score(0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The count must match the loop of 13 joints above, or the list would run past the end of
        // the scores.
        for (int i = 0; i < 13; ++i)
            score(0, 0, 0, 0, 0, 0, 0, 3, 0); // never scored: no character
        // The total of 15 is 1 + 13 + 1; the datum of weight 0 is not counted. Category 2 is left
        // unset and must be printed as zeros.
        statistics.count[0] = 15, statistics.count[1] = 1, statistics.count[3] = 13, statistics.count[4] = 1;
        statistics.meanAlpha[0] = 75.304f, statistics.meanAlpha[4] = 150.06f, statistics.meanAlpha[1] = 0.54f;
        // The overall mean deliberately differs from what the scores give: (60.04 + 45) / 15 would
        // print as 7, while the expected table has 6.9. The report must print the statistics it is
        // handed.
        statistics.meanPhi[0] = 6.94f, statistics.meanPhi[1] = 60.04f, statistics.meanPhi[4] = 45;
        statistics.meanDelta[0] = 0.83f, statistics.meanDelta[1] = 1.25f, statistics.meanDelta[4] = 12;
        fields[1] = "80/000", fields[2] = "00/090", fields[3] = "10/180";
        fields[4] = "100", fields[5] = "50", fields[6] = "0", fields[9] = ".5", fields[10] = "0";
    }
};

// Each line gets a newline, the last one too, so empty strings at the end of a report show up as
// blank lines in the comparison.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

const char* const generalPart = "**************************************************************************\n"
                                "first site\n"
                                "> : Composite Function       MIN \n"
                                "\n"
                                " 2 faults analysed : \n"
                                " 3   12   15   101  102  103  104  105  106  107  108  109  110  111  112 \n"
                                " 113 \n"
                                "\n"
                                " Stress axis | Orientation | Magnitude  \n"
                                " ----------------------------------------\n"
                                "  sigma 1    |  80/000     |  100\n"
                                "  sigma 2    |  00/090     |  50\n"
                                "  sigma 3    |  10/180     |  0\n"
                                "  ratio R    |  .5         (s2-s3)/(s1-s3) \n"
                                "  ratio omega|  0          (s3/s1)\n"
                                "  mean  dev. |   75.3      (deviation angle alpha)\n"
                                "  regime     |  Pure EXTENSIVE\n"
                                "\n"
                                "  Fracture / Angle |  Slip.Dev.    | Friction angle|    Delta    \n"
                                "-----------------------------------------------------------------\n"
                                "   All          15 |  75.3         |  6.9          |  .8 \n"
                                "   Conjugated   1  |  .54          |  60           |  1.3 \n"
                                "   Reactivated  0  |  0            |  0            |  0 \n"
                                "   Unactivated  13 |  0            |  0            |  0 \n"
                                "   Rejected     1  |  150.06       |  45           |  12 \n";

} // namespace

TEST(InformationReportTest, GeneralResultsByteForByte) {
    Fixture f;
    std::vector<std::string> lines =
        informationReport(f.fields, "first site", " <5> : Composite Function       MIN ", f.list, f.scores,
                          f.statistics, OptimisationOptions{}, 'A');
    // the numbers carry their sign blank; the mode line starts at its fourth character
    EXPECT_EQ(joined(lines), std::string(generalPart) + "\n\n");
}

TEST(InformationReportTest, DetailedAndClassifiedBlocks) {
    Fixture f;
    const std::string header = " Fracture plane  Slip Striae  Theoretical Shear  Alpha Omega Delta   \n"
                               " --------------------------------------------------------------------\n";
    const std::string first = " 3    60/90     60/90  NX    60/90  NX  Sfault   .5     60      1.3 \n";
    // Here alpha has one decimal, so the 150.06 of the table above becomes 150.1; the shear
    // 45.2/269.5 becomes 45/270.
    const std::string second = " 12   45/270    44/268 ID    45/270 NX  Sfault   150.1  45      12 \n";
    // a weighted datum that was never scored: plane and line as held, six blanks for its character
    const std::string unscored = " 101  70/200    0/0    XJ    0/0    XX           0      0       0 \n";
    std::string unscoredAll;
    for (int i = 0; i < 13; ++i) {
        std::string l = unscored;
        // Numbers 101 to 113 all have three digits, so replacing three characters keeps the
        // columns aligned.
        l.replace(1, 3, std::to_string(101 + i));
        unscoredAll += l;
    }
    std::vector<std::string> b =
        informationReport(f.fields, "first site", " <5> : Composite Function       MIN ", f.list, f.scores,
                          f.statistics, OptimisationOptions{}, 'B');
    EXPECT_EQ(joined(b), std::string(generalPart) + "\n\n All fractures\n" + header + first + second +
                             unscoredAll + "\n\n\n");
    std::vector<std::string> c =
        informationReport(f.fields, "first site", " <5> : Composite Function       MIN ", f.list, f.scores,
                          f.statistics, OptimisationOptions{}, 'C');
    // Kind C prints the four categories in order 1 to 4, each with its own title and header.
    // Category 2 has no data here and still gets both.
    std::string expected = std::string(generalPart) + "\n";
    expected += "\n" + cp437(" Conjugated (Neoformed?)") + "\n" + header + first + "\n";
    expected += "\n" + cp437(" Reactivated (Conjugate deviation > δ max)") + "\n" + header + "\n";
    expected += "\n" + cp437(" Non activated (Friction angle < Ω min)") + "\n" + header + unscoredAll + "\n";
    expected += "\n" + cp437(" Rejected (Slip deviation > α max)") + "\n" + header + second + "\n";
    EXPECT_EQ(joined(c), expected + "\n\n");
    // the Greek letters are single CP437 bytes
    EXPECT_NE(joined(c).find(" > \xEB max)"), std::string::npos);
    // The blank after the two hex digits ends the escape; a hex digit there would be read as part
    // of the same character.
    EXPECT_NE(joined(c).find(" < \xEA min)"), std::string::npos);
    EXPECT_NE(joined(c).find(" > \xE0 max)"), std::string::npos);
}

TEST(FractureLinesTest, ListingLineCarriesTheValue) {
    Fixture f;
    // With true as third argument the line ends with the score's value, 3.14 shown as 3.1; the
    // report lines above lack that column.
    std::vector<std::string> l = fractureLines(f.list[1], f.scores[1], true);
    // ASSERT stops the test here if the count is wrong, before l[0] is read.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], " 3    60/90     60/90  NX    60/90  NX  Sfault   .5     60      1.3     3.1 ");
}

TEST(FractureLinesTest, UndefinedSlipIsNamedInTheDeviationColumn) {
    Fixture f;
    DatumScore s = f.scores[1];
    // Alpha is still 0.54, but the flag takes precedence: "undef" replaces ".5" and the later
    // columns stay in place.
    s.undefinedSlip = true;
    std::vector<std::string> l = fractureLines(f.list[1], s, true);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], " 3    60/90     60/90  NX    60/90  NX  Sfault   undef  60      1.3     3.1 ");
}

TEST(RegimeOfFieldsTest, NamesTheRegimeOfTheAxisTexts) {
    // Each case makes a different axis the steep one, at 80 degrees: sigma 1 gives extension,
    // sigma 2 strike-slip, sigma 3 compression. R supplies the qualifier, for example .2 with a
    // steep sigma 2 gives "Compressive".
    struct {
        const char *s1, *s2, *s3, *R, *text;
    } cases[] = {
        {"80/000", "00/090", "10/180", ".5", "Pure EXTENSIVE"},
        {"10/000", "80/090", "00/180", ".2", "Compressive STRIKE-SLIP"},
        {"00/000", "10/090", "80/180", ".9", "radial COMPRESSIVE"},
    };
    for (const auto& c : cases) {
        TensorTexts t{};
        t[1] = c.s1, t[2] = c.s2, t[3] = c.s3, t[9] = c.R;
        EXPECT_EQ(regimeOfFields(t), c.text) << c.s1;
    }
}
