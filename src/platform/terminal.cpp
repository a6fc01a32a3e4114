#include "platform/terminal.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keydecoder.h"
#include "platform/keys.h"

namespace {
// DOS colour number -> curses colour number.
const short cursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct TerminalBackend : ConsoleBackend {
    bool started = false;
    bool manyColours = false;
    bool inGraphics = false;
    std::string protocol;
    ScreenBuffer last;

    int pairOf(int fg, int bg) const {
        if (manyColours) return fg * 16 + bg + 1;
        return (fg & 7) * 8 + (bg & 7) + 1;
    }

    void start() {
        std::setlocale(LC_ALL, "");
        // With no locale set at all (a bare ssh or service environment) the terminal is still almost surely
        // UTF-8; without this the box characters and typed accents would be lost.
        const char* ctype = std::setlocale(LC_CTYPE, nullptr);
        if (ctype && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0))
            std::setlocale(LC_CTYPE, "C.UTF-8");
        setenv("ESCDELAY", "25", 0);
        initscr();
        // Raw: Ctrl+C comes as the key 3 (the screens take it as Esc), so it cannot kill the program over an
        // unsaved page; a SIGINT sent from outside still ends it with the terminal restored.
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        curs_set(0);
        intrflush(stdscr, FALSE);
        if (has_colors()) {
            start_color();
            manyColours = COLORS >= 16 && COLOR_PAIRS > 256;
            if (manyColours) {
                for (int f = 0; f < 16; ++f)
                    for (int b = 0; b < 16; ++b)
                        init_pair(static_cast<short>(pairOf(f, b)),
                                  static_cast<short>(cursesColour[f & 7] + (f & 8)),
                                  static_cast<short>(cursesColour[b & 7] + (b & 8)));
            } else {
                for (int f = 0; f < 8; ++f)
                    for (int b = 0; b < 8; ++b)
                        init_pair(static_cast<short>(pairOf(f, b)), cursesColour[f], cursesColour[b]);
            }
        }
        started = true;
        protocol = detectGraphicsProtocol();
    }

    void stop() {
        if (!started) return;
        inGraphics = false;
        curs_set(1);
        endwin();
        started = false;
    }

    bool fits() const { return LINES >= screenRows && COLS >= screenColumns; }

    void drawCell(int y, int x, const Cell& c) {
        wchar_t wc[2] = {static_cast<wchar_t>(cp437ToUnicode(c.ch)), 0};
        attr_t attr = c.blink ? A_BLINK : A_NORMAL;
        if (!manyColours && c.fg >= 8) attr |= A_BOLD;
        cchar_t cc;
        setcchar(&cc, wc, attr, static_cast<short>(pairOf(c.fg, c.bg)), nullptr);
        mvadd_wch(y, x, &cc);
    }

    void present(const ScreenBuffer& screen) override {
        if (!started) return;
        if (inGraphics) leavePicture();
        if (&screen != &last) last = screen; // repainted as it is when the terminal is resized
        erase();
        if (!fits()) {
            std::string msg = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(COLS) + " x " +
                              std::to_string(LINES) + ")";
            mvaddnstr(0, 0, msg.c_str(), COLS);
            refresh();
            return;
        }
        int oy = (LINES - screenRows) / 2, ox = (COLS - screenColumns) / 2;
        for (int r = 1; r <= screenRows; ++r)
            for (int c = 1; c <= screenColumns; ++c)
                drawCell(oy + r - 1, ox + c - 1, screen.at(r, c));
        refresh();
    }

