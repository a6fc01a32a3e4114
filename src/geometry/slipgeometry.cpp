#include "geometry/slipgeometry.h"
#include "geometry/tolerances.h"

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
double rad(double d) {
    return d * pi / 180;
}
double deg(double r) {
    return r * 180 / pi;
}
Vector3 scaled(const Vector3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double azimuthOf(double x, double y) {
    double a = deg(std::atan2(x, y));
    if (a < 0) a += 360;
    return a >= 360 ? a - 360 : a;
}
// A half degree of rake: a component smaller than this cannot be told apart in whole degrees.
const double letterThreshold = std::sin(rad(0.5));
} // namespace

double dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 lineVector(double plunge, double azimuth) {
    double p = rad(plunge), a = rad(azimuth);
    return {std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
}

Vector3 strikeVector(double dipDirection) {
    double s = rad(dipDirection - 90);
    return {std::sin(s), std::cos(s), 0};
}

Vector3 downDipVector(double dip, double dipDirection) {
    double d = rad(dip), a = rad(dipDirection);
    return {std::sin(a) * std::cos(d), std::cos(a) * std::cos(d), -std::sin(d)};
}

Vector3 upwardNormal(double dip, double dipDirection) {
    double d = rad(dip), a = rad(dipDirection);
    return {std::sin(a) * std::sin(d), std::cos(a) * std::sin(d), std::cos(d)};
}

Vector3 hangingWallSlip(const StrikeDipRake& p) {
    double dipDirection = p.strike + 90;
    Vector3 s = strikeVector(dipDirection), d = downDipVector(p.dip, dipDirection);
    double l = rad(p.rake);
    // An up-dip slip is minus the down-dip vector.
    return {std::cos(l) * s.x - std::sin(l) * d.x, std::cos(l) * s.y - std::sin(l) * d.y,
            std::cos(l) * s.z - std::sin(l) * d.z};
}

double rakeOfSlip(double dip, double dipDirection, const Vector3& u) {
    Vector3 s = strikeVector(dipDirection), d = downDipVector(dip, dipDirection);
    return deg(std::atan2(-dot(u, d), dot(u, s)));
}

PlaneWithSlip planeWithSlip(const StrikeDipRake& p) {
    PlaneWithSlip out;
    out.dip = p.dip;
    out.dipDirection = std::fmod(std::fmod(p.strike + 90, 360) + 360, 360);
    Vector3 u = hangingWallSlip(p);
    Vector3 down = u.z > 0 ? scaled(u, -1) : u;
    double h = std::hypot(down.x, down.y);
    out.plunge = deg(std::atan2(-down.z, h));
    out.azimuth = h < tolerance::verticalHorizontal ? 0 : azimuthOf(down.x, down.y);
    double l = rad(p.rake);
    if (std::sin(l) > letterThreshold) out.dipSlip = 'I';
    if (std::sin(l) < -letterThreshold) out.dipSlip = 'N';
    // Along the strike of a plane dipping to the right, the hanging wall moves to the left.
    if (std::cos(l) > letterThreshold) out.strikeSlip = 'S';
    if (std::cos(l) < -letterThreshold) out.strikeSlip = 'D';
    return out;
}

StrikeDipRake auxiliaryPlane(const StrikeDipRake& p) {
    Vector3 n1 = upwardNormal(p.dip, p.strike + 90), u1 = hangingWallSlip(p);
    // Swapping normal and slip keeps the double couple; both change sign together so that the new normal
    // points up, into the new hanging wall.
    Vector3 n2 = u1, u2 = n1;
    if (u1.z < 0) {
        n2 = scaled(u1, -1);
        u2 = scaled(n1, -1);
    }
    StrikeDipRake q;
    double h = std::hypot(n2.x, n2.y);
    q.dip = deg(std::atan2(h, n2.z));
    double dipDirection = h < tolerance::verticalHorizontal ? 0 : azimuthOf(n2.x, n2.y);
    q.strike = std::fmod(dipDirection + 270, 360);
    q.rake = rakeOfSlip(q.dip, dipDirection, u2);
    return q;
}

double lineOffPlane(double dip, double dipDirection, double plunge, double azimuth) {
    double c = std::fabs(dot(upwardNormal(dip, dipDirection), lineVector(plunge, azimuth)));
    return deg(std::asin(c > 1 ? 1 : c));
}
