// Geometry of an integration point for a vector block of eight-node volume elements.
#include "Element/hexa8/hexa8_geometry.h"

#include <array>
#include <cmath>
#include <vector>

#include "Element/common/brick_shape.h"
#include "Element/common/weighted_sum.h"
#include "Element/hexa8/hexa8_layout.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

using namespace kovran::var;

namespace hexa8 {

const double* linearShapeTable() { return brickTable(2).shape.data(); }

}  // namespace hexa8

void VJACOB(const double* X, int32_t NV, int32_t NEL, int32_t& IPT, double* DETJ, double* DN,
            double* JW, const double* SHAPE) {
  double d[24];
  if (SELRED.get() && IPT == kHexCentrePoint) {
    for (int a = 0; a < 8; ++a) {
      d[a] = hexa8::kNodeXi[a] * 0.125;
      d[8 + a] = hexa8::kNodeEta[a] * 0.125;
      d[16 + a] = hexa8::kNodeZeta[a] * 0.125;
    }
    IPT = 1;
  } else {
    const double* col = SHAPE + int64_t(hexa8::kShapeRows) * (IPT - 1);
    for (int r = 0; r < 24; ++r) d[r] = col[r];
  }
  const auto x = hexa8::block(X, NV);
  const auto jw = hexa8::block(JW, NV);
  const auto dn = hexa8::block(DN, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double J[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        double s = 0.0;
        for (int a = 1; a <= 8; ++a) s += d[8 * k + a - 1] * x(e, hexa8::nodal(a, i + 1));
        J[i][k] = s;
      }
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k) {
        jw(e, hexa8::jinv(i, k)) = J[i - 1][k - 1];
        jw(e, hexa8::jac(i, k)) = J[i - 1][k - 1];
      }
    double inv[3][3];
    DETJ[e - 1] = hexa8::cofactorInverse(J, inv);
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k) {
        jw(e, 18 + hexa8::jinv(i, k)) = inv[i - 1][k - 1];
        jw(e, hexa8::jinv(i, k)) = inv[i - 1][k - 1];
      }
    for (int a = 1; a <= 8; ++a)
      for (int k = 0; k < 3; ++k)
        dn(e, hexa8::nodal(a, k + 1)) =
            d[a - 1] * inv[0][k] + d[8 + a - 1] * inv[1][k] + d[16 + a - 1] * inv[2][k];
  }
}

void VBMLIN(int32_t NV, int32_t NEL, const double* DN, double* BL) {
  const auto dn = hexa8::block(DN, NV);
  const auto b = hexa8::block(BL, NV);
  using hexa8::bmat;
  using hexa8::nodal;
  for (int a = 1; a <= 8; ++a) {
    const int32_t c = 3 * (a - 1);
    for (int32_t e = 1; e <= NEL; ++e) {
      const double nx = dn(e, nodal(a, 1)), ny = dn(e, nodal(a, 2)), nz = dn(e, nodal(a, 3));
      b(e, bmat(1, c + 1)) = nx;
      b(e, bmat(2, c + 2)) = ny;
      b(e, bmat(3, c + 3)) = nz;
      b(e, bmat(4, c + 1)) = ny;
      b(e, bmat(4, c + 2)) = nx;
      b(e, bmat(5, c + 1)) = nz;
      b(e, bmat(5, c + 3)) = nx;
      b(e, bmat(6, c + 2)) = nz;
      b(e, bmat(6, c + 3)) = ny;
    }
  }
}

void VDEFGR(const double* X, int32_t NV, int32_t NEL, const double* DN, double* FG, double* DETF) {
  const auto x = hexa8::block(X, NV);
  const auto dn = hexa8::block(DN, NV);
  const auto f = hexa8::block(FG, NV);
  using hexa8::defgrad;
  using hexa8::nodal;
  for (int a = 1; a <= 8; ++a)
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k)
        for (int32_t e = 1; e <= NEL; ++e) f(e, defgrad(i, k)) += x(e, nodal(a, i)) * dn(e, nodal(a, k));
  for (int32_t e = 1; e <= NEL; ++e) {
    auto F = [&](int i, int k) { return f(e, defgrad(i, k)); };
    DETF[e - 1] = F(1, 1) * (F(2, 2) * F(3, 3) - F(2, 3) * F(3, 2)) -
                  F(1, 2) * (F(2, 1) * F(3, 3) - F(2, 3) * F(3, 1)) +
                  F(1, 3) * (F(2, 1) * F(3, 2) - F(2, 2) * F(3, 1));
  }
}

void VZENTR(const double* X, int32_t NV, int32_t NEL, int32_t NGP, double* BC, double* DXC,
            double* DYC, double* DZC, double* WZ, const double* SHAPE) {
  if (NEL < 1) return;
  const auto wz = hexa8::block(WZ, NV);
  double* detj = wz.col(1);
  double* jw = wz.col(2);
  double* dn = wz.col(30);
  double* bl = wz.col(54);
  const int64_t ld = NV;
  if (SELRED.get()) {
    int32_t ipt = kHexCentrePoint;
    VJACOB(X, NV, NEL, ipt, detj, dn, jw, SHAPE);
    VBMLIN(NV, NEL, dn, BC);
    for (int a = 0; a < 8; ++a)
      for (int32_t e = 0; e < NEL; ++e) {
        DXC[e + ld * a] = dn[e + ld * a];
        DYC[e + ld * a] = dn[e + ld * (8 + a)];
        DZC[e + ld * a] = dn[e + ld * (16 + a)];
      }
    return;
  }
  if (CDILAT.get() != 1) return;
  // Running weight sums: one per averaged quantity, in storage of their own (kept per
  // thread, so a block call allocates at most once per thread).
  thread_local std::array<std::vector<double>, 4> wsum;
  for (auto& w : wsum)
    if (w.size() < size_t(NV)) w.resize(size_t(NV));
  for (int32_t g = 1; g <= NGP; ++g) {
    int32_t ipt = g;
    VJACOB(X, NV, NEL, ipt, detj, dn, jw, SHAPE);
    for (int c = 0; c < 144; ++c)
      for (int32_t e = 0; e < NEL; ++e) bl[e + ld * c] = 0.0;
    VBMLIN(NV, NEL, dn, bl);
    VWTSUM(NV, NEL, g, NGP, 8, detj, wsum[0].data(), dn, DXC);
    VWTSUM(NV, NEL, g, NGP, 8, detj, wsum[1].data(), dn + ld * 8, DYC);
    VWTSUM(NV, NEL, g, NGP, 8, detj, wsum[2].data(), dn + ld * 16, DZC);
    VWTSUM(NV, NEL, g, NGP, 144, detj, wsum[3].data(), bl, BC);
  }
}

}  // namespace kovran
