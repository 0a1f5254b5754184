// Choice of the stabilisation against rigid-body motion of the blank.
//   STBWAH  with SPFLAG 1 and contact: the main tool direction FHAUPT (FHFLAG), whether
//           the boundary conditions leave a rigid-body motion free (LAFLAG), and the
//           nodes KNOTSB (translation, rotation or 0) oriented by the geometry of the
//           automatic tool or by the boundary conditions; SPNLOS 10 with a force-
//           controlled tool, else 0.25, 0 while off. Messages to the listing at IMELDE 2.
//   STBDIR  main direction over the tools (parallel within 5 degrees) and the automatic
//           tool (the last of kinds 3, 4, 5, 14, 15, else the first of kinds 0, 7, else 0)
//   STBRBC  LAFLAG and ONE (one lateral prescribed direction) from the nodes' directions
//   STBGEO  the automatic tool's top: at least a tenth of its facing area in the top tenth
//           of its heights; TOP its highest point
//   STBNOD  the node choice: STBNGB, STBNGF (geometry), STBNBB, STBNBF (boundary
//           conditions, no orientation); without an automatic tool the geometry does not
//           decide
// Reports no error: every case without a valid choice ends with the stabilisation off.
#pragma once

#include <cstdint>

namespace kovran {

void STBWAH();

struct MainDirection {
  bool found = false;
  double d[3] = {0, 0, 0};
  int32_t tool = 0;  // the automatic tool, 0 for none
};
MainDirection STBDIR();
// LAFLAG as the result; ONE and L the lateral direction.
bool STBRBC(const double* d, bool& one, double* l);
// GEO; TOP the highest facing point.
bool STBGEO(int32_t tool, const double* d, double* top);

}  // namespace kovran
