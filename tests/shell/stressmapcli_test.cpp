// Stress maps from the command line: catalogues made here from known tensors (strike, dip and rake computed
// in this file), the CSV's rows against the generating tensors, the cells file against the grid, a single
// cell, and the inputs and outputs it refuses.
#include "shell/stressmapcli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "optimisation/synthetic.h"
#include "platform/files.h"
#include "shell/commandline.h"
#include "support/fixtures.h"

namespace {

using synthetic::Vec;

// Angles in degrees: mechanismOf gives strike in 0-360, dip in 0-90 and rake in -180 to 180, the
// order in which mecaLines prints them.
struct Mechanism {
    double strike, dip, rake;
};

// A plane of upward normal n slipping along the tensor's shear (compression positive: the shear of -sigma n),
// as strike (right-hand rule), dip and rake (from the strike to the hanging wall's slip, up-dip positive).
bool mechanismOf(const synthetic::Tensor& t, const Vec& n, Mechanism& m) {
    // The tensor is reduced to principal values 1, R and 0 for S1, S2 and S3. Adding an isotropic
    // part or scaling by a positive factor would leave the slip direction unchanged, so the shape
    // ratio is enough.
    const double s[3] = {1, t.R, 0};
    Vec sn{0, 0, 0};
    // Builds the traction on the plane as the sum over the axes of value times (axis . n) times
    // axis, without forming the 3 x 3 matrix.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            sn[i] += s[k] * synthetic::dot(t.axis[k], n) * t.axis[k][i];
    // The normal part of the traction less the whole leaves the tangential part with its sign
    // turned, which is how the hanging wall moves when compression is positive. With S1 vertical,
    // R = 0 and n = (0.707, 0, 0.707), sn is (0, 0, 0.707) and the shear (0.354, 0, -0.354): down
    // towards the east, a normal fault.
    const Vec shear = synthetic::minus(synthetic::scaled(n, synthetic::dot(n, sn)), sn);
    // Planes with little shear have an ill-defined slip direction, and those dipping less than
    // about 8 degrees (acos 0.99) an ill-defined strike. They are turned down before m is touched,
    // so the caller must not read m after false.
    if (std::sqrt(synthetic::dot(shear, shear)) < 0.1 || n[2] > 0.99) return false;
    const Vec u = synthetic::unit(shear);
    // x is east and y north, so atan2 takes x first to give an azimuth clockwise from north.
    const double dipDirection = std::atan2(n[0], n[1]) * 180 / M_PI;
    m.dip = std::acos(n[2]) * 180 / M_PI;
    // Strike is the dip direction less 90. Adding 270 instead keeps the argument of fmod positive,
    // as fmod keeps the sign: a dip direction of -180 gives 90, and one of 90 gives 360, which
    // wraps to 0.
    m.strike = std::fmod(dipDirection + 270, 360);
    const double st = m.strike * M_PI / 180, dd = dipDirection * M_PI / 180, dp = m.dip * M_PI / 180;
    const Vec along{std::sin(st), std::cos(st), 0};
    const Vec down{std::sin(dd) * std::cos(dp), std::cos(dd) * std::cos(dp), -std::sin(dp)};
    // along and down are perpendicular unit vectors in the plane, so the two products are the
    // slip's components. The minus makes up-dip slip positive; the normal fault worked above has u
    // equal to down and comes out at -90.
    m.rake = std::atan2(-synthetic::dot(u, down), synthetic::dot(u, along)) * 180 / M_PI;
    return true;
}

// count mechanisms of the tensor at random points of the cell [x, x + 1) x [y, y + 1), in the meca layout.
std::string mecaLines(const synthetic::Tensor& t, int count, double x, double y, std::mt19937& rng) {
    std::normal_distribution<double> gauss(0, 1);
    // The margin of 0.05 on each side keeps an event in its cell after its position is rounded to
    // four decimals, so the number of events per cell is exact.
    std::uniform_real_distribution<double> inCell(0.05, 0.95);
    std::string out;
    for (int made = 0; made < count;) {
        // Three independent normal deviates scaled to unit length give directions spread evenly
        // over the sphere, so the planes favour no orientation.
        Vec n = synthetic::unit({gauss(rng), gauss(rng), gauss(rng)});
        // mechanismOf needs an upward normal. n and -n are the same plane, so the flip loses
        // nothing.
        if (n[2] < 0) n = synthetic::scaled(n, -1);
        Mechanism m;
        // A rejected plane does not advance made, so the result holds exactly count lines however
        // many planes are turned down.
        if (!mechanismOf(t, n, m)) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%.4f %.4f 10 %.3f %.3f %.3f 3.2\n", x + inCell(rng),
                      y + inCell(rng), m.strike, m.dip, m.rake);
        out += line;
        ++made;
    }
    return out;
}

