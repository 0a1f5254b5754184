// The solid shell ITSHL3 with the block laws of material models 1 to 5, which the volume
// elements share (solidTangent, solidUpdate):
//   STRNA_3D     the layer's Green-Lagrange strain in the material frame into LayerEps
//                (engineering shears) and LayerOp6 = Rot, so that FINT_3D and KMAT_3D form
//                the strain operator and the initial stress of the Green strain
//   blockLaw3D   layer L of the block through the law of its model (models 1 and 2: the
//                kinematic laws VEP14A/VST14A, VEP34A/VZ340A; 3: VEPALA/VALMGA; 4 and 5:
//                ISOTMA/ISOTA), on the law area of the work slice behind component 383.
//                Residual mode: C = I + 2 G of LayerEps into the points' state (as its
//                change since the increment start), the law's stress update, LayerSig the
//                stress times Vol0 WLayer(L). Stiffness mode: LayerSig the current stress
//                (every model) and LayerTan the law's tangent, its
//                upper triangle mirrored, both times Vol0 WLayer(L). True when the law
//                refused (after its own warning)
// On the block's own slices and state (any thread, no lock, no allocation).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

// The first work component of the law area (the block laws' columns behind it).
inline constexpr int32_t kLawArea = 384;

void STRNA_3D(CrBlock& blk, int32_t L);
bool blockLaw3D(CrBlock& blk, int32_t L);

}  // namespace kovran::layered
