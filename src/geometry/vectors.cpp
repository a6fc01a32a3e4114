#include "geometry/vectors.h"

#include <algorithm>
#include <cmath>

#include "geometry/common.h"

namespace {

// roundTo(x, 4) without the power: the angle functions run in every search's inner loop.
inline float round4(float x) {
    return x == 0.0f ? 0.0f : std::floor(x * 10000.0f + 0.5f) / 10000.0f;
}
// Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2.
inline float wholeDegrees(float x) {
    return std::floor(x + 0.5f);
}

inline float length(const DirectionCosines& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The length test keeps NaN out: a zero vector comes back unchanged.
inline DirectionCosines unit(const DirectionCosines& v) {
    float l = length(v);
    if (l > 0) return {v.x / l, v.y / l, v.z / l};
    return v;
}

inline float atanDegrees(float x) {
    return radToDeg(std::atan(x));
}

} // namespace

DirectionCosines toDirectionCosines(float& plunge, float& azimuth) {
    // One turn at most is removed, so 800 is written back as 440; the sine and cosine below are
    // periodic and still give the right vector. Exactly 360 stays 360.
    if (azimuth > 360) azimuth -= 360;
    if (azimuth < 0) azimuth += 360;
    if (plunge > 90) plunge = 90;
    // z points up and plunge down, hence the minus sign: plunge 30 at azimuth 90 gives (0.866, 0,
    // -0.5).
    float a = degToRad(azimuth), p = degToRad(-plunge);
    return {std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), std::sin(p)};
}

DirectionCosines toDirectionCosines(const float& plunge, const float& azimuth) {
    // The copies must stay non-const: that selects the overload that corrects in place, whereas
    // const copies would make this function call itself without end.
    float p = plunge, a = azimuth;
    return toDirectionCosines(p, a);
}

DirectionCosines toDirectionCosines(AxisOrientation& axis) {
    return toDirectionCosines(axis.plunge, axis.azimuth);
}

void toOrientation(DirectionCosines& v, float& plunge, float& azimuth) {
    v = unit(v);
    // The arctangent covers only half a circle, so the sign of x picks the eastern or western
    // half: (1, 1, 0) gives 90 - 45 = 45 and (-1, 1, 0) gives 270 + 45 = 315. With x = 0 the
    // quotient is undefined and the sign of y decides.
    if (v.x > 0)
        azimuth = 90 - atanDegrees(v.y / v.x);
    else if (v.x < 0)
        azimuth = 270 - atanDegrees(v.y / v.x);
    else
        azimuth = v.y >= 0 ? 0.0f : 180.0f;
    plunge = radToDeg(guardedArcSine(-v.z));
    // An upward vector is replaced by the other end of its line, so the azimuth turns by half a
    // circle and may need the wrap that follows.
    if (plunge < 0) {
        plunge = -plunge;
        azimuth += 180;
    }
    if (azimuth > 360) azimuth -= 360;
}

AxisOrientation toOrientation(DirectionCosines& v) {
    AxisOrientation o;
    toOrientation(v, o.plunge, o.azimuth);
    return o;
}

AxisOrientation toOrientation(const DirectionCosines& v) {
    DirectionCosines copy = v;
    return toOrientation(copy);
}

float angleBetween(const DirectionCosines& a, const DirectionCosines& b) {
    DirectionCosines ua = unit(a), ub = unit(b);
    // Opposite to 4 decimals counts as exactly opposite.
    if (round4(ub.x) == -round4(ua.x) && round4(ub.y) == -round4(ua.y) && round4(ub.z) == -round4(ua.z))
        return 180.0f;
    // Near opposite, a float dot product rounds to -1 or just past it, where the guarded arccosine gives 0
    // (slip against the shear would count as a perfect fit). So the dot product and its arccosine are taken
    // in double; a dot product of unit vectors beyond +-1 is rounding and is held at the end it passed.
    // |a|^2 |b|^2 go under one root, so a vector against itself gives exactly 1.
    double aa = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z;
    double bb = double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z;
    // Two zero vectors have already left through the opposite test with 180, because zero equals
    // minus zero; here exactly one of them is zero.
    if (aa == 0 || bb == 0) return 90.0f;
    double d = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / std::sqrt(aa * bb);
    return static_cast<float>(std::acos(std::clamp(d, -1.0, 1.0)) * 180 / 3.14159265358979323846);
}

