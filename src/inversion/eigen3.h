#pragma once
// Eigenvalues (in no order) and eigenvectors (the columns of v) of a symmetric 3 x 3 matrix by Jacobi
// rotations, in double precision, to rounding.
void eigenSymmetric3(const double matrix[3][3], double values[3], double v[3][3]);
