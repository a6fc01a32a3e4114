// The key decoding of the terminal backend in a real terminal: every key the program knows arrives as the
// number the screens expect.
#include "support/fixtures.h"
#include "support/tmux.h"

class KeysEndToEnd : public InTempDir {};

TEST_F(KeysEndToEnd, TerminalKeysArriveAsProgramNumbers) {
    struct Key {
        const char* tmuxName;
        int number;
    };
    const Key keys[] = {
        {"F1", 259},    {"F2", 260},    {"F5", 263},   {"F8", 266},    {"F10", 268}, {"Home", 271},
        {"Up", 272},    {"PPage", 273}, {"Left", 275}, {"Right", 277}, {"End", 279}, {"Down", 280},
        {"NPage", 281}, {"IC", 282},    {"DC", 283},   {"Enter", 13},  {"Tab", 9},   {"BSpace", 8},
        {"M-m", 250},   {"M-x", 245},   {"a", 'a'},    {"Z", 'Z'},     {"5", '5'},   {"Escape", 27},
    };
    TmuxSession tmux(dir.string(), KESTRA_KEYECHO);
    ASSERT_TRUE(tmux.waitFor("KEYS:")) << tmux.screen();
    int count = 0;
    for (const Key& k : keys) {
        tmux.keys(k.tmuxName);
        std::string expected =
            "KEYS: " + std::to_string(++count) + " LAST: " + std::to_string(k.number) + ".";
        ASSERT_TRUE(tmux.waitFor(expected, 3000)) << k.tmuxName << "\n" << tmux.screen();
    }
    // A character outside ASCII arrives as its code page 437 byte.
    tmux.type("é");
    ASSERT_TRUE(tmux.waitFor("KEYS: " + std::to_string(++count) + " LAST: 130.", 3000)) << tmux.screen();
    tmux.type("q");
    EXPECT_NE(tmux.sttyOfPane().find(":MODES42"), std::string::npos);
}
