// The layer laws of the anisotropic models.
#include "Element/layered/anisotropic_layer_laws.h"

#include <string_view>

#include "Element/anisotropic/return_mappings.h"
#include "Element/common/element_warnings.h"

namespace kovran::layered {

namespace {

using ReturnMapping = void (*)(int32_t, CrMat&, double*, double*, double*, int32_t&);

// The state value (0-based, order 11, 22, 33, 12, transverse shears) of component i of a
// form with N components.
template <int N>
constexpr int kComp[N] = {};
template <>
constexpr int kComp<6>[6] = {0, 1, 2, 3, 4, 5};
template <>
constexpr int kComp<5>[5] = {0, 1, 3, 4, 5};
template <>
constexpr int kComp<3>[3] = {0, 1, 3};

// PT 0: sampling point L of the solid and Mindlin shells; else in-plane point PT of
// layer L of the Kirchhoff shell.
template <int N>
void layerLaw(CrBlock& blk, int32_t L, int32_t Pt, ReturnMapping law, std::string_view name) {
  CrMat& m = blk.Mat;
  const WorkView& w = blk.W;
  const int64_t ns = blk.nStress, nh = ns + blk.nStrain;  // offsets of strain and history
  const bool residual = blk.Mode != 0;
  const double wl = blk.WLayer[L - 1] * (Pt > 0 ? blk.WPlane[Pt - 1] : 1.0);
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const int64_t b = Pt > 0 ? int64_t(e - 1) * blk.ElemStride + int64_t(L - 1) * blk.LayerStride +
                                   int64_t(Pt - 1) * blk.PtStride
                             : blk.pointBase(e, L);
    double eps[N], sig[N], D[N * N];
    for (int i = 0; i < N; ++i) eps[i] = w(e, layerEps(i + 1)), m.PtScal[i] = blk.state(b + nh + kComp<N>[i]);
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
      for (int i = 0; i < N; ++i) {
        const int c = kComp<N>[i];
        blk.stateInc(b + c) = sig[i] - blk.state(b + c);
        blk.stateInc(b + ns + c) = eps[i] - blk.state(b + ns + c);
        blk.stateInc(b + nh + c) = m.PtScal[i] - blk.state(b + nh + c);
      }
      for (int i = 6; i < 9; ++i) blk.stateInc(b + nh + i) = blk.stateInc(b + nh + i - 3);
      blk.stateInc(b + nh + 9) = m.PtScal[7] - blk.state(b + nh + 9);
      blk.stateInc(b + nh + 10) = m.PtScal[6] - blk.state(b + nh + 10);
    }
    const double wt = blk.Init(e).Vol0() * wl;
    for (int i = 0; i < N; ++i) w(e, layerSig(i + 1)) = wt * sig[i];
    if (!residual)
      for (int c = 1; c <= N; ++c)
        for (int r = 1; r <= c; ++r) w(e, layerTan(r, c)) = w(e, layerTan(c, r)) = wt * D[(r - 1) + N * (c - 1)];
  }
}

}  // namespace

void HILL48_3D(CrBlock& blk, int32_t L) { layerLaw<6>(blk, L, 0, anisotropic::RMHILL48_3D, "HILL48_3D "); }
void BARLAT89_3D(CrBlock& blk, int32_t L) { layerLaw<6>(blk, L, 0, anisotropic::RMBARLAT89_3D, "BARLAT89_3D "); }
void BBC2003_3D(CrBlock& blk, int32_t L) { layerLaw<6>(blk, L, 0, anisotropic::RMBBC2003_3D, "BBC2003_3D"); }
void HILL48_2DS(CrBlock& blk, int32_t L) { layerLaw<5>(blk, L, 0, anisotropic::RMHILL48_2DS, "HILL48_2DS"); }
void BARLAT89_2DS(CrBlock& blk, int32_t L) { layerLaw<5>(blk, L, 0, anisotropic::RMBARLAT89_2DS, "BARLAT89_2DS"); }
void BBC2003_2DS(CrBlock& blk, int32_t L) { layerLaw<5>(blk, L, 0, anisotropic::RMBBC2003_2DS, "BBC2003_2DS "); }
void HILL48_2D(CrBlock& blk, int32_t L, int32_t Pt) { layerLaw<3>(blk, L, Pt, anisotropic::RMHILL48_2D, "HILL48_2D"); }
void BARLAT89_2D(CrBlock& blk, int32_t L, int32_t Pt) {
  layerLaw<3>(blk, L, Pt, anisotropic::RMBARLAT89_2D, "BARLAT89_2D");
}
void BBC2003_2D(CrBlock& blk, int32_t L, int32_t Pt) { layerLaw<3>(blk, L, Pt, anisotropic::RMBBC2003_2D, "BBC2003_2D"); }

}  // namespace kovran::layered
