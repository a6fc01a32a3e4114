#include "geometry/orthogonalise.h"

#include "geometry/orientationtext.h"

namespace {

float folded(float angle) {
    return angle > 90 ? 180 - angle : angle;
}

// (kept, partner, recomputed) axis numbers of each order.
constexpr int orders[7][3] = {{0, 0, 0}, {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
constexpr const char* orderTexts[7] = {"",         "S1-S2-S3", "S1-S3-S2", "S2-S1-S3",
                                       "S2-S3-S1", "S3-S1-S2", "S3-S2-S1"};

void readAxes(const std::string* texts, DirectionCosines axes[4]) {
    for (int k = 1; k <= 3; ++k) {
        float plunge, azimuth;
        readOrientationText(texts[k], plunge, azimuth);
        axes[k] = toDirectionCosines(plunge, azimuth);
    }
}

} // namespace

bool axesPerpendicular(const DirectionCosines& s1, const DirectionCosines& s2, const DirectionCosines& s3) {
    return folded(angleBetween(s1, s2)) >= 89 && folded(angleBetween(s2, s3)) >= 89 &&
           folded(angleBetween(s3, s1)) >= 89;
}

void applyOrthogonalisation(int order, DirectionCosines axes[4]) {
    if (order < 1 || order > 6) return;
    const int a = orders[order][0], b = orders[order][1], c = orders[order][2];
    axes[c] = unitCross(axes[a], axes[b]);
    axes[b] = unitCross(axes[a], axes[c]);
}

const char* orthogonalisationOrderText(int order) {
    return order >= 1 && order <= 6 ? orderTexts[order] : "";
}

bool axisTextsPerpendicular(const std::string* texts) {
    DirectionCosines axes[4];
    readAxes(texts, axes);
    return axesPerpendicular(axes[1], axes[2], axes[3]);
}

void orthogonaliseAxisTexts(int order, std::string* texts) {
    if (order < 1 || order > 6) return;
    DirectionCosines axes[4];
    readAxes(texts, axes);
    applyOrthogonalisation(order, axes);
    for (int k = 1; k <= 3; ++k) {
        float plunge, azimuth;
        toOrientation(axes[k], plunge, azimuth);
        texts[k] = axisText(plunge, azimuth);
    }
}
