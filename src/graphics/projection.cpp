/*
 * Converts orientations in degrees to whole pixels of the net and back. projectionRadius turns a
 * plunge into a distance from the centre, and linePixel adds the azimuth and rounds; symbolPixel,
 * greatCirclePath and lineationTrend all place their points through it. linePixel knows nothing of
 * the hemisphere, so these three turn the azimuth by 180 themselves for the upper one.
 * pixelDirection inverts the same formulas.
 */
#include "graphics/projection.h"

#include <algorithm>
#include <cmath>

#include "geometry/common.h"
#include "geometry/vectors.h"

namespace {
float rad(float degrees) {
    return degrees * programPi / 180.0f;
}
} // namespace

NetView netViewOf(const std::string& projection, const std::string& hemisphere) {
    return NetView{projection == "WULF", hemisphere == "UPPER"};
}

float projectionRadius(float plunge, bool equalAngle) {
    if (equalAngle) return std::cos(plunge) / (1.0f + std::sin(plunge));
    return std::sqrt(std::max(0.0f, 1.0f - std::sin(std::fabs(plunge))));
}

int pixelRound(float v) {
    // Casting NaN, infinity or a value outside the int range is undefined, so non-finite input
    // becomes offset 0 and large values are held at a million.
    if (!std::isfinite(v)) return 0;
    const float r = std::floor(v + 0.5f);
    if (r > 1.0e6f) return 1000000;
    if (r < -1.0e6f) return -1000000;
    return static_cast<int>(r);
}

NetPixel linePixel(int cx, int cy, float R, float plunge, float azimuth, bool equalAngle) {
    const float f = projectionRadius(rad(plunge), equalAngle);
    const float a = rad(azimuth);
    return NetPixel{cx + pixelRound(std::sin(a) * R * f), cy - pixelRound(std::cos(a) * R * f)};
}

NetPixel pixelAlong(int cx, int cy, float distance, float azimuth) {
    const float a = rad(azimuth);
    return NetPixel{cx + pixelRound(distance * std::sin(a)), cy - pixelRound(distance * std::cos(a))};
}

NetPixel symbolPixel(const std::string& kind, int cx, int cy, float R, float value1, float value2,
                     const NetView& view) {
    float plunge = value1, azimuth = value2;
    if (kind == "P") {
        plunge = 90 - value1;
        azimuth = value2 - 180;
    }
    if (view.upper) azimuth += 180;
    return linePixel(cx, cy, R, plunge, azimuth, view.equalAngle);
}

GreatCirclePath greatCirclePath(const std::string& kind, int cx, int cy, float R, float value1, float value2,
                                float step, const NetView& view) {
    GreatCirclePath path;
    float phi = value1, alpha = value2;
    if (kind == "P") {
        phi = 90 - value1;
        alpha = value2 + 180;
    }
    if (view.upper) alpha += 180;
    if (phi >= 90) {
        path.primitive = true;
        return path;
    }
    // A step of 0 or less would keep the loop below from ending; the result is then an empty path
    // with primitive false.
    if (!(step > 0) || !std::isfinite(phi) || !std::isfinite(alpha)) return path;
    // delta and D are the dip and dip direction again: plane 30/100 gives phi 60, alpha 280, delta
    // 30 and D 100 in the lower hemisphere.
    const float delta = 90 - phi, D = alpha - 180;
    const float cosDelta = std::cos(rad(delta)), sinDelta = std::sin(rad(delta));
    path.points.push_back(linePixel(cx, cy, R, 0, D - 90, view.equalAngle));
    path.joined.push_back(false);
    // lambda runs from 90 - step down to -(90 - step), with the steepest line at 0. The thousandth
    // of a step keeps the last point when the float sum drifts upwards.
    for (float theta = 90 + step; theta <= 270 - step + step * 1e-3f; theta += step) {
        const float lambda = 180 - theta;
        float plunge = radToDeg(std::asin(std::clamp(sinDelta * std::cos(rad(lambda)), -1.0f, 1.0f)));
        float azimuth;
        // A vertical plane: its lines run along the strike.
        if (std::fabs(cosDelta) < 1e-6f)
            azimuth = lambda > 0 ? D - 90 : (lambda < 0 ? D + 90 : D);
        else
            azimuth = D - radToDeg(std::atan(std::tan(rad(lambda)) / cosDelta));
        if (plunge < 0) {
            plunge = -plunge;
            azimuth += 180;
        }
        const NetPixel p = linePixel(cx, cy, R, plunge, azimuth, view.equalAngle);
        // q refers into points and push_back may move them, so the differences are taken before
        // it.
        const NetPixel& q = path.points.back();
        const float dx = static_cast<float>(std::abs(p.x - q.x)),
                    dy = static_cast<float>(std::abs(p.y - q.y));
        path.points.push_back(p);
        // With step 5 the limit is 10: a jump of 16 by 16 pixels gives 8 and is joined, 36 by 36
        // gives 12 and is not.
        path.joined.push_back(std::sqrt(dx) + std::sqrt(dy) < 2 * step);
    }
    path.points.push_back(linePixel(cx, cy, R, 0, D + 90, view.equalAngle));
    path.joined.push_back(true);
    return path;
}

