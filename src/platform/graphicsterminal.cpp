// The framebuffer as terminal output: real pixels or block symbols through libchafa.
#include "platform/graphicsterminal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <chafa.h>

#include "platform/cp437.h"
#include <sys/ioctl.h>
#include <unistd.h>

extern char** environ;

namespace {
// The cell size in pixels of the terminal on stdout, when it tells; a common size otherwise.
void terminalCellSize(int& width, int& height) {
    width = 10;
    height = 20;
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 &&
        ws.ws_ypixel > 0) {
        width = std::max(1, ws.ws_xpixel / ws.ws_col);
        height = std::max(1, ws.ws_ypixel / ws.ws_row);
    }
}

// Terminal rows (0-based, within height) for the text rows 1-30 of the picture; -1 for rows without text.
// With fewer terminal rows than text rows, lines that would share a row are pushed to the next free one,
// as long as the lines still to come keep a row each.
std::vector<int> overlayRows(const Framebuffer& fb, int height) {
    std::vector<int> at(graphicsTextRows + 1, -1);
    std::vector<int> used;
    for (int r = 1; r <= graphicsTextRows; ++r)
        for (int c = 1; c <= graphicsTextColumns; ++c)
            if (fb.textAt(r, c).ch != 0 && fb.textAt(r, c).ch != ' ') {
                used.push_back(r);
                break;
            }
    int last = -1;
    for (size_t k = 0; k < used.size(); ++k) {
        const int ideal = (used[k] - 1) * height / graphicsTextRows;
        const int remaining = static_cast<int>(used.size() - k - 1);
        int t = std::max(ideal, last + 1);
        t = std::min(t, height - 1 - remaining);
        t = std::max(t, 0);
        at[used[k]] = std::min(t, height - 1);
        last = at[used[k]];
    }
    return at;
}

// The SGR sequence of a palette colour as foreground or background.
std::string colourSequence(int colour, bool background, bool trueColour) {
    if (trueColour) {
        const Rgb& c = vgaPalette()[colour & 15];
        return std::string("\x1b[") + (background ? "48" : "38") + ";2;" + std::to_string(c.r) + ";" +
               std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
    }
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7}; // palette order to terminal order
    const int base = (colour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    return "\x1b[" + std::to_string(base + ansi[colour & 7]) + "m";
}

// The picture's text as terminal characters over a picture of width x height cells at the top left: each run
// of printed characters is written whole from the cell of its first character.
std::string textOverlay(const Framebuffer& fb, int width, int height, bool trueColour) {
    std::string out;
    const std::vector<int> rows = overlayRows(fb, height);
    for (int r = 1; r <= graphicsTextRows; ++r) {
        if (rows[r] < 0) continue;
        int c = 1;
        while (c <= graphicsTextColumns) {
            if (fb.textAt(r, c).ch == 0) {
                ++c;
                continue;
            }
            const int column = std::min((c - 1) * width / graphicsTextColumns, width - 1);
            out += "\x1b[" + std::to_string(rows[r] + 1) + ";" + std::to_string(column + 1) + "H";
            int fg = -1, bg = -1;
            for (int k = c; k <= graphicsTextColumns && fb.textAt(r, k).ch != 0 && column + (k - c) < width;
                 ++k) {
                const GraphicsTextCell& cell = fb.textAt(r, k);
                if (cell.fg != fg) out += colourSequence(fg = cell.fg, false, trueColour);
                if (cell.bg != bg) out += colourSequence(bg = cell.bg, true, trueColour);
                appendUtf8(out, cp437ToUnicode(cell.ch));
            }
            while (c <= graphicsTextColumns && fb.textAt(r, c).ch != 0)
                ++c;
        }
    }
    if (!out.empty()) out += "\x1b[0m";
    return out;
}

bool hasEnv(char** envp, const char* name) {
    const size_t n = std::strlen(name);
    for (char** e = envp; e && *e; ++e)
        if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return true;
    return false;
}
} // namespace