double shmaxOfTruth(const synthetic::Tensor& t) {
    // horizontal S1 here: its azimuth
    double plunge, azimuth;
    // Only the first principal axis is looked at, so this holds for the strike-slip tensors and
    // not for the normal faulting one, whose SHmax follows S2.
    synthetic::toOrientation(t.axis[0], plunge, azimuth);
    // An axis has no sense of direction, so 210 and 30 are the same azimuth.
    return std::fmod(azimuth, 180);
}

// The angle between two undirected axes, from 0 to 90 degrees. For 179 and 2 the plain difference
// is 177 and the result 3, so an estimate just across north is not counted as far off.
double axialDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 180);
    return std::min(d, 180 - d);
}

// A plain split at commas, with no handling of quotes, which is enough for the numbers and short
// words compared here. Blank lines give no row, so row counts are header plus data.
std::vector<std::vector<std::string>> csvRows(const std::string& bytes) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : splitLines(bytes)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        // getline yields nothing after a final comma, so the empty last field is added by hand:
        // "a,b," gives three cells. Without it a row ending in an empty column would come out one
        // short.
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

class StressMapCli : public InTempDir {
  protected:
    // Passes the arguments through the real parser and then runs the command in this process, with
    // its streams caught in strings. A refusal by the parser and one by the command both reach the
    // test as a status and a text in err.
    int run(const std::vector<const char*>& args, std::string& out, std::string& err) {
        // The parser expects the program's name in the first place, as in main.
        std::vector<const char*> argv = {"kestra"};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandLine c = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        if (c.action != CommandLine::Action::map) {
            err = c.text;
            // The same status as the command's own refusals. out is not assigned on this path and
            // keeps what the caller had in it.
            return 2;
        }
        std::ostringstream o, e;
        int rc = runStressMap(c.stressMap, o, e);
        out = o.str(), err = e.str();
        return rc;
    }
    // cells (0, 0), (1, 0), (0, 1) strike-slip with SHmax 30, 40, 50; (1, 1) normal faulting; (2, 1) with
    // too few events
    void writeCatalogue() {
        // The fixed seed makes the catalogue the same on every run of a given build, which the
        // tolerances of a few degrees rely on.
        std::mt19937 rng(42);
        std::string meca = "# lon lat depth strike dip rake mag\n";
        const double azimuths[3] = {30, 40, 50};
        const int places[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int k = 0; k < 3; ++k) {
            // truth is filled in the order in which the cells are reported, by y then x, so
            // truth[k] belongs to data row k. Each call appends, so a test calls writeCatalogue
            // once.
            truth.push_back(synthetic::makeTensor(0, azimuths[k], 90, 0, 0.5));
            meca += mecaLines(truth.back(), 30, places[k][0], places[k][1], rng);
        }
        truth.push_back(synthetic::makeTensor(89, 0, 1, 120, 0.5)); // SHmax along S2: 120
        meca += mecaLines(truth.back(), 30, 1, 1, rng);
        // Five events of an existing tensor, with nothing added to truth since this cell must not
        // be reported. The catalogue is then 4 x 30 + 5 = 125 events.
        meca += mecaLines(truth[0], 5, 2, 1, rng);
        writeBytes("cat.meca", meca);
    }
    std::vector<synthetic::Tensor> truth;
};

} // namespace

