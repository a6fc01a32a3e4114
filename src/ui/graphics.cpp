// Minimal graphics service; the primitives are filled in by the graphics work.
#include "ui/graphics.h"

#include "ui/console.h"

namespace {
bool active = false;
}

// The buffer is created at the first call and shared by every caller afterwards.
Framebuffer& framebuffer() {
    static Framebuffer fb;
    return fb;
}
bool graphicsActive() { return active; }
// Sets the pixels to 0 first, so nothing from an earlier graphics session remains.
void enterGraphics() {
    framebuffer().pixels.fill(0);
    active = true;
    setGraphicsTextMode(true);
}
// Clears the text screen last, so the caller has to redraw it.
void leaveGraphics() {
    active = false;
    setGraphicsTextMode(false);
    clearScreen();
}
void fillBox(double, double, double, double, int) {}
void drawTextCell(int, int, unsigned char, int, int) {}
std::string detectGraphicsProtocol() { return "symbols"; }
std::string renderFramebufferForTerminal(const Framebuffer&, int, int, const std::string&) { return ""; }
