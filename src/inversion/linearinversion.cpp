#include "inversion/linearinversion.h"

#include "inversion/eigen3.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/codes.h"
#include "geometry/slipgeometry.h"
#include "geometry/tolerances.h"

namespace {
using Vec = std::array<double, 3>;
using Mat = std::array<std::array<double, 3>, 3>;
constexpr double pi = 3.14159265358979323846;

double rad(double d) {
    return d * pi / 180;
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec arrayOf(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vec lineArray(double plunge, double azimuth) {
    return arrayOf(lineVector(plunge, azimuth));
}

// Shear traction on the plane of unit normal n under the tensor s.
Vec shearTraction(const Mat& s, const Vec& n) {
    Vec t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i] += s[i][j] * n[j];
    double sn = dot(t, n);
    for (int i = 0; i < 3; ++i)
        t[i] -= sn * n[i];
    return t;
}

// The five unknowns: s11, s12, s13, s22, s23; s33 = -(s11 + s22) keeps the tensor deviatoric.
Mat basisTensor(int m) {
    Mat e{};
    switch (m) {
    case 0:
        e[0][0] = 1;
        e[2][2] = -1;
        break;
    case 1:
        e[0][1] = e[1][0] = 1;
        break;
    case 2:
        e[0][2] = e[2][0] = 1;
        break;
    case 3:
        e[1][1] = 1;
        e[2][2] = -1;
        break;
    default:
        e[1][2] = e[2][1] = 1;
        break;
    }
    return e;
}

// The hanging-wall slip of a fault: the line oriented by the code's letters, projected onto the plane. False
// when the datum cannot enter.
bool faultSlip(const FaultDatum& d, Vec& normal, Vec& slip) {
    int family = codeFamily(d.typeCode);
    if (family != 1 && family != -1) return false;
    // All four orientations 0: a datum the optimisation screen has set aside (not active), or no measurement.
    if (d.planeDip == 0 && d.planeDipDirection == 0 && d.linePlunge == 0 && d.lineAzimuth == 0) return false;
    std::string code = textFromCode(static_cast<float>(d.typeCode));
    normal = arrayOf(upwardNormal(d.planeDip, d.planeDipDirection));
    const Vec downDip = arrayOf(downDipVector(d.planeDip, d.planeDipDirection));
    const Vec strike = arrayOf(strikeVector(d.planeDipDirection));
    Vec l = lineArray(d.linePlunge, d.lineAzimuth);
    double off = std::fabs(dot(l, normal));
    if (off > std::sin(rad(20))) return false;
    for (int i = 0; i < 3; ++i)
        l[i] -= off * (dot(l, normal) < 0 ? -1 : 1) * normal[i];
    double len = std::sqrt(dot(l, l));
    if (len < tolerance::projectedLength) return false;
    for (double& c : l)
        c /= len;
    // N: the hanging wall goes down the dip; I: up; D: to the right seen from the other block, i.e. against
    // the strike of a plane dipping to the right; S: along it.
    double sign = 0;
    const double minimum = std::sin(rad(0.5));
    if (code[0] == 'N' && std::fabs(dot(l, downDip)) > minimum)
        sign = dot(l, downDip) > 0 ? 1 : -1;
    else if (code[0] == 'I' && std::fabs(dot(l, downDip)) > minimum)
        sign = dot(l, downDip) < 0 ? 1 : -1;
    else if (code[1] == 'D' && std::fabs(dot(l, strike)) > minimum)
        sign = dot(l, strike) < 0 ? 1 : -1;
    else if (code[1] == 'S' && std::fabs(dot(l, strike)) > minimum)
        sign = dot(l, strike) > 0 ? 1 : -1;
    if (sign == 0) return false;
    for (int i = 0; i < 3; ++i)
        slip[i] = sign * l[i];
    return true;
}

// Eigenvalues and eigenvectors (columns of v) of a symmetric matrix.
void eigenSymmetric(const Mat& a, Vec& values, Mat& v) {
    double m[3][3], e[3], w[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i][j];
    eigenSymmetric3(m, e, w);
    for (int i = 0; i < 3; ++i) {
        values[i] = e[i];
        for (int j = 0; j < 3; ++j)
            v[i][j] = w[i][j];
    }
}

LinearAxis axisOf(Vec v) {
    if (v[2] > 0)
        for (double& c : v)
            c = -c;
    double h = std::hypot(v[0], v[1]);
    LinearAxis a;
    a.plunge = std::atan2(-v[2], h) * 180 / pi;
    a.azimuth = h < tolerance::verticalHorizontal ? 0 : std::atan2(v[0], v[1]) * 180 / pi;
    if (a.azimuth < 0) a.azimuth += 360;
    return a;
}
} // namespace

bool solveLinear5(std::array<std::array<double, 6>, 5> a, std::array<double, 5>& x) {
    double scale = 0;
    for (auto& row : a)
        for (int j = 0; j < 5; ++j)
            scale = std::max(scale, std::fabs(row[j]));
    if (scale == 0) return false;
    for (int c = 0; c < 5; ++c) {
        int p = c;
        for (int r = c + 1; r < 5; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (std::fabs(a[p][c]) < tolerance::relativePivot * scale) return false;
        std::swap(a[p], a[c]);
        for (int r = 0; r < 5; ++r) {
            if (r == c) continue;
            double f = a[r][c] / a[c][c];
            for (int j = c; j < 6; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 5; ++i)
        x[i] = a[i][5] / a[i][i];
    return true;
}

void planeRows(const double n[3], const double slip[3], LinearRows& rows) {
    const Vec normal{n[0], n[1], n[2]};
    for (int m = 0; m < 5; ++m) {
        const Vec t = shearTraction(basisTensor(m), normal);
        for (int k = 0; k < 3; ++k)
            rows.columns[m][k] = t[k];
    }
    for (int k = 0; k < 3; ++k)
        rows.slip[k] = slip[k];
}

bool faultRows(const FaultDatum& d, LinearRows& rows) {
    Vec n, u;
    if (!faultSlip(d, n, u)) return false;
    planeRows(n.data(), u.data(), rows);
    return true;
}

bool faultNormalAndSlip(const FaultDatum& d, double normal[3], double slip[3]) {
    Vec n, u;
    if (!faultSlip(d, n, u)) return false;
    for (int k = 0; k < 3; ++k)
        normal[k] = n[k], slip[k] = u[k];
    return true;
}

void addToNormalEquations(const LinearRows& rows, double weight,
                          std::array<std::array<double, 6>, 5>& normal) {
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += rows.columns[r][k] * rows.columns[c][k];
            normal[r][c] += weight * sum;
        }
        double sum = 0;
        for (int k = 0; k < 3; ++k)
            sum += rows.columns[r][k] * rows.slip[k];
        normal[r][5] += weight * sum;
    }
}

LinearInversion linearTensor(const std::array<double, 5>& x) {
    LinearInversion result;
    Mat s{{{x[0], x[1], x[2]}, {x[1], x[3], x[4]}, {x[2], x[4], -x[0] - x[3]}}};
    Vec values;
    Mat v;
    eigenSymmetric(s, values, v);
    std::array<int, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
    // Tension is positive here: the most negative value is the largest compression.
    auto column = [&](int k) { return Vec{v[0][k], v[1][k], v[2][k]}; };
    double range = values[order[2]] - values[order[0]];
    if (!(range > 0)) return result;
    result.s1 = axisOf(column(order[0]));
    result.s2 = axisOf(column(order[1]));
    result.s3 = axisOf(column(order[2]));
    result.R = (values[order[2]] - values[order[1]]) / range;
    result.solved = true;
    return result;
}

LinearInversion linearInversion(const FaultDataList& list) {
    std::array<std::array<double, 6>, 5> normal{};
    int used = 0;
    for (int i = 1; i <= list.count(); ++i) {
        // Normal equations of: sum_m x_m tau(E_m, n) = u, the slip taken as the direction of the shear
        // traction (tension counted positive) on the side of the hanging wall.
        LinearRows rows;
        if (!faultRows(list[i], rows)) continue;
        ++used;
        addToNormalEquations(rows, 1, normal);
    }
    std::array<double, 5> x{};
    LinearInversion result;
    if (used >= 4 && solveLinear5(normal, x)) result = linearTensor(x);
    result.used = used;
    return result;
}

double axisAngle(double plunge1, double azimuth1, double plunge2, double azimuth2) {
    double c = std::fabs(dot(lineArray(plunge1, azimuth1), lineArray(plunge2, azimuth2)));
    return std::acos(std::min(1.0, c)) * 180 / pi;
}

SecondOpinion secondOpinion(const FaultDataList& list, double s1Plunge, double s1Azimuth, double R) {
    SecondOpinion o;
    o.linear = linearInversion(list);
    if (!o.linear.solved) return o;
    o.s1Angle = axisAngle(o.linear.s1.plunge, o.linear.s1.azimuth, s1Plunge, s1Azimuth);
    o.warning = o.s1Angle > 20 || std::fabs(o.linear.R - R) > 0.3;
    return o;
}
