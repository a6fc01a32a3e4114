// The separation from the command line: the states of the two-state sample, its index column written only
// when asked to and only through --force, and the options it refuses.
#include "shell/separatecli.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>
#include <sstream>

#include "data/datafile.h"
#include "shell/batch.h"
#include "shell/commandline.h"
#include "support/fixtures.h"

namespace {

class SeparateCli : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        original = fileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT");
        writeBytes("D.DAT", original);
    }
    int run(const std::vector<const char*>& args, std::string& out, std::string& err) {
        std::vector<const char*> argv = {"kestra"};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandLine c = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        if (c.action != CommandLine::Action::separate) {
            err = c.text;
            return 2;
        }
        std::ostringstream o, e;
        int rc = runSeparate(c.separate, o, e);
        out = o.str(), err = e.str();
        return rc;
    }
    std::string original;
};

TEST_F(SeparateCli, JsonStatesOfTheSample) {
    std::string out, err;
    ASSERT_EQ(run({"--batch", "D.DAT", "--separate", "--json"}, out, err), 0) << err;
    nlohmann::json j = nlohmann::json::parse(out);
    ASSERT_EQ(j["states"].size(), 2u);
    // set 1 of the file (lines 1-44 and 67-79 hold the normal faults) is the larger, extensive state
    EXPECT_EQ(j["states"][0]["regime"], "Pure EXTENSIVE");
    EXPECT_EQ(j["states"][1]["regime"], "Pure STRIKE-SLIP");
    EXPECT_GT(j["states"][0]["S1"]["plunge"].get<double>(), 75);
    EXPECT_LT(j["states"][1]["S1"]["plunge"].get<double>(), 10);
    for (const char* key : {"S1", "S2", "S3", "R", "F", "n", "regime", "members"})
        EXPECT_TRUE(j["states"][0].contains(key)) << key;
    EXPECT_EQ(j["states"][0]["n"].get<size_t>(), j["states"][0]["members"].size());
    EXPECT_EQ(fileBytes("D.DAT"), original) << "no --write-index, no write";
}

// Each state is ranked, and its confidence resampled, on its own data: the same as a single run on a file
// that holds only the state's data lines gives, with the keys of a single result.
TEST_F(SeparateCli, EachStateRankedAndResampledOnItsOwnData) {
    std::string out, err;
    ASSERT_EQ(run({"--batch", "D.DAT", "--separate", "--bootstrap", "200", "--json"}, out, err), 0) << err;
    const nlohmann::json j = nlohmann::json::parse(out);
    ASSERT_EQ(j["states"].size(), 2u);
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < original.size(); at = end + 2) {
        end = original.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(original.substr(at, end - at));
    }
    BatchOptions single;
    single.search = "best", single.mode = 1, single.bootstrap = 200, single.json = true;
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k + 1);
        const nlohmann::json& state = j["states"][k];
        // the file's 20 header lines and the state's own data lines
        std::string own;
        for (size_t i = 0; i < 20; ++i)
            own += lines[i] + "\r\n";
        for (int line : state["members"])
            own += lines[19 + line] + "\r\n";
        writeBytes("OWN.DAT", own);
        single.file = "OWN.DAT";
        std::ostringstream o, e;
        ASSERT_EQ(runBatch(single, o, e), 0) << e.str();
        const nlohmann::json alone = nlohmann::json::parse(o.str());
        ASSERT_EQ(alone["n"], state["n"]);
        EXPECT_NEAR(alone["R"].get<double>(), state["R"].get<double>(), 0.002);
        EXPECT_EQ(alone["regime"], state["regime"]);
        EXPECT_EQ(alone["quality"], state["quality"]);
        ASSERT_TRUE(state.contains("confidence"));
        for (const auto& [key, value] : alone["confidence"].items())
            EXPECT_TRUE(state["confidence"].contains(key)) << key;
        // resampled within the state: its data, not the file's 79, are the distinct data
        EXPECT_EQ(state["confidence"]["distinct_data"], alone["confidence"]["distinct_data"]);
        EXPECT_LE(state["confidence"]["distinct_data"].get<int>(), state["n"].get<int>());
        EXPECT_TRUE(state["confidence"]["resolved"]["S1"].get<bool>());
        // SHmax of the state's tensor, against the horizontal direction of largest normal stress searched
        // every 0.01 degree from its printed axes and R; its interval about it
        auto unitOf = [&](const char* axis) {
            const double p = state[axis]["plunge"].get<double>() * M_PI / 180,
                         a = state[axis]["azimuth"].get<double>() * M_PI / 180;
            return std::array<double, 3>{std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
        };
        const std::array<double, 3> s1 = unitOf("S1"), s2 = unitOf("S2");
        const double R = state["R"].get<double>();
        double best = -1, at = 0;
        for (int i = 0; i < 18000; ++i) {
            const double az = i * 0.01 * M_PI / 180, h[3] = {std::sin(az), std::cos(az), 0};
            const double c1 = h[0] * s1[0] + h[1] * s1[1], c2 = h[0] * s2[0] + h[1] * s2[1];
            if (c1 * c1 + R * c2 * c2 > best) best = c1 * c1 + R * c2 * c2, at = i * 0.01;
        }
        ASSERT_TRUE(state["SHmax"].is_object());
        const double shmax = state["SHmax"]["azimuth"].get<double>();
        EXPECT_LT(std::fabs(std::remainder(shmax - at, 180.0)), 0.1) << shmax << " searched " << at;
        ASSERT_TRUE(state["SHmax"]["interval"].is_array());
        const double lo = state["SHmax"]["interval"][0], hi = state["SHmax"]["interval"][1];
        EXPECT_LE(std::remainder(lo - shmax, 180.0), 0);
        EXPECT_GE(std::remainder(hi - shmax, 180.0), 0);
    }
    // the same in the text
    EXPECT_EQ(run({"--batch", "D.DAT", "--separate", "--bootstrap", "50"}, out, err), 0) << err;
    EXPECT_NE(out.find("  regime: Pure EXTENSIVE   QRw: "), std::string::npos) << out;
    EXPECT_NE(out.find("  95% confidence (50 resamples, seed 1): S1 "), std::string::npos) << out;
    EXPECT_NE(out.find("  SHmax: "), std::string::npos) << out;
}

