// The material laws of the nonlinear volume elements (IHEXA1, ITETA2, ITETA3, IHEXA4) at
// one integration point of a block, models 1-5 (the group set-up refuses others).
//
// Point records: element e's (1-based) record of the point at SE/SD[P.first + (e - 1)
// P.stride]: 1-6 S, 7-12 C, 13.. the model's history. The law area W is a block array of
// kSolidLawColumns columns (leading dimension NV), the laws' own columns:
//   solidTangent  the tangent of the current state (SE + SD) into W 1-36 (column-major,
//                 engineering strain shears): ISOTMA on C - I with the weight PW as given
//                 (the increment-start tangent), VEP14A, VEP34A, VEPALA on C with PW, or
//                 0 in the first iteration of an increment (ITEI = ITEIK = 1). True when
//                 ISOTMA failed (after its warning); the tangents of models 1-3 cannot
//   solidUpdate   the stress update from the start history (SE) and the current C (SE +
//                 SD, whose words 7-12 the caller has written): S into W 1-6, the history
//                 and stress changes into SD. True when the law refused (after its
//                 warning): SD beyond words 7-12 untouched
// Both run on the calling thread for the block's NEL points; IW holds 2 NV integers.
#pragma once

#include <cstdint>

#include "Element/element_block.h"

namespace kovran {

inline constexpr int32_t kSolidLawColumns = 579;

struct PointRecords {
  int64_t first = 0, stride = 0;
  int64_t at(int32_t e) const { return first + (e - 1) * stride; }
};

bool solidTangent(const ElementBlock& b, int32_t point, const PointRecords& p, double pw, double* W);
bool solidUpdate(const ElementBlock& b, int32_t point, const PointRecords& p, double* W);

}  // namespace kovran