// Two runs on one catalogue: first with the damping fixed at 0, where each cell can be held
// against its own tensor, then with the damping left to the program, where the curve file and the
// JSON must agree.
TEST_F(StressMapCli, CsvRowsPerCellFromTheGeneratingTensors) {
    writeCatalogue();
    std::string out, err;
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--csv", "cells.csv",
                   "--tradeoff", "curve.csv", "--map", "map.svg", "--damping", "0"},
                  out, err),
              0)
        << err;
    const auto rows = csvRows(fileBytes("cells.csv"));
    // An assertion and not an expectation, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 5u) << "a header and the four cells of 30 events";
    EXPECT_EQ(rows[0][0], "x");
    // The names of the first 15 columns are checked below; the other seven are pinned by their
    // number alone.
    EXPECT_EQ(rows[0].size(), 22u);
    const char* const want[] = {"x",         "y",          "n",         "S1_plunge",  "S1_azimuth",
                                "S2_plunge", "S2_azimuth", "S3_plunge", "S3_azimuth", "R",
                                "SHmax",     "SHmax_lo",   "SHmax_hi",  "regime",     "quality"};
    for (size_t k = 0; k < std::size(want); ++k)
        EXPECT_EQ(rows[0][k], want[k]);
    // by y then x: centres (0.5, 0.5), (1.5, 0.5), (0.5, 1.5), (1.5, 1.5)
    const char* const centres[4][2] = {{"0.5", "0.5"}, {"1.5", "0.5"}, {"0.5", "1.5"}, {"1.5", "1.5"}};
    // The last cell's S1 is nearly vertical, so its largest horizontal stress lies along S2 at
    // 120.
    const double shmax[4] = {30, 40, 50, 120};
    const char* const regimes[4] = {"SS", "SS", "SS", "NF"};
    for (int k = 0; k < 4; ++k) {
        const auto& r = rows[k + 1];
        ASSERT_EQ(r.size(), 22u);
        // Compared as text, so the way the numbers are written is pinned too: 0.5 and not 0.500.
        EXPECT_EQ(r[0], centres[k][0]);
        EXPECT_EQ(r[1], centres[k][1]);
        EXPECT_EQ(r[2], "30");
        // noise-free mechanisms: the linear inversion's one assumption leaves a few degrees
        EXPECT_LT(axialDifference(std::stod(r[10]), shmax[k]), 3) << "cell " << k << " SHmax " << r[10];
        // Checks the test's own table against the tensors, so that a slip in the expected azimuths
        // is not taken for an error of the inversion.
        EXPECT_LT(axialDifference(k < 3 ? shmaxOfTruth(truth[k]) : 120, shmax[k]), 1e-9);
        EXPECT_EQ(r[13], regimes[k]);
        EXPECT_EQ(r[11], "") << "no bootstrap, no interval";
        EXPECT_TRUE(r[14] >= "A" && r[14] <= "E");
    }
    // the curve is drawn whatever the damping given: 41 points, none chosen at 0
    const auto curve = csvRows(fileBytes("curve.csv"));
    EXPECT_EQ(curve[0], (std::vector<std::string>{"damping", "misfit", "roughness", "chosen"}));
    EXPECT_EQ(curve.size(), 1u) << "a given damping draws no curve";
    EXPECT_NE(fileBytes("map.svg").find("<svg"), std::string::npos);
    // The cell of five events has no row, but the text must still account for it.
    EXPECT_NE(out.find("1 below"), std::string::npos) << out;
    EXPECT_NE(out.find("cells.csv written"), std::string::npos);

    // the damping chosen on the curve: marked once there, and the same number in the text
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--tradeoff",
                   "curve.csv", "--force", "--json"},
                  out, err),
              0)
        << err;
    // This second run needs --force because the first one left curve.csv behind.
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_TRUE(j["damping_chosen"].get<bool>());
    // Neighbours share a side: the four cells of a 2 x 2 block make two pairs across and two up.
    // The small cell at (2, 1) would add a fifth pair if it were kept.
    EXPECT_EQ(j["pairs"], 4);
    EXPECT_EQ(j["tradeoff"].size(), 41u);
    const auto chosen = csvRows(fileBytes("curve.csv"));
    // The 41 points of the curve and the header.
    ASSERT_EQ(chosen.size(), 42u);
    int marked = 0;
    for (size_t k = 1; k < chosen.size(); ++k)
        if (chosen[k][3] == "1") {
            ++marked;
            // The tolerance is relative, leaving room for the digits lost when the damping is
            // written to the CSV.
            EXPECT_NEAR(std::stod(chosen[k][0]), j["damping"].get<double>(),
                        1e-6 * j["damping"].get<double>());
        }
    EXPECT_EQ(marked, 1);
    ASSERT_EQ(j["cells"].size(), 4u);
    // Index 3 is cell (1, 1), last in the order by y then x.
    EXPECT_EQ(j["cells"][3]["regime"], "NF");
}

