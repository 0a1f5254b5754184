// Test and benchmark support: the fields the smoothed tool surface needs before PRISMM fills
// them (NCONTP >= 0), for PATCHES patches and POINTS tool points: PatchI100, FieldI101 and
// ToolFacetI60 (one row), the point normals PointR20/PointR21, PatchR22, ContactR23 (six
// rows a patch) and ContactR24 of PATCHES + SETS rows.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran::test {

inline void smoothingFields(int32_t patches, int32_t points, int32_t sets = 1) {
  IDAFL(1, ifld::PatchI100, patches, 1);
  IDAFL(1, ifld::FieldI101, patches, 1);
  IDAFL(0, ifld::ToolFacetI60, 1, 1);
  RDAFL(1, rfld::PointR20, points, 3);
  RDAFL(1, rfld::PointR21, points, 3);
  RDAFL(1, rfld::PatchR22, patches, 3);
  RDAFL(1, rfld::ContactR23, 6 * patches, 3);
  RDAFL(1, rfld::ContactR24, patches + sets, 1);
}

}  // namespace kovran::test
