// Kernels of the total Lagrangian volume elements at one point of a block.
#include "Element/common/solid_kernels.h"

#include <cmath>
#include <vector>

#include "Element/common/element_warnings.h"

namespace kovran {

void nonlinearOperator(int32_t nn, const double* u, int64_t nv, int32_t nel, const double* dn,
                       const GradientView& h, bool given, const OperatorView& b) {
  auto dN = [&](int32_t a, int32_t j) { return dn + nv * (a + int64_t(nn) * j); };
  if (!given)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) {
        double* out = h.col(i, j);
        for (int32_t e = 0; e < nel; ++e) out[e] = 0.0;
        for (int32_t a = 0; a < nn; ++a) {
          const double *ua = u + nv * (a + int64_t(nn) * i), *na = dN(a, j);
#pragma omp simd
          for (int32_t e = 0; e < nel; ++e) out[e] += ua[e] * na[e];
        }
      }
  for (int32_t a = 0; a < nn; ++a) {
    const double *nx = dN(a, 0), *ny = dN(a, 1), *nz = dN(a, 2);
    for (int32_t i = 0; i < 3; ++i) {
      const double *h1 = h.col(i, 0), *h2 = h.col(i, 1), *h3 = h.col(i, 2);
      const double d1 = i == 0 ? 1.0 : 0.0, d2 = i == 1 ? 1.0 : 0.0, d3 = i == 2 ? 1.0 : 0.0;
      const int32_t q = 3 * a + i;
      double *b1 = b.col(0, q), *b2 = b.col(1, q), *b3 = b.col(2, q), *b4 = b.col(3, q), *b5 = b.col(4, q),
             *b6 = b.col(5, q);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        const double f1 = d1 + h1[e], f2 = d2 + h2[e], f3 = d3 + h3[e];
        b1[e] = f1 * nx[e];
        b2[e] = f2 * ny[e];
        b3[e] = f3 * nz[e];
        b4[e] = f1 * ny[e] + f2 * nx[e];
        b5[e] = f1 * nz[e] + f3 * nx[e];
        b6[e] = f2 * nz[e] + f3 * ny[e];
      }
    }
  }
}

bool deformationFails(const GradientView& h, int32_t nel, int32_t iel1, std::string_view routine) {
  for (int32_t e = 0; e < nel; ++e) {
    double f[3][3];
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) f[i][j] = (i == j ? 1.0 : 0.0) + h.col(i, j)[e];
    const double det = f[0][0] * (f[1][1] * f[2][2] - f[1][2] * f[2][1]) -
                       f[0][1] * (f[1][0] * f[2][2] - f[1][2] * f[2][0]) +
                       f[0][2] * (f[1][0] * f[2][1] - f[1][1] * f[2][0]);
    if (!(det > 0.0) || !std::isfinite(det)) {
      ELWARN(4, routine, iel1 + e);
      return true;
    }
  }
  return false;
}

void addMaterialStiffness(double* ke, int64_t nv, int32_t nel, int32_t ndof, const MatrixLayout& m,
                          const OperatorView& b, const double* d, const double* w, double* db) {
  auto DB = [&](int32_t r, int32_t q) { return db + nv * (r + 6 * int64_t(q)); };
  for (int32_t q = 0; q < ndof; ++q)
    for (int32_t r = 0; r < 6; ++r) {
      double* out = DB(r, q);
      const double *d1 = d + nv * r, *d2 = d + nv * (r + 6), *d3 = d + nv * (r + 12), *d4 = d + nv * (r + 18),
                   *d5 = d + nv * (r + 24), *d6 = d + nv * (r + 30);
      const double *b1 = b.col(0, q), *b2 = b.col(1, q), *b3 = b.col(2, q), *b4 = b.col(3, q), *b5 = b.col(4, q),
                   *b6 = b.col(5, q);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e)
        out[e] = d1[e] * b1[e] + d2[e] * b2[e] + d3[e] * b3[e] + d4[e] * b4[e] + d5[e] * b5[e] + d6[e] * b6[e];
    }
  for (int32_t i = 1; i <= ndof; ++i) {
    const double *b1 = b.col(0, i - 1), *b2 = b.col(1, i - 1), *b3 = b.col(2, i - 1), *b4 = b.col(3, i - 1),
                 *b5 = b.col(4, i - 1), *b6 = b.col(5, i - 1);
    const int32_t last = m.packed ? i : ndof;
    for (int32_t j = 1; j <= last; ++j) {
      double* out = ke + nv * (m.at(i, j) - 1);
      const double *c1 = DB(0, j - 1), *c2 = DB(1, j - 1), *c3 = DB(2, j - 1), *c4 = DB(3, j - 1), *c5 = DB(4, j - 1),
                   *c6 = DB(5, j - 1);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e)
        out[e] += w[e] * (b1[e] * c1[e] + b2[e] * c2[e] + b3[e] * c3[e] + b4[e] * c4[e] + b5[e] * c5[e] +
                          b6[e] * c6[e]);
    }
  }
}

void addInitialStress(double* ke, int64_t nv, int32_t nel, int32_t nn, const MatrixLayout& m, const double* dn,
                      const double* s, const double* w, double* t) {
  auto dN = [&](int32_t a, int32_t j) { return dn + nv * (a + int64_t(nn) * j); };
  const double *s11 = s, *s22 = s + nv, *s33 = s + 2 * nv, *s12 = s + 3 * nv, *s13 = s + 4 * nv, *s23 = s + 5 * nv;
  // T_p(a) = W sum_q S_pq N_a,q.
  for (int32_t a = 0; a < nn; ++a) {
    const double *nx = dN(a, 0), *ny = dN(a, 1), *nz = dN(a, 2);
    double *t1 = t + nv * (3 * a), *t2 = t1 + nv, *t3 = t2 + nv;
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      t1[e] = w[e] * (s11[e] * nx[e] + s12[e] * ny[e] + s13[e] * nz[e]);
      t2[e] = w[e] * (s12[e] * nx[e] + s22[e] * ny[e] + s23[e] * nz[e]);
      t3[e] = w[e] * (s13[e] * nx[e] + s23[e] * ny[e] + s33[e] * nz[e]);
    }
  }
  for (int32_t a = 0; a < nn; ++a) {
    const double *t1 = t + nv * (3 * a), *t2 = t1 + nv, *t3 = t2 + nv;
    const int32_t last = m.packed ? a + 1 : nn;
    for (int32_t bn = 0; bn < last; ++bn) {
      const double *nx = dN(bn, 0), *ny = dN(bn, 1), *nz = dN(bn, 2);
      double* k[3];
      for (int32_t c = 0; c < 3; ++c) k[c] = ke + nv * (m.at(3 * a + c + 1, 3 * bn + c + 1) - 1);
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        const double g = nx[e] * t1[e] + ny[e] * t2[e] + nz[e] * t3[e];
        k[0][e] += g;
        k[1][e] += g;
        k[2][e] += g;
      }
    }
  }
}

double* solidScratch(int64_t n) {
  static thread_local std::vector<double> scratch;
  if (int64_t(scratch.size()) < n) scratch.resize(size_t(n));
  return scratch.data();
}

}  // namespace kovran