// Naming each event's cell in a file must lead to the same inversion as letting --grid sort the
// events, so everything but the reported position is compared for equality.
TEST_F(StressMapCli, ACellsFileGivesTheGridsCells) {
    writeCatalogue();
    // the cells the grid of 1 x 1 gives, read back from the catalogue's positions
    std::string cells = "# ix iy\n";
    for (const std::string& line : splitLines(fileBytes("cat.meca"))) {
        // The cells file holds one line per event in the catalogue's order, so lines without an
        // event must not produce one.
        if (line.empty() || line[0] == '#') continue;
        double x = 0, y = 0;
        std::sscanf(line.c_str(), "%lf %lf", &x, &y);
        // floor gives the grid's own numbering for cells of size 1: an event at x = 1.37 belongs
        // to ix 1, whose centre the grid run reports as 1.5.
        cells += std::to_string(static_cast<int>(std::floor(x))) + " " +
                 std::to_string(static_cast<int>(std::floor(y))) + "\n";
    }
    writeBytes("cells.txt", cells);
    std::string out, err;
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--json"}, out, err), 0)
        << err;
    const nlohmann::json byGrid = nlohmann::json::parse(out);
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--cells", "cells.txt", "--json"}, out, err),
              0)
        << err;
    const nlohmann::json byFile = nlohmann::json::parse(out);
    ASSERT_EQ(byFile["cells"].size(), byGrid["cells"].size());
    EXPECT_EQ(byFile["damping"], byGrid["damping"]);
    for (size_t k = 0; k < byGrid["cells"].size(); ++k) {
        const auto &a = byGrid["cells"][k], &b = byFile["cells"][k];
        EXPECT_EQ(b["x"], a["ix"]) << "with a cells file, x and y are the cell's own numbers";
        for (const char* key : {"ix", "iy", "n", "S1", "S2", "S3", "R", "SHmax", "regime", "quality"})
            EXPECT_EQ(b[key], a[key]) << key;
    }
    // one line short
    writeBytes("short.txt", cells.substr(0, cells.rfind('\n', cells.size() - 2) + 1));
    // The search for a newline starts before the final one and finds the end of the line before,
    // so the cut drops exactly the last event's line. The header is not counted: 124 cells remain
    // for 125 events.
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--cells", "short.txt"}, out, err), 2);
    EXPECT_NE(err.find("short.txt names 124 cells for the 125 events"), std::string::npos) << err;
}

