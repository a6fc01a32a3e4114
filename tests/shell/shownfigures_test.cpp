// Ctrl+S on the Mohr diagram, the roses and the stereogram with its histogram: the three files beside the
// data file, holding what the screen showed (points at the stresses recomputed here, class counts made here
// from the data), the line on the bottom row, and failed writes that say why and leave no partial file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "data/datafile.h"
#include "data/datasets.h"
#include "graphics/mohrscreen.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/graphicsmenu.h"
#include "optimisation/misfit.h"
#include "platform/graphics.h"
#include "platform/settings.h"
#include "shell/figurecli.h"
#include "support/fixtures.h"
#include "support/svgpaths.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Vec {
    double x = 0, y = 0, z = 0;
};
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// east, north, up of a line plunging downwards
Vec lineVector(double plunge, double azimuth) {
    const double p = plunge * pi / 180, a = azimuth * pi / 180;
    return {std::cos(p) * std::sin(a), std::cos(p) * std::cos(a), -std::sin(p)};
}

// The tensor of these tests: S1 60/030, S3 horizontal at 120, S2 completing them; R .3, S3 / S1 .2.
struct Tensor {
    Vec axes[3];
    double R = 0.3, ratio = 0.2;
};
Tensor testTensor() {
    Tensor t;
    t.axes[0] = lineVector(60, 30);
    t.axes[2] = lineVector(0, 120);
    t.axes[1] = cross(t.axes[0], t.axes[2]);
    return t;
}

// Normal and shear stress of a plane under S1 = 1, S2 = R, S3 = 0, in double precision.
void reducedStresses(const Tensor& t, double dip, double dipDirection, double& sigma, double& tau) {
    const Vec n = lineVector(90 - dip, dipDirection + 180);
    const double s[3] = {1, t.R, 0};
    double traction[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const double c = dot(n, t.axes[k]) * s[k];
        traction[0] += c * t.axes[k].x, traction[1] += c * t.axes[k].y, traction[2] += c * t.axes[k].z;
    }
    sigma = traction[0] * n.x + traction[1] * n.y + traction[2] * n.z;
    tau = std::sqrt(std::max(0.0, traction[0] * traction[0] + traction[1] * traction[1] +
                                      traction[2] * traction[2] - sigma * sigma));
}

class ShownFigures : public InTempDir {
  protected:
    FaultDataList list;
    void SetUp() override {
        InTempDir::SetUp();
        std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT",
                                   "DIGNE.DAT");
        DataFile file;
        ASSERT_EQ(readDataFile("DIGNE.DAT", file), 0);
        std::array<bool, 10> sets;
        sets.fill(true);
        buildDataList(file, loadedLineCount(file), sets, list);
        ASSERT_GT(list.count(), 20);
        shared().dataDirectory = "";
        shared().dataFileName = "DIGNE.DAT";
        setStereogramFigureHook(writeShownStereogram);
        setMohrFigureHook(writeShownMohr);
        setRoseFigureHook(writeShownRoses);
    }
    void TearDown() override {
        setStereogramFigureHook(nullptr);
        setMohrFigureHook(nullptr);
        setRoseFigureHook(nullptr);
        InTempDir::TearDown();
    }
};

