/*
 * Drives the optimisation options screen with scripted keys and checks the settings it changes and
 * the text it draws. The tests on presets and kept values start from settings that differ from the
 * presets, so a value that was set can be told from one that was kept. Keys are queued before the
 * dialog starts because it reads them from that script, and a script that should return ends in X.
 */
#include "optimisation/misfit.h"
#include "optimisation/optionsdialog.h"
#include "optimisation/optionsettings.h"
#include "support/fixtures.h"

namespace {

class OptionsTest : public InTempDir {
  protected:
    Settings settings;
    int nT = 40;
    std::string modeText;
    void SetUp() override {
        InTempDir::SetUp();
        settings.frictionAngle = 10, settings.alphaMax = 12, settings.deltaMax = 13, settings.cohesion = 2;
        settings.typeFactor = 0.3f, settings.optimisationMode = 2, settings.weighting = "N";
    }
    void run(const std::string& keys) {
        useHeadless(keys);
        optimisationOptions(settings, nT, modeText);
    }
};

} // namespace

TEST_F(OptionsTest, PresetsThenExit) {
    run("PX");
    EXPECT_FLOAT_EQ(settings.frictionAngle, 16.7f);
    EXPECT_EQ(settings.alphaMax, 30);
    EXPECT_EQ(settings.deltaMax, 25);
    EXPECT_EQ(settings.optimisationMode, 5);
    EXPECT_EQ(settings.cohesion, 0);
    EXPECT_FLOAT_EQ(settings.typeFactor, 0.5f);
    EXPECT_EQ(settings.weighting, "Y");
    EXPECT_EQ(nT, 40);
}

TEST_F(OptionsTest, MenuShowsTheValues) {
    run("X");
    EXPECT_NE(row(10).find(" <W>eighting                  : N"), std::string::npos);
    EXPECT_NE(row(11).find(" <I>nitial Friction angle     : 10"), std::string::npos);
    EXPECT_NE(row(14).find(" Co<H>esion Coefficient   COH : 2"), std::string::npos);
    EXPECT_NE(row(15).find(" <F>actor for type            : .3"), std::string::npos);
    EXPECT_NE(row(17).find(" <T>otal number of valid data : 40"), std::string::npos);
}

TEST_F(OptionsTest, ModeMenu) {
    run("O3X");
    EXPECT_EQ(settings.optimisationMode, 3);
    EXPECT_EQ(modeText, " <3> : friction angle Phi       MAX ");
    // Esc keeps the mode; the text becomes the line of the kept mode
    settings.optimisationMode = 6;
    // Emptied so that the text checked below can only come from the second run.
    modeText.clear();
    run("O{Esc}X");
    EXPECT_EQ(settings.optimisationMode, 6);
    EXPECT_EQ(modeText, " <6> : friction angle Phi       MIN ");
}

TEST_F(OptionsTest, ModeMenuOpensOnTheCurrentMode) {
    settings.optimisationMode = 6;
    useHeadless("O");
    // The keys run out inside the menu, so the call ends with the exception and the open menu
    // stays in the screen buffer.
    EXPECT_THROW(optimisationOptions(settings, nT, modeText), KeysExhausted);
    // the highlighted line is drawn in the highlight colours (foreground 14 on 5)
    int found = 0;
    for (int r = 1; r <= 25; ++r)
        if (row(r).find("<6> : friction angle Phi       MIN") != std::string::npos) {
            // find() counts from 0 and screen columns from 1, hence the + 1 below: offset 4 is
            // column 5.
            size_t col = row(r).find("<6>");
            EXPECT_EQ(screenBuffer().at(r, static_cast<int>(col) + 1).bg, 5);
            ++found;
        }
    EXPECT_EQ(found, 1);
}

TEST_F(OptionsTest, WeightingAndNumbers) {
    run("W{Esc}X");
    EXPECT_EQ(settings.weighting, "N");
    run("WYX");
    EXPECT_EQ(settings.weighting, "Y");
    // typed numbers replace the value; Esc keeps it
    run("I{Del}{Del}{Del}{Del}20{Enter}S{Del}{Del}45{Enter}T{Del}{Del}55{Enter}C99{Esc}X");
    EXPECT_EQ(settings.frictionAngle, 20);
    EXPECT_EQ(settings.alphaMax, 45);
    EXPECT_EQ(nT, 55);
    EXPECT_EQ(settings.deltaMax, 13);
}

TEST(ModeMenuLineTest, Lines) {
    EXPECT_EQ(modeMenuLine(1), " <1> : slip deviation alpha     MIN ");
    EXPECT_EQ(modeMenuLine(5), " <5> : Composite Function       MIN ");
    EXPECT_EQ(modeMenuLine(9), " <9> : normal stress  Nmag      MAX ");
    EXPECT_EQ(modeMenuLine(0), "");
}

TEST(OptionsFromSettings, ModeNoIntCanHoldIsNoMode) {
    Settings s;
    s.optimisationMode = 1e30f; // a hand-edited settings file
    // 1e30 is far outside the range of int, where a plain conversion is undefined in C++, so it
    // has to end as 0, which has no menu line.
    EXPECT_EQ(optionsFromSettings(s).optimisationMode, 0);
    s.optimisationMode = 7.9f;
    EXPECT_EQ(optionsFromSettings(s).optimisationMode, 7);
}
