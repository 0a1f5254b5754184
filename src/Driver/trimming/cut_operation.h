// One trim operation on the working copy of the mid-surface mesh.
//   BESOPE  the cut analysis (and its projected lines), the nodal normals (TrimR196), the
//           node moving (TrimR195, TrimI215), the projection and placement of the moved
//           nodes (mode 1), the mesh check, the projection and placement again (mode 2).
//           With CUTOUT > 0 the analysed mesh is written as a debug deck (WRTTRM)
// On return TrimI204/TrimI205 hold the kept triangles and nodes, TrimR193 the moved
// positions, TrimI208 each moved node's uncut triangle. Errors unwind through TRCBCK with
// "BESOPE". The projection runs on the team; everything else on the main thread.
#pragma once

#include <cstdint>

#include "Driver/trimming/trim_line.h"

namespace kovran::trim {

// Returns the mesh-check steps run (0 when an error unwound the operation).
int32_t BESOPE(const TrimLine& line, int32_t j);

}  // namespace kovran::trim
