// The framebuffer as a PNG file and back.
#include "platform/png.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/files.h"

namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flushNothing(png_structp) {}

// libpng reports its failures by a long jump: nothing here may need a destructor between setjmp and the end.
bool encode(const Framebuffer& fb, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, graphicsWidth, graphicsHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {vgaPalette()[i].r, vgaPalette()[i].g, vgaPalette()[i].b};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // One index a byte in the framebuffer, two a byte in the file.
    png_set_packing(png);
    for (int y = 0; y < graphicsHeight; ++y)
        png_write_row(png, fb.pixels.data() + static_cast<size_t>(y) * graphicsWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

std::string framebufferPngBytes(const Framebuffer& fb) {
    std::string bytes;
    if (!encode(fb, &bytes)) bytes.clear();
    return bytes;
}

int writePictureFile(const Framebuffer& fb, const std::string& path, bool newOnly) {
    std::string bytes = framebufferPngBytes(fb);
    if (bytes.empty()) return errorCodeFromErrno(ENOMEM);
    // Written like every other file: no link followed, no name held by anything else reused.
    const std::string target = resolveFileName(path);
    return writeFileAtomically(target, {bytes},
                               {.temporary = target + ".tmp", .followLink = false, .newOnly = newOnly});
}

bool writeFramebufferPng(const Framebuffer& fb, const std::string& path) {
    return writePictureFile(fb, path, false) == 0;
}

bool readFramebufferPng(const std::string& path, Framebuffer& fb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Read as bytes first: only a regular file, never a FIFO waited on.
    std::string bytes;
    if (readFileBytes(path, bytes) != 0 ||
        !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return false;
    }
    if (image.width != graphicsWidth || image.height != graphicsHeight ||
        !(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(static_cast<size_t>(graphicsWidth) * graphicsHeight * 3);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Colours are matched to the palette, so a palette in another order still reads back as the same indexes.
    Framebuffer read;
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
