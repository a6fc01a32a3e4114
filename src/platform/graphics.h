#pragma once
// The graphics screen: a 640 x 480 indexed framebuffer with the 16-colour VGA palette, origin top left, y
// down. Text goes on an 80 x 30 grid of 8 x 16 cells through the console's locate/print while a graphics
// screen is up (the console enters and leaves it).
#include <array>
#include <cstdint>
#include <string>

constexpr int graphicsWidth = 640;
constexpr int graphicsHeight = 480;
constexpr int graphicsTextRows = 30;

constexpr int graphicsTextColumns = graphicsWidth / 8;

// One character written on the text grid of the graphics screen (ch 0: no text in that cell).
struct GraphicsTextCell {
    unsigned char ch = 0;
    uint8_t fg = 0, bg = 0;
};

struct Framebuffer {
    std::array<uint8_t, graphicsWidth * graphicsHeight> pixels{}; // colour index 0-15
    // The characters printed on the 80 x 30 text grid, kept beside their pixels so a terminal that shows the
    // picture in block symbols can write them as real characters.
    std::array<GraphicsTextCell, graphicsTextRows * graphicsTextColumns> text{};
    uint8_t at(int x, int y) const { return pixels[y * graphicsWidth + x]; }
    // Text cell of row 1-30, column 1-80.
    const GraphicsTextCell& textAt(int row, int column) const {
        return text[(row - 1) * graphicsTextColumns + column - 1];
    }
};
// The characters of one text row (1-30) of the graphics screen, blanks where nothing was printed.
std::string graphicsTextRow(const Framebuffer& fb, int row);

struct Rgb {
    uint8_t r, g, b;
};
// The 16 VGA colours in DOS order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8-15 the bright versions).
const std::array<Rgb, 16>& vgaPalette();

Framebuffer& framebuffer();
// True once after any drawing since the last call (the console shows the picture again only when it changed).
bool takeFramebufferChange();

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

#include "platform/graphicsterminal.h"
#include "platform/png.h"
