#pragma once
// The paths of an SVG file as cairo writes them: each <path> element's style colours and its d data as
// subpaths of points (M starts a subpath, L adds its end point, C points along the cubic curve, Z closes it).
// Enough to find a drawn symbol or curve in a figure without trusting the code that drew it. Points are on
// the page: a path's transform is applied.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace svg {

struct Point {
    double x = 0, y = 0;
};

struct Path {
    std::string style;
    std::vector<std::vector<Point>> subpaths;
};

inline std::string attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t a = element.find(key);
    if (a == std::string::npos) return "";
    const size_t b = element.find('"', a + key.size());
    return element.substr(a + key.size(), b - a - key.size());
}

inline std::vector<Path> paths(const std::string& text) {
    std::vector<Path> out;
    for (size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) {
        const std::string element = text.substr(at, text.find('>', at) - at);
        Path p;
        p.style = attribute(element, "style");
        std::istringstream d(attribute(element, "d"));
        std::string token;
        char command = 0;
        std::vector<double> numbers;
        auto flush = [&]() {
            if (command == 'M') p.subpaths.emplace_back();
            if (command == 'C' && !p.subpaths.empty() && !p.subpaths.back().empty()) {
                // the curve itself, not its chord: a test's tolerance then measures the drawing
                for (size_t c = 0; c + 6 <= numbers.size(); c += 6) {
                    const Point a = p.subpaths.back().back();
                    const double* q = &numbers[c];
                    for (int k = 1; k <= 16; ++k) {
                        const double t = k / 16.0, u = 1 - t;
                        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                        p.subpaths.back().push_back({w0 * a.x + w1 * q[0] + w2 * q[2] + w3 * q[4],
                                                     w0 * a.y + w1 * q[1] + w2 * q[3] + w3 * q[5]});
                    }
                }
            } else if ((command == 'M' || command == 'L') && numbers.size() >= 2 && !p.subpaths.empty())
                p.subpaths.back().push_back({numbers[numbers.size() - 2], numbers.back()});
            if (command == 'Z' && !p.subpaths.empty() && !p.subpaths.back().empty())
                p.subpaths.back().push_back(p.subpaths.back().front());
            numbers.clear();
        };
        while (d >> token) {
            if (std::isalpha(static_cast<unsigned char>(token[0]))) {
                flush();
                command = token[0];
            } else {
                numbers.push_back(std::stod(token));
            }
        }
        flush();
        // a path drawn under a moved origin carries it: transform="matrix(a,b,c,d,e,f)"
        double m[6];
        const std::string transform = attribute(element, "transform");
        if (std::sscanf(transform.c_str(), "matrix(%lf,%lf,%lf,%lf,%lf,%lf)", &m[0], &m[1], &m[2], &m[3],
                        &m[4], &m[5]) == 6)
            for (auto& subpath : p.subpaths)
                for (Point& q : subpath)
                    q = {m[0] * q.x + m[2] * q.y + m[4], m[1] * q.x + m[3] * q.y + m[5]};
        out.push_back(p);
    }
    return out;
}

// Whether the style paints (fill or stroke, as key) in the colour 0xRRGGBB; cairo writes rgb(r%,g%,b%).
inline bool paints(const std::string& style, const std::string& key, unsigned rgb) {
    const std::string start = key + ":rgb(";
    const size_t a = style.find(start);
    if (a == std::string::npos) return false;
    double c[3];
    if (std::sscanf(style.c_str() + a + start.size(), "%lf%%,%lf%%,%lf%%", &c[0], &c[1], &c[2]) != 3)
        return false;
    const unsigned want[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int k = 0; k < 3; ++k)
        if (std::fabs(c[k] * 2.55 - want[k]) > 0.6) return false;
    return true;
}

// The centre of a closed symbol: the mean of its distinct vertices.
inline Point centre(const Path& p) {
    Point sum;
    int n = 0;
    for (const auto& s : p.subpaths)
        for (size_t i = 0; i < s.size() && s.size() > 1; ++i) { // cairo ends a closed path with a lone M
            if (i + 1 == s.size() && s.size() > 1 && std::hypot(s[i].x - s[0].x, s[i].y - s[0].y) < 1e-6)
                continue;
            sum.x += s[i].x, sum.y += s[i].y, ++n;
        }
    return n ? Point{sum.x / n, sum.y / n} : sum;
}

inline double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Distance from p to the nearest segment of the path.
inline double distanceToPath(Point p, const Path& path) {
    double best = 1e300;
    for (const auto& s : path.subpaths)
        for (size_t i = 0; i < s.size(); ++i)
            best = std::fmin(best, i == 0 ? std::hypot(p.x - s[0].x, p.y - s[0].y)
                                          : distanceToSegment(p, s[i - 1], s[i]));
    return best;
}

} // namespace svg
