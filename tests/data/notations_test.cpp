// Orientation notations: formatting by mode and reading notation-11 text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/notations.h"
#include "geometry/vectors.h"
#include "platform/cp437.h"

// The tens digit of the mode picks the plane notation and the units digit the line notation; part
// 1 asks for the plane, 2 for the line, 3 for both. Strikes in notation 3 are folded into the half
// circle: dip direction 45 gives 45 - 90 + 180 = 135, and 360 gives 270 - 180 = 90. Notation 4
// keeps the full circle, so the same 45 gives 315. An unknown mode or part gives XXXXXX.
TEST(FormatOrientation, NotationsByMode) {
    struct Case {
        // The mode is a float like the angles, so one row can be passed on as it stands.
        float dip, dipDirection, plunge, azimuth, mode;
        int part;
        const char* text;
    } cases[] = {
        {30, 120, 25, 310, 11, 3, "30/120  25/310"},
        {5, 7, 0, 0, 11, 1, "05/007"},
        {5, 359.6f, 0, 0, 11, 1, "05/360"},   // rounded, 360 kept
        {29.5f, 0.4f, 0, 0, 11, 1, "30/000"}, // halves upwards
        {30, 120, 25, 310, 21, 1, "120/30"},
        {30, 90, 0, 0, 31, 1, "000/30E"},
        {30, 270, 0, 0, 31, 1, "180/30W"},
        {30, 180, 0, 0, 31, 1, "090/30S"},
        {30, 360, 0, 0, 31, 1, "090/30N"},
        {30, 45, 0, 0, 31, 1, "135/30N"},
        {30, 46, 0, 0, 31, 1, "136/30E"},
        {30, 45.5f, 0, 0, 31, 1, "136/30"}, // between the whole-degree letter ranges: no letter
        {30, 45, 0, 0, 41, 1, "315/30"},
        {30, 120, 0, 0, 41, 1, "030/30"},
        {30, 120, 25, 310, 12, 2, "310/25"},
        {0, 0, 30, 120, 15, 2, "300/60"}, // the complementary line
        {0, 0, 30, 200, 15, 2, "020/60"},
        {20, 90, 20, 90, 13, 3, "20/090  090"}, // gentle plane: the azimuth alone
        {30, 90, 30, 90, 13, 3, "30/090  90E"}, // down the dip of a plane dipping east
        {60, 180, 0, 90, 13, 3, "60/180  00S"}, // the strike line
        {30, 90, 25, 310, 13, 2, "310/25"},
        {30, 90, 25, 310, 14, 2, "310/25"},
        {30, 90, 25, 310, 14, 3, "30/090  "}, // no rake text without a sense of movement
        {30, 90, 25, 310, 16, 2, "XXXXXX"},
        {30, 90, 25, 310, 51, 1, "XXXXXX"},
        {30, 90, 25, 310, 11, 4, "XXXXXX"},
        {30, 90, 25, 310, 11, 0, "XXXXXX"},
        {30, 1234, 25, 310, 11, 1, "30/1234"}, // wider than its field: unchanged
    };
    // The rows are independent; the trace names mode and part because several expected texts occur
    // more than once.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " part " << c.part << " " << c.text);
        EXPECT_EQ(formatOrientation(c.dip, c.dipDirection, c.plunge, c.azimuth, c.mode, c.part), c.text);
    }
}

// The dip of the plane is no argument: the pitch follows from the line and the dip direction
// alone. A line whose azimuth is the dip direction has pitch 90 whatever its plunge, and a
// horizontal line along the strike has pitch 0. The letter changes just past the diagonal: 225 is
// still S, 226 is W.
TEST(PitchOnPlane, WholeDegreesAndDipLetter) {
    struct Case {
        float dipDirection, plunge, azimuth, pitch;
        const char* letter;
    } cases[] = {
        {90, 60, 90, 90, "E"}, {90, 0, 0, 0, "E"},      {90, 0, 180, 0, "E"},
        {0, 30, 0, 90, "N"},   {225, 30, 225, 90, "S"}, {226, 30, 226, 90, "W"},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a call that leaves the pitch unset fails.
        float pitch = -1;
        std::string letter;
        pitchOnPlane(c.dipDirection, c.plunge, c.azimuth, pitch, letter);
        EXPECT_EQ(pitch, c.pitch);
        EXPECT_EQ(letter, c.letter);
    }
}

