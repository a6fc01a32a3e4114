// The fault plane by instability from the command line: a catalogue made from a known tensor and friction,
// its result as JSON and text, and the options it refuses.
#include "shell/instabilitycli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "geometry/slipgeometry.h"
#include "inversion/focalsynthetic.h"
#include "shell/commandline.h"
#include "support/fixtures.h"

namespace {

// The catalogue as the meca layout (lon lat depth strike dip rake mag), the first plane of each event.
std::string mecaOf(const focal::Catalogue& c) {
    std::string text = "# lon lat depth strike dip rake mag\n";
    for (const FocalEvent& e : c.events) {
        // The angles follow from a unit normal with components east, north and up: its tilt from
        // the vertical is the dip, its azimuth from north the dip direction. This holds only for a
        // normal that points upward.
        const double* n = e.normal[0];
        const double dip = std::acos(n[2]) * 180 / focal::pi;
        double dipDirection = std::atan2(n[0], n[1]) * 180 / focal::pi;
        // atan2 returns -180 to 180, so western azimuths come out negative: -90 becomes 270.
        if (dipDirection < 0) dipDirection += 360;
        const double rake = rakeOfSlip(dip, dipDirection, {e.slip[0][0], e.slip[0][1], e.slip[0][2]});
        char row[96];
        // Strike is the dip direction less 90, written as plus 270 modulo 360 so that it cannot go
        // negative: 30 gives 300, 200 gives 110.
        std::snprintf(row, sizeof row, "0 0 10 %.2f %.2f %.2f 3\n", std::fmod(dipDirection + 270, 360), dip,
                      rake);
        text += row;
    }
    return text;
}

class InstabilityCli : public InTempDir {
  protected:
    // Takes the arguments through the real parser, then the command, into string streams. When the
    // parse yields another action, its text goes to err with status 2 and out is left untouched,
    // so callers check refusals by the parser and by the command alike.
    int run(const std::vector<const char*>& args, std::string& out, std::string& err) {
        std::vector<const char*> argv = {"kestra"};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandLine c = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        if (c.action != CommandLine::Action::instability) {
            err = c.text;
            return 2;
        }
        std::ostringstream o, e;
        int rc = runInstability(c.instability, o, e);
        out = o.str(), err = e.str();
        return rc;
    }
};

} // namespace

