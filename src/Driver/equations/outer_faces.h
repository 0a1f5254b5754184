// Outer face list of the deformable mesh.
//
//   BELTOP  the faces that belong to exactly one element. Every element's face rows
//           (face builders of the constraints subsystem, by type code) are written into
//           FACES (column-major, NFROW rows, 6 columns), sorted on column 1, and each row
//           is matched against the unmatched rows of the same smallest node with columns
//           2 and 3 swapped; a matched pair goes out and its two elements become graph
//           neighbours. Then the node pass of the element graph runs. The rows left are
//           compacted to rows 1..NAFLA, second rows of quadrilaterals dropped, so each
//           row is one outer face: (smallest node, next two corners, fourth corner or 0,
//           element number, negative for lateral faces of shell-like shapes). Column 6 is
//           not written.
//           Leaves the element graph filled for ELGRAF.
//   faceTableRows  the rows BELTOP needs for the current elements (sum of the builders'
//           row counts; at least 1)
//
// Errors: a type code without a builder: FEHMLD 46 "BELTOP" (the code in I8); a face
// table shorter than the elements need, a node number outside 1..NAKKN or an element
// with more nodes than ElemNodes has columns: FEHMLD 41 "BELTOP". All stop the run.
// Serial code, main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void BELTOP(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* typeCode, int32_t* faces,
            int32_t nfrow, const int32_t* typnod, int32_t ntypes);

int64_t faceTableRows(const int32_t* typeCode, int32_t nakel);

}  // namespace kovran