std::string slipArrowLetter(float dip, float dipDirection, float plunge, float azimuth,
                            const std::string& codeText) {
    std::string dipSlip = "X", strikeSlip = "X";
    DirectionCosines s;
    slipSense(dip, dipDirection, plunge, azimuth, codeText, dipSlip, strikeSlip, s);
    const DirectionCosines n = verticalPerpendicular(toDirectionCosines(dip, dipDirection));
    DirectionCosines B, V, W;
    vectorInPlane(n, s, 30, B, V, W);
    const float pV = toOrientation(V).plunge, pW = toOrientation(W).plunge, pB = toOrientation(B).plunge;
    if (dipSlip == "N" && pV >= 45) return "N";
    if (dipSlip == "I" && pW >= 45) return "I";
    if ((strikeSlip == "D" || strikeSlip == "S") && pB >= 45) return strikeSlip;
    if (dipSlip == "N" || dipSlip == "I") return dipSlip;
    return "X";
}

float lineationTrend(float dip, float dipDirection, float plunge, float azimuth, int plottingType, int cx,
                     int cy, float R, const NetView& view) {
    if (plottingType == 200 && dip >= 5) return azimuth;
    const DirectionCosines line = toDirectionCosines(plunge, azimuth);
    const DirectionCosines pole = verticalPerpendicular(toDirectionCosines(dip, dipDirection));
    // The movement plane holds the line and the pole of the fault plane; m is its dip and dip
    // direction. The tangent is taken as the chord between two of its lines, 5 degrees of pitch
    // either side of the pole.
    const DirectionCosines movementPole = unitCross(line, pole);
    const AxisOrientation m = toOrientation(verticalPerpendicular(movementPole));
    const float beta = m.plunge, b = m.azimuth;
    if (beta == 0 || beta > 85) return azimuth;
    float poleAzimuth = dipDirection + 180, rho = 0;
    std::string letter;
    pitchOfLine(beta, b, poleAzimuth, rho, letter);
    if (std::fabs(rho) > 80) return azimuth;
    float p1 = 0, a1 = 0, p2 = 0, a2 = 0;
    lineFromPitch(rho + 5, letter, beta, b, p1, a1);
    lineFromPitch(rho - 5, letter, beta, b, p2, a2);
    if (view.upper) {
        a1 += 180;
        a2 += 180;
    }
    const NetPixel q1 = linePixel(cx, cy, R, p1, a1, view.equalAngle);
    const NetPixel q2 = linePixel(cx, cy, R, p2, a2, view.equalAngle);
    float t;
    if (q2.y == q1.y)
        t = 90;
    else {
        const float quotient = static_cast<float>(q1.x - q2.x) / static_cast<float>(q2.y - q1.y);
        t = quotient == 1 ? 45 : (quotient == -1 ? -45 : radToDeg(std::atan(quotient)));
    }
    if (t < 0) t += 360;
    const float difference = std::fabs(t - azimuth);
    // The chord has two directions, and the one nearer the azimuth is kept: t = 45 with azimuth
    // 230 differs by 185 and becomes 225.
    if (difference > 90 && difference < 270) t += 180;
    return t;
}

bool pixelDirection(int cx, int cy, float R, int x, int y, const NetView& view, double& ex, double& ey,
                    double& ez) {
    const double dx = x - cx, dy = cy - y;
    const double rho = std::sqrt(dx * dx + dy * dy) / R;
    if (!(R > 0) || rho > 1) return false;
    double azimuth = std::atan2(dx, dy);
    if (view.upper) azimuth += M_PI;
    // At half the radius, equal angle gives 90 - 2 x 26.6 = 36.9 degrees and equal area asin(0.75)
    // = 48.6.
    const double plunge = view.equalAngle ? M_PI / 2 - 2 * std::atan(rho) : std::asin(1 - rho * rho);
    ex = std::sin(azimuth) * std::cos(plunge);
    ey = std::cos(azimuth) * std::cos(plunge);
    ez = -std::sin(plunge);
    return true;
}
