// Kinematics of one integration point of a block of ITSHL1 shells.
#include "Element/shell3/shell3_kinematics.h"

#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_points.h"

namespace kovran {

using namespace kovran::shell3;

namespace {

// One element's geometry.
struct Corners {
  double D[3][3], eta[3], a[2][3], Da[2][3], ea[2];
};

Corners corners(const TrianglePointInput& g, int32_t nblk, int32_t e) {
  const BlockArray<const double> dir{g.DIR, nblk}, ext{g.EXT, nblk}, dmid{g.DMID, nblk}, ddir{g.DDIR, nblk},
      dext{g.DEXT, nblk};
  Corners c;
  for (int i = 0; i < 3; ++i) {
    c.eta[i] = ext(e, i + 1);
    for (int k = 0; k < 3; ++k) c.D[i][k] = dir(e, 3 * i + k + 1);
  }
  for (int a = 0; a < 2; ++a) {
    c.ea[a] = dext(e, a + 1);
    for (int k = 0; k < 3; ++k) c.a[a][k] = dmid(e, 3 * a + k + 1), c.Da[a][k] = ddir(e, 3 * a + k + 1);
  }
  return c;
}

// Director, extra value and base vectors at height z.
struct Base {
  double D[3], eta, h, s, G[3][3];  // s = 1 + 2 z eta; G[2] = G3
};

Base base(const Corners& c, const double D[3], double eta, double z, double f) {
  Base b;
  for (int k = 0; k < 3; ++k) b.D[k] = D[k];
  b.eta = eta;
  b.h = z + f * eta;
  b.s = 1.0 + 2.0 * z * eta;
  for (int a = 0; a < 2; ++a)
    for (int k = 0; k < 3; ++k) b.G[a][k] = c.a[a][k] + b.h * c.Da[a][k] + f * c.ea[a] * D[k];
  for (int k = 0; k < 3; ++k) b.G[2][k] = b.s * D[k];
  return b;
}

Base pointBase(const Corners& c, const double n[3], double z, double f) {
  double D[3];
  for (int k = 0; k < 3; ++k) D[k] = n[0] * c.D[0][k] + n[1] * c.D[1][k] + n[2] * c.D[2][k];
  return base(c, D, n[0] * c.eta[0] + n[1] * c.eta[1] + n[2] * c.eta[2], z, f);
}

Base centreBase(const Corners& c, double z, double f) {
  double D[3];
  for (int k = 0; k < 3; ++k) D[k] = (c.D[0][k] + c.D[1][k] + c.D[2][k]) * kC13;
  return base(c, D, (c.eta[0] + c.eta[1] + c.eta[2]) * kC13, z, f);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

TriangleBlockViews triangleBlockGeometry(const ElementBlock& b) {
  const BlockArray<double> wk{b.WK, b.NV};
  auto col = [&](const Range& r) { return wk.col(r.first); };
  TRIGEO(b.U, b.NV, b.TH, b.OUT, b.NEL,
         {col(kWorkMidCornerCoords), col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents),
          col(kWorkDirectorGradients), col(kWorkExtraGradient), col(kWorkNormal)});
  return {{col(kWorkCornerDirectors), col(kWorkCornerExtraValues), col(kWorkMidTangents), col(kWorkDirectorGradients),
           col(kWorkExtraGradient)},
          {col(kWorkTransStrainOp), col(kWorkDirStrainOp), col(kWorkExtraStrainOp), col(kWorkDirThickOp),
           col(kWorkExtraThickOp)}};
}

void METR32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* z, const double* thick,
            const TrianglePointInput& g, double* metric) {
  double n[3];
  shapeValues(ngaus, igaus, n);
  const BlockArray<double> m{metric, nblk};
  for (int32_t e = 1; e <= nel; ++e) {
    const double ze = z[e - 1], t = thick[e - 1], f = ze * ze - 0.25 * t * t;
    const Corners c = corners(g, nblk, e);
    const Base p = pointBase(c, n, ze, f);
    m(e, 1) = dot(p.G[0], p.G[0]);
    m(e, 2) = dot(p.G[1], p.G[1]);
    m(e, 3) = dot(p.G[2], p.G[2]);
    m(e, 4) = dot(p.G[0], p.G[1]);
    const Base q = ngaus == 1 ? p : centreBase(c, ze, f);
    m(e, 5) = dot(q.G[0], q.G[2]);
    m(e, 6) = dot(q.G[1], q.G[2]);
  }
}

void DEPS32(int32_t nel, int32_t nblk, int32_t ngaus, int32_t igaus, const double* sgrad, const double* z,
            const double* thick, const TrianglePointInput& g, const TriangleOperators& op) {
  double n[3];
  shapeValues(ngaus, igaus, n);
  const BlockArray<double> tr{op.trans, nblk}, dr{op.dir, nblk}, ex{op.extra, nblk}, dt{op.dirThick, nblk},
      et{op.extraThick, nblk};
  const OutputArray<const double> sd{sgrad, nel};
  for (int32_t e = 1; e <= nel; ++e) {
    const double ze = z[e - 1], t = thick[e - 1], f = ze * ze - 0.25 * t * t;
    const Corners c = corners(g, nblk, e);
    const Base p = pointBase(c, n, ze, f), q = centreBase(c, ze, f);
    const double* G1 = p.G[0];
    const double* G2 = p.G[1];
    const double* G3 = p.G[2];
    for (int i = 1; i <= 3; ++i) {
      const double Ni = n[i - 1], N1 = sd(e, shapeDeriv(i, 1)), N2 = sd(e, shapeDeriv(i, 2));
      const double t1 = p.h * N1 + f * c.ea[0] * Ni, t2 = p.h * N2 + f * c.ea[1] * Ni;
      const double tc1 = q.h * N1 + f * c.ea[0] * kC13, tc2 = q.h * N2 + f * c.ea[1] * kC13;
      for (int k = 1; k <= 3; ++k) {
        const int j = 3 * (i - 1) + k, x = k - 1;
        tr(e, j) = N1 * G1[x];
        tr(e, 9 + j) = N2 * G2[x];
        tr(e, 18 + j) = 0.5 * (N2 * G1[x] + N1 * G2[x]);
        tr(e, 27 + j) = 0.5 * N1 * q.G[2][x];
        tr(e, 36 + j) = 0.5 * N2 * q.G[2][x];
        dr(e, j) = t1 * G1[x];
        dr(e, 9 + j) = t2 * G2[x];
        dr(e, 18 + j) = 0.5 * (t2 * G1[x] + t1 * G2[x]);
        dr(e, 27 + j) = 0.5 * (tc1 * q.G[2][x] + kC13 * q.s * q.G[0][x]);
        dr(e, 36 + j) = 0.5 * (tc2 * q.G[2][x] + kC13 * q.s * q.G[1][x]);
        dt(e, j) = Ni * p.s * G3[x];
      }
      double w1[3], w2[3], wc1[3], wc2[3];
      for (int k = 0; k < 3; ++k) {
        w1[k] = N1 * p.D[k] + Ni * c.Da[0][k];
        w2[k] = N2 * p.D[k] + Ni * c.Da[1][k];
        wc1[k] = N1 * q.D[k] + kC13 * c.Da[0][k];
        wc2[k] = N2 * q.D[k] + kC13 * c.Da[1][k];
      }
      ex(e, i) = f * dot(G1, w1);
      ex(e, 3 + i) = f * dot(G2, w2);
      ex(e, 6 + i) = 0.5 * f * (dot(G1, w2) + dot(G2, w1));
      ex(e, 9 + i) = 0.5 * (f * dot(q.G[2], wc1) + 2.0 * ze * kC13 * dot(q.G[0], q.D));
      ex(e, 12 + i) = 0.5 * (f * dot(q.G[2], wc2) + 2.0 * ze * kC13 * dot(q.G[1], q.D));
      et(e, i) = 2.0 * ze * Ni * dot(G3, p.D);
    }
  }
}

}  // namespace kovran
