/*
 * Diagonalises a symmetric 3 x 3 matrix by sweeping over its three off-diagonal elements, each
 * turned to zero by a plane rotation that is also accumulated into the eigenvectors.
 */
#include "inversion/eigen3.h"

#include <cmath>

#include "geometry/tolerances.h"

void eigenSymmetric3(const double matrix[3][3], double values[3], double v[3][3]) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = matrix[i][j], v[i][j] = i == j ? 1 : 0;
    // Zeroing one element disturbs the others, hence repeated sweeps; after 50 the current
    // diagonal is returned without any signal.
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (off < tolerance::jacobiOffDiagonal) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (std::fabs(a[p][q]) < tolerance::jacobiNegligible) continue;
                double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // The smaller root of t^2 + 2 theta t - 1 = 0, so the turn is at most 45 degrees.
                // With diagonal 2, 2 and off-diagonal 1, theta is 0, t is 1 and the diagonal
                // becomes 1, 3.
                double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // Columns only, so column i of v stays paired with a[i][i].
                for (int k = 0; k < 3; ++k) {
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int i = 0; i < 3; ++i)
        values[i] = a[i][i];
}
