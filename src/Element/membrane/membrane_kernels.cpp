// Kernels of the triangular membrane ITRIA1 (operators, tensor, forces, stiffness).
#include "Element/membrane/membrane_kernels.h"

namespace kovran::membrane {

namespace {

// The local displacement gradients X1..X6 of elements 1..nel: X_m = sum over the unknowns
// j = 3(n - 1) + d, in increasing order, of DofGrad(6(j - 1) + m) u(n + 3(d - 1)).
// Each sum is formed in a register (from 0.0, in the same order as column passes would).
void localGradients(WorkRows<const double> u, int32_t nel, OperatorRows<const double> grad, double* const X[6]) {
  const double* un[kUnknowns];
  for (int32_t n = 1; n <= 3; ++n)
    for (int32_t d = 1; d <= 3; ++d) un[unknown(n, d) - 1] = u.col(nodal(n, d));
  for (int32_t m = 1; m <= 6; ++m) {
    const double* g[kUnknowns];
    for (int32_t j = 1; j <= kUnknowns; ++j) g[j - 1] = grad.col(6 * (j - 1) + m);
    double* x = X[m - 1];
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      double s = 0.0;
#pragma GCC unroll 9
      for (int32_t j = 0; j < kUnknowns; ++j) s += g[j][e] * un[j][e];
      x[e] = s;
    }
  }
}

}  // namespace

void GEOMDM(int32_t nel, DataRows<const double> data, OperatorRows<double> grad, OperatorRows<double> lin) {
  if (nel <= 0) return;
  for (int32_t a = 1; a <= 3; ++a) {
    const double* dx = data.col(kDataShapeDeriv.first + 2 * (a - 1));
    const double* dy = data.col(kDataShapeDeriv.first + 2 * (a - 1) + 1);
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t j = unknown(a, k);
      const double* e1 = data.col(k);
      const double* e2 = data.col(3 + k);
      double* l1 = lin.col(strainValue(1, j));
      double* l2 = lin.col(strainValue(2, j));
      double* l3 = lin.col(strainValue(3, j));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        l1[e] = dx[e] * e1[e];
        l2[e] = dy[e] * e2[e];
        l3[e] = dy[e] * e1[e] + dx[e] * e2[e];
      }
      for (int32_t alpha = 1; alpha <= 2; ++alpha) {
        const double* d = alpha == 1 ? dx : dy;
        for (int32_t m = 1; m <= 3; ++m) {
          const double* axis = data.col(k + 3 * (m - 1));
          double* out = grad.col(gradValue(j, alpha, m));
#pragma omp simd
          for (int32_t e = 0; e < nel; ++e) out[e] = d[e] * axis[e];
        }
      }
    }
  }
}

void BMATDM(WorkRows<const double> u, int32_t nel, DataRows<const double> data, const Operators& op,
            const Gradients& g, WorkRows<double> B) {
  if (nel <= 0) return;
  double* const X[6] = {g.locX.col(1), g.locX.col(2), g.locX.col(3), g.locY.col(1), g.locY.col(2), g.locY.col(3)};
  localGradients(u, nel, op.grad, X);
  // Global components: Y = P(i) X1 + P(i + 3) X2 + P(i + 6) X3, Z alike from X4..X6.
  for (int32_t i = 1; i <= 3; ++i) {
    const double *p1 = data.col(i), *p2 = data.col(i + 3), *p3 = data.col(i + 6);
    double *y = g.globX.col(i), *z = g.globY.col(i);
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) {
      y[e] = p1[e] * X[0][e] + p2[e] * X[1][e] + p3[e] * X[2][e];
      z[e] = p1[e] * X[3][e] + p2[e] * X[4][e] + p3[e] * X[5][e];
    }
  }
  for (int32_t n = 1; n <= 3; ++n) {
    const double* a = data.col(kDataShapeDeriv.first + 2 * (n - 1));
    const double* b = data.col(kDataShapeDeriv.first + 2 * (n - 1) + 1);
    for (int32_t d = 1; d <= 3; ++d) {
      const int32_t j = unknown(n, d);
      const double *y = g.globX.col(d), *z = g.globY.col(d);
      const double *b01 = op.lin.col(strainValue(1, j)), *b02 = op.lin.col(strainValue(2, j)),
                   *b03 = op.lin.col(strainValue(3, j));
      double *o1 = B.col(strainValue(1, j)), *o2 = B.col(strainValue(2, j)), *o3 = B.col(strainValue(3, j));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        o1[e] = a[e] * y[e] + b01[e];
        o2[e] = b[e] * z[e] + b02[e];
        o3[e] = a[e] * z[e] + b03[e] + b[e] * y[e];
      }
    }
  }
}

