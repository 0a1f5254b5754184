// Turning of element pairs before a refinement: two triangles sharing a side that is
// the longest of both form a quadrilateral whose other diagonal replaces that side.
//   FLPKAN   the candidates: flat long pairs (normals within about 5 degrees, shared
//            side above 1.4 times the other diagonal; their normals zeroed) and pairs
//            whose diagonals pass each other by more than 5 % of the thickness
//   FLPAUS   the turning: pairs the tool test marked (or flat pairs) turned where the
//            turned triangles keep a squared reference area above 1; pairs that should
//            change and cannot, and tied pairs, marked for refinement instead (tied:
//            without the four-split); TURNED gets the turned elements, two per pair
//   turnElementPairs  the step in the marking: candidates, the extrapolation when the
//            pass has none, the tool test (GEOCR4 mode 0), the turning, the topology
//            again (REZELM), the listing line and the state of the turned elements
//            (TRANSFER, IDWINT by default); returns the elements turned
// Fields: RezI81, RezR80..RezR85, RezI84, RezI90, ElemThickness, RezL81, RezL82,
// RezL98 (for the step), RezL99, RezI89, RezI99, ElemD1 (flags), ElemD16. Main thread
// apart from the tool test.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

struct PairMesh {
  IntTable conn;          // corners (capacity x 3)
  CRealTable ref, cur;    // mesh node coordinates
  std::span<double> area;
  RealTable sides;        // (capacity x 3)
  RealTable normal;       // (capacity x 3); the test's distances for its marks
  CIntTable neigh;        // (3 x capacity), negative for tied elements
  std::span<int32_t> longest;
  std::span<const double> thick;
  int32_t nel = 0;
};

// The mesh of the rezoning fields (valid until the next field definition).
PairMesh pairMesh();

struct PairMarks {
  std::span<int32_t> marks, four, second, turn;  // RezL99, RezL81, RezL82, RezL98
  std::span<const double> value;                 // ElemD16
};

void FLPKAN(const PairMesh& m, std::span<const int32_t> marks, std::span<int32_t> flat, int32_t& na,
            std::span<int32_t> cand, int32_t& nb, std::span<int32_t> flags);
int32_t FLPAUS(const PairMesh& m, std::span<int32_t> turned, int32_t na, std::span<int32_t> cand, int32_t nb,
               const PairMarks& pm, int32_t& nmark);

int32_t turnElementPairs(const std::function<void(int32_t)>& transfer = {});

}  // namespace kovran::rez