DirectionCosines unitCross(const DirectionCosines& a, const DirectionCosines& b) {
    // Scaling to unit length would turn any rounding residue into a full-length direction, so
    // equal inputs leave before the product is formed.
    if (a.x == b.x && a.y == b.y && a.z == b.z) return {};
    DirectionCosines c{a.y * b.z - b.y * a.z, a.z * b.x - a.x * b.z, a.x * b.y - b.x * a.y};
    return unit(c);
}

DirectionCosines verticalPerpendicular(const DirectionCosines& v) {
    // h is the horizontal unit vector at right angles to v, so v x h stays in the vertical plane
    // through v. For v = (0, 0.8, -0.6), h is (1, 0, 0) and the result (0, -0.6, -0.8): a plunge
    // of 36.87 to the north becomes 53.13 to the south. For a vertical v, h stays zero and so does
    // the product.
    float l = std::sqrt(v.x * v.x + v.y * v.y);
    DirectionCosines h;
    if (l != 0) h = {v.y / l, -v.x / l, 0};
    return unitCross(v, h);
}

DirectionCosines poleOfPlane(float dip, float dipDirection) {
    // The dip line of a vertical plane is the vertical, whose rounded horizontal part points either way: the
    // pole is then taken directly, on the side opposite the written dip direction as for every other dip.
    if (dip >= 90)
        return toDirectionCosines(0.0f, dipDirection + 180 > 360 ? dipDirection - 180 : dipDirection + 180);
    DirectionCosines pole = verticalPerpendicular(toDirectionCosines(dip, dipDirection));
    if (pole.x == 0 && pole.y == 0 && pole.z == 0)
        pole =
            toDirectionCosines(90 - dip, dipDirection + 180 > 360 ? dipDirection - 180 : dipDirection + 180);
    return pole;
}

DirectionCosines applyMatrix(const RotationMatrix& m, const DirectionCosines& v) {
    DirectionCosines r;
    for (int i = 1; i <= 3; ++i)
        r[i] = m(i, 1) * v[1] + m(i, 2) * v[2] + m(i, 3) * v[3];
    return r;
}

RotationMatrix rotationMatrix(const DirectionCosines& u, float t) {
    float c = std::cos(degToRad(t)), s = std::sin(degToRad(t));
    // k is the cross-product matrix of u (k v = u x v), and the sum below is Rodrigues' formula: c
    // I + (1 - c) u u^T + s k. With u = (0, 0, 1) and t = 90, east (1, 0, 0) turns to north (0, 1,
    // 0). A u that is not of unit length would also stretch the vectors.
    RotationMatrix k;
    k(1, 2) = -u[3];
    k(1, 3) = u[2];
    k(2, 1) = u[3];
    k(2, 3) = -u[1];
    k(3, 1) = -u[2];
    k(3, 2) = u[1];
    RotationMatrix m;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            m(i, j) = (i == j ? c : 0.0f) + (1 - c) * u[i] * u[j] + s * k(i, j);
    return m;
}

void vectorInPlane(const DirectionCosines& p, const DirectionCosines& q, float t, DirectionCosines& n,
                   DirectionCosines& v, DirectionCosines& w) {
    n = unitCross(p, q);
    float r = t * 0.01745f;
    float s = std::sin(r), c = std::cos(r);
    // v starts at q for t = 0 and swings towards -p as t grows; w then starts at -p.
    v = unit(DirectionCosines{-p.x * s + q.x * c, -p.y * s + q.y * c, -p.z * s + q.z * c});
    w = unitCross(n, v);
}

