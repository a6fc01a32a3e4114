// The right-dihedron program in a real terminal: a sample opened, DIEDER run on its normal-fault set, and the
// rotational optimisation started afterwards from the stored tensor.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "data/notations.h"
#include "geometry/common.h"
#include "optimisation/synthetic.h"
#include "platform/files.h"

namespace {
const std::string shareDir = std::string(KESTRA_SOURCE_DIR) + "/share/kestra";

class DiederEndToEnd : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        ASSERT_EQ(writeSettings(firstStartSettings()), 0);
        std::filesystem::copy_file(shareDir + "/samples/DIGNE.DAT", dir / "DIGNE.DAT");
        std::filesystem::copy_file(shareDir + "/griddata.def", dir / "griddata.def");
    }
};

// The line of the screen that holds text ("" when none).
std::string lineWith(const std::string& screen, const std::string& text) {
    size_t at = screen.find(text);
    if (at == std::string::npos) return "";
    size_t start = screen.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return screen.substr(start, screen.find('\n', at) - start);
}
} // namespace

TEST_F(DiederEndToEnd, NormalSetThenShearFromTheStoredTensor) {
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.openDataFile("DIGNE")) << tmux.screen();
    tmux.keys("Enter");
    // Set 1 (the normal faults) only.
    ASSERT_TRUE(tmux.waitFor("Data set  1")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Data set  2")) << tmux.screen();
    tmux.type("N");
    ASSERT_TRUE(tmux.waitFor("Tensor list is empty")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Initial number")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Available Programmes")) << tmux.screen();
    tmux.type("A");
    ASSERT_TRUE(tmux.waitFor("Dieder programm : Options")) << tmux.screen();
    tmux.type("X");
    ASSERT_TRUE(tmux.waitFor("DIEDER PROGRAM")) << tmux.screen();
    if (tmux.waitFor("Orthogonalization of Stress Axis", 1500)) tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor(" x ")) << tmux.screen();
    std::string screen = tmux.screen();
    // The sample's set 1 was made from S1 82/100: the orthogonalised S1 (third column) lies near it.
    std::string s1 = lineWith(screen, "S1  ");
    size_t at = s1.find("│");
    ASSERT_NE(at, std::string::npos) << screen;
    std::string orthogonal = trim(s1.substr(at + 3, 19));
    float p = 0, a = 0;
    readOrientationText(orthogonal, p, a);
    EXPECT_LT(synthetic::axisAngle(synthetic::fromOrientation(p, a), synthetic::fromOrientation(82, 100)), 15)
        << screen;
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Available Programmes")) << tmux.screen();
    // SHEAR opens with the stored tensor; F10 lists it among the DIEDER tensors.
    tmux.type("B");
    ASSERT_TRUE(tmux.waitFor("Rotational Optimisation : Options")) << tmux.screen();
    tmux.type("X");
    ASSERT_TRUE(tmux.waitFor("ROTATIONAL OPTIMISATION")) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor(orthogonal)) << tmux.screen();
    tmux.keys("F10");
    ASSERT_TRUE(tmux.waitFor("List of tensors from <DIEDER> method")) << tmux.screen();
    tmux.type("D");
    ASSERT_TRUE(tmux.waitFor("Dieder method")) << tmux.screen();
    EXPECT_NE(lineWith(tmux.screen(), "Dieder method").find("<" + orthogonal), std::string::npos)
        << tmux.screen();
}
