// Golden figures: every kind drawn from a small fixed data file (tests/figures/golden/SMALL.DAT, 20 faults of
// DIGNE.DAT, data set 1 used) by the program as a user runs it, compared with the SVG kept beside it after
// rounding every number to 0.1 and dropping what does not belong to the figure: the font's glyph outlines,
// cairo's numbering of its ids, the bytes of an embedded image (its pixels are compared instead). They catch
// unintended changes; the geometric tests say what is right.
// After an intended change: KESTRA_REFRESH_GOLDENS=1 (make goldens) rewrites them; look at the diff.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
// GCC 12 warns inside its own <regex> when optimised with the sanitizers (a known false alarm of
// -Wmaybe-uninitialized on std::function moves); the warning is about the library, not this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>

#include "support/fixtures.h"
#include "support/program.h"

namespace {

const std::string goldenDir = std::string(KESTRA_SOURCE_DIR) + "/tests/figures/golden/";

std::string base64Decoded(const std::string& text) {
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) continue;
        value = value << 6 | v, bits += 6;
        if (bits >= 8) bits -= 8, out += static_cast<char>((value >> bits) & 0xFF);
    }
    return out;
}

// The image's size and a digest of its pixels (FNV-1a), so that another zlib's bytes compare equal.
std::string pixelDigest(const std::string& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return "unreadable";
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return "unreadable";
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : pixels)
        h = (h ^ b) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "%ux%u:%016llx", image.width, image.height,
                  static_cast<unsigned long long>(h));
    return text;
}

std::string normalised(std::string svg) {
    // embedded images by their pixels
    const std::string key = "data:image/png;base64,";
    for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const size_t end = svg.find('"', at);
        const std::string digest =
            "data:image/png;pixels=" +
            pixelDigest(base64Decoded(svg.substr(at + key.size(), end - at - key.size())));
        svg.replace(at, end - at, digest);
    }
    // the font's outlines
    svg = std::regex_replace(
        svg, std::regex(R"(<symbol overflow="visible" id="glyph[^"]*">[\s\S]*?</symbol>\n?)"), "");
    // ids renumbered in order of first appearance
    std::map<std::string, int> ids;
    std::string out;
    const std::regex id(R"((id="|#)([A-Za-z][A-Za-z0-9_-]*))");
    auto begin = std::sregex_iterator(svg.begin(), svg.end(), id);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out += svg.substr(last, static_cast<size_t>(m.position()) - last);
        const std::string name = m[2].str();
        if (!ids.count(name)) ids[name] = static_cast<int>(ids.size()) + 1;
        out += m[1].str() + "id" + std::to_string(ids[name]);
        last = static_cast<size_t>(m.position() + m.length());
    }
    out += svg.substr(last);
    // numbers to 0.1 (a word that holds digits, a name or a digest, stays as it is)
    std::string rounded;
    const std::regex number(R"([A-Za-z_][A-Za-z0-9_.:-]*|-?\d+(\.\d+)?(e-?\d+)?)");
    last = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), number); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        rounded += out.substr(last, static_cast<size_t>(m.position()) - last);
        last = static_cast<size_t>(m.position() + m.length());
        if (std::isalpha(static_cast<unsigned char>(m.str()[0])) || m.str()[0] == '_') {
            rounded += m.str();
            continue;
        }
        char text[64];
        double v = std::strtod(m.str().c_str(), nullptr);
        v = std::round(v * 10) / 10;
        std::snprintf(text, sizeof text, "%.1f", v == 0 ? 0.0 : v);
        rounded += text;
    }
    rounded += out.substr(last);
    return rounded;
}

std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb) {
            // from a little before the first byte that differs
            size_t at = 0;
            while (at < la.size() && at < lb.size() && la[at] == lb[at])
                ++at;
            const size_t from = at > 60 ? at - 60 : 0;
            return "line " + std::to_string(line) + ", column " + std::to_string(at + 1) +
                   ":\n  golden: " + (ga ? la.substr(from, 160) : "(end)") +
                   "\n  now:    " + (gb ? lb.substr(from, 160) : "(end)");
        }
    }
}

class FigureGoldens : public InTempDir {};

TEST_F(FigureGoldens, EveryKindDrawsAsKept) {
    std::filesystem::copy_file(goldenDir + "SMALL.DAT", "SMALL.DAT");
    std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def", "griddata.def");
    const Outcome r = run("--figure all SMALL.DAT small.svg --sets 1 --contours --bootstrap 200");
    ASSERT_EQ(r.status, 0) << r.err;
    const bool refresh = std::getenv("KESTRA_REFRESH_GOLDENS") != nullptr;
    for (const char* kind : {"stereogram", "dieder", "mohr", "rose", "histogram", "ratio"}) {
        const std::string now = normalised(fileBytes(std::string("small-") + kind + ".svg"));
        const std::string golden = goldenDir + kind + ".svg";
        if (refresh) {
            writeBytes(golden, now);
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " missing (make goldens writes it)";
        EXPECT_TRUE(fileBytes(golden) == now)
            << kind << " differs from " << golden << " at " << firstDifference(fileBytes(golden), now)
            << "\n(after an intended change, make goldens rewrites the goldens)";
    }
}

} // namespace

// The stress map of a small fixed catalogue (tests/figures/golden/SMALL.meca: six cells of half a degree, one
// with too few events), damping chosen, with its SHmax intervals.
TEST_F(FigureGoldens, TheStressMapDrawsAsKept) {
    std::filesystem::copy_file(goldenDir + "SMALL.meca", "SMALL.meca");
    const Outcome r = run("--batch SMALL.meca --catalogue meca --grid 0.5 0.5 --bootstrap 200 --map map.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string now = normalised(fileBytes("map.svg"));
    const std::string golden = goldenDir + "map.svg";
    if (std::getenv("KESTRA_REFRESH_GOLDENS") != nullptr) {
        writeBytes(golden, now);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " missing (make goldens writes it)";
    EXPECT_TRUE(fileBytes(golden) == now)
        << "the map differs from " << golden << " at " << firstDifference(fileBytes(golden), now)
        << "\n(after an intended change, make goldens rewrites the goldens)";
}