TEST_F(InstabilityCli, CatalogueOfAKnownTensor) {
    // The tensor and the friction 0.6 are the known answer that the recovered axes, R and mu are
    // held against below.
    const focal::Tensor t = focal::makeTensor(10, 30, 75, 180, 0.5);
    focal::Catalogue cat = focal::make(t, 0.6, 120, 5, 21);
    writeBytes("events.txt", mecaOf(cat));
    std::string out, err;
    ASSERT_EQ(run({"--batch", "events.txt", "--catalogue", "meca", "--planes", "instability", "--json",
                   "--bootstrap", "100", "--seed", "3"},
                  out, err),
              0)
        << err;
    nlohmann::json j = nlohmann::json::parse(out);
    for (const char* key : {"S1", "S2", "S3", "R", "SHmax", "regime", "mu", "mean_instability", "curve",
                            "confidence", "events", "n", "decided"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["n"], 120);
    // S1 10/030 and S3 horizontal: within the whole degrees of the catalogue's data lines and the noise
    const char* names[3] = {"S1", "S2", "S3"};
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(focal::axisAngle(focal::line(j[names[k]]["plunge"], j[names[k]]["azimuth"]), t.axis[k]), 4)
            << names[k];
    EXPECT_NEAR(j["R"].get<double>(), 0.5, 0.1);
    // Half a unit of the third decimal: R may differ from its exact value only by that rounding.
    EXPECT_NEAR(j["exact"]["R"].get<double>(), j["R"].get<double>(), 0.0005);
    EXPECT_LT(focal::axisAngle({j["exact"]["S1"][0], j["exact"]["S1"][1], j["exact"]["S1"][2]},
                               focal::line(j["S1"]["plunge"], j["S1"]["azimuth"])),
              0.01);
    // The 1e-9 lets a mu a full 0.1 away pass despite binary rounding.
    EXPECT_NEAR(j["mu"].get<double>(), 0.6, 0.1 + 1e-9);
    EXPECT_EQ(j["regime"], "Pure STRIKE-SLIP");
    EXPECT_EQ(j["curve"].size(), 17u);
    // Stops here on a wrong count, since the loop below reads 120 entries.
    ASSERT_EQ(j["events"].size(), 120u);
    // event k: lines 2k - 1 and 2k; the plane taken is the true fault for nearly all clear events
    int right = 0, clear = 0;
    for (size_t e = 0; e < 120; ++e) {
        const nlohmann::json& ev = j["events"][e];
        const int line = ev["line"];
        EXPECT_EQ(line, static_cast<int>(2 * e + 1));
        const int chosen = ev["chosen"];
        ASSERT_TRUE(chosen == line || chosen == line + 1);
        const double a = ev["instability"][0], b = ev["instability"][1];
        // Margin and both instabilities may each be off by 0.0005 from rounding, which adds up to
        // 0.0015.
        EXPECT_NEAR(ev["margin"].get<double>(), std::fabs(a - b), 0.0015);
        // Equal instabilities must give the first plane.
        EXPECT_EQ(chosen == line, a >= b);
        // chosen - line is 0 or 1, the index of the plane taken, and is compared with the true
        // one. Events whose planes differ by 0.1 or less are left out, as noise can swap them.
        if (std::fabs(a - b) > 0.1) ++clear, right += chosen - line == cat.fault[e];
    }
    // Integer division rounds the bound down: 95 clear events need 85 right.
    EXPECT_GE(right, clear * 9 / 10);
    const nlohmann::json& c = j["confidence"];
    EXPECT_EQ(c["samples"], 100);
    EXPECT_TRUE(c["resolved"]["S1"].get<bool>());
    // The interval must hold the estimate itself; equality is allowed at either end.
    EXPECT_LE(c["mu"][0].get<double>(), j["mu"].get<double>());
    EXPECT_GE(c["mu"][1].get<double>(), j["mu"].get<double>());
    ASSERT_TRUE(j["SHmax"]["interval"].is_array());

    // the text: the summary lines and one row per event
    ASSERT_EQ(run({"--batch", "events.txt", "--catalogue", "meca", "--planes", "instability", "--mu-range",
                   "0.6", "0.6", "0"},
                  out, err),
              0)
        << err;
    EXPECT_NE(out.find("focal mechanisms: 120"), std::string::npos) << out;
    // Equal ends with step 0 fix the friction; the refusals below show that step 0 over 0.2 to 0.8
    // is rejected.
    EXPECT_NE(out.find("mu: 0.60 (fixed)"), std::string::npos) << out;
    // The leading newline ties the match to the start of a row. Rows carry the event's first line
    // number, so the 120th event shows 2 * 120 - 1 = 239.
    EXPECT_NE(out.find("\n     1 "), std::string::npos) << out;
    EXPECT_NE(out.find("\n   239 "), std::string::npos) << out;
}

TEST_F(InstabilityCli, RefusalsNameTheirCause) {
    // Two readable events, so that the option cases fail on their option and the plain run on the
    // number of mechanisms.
    writeBytes("few.txt", "0 0 10 30 60 -90 3\n0 0 10 120 80 170 3\n");
    struct {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--batch", "few.txt", "--planes", "stability"}, "--planes takes instability"},
        {{"--batch", "few.txt", "--planes", "instability", "--search", "best"}, "--planes takes no"},
        {{"--batch", "few.txt", "--planes", "instability", "--mu-range", "0.8", "0.4", "0.05"},
         "--mu-range takes"},
        {{"--batch", "few.txt", "--planes", "instability", "--mu-range", "0.2", "0.8", "0"},
         "--mu-range takes"},
        {{"--batch", "few.txt", "--planes", "instability", "--shear", "more"},
         "--shear takes equal or scaled"},
        {{"--batch", "few.txt", "--catalogue", "meca", "--planes", "instability"}, "only 2 focal mechanisms"},
        {{"--batch", "missing.txt", "--catalogue", "meca", "--planes", "instability"}, "missing.txt"},
        {{"--mu-range", "0.2", "0.8", "0.1"}, "--planes"},
    };
    for (const auto& c : cases) {
        // Fresh strings for each case: run leaves out alone when the parser refuses, so text from
        // an earlier case would otherwise remain.
        std::string out, err;
        EXPECT_EQ(run(c.args, out, err), 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << c.message;
    }
}
