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

void clearLocalForces(const CrBlock& blk) {
  if (blk.Mode == 0) std::fill_n(blk.W.col(kLocalForce), kLocal * blk.W.nv, 0.0);
}

}  // namespace kovran::layered