void meanOrientation(int n, const std::string& kind, std::vector<float>& first, std::vector<float>& second,
                     DirectionCosines& mean, float& resultantLength, float& spreadAngle) {
    mean = {};
    if (n < 1) return;
    bool planes = kind == "P";
    DirectionCosines sum;
    int k = 0;
    // Element 0 is unused, so the last usable index is one less than the shorter list's size; n
    // cannot run past it.
    int last = std::min<int>(n, static_cast<int>(std::min(first.size(), second.size())) - 1);
    for (int i = 1; i <= last; ++i) {
        // 0/0 marks a blank entry. A horizontal line to the north is counted only when its azimuth
        // is given as 360.
        if (first[i] == 0 && second[i] == 0) continue;
        ++k;
        DirectionCosines u = toDirectionCosines(first[i], second[i]);
        // Planes are averaged through their poles; the same function turns the mean pole back into
        // a dip line after the loop.
        if (planes) u = verticalPerpendicular(u);
        if (k == 1) {
            sum = u;
        } else if (sum.x * u.x + sum.y * u.y + sum.z * u.z < 0) {
            sum = {sum.x - u.x, sum.y - u.y, sum.z - u.z};
        } else {
            sum = {sum.x + u.x, sum.y + u.y, sum.z + u.z};
        }
    }
    float l = length(sum);
    if (l > 0) mean = {sum.x / l, sum.y / l, sum.z / l};
    if (planes) mean = verticalPerpendicular(mean);
    if (k > 0) resultantLength = roundTo(l / static_cast<float>(k), 4);
    spreadAngle = roundTo(radToDeg(guardedArcCosine(resultantLength)), 1);
}

void pitchOfLine(float dip, float dipDirection, float& azimuth, float& pitch, std::string& letter) {
    while (azimuth > 360)
        azimuth -= 360;
    while (azimuth < 0)
        azimuth += 360;
    float cd = std::cos(degToRad(dip));
    // tan(pitch) = tan(strike - azimuth) / cos(dip), with the strike taken at dip direction + 90.
    // A positive q means that the line trends towards that strike end, a negative one towards the
    // opposite end. Plane 60/90 with azimuth 135: tan 45 / 0.5 = 2, so the pitch is 63.4 and, with
    // f = 180, the letter S.
    float q = cd != 0 ? atanDegrees(std::tan(degToRad(dipDirection + 90 - azimuth)) / cd) : 0.0f;
    // Rounding to whole degrees leaves no gaps between the ranges below; 44.6 would otherwise fall
    // between 44 and 45.
    float f = wholeDegrees(dipDirection + 90);
    bool up = q > 0;
    if ((f >= 0 && f <= 44) || (f >= 315 && f <= 404))
        letter = up ? "N" : "S";
    else if ((f >= 45 && f <= 134) || (f >= 405 && f <= 450))
        letter = up ? "E" : "W";
    else if (f >= 135 && f <= 224)
        letter = up ? "S" : "N";
    else if (f >= 225 && f <= 314)
        letter = up ? "W" : "E";
    else
        letter = "X";
    pitch = std::fabs(q);
}