// The first number comes from the first two characters. The second needs exactly four more, a
// separator and three characters: "5/120" splits into "5/" and "120", one too few, and gives 5 and
// 0. In "30120x" the 1 stands in the separator's place and "20x" is read as 20.
TEST(ReadOrientationText, LayoutAndBadInput) {
    struct Case {
        std::string text;
        float first, second;
    } cases[] = {
        {"30/120", 30, 120},
        {"5/120", 5, 0}, // the azimuth part has four characters
        {"05/120", 5, 120},
        {"30/120 ", 30, 0}, // a trailing blank makes it the wrong length
        {"", 0, 0},
        {"3", 0, 0},
        {"30", 30, 0},
        {"30/", 30, 0},
        {"ab/cde", 0, 0},
        {"30120x", 30, 20},  // the separator is not checked
        {"95/400", 95, 400}, // out of range values are read as they stand
        {"-5/120", -5, 120},
        {"30/-10", 30, -10},
        {"30/1200000000000000000000", 30, 0},
        {std::string(5000, '9'), 99, 0},
        {"X", 0, 0},
    };
    for (const auto& c : cases) {
        // Cut to 30 characters, or the row of 5000 digits would flood the failure message.
        SCOPED_TRACE(c.text.substr(0, 30));
        // Unreadable parts must be set to 0; starting from -1 shows whether both outputs are
        // written even for empty text.
        float first = -1, second = -1;
        readOrientationText(c.text, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// Steps of 7.5 are exact in a float, so no error builds up and every second azimuth is a half,
// which tests the rounding: 7.5 must come back as 8.
TEST(ReadOrientationText, ReadsBackMode11OverAGrid) {
    for (int dip = 0; dip <= 90; dip += 3) {
        for (float dd = 0; dd <= 360; dd += 7.5f) {
            std::string plane = formatOrientation(static_cast<float>(dip), dd, 0, 0, 11, 1);
            std::string line = formatOrientation(0, 0, static_cast<float>(dip), dd, 11, 2);
            // In mode 11 planes and lines share one layout, so reading the plane text back covers
            // both.
            EXPECT_EQ(plane, line);
            float first, second;
            readOrientationText(plane, first, second);
            EXPECT_EQ(first, dip);
            EXPECT_EQ(second, std::floor(dd + 0.5f)) << plane;
        }
    }
}

TEST(ReadOrientationText, AxisFromVectorRoundTrip) {
    // Orientation -> vector -> orientation -> notation-11 text -> orientation, whole degrees.
    for (int p = 0; p <= 90; p += 10) {
        // Stops before 360, which would repeat azimuth 0.
        for (int a = 0; a < 360; a += 20) {
            float plunge = static_cast<float>(p), azimuth = static_cast<float>(a);
            DirectionCosines v = toDirectionCosines(plunge, azimuth);
            AxisOrientation o = toOrientation(v);
            std::string text = formatOrientation(0, 0, o.plunge, o.azimuth, 11, 2);
            float p2, a2;
            readOrientationText(text, p2, a2);
            EXPECT_EQ(p2, p) << text;
            // A vertical line has no azimuth, so at plunge 90 just the plunge can be compared.
            if (p < 90) {
                // An azimuth a hair below 360 after the trip through the vector is written as 360,
                // which is the same direction as 0.
                EXPECT_EQ(a2 == 360 ? 0 : a2, a) << text;
            }
        }
    }
}

// The menu lines are padded to 48 characters. The degree sign takes two bytes in this UTF-8 source
// but one in code page 437, hence the conversion of the expected text and the byte count of 48.
// Numbers outside the menu give an empty line.
TEST(NotationMenuLines, PaddedAndInCodePage437) {
    EXPECT_EQ(planeNotationLine(1), " <1>: dip-angle / dip-direction                 ");
    EXPECT_EQ(planeNotationLine(3), cp437(" <3>: strike (180°)/ dip-angle (with N,E,S,W)   "));
    EXPECT_EQ(planeNotationLine(4).size(), 48u);
    EXPECT_EQ(lineNotationLine(5), " <5>: azimuth / plunge (vertical, upper proj.)  ");
    EXPECT_EQ(lineNotationLine(4), cp437(" <4>: Rake (+/- 0-180°, - = Normal, + = Inverse)"));
    EXPECT_EQ(planeNotationLine(5), "");
    EXPECT_EQ(lineNotationLine(0), "");
    EXPECT_STREQ(planeNotationTitle, " Orientation mode for planes ");
    EXPECT_STREQ(lineNotationTitle, " Orientation mode for lines ");
}
