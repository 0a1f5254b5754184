// Small dense routines of the layered shells.
#include "Element/layered/layered_matrices.h"

#include <cmath>
#include <utility>

namespace kovran::layered {

namespace {

// The inverse of the symmetric (3 + K) x (3 + K) matrix A by the partition
// [[P, Q], [R, S]]: Y = P^-1, T = S - R Y Q, U = T^-1, then the blocks of B.
template <int K>
void partitionedInverse(const double* a, double* b) {
  constexpr int n = 3 + K;
  double A[n][n];  // A[i][j] = A(i + 1, j + 1); all read before B is written
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) A[i][j] = a[i + n * j];
  const double p11 = A[0][0], p12 = A[0][1], p13 = A[0][2], p21 = A[1][0], p22 = A[1][1], p23 = A[1][2],
               p31 = A[2][0], p32 = A[2][1], p33 = A[2][2];
  const double det = p11 * (p22 * p33 - p23 * p32) - p12 * (p21 * p33 - p23 * p31) + p13 * (p21 * p32 - p22 * p31);
  const double r = 1.0 / det;
  double Y[3][3];
  Y[0][0] = r * (p22 * p33 - p23 * p32);
  Y[1][0] = r * (p23 * p31 - p21 * p33);
  Y[2][0] = r * (p21 * p32 - p22 * p31);
  Y[1][1] = r * (p11 * p33 - p13 * p31);
  Y[2][1] = r * (p12 * p31 - p11 * p32);
  Y[2][2] = r * (p11 * p22 - p12 * p21);
  Y[0][1] = Y[1][0], Y[0][2] = Y[2][0], Y[1][2] = Y[2][1];
  // X = Y Q (3 x K), Z = R Y (K x 3).
  double X[3][K], Z[K][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < K; ++j) X[i][j] = Y[i][0] * A[0][3 + j] + Y[i][1] * A[1][3 + j] + Y[i][2] * A[2][3 + j];
  for (int i = 0; i < K; ++i)
    for (int j = 0; j < 3; ++j) Z[i][j] = A[3 + i][0] * Y[0][j] + A[3 + i][1] * Y[1][j] + A[3 + i][2] * Y[2][j];
  // T = S - Z Q on and below the diagonal.
  double T[K][K];
  for (int i = 0; i < K; ++i)
    for (int j = 0; j <= i; ++j) {
      T[i][j] = A[3 + i][3 + j] - (Z[i][0] * A[0][3 + j] + Z[i][1] * A[1][3 + j] + Z[i][2] * A[2][3 + j]);
      T[j][i] = T[i][j];
    }
  double U[K][K];
  if constexpr (K == 2) {
    const double t = 1.0 / (T[0][0] * T[1][1] - T[1][0] * T[1][0]);
    U[0][0] = t * T[1][1], U[1][1] = t * T[0][0];
    U[0][1] = U[1][0] = -t * T[1][0];
  } else {
    const double c11 = T[1][1] * T[2][2] - T[1][2] * T[2][1], c12 = T[1][2] * T[2][0] - T[1][0] * T[2][2],
                 c13 = T[1][0] * T[2][1] - T[1][1] * T[2][0];
    const double t = 1.0 / (T[0][0] * c11 + T[0][1] * c12 + T[0][2] * c13);
    U[0][0] = t * c11, U[1][0] = U[0][1] = t * c12, U[2][0] = U[0][2] = t * c13;
    U[1][1] = t * (T[0][0] * T[2][2] - T[0][2] * T[2][0]);
    U[2][1] = U[1][2] = t * (T[0][1] * T[2][0] - T[0][0] * T[2][1]);
    U[2][2] = t * (T[0][0] * T[1][1] - T[0][1] * T[1][0]);
  }
  // B12 = -X U; B21 = B12^T; B11 = Y (I - Q B21).
  double B12[3][K];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < K; ++j) {
      double s = 0.0;
      for (int m = 0; m < K; ++m) s += X[i][m] * U[m][j];
      B12[i][j] = -s;
    }
  double W[3][3];  // I - Q B21
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int m = 0; m < K; ++m) s += A[i][3 + m] * B12[j][m];
      W[i][j] = (i == j ? 1.0 : 0.0) - s;
    }
  auto B = [b](int i, int j) -> double& { return b[i + n * j]; };
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) B(i, j) = B(j, i) = Y[i][0] * W[0][j] + Y[i][1] * W[1][j] + Y[i][2] * W[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < K; ++j) B(i, 3 + j) = B(3 + j, i) = B12[i][j];
  for (int i = 0; i < K; ++i)
    for (int j = 0; j < K; ++j) B(3 + i, 3 + j) = U[i][j];
}

