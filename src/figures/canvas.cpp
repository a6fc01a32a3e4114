/*
 * Turns a drawing callback into the finished bytes of a figure and gives the callbacks a small set
 * of drawing helpers. writeFigure picks the format from the path, has renderFigure draw into a
 * string and hands that string to the file writer, so a failed drawing never reaches the disk. The
 * callback works in points for each format; for PNG a scale on the context turns them into pixels.
 * The helpers keep no state of their own, but they change the colour, line width, font and current
 * path of the context they are given, so the order of calls matters.
 */
#include "figures/canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

// On false, format is left unset. The extension is lowered first, so "plot.SVG" counts as svg.
bool figureFormatOf(const std::string& path, FigureFormat& format) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "run.pdf/plot" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "svg")
        format = FigureFormat::svg;
    else if (ext == "pdf")
        format = FigureFormat::pdf;
    else if (ext == "png")
        format = FigureFormat::png;
    else
        return false;
    return true;
}

namespace {

// Cairo's write callback: closure is the std::string being filled, which must outlive the surface,
// since vector surfaces may still write when they are finished.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The CRC-32 that PNG chunks carry, worked a byte at a time through a table built on the first
// call.
uint32_t crc32Of(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void bigEndian(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out += static_cast<char>((v >> s) & 0xFF);
}

// cairo writes no resolution; the pHYs chunk (pixels per metre) goes right after IHDR, which ends at byte 33.
void addResolution(std::string& png, int dpi) {
    if (png.size() < 33) return;
    // 300 dpi gives 300 / 0.0254 = 11811 pixels per metre.
    const uint32_t perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
    std::string body = "pHYs";
    bigEndian(body, perMetre);
    bigEndian(body, perMetre);
    body += '\1'; // unit: metre
    std::string chunk;
    // The length counts the data alone: two 4-byte numbers and the unit byte. The type name is
    // left out here, yet the CRC below covers it.
    bigEndian(chunk, 9);
    chunk += body;
    bigEndian(chunk, crc32Of(body));
    png.insert(33, chunk);
}

} // namespace

// On failure bytes may hold partial output, so use it only when 0 is returned.
int renderFigure(FigureFormat format, double width, double height, int dpi,
                 const std::function<void(cairo_t*)>& draw, std::string& bytes, std::string& error) {
    bytes.clear();
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    if (format == FigureFormat::svg) {
        surface = cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height);
        // points in the file, so a journal's page size reads them as drawn
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
    } else if (format == FigureFormat::pdf) {
        surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
    } else {
        if (dpi < 1 || dpi > 2400) {
            error = "the resolution must be 1 to 2400 dpi";
            return 1;
        }
        // A page 144 points wide at 300 dpi has scale 4.17 and becomes 600 pixels.
        scale = dpi / 72.0;
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(width * scale)),
                                             static_cast<int>(std::lround(height * scale)));
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error =
            std::string("cannot draw the figure: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return 1;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    // The page is painted white in all formats, so PDF and SVG are opaque too.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw(cr);
    // A cairo context keeps its first error, so one check after draw covers every call made in it;
    // it has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS && format == FigureFormat::png)
        status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    // Finishing makes the vector surfaces write out their remaining bytes, so their status is read
    // again afterwards. The PNG has to be written before this, as a finished surface can no longer
    // be used.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the figure: ") + cairo_status_to_string(status);
        return 1;
    }
    if (format == FigureFormat::png) addResolution(bytes, dpi);
    return 0;
}

int writeFigure(const std::string& path, double width, double height, int dpi,
                const std::function<void(cairo_t*)>& draw, std::string& error) {
    FigureFormat format;
    if (!figureFormatOf(path, format)) {
        error = path + ": the figure's name must end in .svg, .pdf or .png";
        return 64;
    }
    std::string bytes;
    if (int code = renderFigure(format, width, height, dpi, draw, bytes, error)) return code;
    if (int code = writeFileAtomically(path, {bytes})) {
        error = fileErrorText("cannot write the figure", path, code);
        return code;
    }
    return 0;
}

