// The layer rule of the layered shells.
#include "Element/layered/layered_block.h"

#include "Model/through_thickness.h"

namespace kovran::layered {

void LayerPoints3D(CrBlock& blk) {
  GAUINT(blk.nLayer, 2.0, blk.ZLayer, blk.WLayer);
  blk.nPlanePt = 1;
  for (int32_t k = 1; k <= blk.nLayer; ++k) blk.LayerOfPt[k - 1] = k, blk.PlaneOfPt[k - 1] = 1;
}

}  // namespace kovran::layered
