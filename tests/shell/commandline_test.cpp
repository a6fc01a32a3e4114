// The program run from a script: the real binary with options, its JSON parsed, its exit status and streams.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/datafile.h"
#include "data/datalines.h"
#include "platform/files.h"
#include "results/regime.h"
#include "shell/batch.h"
#include "support/fixtures.h"
#include "support/program.h"

namespace {

// Each test runs the real program on its own copy of the sample DIGNE.DAT. The copy goes to a
// relative name, so the base set-up has to run first for it to land in the test's directory. Tests
// then call run() with a command line and judge the exit status, the two output streams and any
// file written. JSON output is parsed, and its axes are compared through axisAngle.
class CommandLineRun : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT",
                                   "DIGNE.DAT");
    }
};

// Gives the angle in degrees, 0 to 90, between an axis from the JSON and one given as plunge and
// azimuth. An axis has no sense, so the absolute value of the dot product is taken: 0/010 against
// 0/190 gives a product of -1, made 1, and thus an angle of 0.
double axisAngle(const nlohmann::json& axis, double plunge, double azimuth) {
    auto v = [](double p, double a) {
        p *= M_PI / 180, a *= M_PI / 180;
        // Unit vector with components east, north and up. Plunge is measured downwards, hence the
        // minus sign: a plunge of 90 points straight down whatever the azimuth.
        return std::array<double, 3>{std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
    };
    auto a = v(axis["plunge"].get<double>(), axis["azimuth"].get<double>()), b = v(plunge, azimuth);
    double c = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    // Rounding can push the product of two equal unit vectors slightly above 1, where acos gives
    // NaN and each comparison with a tolerance would fail; the clamp prevents that.
    return std::acos(std::min(1.0, c)) * 180 / M_PI;
}

TEST_F(CommandLineRun, HelpVersionAndUnknownOptions) {
    Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    // The streamed option name tells which one is absent from the help text when the check fails.
    for (const char* option : {"--batch", "--sets", "--mode", "--search", "--bootstrap", "--seed", "--json",
                               "--import", "--export-csv", "--area", "--kind", "--skip-bad", "--force"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    Outcome version = run("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the name.
    EXPECT_EQ(version.out.rfind("KESTRA ", 0), 0u);
    Outcome unknown = run("--colour");
    // Status 2 with an empty standard output lets a script tell a refusal from a result. The
    // message goes to the error stream, and counting newlines holds it to one line.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
}

TEST_F(CommandLineRun, BadInputIsOneLineAndStatusTwo) {
    writeBytes("notes.txt", "not a data file\r\n");
    // The cases cover unreadable input, malformed or out-of-range option values, and incomplete
    // command lines such as --json without --batch. Set 7 is well formed but holds no data in the
    // sample, so it can be refused only after the file has been read.
    for (const char* arguments :
         {"--batch missing.dat", "--batch notes.txt", "--batch DIGNE.DAT --mode 0",
          "--batch DIGNE.DAT --mode x", "--batch DIGNE.DAT --sets 1,a", "--batch DIGNE.DAT --sets 12",
          "--batch DIGNE.DAT --search worst", "--batch DIGNE.DAT --bootstrap -3",
          "--batch DIGNE.DAT --sets 7", "--json", "--batch"}) {
        Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_TRUE(r.out.empty()) << arguments;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << arguments << ": " << r.err;
    }
}

// Each refusal says what was wrong in words a user can act on.
TEST_F(CommandLineRun, RefusalsNameTheirCause) {
    // a data file whose data have no usable orientation: planes and lines out of range
    std::vector<fixture::Line> lines(6);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].number = static_cast<int>(i) + 1;
        // Both the plain and the "c" orientation fields are spoilt, so neither can supply a usable
        // value. The six lines are the 6 in the expected "only 0 of the 6 data".
        lines[i].ori1 = lines[i].ori1c = "99/999";
        lines[i].ori2 = lines[i].ori2c = "99/999";
    }
    std::vector<std::string> text = fixture::header("BAD.DAT");
    for (const fixture::Line& l : lines)
        text.push_back(fixture::text(l));
    writeBytes("BAD.DAT", fixture::joined(text));
    // The texts are matched as substrings, so a message may say more. The long numbers test
    // overflow: 18446744073709551616 is one above the largest 64-bit value and must be refused,
    // not wrapped to 0, and a bootstrap count too big for any integer type must get the same range
    // message as 100001.
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--batch missing.dat", "cannot read data file missing.dat: No such file or directory"},
        {"--batch DIGNE.DAT --sets 7", "data set 7 holds no data in DIGNE.DAT (sets holding data: 1, 2)"},
        {"--batch DIGNE.DAT --bootstrap 100001", "--bootstrap takes 0 to 100000 resamples"},
        {"--batch DIGNE.DAT --bootstrap 99999999999999999999999", "--bootstrap takes 0 to 100000 resamples"},
        {"--batch DIGNE.DAT --seed -1", "--seed takes a whole number from 0 to 18446744073709551615"},
        {"--batch DIGNE.DAT --seed 18446744073709551616", "--seed takes a whole number"},
        {"--batch DIGNE.DAT --seed 0x10", "--seed takes a whole number"},
        {"--batch BAD.DAT", "only 0 of the 6 data of BAD.DAT are usable"},
    };
    for (const auto& c : cases) {
        Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
    }
    // the largest seed is taken as it is
    Outcome largest = run("--batch DIGNE.DAT --sets 1 --bootstrap 20 --seed 18446744073709551615 --json");
    ASSERT_EQ(largest.status, 0) << largest.err;
    // Read as an unsigned 64-bit integer because a double cannot hold this value: it would round
    // up to 18446744073709551616, and a seed that had passed through one would go unnoticed.
    EXPECT_EQ(nlohmann::json::parse(largest.out)["confidence"]["seed"].get<uint64_t>(),
              18446744073709551615ull);
}

// The script mode inverts every data line of a file, also past the 500 the screens use.
TEST_F(CommandLineRun, EveryDataLineOfALongFileIsUsed) {
    const std::string digne = fileBytes("DIGNE.DAT");
    std::vector<std::string> all = splitLines(digne);
    // The first 20 lines are the file's header and are kept once; only what follows is repeated.
    std::vector<std::string> head(all.begin(), all.begin() + 20), data(all.begin() + 20, all.end());
    // Blank lines are dropped so that each copy adds data lines only and the size check below
    // counts nothing else.
    std::erase_if(data, [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; });
    std::vector<std::string> text = head;
    for (int copy = 0; copy < 9; ++copy)
        text.insert(text.end(), data.begin(), data.end());
    // Guards the test itself: with 500 data lines or fewer, the run could pass without ever going
    // past the limit of the screens.
    ASSERT_GT(text.size() - 20, 500u);
    writeBytes("LONG.DAT", fixture::joined(text));
    Outcome one = run("--batch DIGNE.DAT --json"), nine = run("--batch LONG.DAT --json");
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(nine.status, 0) << nine.err;
    nlohmann::json a = nlohmann::json::parse(one.out), b = nlohmann::json::parse(nine.out);
    // Lines ignored beyond the 500th would show here as a count short of nine times that of the
    // single file.
    EXPECT_EQ(b["n"].get<int>(), 9 * a["n"].get<int>());
    // nine copies of the data weigh as one: the same tensor
    EXPECT_LT(axisAngle(b["S1"], a["S1"]["plunge"], a["S1"]["azimuth"]), 0.5);
}

// A file name that is not UTF-8 is written into the JSON with its bytes escaped, never an abort.
TEST_F(CommandLineRun, JsonEscapesAFileNameThatIsNotUtf8) {
    std::filesystem::copy_file("DIGNE.DAT", "bad\xff.DAT");
    // The single quotes are for the shell, which passes the raw byte 0xFF on unchanged. That byte
    // cannot occur in UTF-8. In the C++ literal the hex escape ends at the dot, which is not a hex
    // digit.
    Outcome r = run("--batch 'bad\xff.DAT' --json");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    // The expected name holds four plain characters, a backslash, x, f and f, in place of the one
    // byte.
    EXPECT_EQ(j["file"], "bad\\xff.DAT");
    EXPECT_TRUE(j.contains("F_whole_degrees"));
    EXPECT_TRUE(j["counts"].contains("undefined_slip"));
}

// The README shows the output of one run: it must be the program's own, line for line.
TEST_F(CommandLineRun, ReadmeExampleIsTheProgramsOutput) {
    const std::string readme = fileBytes(std::string(KESTRA_SOURCE_DIR) + "/README.md");
    const std::string command = "kestra --batch DIGNE.DAT --sets 1 --search best --bootstrap 1000 --seed 7";
    // The newline is part of the search, so a longer command that merely starts the same way does
    // not match. The indent and the "$ " are how the README marks a command.
    size_t at = readme.find("    $ " + command + "\n");
    ASSERT_NE(at, std::string::npos);
    at = readme.find('\n', at) + 1;
    std::string shown;
    // Collects the lines below the command with their four-space indent removed. The first line
    // without that indent ends the example, so an empty line inside the output must keep its four
    // spaces in the README.
    while (at < readme.size() && readme.compare(at, 4, "    ") == 0) {
        size_t end = readme.find('\n', at);
        shown += readme.substr(at + 4, end - at - 4) + "\n";
        at = end + 1;
    }
    // The command loses its leading program name, since run() takes arguments only. The fixed seed
    // makes the 1000 resamples repeatable, which is what allows an exact comparison of the text.
    Outcome r = run(command.substr(std::string("kestra ").size()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, shown);
}

// The regime classes of the stress-map scheme by the plunges of S1, S2, S3 (hand cases on each side of its
// limits).
TEST(StressMapRegime, ClassesByThePlungesOfTheAxes) {
    // The rows with S1 at 52 and 51 lie on either side of the step from NF to NS, those at 40 and
    // 39 on either side of the step from NS to SS. The last two rows fit no class and give U.
    const struct {
        double p1, p2, p3;
        const char* regime;
    } cases[] = {
        {80, 5, 8, "NF"},   {52, 30, 35, "NF"}, {51, 30, 20, "NS"}, {40, 45, 10, "NS"},
        {39, 50, 10, "SS"}, {10, 80, 5, "SS"},  {15, 50, 35, "SS"}, {10, 35, 45, "TS"},
        {5, 10, 80, "TF"},  {35, 5, 52, "TF"},  {45, 30, 30, "U"},  {30, 30, 45, "U"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stressMapRegime(c.p1, c.p2, c.p3), c.regime) << c.p1 << " " << c.p2 << " " << c.p3;
}

// --wsm writes the stress-map record of the result beside it: its values are those the run prints.
TEST_F(CommandLineRun, StressMapRecordOfTheResult) {
    Outcome r = run("--batch DIGNE.DAT --sets 1 --search best --bootstrap 200 --json --wsm site.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    std::vector<std::string> lines = splitLines(fileBytes("site.csv"));
    // A header and exactly one record.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AZI,TYPE,QUALITY,REGIME,S1AZ,S1PL,S2AZ,S2PL,S3AZ,S3PL,R,N,SD,LAT,LON");
    std::vector<std::string> cells;
    std::stringstream row(lines[1]);
    for (std::string c; std::getline(row, c, ',');)
        cells.push_back(c);
    // Splitting with getline yields no cell after a final comma, so 15 cells also means that the
    // last column, LON, is not empty.
    ASSERT_EQ(cells.size(), 15u) << lines[1];
    // A value written with two decimals is at most 0.005 off, so 0.006 admits the rounding and
    // little else. R is held to 0.0006 in the same way, for three decimals.
    EXPECT_NEAR(std::stod(cells[0]), j["SHmax"]["azimuth"].get<double>(), 0.006);
    EXPECT_EQ(cells[1], "GFI");
    EXPECT_EQ(cells[2], j["quality"]["QRw"]);
    EXPECT_EQ(cells[3], "NF"); // S1 plunges 82
    EXPECT_NEAR(std::stod(cells[4]), j["S1"]["azimuth"].get<double>(), 0.006);
    EXPECT_NEAR(std::stod(cells[5]), j["S1"]["plunge"].get<double>(), 0.006);
    EXPECT_NEAR(std::stod(cells[10]), j["R"].get<double>(), 0.0006);
    EXPECT_EQ(std::stoi(cells[11]), j["n"].get<int>());
    EXPECT_GT(std::stod(cells[12]), 0); // the spread of SHmax over the resamples
    EXPECT_EQ(cells[13], "N 44.09");
    // never over the data file, an existing record only with --force
    EXPECT_EQ(run("--batch DIGNE.DAT --wsm digne.dat --force").status, 2);
    // Depends on the site.csv left by the first run of this test: the same command is refused
    // while the record exists and accepted once --force is added.
    EXPECT_EQ(run("--batch DIGNE.DAT --wsm site.csv").status, 2);
    EXPECT_EQ(run("--batch DIGNE.DAT --wsm site.csv --force").status, 0);
}

// A catalogue of focal mechanisms read directly gives the run of the data file the import makes of the same
// events: in the meca layout (lon lat depth strike dip rake mag), the grid layout (x y dip-direction dip
// rake) and a table.
TEST_F(CommandLineRun, CataloguesOfFocalMechanisms) {
    const double sdr[][3] = {{10, 60, -80},   {200, 45, 95}, {120, 80, 170}, {300, 70, -10},  {45, 30, 60},
                             {250, 55, -120}, {80, 65, 20},  {330, 40, 110}, {160, 75, -160}, {20, 50, -45}};
    std::string meca = "# lon lat depth strike dip rake mag\n", grid, table = "strike;dip;rake\n";
    // Writes each event in all three layouts. The grid layout wants the dip direction, which is
    // the strike plus 90, wrapped at 360: strike 300 gives 390 and so 30.
    for (const auto& e : sdr) {
        char line[160];
        std::snprintf(line, sizeof line, "6.1 44.2 8.5 %g %g %g 3.1\n", e[0], e[1], e[2]);
        meca += line;
        std::snprintf(line, sizeof line, "1 2 %g %g %g\n", std::fmod(e[0] + 90, 360), e[1], e[2]);
        grid += line;
        std::snprintf(line, sizeof line, "%g;%g;%g\n", e[0], e[1], e[2]);
        table += line;
    }
    writeBytes("events.meca", meca);
    writeBytes("events.xy", grid);
    writeBytes("events.csv", table);
    ASSERT_EQ(run("--import events.csv EVENTS.DAT --kind mechanisms").status, 0);
    // The imported file is the reference, and the mode is fixed here and below so that the runs
    // differ only in how the events are read.
    Outcome fromFile = run("--batch EVENTS.DAT --mode 1 --json");
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    nlohmann::json expected = nlohmann::json::parse(fromFile.out);
    EXPECT_EQ(expected["n"], 20); // both nodal planes of every event
    for (const char* arguments :
         {"events.meca --catalogue meca", "events.xy --catalogue grid", "events.csv --catalogue table"}) {
        Outcome r = run(std::string("--batch ") + arguments + " --mode 1 --json");
        ASSERT_EQ(r.status, 0) << arguments << ": " << r.err;
        nlohmann::json j = nlohmann::json::parse(r.out);
        for (const char* key : {"n", "S1", "S2", "S3", "R", "F"})
            EXPECT_EQ(j[key], expected[key]) << arguments << " " << key;
    }
    // Five fields end at the dip, so the rake is absent; the refusal must give the line and the
    // number of fields found.
    writeBytes("short.meca", "6.1 44.2 8.5 10 60\n");
    Outcome bad = run("--batch short.meca --catalogue meca");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 1 has 5 fields"), std::string::npos) << bad.err;
    EXPECT_EQ(run("--batch events.meca --catalogue gmt").status, 2);
}

// Set 1 of the sample holds normal faults made from S1 82/100, S2 08/285, S3 01/195, R .4, with 5 degrees
// of noise.
TEST_F(CommandLineRun, BestFitFindsTheSampleTensorAndWritesNoFile) {
    // Counts the directory entries, the sample included, so that the same count after the run
    // shows that it left no new file behind.
    auto before = std::distance(std::filesystem::directory_iterator("."), {});
    Outcome r = run("--batch DIGNE.DAT --sets 1 --search best --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), before);
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["file"], "DIGNE.DAT");
    EXPECT_EQ(j["sets"], nlohmann::json::array({1}));
    EXPECT_EQ(j["search"], "best");
    // No --mode is given, so this is the default mode.
    EXPECT_EQ(j["mode"], 5);
    EXPECT_LT(axisAngle(j["S1"], 82, 100), 3);
    EXPECT_LT(axisAngle(j["S2"], 8, 285), 3);
    EXPECT_LT(axisAngle(j["S3"], 1, 195), 3);
    EXPECT_NEAR(j["R"].get<double>(), 0.4, 0.1);
    // S1 nearly vertical: the largest horizontal stress lies along S2's trend
    double shmax = j["SHmax"]["azimuth"].get<double>(),
           s2 = std::fmod(j["S2"]["azimuth"].get<double>(), 180.0);
    // Trends repeat every 180 degrees, so S2 near 285 is first folded to 105, and the shorter way
    // round is taken: 179 and 1 differ by 178 directly, but by 2 across the end of the range.
    EXPECT_LT(std::min(std::fabs(shmax - s2), 180 - std::fabs(shmax - s2)), 2) << shmax;
    EXPECT_TRUE(j["SHmax"]["interval"].is_null()); // no resamples asked
    const nlohmann::json& c = j["counts"];
    int n = j["n"];
    EXPECT_GT(n, 30);
    // The four classes share out the data: each datum used is counted in exactly one, so they add
    // up to n.
    EXPECT_EQ(c["conjugated"].get<int>() + c["reactivated"].get<int>() + c["non_activated"].get<int>() +
                  c["rejected"].get<int>(),
              n);
    EXPECT_EQ(j["regime"], "Pure EXTENSIVE");
    EXPECT_TRUE(j["quality"].contains("QRw") && j["quality"].contains("QRt"));
    EXPECT_FALSE(j.contains("confidence"));
    // the precision computed, not whole degrees
    double p = j["S1"]["plunge"];
    EXPECT_NE(p, std::round(p));
}

TEST_F(CommandLineRun, BestIsNeverAboveTheSpecifiedSearch) {
    for (const char* mode : {"1", "2", "5"}) {
        Outcome specified = run(std::string("--batch DIGNE.DAT --json --mode ") + mode);
        Outcome best = run(std::string("--batch DIGNE.DAT --json --search best --mode ") + mode);
        ASSERT_EQ(specified.status, 0) << specified.err;
        ASSERT_EQ(best.status, 0) << best.err;
        nlohmann::json s = nlohmann::json::parse(specified.out), b = nlohmann::json::parse(best.out);
        EXPECT_EQ(s["search"], "specified");
        // A smaller search_F is a better fit. The comparison is made within one mode at a time,
        // between two runs that differ only in the search.
        EXPECT_LE(b["search_F"].get<double>(), s["search_F"].get<double>()) << "mode " << mode;
    }
}

TEST_F(CommandLineRun, SettingsSupplyTheModeAndFlagsOverride) {
    Settings s = firstStartSettings();
    s.optimisationMode = 2;
    // Written by the test and read by the program it starts, so the mode must travel through the
    // stored settings. Mode 2 differs from the default 5, and 1 from both, so each result has only
    // one possible source.
    ASSERT_EQ(writeSettings(s), 0);
    nlohmann::json fromSettings = nlohmann::json::parse(run("--batch DIGNE.DAT --json").out);
    EXPECT_EQ(fromSettings["mode"], 2);
    nlohmann::json overridden = nlohmann::json::parse(run("--batch DIGNE.DAT --json --mode 1").out);
    EXPECT_EQ(overridden["mode"], 1);
}

TEST_F(CommandLineRun, BootstrapIsSeededAndReported) {
    Outcome a = run("--batch DIGNE.DAT --sets 1 --search best --bootstrap 100 --seed 7 --json");
    Outcome b = run("--batch DIGNE.DAT --sets 1 --search best --bootstrap 100 --seed 7 --json");
    ASSERT_EQ(a.status, 0) << a.err;
    // With equal seeds the whole output must match byte for byte, not only the confidence part.
    EXPECT_EQ(a.out, b.out);
    nlohmann::json c = nlohmann::json::parse(a.out)["confidence"];
    EXPECT_EQ(c["samples"], 100);
    EXPECT_EQ(c["seed"], 7);
    for (const char* axis : {"S1", "S2", "S3"}) {
        // A spread of zero would mean that the resamples did not vary; one of 20 degrees or more
        // would be too wide for this sample.
        EXPECT_GT(c[axis].get<double>(), 0) << axis;
        EXPECT_LT(c[axis].get<double>(), 20) << axis;
    }
    double R = nlohmann::json::parse(a.out)["R"];
    // The interval is stored as lower then upper limit and must enclose the R of the result
    // itself.
    EXPECT_LE(c["R"][0].get<double>(), R);
    EXPECT_GE(c["R"][1].get<double>(), R);
    Outcome text = run("--batch DIGNE.DAT --sets 1 --search best --bootstrap 50");
    EXPECT_NE(text.out.find("95% confidence"), std::string::npos);
    EXPECT_NE(text.out.find("S1: "), std::string::npos);
}

} // namespace

// The second opinion beside every batch result: the linear inversion's axes near the result on a clean
// sample.
TEST_F(CommandLineRun, BatchCarriesTheLinearSecondOpinion) {
    Outcome r = run("--batch DIGNE.DAT --sets 1 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j["linear"].is_object());
    for (const char* key : {"S1", "S2", "S3", "R", "S1_angle", "warning"})
        EXPECT_TRUE(j["linear"].contains(key)) << key;
    // set 1 of the sample is made from S1 82/100, R .4
    EXPECT_LT(axisAngle(j["linear"]["S1"], 82, 100), 5);
    EXPECT_NEAR(j["linear"]["R"].get<double>(), 0.4, 0.1);
    EXPECT_FALSE(j["linear"]["warning"].get<bool>());
    // The reported angle is worked out again from the two printed S1 axes. The tolerance of 0.02
    // covers the rounding of the printed values.
    EXPECT_NEAR(
        j["linear"]["S1_angle"].get<double>(),
        axisAngle(j["linear"]["S1"], j["S1"]["plunge"].get<double>(), j["S1"]["azimuth"].get<double>()),
        0.02);
}

// Tables in and out from the command line; bad rows, an existing output and a bad kind write nothing.
TEST_F(CommandLineRun, ImportAndExportTables) {
    // One table gathers several spreadsheet habits: a byte order mark, semicolons between cells, a
    // quoted cell that contains a semicolon, and a decimal comma. The mark is a literal of its own
    // because the D of "Dip" is a hex digit and would be read as part of the last escape.
    writeBytes("field.csv", "\xEF\xBB\xBF"
                            "Dip;Dip direction;Plunge;Trend;Sense;Remark\r\n"
                            "60;90;60;90;N;\"fibres; calcite\"\r\n70,5;270;70;270;I;\r\n");
    Outcome made = run("--import field.csv SITE.DAT --area 'Test quarry'");
    ASSERT_EQ(made.status, 0) << made.err;
    std::string bytes = fileBytes("SITE.DAT");
    EXPECT_NE(bytes.find(" Area name                : Test quarry\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("   11  60/090  60/090  N C 1  0     60/090  60/090  NX 1 1 0  fibres; calcite\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("71/270  70/270  IX"), std::string::npos); // 70,5 is 70.5, rounded up

    Outcome again = run("--import field.csv SITE.DAT");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("--force"), std::string::npos);
    // The refusal must leave the existing file untouched, byte for byte.
    EXPECT_EQ(fileBytes("SITE.DAT"), bytes);

    // Round trip: the exported table is imported under another name. The area is given again
    // because the comparison below covers the header as well as the data.
    ASSERT_EQ(run("--export-csv SITE.DAT back.csv").status, 0);
    Outcome back = run("--import back.csv COPY.DAT --area 'Test quarry'");
    ASSERT_EQ(back.status, 0) << back.err;
    std::string copy = fileBytes("COPY.DAT");
    // the same data file but for its own name on line 1
    EXPECT_EQ(copy.substr(copy.find("\r\n")), bytes.substr(bytes.find("\r\n")));

    struct Bad {
        const char* table;
        const char* arguments;
        const char* message;
    } cases[] = {
        {"dipdir,plunge\n10,20\n", "", "no dip column"},
        {"dip,dipdir,sense\n40,10,Q\n", "", "line 2, column sense"},
        {"dip,dipdir\n95,10\n", "", "line 2, column dip: dip 95 is outside 0-90"},
        {"dip,dipdir\n40,400\n", "", "dip direction 400 is outside 0-360"},
        {"dip,dipdir\n40,10\n", "--kind quakes", "--kind takes faults or mechanisms"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.table);
        writeBytes("bad.csv", c.table);
        Outcome r = run(std::string("--import bad.csv NEW.DAT ") + c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists("NEW.DAT"));
    }
    std::string big = "dip,dipdir\n";
    // One row more than the screens use, which also checks the singular "1 data line" in the
    // message.
    for (int i = 0; i < 501; ++i)
        big += "40,10\n";
    writeBytes("big.csv", big);
    Outcome r = run("--import big.csv NEW.DAT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "NEW.DAT: 501 data lines from 501 rows\nNEW.DAT: the 1 data line beyond 500 is kept in the "
              "file; the interactive screens use the first 500\n");
    DataFile f;
    ASSERT_EQ(readDataFile("NEW.DAT", f), 0);
    // Read back from disk to show that the row beyond 500 was really written and not just
    // reported.
    EXPECT_EQ(f.dataLineCount(), 501);
}
