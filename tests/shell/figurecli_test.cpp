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
#include "data/notations.h"
#include "dihedron/diederscreen.h"
#include "dihedron/orthogonalisationkey.h"
#include "figures/canvas.h"
#include "figures/diederfigure.h"
#include "figures/ratiofigure.h"
#include "figures/stereofigure.h"
#include "geometry/orthogonalise.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/ratiofigurehook.h"
#include "optimisation/searchscreen.h"
#include "optimisation/synthetic.h"
#include "platform/graphics.h"
#include "platform/settings.h"
#include "shell/figurecli.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/svgpaths.h"

namespace {

constexpr double degree = M_PI / 180;

// Where the equal-area formula puts the line plunge/azimuth on a net of centre (cx, cy) and radius R.
svg::Point onNet(double cx, double cy, double R, double plunge, double azimuth) {
    const double r = R * std::sqrt(2.0) * std::sin((90 - plunge) / 2 * degree);
    return {cx + r * std::sin(azimuth * degree), cy - r * std::cos(azimuth * degree)};
}

// The centre of the symbol filled with colour nearest to want, and its distance.
double nearestFill(const std::string& svgText, unsigned colour, const svg::Point& want,
                   svg::Point* found = nullptr) {
    double best = 1e9;
    for (const svg::Path& p : svg::paths(svgText))
        if (svg::paints(p.style, "fill", colour)) {
            const svg::Point c = svg::centre(p);
            if (std::hypot(c.x - want.x, c.y - want.y) < best) {
                best = std::hypot(c.x - want.x, c.y - want.y);
                if (found) *found = c;
            }
        }
    return best;
}

// The drawn frame of a ratio figure (left, right, top, bottom) and R of a point on it.
struct Frame {
    double left = 0, right = 0, top = 0, bottom = 0;
};
Frame frameOf(const std::string& svgText) {
    Frame f;
    for (const svg::Path& p : svg::paths(svgText))
        if (svg::paints(p.style, "stroke", 0x000000) && p.style.find("fill:none") != std::string::npos &&
            !p.subpaths.empty() && p.subpaths[0].size() == 5) {
            Frame g{p.subpaths[0][0].x, p.subpaths[0][0].x, p.subpaths[0][0].y, p.subpaths[0][0].y};
            for (const svg::Point& q : p.subpaths[0])
                g.left = std::fmin(g.left, q.x), g.right = std::fmax(g.right, q.x),
                g.top = std::fmin(g.top, q.y), g.bottom = std::fmax(g.bottom, q.y);
            if (g.right - g.left > 100) return g;
        }
    return f;
}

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
    // Every datum of DIGNE.DAT, as the program's screens get them, with DIGNE.DAT the current data file in
    // this folder and the lower equal-area net.
    void showDigne(FaultDataList& list) {
        DataFile file;
        ASSERT_EQ(readDataFile("DIGNE.DAT", file), 0);
        std::array<bool, 10> sets;
        sets.fill(true);
        buildDataList(file, loadedLineCount(file), sets, list);
        shared().dataDirectory = "";
        shared().dataFileName = "DIGNE.DAT";
        shared().projection = "SCHMIDT", shared().hemisphere = "LOWER";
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
    FaultDataList list;
    ASSERT_NO_FATAL_FAILURE(showDigne(list));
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

// Ctrl+S writes the net as it is shown: the Kamb contours K has put on (of the poles, then of the lines) and
// the planes as poles in plotting mode P; the figure's own words (read back from the PDF) say which.
TEST_F(FigureRun, CtrlSKeepsTheContoursAndPolesShown) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) absent";
    FaultDataList list;
    ASSERT_NO_FATAL_FAILURE(showDigne(list));
    setStereogramFigureHook(writeShownStereogram);
    struct {
        const char* keys;
        const char* present;
        const char* absent;
    } cases[] = {
        {"AG", "index 1: n = 51 (planes, slip lines with sense)", "Kamb contours"},
        {"AGK", "Kamb contours of the poles of planes", "Kamb contours of the slip lines"},
        {"AGKK", "Kamb contours of the slip lines", "Kamb contours of the poles"},
        {"AP", "(poles of planes, slip lines)", "Kamb contours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove("DIGNE-stereogram.pdf");
        useHeadless(std::string(c.keys) + "\x13");
        EXPECT_THROW(showStereogram("DIGNE.DAT", "test", stereogramDataOf(list), list.count(),
                                    StereogramTensor{}, 3, 1, "N", "B"),
                     KeysExhausted);
        ASSERT_EQ(std::system("pdftotext -raw DIGNE-stereogram.pdf shown.txt"), 0);
        // pdftotext may break a legend line anywhere: compare with the breaks taken out
        std::string text;
        for (char ch : fileBytes("shown.txt"))
            text += ch == '\n' ? ' ' : ch;
        EXPECT_NE(text.find(c.present), std::string::npos) << text;
        EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
    setStereogramFigureHook(nullptr);
}

// --poles draws the planes of the stereogram as poles, as plotting mode P does on the screen.
TEST_F(FigureRun, PolesFromTheCommandLine) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) absent";
    for (const bool poles : {false, true}) {
        const Outcome figure =
            run(std::string("--figure stereogram DIGNE.DAT net.pdf") + (poles ? " --poles" : ""));
        ASSERT_EQ(figure.status, 0) << figure.err;
        ASSERT_EQ(std::system("pdftotext -raw net.pdf net.txt"), 0);
        const std::string text = fileBytes("net.txt");
        EXPECT_EQ(text.find("(poles of planes, slip lines)") != std::string::npos, poles) << text;
        EXPECT_EQ(text.find("(planes, slip lines with sense)") != std::string::npos, !poles) << text;
    }
}