    // Curses stays in charge of the terminal: it is left with a blank screen it believes is current, so its
    // key reading repaints nothing over the picture written directly to the terminal.
    void presentGraphics(const Framebuffer& fb) override {
        if (!started) return;
        if (!inGraphics) {
            erase();
            refresh();
            inGraphics = true;
        }
        int cols = COLS > 0 ? COLS : 80, rows = LINES > 0 ? LINES : 25;
        std::string picture = renderFramebufferForTerminal(fb, cols, rows - 1, protocol);
        // Curses keeps the terminal from turning a line feed into a new line, so rows end in CR LF here.
        std::string out = "\x1b[H";
        out.reserve(picture.size() + picture.size() / 32 + 8);
        // A line feed after the last row would scroll the terminal under curses' feet.
        while (!picture.empty() && (picture.back() == '\n' || picture.back() == '\r'))
            picture.pop_back();
        for (char c : picture) {
            if (c == '\n') out += '\r';
            out += c;
        }
        size_t done = 0;
        while (done < out.size()) {
            ssize_t w = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
    }

    void textModeRestored() override {
        if (inGraphics) leavePicture();
    }

    // The picture was written behind curses' back: wipe it ourselves, then let curses repaint everything.
    void leavePicture() {
        static const char wipe[] = "\x1b[0m\x1b[H\x1b[2J";
        ssize_t ignored = ::write(STDOUT_FILENO, wipe, sizeof wipe - 1);
        (void)ignored;
        clearok(curscr, TRUE);
        inGraphics = false;
    }

    static bool terminalGone() {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        return ::poll(&in, 1, 0) == 1 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    std::string pollKey(int waitMs) override {
        if (!started) return "";
        timeout(waitMs);
        wint_t ch;
        int rc = get_wch(&ch);
        if (rc == ERR) {
            // A terminal that has gone (its window closed without a hangup reaching us) answers every read
            // at once with an error: end as on a hangup instead of asking it for ever.
            if (terminalGone()) std::raise(SIGHUP);
            return "";
        }
        // While the text screen does not fit, the user sees only the request to enlarge the terminal: keys
        // typed then are dropped rather than acting on a screen nobody sees. (A plot is drawn at any size.)
        if (!inGraphics && !fits() && !(rc == KEY_CODE_YES && ch == KEY_RESIZE)) return "";
        if (rc == KEY_CODE_YES) {
            switch (ch) {
            case KEY_RESIZE:
                if (!inGraphics) present(last);
                // A picture is drawn again at the new size; the terminal may have dropped or moved it. Curses
                // repaints its own blank screen first, so its next key read leaves the picture alone.
                if (inGraphics && erase() == OK && refresh() == OK) presentGraphics(framebuffer());
                return "";
            case KEY_HOME:
                return extendedKey(71);
            case KEY_UP:
                return extendedKey(72);
            case KEY_PPAGE:
                return extendedKey(73);
            case KEY_LEFT:
                return extendedKey(75);
            case KEY_RIGHT:
                return extendedKey(77);
            case KEY_END:
                return extendedKey(79);
            case KEY_DOWN:
                return extendedKey(80);
            case KEY_NPAGE:
                return extendedKey(81);
            case KEY_IC:
                return extendedKey(82);
            case KEY_DC:
                return extendedKey(83);
            case KEY_BACKSPACE:
                return std::string(1, '\b');
            case KEY_ENTER:
                return std::string(1, '\r');
            case KEY_BTAB:
                return extendedKey(15);
            default:
                if (ch >= KEY_F(1) && ch <= KEY_F(10))
                    return extendedKey(59 + static_cast<int>(ch - KEY_F(1)));
                if (ch >= KEY_F(11) && ch <= KEY_F(12))
                    return extendedKey(133 + static_cast<int>(ch - KEY_F(11)));
                return "";
            }
        }
        // The bytes of one key: Esc and whatever follows it at once, or the character as UTF-8.
        std::string bytes;
        if (ch < 128) {
            bytes = static_cast<char>(ch);
        } else {
            char utf8[8] = {};
            std::mbstate_t st{};
            size_t n = std::wcrtomb(utf8, static_cast<wchar_t>(ch), &st);
            if (n == static_cast<size_t>(-1)) return "";
            bytes.assign(utf8, n);
        }
        timeout(0);
        for (;;) {
            DecodedKey d = decodeKey(bytes, 0);
            if (d.length == 0) {
                wint_t next;
                int rc2 = get_wch(&next);
                if (rc2 == OK && next < 128) {
                    bytes += static_cast<char>(next);
                    continue;
                }
                if (rc2 != ERR) unget_wch(static_cast<wchar_t>(next));
                d = decodeKey(bytes, keySequenceWaitMs);
            }
            // A key read past the end of this one is read again next time.
            for (size_t i = bytes.size(); i > d.length; --i)
                unget_wch(static_cast<unsigned char>(bytes[i - 1]));
            return d.key;
        }
    }

    void beep() override {
        if (started) ::beep();
    }
};

TerminalBackend* terminal = nullptr;

void onFatalSignal(int sig) {
    if (terminal) terminal->stop();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
} // namespace

void startTerminal() {
    static TerminalBackend backend;
    terminal = &backend;
    backend.start();
    setConsoleBackend(&backend);
    std::atexit(stopTerminal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE, SIGBUS})
        std::signal(sig, onFatalSignal);
}

void stopTerminal() {
    if (terminal) terminal->stop();
}
