// Small dense routines of the layered shells and their laws; matrices by columns
// (A(i, j) at i + n(j - 1), 1-based).
//   InvMat6, InvMat5  inverse of a symmetric 6x6 / 5x5 matrix by the partition into the
//           leading 3x3 block and its Schur complement: two divisions, no test (a
//           singular block gives Inf or NaN); B is exactly symmetric; B may be A
//   Jacobi3  cyclic Jacobi method of a symmetric 3x3 matrix: A rotated in place to its
//           diagonal, eigenvalues D in the order of the diagonal, eigenvectors the
//           columns of V; at most 100 sweeps; returns the sweeps run (0: A was diagonal).
//           Equal diagonal entries rotate by sqrt(1/2), so V stays orthonormal
// Pure functions of their arguments (any thread, no allocation).
#pragma once

#include <cstdint>

namespace kovran::layered {

void InvMat6(const double* A, double* B);
void InvMat5(const double* A, double* B);
int32_t Jacobi3(double* A, double* D, double* V);
// The positive part P = sum over the positive eigenvalues mu of mu w w^T of the symmetric
// 3x3 matrix A (by Jacobi3; A is rotated in place); false when none is positive.
bool PositivePart3(double* A, double P[3][3]);

}  // namespace kovran::layered
