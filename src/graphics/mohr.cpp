/*
 * Lays out a Mohr diagram in pixels: three circles, the friction line, single stress points and
 * the axis labels. mohrFrame fixes scale and shift first; mohrPoint and mohrAxisLabels reuse them,
 * so that points and labels match the circles.
 */
#include "graphics/mohr.h"

#include <cmath>

#include "geometry/common.h"

MohrFrame mohrFrame(float C, float S1, float S2, float S3, float phi) {
    MohrFrame f;
    if (S1 == 0) return f;
    f.R = S1 == S3 ? 0 : roundTo((S2 - S3) / (S1 - S3), 2);
    f.ratio = roundTo(S3 / S1, 2);
    // Tension moves the diagram right until sigma3 sits at the origin: S1 = 80 and S3 = -20 give
    // shift 20, s1 = 100 and a scale of 5 pixels per unit.
    f.shift = S3 < 0 ? -S3 : 0;
    f.s1 = S1 + f.shift, f.s2 = S2 + f.shift, f.s3 = S3 + f.shift;
    if (!(f.s1 > 0)) return f;
    f.drawn = true;
    f.k = 500 / f.s1;
    auto circle = [&](float a, float b) {
        MohrCircle c;
        c.centre = (a + b) / 2;
        c.radius = (a - b) / 2;
        c.pixelX = f.x0 + f.k * c.centre;
        c.pixelRadius = f.k * c.radius;
        return c;
    };
    f.circles[0] = circle(f.s2, f.s3);
    f.circles[1] = circle(f.s1, f.s2);
    f.circles[2] = circle(f.s1, f.s3);
    if (S3 >= 0) {
        f.frictionLine = true;
        float t = std::tan(degToRad(phi));
        f.lineX1 = f.x0, f.lineY1 = f.y0 - f.k * C;
        f.lineX2 = f.x0 + f.k * f.s1, f.lineY2 = f.y0 - f.k * (C + f.s1 * t);
        float c = f.circles[2].centre, r = f.circles[2].radius;
        // This point lies just inside the largest circle, where a line of slope phi would touch
        // it. If it is above the friction line, the circle crosses the line and the point can seed
        // the fill. S1 = 100, S3 = 0, C = 0, phi = 30: tau 42.9 against 14.6 on the line.
        float sigma = c - 0.99f * r * std::sin(degToRad(phi));
        float tau = 0.99f * r * std::cos(degToRad(phi));
        f.fillArea = tau > C + sigma * t;
        f.fillX = f.x0 + f.k * sigma, f.fillY = f.y0 - f.k * tau;
    }
    return f;
}

bool mohrPoint(const MohrFrame& f, float sigmaN, float tau, double& x, double& y) {
    if (sigmaN == 0 && tau == 0) return false;
    x = f.x0 + f.k * (sigmaN + f.shift);
    y = f.y0 - f.k * tau;
    return true;
}

std::vector<MohrLabel> mohrAxisLabels(const MohrFrame& f) {
    std::vector<MohrLabel> labels;
    if (!f.drawn) return labels;
    // Labels stand every 100 pixels and give the unshifted stress: at scale 5 and shift 20, pixel
    // 100 reads 0.
    for (int j = 0; j <= 10; j += 2)
        labels.push_back(
            {28, static_cast<int>(std::lround(6 + 6.2 * j)), numberText(roundTo(j * 50 / f.k - f.shift, 1))});
    for (int j = 0; j <= 6; j += 2)
        labels.push_back(
            {static_cast<int>(std::lround(26 - 3.0 * j)), 1, numberText(roundTo(j * 50 / f.k, 1))});
    return labels;
}
