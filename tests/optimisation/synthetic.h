#pragma once
// Fault-slip data made from a known tensor, computed in double precision independently of the scoring code:
// each slip line is the resolved shear direction on its plane, with the sense that shear gives.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "data/faultdata.h"

namespace synthetic {

using Vec = std::array<double, 3>; // east, north, up
constexpr double pi = 3.14159265358979323846;

inline Vec fromOrientation(double plunge, double azimuth) {
    double p = plunge * pi / 180, a = azimuth * pi / 180;
    return {std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
}
inline double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec scaled(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec unit(const Vec& a) {
    return scaled(a, 1 / std::sqrt(dot(a, a)));
}
inline Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Lower-hemisphere plunge and azimuth of an axis.
inline void toOrientation(Vec v, double& plunge, double& azimuth) {
    if (v[2] > 0) v = scaled(v, -1);
    v = unit(v);
    plunge = std::asin(std::min(1.0, -v[2])) * 180 / pi;
    azimuth = std::atan2(v[0], v[1]) * 180 / pi;
    if (azimuth < 0) azimuth += 360;
}
// Angle between two axes, 0-90 degrees.
inline double axisAngle(const Vec& a, const Vec& b) {
    double c = std::fabs(dot(unit(a), unit(b)));
    return std::acos(std::min(1.0, c)) * 180 / pi;
}
// Rotation of v by t degrees about unit u (right hand).
inline Vec rotated(const Vec& v, const Vec& u, double t) {
    double c = std::cos(t * pi / 180), s = std::sin(t * pi / 180);
    Vec k = cross(u, v);
    double d = dot(u, v);
    return {v[0] * c + k[0] * s + u[0] * d * (1 - c), v[1] * c + k[1] * s + u[1] * d * (1 - c),
            v[2] * c + k[2] * s + u[2] * d * (1 - c)};
}

struct Tensor {
    Vec axis[3]; // S1, S2, S3
    double R;
};

// An orthonormal tensor from S1 and an approximate S2 (made perpendicular).
inline Tensor makeTensor(double p1, double a1, double p2, double a2, double R) {
    Vec s1 = fromOrientation(p1, a1);
    Vec s2 = fromOrientation(p2, a2);
    s2 = unit(minus(s2, scaled(s1, dot(s1, s2))));
    return {{s1, s2, unit(cross(s1, s2))}, R};
}

// Stress on the plane with downward pole n (reduced magnitudes 100, 100 R, 0): shear direction as the program
// defines it, (n.sn) n - s n, its magnitude and the normal stress.
inline void shearOn(const Tensor& t, const Vec& n, Vec& shear, double& tau, double& sigmaN) {
    double s[3] = {100, 100 * t.R, 0};
    Vec sn{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        double c = dot(t.axis[k], n) * s[k];
        for (int i = 0; i < 3; ++i)
            sn[i] += c * t.axis[k][i];
    }
    sigmaN = dot(n, sn);
    shear = minus(scaled(n, sigmaN), sn);
    tau = std::sqrt(dot(shear, shear));
}

inline Vec downwardPole(double dip, double dipDirection) {
    return fromOrientation(90 - dip, std::fmod(dipDirection + 180, 360));
}

struct Generated {
    FaultDataList list;
    std::vector<double> phi, delta; // per datum (1-based), double precision
};

// n faults on pseudo-random planes (fixed seed), each slipping exactly along its resolved shear. Senses: the
// normal or inverse code the shear gives (with dextral/sinistral letters mixed in), every fifth datum XX.
inline Generated generate(const Tensor& t, int n, uint32_t seed = 12345, double minDip = 15,
                          double maxDip = 85) {
    Generated g;
    g.phi.push_back(0);
    g.delta.push_back(0);
    uint32_t state = seed;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    };
    Vec conjugate[2] = {minus(scaled(t.axis[0], 0.5), scaled(t.axis[2], std::sqrt(3.0) / 2)),
                        minus(scaled(t.axis[0], -0.5), scaled(t.axis[2], std::sqrt(3.0) / 2))};
    int made = 0;
    while (made < n) {
        double dip = minDip + (maxDip - minDip) * next();
        double dipDirection = 360 * next();
        Vec pole = downwardPole(dip, dipDirection);
        Vec shear;
        double tau, sigmaN;
        shearOn(t, pole, shear, tau, sigmaN);
        if (tau < 5) continue;
        Vec v = unit(shear);
        if (std::fabs(v[2]) < 0.02) continue; // near-horizontal slip: sense letter ill-defined
        double plunge, azimuth;
        toOrientation(v, plunge, azimuth);
        FaultDatum d;
        ++made;
        d.lineNumber = made;
        d.dataType = 1;
        d.planeDip = static_cast<float>(dip);
        d.planeDipDirection = static_cast<float>(dipDirection);
        d.linePlunge = static_cast<float>(plunge);
        d.lineAzimuth = static_cast<float>(azimuth);
        static const int normalCodes[3] = {10, 11, 12};
        d.typeCode = v[2] > 0 ? normalCodes[made % 3] : -normalCodes[made % 3];
        if (made % 5 == 0) d.typeCode = 0;
        d.senseWeight = 1;
        d.weight = 1;
        g.list.add(d);
        g.phi.push_back(std::atan(tau / sigmaN) * 180 / pi);
        double delta = std::min(axisAngle(pole, conjugate[0]), axisAngle(pole, conjugate[1]));
        g.delta.push_back(delta);
    }
    return g;
}

// The list with each slip line turned within its plane by a normal deviate of sd degrees.
inline FaultDataList withSlipNoise(const FaultDataList& clean, double sd, std::mt19937& rng) {
    std::normal_distribution<double> noise(0, sd);
    FaultDataList list = clean;
    for (int i = 1; i <= list.count(); ++i) {
        FaultDatum& d = list[i];
        Vec line = rotated(fromOrientation(d.linePlunge, d.lineAzimuth),
                           downwardPole(d.planeDip, d.planeDipDirection), noise(rng));
        double plunge, azimuth;
        toOrientation(line, plunge, azimuth);
        d.linePlunge = static_cast<float>(plunge);
        d.lineAzimuth = static_cast<float>(azimuth);
    }
    return list;
}

} // namespace synthetic
