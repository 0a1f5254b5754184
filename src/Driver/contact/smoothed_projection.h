// Distance of a point from one smoothed tool patch.
//   FMTRAN  signed distance (X - F)·n from the foot point F on the curved patch (its
//           triangle split into three Hermite quadrilaterals, or the quadrilateral of a
//           patch pair), n the unit normal there. MODE -9: along the direction FRAME(1..3)
//           to the foot's tangent plane, the nearest sub-patch when none holds X, LIMIT
//           1.0 for a direction almost tangent; -2: the grid filter (outside the flat
//           triangle by more than EPS3: FRAME(1) := 0; a single triangle lowers SDIST by
//           twice the centre's bulge); -1 and 0: the distance (-1 only over the flat
//           triangle); 1: as -1 with FRAME := (n, t1, t2), all zero when X is outside.
//           Where no foot is found SDIST keeps the caller's preset.
// Only with smoothed contact (NCONTP >= 1, the projection's iteration limit). Reads the
// patch fields through SURFACE (taken before the parallel loops): re-entrant, no lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "Model/tools/hermite_patch.h"

namespace kovran::contact {

void FMTRAN(const tools::PatchSurfaceFields& surface, int32_t ncontp, double eps3, int32_t node,
            int32_t patch, const double x[3], double& sdist, double& limit, double frame[9], int32_t mode);

// The same with the iterations PRJVIE did (0 when it did not run).
void FMTRAN(const tools::PatchSurfaceFields& surface, int32_t ncontp, double eps3, int32_t node,
            int32_t patch, const double x[3], double& sdist, double& limit, double frame[9], int32_t mode,
            int32_t& iterations);

// Smoothed contact without the smoothing fields of the patches: internal error 41.
[[noreturn]] void noSmoothingFields(std::string_view routine);

}  // namespace kovran::contact