// The stereogram of separated states: each state's axes in its set's colour at their projected points, and
// none where the screen gave a state no tensor.
TEST_F(FigureRun, ShownStatesCarryTheirOwnAxes) {
    FaultDataList list;
    ASSERT_NO_FATAL_FAILURE(showDigne(list));
    StereogramData shown = stereogramDataOf(list);
    for (int i = 1; i <= list.count(); ++i)
        shown.index[i] = i % 2 + 1; // two states, set 1 drawn first
    const AxisOrientation state1[3] = {{82, 100}, {8, 288}, {1, 198}},
                          state2[3] = {{4, 136}, {85, 285}, {2, 45}};
    StereogramData::IndexAxes a;
    a.index = 2;
    std::copy(state2, state2 + 3, a.axis);
    shown.indexAxes.push_back(a);
    ASSERT_NE(writeShownStereogram(shown, list.count(), nullptr, false).find("written"), std::string::npos);
    const std::string bytes = fileBytes("DIGNE-stereogram.svg");
    const StereogramLayout l = stereogramLayout(StereogramFigure{});
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(
            nearestFill(bytes, setColourOf(1), onNet(l.cx, l.cy, l.R, state2[k].plunge, state2[k].azimuth)),
            0.5)
            << "state 2, S" << k + 1;
        EXPECT_GT(
            nearestFill(bytes, setColourOf(0), onNet(l.cx, l.cy, l.R, state1[k].plunge, state1[k].azimuth)),
            0.5)
            << "state 1 has no tensor, S" << k + 1;
    }
}

// The counting net's P and T stars sit where the projection puts the orthogonalised S1 and S3 of the
// right-dihedron computation on the same data, and the figure names the counted data.
TEST_F(FigureRun, DiederShowsTheAxesOfTheRightDihedra) {
    const Outcome figure = run("--figure dieder DIGNE.DAT net.svg");
    ASSERT_EQ(figure.status, 0) << figure.err;
    EXPECT_EQ(figure.out, "wrote net.svg\n");
    DataFile file;
    ASSERT_EQ(readDataFile("DIGNE.DAT", file), 0);
    std::array<bool, 10> sets;
    sets.fill(true);
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), sets, list);
    CountingGrid grid;
    ASSERT_EQ(readCountingGrid(grid), 0);
    DiederResult result;
    runPasses(list, DiederOptions{}, grid, result);
    ASSERT_TRUE(extractAxes(grid, result));
    std::string texts[4];
    for (int k = 1; k <= 3; ++k)
        texts[k] = axisText(result.mean[k].plunge, result.mean[k].azimuth);
    if (!axisTextsPerpendicular(texts)) orthogonaliseAxisTexts(1, texts);
    const std::string bytes = fileBytes("net.svg");
    const DiederLayout l = diederLayout(DiederFigure{});
    for (int k : {1, 3}) {
        float plunge = 0, azimuth = 0;
        readOrientationText(texts[k], plunge, azimuth);
        EXPECT_LT(nearestFill(bytes, axisColours[k - 1], onNet(l.cx, l.cy, l.R, plunge, azimuth)), 0.5)
            << "S" << k << " " << texts[k];
    }
}

