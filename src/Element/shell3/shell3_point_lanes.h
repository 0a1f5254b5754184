// The point values of ITSHL1's kinematics over a chunk of at most kLanes elements, one
// element a SIMD lane: the geometry's columns taken once (GeometryColumns), then the
// director, extra value, h, s = 1 + 2 z eta and the base vectors G_1, G_2, G_3 at the
// point's shape values or at the centre (BaseLanes), each with the arithmetic of the
// element-by-element form (same bits).
#pragma once

#include <cstdint>

#include "Element/shell3/shell3_kinematics.h"
#include "Element/shell3/shell3_points.h"
#include "datamanagement/kernel_isa.h"

namespace kovran::shell3 {

inline constexpr int32_t kLanes = 16;


// The geometry's columns (leading dimension NBLK), element index from 0.
struct GeometryColumns {
  const double* D[3][3];  // corner, component
  const double* eta[3];
  const double* a[2][3];
  const double* Da[2][3];
  const double* ea[2];
  GeometryColumns(const TrianglePointInput& g, int64_t nblk) {
    for (int i = 0; i < 3; ++i) {
      eta[i] = g.EXT + nblk * i;
      for (int k = 0; k < 3; ++k) D[i][k] = g.DIR + nblk * (3 * i + k);
    }
    for (int al = 0; al < 2; ++al) {
      ea[al] = g.DEXT + nblk * al;
      for (int k = 0; k < 3; ++k)
        a[al][k] = g.DMID + nblk * (3 * al + k), Da[al][k] = g.DDIR + nblk * (3 * al + k);
    }
  }
};

// Lane l is element e0 + l.
struct BaseLanes {
  double D[3][kLanes], eta[kLanes], h[kLanes], s[kLanes], G[3][3][kLanes];  // G[2] = G3

  // The remaining values from D and eta; z and f per lane.
  void complete(const GeometryColumns& c, int64_t e0, int32_t m, const double* z, const double* f) {
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) {
      h[l] = z[l] + f[l] * eta[l];
      s[l] = 1.0 + 2.0 * z[l] * eta[l];
    }
    for (int al = 0; al < 2; ++al)
      for (int k = 0; k < 3; ++k) {
        const double *a = c.a[al][k] + e0, *Da = c.Da[al][k] + e0, *ea = c.ea[al] + e0;
        double* g = G[al][k];
        const double* d = D[k];
#pragma omp simd
        for (int32_t l = 0; l < m; ++l) g[l] = a[l] + h[l] * Da[l] + f[l] * ea[l] * d[l];
      }
    for (int k = 0; k < 3; ++k) {
      double* g = G[2][k];
      const double* d = D[k];
#pragma omp simd
      for (int32_t l = 0; l < m; ++l) g[l] = s[l] * d[l];
    }
  }
  // At shape values N.
  void point(const GeometryColumns& c, const double N[3], int64_t e0, int32_t m, const double* z,
             const double* f) {
    const double n0 = N[0], n1 = N[1], n2 = N[2];
    for (int k = 0; k < 3; ++k) {
      const double *d0 = c.D[0][k] + e0, *d1 = c.D[1][k] + e0, *d2 = c.D[2][k] + e0;
      double* d = D[k];
#pragma omp simd
      for (int32_t l = 0; l < m; ++l) d[l] = n0 * d0[l] + n1 * d1[l] + n2 * d2[l];
    }
    const double *x0 = c.eta[0] + e0, *x1 = c.eta[1] + e0, *x2 = c.eta[2] + e0;
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) eta[l] = n0 * x0[l] + n1 * x1[l] + n2 * x2[l];
    complete(c, e0, m, z, f);
  }
  // At the centre (one third of each corner's sum).
  void centre(const GeometryColumns& c, int64_t e0, int32_t m, const double* z, const double* f) {
    for (int k = 0; k < 3; ++k) {
      const double *d0 = c.D[0][k] + e0, *d1 = c.D[1][k] + e0, *d2 = c.D[2][k] + e0;
      double* d = D[k];
#pragma omp simd
      for (int32_t l = 0; l < m; ++l) d[l] = (d0[l] + d1[l] + d2[l]) * kC13;
    }
    const double *x0 = c.eta[0] + e0, *x1 = c.eta[1] + e0, *x2 = c.eta[2] + e0;
#pragma omp simd
    for (int32_t l = 0; l < m; ++l) eta[l] = (x0[l] + x1[l] + x2[l]) * kC13;
    complete(c, e0, m, z, f);
  }
};

// z and f = z^2 - t^2/4 of the chunk's lanes.
inline void heights(const double* z, const double* thick, int64_t e0, int32_t m, double* zl, double* fl) {
#pragma omp simd
  for (int32_t l = 0; l < m; ++l) {
    const double ze = z[e0 + l], t = thick[e0 + l];
    zl[l] = ze;
    fl[l] = ze * ze - 0.25 * t * t;
  }
}

}  // namespace kovran::shell3
