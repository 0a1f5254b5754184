// The record of ITSHL2.
#include "Element/shell3/general_position/general_triangle.h"
#include "Element/shell3/shell3_family.h"
#include "Element/shell3/shell3_init.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

ElementFamily generalTriangleFamily() {
  ElementFamily f = faceNodeTriangleRecord("ITSHL2", vars::intVar("ELEMTYP:ITSHL2"), 962);
  f.traits.kind = ElementKind::GeneralTriangle;
  f.title = " DREIECK-SCHALENELEMENT MIT ALLGEMEINER INITIALLAGE";
  f.init = [](const ElementBlock& b) { ELMID2(b, var::ITSHL2.get()); };
  f.stiffness = [](const ElementBlock& b) { return ELMAD3(b); };
  f.residual = [](const ElementBlock& b) { return ELMRD3(b); };
  f.groupSetup = [](int32_t, int32_t model) { checkShell3Group(var::ITSHL2.get(), model); };
  return f;
}

}  // namespace kovran
