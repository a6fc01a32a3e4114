// The framebuffer as a PNG file and back.
#include "platform/png.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/files.h"

// Each byte of fb.pixels goes out as a palette index, with rows graphicsWidth bytes apart, so no
// colour conversion takes place. On failure the result is false and a file already at path stays
// as it was.
bool writeFramebufferPng(const Framebuffer& fb, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = graphicsWidth;
    image.height = graphicsHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    uint8_t colourMap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        // Entry i starts at byte 3 * i: colour 5 fills bytes 15, 16 and 17 with red, green and
        // blue.
        colourMap[3 * i] = vgaPalette()[i].r;
        colourMap[3 * i + 1] = vgaPalette()[i].g;
        colourMap[3 * i + 2] = vgaPalette()[i].b;
    }
    // The picture is written whole to a temporary file that then replaces the old one.
    const std::string target = resolveFileName(path);
    // The temporary name lies in the target's own directory, so the rename stays on one file
    // system.
    const std::string temporary = target + ".tmp";
    const int ok =
        png_image_write_to_file(&image, temporary.c_str(), 0, fb.pixels.data(), graphicsWidth, colourMap);
    png_image_free(&image);
    // The rename is tried only after a complete write; if either step fails the temporary file is
    // removed.
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool readFramebufferPng(const std::string& path, Framebuffer& fb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const std::string source = resolveFileName(path);
    if (!png_image_begin_read_from_file(&image, source.c_str())) {
        png_image_free(&image);
        return false;
    }
    // The size must be checked before the pixels are read: libpng fills the buffer by the image's
    // own dimensions, while rgb has room for 640 x 480 x 3 = 921600 bytes only.
    if (image.width != graphicsWidth || image.height != graphicsHeight ||
        !(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&image);
        return false;
    }
    // Asking for plain RGB makes libpng expand the palette, which leaves three bytes per pixel to
    // match.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(static_cast<size_t>(graphicsWidth) * graphicsHeight * 3);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Colours are matched to the palette, so a palette in another order still reads back as the same indexes.
    Framebuffer read;
    // The indexes are gathered in a local copy, so fb is unchanged when a later pixel has a colour
    // outside the palette.
    for (size_t i = 0; i < read.pixels.size(); ++i) {
        const uint8_t* p = &rgb[3 * i];
        int index = -1;
        for (int c = 0; c < 16 && index < 0; ++c)
            if (vgaPalette()[c].r == p[0] && vgaPalette()[c].g == p[1] && vgaPalette()[c].b == p[2])
                index = c;
        if (index < 0) return false;
        read.pixels[i] = static_cast<uint8_t>(index);
    }
    fb = read;
    return true;
}
