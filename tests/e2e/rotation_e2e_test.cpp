// The real program in a terminal: a sample opened, its data rotated and listed, then exported to the plane
// file of the external programs.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "platform/files.h"

namespace {
const std::string shareDir = std::string(KESTRA_SOURCE_DIR) + "/share/kestra";

class RotationEndToEnd : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        ASSERT_EQ(writeSettings(firstStartSettings()), 0);
    }
};
} // namespace

TEST_F(RotationEndToEnd, RotateListThenExportPlanes) {
    std::filesystem::copy_file(shareDir + "/samples/DIGNE.DAT", dir / "DIGNE.DAT");
    const std::string before = fileBytes("DIGNE.DAT");
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.openDataFile("DIGNE")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Use it ?")) << tmux.screen();
    // both data sets, the message of the empty tensor list, then the initial number of data
    tmux.keys("Enter");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Tensor list is empty")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Initial number of fault-slip")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Available Programmes")) << tmux.screen();

    tmux.type("R");
    ASSERT_TRUE(tmux.waitFor("ROTATION of ORIENTATION DATA")) << tmux.screen();
    tmux.type("00/045", true);
    tmux.type("30", true);
    tmux.type("30/135", true);
    tmux.keys("F6");
    ASSERT_TRUE(tmux.waitFor("rotation axis :00/045  rotation angle :30")) << tmux.screen();
    // the bed 30/135 steepens by 30 about its strike
    EXPECT_NE(tmux.screen().find("30/135  00/000  XX            60/135  00/000  XX"), std::string::npos)
        << tmux.screen();
    tmux.type("x");
    ASSERT_TRUE(tmux.waitFor("Reference plane")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("(G):  Praximo")) << tmux.screen();

    tmux.type("G");
    ASSERT_TRUE(tmux.waitFor("Saving fault data to PRAXIMO")) << tmux.screen();
    tmux.type("P");
    ASSERT_TRUE(tmux.waitFor("Save data for PRAXIMO program")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("<Enter> or retype")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Additional information")) << tmux.screen();
    tmux.type("unrotated", true);
    ASSERT_TRUE(tmux.waitFor("save slip line")) << tmux.screen();
    std::vector<std::string> lines = splitLines(fileBytes("DIGNE.FPL"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "D 50 210  2        Digne thrust front, quarry road");
    EXPECT_EQ(lines[1], "D 57 18   3        unrotated");
    EXPECT_EQ(fileBytes("DIGNE.DAT"), before); // the rotation and the export leave the data file alone
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("(R):  Rotation")) << tmux.screen();
}