// The same events in the three layouts: meca, grid (dip direction for strike) and a table with its own
// column names, semicolons and decimal commas.
TEST_F(StressMapCli, EveryLayoutGivesTheSameCells) {
    writeCatalogue();
    std::string grid, table = "Longitude;Latitude;Strike (deg);Dip;Rake\n";
    for (const std::string& line : splitLines(fileBytes("cat.meca"))) {
        if (line.empty() || line[0] == '#') continue;
        double x, y, depth, strike, dip, rake;
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &x, &y, &depth, &strike, &dip, &rake);
        char text[160];
        // The grid layout wants the dip direction, 90 degrees clockwise of strike: a strike of 300
        // becomes 30.
        std::snprintf(text, sizeof text, "%.4f %.4f %.3f %.3f %.3f\n", x, y, std::fmod(strike + 90, 360), dip,
                      rake);
        grid += text;
        std::snprintf(text, sizeof text, "%.4f;%.4f;%.3f;%.3f;%.3f\n", x, y, strike, dip, rake);
        std::string row = text;
        // The fields are parted by semicolons, so every point can become a comma without changing
        // the columns.
        for (char& ch : row)
            if (ch == '.') ch = ',';
        table += row;
    }
    writeBytes("cat.xy", grid);
    writeBytes("cat.csv", table);
    std::string out, err;
    ASSERT_EQ(run({"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--json"}, out, err), 0)
        << err;
    const nlohmann::json meca = nlohmann::json::parse(out);
    for (const char* layout : {"grid", "table"}) {
        // Comparing with a std::string compares the characters; two plain char pointers would be
        // compared by address.
        const std::string file = std::string("cat.") + (layout == std::string("grid") ? "xy" : "csv");
        ASSERT_EQ(
            run({"--batch", file.c_str(), "--catalogue", layout, "--grid", "1", "1", "--json"}, out, err), 0)
            << layout << ": " << err;
        const nlohmann::json j = nlohmann::json::parse(out);
        ASSERT_EQ(j["cells"].size(), meca["cells"].size()) << layout;
        EXPECT_EQ(j["damping"], meca["damping"]) << layout;
        for (size_t k = 0; k < j["cells"].size(); ++k)
            for (const char* key : {"x", "y", "n", "S1", "S2", "S3", "R", "SHmax", "regime"})
                EXPECT_EQ(j["cells"][k][key], meca["cells"][k][key]) << layout << " " << key;
    }
    // A table that is complete for an inversion but has no positions, so what is refused is the
    // sorting into cells and not the mechanisms.
    writeBytes("nopos.csv", "strike,dip,rake\n10,60,-80\n");
    ASSERT_EQ(run({"--batch", "nopos.csv", "--catalogue", "table", "--grid", "1", "1"}, out, err), 2);
    EXPECT_NE(err.find("--grid needs the columns x and y"), std::string::npos) << err;
}

