// The best fit in the automatic optimisation's run menu and the confidence box of the optimisation screen,
// driven by keys on the headless screen, on data made from a known tensor.
#include <cmath>
#include <random>

#include "data/notations.h"
#include "geometry/common.h"
#include "inversion/bestfit.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/confidencescreen.h"
#include "optimisation/processing.h"
#include "optimisation/shearscreen.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "results/tensorlist.h"
#include "support/fixtures.h"
#include "synthetic.h"

namespace {

class BestFitScreen : public InTempDir {
  protected:
    // An oblique tensor the table's start (S1 vertical) is far from.
    synthetic::Tensor truth = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    FaultDataList list = synthetic::generate(truth, 40).list;
    bool run(const std::string& keys) {
        // the table starts from the list's last tensor: the default one, S1 vertical
        TensorTexts t{};
        t[1] = "90/000", t[2] = "00/090", t[3] = "00/000", t[9] = ".5", t[10] = "0";
        if (appendTensorEntry("", "SITE.DAT", "Dieder method", 40, 40, t, 1, 1, "") != 0) return false;
        useHeadless(keys);
        try {
            runOptimisation("SITE.DAT", list, list.count());
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    // the axis texts of the table: S1, S2, S3 on row 6
    double shownAxisError(int axis) {
        static const int columns[3] = {28, 41, 54};
        float plunge = 0, azimuth = 0;
        readOrientationText(rowSpan(6, columns[axis], columns[axis] + 5), plunge, azimuth);
        return synthetic::axisAngle(synthetic::fromOrientation(plunge, azimuth), truth.axis[axis]);
    }
};

TEST_F(BestFitScreen, RunMenuBestFitFillsTheTableAndIsListed) {
    // F8, the best fit, accept it, process it
    EXPECT_TRUE(run("X{F8}KL{Enter}{Enter}{Esc}"));
    // the table shows whole degrees, orthogonalised on processing: within two degrees of the generating axes
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_LT(shownAxisError(axis), 2.0) << axis;
    // the composite function of the default mode has its least value a little off the generating R (its
    // stress terms pull it): the table shows the best fit's own R
    OptimisationOptions options;
    FastData data = fastData(list, prepareData(list), options);
    BestFitTensor direct = bestFit(data, 0);
    EXPECT_NEAR(textValue(rowSpan(10, 44, 47)), direct.R, 0.0015);
    EXPECT_NEAR(direct.R, 0.7, 0.05);
    std::string bytes;
    ASSERT_EQ(readFileBytes("SITE.kes", bytes), 0);
    EXPECT_EQ(splitLines(bytes).size(), 3u); // heading, the start, the processed best fit
}

// The table shows the best fit's whole degrees, but processing it scores the tensor as found: the F of the
// screen is the F of the unrounded tensor (the one the script mode prints), until a field is edited.
TEST_F(BestFitScreen, ProcessedBestFitScoresTheUnroundedTensor) {
    // mode 1, where the whole degrees show most
    Settings settings = firstStartSettings();
    settings.optimisationMode = 1;
    ASSERT_EQ(writeSettings(settings), 0);
    std::mt19937 rng(3);
    list = synthetic::withSlipNoise(list, 3, rng);
    EXPECT_TRUE(run("X{F8}KL{Enter}{Enter}{Esc}"));
    OptimisationOptions options;
    options.optimisationMode = 1;
    PreparedData vectors = prepareData(list);
    FastData data = fastData(list, vectors, options);
    AutomaticState specified =
        automaticOptimum(list, vectors, options, automaticStart({"", "90/000", "00/090", "00/000"}, 0.5f, 0));
    BestFitTensor direct = bestFit(data, 0, {tensorOfState(specified, data, 0)});
    DirectionCosines axes[4];
    bestFitAxes(direct, axes);
    StressMagnitudes m;
    m.sigma1 = 100, m.R = static_cast<float>(direct.R), m.ratioS3S1 = 0;
    deriveMagnitudes(m);
    FaultDataList scored = list;
    ProcessingResult r = processTensor(scored, vectors, axes, m, options, scored.count());
    EXPECT_NEAR(textValue(rowSpan(19, 20, 29)), roundTo(r.F, 2), 0.006);
    // the whole degrees the table shows score otherwise: the check above tells the two apart
    DirectionCosines whole[4];
    for (int k = 1; k <= 3; ++k) {
        float plunge = 0, azimuth = 0;
        readOrientationText(axisText(axes[k]), plunge, azimuth);
        whole[k] = toDirectionCosines(plunge, azimuth);
    }
    m.R = roundTo(m.R, 3);
    deriveMagnitudes(m);
    FaultDataList wholeScored = list;
    ProcessingResult w = processTensor(wholeScored, vectors, whole, m, options, wholeScored.count());
    EXPECT_GT(std::fabs(w.F - r.F), 0.03) << w.F << " " << r.F;
}

TEST_F(BestFitScreen, RunMenuBestFitLogLineCarriesTheTensor) {
    EXPECT_FALSE(run("X{F8}K"));
    bool found = false;
    for (int r = 1; r <= 25; ++r)
        if (row(r).find("Best fit") != std::string::npos && row(r).find('<') != std::string::npos)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(BestFitScreen, ConfidenceBoxAndInformationFile) {
    // Alt+C on the tensor typed near the truth; S writes the information file
    EXPECT_TRUE(run("X40/200{Down}35/320{Down}{Down}{Down}{Down}{Down}{Down}.7{AltC}S{Esc}"));
    std::string bytes;
    ASSERT_EQ(readFileBytes("SITE.inf", bytes), 0);
    std::vector<std::string> lines = splitLines(bytes);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0].rfind("Best fit and its 95% confidence: mode  5", 0), 0u);
    // the composite function of mode 5 weighs the stresses too, so even these data give cones of a few
    // degrees, never none and never wide
    for (int k = 3; k <= 5; ++k) {
        size_t at = lines[k].find("cone ");
        ASSERT_NE(at, std::string::npos) << lines[k];
        double radius = std::stod(lines[k].substr(at + 5));
        EXPECT_GT(radius, 0) << lines[k];
        EXPECT_LT(radius, 10) << lines[k];
    }
    // the box while it waits for its key: the frame whole, every row ending in the same column
    EXPECT_FALSE(run("X40/200{Down}35/320{Down}{Down}{Down}{Down}{Down}{Down}.7{AltC}"));
    EXPECT_EQ(rowSpan(8, 17, 17), "╔");
    EXPECT_EQ(rowSpan(8, 63, 63), "╗");
    for (int r = 9; r <= 16; ++r)
        EXPECT_TRUE(rowSpan(r, 63, 63) == "║" || rowSpan(r, 63, 63) == "╢") << r;
    EXPECT_EQ(rowSpan(17, 63, 63), "╝");
    EXPECT_NE(row(9).find("S1  39."), std::string::npos) << row(9);
    // the largest horizontal stress and its interval (S1 40/200, S2 35/320: between their trends)
    EXPECT_NE(row(14).find("SHmax "), std::string::npos) << row(14);
    EXPECT_NE(row(14).find(" - "), std::string::npos) << row(14);
    EXPECT_NE(confidenceForTensor("40/200", "35/320", rowSpan(6, 54, 59)), nullptr);
    EXPECT_EQ(confidenceForTensor("40/201", "35/320", rowSpan(6, 54, 59)), nullptr);
}

TEST_F(BestFitScreen, DataThatFixNothingSayNotResolved) {
    // the datum of known sense the generating tensor activates most, six times; and the generated data with
    // every sense unknown
    synthetic::Generated g = synthetic::generate(truth, 40);
    int most = 1; // datum 1 has a known sense: every fifth is XX
    for (int i = 1; i <= g.list.count(); ++i)
        if (g.list[i].typeCode != 0 && g.phi[i] > g.phi[most]) most = i;
    FaultDataList six, unknown = g.list;
    for (int k = 1; k <= 6; ++k)
        six.add(g.list[most]);
    for (int i = 1; i <= unknown.count(); ++i)
        unknown[i].typeCode = 0;
    struct Case {
        const char* name;
        FaultDataList data;
        bool resolved;
        const char* warning;
    } cases[] = {
        {"six identical faults", six, false, "Fewer than 6 distinct data in the resamples"},
        {"every sense unknown", unknown, true, "Sense unknown for all data: S1, S3 may swap"},
    };
    const char* keys = "X40/200{Down}35/320{Down}{Down}{Down}{Down}{Down}{Down}.7{AltC}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list = c.data;
        EXPECT_FALSE(run(keys));
        for (int r = 9; r <= 12; ++r)
            EXPECT_EQ(row(r).find("not resolved") != std::string::npos, !c.resolved) << row(r);
        EXPECT_EQ(row(9).find("cone 0.00"), std::string::npos) << row(9);
        EXPECT_EQ(row(14).find("not resolved") != std::string::npos, !c.resolved) << row(14); // SHmax
        EXPECT_NE(row(15).find(c.warning), std::string::npos) << row(15);
        EXPECT_EQ(rowSpan(16, 17, 17), "╟");
        EXPECT_EQ(rowSpan(18, 63, 63), "╝");
        // S writes the same verdicts
        ASSERT_TRUE(run(std::string(keys) + "S{Esc}"));
        std::string bytes;
        ASSERT_EQ(readFileBytes("SITE.inf", bytes), 0);
        std::vector<std::string> lines = splitLines(bytes);
        std::vector<std::string> last(lines.end() - 8, lines.end());
        for (int k : {1, 2, 3, 4, 6}) // S1, S2, S3, R, SHmax
            EXPECT_EQ(last[k].find("not resolved") != std::string::npos, !c.resolved) << last[k];
        EXPECT_EQ(last[7], std::string(" ") + c.warning);
    }
}

} // namespace
