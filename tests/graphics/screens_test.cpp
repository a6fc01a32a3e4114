// The stereogram, rose and histogram screens driven by keys, on the sample data and small fixtures.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/datafile.h"
#include "data/datasets.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {
// Loads a sample by its path in the source tree, so the temporary folder a test runs in does not
// matter. All ten flags of `used` are set before the list is built. The tests walk the result from
// 1 to count(), not from 0.
FaultDataList sampleList(const std::string& name) {
    DataFile f;
    readDataFile(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/" + name, f);
    std::array<bool, 10> used;
    used.fill(true);
    FaultDataList list;
    buildDataList(f, loadedLineCount(f), used, list);
    return list;
}

// The tensor of the sample's header line.
StereogramTensor regionTensor() {
    // Each axis is plunge, then azimuth: {70, 10} comes back on the screen as "S1: 70/010". R and
    // the mean deviation are printed there as ".4" and "7.25".
    StereogramTensor t;
    t.s1 = {70, 10};
    t.s2 = {15, 150};
    t.s3 = {12, 244};
    t.R = 0.4f;
    t.meanDeviation = 7.25f;
    return t;
}

// Framebuffer captured when the screen waits for its last key.
// The text rows 17-23 seen at every key read on the text screen (the SELECT dialogue).
struct Capture : HeadlessBackend {
    // A copy, not a reference, because the screen leaves graphics before it returns and the tests
    // look at the picture afterwards.
    Framebuffer last;
    bool captured = false;
    int graphicsScreens = 0;
    std::vector<std::string> textRows;
    // Takes the copy before handing over to the base class, so it shows what is on the screen
    // while the key is still awaited. Each further key read in graphics overwrites it; what stays
    // is the state at the last one.
    std::string pollKey(int wait) override {
        if (graphicsActive()) {
            last = framebuffer();
            captured = true;
        } else {
            // Rows are added at each text-mode key read and never cleared, so a question that has
            // already scrolled by or been overwritten can still be found.
            for (int r = 17; r <= 23; ++r)
                textRows.push_back(rowText(r));
        }
        return HeadlessBackend::pollKey(wait);
    }
    // Looks inside one row at a time; a text that runs over two rows is not found.
    bool sawText(const std::string& text) const {
        for (const auto& row : textRows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
};

// Installs a fresh backend with the script as its keys. The previous Capture is deleted here, also
// one made by an earlier test, so a reference from an earlier call dangles: finish the checks on
// it before calling again.
Capture& useCapture(const std::string& script) {
    static Capture* capture = nullptr;
    delete capture;
    capture = new Capture;
    for (auto& k : parseKeyScript(script))
        capture->keys.push_back(k);
    setConsoleBackend(capture);
    return *capture;
}

std::string referencePath(const std::string& name) {
    return std::string(KESTRA_SOURCE_DIR) + "/tests/graphics/reference/" + name;
}

// Compares with a kept picture; KESTRA_WRITE_REFERENCE=1 writes it instead (to be looked at before keeping).
void expectPicture(const Framebuffer& fb, const std::string& name) {
    // Being set is enough, whatever the value: KESTRA_WRITE_REFERENCE=0 writes the pictures too.
    // In this mode the test passes once the PNG is written, and nothing is compared.
    if (std::getenv("KESTRA_WRITE_REFERENCE")) {
        std::filesystem::create_directories(referencePath(""));
        ASSERT_TRUE(writeFramebufferPng(fb, referencePath(name)));
        return;
    }
    Framebuffer kept;
    // A failed ASSERT leaves this helper but not the test that called it, so statements after
    // expectPicture would still run.
    ASSERT_TRUE(readFramebufferPng(referencePath(name), kept)) << name;
    long differing = 0;
    // Exact comparison with no tolerance: one pixel of another colour fails. The count in the
    // message tells a shifted label from a picture that changed altogether.
    for (size_t i = 0; i < fb.pixels.size(); ++i)
        differing += fb.pixels[i] != kept.pixels[i];
    EXPECT_EQ(differing, 0) << name;
}
} // namespace

class Screens : public InTempDir {};

TEST_F(Screens, RegionStereogramWithTensorMatchesTheKeptPicture) {
    const FaultDataList list = sampleList("REGION.DAT");
    // Stops early if the sample did not load in full, before a picture of too few data is compared
    // or written.
    ASSERT_EQ(list.count(), 500);
    StereogramData d = stereogramDataOf(list);
    // Gives 7 * (i mod 10), that is 0, 7, 14 up to 63 and over again: i = 10 gives 0, i = 11 gives
    // 7. The kept picture depends on these numbers.
    for (int i = 1; i <= list.count(); ++i)
        d.alpha[i] = static_cast<float>((i * 7) % 70);
    // The first key answers the question about the indexes, the second picks the mode, and the
    // last ends the wait at which the picture is taken.
    Capture& c = useCapture("CG{Enter}");
    showStereogram("REGION.DAT", "synthetic", d, list.count(), regionTensor(), 2, 1, "Y", "B");
    ASSERT_TRUE(c.captured);
    expectPicture(c.last, "region-tensor.png");
}

TEST_F(Screens, RegionPolesWithHistogramInTheUpperHemisphereMatchTheKeptPicture) {
    const FaultDataList list = sampleList("REGION.DAT");
    StereogramData d = stereogramDataOf(list);
    // 13 and 90 have no common factor, so the values run through all whole degrees from 0 to 89
    // before they repeat: i = 1 gives 13, i = 7 gives 91 % 90 = 1.
    for (int i = 1; i <= list.count(); ++i)
        d.alpha[i] = static_cast<float>((i * 13) % 90);
    // Hemisphere and projection are shared state, not arguments, so they must be set before the
    // screen is shown.
    shared().hemisphere = "UPPER";
    shared().projection = "WULF";
    Capture& c = useCapture("AP{Enter}");
    showStereogram("REGION.DAT", "synthetic", d, list.count(), regionTensor(), 1, 2, "N", "B");
    ASSERT_TRUE(c.captured);
    // substr counts from 0, so this is column 73 in the terms of textAt: the first letter of the
    // projection, then the hemisphere.
    EXPECT_EQ(graphicsTextRow(c.last, 4).substr(72, 7), "W UPPER");
    expectPicture(c.last, "region-upper-histogram.png");
}

TEST_F(Screens, FourRosesMatchTheKeptPicture) {
    const FaultDataList list = sampleList("REGION.DAT");
    StereogramData d = stereogramDataOf(list);
    std::string weighting;
    Capture& c = useCapture("YAA{Enter}");
    showRoseDiagrams("REGION.DAT", "synthetic", d, list.count(), weighting);
    ASSERT_TRUE(c.captured);
    // The answer to the weighting question, the first key of the script, comes back through the
    // reference argument.
    EXPECT_EQ(weighting, "Y");
    expectPicture(c.last, "region-roses.png");
}

namespace {
// A small data set: index 1 twice, index 2 once, index 0 absent.
StereogramData fixture(int n = 3) {
    // Data are numbered from 1, so each array has n + 1 entries and entry 0 is filler. fixture(0)
    // still has that one entry, but no datum.
    StereogramData d;
    const size_t size = static_cast<size_t>(n) + 1;
    d.dataType.assign(size, 1);
    d.planeDip.assign(size, 60);
    d.planeDipDirection.assign(size, 90);
    d.linePlunge.assign(size, 60);
    d.lineAzimuth.assign(size, 90);
    d.typeCode.assign(size, 10);
    d.index.assign(size, 1);
    d.alpha.assign(size, 70);
    d.weight.assign(size, 1);
    // Smaller sets keep index 1 throughout. With n = 6 the third datum alone has index 2 and the
    // other five have index 1.
    if (n >= 3) d.index[3] = 2;
    return d;
}

std::string textAt(const Framebuffer& fb, int row, int column, int length) {
    // Columns count from 1 as on the screen, hence the - 1 for substr.
    return graphicsTextRow(fb, row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(length));
}

// Counts within a disc about the net's centre. The default radius 158 stays 2 pixels inside the
// large net's 160, so the primitive circle is not counted with the symbols.
long colourInNet(const Framebuffer& fb, int colour, int cx = 410, int cy = 252, int r = 158) {
    long count = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && fb.at(x, y) == colour) ++count;
    return count;
}
} // namespace

TEST_F(Screens, NoDataShowsOnlyTheNetAndTheStressSymbols) {
    // One key is enough: without data there is no question about indexes or mode, and x ends the
    // final wait.
    Capture& c = useCapture("x");
    showStereogram("A", "B", fixture(0), 0, regionTensor(), 1, 1, "N", "C");
    ASSERT_TRUE(c.captured);
    EXPECT_EQ(textAt(c.last, 5, 73, 6), "nt= 0 ");
    // This test does not set projection or hemisphere, so it relies on SCHMIDT and LOWER being in
    // force when it starts.
    EXPECT_EQ(textAt(c.last, 4, 73, 7), "S LOWER");
    EXPECT_EQ(textAt(c.last, 3, 73, 7), "       "); // not weighed
    EXPECT_EQ(textAt(c.last, 12, 1, 14), "    S1: 70/010");
    // The 17 cells come out right only if the degree sign is one byte, as in code page 437; in
    // UTF-8 it takes two.
    EXPECT_EQ(textAt(c.last, 15, 1, 17), cp437(" R, a°: .4  7.25 "));
    EXPECT_EQ(textAt(c.last, 16, 1, 9), " Rank : C");
    EXPECT_EQ(textAt(c.last, 17, 2, 14), "Pure EXTENSIVE");
    EXPECT_EQ(graphicsTextRow(c.last, 17).find("Index"), std::string::npos); // no legend
    EXPECT_GT(colourInNet(c.last, 15), 100);                                 // the axis symbols
    // The screen must be back in text mode when showStereogram returns.
    EXPECT_FALSE(graphicsActive());
}

TEST_F(Screens, WeightsZeroAndAllIndexesHidden) {
    StereogramData zero = fixture();
    // The data stay in the set but carry no weight. The header and the legend count non-zero
    // weights, so both show 0.
    for (float& w : zero.weight)
        w = 0;
    Capture& c = useCapture("AGx");
    showStereogram("A", "B", zero, 3, StereogramTensor{}, 3, 1, "Y", "");
    ASSERT_TRUE(c.captured);
    EXPECT_EQ(textAt(c.last, 5, 73, 6), "nt= 0 ");
    EXPECT_EQ(textAt(c.last, 19, 8, 7), "All  0 ");
    EXPECT_EQ(colourInNet(c.last, 14), 0);

    // SELECT with every index answered N: nothing drawn; the legend's totals say 0 of 3. Index 0 has no data
    // and gets no question.
    Capture& s = useCapture("SNNGx");
    showStereogram("A", "B", fixture(), 3, StereogramTensor{}, 3, 1, "Y", "");
    ASSERT_TRUE(s.captured);
    EXPECT_TRUE(s.sawText("Index 1"));
    EXPECT_FALSE(s.sawText("Index 0  Number of data = 0    Display"));
    // 10 and 9 are the colours of index 1 and index 2 when each index has its own, as the legend
    // discs in the next test show.
    EXPECT_EQ(colourInNet(s.last, 10) + colourInNet(s.last, 9), 0);
    EXPECT_EQ(textAt(s.last, 17, 2, 17), "   Index   N data");
    EXPECT_EQ(textAt(s.last, 20, 9, 9), " 0  of 3 ");
}

TEST_F(Screens, ColourByIndexLegendAndSmallNet) {
    Capture& c = useCapture("CSx");
    showStereogram("A", "B", fixture(), 3, StereogramTensor{}, 3, 1, "Y", "");
    ASSERT_TRUE(c.captured);
    // The index, then its number of data: index 1 has two, index 2 has one, and the total below is
    // 3.
    EXPECT_EQ(textAt(c.last, 19, 6, 8), " 1    2 ");
    EXPECT_EQ(textAt(c.last, 20, 6, 8), " 2    1 ");
    EXPECT_EQ(textAt(c.last, 22, 11, 3), " 3 ");
    // The discs are 16 pixels apart, the height of one text row, and so stay level with legend
    // rows 19 and 20.
    EXPECT_EQ(c.last.at(23, 294), 10); // legend disc of index 1
    EXPECT_EQ(c.last.at(23, 310), 9);  // of index 2
    // Small net: radius 70 with the single north tick.
    EXPECT_EQ(c.last.at(410, 252 - 70 - 14), 15);
    EXPECT_EQ(c.last.at(410, 252 - 160), 0); // where the large net's primitive would be
}

TEST_F(Screens, EveryModeOnAwkwardData) {
    // Missing planes and lines, vertical and horizontal lines, dip directions 0 and 360, vertical planes.
    StereogramData d = fixture(6);
    const float planes[6][2] = {{0, 0}, {90, 0}, {90, 360}, {45, 360}, {0, 180}, {89, 45}};
    const float lines[6][2] = {{90, 0}, {0, 0}, {0, 90}, {45, 0}, {90, 360}, {0, 315}};
    const int codes[6] = {10, 23, -24, 21, 20, -12};
    for (int i = 1; i <= 6; ++i) {
        d.planeDip[i] = planes[i - 1][0];
        d.planeDipDirection[i] = planes[i - 1][1];
        d.linePlunge[i] = lines[i - 1][0];
        d.lineAzimuth[i] = lines[i - 1][1];
        d.typeCode[i] = codes[i - 1];
    }
    // Two hemispheres, two projections and five modes make 20 screens. No picture is compared;
    // each one must finish drawing and show the right header.
    for (const char* hemisphere : {"LOWER", "UPPER"})
        for (const char* projection : {"SCHMIDT", "WULF"})
            for (const char* mode : {"G", "P", "L", "T", "S"}) {
                shared().hemisphere = hemisphere;
                shared().projection = projection;
                Capture& c = useCapture(std::string("C") + mode + "x");
                showStereogram("A", "B", d, 6, regionTensor(), 2, 2, "Y", "A");
                ASSERT_TRUE(c.captured) << mode;
                // All six count although some lack a plane or a line, since nt goes by weight and
                // the fixture gives each a weight of 1.
                EXPECT_EQ(textAt(c.last, 5, 73, 6), "nt= 6 ") << mode;
                EXPECT_EQ(textAt(c.last, 4, 73, 7), std::string(projection).substr(0, 1) + " " + hemisphere);
            }
}

TEST_F(Screens, EscapeLeavesBeforeGraphics) {
    // Escape at the first question, then at the second. `captured` stays false because no key was
    // read while graphics was on.
    for (const char* script : {"{Esc}", "A{Esc}"}) {
        Capture& c = useCapture(script);
        showStereogram("A", "B", fixture(), 3, StereogramTensor{}, 3, 1, "Y", "");
        EXPECT_FALSE(c.captured) << script;
    }
}

TEST_F(Screens, HistogramOfSlipDeviations) {
    // Every alpha 60 or more: one bar, class 13, and the largest class value 3 in the caption.
    Capture& c = useCapture("AGx");
    showStereogram("A", "B", fixture(), 3, regionTensor(), 1, 1, "Y", "");
    ASSERT_TRUE(c.captured);
    // All three alphas are 70 with weight 1, so the class value is 1 + 1 + 1 = 3.
    EXPECT_EQ(textAt(c.last, 29, 5, 27), "0   frequency x weight   3 ");
    EXPECT_EQ(textAt(c.last, 18, 2, 8), cp437("alpha(°)"));
    // The base is at y = 435 and a class is 10 pixels high, so the middle of class 13 lies 12 * 10
    // + 5 = 125 above it and that of class 1 lies 5 above it.
    EXPECT_EQ(c.last.at(36 + 100, 435 - 125), 14); // inside the class-13 bar
    EXPECT_EQ(c.last.at(36 + 100, 435 - 5), 0);    // class 1 is empty
}

TEST_F(Screens, KambKeyDrawsContoursOfThePoles) {
    const FaultDataList list = sampleList("REGION.DAT");
    StereogramData d = stereogramDataOf(list);
    // K is pressed while the stereogram is already showing. The picture kept is the one at the
    // next read, for x, and so includes the contours.
    Capture& c = useCapture("APKx");
    showStereogram("REGION.DAT", "", d, list.count(), StereogramTensor{}, 3, 1, "Y", "");
    ASSERT_TRUE(c.captured);
    EXPECT_EQ(textAt(c.last, 27, 62, 11), "Kamb: poles");
    EXPECT_GT(colourInNet(c.last, 9), 50); // the 2 sigma contour
    expectPicture(c.last, "region-kamb.png");
}

TEST_F(Screens, RosesOnEmptyAndMissingData) {
    // A value that no answer gives, to show that the argument is left alone when there are no
    // data: one beep, no question.
    std::string weighting = "?";
    Capture& none = useCapture("");
    showRoseDiagrams("A", "B", fixture(0), 0, weighting);
    EXPECT_EQ(none.beeps, 1);
    EXPECT_EQ(weighting, "?");
    // Planes all missing: the plane roses show nothing, the four-rose screen shows its frames.
    StereogramData d = fixture();
    for (int i = 1; i <= 3; ++i)
        d.planeDip[i] = d.planeDipDirection[i] = 0;
    Capture& p = useCapture("NPA");
    showRoseDiagrams("A", "B", d, 3, weighting);
    // Check p before the next useCapture, which deletes it.
    EXPECT_FALSE(p.captured);
    EXPECT_EQ(weighting, "N");
    Capture& a = useCapture("YAAx");
    showRoseDiagrams("A", "B", d, 3, weighting);
    ASSERT_TRUE(a.captured);
    EXPECT_EQ(textAt(a.last, 3, 10, 30), "  dip                   0 plan");
    EXPECT_EQ(textAt(a.last, 17, 10, 28), "plunge                 3 lin");
    // One line class (plunge 60 in 60-65): its sector reaches the frame, radius 170 from (50, 285).
    const double m = (90 - (13 * 5 + 90) + 2.5) * 3.141592654 / 180;
    // m is 90 - 155 + 2.5 = -62.5 degrees, the middle of the 60-65 sector, measured downwards. At
    // 150 from the corner this is pixel (119, 418), inside the radius of 170.
    EXPECT_EQ(a.last.at(50 + static_cast<int>(150 * std::cos(m)), 285 - static_cast<int>(150 * std::sin(m))),
              11);
}

TEST_F(Screens, TwoRosesOfSlickenlines) {
    const FaultDataList list = sampleList("REGION.DAT");
    std::string weighting;
    Capture& c = useCapture("YSSYYYx");
    showRoseDiagrams("REGION.DAT", "lines", stereogramDataOf(list), list.count(), weighting);
    ASSERT_TRUE(c.captured);
    EXPECT_EQ(textAt(c.last, 1, 8, 25), "Rose diagram of lines  : ");
    EXPECT_EQ(textAt(c.last, 6, 47, 15), "Rose of Azimuth");
    expectPicture(c.last, "region-line-roses.png");
}

TEST_F(Screens, EverySampleInEveryModeCountsWhatItDraws) {
    for (const char* file : {"DIGNE.DAT", "CASTEL.DAT", "QUAKES.DAT"}) {
        const FaultDataList list = sampleList(file);
        const StereogramData d = stereogramDataOf(list);
        int weighted = 0;
        // Counts the data with a non-zero weight straight from the list, as an independent check
        // on the nt that the screen prints.
        for (int i = 1; i <= list.count(); ++i)
            weighted += list[i].weight != 0;
        for (const char* mode : {"G", "P", "L", "T", "S"}) {
            Capture& c = useCapture(std::string("A") + mode + "x");
            showStereogram(file, "", d, list.count(), StereogramTensor{}, 3, 1, "Y", "");
            ASSERT_TRUE(c.captured) << file << " " << mode;
            // The closing blank matters: without it an expected 12 would also match a printed 123.
            const std::string expected = "nt= " + std::to_string(weighted) + " ";
            EXPECT_EQ(textAt(c.last, 5, 73, static_cast<int>(expected.size())), expected)
                << file << " " << mode;
        }
    }
}
