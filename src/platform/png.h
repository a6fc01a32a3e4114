#pragma once
#include <string>

#include "platform/graphics.h"

// PNG of the framebuffer, 640 x 480, palette image with the VGA colours, encoded in memory ("" when libpng
// fails).
std::string framebufferPngBytes(const Framebuffer& fb);
// Writes that PNG through the atomic writer (a link at the name is replaced, never followed); with newOnly
// the name must be free and stay free until the picture takes it (58 otherwise). Returns the error code.
[[nodiscard]] int writePictureFile(const Framebuffer& fb, const std::string& path, bool newOnly);
// The same, replacing what is there; false on a failure.
bool writeFramebufferPng(const Framebuffer& fb, const std::string& path);
// Reads such a PNG back into indexes (for tests); false when it is not one.
bool readFramebufferPng(const std::string& path, Framebuffer& fb);
