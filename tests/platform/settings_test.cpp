// The settings file: byte layout, the substitution column, and reading damaged files.
#include "support/fixtures.h"

#include <sys/stat.h>

#include "platform/files.h"

using namespace std::string_literals;

namespace {
// A line with each text starting at its 1-based column, as the print zones place items.
std::string placed(std::initializer_list<std::pair<int, const char*>> items) {
    std::string line;
    for (auto [col, text] : items) {
        // Items must come in ascending columns: resize pads a short line but cuts a longer one.
        // With {1, " 11 "} and {15, " 11 "}, the four characters of the first are padded to 14, so
        // the second begins at column 15.
        line.resize(col - 1, ' ');
        line += text;
    }
    return line;
}
} // namespace

using SettingsFile = InTempDir;

TEST_F(SettingsFile, FirstStartValuesAreWrittenInPrintZones) {
    ASSERT_EQ(writeSettings(firstStartSettings()), 0);
    // The two leading empty lines are the directory and file name, unset at first start. The seven
    // numbers share one line in zones 14 columns apart, and .5 is expected without a leading zero.
    std::string expected = "\r\n\r\nLPT1:\r\n" + placed({{1, " 11 "}, {15, " 11 "}}) +
                           "\r\nSCHMIDT\r\nLOWER\r\n\r\nY\r\nY\r\n" +
                           placed({{1, " 15 "},
                                   {15, " 0 "},
                                   {29, " 16.7 "},
                                   {43, " 30 "},
                                   {57, " 25 "},
                                   {71, " 5 "},
                                   {85, " .5 "}}) +
                           "\r\n";
    EXPECT_EQ(fileBytes("Default.def"), expected);
    // A successful write must leave no temporary behind.
    EXPECT_FALSE(std::filesystem::exists("Default.def.tmp"));
}

TEST_F(SettingsFile, ReadingFirstStartFileAppliesSubstitutionColumn) {
    ASSERT_EQ(writeSettings(firstStartSettings()), 0);
    Settings s;
    // A value no file holds, so the check below proves that the read assigned the field.
    s.plottingMode = "?";
    ASSERT_EQ(readSettings(s), 0);
    EXPECT_EQ(s.plottingMode, "P"); // written empty, read back as "P"
    EXPECT_EQ(s.coneAngle, 15.0f);
    EXPECT_EQ(s.optimisationMode, 5.0f);
    EXPECT_EQ(s.typeFactor, 0.5f);
    // 16.7 has no exact binary form; equality holds only if the text is read back to the same
    // float as the literal.
    EXPECT_EQ(s.frictionAngle, 16.7f);
}

TEST_F(SettingsFile, RoundTripKeepsEveryField) {
    // The fractions used here (12.5, 0.25, 22.5, 0.75) are exact in binary, so exact comparison is
    // fair. The space in the directory checks that the line is not split there.
    Settings s;
    s.dataDirectory = "/home/geo/data sets/";
    s.dataFileName = "SITE1.dat";
    s.printerDevice = "LPT3:";
    s.inputMode = 32;
    s.outputMode = 45;
    s.projection = "WULF";
    s.hemisphere = "UPPER";
    s.plottingMode = "C";
    s.weighting = "N";
    s.countingDeviation = "N";
    s.coneAngle = 12.5f;
    s.cohesion = 0.25f;
    s.frictionAngle = 31;
    s.alphaMax = 22.5f;
    s.deltaMax = 10;
    s.optimisationMode = 9;
    s.typeFactor = 0.75f;
    ASSERT_EQ(writeSettings(s), 0);
    Settings r;
    ASSERT_EQ(readSettings(r), 0);
    EXPECT_EQ(settingsLines(r), settingsLines(s));
    // Checked directly as well, since a field missing from settingsLines would be missing on both
    // sides of the comparison above.
    EXPECT_EQ(r.dataDirectory, "/home/geo/data sets/");
    EXPECT_EQ(r.cohesion, 0.25f);
}

struct SubstitutionCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // A std::string rather than a char pointer, because one case contains a NUL byte.
    std::string bytes;
    float inputMode, outputMode, coneAngle, optimisationMode;
    const char* projection;
    const char* weighting;
};

class SettingsSubstitution : public InTempDir, public testing::WithParamInterface<SubstitutionCase> {};

TEST_P(SettingsSubstitution, ReadsWhatParsesAndSubstitutes) {
    const auto& c = GetParam();
    writeBytes("Default.def", c.bytes);
    Settings s; // the caller's values: first-start values
    // Damage is not an error: even an empty or binary file must return 0.
    ASSERT_EQ(readSettings(s), 0);
    EXPECT_EQ(s.inputMode, c.inputMode);
    EXPECT_EQ(s.outputMode, c.outputMode);
    EXPECT_EQ(s.coneAngle, c.coneAngle);
    EXPECT_EQ(s.optimisationMode, c.optimisationMode);
    EXPECT_EQ(s.projection, c.projection);
    EXPECT_EQ(s.weighting, c.weighting);
}

// Substitutes can differ from first-start values. A missing number line leaves the cone angle at
// 15 and the optimisation mode at 5, but stored zeros turn into 16.7 and 1. In the comma case, 10
// and 2 are the first and sixth numbers of the last line. The s suffix in the garbage case applies
// to the whole joined literal, which keeps its NUL.
INSTANTIATE_TEST_SUITE_P(
    Damaged, SettingsSubstitution,
    testing::Values(SubstitutionCase{"ZeroModesReadAs11", "d\r\nf\r\nLPT1:\r\n 0  0\r\nWULF\r\nLOWER\r\n", 11,
                                     11, 15, 5, "WULF", "Y"},
                    SubstitutionCase{"CutAfterLine6KeepsCallerValues",
                                     "d\nf\nLPT1:\n 21  12\nSCHMIDT\nUPPER\n", 21, 12, 15, 5, "SCHMIDT", "Y"},
                    SubstitutionCase{"EmptyFileSubstitutesOnlyEmptyFields", "", 11, 11, 15, 5, "SCHMIDT",
                                     "Y"},
                    SubstitutionCase{"StoredZerosUseSubstitutionColumn",
                                     "\r\n\r\n\r\n 11 11\r\n\r\n\r\n\r\n\r\n\r\n 0 0 0 0 0 0 0\r\n", 11, 11,
                                     16.7f, 1, "SCHMIDT", "Y"},
                    SubstitutionCase{"CommasAndAnySpacingReadBack",
                                     "a\r\nb\r\nc\r\n12,34\r\nWULF\r\nLOWER\r\nP\r\nN\r\nY\r\n"
                                     "10,0,20,30,40,2,.3\r\n",
                                     12, 34, 10, 2, "WULF", "N"},
                    SubstitutionCase{"GarbageAndBinaryBytes",
                                     "\x01\xff\x00zz\r\nname\r\nLPT2:\r\nabc def\r\n\xfe\xfe\r\n"s +
                                         std::string(5000, 'x') + "\r\n",
                                     11, 11, 15, 5, "\xfe\xfe", "Y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, ReadOnlyStartDirectoryReportsTheError) {
    // root writes into read-only folders; the refusal is injected then
    if (geteuid() != 0) chmod(".", 0500);
    {
        WriteFailure refused(geteuid() == 0 ? EACCES : 0);
        // EXPECT rather than ASSERT, so that a failure here still reaches the chmod that restores
        // the folder.
        EXPECT_NE(writeSettings(firstStartSettings()), 0);
    }
    chmod(".", 0700);
    EXPECT_FALSE(std::filesystem::exists("Default.def"));
}
