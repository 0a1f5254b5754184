// Element-type property tables of block ELEMTYP; ELTABI fills them, then runs the table
// fills of the family table (the shape tables of Element/common/shape_tables.h).
#include <algorithm>
#include <cmath>

#include "Driver/assembly/element_framework.h"
#include "Driver/assembly/element_tables.h"
#include "ElementLoops/element_dispatch.h"
#include "Model/element_family.h"
#include "Model/element_traits.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

void ELTSTD(const arrays::IntArray& typstd, int32_t mxelty, int32_t mxmaty, int32_t nprop) {
  for (const ElementFamily& f : elementFamilies())
    for (const ModelProperties& r : f.models)
      if (!r.onDemand) writeTypeRow(typstd, mxelty, mxmaty, nprop, f.traits.typeCode(), r);
  REFMEM = 1;
}

void ELTKNO(const arrays::IntArray& nkndof, int32_t mxknel, const arrays::IntArray& typnod, int32_t mxelty) {
  for (const ElementTraits& t : elementTypes())
    if (t.typeCode() >= 1 && t.typeCode() <= mxelty) typnod(t.typeCode()) = t.nodes;
  for (int32_t t = 1; t <= mxelty; ++t) {
    const int32_t n = std::min<int32_t>(typnod(t), mxknel);
    const ElementTraits& tr = elementTraits(t);
    for (int32_t j = 1; j <= n; ++j)
      nkndof(j, t) = tr.unknownsPerNode + (tr.fourthUnknown && j <= n / 2 ? 1 : 0);
  }
}

void ELTABI() {
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  typstd.fill(0);
  ELTKNO(arrays::IntArray{arrays::arrayAt("ELEMTYP:NKNDOF")}, 20,
         arrays::IntArray{arrays::arrayAt("ELEMTYP:TYPNOD")}, 50);
  ELTSTD(typstd, 50, MXMATY.get(), 21);
  for (void (*fill)() : familyTableFills()) fill();
}

}  // namespace kovran
