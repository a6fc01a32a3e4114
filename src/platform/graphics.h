#pragma once
// The graphics screen: a 640 x 480 indexed framebuffer with the 16-colour VGA palette, origin top left, y
// down. Text goes on an 80 x 30 grid of 8 x 16 cells through the console's locate/print while a graphics
// screen is up.
#include <array>
#include <cstdint>
#include <string>

constexpr int graphicsWidth = 640;
constexpr int graphicsHeight = 480;
constexpr int graphicsTextRows = 30;

struct Framebuffer {
    std::array<uint8_t, graphicsWidth * graphicsHeight> pixels{}; // colour index 0-15
    uint8_t at(int x, int y) const { return pixels[y * graphicsWidth + x]; }
};

struct Rgb {
    uint8_t r, g, b;
};
// The 16 VGA colours in DOS order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8-15 the bright versions).
const std::array<Rgb, 16>& vgaPalette();

Framebuffer& framebuffer();
// Enters the graphics screen (cleared to colour 0); leaving restores the 80 x 25 text mode and clears it.
void enterGraphics();
void leaveGraphics();
bool graphicsActive();

// Coordinates may be fractional and are rounded. Points outside the surface are clipped.
void drawLine(double x1, double y1, double x2, double y2, int colour);
void drawBox(double x1, double y1, double x2, double y2, int colour);
void fillBox(double x1, double y1, double x2, double y2, int colour);
// aspect = vertical radius / horizontal radius (1 draws a round circle on the square pixels of 640 x 480).
void drawCircle(double x, double y, double radius, int colour, double aspect = 1.0);
// Angles in radians counter-clockwise from the positive x axis, from start to end.
void drawArc(double x, double y, double radius, int colour, double start, double end);
// The arc closed by its two radii.
void drawSector(double x, double y, double radius, int colour, double start, double end);
void plotPoint(double x, double y, int colour);
void plotPoint(double x, double y); // background colour 0
// Fills the region containing (x, y) bounded by borderColour with paintColour.
void floodFill(double x, double y, int paintColour, int borderColour);

// One CP437 glyph into text cell (row 1-30, column 1-80): foreground pixels in fg, the rest in bg.
void drawTextCell(int row, int column, unsigned char ch, int fg, int bg);
// The 8 x 16 glyph bitmap of a CP437 character: 16 rows, bit 7 the leftmost pixel.
const std::array<uint8_t, 16>& glyphBitmap(unsigned char ch);

// PNG of the framebuffer, 640 x 480, palette image with the VGA colours. Returns false on a write failure.
bool writeFramebufferPng(const Framebuffer& fb, const std::string& path);
// Reads such a PNG back into indexes (for tests); false when it is not one.
bool readFramebufferPng(const std::string& path, Framebuffer& fb);

// The framebuffer as terminal output through libchafa, scaled to cols x rows character cells.
// protocol: "symbols", "sixels", "kitty" or "iterm2".
std::string renderFramebufferForTerminal(const Framebuffer& fb, int cols, int rows,
                                         const std::string& protocol);

// The pixel protocol the terminal speaks, from chafa's terminal database: "sixels", "kitty", "iterm2" or
// "symbols" (always symbols inside tmux).
std::string detectGraphicsProtocol();
// The same for a given environment (NAME=value entries, null-terminated).
std::string detectGraphicsProtocol(char** envp);