// The bottom text row of the graphics screen, where the writes are reported, without its trailing blanks.
std::string bottomRow() {
    std::string text = graphicsTextRow(framebuffer(), graphicsTextRows);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The scores of the test tensor on the sample and the graphics menu of the optimisation on them.
struct Optimised {
    std::vector<DatumScore> scores;
    CategoryStatistics statistics;
    OptimisationOptions options;
    TensorTexts fields;
    StressMagnitudes magnitudes;
};
Optimised optimise(const FaultDataList& list, const Tensor& t) {
    Optimised o;
    DirectionCosines axes[4] = {};
    for (int k = 0; k < 3; ++k)
        axes[k + 1] = {static_cast<float>(t.axes[k].x), static_cast<float>(t.axes[k].y),
                       static_cast<float>(t.axes[k].z)};
    o.magnitudes.sigma1 = 100, o.magnitudes.R = static_cast<float>(t.R);
    o.magnitudes.ratioS3S1 = static_cast<float>(t.ratio);
    deriveMagnitudes(o.magnitudes);
    o.options.cohesion = 5, o.options.frictionAngle = 30;
    o.scores = scoreData(list, prepareData(list), axes, o.magnitudes, o.options);
    o.statistics = categoriseData(list, o.scores, o.options);
    o.fields[1] = "60/030", o.fields[2] = "30/210", o.fields[3] = "00/120";
    return o;
}
void runGraphicsMenu(const FaultDataList& list, const Optimised& o, const std::string& keys) {
    useHeadless(keys);
    EXPECT_THROW(graphicsMenu({"DIGNE.DAT", "test", list, o.scores, o.statistics, o.options, o.fields,
                               o.magnitudes, list.count()}),
                 KeysExhausted);
}

// Files of the folder, for "nothing else was left".
std::set<std::string> folder() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

// Every fracture the Mohr screen plots is one marker of its category's colour, at the normal and shear stress
// recomputed here from the tensor (the figure's axes run from S3 to S1, read from its largest circle); the
// data the screen leaves out are not in the figure.
TEST_F(ShownFigures, MohrFigureHoldsThePlottedFractures) {
    const Tensor t = testTensor();
    const Optimised o = optimise(list, t);
    std::array<int, 5> perCategory{};
    for (int i = 1; i <= list.count(); ++i)
        if (list[i].weight != 0) ++perCategory[o.scores[i].category];
    ASSERT_GT(perCategory[1] + perCategory[2], 0);
    // SELECT answers Y for the conjugated and reactivated, N for the others (only categories with data ask)
    std::string select = "S";
    for (int c = 1; c <= 4; ++c)
        if (perCategory[c] > 0) select += c <= 2 ? "Y" : "N";
    const struct {
        const char* name;
        std::string keys;
        std::array<bool, 5> shown;
    } cases[] = {
        {"by category", "MC", {false, true, true, true, true}},
        {"selected", "M" + select, {false, true, true, false, false}},
        {"Esc in the selection", "M{Esc}", {false, false, false, false, false}},
    };
    const unsigned colours[4] = {0x000000, 0x0072B2, 0xD55E00, 0x009E73};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("DIGNE-mohr.svg");
        runGraphicsMenu(list, o, c.keys + "\x13");
        EXPECT_EQ(bottomRow(), " DIGNE-mohr.svg, DIGNE-mohr.pdf, DIGNE-mohr.png written");
        for (const char* extension : {".svg", ".pdf", ".png"})
            EXPECT_TRUE(std::filesystem::exists(std::string("DIGNE-mohr") + extension)) << extension;
        const std::vector<svg::Path> paths = svg::paths(fileBytes("DIGNE-mohr.svg"));
        // the largest circle: from S3 (x0, y0) to S1 (x0 + k, y0)
        double x0 = 1e9, x1 = -1e9, y0 = -1e9;
        for (const svg::Path& p : paths)
            if (p.style.find("stroke-width:0.9;") != std::string::npos)
                for (const auto& s : p.subpaths)
                    for (const svg::Point& q : s)
                        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::max(y0, q.y);
        const double k = x1 - x0;
        ASSERT_GT(k, 100);
        std::vector<std::pair<int, svg::Point>> markers; // category, centre
        for (const svg::Path& p : paths) {
            if (p.style.find("stroke-width:0.6;") == std::string::npos) continue;
            const svg::Point m = svg::centre(p);
            if (m.y > y0 + 5) continue; // the legend below the axis
            for (int category = 1; category <= 4; ++category)
                if (svg::paints(p.style, "stroke", colours[category - 1])) markers.push_back({category, m});
        }
        size_t expected = 0;
        for (int i = 1; i <= list.count(); ++i) {
            const FaultDatum& d = list[i];
            const int category = o.scores[i].category;
            if (d.weight == 0 || !c.shown[category]) continue;
            ++expected;
            double sigma, tau;
            reducedStresses(t, d.planeDip, d.planeDipDirection, sigma, tau);
            const double x = x0 + k * sigma, y = y0 - k * tau;
            double best = 1e9;
            for (const auto& [mc, m] : markers)
                if (mc == category) best = std::min(best, std::hypot(m.x - x, m.y - y));
            EXPECT_LT(best, 0.5) << "line " << d.lineNumber << " category " << category;
        }
        EXPECT_EQ(markers.size(), expected);
    }
}

