// The real program in a terminal: first start, settings dialog, exit, and the terminal given back.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "ui/files.h"

class StartupEndToEnd : public InTempDir {};

TEST_F(StartupEndToEnd, FirstStartWritesSettingsAndExitErasesPictures) {
    writeBytes("old.pic", "stale picture");
    writeBytes("Keep.PIC", "another one");
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor("K E S T R A")) << tmux.screen();
    tmux.keys("Space");
    // No settings file: the settings dialog comes first, with the first-start values.
    ASSERT_TRUE(tmux.waitFor("Set default values")) << tmux.screen();
    std::string s = tmux.screen();
    EXPECT_NE(s.find("LPT1:"), std::string::npos);
    EXPECT_NE(s.find("SCHMIDT LOWER"), std::string::npos);
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Main Menu")) << tmux.screen();
    EXPECT_TRUE(std::filesystem::exists("Default.def"));
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Exit KESTRA")) << tmux.screen();
    tmux.type("x");
    std::string modes = tmux.sttyOfPane();
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find("icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_FALSE(std::filesystem::exists("old.pic"));
    EXPECT_FALSE(std::filesystem::exists("Keep.PIC"));
    EXPECT_FALSE(std::filesystem::exists("Picture.pic"));
    std::string def = fileBytes("Default.def");
    EXPECT_EQ(def.substr(0, 14), "\r\n\r\nLPT1:\r\n 11");
    EXPECT_NE(def.find("\r\nSCHMIDT\r\nLOWER\r\nP\r\nY\r\nY\r\n 15 "), std::string::npos) << def;
}

TEST_F(StartupEndToEnd, SignalsRestoreTheTerminal) {
    for (const char* sig : {"INT", "TERM", "HUP"}) {
        TmuxSession tmux(dir.string(), KESTRA_BINARY);
        ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
        tmux.signalProgram(sig);
        std::string modes = tmux.sttyOfPane();
        EXPECT_NE(modes.find(" echo "), std::string::npos) << sig << modes;
        EXPECT_EQ(modes.find("-icanon"), std::string::npos) << sig << modes;
    }
}
