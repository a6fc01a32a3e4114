// The plane and slip-line files of the external programs: names, layout byte for byte, and a failed write.
#include <gtest/gtest.h>

#include "data/export.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

// Three data: an oblique plane with a line, a datum without a line (0/000), a plane whose dip direction
// rounds up to 360 with a fractional weight.
struct ExportFixture {
    std::vector<float> dips{0, 45.6f, 80, 10}, dipDirections{0, 120.4f, 10, 359.6f};
    std::vector<float> plunges{0, 30, 0, 5.5f}, azimuths{0, 150, 0, 200}, weights{0, 2, 1, 0.5f};
};

} // namespace

TEST(ExportNameTest, LastThreeCharactersReplaced) {
    struct Case {
        const char *name, *letters, *expected;
    } cases[] = {
        {"SITE.DAT", "FPL", "SITE.FPL"},
        {"SITE.DAT", "STR", "SITE.STR"},
        {"a.dat", "FPL", "a.FPL"},
        {"SITE", "FPL", "SITE"}, // too short: proposed unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportProposedName(c.name, c.letters), c.expected) << c.name;
}

TEST(ExportLinesTest, PlanesAndSlipLinesByteForByte) {
    // kind letter, " 46", " 120"; the weight's sign blank in column 10; the title in column 20
    ExportFixture f;
    std::vector<std::string> planes =
        exportLines('P', "Digne", "tilted", f.dips, f.dipDirections, f.plunges, f.azimuths, f.weights, 3);
    EXPECT_EQ(planes, (std::vector<std::string>{"D 46 120  2        Digne", "D 80 10   1        tilted",
                                                "D 10 360  .5"}));
    // The datum without a line is left out; the information goes on the second line written.
    std::vector<std::string> lines =
        exportLines('S', "Digne", "tilted", f.dips, f.dipDirections, f.plunges, f.azimuths, f.weights, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"L 30 150  2        Digne", "L 6 200   .5       tilted"}));
}

TEST(ExportLinesTest, NothingToExportGivesNoLines) {
    std::vector<float> zero{0, 0, 0}, dips{0, 40, 50}, weights{0, 1, 1};
    EXPECT_TRUE(exportLines('S', "t", "i", dips, dips, zero, zero, weights, 2).empty());
    EXPECT_TRUE(exportLines('P', "t", "i", dips, dips, zero, zero, weights, 0).empty());
}

class ExportFileTest : public InTempDir {};

TEST_F(ExportFileTest, WritesCrLfLinesAndLeavesNothingOnFailure) {
    ASSERT_EQ(writeExportFile("site.fpl", {"D 46 120  2        Digne", "D 80 10   1"}), 0);
    EXPECT_EQ(fileBytes("site.fpl"), "D 46 120  2        Digne\r\nD 80 10   1\r\n");
    // An existing file of another letter case is the one replaced.
    ASSERT_EQ(writeExportFile("SITE.FPL", {"L 5 100   1"}), 0);
    EXPECT_EQ(fileBytes("site.fpl"), "L 5 100   1\r\n");
    EXPECT_FALSE(std::filesystem::exists("SITE.FPL"));
    EXPECT_EQ(writeExportFile("missing/SITE.FPL", {"L 5 100   1"}), errPathNotFound);
    EXPECT_FALSE(std::filesystem::exists("missing"));
}
