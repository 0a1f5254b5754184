// The Kirchhoff shell ITSHL5.
#include "Element/layered/kirchhoff_element.h"

#include "Element/layered/anisotropic_layer_laws.h"
#include "Element/layered/kirchhoff_steps.h"
#include "Element/layered/mindlin_element.h"
#include "Element/layered/solid_shell_element.h"

namespace kovran::layered {

namespace {

void layerLaw(CrBlock& blk, int32_t L, int32_t j) {
  switch (blk.ModelCode) {
    case 1:
    case 7: return HILL48_2D(blk, L, j);
    case 8: return BARLAT89_2D(blk, L, j);
    case 9: return BBC2003_2D(blk, L, j);
    default: return;
  }
}

}  // namespace

void kirchhoffOperator(CrBlock& blk, double xi, double eta) {
  const WorkView& w = blk.W;
  const double c1 = 1.0 - xi - 2.0 * eta, c2 = 1.0 - 2.0 * eta;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const CrInit in = blk.Init(e);
    const double x2 = in.X2(), x3 = in.X3(), y3 = in.Y3();
    const double l13 = x3 * x3 + y3 * y3, l23 = (x2 - x3) * (x2 - x3) + y3 * y3;
    const double q5 = 3.0 * x3 * y3 / l13, r5 = 3.0 * y3 * y3 / l13;
    const double q4 = -3.0 * (x2 - x3) * y3 / l23, r4 = 3.0 * y3 * y3 / l23;
    const double R[4][6] = {
        {6.0 * (xi + eta) - 4.0 - eta * r5, eta * q5, 6.0 * xi - 2.0 + eta * r4, -eta * q4, -eta * (r5 - r4),
         -eta * (q4 - q5)},
        {6.0 * (xi + eta) - 4.0 + c1 * r5, -c1 * q5, xi * r4, -xi * q4, 6.0 * eta - 2.0 + c2 * r5 + xi * (r4 - r5),
         -c2 * q5 - xi * (q4 - q5)},
        {eta * q5, eta * r5 - 1.0, -eta * q4, 1.0 - eta * r4, -eta * (q4 - q5), -eta * (r4 - r5)},
        {-c1 * q5, -1.0 - c1 * r5, -xi * q4, -xi * r4, -c2 * q5 - xi * (q4 - q5), 1.0 - c2 * r5 - xi * (r4 - r5)}};
    const double dx2 = in.X2_Det(), dx3 = in.X3_Det(), dy3 = in.Y3_Det();
    for (int k = 0; k < 6; ++k) {
      w(e, kirchOp(1, k + 1)) = dy3 * R[0][k];
      w(e, kirchOp(2, k + 1)) = dx2 * R[1][k] - dx3 * R[0][k];
      w(e, kirchOp(3, k + 1)) = dy3 * R[2][k];
      w(e, kirchOp(4, k + 1)) = dx2 * R[3][k] - dx3 * R[2][k];
    }
  }
}

void kirchhoffBending(CrBlock& blk, int32_t j) {
  kirchhoffOperator(blk, kXiPt[j - 1], kEtaPt[j - 1]);
  const WorkView& w = blk.W;
  constexpr int kSlot[4] = {1, 2, 4, 5};
  for (int32_t e = 1; e <= blk.nElem; ++e)
    for (int r = 1; r <= 4; ++r) {
      double v = 0.0;
      for (int k = 1; k <= 6; ++k) v += w(e, kirchOp(r, k)) * w(e, kirchVec(k));
      w(e, geo9B(kSlot[r - 1])) = v;
    }
}

int32_t crk_Layers(CrBlock& blk, const char** step) {
  LayerPoints2D(blk);
  if (const int32_t e = ELGEO_2D(blk)) return *step = "ELGEO_2D", e;
  clearLocalForces(blk);
  for (int32_t j = 1; j <= 3; ++j) {
    kirchhoffBending(blk, j);
    for (int32_t L = 1; L <= blk.nLayer; ++L) {
      if (const int32_t e = STRN_2D(blk, L)) return *step = "STRN_2D", e;
      layerLaw(blk, L, j);
      FINT_2D(blk, L);
      if (blk.Mode == 0) KMAT_2D(blk, L);
    }
  }
  if (const int32_t e = ELFIN_2D(blk)) return *step = "ELFIN_2D", e;
  return 0;
}

bool crk_Elem(const ElementBlock& b, int32_t mode) { return fiveUnknownElem(b, mode, true); }

void crk_Init(const ElementBlock& b) { fiveUnknownInit(b, true); }

void checkKirchhoffShellGroup(int32_t model) { checkLayeredGroup(model, 7, 9, kKirchUnknowns, "crk_Elem"); }

}  // namespace kovran::layered
