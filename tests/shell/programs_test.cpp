// The "Available Programmes" menu: its frame, the initial data count from the tensor list, and its keys.
#include "platform/console.h"
#include "platform/graphics.h"
#include "results/tensorlist.h"
#include "shell/programs.h"
#include "support/fixtures.h"

namespace {

class Programmes : public InTempDir {
  protected:
    std::string name = "SITE.DAT", area = "Test area";
    FaultDataList list;
    void SetUp() override {
        InTempDir::SetUp();
        shared().dataDirectory = dir.string() + "/";
        for (int i = 1; i <= 12; ++i) {
            FaultDatum d;
            d.lineNumber = i;
            list.add(d);
        }
    }
    HeadlessBackend* run(const std::string& script) {
        HeadlessBackend* keys = &useHeadless(script);
        availableProgrammes(name, list, area);
        return keys;
    }
    void storeTensor(int initialCount) {
        TensorTexts t;
        t[1] = "10/200";
        t[2] = "75/345";
        t[3] = "08/108";
        EXPECT_EQ(
            appendTensorEntry(shared().dataDirectory, name, "Dieder method", 12, initialCount, t, 10, 5, ""),
            0);
    }
};

TEST_F(Programmes, FrameAndKeyLine) {
    storeTensor(30);
    HeadlessBackend* keys = run("{Esc}");
    EXPECT_EQ(keys->beeps, 0);
    EXPECT_EQ(row(1).substr(0, 36), "    Available Programmes     (File: ");
    EXPECT_NE(row(1).find("SITE.DAT)"), std::string::npos);
    EXPECT_EQ(row(3), "  ╔══════════════════════════════════════════════════════════════════════════╗  ");
    EXPECT_EQ(row(7), "  ║    (B):  SHEAR (rotational optimisation)                                 ║  ");
    EXPECT_EQ(row(8), "  ║    (S):  Separation of stress states                                     ║  ");
    EXPECT_EQ(row(9), "  ║                                                                          ║  ");
    EXPECT_EQ(row(10), "  ║   Graphics                                                               ║  ");
    EXPECT_EQ(row(20), "  ╚══════════════════════════════════════════════════════════════════════════╝  ");
    EXPECT_EQ(rowSpan(23, 7, 74), " ║          <F1>=Help  <F7>= change defaults values  <Esc>=Exit   ║ ");
    EXPECT_EQ(screenBuffer().at(3, 3).fg, 1);
    EXPECT_EQ(screenBuffer().at(3, 3).bg, 15);
}

TEST_F(Programmes, UnknownLettersAreIgnoredUntilEsc) {
    storeTensor(30);
    run("QZ9{F9}{Esc}");
    EXPECT_EQ(row(3), "  ╔══════════════════════════════════════════════════════════════════════════╗  ");
}

TEST_F(Programmes, MissingListShowsError101ThenAsksTheInitialCount) {
    // Error box, then the count field (Enter keeps the number of selected data), then the menu.
    HeadlessBackend* keys = run("{Enter}{Enter}{Esc}");
    EXPECT_EQ(keys->beeps, 1);
    EXPECT_FALSE(std::filesystem::exists("SITE.kes"));
}

TEST_F(Programmes, TypedInitialCountReachesTheOptimisation) {
    // Error box of the missing list, "37" over the offered 12, then B: the options dialog of the
    // optimisation shows the count it was given.
    useHeadless("{Enter}37{Enter}B");
    EXPECT_THROW(availableProgrammes(name, list, area), KeysExhausted);
    bool shown = false;
    for (int r = 1; r <= 25; ++r)
        shown = shown || row(r).find("otal number of valid data : 37") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(Programmes, StoredCountZeroAsksForIt) {
    storeTensor(0);
    useHeadless("{Esc}");
    EXPECT_THROW(availableProgrammes(name, list, area), KeysExhausted); // Esc does not leave the count field
    EXPECT_NE(row(17).find(" Initial number of fault-slip / focal mechanism data "), std::string::npos);
    EXPECT_EQ(rowSpan(17, 61, 62), "12");
}

} // namespace

TEST_F(Programmes, RotationAndExportOpenFromTheirLetters) {
    storeTensor(30);
    struct Case {
        const char* key;
        const char* shown;
    } cases[] = {{"R", "ROTATION of ORIENTATION DATA"},
                 {"G", "Saving fault data to PRAXIMO / NODALINE file"},
                 {"S", "Separation of stress states"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        useHeadless(c.key);
        EXPECT_THROW(availableProgrammes(name, list, area), KeysExhausted);
        bool shown = false;
        for (int r = 1; r <= 25; ++r)
            shown = shown || row(r).find(c.shown) != std::string::npos;
        EXPECT_TRUE(shown);
        // Esc leaves the program, and the menu comes back
        useHeadless(std::string(c.key) + "{Esc}{Esc}");
        availableProgrammes(name, list, area);
        EXPECT_EQ(row(3), "  ╔══════════════════════════════════════════════════════════════════════════╗  ");
    }
}

TEST_F(Programmes, StereogramsAndRosesStartOnTheListAndComeBack) {
    storeTensor(30);
    for (int i = 1; i <= 12; ++i) {
        list[i].planeDip = 50;
        list[i].planeDipDirection = 30.0f * i;
        list[i].weight = 1;
        list[i].dataSet = 1;
    }
    // Counts the distinct graphics screens a key was read on.
    struct Watch : HeadlessBackend {
        int screens = 0;
        bool in = false;
        std::string pollKey(int wait) override {
            if (graphicsActive() && !in) ++screens;
            in = graphicsActive();
            return HeadlessBackend::pollKey(wait);
        }
    } watch;
    for (auto& k : parseKeyScript("EYAGxFNAAx{Esc}"))
        watch.keys.push_back(k);
    setConsoleBackend(&watch);
    // E: weighting Y, all data, great circles, then a key leaves the plot; F: weighting N, four roses.
    availableProgrammes(name, list, area);
    useHeadless(); // the watch ends with this test
    EXPECT_EQ(watch.screens, 2);
    EXPECT_EQ(row(3), "  ╔══════════════════════════════════════════════════════════════════════════╗  ");
    EXPECT_FALSE(graphicsActive());
}