TEST_F(SeparateCli, WritesTheIndexOnlyWithForce) {
    std::string out, err;
    EXPECT_EQ(run({"--batch", "D.DAT", "--separate", "2", "--write-index"}, out, err), 2);
    EXPECT_NE(err.find("add --force"), std::string::npos) << err;
    EXPECT_EQ(fileBytes("D.DAT"), original);
    ASSERT_EQ(run({"--batch", "D.DAT", "--separate", "2", "--write-index", "--force"}, out, err), 0) << err;
    EXPECT_NE(out.find("data lines changed"), std::string::npos) << out;
    DataFile before, after;
    parseDataFile(original, before);
    ASSERT_EQ(readDataFile("D.DAT", after), 0);
    ASSERT_EQ(after.lines.size(), before.lines.size());
    int agree = 0;
    for (int w = 1; w <= after.dataLineCount(); ++w) {
        std::string a = after.dataLine(w), b = before.dataLine(w);
        a[57] = b[57] = '?';
        EXPECT_EQ(a, b) << "line " << w << ": only column 58 may change";
        // the sample's own set is mostly the state: 1 the normal faults, 2 the strike-slip ones
        agree += columnChar(after.dataLine(w), 58) == columnChar(before.dataLine(w), 58);
    }
    EXPECT_GE(agree, 0.9 * after.dataLineCount());
    // the file now holds the states: a second run changes nothing and needs no --force
    std::string again = fileBytes("D.DAT");
    EXPECT_EQ(run({"--batch", "D.DAT", "--separate", "2", "--write-index"}, out, err), 0) << err;
    EXPECT_EQ(fileBytes("D.DAT"), again);
}

TEST_F(SeparateCli, RefusedOptions) {
    const std::vector<std::vector<const char*>> bad = {
        {"--batch", "D.DAT", "--separate", "5"},
        {"--batch", "D.DAT", "--separate", "x"},
        {"--batch", "D.DAT", "--separate", "--threshold", "0"},
        {"--batch", "D.DAT", "--separate", "--mode", "5"},
        {"--batch", "D.DAT", "--separate", "--bootstrap", "-1"},
        {"--batch", "D.DAT", "--write-index"},
        {"--batch", "MISSING.DAT", "--separate"},
    };
    for (const auto& args : bad) {
        std::string out, err;
        EXPECT_EQ(run(args, out, err), 2) << args[args.size() - 1];
        EXPECT_FALSE(err.empty());
    }
    EXPECT_EQ(fileBytes("D.DAT"), original);
}

} // namespace