std::string renderFramebufferForTerminal(const Framebuffer& fb, int cols, int rows,
                                         const std::string& protocol) {
    if (cols < 1 || rows < 1) return "";
    const bool symbols = protocol != "sixels" && protocol != "kitty" && protocol != "iterm2";
    // In symbols the glyphs would come out as block noise: their cells are painted plain in their
    // background, and the characters are written over the picture afterwards.
    const uint8_t* pixels = fb.pixels.data();
    std::vector<uint8_t> plain;
    if (symbols) {
        plain.assign(fb.pixels.begin(), fb.pixels.end());
        for (int r = 1; r <= graphicsTextRows; ++r)
            for (int c = 1; c <= graphicsTextColumns; ++c) {
                const GraphicsTextCell& cell = fb.textAt(r, c);
                if (cell.ch == 0) continue;
                for (int y = (r - 1) * 16; y < r * 16; ++y)
                    std::fill_n(plain.begin() + y * graphicsWidth + (c - 1) * 8, 8, cell.bg & 15);
            }
        pixels = plain.data();
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(graphicsWidth) * graphicsHeight * 4);
    for (size_t i = 0; i < fb.pixels.size(); ++i) {
        const Rgb& c = vgaPalette()[pixels[i] & 15];
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = 255;
    }
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    if (protocol == "sixels")
        pixelMode = CHAFA_PIXEL_MODE_SIXELS;
    else if (protocol == "kitty")
        pixelMode = CHAFA_PIXEL_MODE_KITTY;
    else if (protocol == "iterm2")
        pixelMode = CHAFA_PIXEL_MODE_ITERM2;

    int cellWidth, cellHeight;
    terminalCellSize(cellWidth, cellHeight);
    // The largest picture of the screen's shape that fits the cells.
    int width = cols, height = rows;
    chafa_calc_canvas_geometry(graphicsWidth, graphicsHeight, &width, &height,
                               static_cast<float>(cellWidth) / static_cast<float>(cellHeight), TRUE, FALSE);
    // Every text column needs a cell of its own for the characters to stay legible.
    if (symbols) width = std::max(width, std::min(cols, graphicsTextColumns));
    width = std::clamp(width, 1, cols);
    height = std::clamp(height, 1, rows);

    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* detected = chafa_term_db_detect(db, environ);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, width, height);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    chafa_canvas_config_set_pixel_mode(config, pixelMode);
    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
    if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) {
        if (!chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
            canvasMode = chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)
                             ? CHAFA_CANVAS_MODE_INDEXED_256
                             : CHAFA_CANVAS_MODE_INDEXED_16;
        ChafaSymbolMap* symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(
            symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_symbol_map_unref(symbols);
    }
    chafa_canvas_config_set_canvas_mode(config, canvasMode);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), graphicsWidth,
                                 graphicsHeight, graphicsWidth * 4);
    // A protocol asked for by name is written even when the database does not list it for this terminal.
    ChafaTermInfo* info = chafa_term_info_copy(detected);
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info, fallback);
    chafa_term_info_unref(fallback);
    GString* printed = chafa_canvas_print(canvas, info);
    std::string out(printed->str, printed->len);
    g_string_free(printed, TRUE);
    if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) {
        // A line feed after the last row would scroll the picture before the characters are written.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        out += "\x1b[0m";
        out += textOverlay(fb, width, height, canvasMode == CHAFA_CANVAS_MODE_TRUECOLOR);
    }
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_term_info_unref(detected);
    return out;
}

std::string detectGraphicsProtocol(char** envp) {
    // tmux passes pixel protocols on only when configured to; its panes always show symbols.
    if (hasEnv(envp, "TMUX")) return "symbols";
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp);
    std::string protocol = "symbols";
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        protocol = "kitty";
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        protocol = "sixels";
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        protocol = "iterm2";
    chafa_term_info_unref(info);
    return protocol;
}

std::string detectGraphicsProtocol() {
    return detectGraphicsProtocol(environ);
}
