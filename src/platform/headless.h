#pragma once
// The headless backend: keys come from a script, the cell buffer and the framebuffer are read by tests.
#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

struct HeadlessBackend : ConsoleBackend {
    std::deque<std::string> keys;
    int beeps = 0;
    int presents = 0;
    int graphicsPresents = 0;
    // Polls answered "no key" in a row once the script is empty; a non-blocking poll loop gets this many
    // empty answers, then the script counts as exhausted.
    long emptyPolls = 0;
    long emptyPollLimit = 1000000;

    void present(const ScreenBuffer&) override { ++presents; }
    void presentGraphics(const Framebuffer&) override { ++graphicsPresents; }
    std::string pollKey(int) override;
    bool exhausted() const override { return keys.empty(); }
    void beep() override { ++beeps; }
};

// Parses a key script: plain characters stand for themselves; names in braces are keys: {Enter} {Esc} {Tab}
// {Bksp} {F1}..{F10} {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {AltM}; "{{" is "{".
std::vector<std::string> parseKeyScript(const std::string& script);
// Installs a fresh headless backend with the script's keys and returns it (owned by the console module).
HeadlessBackend& useHeadless(const std::string& script = "");
void addKeys(HeadlessBackend& backend, const std::string& script);