void setColour(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void figureFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Uses the advance, not the inked width, so trailing spaces count; the result depends on the font
// set at the time of the call.
double textWidth(cairo_t* cr, const std::string& utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return e.x_advance;
}

void drawText(cairo_t* cr, double x, double y, const std::string& utf8, double align) {
    cairo_move_to(cr, x - align * textWidth(cr, utf8), y);
    cairo_show_text(cr, utf8.c_str());
    // Showing text leaves a current point at its end; dropping it keeps a later arc or line from
    // being joined to the text.
    cairo_new_path(cr);
}

unsigned setColourOf(int i) {
    // black, blue, vermillion, bluish green, reddish purple, orange: apart in hue and in grey
    static const unsigned colours[] = {0x000000, 0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00};
    // The double modulo keeps negative numbers in range: -1 gives 5, and 6 starts again at 0.
    return colours[((i % 6) + 6) % 6];
}

void markerPath(cairo_t* cr, int shape, double x, double y, double s) {
    switch (((shape % 6) + 6) % 6) {
    case 0:
        // Without a new sub-path, the arc would be joined by a line to the marker before it.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, s, 0, 2 * M_PI);
        break;
    case 1:
        cairo_rectangle(cr, x - s * 0.9, y - s * 0.9, s * 1.8, s * 1.8);
        break;
    case 2:
    case 4: {
        // With y pointing down, d = 1 puts the apex above the centre and -1 below it.
        const double d = shape % 6 == 2 ? 1 : -1;
        cairo_move_to(cr, x, y - d * s * 1.15);
        cairo_line_to(cr, x + s, y + d * s * 0.7);
        cairo_line_to(cr, x - s, y + d * s * 0.7);
        cairo_close_path(cr);
        break;
    }
    case 3:
        cairo_move_to(cr, x, y - s * 1.2);
        cairo_line_to(cr, x + s, y);
        cairo_line_to(cr, x, y + s * 1.2);
        cairo_line_to(cr, x - s, y);
        cairo_close_path(cr);
        break;
    default:
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            if (k == 0)
                cairo_move_to(cr, x + s * std::cos(a), y + s * std::sin(a));
            else
                cairo_line_to(cr, x + s * std::cos(a), y + s * std::sin(a));
        }
        cairo_close_path(cr);
    }
}

void drawMarker(cairo_t* cr, int shape, double x, double y, double s, unsigned rgb, bool filled) {
    cairo_new_path(cr);
    markerPath(cr, shape, x, y, s);
    setColour(cr, rgb);
    cairo_set_line_width(cr, 0.6);
    // Preserving the path leaves it for the stroke, so a filled marker also has its outline.
    if (filled) cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

void drawBars(cairo_t* cr, double x0, double y0, double w, double h, const std::vector<double>& counts,
              double top) {
    const double classes = static_cast<double>(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        // An empty class is skipped, as a bar of no height would still stroke a line on the axis.
        if (counts[i] == 0) continue;
        // top must be above zero; a count equal to it fills h, and a larger one rises past the
        // axis.
        const double bh = h * counts[i] / top;
        cairo_rectangle(cr, x0 + w * static_cast<double>(i) / classes, y0 - bh, w / classes, bh);
        setColour(cr, 0x4D4D4D);
        cairo_fill_preserve(cr);
        setColour(cr, 0x000000);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 0.7);
    line(cr, x0, y0, x0 + w, y0);
    line(cr, x0, y0, x0, y0 - h);
}

std::string fixed(double v, int decimals) {
    char b[32];
    // Text beyond 31 characters is cut off, not overrun.
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// The step is rounded upwards: range 12 gives raw 2.4 and p 1, so 5; range 37 gives raw 7.4, past
// 5, so 10. The floor of 1e-9 keeps the logarithm defined for a zero or negative range.
double niceStep(double range) {
    const double raw = std::max(range, 1e-9) / 5, p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}
