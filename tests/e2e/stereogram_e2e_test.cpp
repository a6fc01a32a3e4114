// A stereogram in a terminal without pixel graphics (tmux): the picture in block symbols with its text as
// characters, drawn again after a resize, and the programs menu back afterwards.
#include "support/fixtures.h"
#include "support/tmux.h"

#include "platform/files.h"

namespace {
const std::string shareDir = std::string(KESTRA_SOURCE_DIR) + "/share/kestra";
}

class StereogramEndToEnd : public InTempDir {};

// Walks from the title to the plot by accepting the defaults offered, then picks the programme and
// its options by letter. The picture is checked at 80 x 25 and again after the terminal has grown.
TEST_F(StereogramEndToEnd, TextStaysLegibleAt80x25AndAfterAResize) {
    // The program works on a copy, so whatever it writes beside the data stays out of the source
    // tree.
    std::filesystem::copy_file(shareDir + "/samples/REGION.DAT", dir / "REGION.DAT");
    Settings s = firstStartSettings();
    s.dataFileName = "REGION.DAT";
    // With a settings file in place before the start, the title leads straight to the main menu
    // instead of the settings dialog.
    ASSERT_EQ(writeSettings(s), 0);
    TmuxSession tmux(dir.string(), KESTRA_BINARY, 80, 25);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Main Menu")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Load DATA file")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("File: REGION.DAT")) << tmux.screen();
    tmux.keys("Enter");
    // Each count is waited for twice: as a question, then with the echoed Y. Without the second
    // wait the next Enter could go out before this answer was taken.
    for (const char* count : {"250", "150", "100"}) {
        ASSERT_TRUE(tmux.waitFor(std::string(count) + "    Use it ? <Y/N> : (Y)")) << tmux.screen();
        tmux.keys("Enter");
        ASSERT_TRUE(tmux.waitFor(std::string(count) + "    Use it ? <Y/N> : (Y) Y")) << tmux.screen();
    }
    ASSERT_TRUE(tmux.waitFor("Tensor list is empty")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Initial number")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Available Programmes")) << tmux.screen();
    tmux.type("E");
    ASSERT_TRUE(tmux.waitFor("data weighting")) << tmux.screen();
    tmux.type("Y");
    ASSERT_TRUE(tmux.waitFor("Data selection")) << tmux.screen();
    tmux.type("C");
    ASSERT_TRUE(tmux.waitFor("Plotting mode")) << tmux.screen();
    tmux.type("P");
    ASSERT_TRUE(tmux.waitFor("nt= 500")) << tmux.screen();
    for (const char* text : {"REGION.DAT", "Weighed", "S LOWER", "Index   N data", "250", "150", "100"})
        EXPECT_NE(tmux.screen().find(text), std::string::npos) << text << "\n" << tmux.screen();
    // After the resize the picture is drawn again at the new width: its right-hand text moves past column 80.
    tmux.resize(120, 40);
    // Gives -1 while the text is absent, as it may be halfway through a redraw, so the loop below
    // keeps polling.
    auto weighedColumn = [&] {
        for (const std::string& line : splitLines(tmux.screen()))
            if (line.find("Weighed") != std::string::npos) return static_cast<int>(line.find("Weighed"));
        return -1;
    };
    int column = -1;
    // Waiting for the text alone would succeed at once on the old picture, so its position is
    // polled instead, for at most 50 x 100 ms = 5 seconds.
    for (int i = 0; i < 50 && column <= 80; ++i) {
        usleep(100000);
        column = weighedColumn();
    }
    EXPECT_GT(column, 80) << tmux.screen();
    EXPECT_NE(tmux.screen().find("nt= 500"), std::string::npos) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Available Programmes")) << tmux.screen();
}
