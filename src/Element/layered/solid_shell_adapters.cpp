// The solid shell with the block laws of models 1 to 5.
#include "Element/layered/solid_shell_adapters.h"

#include "Element/common/convergence_factor.h"
#include "Element/common/solid_laws.h"
#include "Element/element_block.h"
#include "Element/layered/solid_shell_layers.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran::layered {

using namespace kovran::var;

static_assert(kLawArea - 1 + kSolidLawColumns <= 962, "the law area within the group's real work");
static_assert(kLawArea > kLocalForce + kLocal, "the law area behind the layer arrays");

void STRNA_3D(CrBlock& blk, int32_t L) {
  const WorkView& w = blk.W;
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    double H[3][3], C[6];
    layerGradient(blk, e, L, H);
    rightCauchyGreen(H, C);
    const double G[6] = {0.5 * (C[0] - 1.0), 0.5 * (C[1] - 1.0), 0.5 * (C[2] - 1.0), C[3], C[4], C[5]};
    const Rotation rot(blk.Init(e));
    double eps[6];
    rot.apply(G, eps);
    for (int r = 1; r <= 6; ++r) w(e, layerEps(r)) = eps[r - 1];
    for (int j = 0; j < 6; ++j) {
      double col[6] = {}, out[6];
      col[j] = 1.0;
      rot.apply(col, out);
      for (int c = 1; c <= 6; ++c) w(e, layerOp6(c, j + 1)) = out[c - 1];
    }
  }
}

bool blockLaw3D(CrBlock& blk, int32_t L) {
  const ElementBlock& b = *blk.Block;
  const WorkView& w = blk.W;
  double* law = b.WK + int64_t(kLawArea - 1) * b.NV;
  const int64_t nv = b.NV;
  const PointRecords rec{blk.pointBase(1, L), blk.ElemStride};
  if (blk.Mode == 1) {
    // C = I + 2 G, normal components as (1 + x) + x, into the state as its change.
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const int64_t r = rec.at(e);
      for (int k = 0; k < 6; ++k) {
        const double x = w(e, layerEps(k + 1)), c = k < 3 ? (1.0 + x) + x : x;
        w(e, layerEps(k + 1)) = c;
        b.SD[r + 6 + k] = c - b.SE[r + 6 + k];
      }
    }
    if (solidUpdate(b, L, rec, law)) return true;
    for (int32_t e = 1; e <= blk.nElem; ++e) {
      const double wt = blk.Init(e).Vol0() * blk.WLayer[L - 1];
      for (int k = 0; k < 6; ++k) w(e, layerSig(k + 1)) = wt * law[(e - 1) + nv * k];
    }
    return false;
  }
  if (solidTangent(b, L, rec, SKALFK(SKALD1.get(), SKALD2.get()), law)) return true;
  // The current stress for every model, model 1 too: with its increment-start stress the
  // initial-stress stiffness of a pulled sheet is missing in the increment, and the
  // Newton iteration diverged.
  for (int32_t e = 1; e <= blk.nElem; ++e) {
    const int64_t r = rec.at(e);
    const double wt = blk.Init(e).Vol0() * blk.WLayer[L - 1];
    for (int k = 0; k < 6; ++k)
      w(e, layerSig(k + 1)) = wt * (b.SE[r + k] + b.SD[r + k]);
    for (int j = 1; j <= 6; ++j)
      for (int i = 1; i <= j; ++i) {
        const double v = wt * law[(e - 1) + nv * ((i - 1) + 6 * (j - 1))];
        w(e, layerTan(i, j)) = v;
        w(e, layerTan(j, i)) = v;
      }
  }
  return false;
}

}  // namespace kovran::layered
