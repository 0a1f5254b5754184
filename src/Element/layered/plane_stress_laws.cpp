// The plane-stress layer laws of the Kirchhoff shell.
#include "Element/layered/plane_stress_laws.h"

#include <string_view>

#include "Element/anisotropic/return_mappings.h"
#include "Element/common/element_warnings.h"

namespace kovran::layered {

namespace {

using ReturnMapping = void (*)(int32_t, CrMat&, double*, double*, double*, int32_t&);

// Components 11, 22, 12 of a 3D-ordered point vector (0-based).
constexpr int kComp[3] = {0, 1, 3};

void planeStressLaw(CrBlock& blk, int32_t L, int32_t Pt, ReturnMapping law, std::string_view name) {
  CrMat& m = blk.Mat;
  const WorkView& w = blk.W;
  const int64_t ns = blk.nStress, nh = ns + blk.nStrain;  // offsets of strain and history
  const bool residual = blk.Mode != 0;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const int64_t b = int64_t(e - 1) * blk.ElemStride + int64_t(L - 1) * blk.LayerStride + int64_t(Pt - 1) * blk.PtStride;
    double eps[3], sig[3], D[9];
    for (int i = 0; i < 3; ++i) eps[i] = w(e, layerEps(i + 1)), m.PtScal[i] = blk.state(b + nh + kComp[i]);
    m.PtScal[7] = blk.state(b + nh + 9);
    m.PtScal[6] = blk.state(b + nh + 10);
    int32_t code = 0;
    law(blk.Mode, m, sig, eps, D, code);
    if (code != 0) LAWWARN(name, m.ElemBase + e - 1, L);
    if (residual) {
      for (int i = 0; i < 6; ++i) {
        blk.stateInc(b + i) = 0.0;
        blk.stateInc(b + ns + i) = 0.0;
        blk.stateInc(b + nh + i) = 0.0;
      }
      for (int i = 0; i < 3; ++i) {
        const int c = kComp[i];
        blk.stateInc(b + c) = sig[i] - blk.state(b + c);
        blk.stateInc(b + ns + c) = eps[i] - blk.state(b + ns + c);
        blk.stateInc(b + nh + c) = m.PtScal[i] - blk.state(b + nh + c);
      }
      for (int i = 6; i < 9; ++i) blk.stateInc(b + nh + i) = blk.stateInc(b + nh + i - 3);
      blk.stateInc(b + nh + 9) = m.PtScal[7] - blk.state(b + nh + 9);
      blk.stateInc(b + nh + 10) = m.PtScal[6] - blk.state(b + nh + 10);
    }
    const double wt = blk.Init(e).Vol0() * blk.WLayer[L - 1] * blk.WPlane[Pt - 1];
    for (int i = 0; i < 3; ++i) w(e, layerSig(i + 1)) = wt * sig[i];
    if (!residual)
      for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= c; ++r) w(e, layerTan(r, c)) = w(e, layerTan(c, r)) = wt * D[(r - 1) + 3 * (c - 1)];
  }
}

}  // namespace

void HILL48_2D(CrBlock& blk, int32_t L, int32_t Pt) { planeStressLaw(blk, L, Pt, anisotropic::RMHILL48_2D, "HILL48_2D"); }
void BARLAT89_2D(CrBlock& blk, int32_t L, int32_t Pt) {
  planeStressLaw(blk, L, Pt, anisotropic::RMBARLAT89_2D, "BARLAT89_2D");
}
void BBC2003_2D(CrBlock& blk, int32_t L, int32_t Pt) { planeStressLaw(blk, L, Pt, anisotropic::RMBBC2003_2D, "BBC2003_2D"); }

}  // namespace kovran::layered