// With one cell there is nothing to smooth against, so no damping is chosen. This is also the test
// that asks for a bootstrap, and so for intervals and confidences.
TEST_F(StressMapCli, ASingleCellIsItsOwnInversionWithItsConfidence) {
    std::mt19937 rng(9);
    const synthetic::Tensor t = synthetic::makeTensor(5, 70, 80, 200, 0.4);
    std::string grid;
    // the grid layout: x y dip-direction dip rake
    for (const std::string& line : splitLines(mecaLines(t, 25, 3, 7, rng))) {
        if (line.empty()) continue;
        double x, y, depth, strike, dip, rake;
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &x, &y, &depth, &strike, &dip, &rake);
        char out[120];
        std::snprintf(out, sizeof out, "%.4f %.4f %.3f %.3f %.3f\n", x, y, std::fmod(strike + 90, 360), dip,
                      rake);
        grid += out;
    }
    writeBytes("one.xy", grid);
    std::string out, err;
    ASSERT_EQ(run({"--batch", "one.xy", "--catalogue", "grid", "--grid", "10", "10", "--bootstrap", "200",
                   "--seed", "3", "--json"},
                  out, err),
              0)
        << err;
    const nlohmann::json j = nlohmann::json::parse(out);
    ASSERT_EQ(j["cells"].size(), 1u);
    // All 25 events lie in x 3-4 and y 7-8, inside a single cell of 10 x 10 whose centre is at x =
    // 5. No neighbour means no pair.
    EXPECT_EQ(j["pairs"], 0);
    EXPECT_EQ(j["damping"], 0);
    EXPECT_FALSE(j["damping_chosen"].get<bool>());
    const auto& c = j["cells"][0];
    EXPECT_EQ(c["x"], 5);
    EXPECT_EQ(c["n"], 25);
    // S1 plunges only 5 degrees here, so SHmax stays close to its azimuth of 70.
    EXPECT_LT(axialDifference(c["SHmax"]["azimuth"].get<double>(), 70), 3);
    ASSERT_TRUE(c["SHmax"]["interval"].is_array());
    EXPECT_TRUE(c["confidence"]["S1"].is_number());
    std::string again;
    ASSERT_EQ(run({"--batch", "one.xy", "--catalogue", "grid", "--grid", "10", "10", "--bootstrap", "200",
                   "--seed", "3", "--json"},
                  again, err),
              0);
    // The whole output is compared, so anything that varied between runs, not just the intervals,
    // would show.
    EXPECT_EQ(again, out) << "the same seed, the same intervals";
    ASSERT_EQ(run({"--batch", "one.xy", "--catalogue", "grid", "--grid", "10", "10"}, out, err), 0);
    // The plain text must give the reason for the 0, which otherwise reads like a damping the user
    // had asked for.
    EXPECT_NE(out.find("damping: 0.000 (no neighbouring cells)"), std::string::npos) << out;
}

// Each case changes one thing in an otherwise workable command, so the reason found in err can be
// put down to that change.
TEST_F(StressMapCli, RefusedInputsAndOutputs) {
    // The catalogue has to exist and be valid, or the cases about options and outputs could be
    // refused for an unreadable input instead.
    writeCatalogue();
    writeBytes("taken.csv", "keep");
    // The fifth column is the dip; 95 is past the vertical.
    writeBytes("bad.meca", "1 2 10 30 95 10 3\n");
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--batch", "cat.meca", "--grid", "1", "1"}, "--grid needs --catalogue"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "0", "1"}, "--grid takes two cell sizes"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "nan"}, "--grid takes two cell sizes"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--min-events", "3"},
         "--min-events"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--damping", "-1"}, "--damping"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--sets", "1"},
         "takes no --sets"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--damping", "1"}, "--damping goes with --grid"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--csv", "cat.meca", "--force"},
         "cat.meca is an input file"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--csv", "taken.csv"},
         "taken.csv exists (--force replaces it)"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--csv", "a.csv", "--tradeoff",
          "a.csv"},
         "a.csv is named for two outputs"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--map", "map.gif"},
         ".svg, .pdf or .png"},
        {{"--batch", "bad.meca", "--catalogue", "meca", "--grid", "1", "1"},
         "bad.meca: line 1: dip outside 0-90"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1", "1", "--min-events", "40"},
         "no cell holds 40 events or more"},
        {{"--batch", "cat.meca", "--catalogue", "meca", "--grid", "1e-12", "1"}, "more than 1e9 cells"},
        {{"--batch", "none.meca", "--catalogue", "meca", "--grid", "1", "1"}, "cannot read none.meca"},
    };
    for (const auto& c : cases) {
        // Fresh strings for each case: a refusal by the parser leaves out as it was, so text from
        // an earlier case would spoil the check that nothing was printed.
        std::string out, err;
        EXPECT_EQ(run(c.args, out, err), 2) << c.reason;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // The message must be a single line: one newline if it ends with one, otherwise none.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), err.back() == '\n' ? 1 : 0) << err;
        EXPECT_TRUE(out.empty()) << out;
    }
    // The refusals must come before any output is opened: the existing file keeps its bytes, and
    // the name given for two outputs is never created.
    EXPECT_EQ(fileBytes("taken.csv"), "keep");
    EXPECT_FALSE(std::filesystem::exists("a.csv"));
}