namespace {
// The petals of each rose of a figure: per rose (in reading order) its centre and, per petal, the angle of
// its middle on the page (degrees, clockwise from the right, y down) and its radius.
struct Petal {
    double angle = 0, radius = 0;
};
struct Rose {
    svg::Point centre;
    std::vector<Petal> petals;
};
std::vector<Rose> rosesOf(const std::string& svgText) {
    std::vector<Rose> roses;
    for (const svg::Path& p : svg::paths(svgText)) {
        if (!svg::paints(p.style, "fill", 0x4D4D4D) || p.subpaths.empty() || p.subpaths[0].size() < 3)
            continue;
        const auto& s = p.subpaths[0];
        const svg::Point c = s[0];
        // the arc's middle point: the sampled point farthest along from its first point
        const svg::Point a = s[1], b = s[s.size() - 2];
        const double r = std::hypot(a.x - c.x, a.y - c.y);
        const double a1 = std::atan2(a.y - c.y, a.x - c.x), a2 = std::atan2(b.y - c.y, b.x - c.x);
        double middle = (a1 + a2) / 2;
        if (std::fabs(a2 - a1) > pi) middle += pi; // the arc crosses the negative x axis
        auto at = std::find_if(roses.begin(), roses.end(), [&](const Rose& r) {
            return std::hypot(r.centre.x - c.x, r.centre.y - c.y) < 1e-3;
        });
        if (at == roses.end()) {
            roses.push_back({c, {}});
            at = roses.end() - 1;
        }
        double degrees = std::fmod(middle * 180 / pi + 720, 360.0);
        at->petals.push_back({degrees, r});
    }
    std::sort(roses.begin(), roses.end(), [](const Rose& a, const Rose& b) {
        return std::fabs(a.centre.y - b.centre.y) > 30 ? a.centre.y < b.centre.y : a.centre.x < b.centre.x;
    });
    return roses;
}

enum class Rosed { dip, strike, dipDirection, plunge, azimuth };

// Class sums counted here from the data: class width, number of classes, and the class of each datum.
std::map<int, double> countsOf(const FaultDataList& list, Rosed kind) {
    std::map<int, double> counts;
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        const bool plane = kind == Rosed::dip || kind == Rosed::strike || kind == Rosed::dipDirection;
        if (d.weight == 0) continue;
        if (plane && d.planeDip == 0 && d.planeDipDirection == 0) continue;
        if (!plane && d.linePlunge == 0 && d.lineAzimuth == 0) continue;
        double v = 0, width = 10;
        int classes = 36;
        switch (kind) {
        case Rosed::dip:
            v = d.planeDip, width = 5, classes = 18;
            break;
        case Rosed::plunge:
            v = d.linePlunge, width = 5, classes = 18;
            break;
        case Rosed::strike:
            v = std::fmod(d.planeDipDirection + 90 + 720, 180.0), classes = 18;
            break;
        case Rosed::dipDirection:
            v = std::fmod(d.planeDipDirection + 720, 360.0);
            break;
        case Rosed::azimuth:
            v = std::fmod(d.lineAzimuth + 720, 360.0);
            break;
        }
        counts[std::min(classes - 1, static_cast<int>(v / width))] += d.weight;
    }
    return counts;
}

// The class of a petal from its angle: quarter roses from the horizontal downwards in 5 degrees, the others
// from north clockwise in 10 degrees (strikes folded onto 0-180).
int classOf(const Petal& p, Rosed kind) {
    if (kind == Rosed::dip || kind == Rosed::plunge) return static_cast<int>(p.angle / 5);
    const double azimuth = std::fmod(p.angle + 90, 360.0);
    return static_cast<int>((kind == Rosed::strike ? std::fmod(azimuth, 180.0) : azimuth) / 10);
}

// Each class holding data has its petals (two for a strike), at radii in the ratio of the counts.
void expectRose(const Rose& rose, const std::map<int, double>& counts, Rosed kind) {
    double most = 0, largest = 0;
    for (const auto& [c, n] : counts)
        most = std::max(most, n);
    for (const Petal& p : rose.petals)
        largest = std::max(largest, p.radius);
    std::map<int, int> petals;
    for (const Petal& p : rose.petals) {
        const int c = classOf(p, kind);
        ++petals[c];
        ASSERT_TRUE(counts.count(c)) << "a petal in the empty class " << c;
        EXPECT_NEAR(p.radius / largest, counts.at(c) / most, 1e-3) << "class " << c;
    }
    for (const auto& [c, n] : counts)
        EXPECT_EQ(petals[c], kind == Rosed::strike ? 2 : 1) << "class " << c;
}
} // namespace

