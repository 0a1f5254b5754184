// Parts of ELTABI, each filling named arrays of block ELEMTYP in place (the shape tables
// ELTHX8, ELTQ4S and ELTH20 are in Element/common/shape_tables.h):
//   ELTSTD  TYPSTD(type, model, k) as MXELTY x MXMATY x NPROP: the admissible pairings
//           of type code and material model with their properties, from the element
//           types' records (Model/element_family.h); REFMEM := 1. Rows are addressed
//           through the type-code variables, column 6 is BLOCKL.
//           Pairings marked on demand are left out.
//   ELTKNO  TYPNOD (nodes per type) and NKNDOF(j, type) (degrees of freedom per node)
//           from the element-type rows (Model/element_traits.h)
// None reports an error; ELTSTD relies on a cleared TYPSTD.
#pragma once

#include <cstdint>

#include "datamanagement/named_arrays.h"

namespace kovran {

void ELTSTD(const arrays::IntArray& typstd, int32_t mxelty, int32_t mxmaty, int32_t nprop);
void ELTKNO(const arrays::IntArray& nkndof, int32_t mxknel, const arrays::IntArray& typnod, int32_t mxelty);

}  // namespace kovran
