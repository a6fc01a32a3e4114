#pragma once
// The cell buffer of the text console and the interface a device backend implements.
#include <array>
#include <cstdint>
#include <string>

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

struct Cell {
    unsigned char ch = ' ';
    uint8_t fg = 7; // 0-15
    uint8_t bg = 0; // 0-15
    bool blink = false;
};

struct ScreenBuffer {
    std::array<std::array<Cell, screenColumns>, screenRows> cells{};
    int cursorRow = 1, cursorColumn = 1;
    const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
    Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
};

struct Framebuffer;

// What a console needs from the device. One terminal implementation, one headless.
struct ConsoleBackend {
    virtual ~ConsoleBackend() = default;
    // Show the text buffer (called coalesced, see readKey).
    virtual void present(const ScreenBuffer& screen) = 0;
    // Show the graphics framebuffer while a graphics screen is up.
    virtual void presentGraphics(const Framebuffer& fb) = 0;
    // Next key text, or "" when none arrives within waitMs milliseconds.
    virtual std::string pollKey(int waitMs) = 0;
    // True when no key can ever come again (a headless script that ran out).
    virtual bool exhausted() const { return false; }
    virtual void beep() = 0;
    // Leaving a graphics screen: the backend repaints text in full.
    virtual void textModeRestored() {}
};

void setConsoleBackend(ConsoleBackend* backend);
ConsoleBackend* consoleBackend();