// Ctrl+S on the counting net of data made from a known tensor: three files named after the data file, and P
// (S1) and T (S3) drawn within the method's reach of the tensor's axes.
TEST_F(FigureRun, CtrlSOnTheCountingNetWritesItsFigure) {
    const synthetic::Tensor truth = synthetic::makeTensor(70, 120, 15, 330, 0.4);
    FaultDataList list = synthetic::generate(truth, 120, 7).list;
    shared().dataDirectory = "";
    shared().dataFileName = "SYNTH.DAT";
    shared().projection = "SCHMIDT", shared().hemisphere = "LOWER";
    setDiederFigureHook(writeShownDieder);
    TensorTexts tensor{};
    useHeadless("{Esc}" + orthogonalisationKey(list) + "{F9}HN" + "\x13");
    EXPECT_THROW(diederProgram("SYNTH.DAT", list, list.count(), "Synthetic", tensor), KeysExhausted);
    EXPECT_TRUE(graphicsActive());
    leaveGraphics();
    setDiederFigureHook(nullptr);
    for (const char* extension : {".svg", ".pdf", ".png"})
        EXPECT_TRUE(std::filesystem::exists(std::string("SYNTH-dieder") + extension)) << extension;
    const std::string bytes = fileBytes("SYNTH-dieder.svg");
    const DiederLayout l = diederLayout(DiederFigure{});
    for (int k : {0, 2}) {
        double plunge, azimuth;
        synthetic::toOrientation(truth.axis[k], plunge, azimuth);
        // the star nearest the true axis, taken back to a direction on the net
        svg::Point at;
        nearestFill(bytes, axisColours[k], onNet(l.cx, l.cy, l.R, plunge, azimuth), &at);
        double p, a;
        ASSERT_TRUE(netDirection(NetView{}, l.cx, l.cy, l.R, at.x, at.y, p, a));
        const synthetic::Vec drawn = synthetic::fromOrientation(p, a);
        const double angle =
            std::acos(std::fmin(1.0, std::fabs(synthetic::dot(drawn, truth.axis[k])))) / degree;
        EXPECT_LT(angle, 15) << "S" << k + 1 << " drawn at " << p << "/" << a;
    }
}

// Ctrl+S on the plot of the ratio search, over data made with R = 0.4 about axes held at the true ones: the
// figure's optimum lies at R = 0.4 on its drawn frame.
TEST_F(FigureRun, CtrlSOnTheRatioCurveWritesItsFigure) {
    const synthetic::Tensor truth = synthetic::makeTensor(60, 40, 25, 200, 0.4);
    FaultDataList list = synthetic::generate(truth, 60, 3).list;
    const PreparedData vectors = prepareData(list);
    OptimisationOptions options;
    options.optimisationMode = 1; // the mean slip deviation: 0 at the true tensor
    shared().dataDirectory = "";
    shared().dataFileName = "SYNTH.DAT";
    setRatioFigureHook(writeShownRatio);
    SearchContext ctx = screenSearchContext(list, vectors, options, "Synthetic");
    DirectionCosines axes[4];
    for (int k = 0; k < 3; ++k)
        axes[k + 1] =
            DirectionCosines{static_cast<float>(truth.axis[k][0]), static_cast<float>(truth.axis[k][1]),
                             static_cast<float>(truth.axis[k][2])};
    useHeadless(std::string("\x13") + "x");
    const SearchResult found = ratioSearch(1, axes, 0.5f, 0, ctx, true);
    setRatioFigureHook(nullptr);
    EXPECT_NEAR(found.value, 0.4, 0.02);
    for (const char* extension : {".svg", ".pdf", ".png"})
        EXPECT_TRUE(std::filesystem::exists(std::string("SYNTH-ratio") + extension)) << extension;
    const std::string bytes = fileBytes("SYNTH-ratio.svg");
    const Frame frame = frameOf(bytes);
    ASSERT_GT(frame.right - frame.left, 100);
    // the optimum, the one vermillion diamond inside the frame
    int markers = 0;
    for (const svg::Path& p : svg::paths(bytes))
        if (svg::paints(p.style, "fill", 0xD55E00)) {
            const svg::Point c = svg::centre(p);
            if (c.x < frame.left || c.x > frame.right || c.y < frame.top || c.y > frame.bottom) continue;
            ++markers;
            EXPECT_NEAR((c.x - frame.left) / (frame.right - frame.left), 0.4, 0.02);
        }
    EXPECT_EQ(markers, 1);
}

// In a mode whose ratio search scores no datum, ratio alone is refused and all leaves it out and says so.
TEST_F(FigureRun, RatioWithoutACurve) {
    const Outcome alone = run("--figure ratio DIGNE.DAT r.svg --mode 3");
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("fits no curve in mode 3"), std::string::npos) << alone.err;
    EXPECT_FALSE(std::filesystem::exists("r.svg"));
    const Outcome all = run("--figure all DIGNE.DAT o.svg --mode 3");
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("o-ratio.svg not written: the ratio search fits no curve in mode 3"),
              std::string::npos)
        << all.out;
    EXPECT_TRUE(std::filesystem::exists("o-dieder.svg"));
    EXPECT_FALSE(std::filesystem::exists("o-ratio.svg"));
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
        {"--contours", "--contours"},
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