// The roses written are those shown, in screen order, and their classes hold what the test counts from the
// data; some data of weight .25 show that the classes are weighed as on the screen.
TEST_F(ShownFigures, RoseFigureHoldsTheRosesShown) {
    for (int i = 1; i <= list.count(); i += 4)
        list[i].weight = 0.25f;
    const struct {
        const char* name;
        const char* keys;
        std::vector<Rosed> kinds;
    } cases[] = {
        {"dip and strike", "YPAA", {Rosed::dip, Rosed::strike}},
        {"dip and dip direction", "NPAB", {Rosed::dip, Rosed::dipDirection}},
        {"slip lines", "YSA", {Rosed::plunge, Rosed::azimuth}},
        {"all four", "YAA", {Rosed::dip, Rosed::strike, Rosed::plunge, Rosed::azimuth}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("DIGNE-rose.svg");
        std::string weighting;
        useHeadless(std::string(c.keys) + "\x13");
        EXPECT_THROW(showRoseDiagrams("DIGNE.DAT", "test", stereogramDataOf(list), list.count(), weighting),
                     KeysExhausted);
        EXPECT_EQ(bottomRow(), " DIGNE-rose.svg, DIGNE-rose.pdf, DIGNE-rose.png written");
        for (const char* extension : {".pdf", ".png"})
            EXPECT_TRUE(std::filesystem::exists(std::string("DIGNE-rose") + extension)) << extension;
        const std::vector<Rose> roses = rosesOf(fileBytes("DIGNE-rose.svg"));
        ASSERT_EQ(roses.size(), c.kinds.size());
        for (size_t k = 0; k < roses.size(); ++k) {
            SCOPED_TRACE(k);
            expectRose(roses[k], countsOf(list, c.kinds[k]), c.kinds[k]);
        }
    }
}

// From the optimisation's graphics menu, the roses of computed shears are those of the shear directions
// recomputed here from the tensor (non activated data have none), and the caption says what the lines are.
TEST_F(ShownFigures, RosesOfComputedShears) {
    const Tensor t = testTensor();
    Optimised o = optimise(list, t);
    o.options.weighting = "Y";
    runGraphicsMenu(list, o, std::string("RBYSA") + "\x13");
    EXPECT_EQ(bottomRow(), " DIGNE-rose.svg, DIGNE-rose.pdf, DIGNE-rose.png written");
    std::map<int, double> plunges, azimuths;
    int shears = 0;
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        if (d.weight == 0 || o.scores[i].category == categoryNonActivated) continue;
        const Vec n = lineVector(90 - d.planeDip, d.planeDipDirection + 180);
        const double s[3] = {1, t.R, 0};
        Vec traction;
        for (int k = 0; k < 3; ++k) {
            const double c = dot(n, t.axes[k]) * s[k];
            traction.x += c * t.axes[k].x, traction.y += c * t.axes[k].y, traction.z += c * t.axes[k].z;
        }
        const double normal = dot(traction, n);
        Vec shear{traction.x - normal * n.x, traction.y - normal * n.y, traction.z - normal * n.z};
        if (shear.z > 0) shear = {-shear.x, -shear.y, -shear.z}; // as a line, downwards
        const double length = std::sqrt(dot(shear, shear));
        const double plunge = std::asin(-shear.z / length) * 180 / pi;
        const double azimuth = std::fmod(std::atan2(shear.x, shear.y) * 180 / pi + 360, 360.0);
        plunges[std::min(17, static_cast<int>(plunge / 5))] += d.weight;
        azimuths[std::min(35, static_cast<int>(azimuth / 10))] += d.weight;
        ++shears;
    }
    const std::vector<Rose> roses = rosesOf(fileBytes("DIGNE-rose.svg"));
    ASSERT_EQ(roses.size(), 2u);
    expectRose(roses[0], plunges, Rosed::plunge);
    expectRose(roses[1], azimuths, Rosed::azimuth);
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) absent";
    ASSERT_EQ(std::system("pdftotext DIGNE-rose.pdf rose.txt"), 0);
    EXPECT_NE(fileBytes("rose.txt").find("n = " + std::to_string(shears) + " computed shears"),
              std::string::npos)
        << fileBytes("rose.txt");
}

