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
// The logarithmic strain E = ln(C) / 2 of the symmetric C (11, 22, 33, 12, 13, 23) as
// (E11, E22, E33, 2 E12, 2 E13, 2 E23), and J(r, c) its derivative over the Green-Lagrange
// strain (G11, G22, G33, 2 G12, 2 G13, 2 G23), G = (C - I) / 2; D and V the eigenvalues and
// eigenvectors of C (Jacobi3). False when an eigenvalue is not positive.
bool LogStrain(const double C[6], double E[6], double J[6][6], double D[3], double V[9]);
// The curvature of the log strain under the stress s conjugate to it (tensor components
// 11, 22, 33, 12, 13, 23 of the frame of C): M(p, q) = sum_ij s_ij d2E_ij / dG_p dG_q over
// the Green-Lagrange strain of LogStrain, from its D and V; M exactly symmetric.
void LogStrainCurvature(const double D[3], const double V[9], const double s[6], double M[6][6]);
// The positive part P = sum over the positive eigenvalues mu of mu w w^T of the symmetric
// 3x3 matrix A (by Jacobi3; A is rotated in place); false when none is positive.
bool PositivePart3(double* A, double P[3][3]);
// The initial-stress stiffness of one element: IntMat(k, m) += sum over rows i and
// components a of dH[k][i][a] (P dH[m][i])_a, for k <= m (the upper triangle), P the
// positive part of the stress; dH the gradients of the M local quantities, R rows each.
template <int M, int R, class Add>
void addInitialStress(const double P[3][3], const double (&dH)[M][R][3], Add&& add) {
  double PG[M][R][3];
  for (int m = 0; m < M; ++m)
    for (int i = 0; i < R; ++i)
      for (int a = 0; a < 3; ++a)
        PG[m][i][a] = P[a][0] * dH[m][i][0] + P[a][1] * dH[m][i][1] + P[a][2] * dH[m][i][2];
  for (int m = 0; m < M; ++m)
    for (int k = 0; k <= m; ++k) {
      double v = 0.0;
      for (int i = 0; i < R; ++i)
        for (int a = 0; a < 3; ++a) v += dH[k][i][a] * PG[m][i][a];
      add(k + 1, m + 1, v);
    }
}

// The upper triangle (i <= j) of B M B^T for the N rows of B over C components, each
// entry handed to ADD(i + 1, j + 1, value): the rows of B M first, then each against a row
// of B.
template <int N, int C, class Add>
void addCongruence(const double (&B)[N][C], const double (&M)[C][C], Add&& add) {
  double BM[N][C];
  for (int i = 0; i < N; ++i)
    for (int q = 0; q < C; ++q) {
      double v = 0.0;
      for (int p = 0; p < C; ++p) v += B[i][p] * M[p][q];
      BM[i][q] = v;
    }
  for (int j = 0; j < N; ++j)
    for (int i = 0; i <= j; ++i) {
      double v = 0.0;
      for (int q = 0; q < C; ++q) v += BM[i][q] * B[j][q];
      add(i + 1, j + 1, v);
    }
}

}  // namespace kovran::layered