void lineFromPitch(float pitch, const std::string& letter, float dip, float dipDirection, float& plunge,
                   float& azimuth) {
    float a = std::sin(degToRad(dip)) * std::sin(degToRad(pitch));
    // This is the arcsine of a, since sin(plunge) = sin(dip) sin(pitch); the branch avoids
    // dividing by zero when the line is vertical.
    float r = 1 - a * a > 0 ? std::atan(a / std::sqrt(1 - a * a)) : (a < 0 ? -1.5708f : 1.5708f);
    plunge = std::fabs(radToDeg(r));
    // e is the horizontal angle between dip direction and line. Plane 60/90 with pitch 63.4 S: e =
    // 90 - 45 = 45, side +1, azimuth 135, plunge 51.
    float e = 90 - std::fabs(atanDegrees(std::cos(degToRad(dip)) * std::tan(degToRad(pitch))));
    float dd = dipDirection;
    // The side of the dip direction towards the pitch letter's end of the strike: -1 or +1; 0 (azimuth 0)
    // for a letter that names no end or a dip direction outside the ranges.
    int side = 0;
    if (letter == "N" || letter == "S") {
        side = dd >= 0 && dd <= 180 ? -1 : dd >= 181 && dd <= 360 ? 1 : 0;
        if (letter == "S") side = -side;
    } else if (letter == "E" || letter == "W") {
        side = dd >= 91 && dd <= 270 ? -1 : (dd >= 271 && dd <= 360) || (dd >= 0 && dd <= 90) ? 1 : 0;
        if (letter == "W") side = -side;
    }
    azimuth = side == 0 ? 0 : dd + static_cast<float>(side) * e;
    if (azimuth < 0) azimuth += 360;
    if (azimuth > 360) azimuth -= 360;
    plunge = wholeDegrees(plunge);
    azimuth = wholeDegrees(azimuth);
}

void slipSense(float dip, float dipDirection, float plunge, float azimuth, const std::string& sense,
               std::string& dipSlipLetter, std::string& strikeSlipLetter, DirectionCosines& slipVector) {
    strikeSlipLetter = "X";
    char s = 0;
    if (sense.size() == 1)
        s = sense[0];
    else if (sense.size() >= 2)
        s = sense[0] == 'X' ? sense[1] : sense[0];
    if (s == 'X') return;

    float a, b;
    if (dipDirection > 90 && dipDirection <= 270) {
        a = dipDirection;
        b = azimuth;
    } else {
        a = dipDirection + 180;
        b = azimuth + 180;
        if (a > 360) a -= 360;
        if (b > 360) b -= 360;
    }
    char dipSlip = 'X', strikeSlip = 'X';
    if (b != a) {
        // A vertical plane keeps the sides its written dip direction names, as a plane of dip 89.9 would: its
        // sense is as well defined as theirs. Only a horizontal plane has no strike to tell the sense by.
        if (dip != 0) {
            if (b > a) {
                if (s == 'N' || s == 'D') dipSlip = 'N', strikeSlip = 'D';
                if (s == 'I' || s == 'S') dipSlip = 'I', strikeSlip = 'S';
            } else {
                if (s == 'N' || s == 'S') dipSlip = 'N', strikeSlip = 'S';
                if (s == 'I' || s == 'D') dipSlip = 'I', strikeSlip = 'D';
            }
        }
    } else {
        if (s == 'N') dipSlip = 'N';
        if (s == 'I') dipSlip = 'I';
    }
    dipSlipLetter = std::string(1, dipSlip);
    strikeSlipLetter = std::string(1, strikeSlip);
    if (dipSlip == 'N') {
        float up = azimuth - 180;
        if (up < 0) up += 360;
        slipVector = toDirectionCosines(-plunge, up);
    } else if (dipSlip == 'I') {
        slipVector = toDirectionCosines(plunge, azimuth);
    } else {
        slipVector = {};
    }
}

std::string senseFromSlipVector(float dip, float dipDirection, DirectionCosines& v) {
    std::string letter = "X";
    if (dip != 0) { // a vertical plane too: its written dip direction names the sides
        if (v.z > 0)
            letter = "N";
        else if (v.z < 0)
            letter = "I";
    }
    float plunge, azimuth;
    toOrientation(v, plunge, azimuth);
    std::string dipSlip, strikeSlip;
    DirectionCosines slip;
    slipSense(dip, dipDirection, plunge, azimuth, letter, dipSlip, strikeSlip, slip);
    return dipSlip + strikeSlip;
}