constexpr double kOffTol = 1.0000000195414814e-24;
constexpr double kEigTol = 9.999999960041972e-13;
constexpr double kEqualRotation = 0.70710678118654752440;  // sqrt(1/2): the rotation stays orthonormal
constexpr int32_t kMaxSweeps = 100;

// Whether the pair (p, q) counts as diagonal: the relative test (0/0 passes), or an
// off-diagonal entry negligible against the largest diagonal entry S (a zero diagonal
// entry would otherwise rotate without end).
bool diagonalPair(const double* a, int p, int q, double s) {
  const double apq = a[p + 3 * q];
  const double rel = std::fabs(apq * apq / (a[p + 3 * p] * a[q + 3 * q]));
  return !(rel > kOffTol) || std::fabs(apq) <= kEigTol * s;
}

double largestDiagonal(const double* a) {
  return std::fmax(std::fabs(a[0]), std::fmax(std::fabs(a[4]), std::fabs(a[8])));
}

bool diagonal(const double* a) {
  const double s = largestDiagonal(a);
  return diagonalPair(a, 0, 1, s) && diagonalPair(a, 0, 2, s) && diagonalPair(a, 1, 2, s);
}

}  // namespace

void InvMat6(const double* A, double* B) { partitionedInverse<3>(A, B); }
void InvMat5(const double* A, double* B) { partitionedInverse<2>(A, B); }

int32_t Jacobi3(double* A, double* D, double* V) {
  for (int i = 0; i < 9; ++i) V[i] = (i % 4 == 0) ? 1.0 : 0.0;
  auto a = [A](int i, int j) -> double& { return A[i + 3 * j]; };
  auto v = [V](int i, int j) -> double& { return V[i + 3 * j]; };
  if (diagonal(A)) {
    for (int i = 0; i < 3; ++i) D[i] = a(i, i);
    return 0;
  }
  constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  int32_t sweep = 0;
  while (sweep < kMaxSweeps) {
    ++sweep;
    for (int i = 0; i < 3; ++i) D[i] = a(i, i);
    for (const auto& pq : kPairs) {
      const int p = pq[0], q = pq[1];
      const double d = a(p, p) - a(q, q);
      double c = kEqualRotation, s = kEqualRotation;
      if (d != 0.0) {
        const double th = 0.5 * std::atan(2.0 * a(p, q) / d);
        c = std::cos(th), s = std::sin(th);
      }
      for (int j = 0; j < 3; ++j) {
        const double x = a(p, j), y = a(q, j);
        a(p, j) = c * x + s * y, a(q, j) = c * y - s * x;
      }
      for (int i = 0; i < 3; ++i) {
        const double x = a(i, p), y = a(i, q);
        a(i, p) = c * x + s * y, a(i, q) = c * y - s * x;
      }
      for (int i = 0; i < 3; ++i) {
        const double x = v(i, p), y = v(i, q);
        v(i, p) = c * x + s * y, v(i, q) = c * y - s * x;
      }
    }
    // Converged when no diagonal entry moved (relatively, or against the largest one).
    const double big = largestDiagonal(A);
    bool settled = true;
    for (int i = 0; i < 3; ++i) {
      const double change = std::fabs(a(i, i) - D[i]);
      settled = settled && (change <= kEigTol * std::fabs(a(i, i)) || change <= kEigTol * big);
    }
    if (settled && diagonal(A)) break;
  }
  for (int i = 0; i < 3; ++i) D[i] = a(i, i);
  return sweep;
}

bool PositivePart3(double* A, double P[3][3]) {
  double D[3], V[9];
  Jacobi3(A, D, V);
  bool any = false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) P[i][j] = 0.0;
  for (int m = 0; m < 3; ++m) {
    if (!(D[m] > 0.0)) continue;
    any = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) P[i][j] += D[m] * V[i + 3 * m] * V[j + 3 * m];
  }
  return any;
}

