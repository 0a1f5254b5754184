// The record of IQSHL1.
#include "Element/shell4/shell4_family.h"

#include "Element/common/shape_tables.h"
#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_stiffness.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

ElementFamily fourNodeShellFamily() {
  return {.name = "IQSHL1",
          .init = ELMIQ4,
          .stiffness = [](const ElementBlock& b) { return ELMAQ4(b); },
          .residual = [](const ElementBlock& b) { return ELMRQ4(b); },
          .groupSetup = checkShell4Group,
          .tables = fourNodeShellTables,
          .results = {},
          .traits = {.name = "IQSHL1",
                     .code = vars::intVar("ELEMTYP:IQSHL1"),
                     .nodes = 8,
                     .shell = true,
                     .layered = true,
                     .shape = ElementShape::Hex8,
                     .storage = MatrixStorage::Full,
                     .kind = ElementKind::FourNodeShell},
          .models = {{1, 4, 6, 4, 24, 770, 2, 1, 5, 34, 8, 5, 0, 8, 0, 1},
                     {2, 4, 10, 4, 24, 770, 2, 1, 5, 34, 8, 5, 4, 8, 0, 1}},
          .title = " VIERECK-SCHALENELEMENT"};
}

}  // namespace kovran
