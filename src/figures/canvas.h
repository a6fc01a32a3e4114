#pragma once
// One drawing code for the three outputs of a figure: SVG and PDF (vector) and PNG at a resolution, drawn
// with cairo on a page measured in points (1/72 inch, y down). The bytes are made in memory and written
// through the atomic writer, never by cairo itself.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

enum class FigureFormat { svg, pdf, png };

// The format of a file name's extension (.svg, .pdf, .png in any letter case); false for any other.
bool figureFormatOf(const std::string& path, FigureFormat& format);

// Draws on a page of width x height points. dpi only matters for PNG (pixels = points * dpi / 72, and the
// pHYs chunk says that resolution). 0, or a nonzero code with error set.
int renderFigure(FigureFormat format, double width, double height, int dpi,
                 const std::function<void(cairo_t*)>& draw, std::string& bytes, std::string& error);

// The same, written to path (atomically). 0 or the error code, with error the one-line reason.
int writeFigure(const std::string& path, double width, double height, int dpi,
                const std::function<void(cairo_t*)>& draw, std::string& error);

// Drawing helpers shared by the figures: colours as 0xRRGGBB, widths in points, text in DejaVu Sans.
void setColour(cairo_t* cr, unsigned rgb);
void figureFont(cairo_t* cr, double size, bool bold = false);
// Text with its reference point at (x, y): align 0 left, 0.5 centred, 1 right; y is the baseline.
void drawText(cairo_t* cr, double x, double y, const std::string& utf8, double align = 0);
double textWidth(cairo_t* cr, const std::string& utf8);
void line(cairo_t* cr, double x1, double y1, double x2, double y2); // stroked at once
// A histogram's grey bars, the classes side by side over the width w from (x0, y0) up to height h at the
// count top, and its two axis lines.
void drawBars(cairo_t* cr, double x0, double y0, double w, double h, const std::vector<double>& counts,
              double top);

// v with the given decimals ("%.*f").
std::string fixed(double v, int decimals);
// A round step of about a fifth of the range, for axis ticks: 1, 2, 5 times a power of ten.
double niceStep(double range);

// Colours and markers of data sets, in an order that stays apart in greyscale (dark to light, alternate
// shapes).
unsigned setColourOf(int i);
// Marker shapes: 0 circle, 1 square, 2 triangle, 3 diamond, 4 inverted triangle, 5 hexagon; size is the
// half-width in points.
void drawMarker(cairo_t* cr, int shape, double x, double y, double size, unsigned rgb, bool filled);
// The marker's outline added to the current path, so that many markers of one colour are one path.
void markerPath(cairo_t* cr, int shape, double x, double y, double size);