// With the histogram of slip deviations on the stereogram, Ctrl+S writes it beside the stereogram: its bars
// in classes of 5 degrees, the joints left out and the data sets answered N too.
TEST_F(ShownFigures, HistogramBesideTheStereogram) {
    StereogramData d = stereogramDataOf(list);
    for (int i = 1; i <= list.count(); ++i)
        d.alpha[i] = static_cast<float>((i * 7) % 75);
    d.dataType[2] = 4, d.alpha[2] = 170; // a joint: not in the histogram
    StereogramTensor tensor;
    tensor.s1 = {60, 30}, tensor.s2 = {30, 210}, tensor.s3 = {0, 120};
    tensor.R = 0.3f;
    std::set<int> indexes;
    for (int i = 1; i <= list.count(); ++i)
        indexes.insert(d.index[i]);
    ASSERT_GE(indexes.size(), 2u);
    const int left = *indexes.rbegin(); // the last data set with data, answered N
    std::string select = "S";
    for (int index = 0; index <= left; ++index) {
        bool has = false;
        for (int i = 1; i <= list.count(); ++i)
            has = has || (d.index[i] == index && d.weight[i] != 0);
        if (has) select += index == left ? "N" : "Y";
    }
    useHeadless(select + "G\x13");
    EXPECT_THROW(showStereogram("DIGNE.DAT", "test", d, list.count(), tensor, 1, 1, "N", "B"), KeysExhausted);
    EXPECT_EQ(bottomRow(), " DIGNE-stereogram.svg/.pdf/.png and DIGNE-histogram.svg/.pdf/.png written");
    for (const char* kind : {"stereogram", "histogram"})
        for (const char* extension : {".svg", ".pdf", ".png"})
            EXPECT_TRUE(std::filesystem::exists(std::string("DIGNE-") + kind + extension))
                << kind << extension;
    std::map<int, double> counts;
    for (int i = 1; i <= list.count(); ++i)
        if (d.dataType[i] != 4 && d.weight[i] != 0 && d.index[i] != left)
            counts[static_cast<int>(d.alpha[i] / 5)] += d.weight[i];
    // bars: filled rectangles on a common base, their left edges on the class boundaries
    std::vector<std::array<double, 3>> bars; // left, width, height
    for (const svg::Path& p : svg::paths(fileBytes("DIGNE-histogram.svg"))) {
        if (!svg::paints(p.style, "fill", 0x4D4D4D) || p.subpaths.empty()) continue;
        double xl = 1e9, xr = -1e9, yt = 1e9, yb = -1e9;
        for (const svg::Point& q : p.subpaths[0])
            xl = std::min(xl, q.x), xr = std::max(xr, q.x), yt = std::min(yt, q.y), yb = std::max(yb, q.y);
        bars.push_back({xl, xr - xl, yb - yt});
    }
    ASSERT_EQ(bars.size(), counts.size());
    std::sort(bars.begin(), bars.end());
    const double width = bars[0][1], axis = bars[0][0] - width * counts.begin()->first; // the 0 of the axis
    double most = 0, tallest = 0;
    for (const auto& [c, n] : counts)
        most = std::max(most, n);
    for (const auto& b : bars)
        tallest = std::max(tallest, b[2]);
    EXPECT_NEAR(width * 36, 280, 0.2); // 36 classes of 5 over 0-180 degrees (cairo keeps 1/256 pt)
    for (const auto& b : bars) {
        const int c = static_cast<int>(std::lround((b[0] - axis) / width));
        ASSERT_TRUE(counts.count(c)) << "a bar in the empty class " << c;
        EXPECT_NEAR(b[2] / tallest, counts.at(c) / most, 1e-3) << "class " << c;
    }
}

// A write that fails says which file and why on the bottom row, leaves nothing half-written, and the files
// before it complete: a directory at a figure's name, a folder the user may not write to.
TEST_F(ShownFigures, FailedWritesSayWhyAndLeaveNoPartialFile) {
    const Optimised o = optimise(list, testTensor());
    std::filesystem::create_directory("DIGNE-mohr.pdf");
    runGraphicsMenu(list, o, "MC\x13");
    EXPECT_NE(bottomRow().find("DIGNE-mohr.pdf"), std::string::npos) << bottomRow();
    EXPECT_NE(bottomRow().find("Is a directory"), std::string::npos) << bottomRow();
    EXPECT_TRUE(std::filesystem::is_directory("DIGNE-mohr.pdf"));
    EXPECT_TRUE(std::filesystem::is_empty("DIGNE-mohr.pdf"));
    EXPECT_EQ(folder(),
              (std::set<std::string>{"DIGNE.DAT", "DIGNE-mohr.svg", "DIGNE-mohr.pdf", "picture.pic"}));
    EXPECT_NE(fileBytes("DIGNE-mohr.svg").find("</svg>"), std::string::npos);

    // the test folder is not the unprivileged user's: nothing may be written into it
    std::filesystem::remove_all("DIGNE-mohr.pdf");
    std::filesystem::remove("DIGNE-mohr.svg");
    const std::set<std::string> before = folder();
    const int status = runUnprivileged([&] {
        std::string weighting;
        useHeadless(std::string("YAA") + "\x13");
        try {
            showRoseDiagrams("DIGNE.DAT", "test", stereogramDataOf(list), list.count(), weighting);
        } catch (const KeysExhausted&) {
        }
        const std::string note = bottomRow();
        return note.find("DIGNE-rose.svg") != std::string::npos &&
                       note.find("Permission denied") != std::string::npos
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder(), before);
}
