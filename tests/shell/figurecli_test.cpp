// kestra --figure run as a user would: the real binary, the stereogram's S1 where --batch puts it, the files
// of `all`, and the refusals (one line, status 2, nothing written, never over the data file).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/datafile.h"
#include "data/datasets.h"
#include "figures/stereofigure.h"
#include "graphics/stereogramscreen.h"
#include "platform/settings.h"
#include "shell/figurecli.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/svgpaths.h"

namespace {

class FigureRun : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT",
                                   "DIGNE.DAT");
        // the counting grid of the right dihedra, as the installation holds it
        std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def",
                                   "griddata.def");
    }
};

// The S1 star of the figure sits where the equal-area formula puts the S1 that --batch prints.
TEST_F(FigureRun, StereogramShowsTheBatchTensor) {
    const Outcome batch = run("--batch DIGNE.DAT --sets 1 --json");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const nlohmann::json j = nlohmann::json::parse(batch.out);
    const Outcome figure = run("--figure stereogram DIGNE.DAT net.svg --sets 1");
    ASSERT_EQ(figure.status, 0) << figure.err;
    EXPECT_EQ(figure.out, "wrote net.svg\n");
    const double plunge = j["S1"]["plunge"], azimuth = j["S1"]["azimuth"];
    const StereogramLayout l = stereogramLayout(StereogramFigure{});
    const double r = l.R * std::sqrt(2.0) * std::sin((90 - plunge) / 2 * M_PI / 180);
    const double x = l.cx + r * std::sin(azimuth * M_PI / 180), y = l.cy - r * std::cos(azimuth * M_PI / 180);
    double best = 1e9;
    for (const svg::Path& p : svg::paths(fileBytes("net.svg")))
        if (svg::paints(p.style, "fill", axisColours[0])) {
            const svg::Point c = svg::centre(p);
            best = std::fmin(best, std::hypot(c.x - x, c.y - y));
        }
    EXPECT_LT(best, 0.5);
}

// Ctrl+S on the program's stereogram writes the figure of what is shown beside the data file, named after it,
// and says so on the bottom row; the shown tensor's S1 sits at its projected point.
TEST_F(FigureRun, CtrlSOnTheStereogramWritesTheShownFigure) {
    DataFile file;
    ASSERT_EQ(readDataFile("DIGNE.DAT", file), 0);
    std::array<bool, 10> sets;
    sets.fill(true);
    FaultDataList list;
    buildDataList(file, loadedLineCount(file), sets, list);
    shared().dataDirectory = "";
    shared().dataFileName = "DIGNE.DAT";
    shared().projection = "SCHMIDT", shared().hemisphere = "LOWER";
    setStereogramFigureHook(writeShownStereogram);
    StereogramTensor tensor;
    tensor.s1 = {80, 100}, tensor.s2 = {8, 288}, tensor.s3 = {2, 198};
    tensor.R = 0.35f;
    useHeadless(std::string("AG") + "\x13");
    EXPECT_THROW(
        showStereogram("DIGNE.DAT", "test", stereogramDataOf(list), list.count(), tensor, 2, 1, "N", "B"),
        KeysExhausted);
    setStereogramFigureHook(nullptr);
    for (const char* extension : {".svg", ".pdf", ".png"})
        EXPECT_TRUE(std::filesystem::exists(std::string("DIGNE-stereogram") + extension)) << extension;
    EXPECT_EQ(fileBytes("DIGNE-stereogram.pdf").rfind("%PDF-", 0), 0u);
    const StereogramLayout l = stereogramLayout(StereogramFigure{});
    const double r = l.R * std::sqrt(2.0) * std::sin((90 - 80) / 2.0 * M_PI / 180);
    const double x = l.cx + r * std::sin(100 * M_PI / 180), y = l.cy - r * std::cos(100 * M_PI / 180);
    double best = 1e9;
    for (const svg::Path& p : svg::paths(fileBytes("DIGNE-stereogram.svg")))
        if (svg::paints(p.style, "fill", axisColours[0])) {
            const svg::Point c = svg::centre(p);
            best = std::fmin(best, std::hypot(c.x - x, c.y - y));
        }
    EXPECT_LT(best, 0.5);
}

TEST_F(FigureRun, AllWritesOneFilePerKind) {
    const Outcome r = run("--figure all DIGNE.DAT out.pdf --dpi 150");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* kind : {"stereogram", "mohr", "rose", "histogram", "dieder", "ratio"}) {
        const std::string bytes = fileBytes(std::string("out-") + kind + ".pdf");
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << kind;
    }
    EXPECT_FALSE(std::filesystem::exists("out.pdf"));
}

TEST_F(FigureRun, RefusalsAreOneLineAndWriteNothing) {
    // a data file whose name ends like a figure: the figure must not replace it, however it is named
    std::filesystem::copy_file("DIGNE.DAT", "site.svg");
    std::filesystem::create_symlink("site.svg", "link.svg");
    const std::string data = fileBytes("site.svg");
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--figure stereogram site.svg ./site.svg", "is the data file"},
        {"--figure stereogram site.svg link.svg", "is the data file"},
        {"--figure pie DIGNE.DAT x.svg", "--figure takes stereogram"},
        {"--figure rose DIGNE.DAT x.eps", "must end in .svg, .pdf or .png"},
        {"--figure rose DIGNE.DAT x.png --dpi 5", "--dpi takes 10 to 2400"},
        {"--figure rose DIGNE.DAT x.svg --net polar", "--net takes schmidt or wulff"},
        {"--figure rose DIGNE.DAT x.svg --hemisphere middle", "--hemisphere takes lower or upper"},
        {"--figure rose missing.DAT x.svg", "cannot read data file missing.DAT"},
        {"--figure rose DIGNE.DAT x.svg --sets 7", "data set 7 holds no data"},
        {"--dpi 300", "--dpi"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_TRUE(r.out.empty()) << c.arguments;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
    }
    EXPECT_EQ(fileBytes("site.svg"), data);
    EXPECT_TRUE(std::filesystem::is_symlink("link.svg"));
    EXPECT_FALSE(std::filesystem::exists("x.svg") || std::filesystem::exists("x.png"));
}

} // namespace