namespace {

// (ln a - ln b) / (a - b), by log1p so that it tends to 1/b as a tends to b.
double logQuotient(double a, double b) {
  const double d = a - b;
  if (d == 0.0) return 1.0 / b;
  return std::log1p(d / b) / d;
}

// Index pairs of the components 11, 22, 33, 12, 13, 23 (0-based).
constexpr int kI[6] = {0, 1, 2, 0, 0, 1}, kJ[6] = {0, 1, 2, 1, 2, 2};

// The second divided difference of ln at D[i], D[k], D[j], g the first ones: from the
// first ones where the three spread by more than 1e-5 of the largest, else by the Taylor
// series about their mean m: -1/(2 m^2) - h2/(4 m^4), h2 half the sum of squared offsets.
double logSecond(const double D[3], const double g[3][3], int i, int k, int j) {
  int a = i, b = k, c = j;
  if (D[a] < D[b]) std::swap(a, b);
  if (D[b] < D[c]) std::swap(b, c);
  if (D[a] < D[b]) std::swap(a, b);
  const double spread = D[a] - D[c];
  if (spread > 1e-5 * D[a]) return (g[a][b] - g[b][c]) / spread;
  const double m = (D[a] + D[b] + D[c]) / 3.0, da = D[a] - m, db = D[b] - m, dc = D[c] - m;
  const double h2 = 0.5 * (da * da + db * db + dc * dc), r = 1.0 / (m * m);
  return -0.5 * r - 0.25 * r * r * h2;
}

}  // namespace

bool LogStrain(const double C[6], double E[6], double J[6][6], double D[3], double V[9]) {
  double A[9] = {C[0], C[3], C[4], C[3], C[1], C[5], C[4], C[5], C[2]};
  Jacobi3(A, D, V);
  double eps[3];
  for (int m = 0; m < 3; ++m) {
    if (!(D[m] > 0.0) || !std::isfinite(D[m])) return false;
    eps[m] = 0.5 * std::log(D[m]);
  }
  for (int r = 0; r < 6; ++r) {
    double v = 0.0;
    for (int m = 0; m < 3; ++m) v += eps[m] * V[kI[r] + 3 * m] * V[kJ[r] + 3 * m];
    E[r] = r < 3 ? v : 2.0 * v;
  }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) J[i][j] = 0.0;
  // dE = sum_m (1/lam_m) (a_m.dG.a_m) a_m a_m^T + sum_{m<n} theta_mn (a_m.dG.a_n) (a_m a_n^T + a_n a_m^T)
  for (int m = 0; m < 3; ++m)
    for (int n = m; n < 3; ++n) {
      const double* a = V + 3 * m;
      const double* b = V + 3 * n;
      const double f = m == n ? 1.0 / D[m] : logQuotient(D[m], D[n]);
      double r[6], c[6];
      for (int k = 0; k < 6; ++k) {
        const double s = a[kI[k]] * b[kJ[k]] + a[kJ[k]] * b[kI[k]];  // symmetric part, twice
        // Row and column factors of the pair term (their product is the derivative).
        if (m == n) {
          r[k] = k < 3 ? a[kI[k]] * a[kI[k]] : s;
          c[k] = k < 3 ? a[kI[k]] * a[kI[k]] : 0.5 * s;
        } else {
          r[k] = k < 3 ? 0.5 * s : s;
          c[k] = s;
        }
      }
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) J[i][j] += f * r[i] * c[j];
    }
  return true;
}

void LogStrainCurvature(const double D[3], const double V[9], const double s[6], double M[6][6]) {
  // The stress and the unit strains G_p in the eigenbasis: X(i, k) = a_i . X a_k.
  double S[3][3], G[6][3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = i; k < 3; ++k) {
      const double* a = V + 3 * i;
      const double* b = V + 3 * k;
      double v = 0.0;
      for (int c = 0; c < 6; ++c) {
        const double ab = c < 3 ? a[kI[c]] * b[kI[c]] : a[kI[c]] * b[kJ[c]] + a[kJ[c]] * b[kI[c]];
        v += s[c] * ab;
        G[c][i][k] = G[c][k][i] = c < 3 ? ab : 0.5 * ab;
      }
      S[i][k] = S[k][i] = v;
    }
  double g[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = i == j ? 1.0 / D[i] : logQuotient(D[i], D[j]);
  // E = ln(C) / 2 and dC = 2 dG: s : d2E[X, Y] = 4 sum_ijk h_ikj S_ij X_ik Y_kj in the
  // eigenbasis, h the second divided differences of ln.
  double W[3][3][3];  // W[k][i][j] = 4 h_ikj S_ij
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) W[k][i][j] = 4.0 * logSecond(D, g, i, k, j) * S[i][j];
  for (int p = 0; p < 6; ++p)
    for (int q = p; q < 6; ++q) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) v += W[k][i][j] * G[p][i][k] * G[q][k][j];
      M[p][q] = M[q][p] = v;
    }
}

}  // namespace kovran::layered
