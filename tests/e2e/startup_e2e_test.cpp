// The real program in a terminal: first start, settings dialog, exit, and the terminal given back.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "platform/files.h"

// The tests move in step with the program: a key is sent only once the text of the screen that
// takes it has appeared. Those waits are ASSERT, because after a missed screen the later keys
// would land in the wrong place; what is then found on a screen or on disk is mostly EXPECT, so
// one miss does not hide the others. Files are looked up by bare name, so the test must run in the
// folder given to the session.
class StartupEndToEnd : public InTempDir {};

TEST_F(StartupEndToEnd, FirstStartWritesSettingsAndExitErasesItsOwnPictures) {
    writeBytes("old.pic", "stale picture");
    writeBytes("Keep.PIC", "another one");
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor("K E S T R A")) << tmux.screen();
    // The block characters arrive as themselves, locale or no locale.
    EXPECT_NE(tmux.screen().find("█▀▀▀▀"), std::string::npos) << tmux.screen();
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
    // Only what this session wrote: a picture of another run, or the user's file, stays.
    EXPECT_EQ(fileBytes("old.pic"), "stale picture");
    EXPECT_EQ(fileBytes("Keep.PIC"), "another one");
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

TEST_F(StartupEndToEnd, SmallTerminalAsksToEnlargeThenCentresTheScreen) {
    TmuxSession tmux(dir.string(), KESTRA_BINARY, 70, 20);
    ASSERT_TRUE(tmux.waitFor("Please enlarge the terminal to 80 x 25")) << tmux.screen();
    tmux.resize(100, 31);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    // 80 x 25 in 100 x 31: 10 columns and 3 rows of margin.
    std::string s = tmux.screen();
    std::vector<std::string> lines;
    for (size_t start = 0, nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(s.substr(start, nl - start));
    ASSERT_GT(lines.size(), 5u);
    // Index 5 is the 3 margin rows plus the 2 screen rows above row 3.
    size_t at = lines[5].find("K E S T R A");
    ASSERT_NE(at, std::string::npos) << s;
    size_t column = 0; // in characters, not UTF-8 bytes
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a three-byte block
    // character counts once.
    for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(lines[5][i]) & 0xC0) != 0x80) ++column;
    EXPECT_EQ(column, 10u + 21u + 9u) << s; // row 3 of the screen, column 22 + 9
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Set default values")) << tmux.screen();
    tmux.signalProgram("TERM");
}
