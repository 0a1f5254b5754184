// The tool opposite the blank holder (the last set of WEGTYP 2): the first tool, in set
// and patch order and with TSTAR not negative, that a patch centroid of the holder hits
// along the holder's working direction (VNULL), or the tool already of WEGTYP 3. Its
// WEGTYP becomes 3, and its patches that, projected along its own VNULL, hit a holder
// patch facing them within 5 degrees get smoothing code -1 (PatchI100). The listing
// names both tools, or says that none was found.
//   NHWSUC  the set number of that tool, 0 when none (or no blank holder)
#pragma once

#include <cstdint>

namespace kovran {

int32_t NHWSUC();

}  // namespace kovran
