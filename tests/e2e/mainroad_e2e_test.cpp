// The real program in a terminal, the way a user goes: the help index, and a data file opened, re-indexed and
// saved.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "platform/files.h"

namespace {
const std::string shareDir = std::string(KESTRA_SOURCE_DIR) + "/share/kestra";

class MainRoadEndToEnd : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        // A settings file, so the program goes straight to the main menu.
        ASSERT_EQ(writeSettings(firstStartSettings()), 0);
    }
};
} // namespace

TEST_F(MainRoadEndToEnd, HelpIndexTopicAndBack) {
    std::filesystem::copy(shareDir + "/Help", dir / "Help", std::filesystem::copy_options::recursive);
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Main Menu")) << tmux.screen();
    tmux.keys("F1");
    ASSERT_TRUE(tmux.waitFor("Help Options for KESTRA program")) << tmux.screen();
    tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Introduction to the KESTRA program")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Help Options for KESTRA program"), std::string::npos);
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Help Options for KESTRA program")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("C: PROGRAMS")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Help Options"), std::string::npos) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Exit KESTRA")) << tmux.screen();
    tmux.type("e");
    EXPECT_NE(tmux.sttyOfPane().find(":MODES42"), std::string::npos);
}

TEST_F(MainRoadEndToEnd, OpenSampleChangeIndexSaveWithF4) {
    std::filesystem::copy_file(shareDir + "/samples/DIGNE.DAT", dir / "DIGNE.DAT");
    std::string before = fileBytes("DIGNE.DAT");
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.openDataFile("DIGNE")) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor("[1]")) << tmux.screen(); // the index cell of line 1 is being edited
    tmux.type("3");
    tmux.keys("F4");
    ASSERT_TRUE(tmux.waitFor("Save DATA file")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("File already exists")) << tmux.screen();
    tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("[3]")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("C: PROGRAMS")) << tmux.screen();
    // Exactly one byte changed: column 58 of the first data line (line 21 of the file).
    std::string after = fileBytes("DIGNE.DAT");
    ASSERT_EQ(after.size(), before.size());
    auto lines = splitLines(before);
    size_t offset = 0;
    for (int i = 0; i < 20; ++i)
        offset += lines[i].size() + 2;
    size_t changed = offset + 57;
    EXPECT_EQ(before[changed], '1');
    EXPECT_EQ(after[changed], '3');
    after[changed] = before[changed];
    EXPECT_EQ(after, before);
    EXPECT_FALSE(std::filesystem::exists("DIGNE.TMP"));
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Exit KESTRA")) << tmux.screen();
    tmux.type("x");
    EXPECT_NE(tmux.sttyOfPane().find(":MODES42"), std::string::npos);
}