void MSTFDM(WorkRows<double> ke, WorkRows<const double> u, DataRows<const double> data, int32_t nel,
            const Operators& op, const Gradients& g, WorkRows<double> B, WorkRows<double> DB,
            WorkRows<const double> D, const EntryPos& map, int32_t symfla, bool stabilisation) {
  if (nel <= 0) return;
  if (!stabilisation) {
    BMATDM(u, nel, data, op, g, B);
    for (int32_t j = 1; j <= kUnknowns; ++j) {
      const double *b1 = B.col(strainValue(1, j)), *b2 = B.col(strainValue(2, j)), *b3 = B.col(strainValue(3, j));
      for (int32_t s = 1; s <= 3; ++s) {
        const double *d1 = D.col(tangentValue(s, 1)), *d2 = D.col(tangentValue(s, 2)), *d3 = D.col(tangentValue(s, 3));
        double* out = DB.col(strainValue(s, j));
#pragma omp simd
        for (int32_t e = 0; e < nel; ++e) out[e] = d1[e] * b1[e] + d2[e] * b2[e] + d3[e] * b3[e];
      }
    }
    // Entry (i, j) += B(., i) . DB(., j).
    auto add = [&](int32_t i, int32_t j) {
      const double *b1 = B.col(strainValue(1, i)), *b2 = B.col(strainValue(2, i)), *b3 = B.col(strainValue(3, i));
      const double *c1 = DB.col(strainValue(1, j)), *c2 = DB.col(strainValue(2, j)), *c3 = DB.col(strainValue(3, j));
      double* k = ke.col(map(i, j));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) k[e] = k[e] + (b1[e] * c1[e] + b2[e] * c2[e] + b3[e] * c3[e]);
    };
    for (int32_t j = 1; j <= kUnknowns; ++j)
      for (int32_t i = j; i <= kUnknowns; ++i) add(i, j);
    if (map.full())
      for (int32_t j = 2; j <= kUnknowns; ++j)
        for (int32_t i = 1; i < j; ++i) {
          if (symfla != 0) {
            const double* from = ke.col(map(j, i));
            double* to = ke.col(map(i, j));
#pragma omp simd
            for (int32_t e = 0; e < nel; ++e) to[e] = from[e];
          } else {
            add(i, j);
          }
        }
  }
  const double* w = data.col(kDataVolFactor.first);
  for (int32_t p = 1; p <= map.positions(); ++p) {
    double* k = ke.col(p);
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) k[e] = k[e] * w[e] * 0.5;
  }
}

void GSTFDM(WorkRows<double> ke, int32_t nel, OperatorRows<const double> grad, const EntryPos& map,
            WorkRows<const double> stress, WorkRows<double> scratch) {
  if (nel <= 0) return;
  const double *s11 = stress.col(1), *s22 = stress.col(2), *s12 = stress.col(4);
  for (int32_t j = 1; j <= kUnknowns; ++j)
    for (int32_t m = 1; m <= 3; ++m) {
      const double *b1 = grad.col(gradValue(j, 1, m)), *b2 = grad.col(gradValue(j, 2, m));
      double *c1 = scratch.col(gradValue(j, 1, m)), *c2 = scratch.col(gradValue(j, 2, m));
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        c1[e] = s11[e] * b1[e] + s12[e] * b2[e];
        c2[e] = s12[e] * b1[e] + s22[e] * b2[e];
      }
    }
  // The lower triangle, six products per entry in increasing m.
  for (int32_t j = 1; j <= kUnknowns; ++j)
    for (int32_t i = j; i <= kUnknowns; ++i) {
      double* k = ke.col(map(i, j));
      const double *b = grad.col(6 * (i - 1) + 1), *c = scratch.col(6 * (j - 1) + 1);
      const int64_t ldb = grad.ld, ldc = scratch.ld;
#pragma omp simd
      for (int32_t e = 0; e < nel; ++e) {
        double s = 0.0;
#pragma GCC unroll 6
        for (int32_t m = 0; m < 6; ++m) s += b[e + m * ldb] * c[e + m * ldc];
        k[e] = s;
      }
    }
  if (map.full())
    for (int32_t c = 2; c <= kUnknowns; ++c)
      for (int32_t r = 1; r < c; ++r) {
        const double* from = ke.col(map(c, r));
        double* to = ke.col(map(r, c));
#pragma omp simd
        for (int32_t e = 0; e < nel; ++e) to[e] = from[e];
      }
}

void RCGTDM(WorkRows<const double> u, int32_t nel, OperatorRows<const double> grad, WorkRows<double> C,
            WorkRows<double> gradLoc) {
  if (nel <= 0) return;
  double* const X[6] = {gradLoc.col(1), gradLoc.col(2), gradLoc.col(3), gradLoc.col(4), gradLoc.col(5), gradLoc.col(6)};
  localGradients(u, nel, grad, X);
  double *c11 = C.col(1), *c22 = C.col(2), *c33 = C.col(3), *c12 = C.col(4);
#pragma omp simd
  for (int32_t e = 0; e < nel; ++e) {
    const double x1 = X[0][e], x2 = X[1][e], x3 = X[2][e], x4 = X[3][e], x5 = X[4][e], x6 = X[5][e];
    c11[e] = ((x1 * x1 + x2 * x2 + x3 * x3) * 0.5 + x1) * 2.0 + 1.0;
    c22[e] = ((x4 * x4 + x5 * x5 + x6 * x6) * 0.5 + x5) * 2.0 + 1.0;
    c33[e] = 0.0;
    c12[e] = x4 + x2 + x1 * x4 + x2 * x5 + x3 * x6;
  }
}

void IFORDM(WorkRows<double> R, WorkRows<const double> u, DataRows<const double> data, int32_t nel,
            const Operators& op, const Gradients& g, WorkRows<double> B, WorkRows<const double> stress) {
  if (nel <= 0) return;
  BMATDM(u, nel, data, op, g, B);
  const double *s11 = stress.col(1), *s22 = stress.col(2), *s12 = stress.col(4);
  const double* w = data.col(kDataVolFactor.first);
  for (int32_t j = 1; j <= kUnknowns; ++j) {
    const double *b1 = B.col(strainValue(1, j)), *b2 = B.col(strainValue(2, j)), *b3 = B.col(strainValue(3, j));
    double* r = R.col(j);
#pragma omp simd
    for (int32_t e = 0; e < nel; ++e) r[e] = (b1[e] * s11[e] + b2[e] * s22[e] + b3[e] * s12[e]) * w[e] * 0.5;
  }
}

}  // namespace kovran::membrane
