#pragma once
#include <string>

#include "platform/graphics.h"

// PNG of the framebuffer, 640 x 480, palette image with the VGA colours. Returns false on a write failure.
bool writeFramebufferPng(const Framebuffer& fb, const std::string& path);
// Reads such a PNG back into indexes (for tests); false when it is not one.
bool readFramebufferPng(const std::string& path, Framebuffer& fb);
