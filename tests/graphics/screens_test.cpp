// The stereogram, rose and histogram screens driven by keys, on the sample data and small fixtures.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/datafile.h"
#include "data/datasets.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {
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
    StereogramTensor t;
    t.s1 = {70, 10};
    t.s2 = {15, 150};
    t.s3 = {12, 244};
    t.R = 0.4f;
    t.meanDeviation = 7.25f;
    return t;
}

// Framebuffer captured when the screen waits for its last key.
struct Capture : HeadlessBackend {
    Framebuffer last;
    bool captured = false;
    std::string pollKey(int wait) override {
        if (graphicsActive()) {
            last = framebuffer();
            captured = true;
        }
        return HeadlessBackend::pollKey(wait);
    }
};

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
    if (std::getenv("KESTRA_WRITE_REFERENCE")) {
        std::filesystem::create_directories(referencePath(""));
        ASSERT_TRUE(writeFramebufferPng(fb, referencePath(name)));
        return;
    }
    Framebuffer kept;
    ASSERT_TRUE(readFramebufferPng(referencePath(name), kept)) << name;
    long differing = 0;
    for (size_t i = 0; i < fb.pixels.size(); ++i)
        differing += fb.pixels[i] != kept.pixels[i];
    EXPECT_EQ(differing, 0) << name;
}
} // namespace

class Screens : public InTempDir {};

TEST_F(Screens, RegionStereogramWithTensorMatchesTheKeptPicture) {
    const FaultDataList list = sampleList("REGION.DAT");
    ASSERT_EQ(list.count(), 500);
    StereogramData d = stereogramDataOf(list);
    for (int i = 1; i <= list.count(); ++i)
        d.alpha[i] = static_cast<float>((i * 7) % 70);
    Capture& c = useCapture("CG{Enter}");
    showStereogram("REGION.DAT", "synthetic", d, list.count(), regionTensor(), 2, 1, "Y", "B");
    ASSERT_TRUE(c.captured);
    expectPicture(c.last, "region-tensor.png");
}

TEST_F(Screens, FourRosesMatchTheKeptPicture) {
    const FaultDataList list = sampleList("REGION.DAT");
    StereogramData d = stereogramDataOf(list);
    std::string weighting;
    Capture& c = useCapture("YAA{Enter}");
    showRoseDiagrams("REGION.DAT", "synthetic", d, list.count(), weighting);
    ASSERT_TRUE(c.captured);
    EXPECT_EQ(weighting, "Y");
    expectPicture(c.last, "region-roses.png");
}
