#include "geometry/stress.h"

#include <cmath>

void deriveMagnitudes(StressMagnitudes& m) {
    m.sigma3 = m.ratioS3S1 * m.sigma1;
    m.sigma2 = m.sigma3 + m.R * (m.sigma1 - m.sigma3);
    m.mean = (m.sigma1 + m.sigma2 + m.sigma3) / 3;
}

void magnitudesFromSigmas(StressMagnitudes& m) {
    m.R = m.sigma1 != m.sigma3 ? (m.sigma2 - m.sigma3) / (m.sigma1 - m.sigma3) : 0.0f;
    m.ratioS3S1 = m.sigma1 != 0 ? m.sigma3 / m.sigma1 : 0.0f;
    m.mean = (m.sigma1 + m.sigma2 + m.sigma3) / 3;
}

void axisVectors(ReducedTensor& t) {
    for (int k = 1; k <= 3; ++k)
        t.vector[k] = toDirectionCosines(t.axis[k]);
}

void stressOnPlane(const DirectionCosines& normal, const DirectionCosines& axis1,
                   const DirectionCosines& axis2, const DirectionCosines& axis3, float s1, float s2, float s3,
                   DirectionCosines& shearDirection, float& shearMagnitude, float& normalStress) {
    const DirectionCosines* axes[3] = {&axis1, &axis2, &axis3};
    const float s[3] = {s1, s2, s3};
    const float mean = (s1 + s2 + s3) / 3;
    const float normalLength = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    DirectionCosines t;
    float sigmaN = mean;
    for (int k = 0; k < 3; ++k) {
        DirectionCosines a = *axes[k];
        // cos and sin of the angle between normal and axis straight from the dot product. Going through the
        // angle in degrees (the guarded arccosine gives 1.570796 for a right angle) would leave a spurious
        // shear of about 3e-7 x the deviatoric stress, with a meaningless direction, on a plane whose normal
        // lies along a principal axis; that plane must have no shear at all.
        const float lengths = normalLength * std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        float cosT = lengths > 0 ? (normal.x * a.x + normal.y * a.y + normal.z * a.z) / lengths : 0.0f;
        // An axis and its opposite are one axis: take the one within 90 degrees of the normal.
        if (cosT < 0) {
            a = {-a.x, -a.y, -a.z};
            cosT = -cosT;
        }
        if (cosT > 1) cosT = 1;
        const float sinT = std::sqrt(1 - cosT * cosT);
        const float d = s[k] - mean;
        const float c = cosT * sinT * d;
        // In the plane, pointing away from the trace of the axis.
        if (c != 0) {
            const DirectionCosines u = unitCross(normal, unitCross(normal, a));
            t = {t.x + c * u.x, t.y + c * u.y, t.z + c * u.z};
        }
        sigmaN += d * cosT * cosT;
    }
    shearMagnitude = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    if (shearMagnitude > 0)
        shearDirection = {t.x / shearMagnitude, t.y / shearMagnitude, t.z / shearMagnitude};
    else
        shearDirection = {};
    normalStress = sigmaN;
}

int ratioFoldPair(float R) {
    return R > 1 ? 1 : R < 0 ? 2 : 0;
}

// The same tensor with its axes renamed in order: R > 1 puts S2 above S1 (the ratio becomes 1 / R), R < 0
// puts S2 below S3 (it becomes -R / (1 - R)). The first-order 2 - R and |R| change the tensor and its fit.
float foldedRatio(float R) {
    if (R > 1) return 1 / R;
    if (R < 0) return -R / (1 - R);
    return R;
}
