// The layer rule and the local forces of the layered shells.
#include "Element/layered/layered_block.h"

#include <algorithm>

#include "Model/through_thickness.h"

namespace kovran::layered {

void LayerPoints3D(CrBlock& blk) {
  GAUINT(blk.nLayer, 2.0, blk.ZLayer, blk.WLayer);
  blk.nPlanePt = 1;
  for (int32_t k = 1; k <= blk.nLayer; ++k) blk.LayerOfPt[k - 1] = k, blk.PlaneOfPt[k - 1] = 1;
}

void LayerPoints2D(CrBlock& blk) {
  GAUINT(blk.nLayer, 2.0, blk.ZLayer, blk.WLayer);
  blk.nPlanePt = 3;
  blk.LayerStride = 3 * blk.PtStride;
  blk.ElemStride = blk.nLayer * blk.LayerStride;
  blk.StateLength = int64_t(blk.nElem) * blk.ElemStride;
  for (int32_t L = 1; L <= blk.nLayer; ++L)
    for (int32_t j = 1; j <= 3; ++j) blk.LayerOfPt[3 * (L - 1) + j - 1] = L, blk.PlaneOfPt[3 * (L - 1) + j - 1] = j;
  for (int32_t j = 0; j < 3; ++j) blk.WPlane[j] = kPlaneWeight;
}

void clearLocalForces(const CrBlock& blk) {
  if (blk.Mode == 0) std::fill_n(blk.W.col(kLocalForce), kLocal * blk.W.nv, 0.0);
}

}  // namespace kovran::layered
