#pragma once
// Focal mechanisms made from a known tensor and friction, computed independently of the inversion: each fault
// plane drawn at random and kept with a probability that grows with its instability (faults near failure
// slip first), its slip along the resolved shear, the auxiliary plane the swapped normal and slip; both
// planes turned together by a random rotation (the noise), and listed in a random order.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "inversion/instability.h"

namespace focal {

using Vec = std::array<double, 3>; // east, north, up
constexpr double pi = 3.14159265358979323846;

inline double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec unit(const Vec& a) {
    const double l = std::sqrt(dot(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}
inline Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec line(double plunge, double azimuth) {
    const double p = plunge * pi / 180, a = azimuth * pi / 180;
    return {std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
}
inline double axisAngle(const Vec& a, const Vec& b) {
    return std::acos(std::min(1.0, std::fabs(dot(unit(a), unit(b))))) * 180 / pi;
}
// Rotation of v by t radians about the unit axis k (Rodrigues).
inline Vec rotated(const Vec& v, const Vec& k, double t) {
    const Vec c = cross(k, v);
    const double d = dot(k, v), cs = std::cos(t), sn = std::sin(t);
    return {v[0] * cs + c[0] * sn + k[0] * d * (1 - cs), v[1] * cs + c[1] * sn + k[1] * d * (1 - cs),
            v[2] * cs + c[2] * sn + k[2] * d * (1 - cs)};
}

struct Tensor {
    Vec axis[3]; // S1 (largest compression), S2, S3
    double R;    // (S2 - S3) / (S1 - S3)
};

// From S1 and an approximate S2 (made perpendicular).
inline Tensor makeTensor(double p1, double a1, double p2, double a2, double R) {
    Vec s1 = line(p1, a1), s2 = line(p2, a2);
    const double d = dot(s1, s2);
    s2 = unit({s2[0] - d * s1[0], s2[1] - d * s1[1], s2[2] - d * s1[2]});
    return {{s1, s2, cross(s1, s2)}, R};
}

// Reduced stress (compression negative: -1, 1 - 2R, +1) times n: the traction on the plane.
inline Vec traction(const Tensor& t, const Vec& n) {
    const double value[3] = {-1, 1 - 2 * t.R, 1};
    Vec s{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const double c = value[k] * dot(t.axis[k], n);
        for (int i = 0; i < 3; ++i)
            s[i] += c * t.axis[k][i];
    }
    return s;
}

// The instability worked out from the Mohr circle, in compressive stresses p = -sigma (S1 at p = 1): the
// Coulomb stress tau - mu p measured from the plane normal to S1 (tau 0, p 1), over its largest value on the
// circle, mu + sqrt(1 + mu^2).
inline double instability(const Tensor& t, const Vec& n, double mu) {
    const Vec s = traction(t, n);
    const double p = -dot(s, n);
    const double tau = std::sqrt(std::max(0.0, dot(s, s) - p * p));
    return (tau - mu * (p - 1)) / (mu + std::sqrt(1 + mu * mu));
}

struct Catalogue {
    std::vector<FocalEvent> events;
    std::vector<int> fault; // per event: which plane (0 or 1) is the fault
};

// n events; a random plane is kept with probability ((I - floor) / (1 - floor))^sharpness: faults close to
// failure, whose instability can tell mu (a wide population of planes leaves the largest mean instability at
// a smaller mu than the one that made them). noise: the standard deviation in degrees of the rotation turning
// each mechanism.
inline Catalogue make(const Tensor& t, double mu, int n, double noise, unsigned seed, double floor = 0.8,
                      double sharpness = 4) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> gauss(0, 1);
    Catalogue c;
    while (static_cast<int>(c.events.size()) < n) {
        Vec normal = unit({gauss(random), gauss(random), std::fabs(gauss(random)) + 1e-9});
        const double keep = std::max(0.0, (instability(t, normal, mu) - floor) / (1 - floor));
        if (u(random) >= std::pow(keep, sharpness)) continue;
        const Vec s = traction(t, normal);
        const double sigma = dot(s, normal);
        Vec slip = unit({s[0] - sigma * normal[0], s[1] - sigma * normal[1], s[2] - sigma * normal[2]});
        if (noise > 0) {
            const Vec axis = unit({gauss(random), gauss(random), gauss(random)});
            const double angle = std::fabs(gauss(random)) * noise * pi / 180;
            normal = rotated(normal, axis, angle);
            slip = rotated(slip, axis, angle);
        }
        Vec planes[2][2] = {{normal, slip}, {slip, normal}};
        for (auto& p : planes)
            if (p[0][2] < 0)
                for (Vec& v : p)
                    v = {-v[0], -v[1], -v[2]};
        const int fault = u(random) < 0.5 ? 0 : 1;
        FocalEvent e;
        for (int k = 0; k < 2; ++k) {
            const int from = k == fault ? 0 : 1;
            for (int i = 0; i < 3; ++i)
                e.normal[k][i] = planes[from][0][i], e.slip[k][i] = planes[from][1][i];
            e.line[k] = 2 * static_cast<int>(c.events.size()) + 1 + k;
        }
        c.events.push_back(e);
        c.fault.push_back(fault);
    }
    return c;
}

// How the result meets the truth: the largest angle between found and true axes, R's error, and among the
// events whose planes' instabilities (true stress and friction, the noisy planes) differ by more than 0.1,
// the share whose fault plane was taken.
struct Score {
    double axisError = 0, RError = 0;
    double rightShare = 0;
    int decided = 0;
};
inline Score score(const Catalogue& c, const InstabilityResult& r, const Tensor& t, double mu) {
    Score s;
    const double* found[3] = {r.tensor.S1, r.tensor.S2, r.tensor.S3};
    for (int k = 0; k < 3; ++k)
        s.axisError = std::max(s.axisError, axisAngle({found[k][0], found[k][1], found[k][2]}, t.axis[k]));
    s.RError = std::fabs(r.tensor.R - t.R);
    int right = 0;
    for (size_t e = 0; e < c.events.size(); ++e) {
        const FocalEvent& ev = c.events[e];
        const double i0 = instability(t, {ev.normal[0][0], ev.normal[0][1], ev.normal[0][2]}, mu);
        const double i1 = instability(t, {ev.normal[1][0], ev.normal[1][1], ev.normal[1][2]}, mu);
        if (std::fabs(i0 - i1) <= 0.1) continue;
        ++s.decided;
        right += r.events[e].chosen == c.fault[e];
    }
    s.rightShare = s.decided ? static_cast<double>(right) / s.decided : 0;
    return s;
}

} // namespace focal
