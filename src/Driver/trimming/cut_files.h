// The cut geometry files in the card syntax of the deformable-body geometry.
//   WRTBS1  ".bs1" (IKCUT1): the uncut mid-surface mesh, group and cross section
//           "AUSGANGS-MF", triangles of type 8
//   WRTBS2  ".bs2" (IKCUT2): the blank after a cut, "LASTCUT_UNDEF" (NodeCoords) and
//           "LASTCUT_DEF" (NodeCoords + DofR36), elements of type ELEBES with three or
//           six nodes
// Node lines: I8 ",", three F10.3 "," (a number too wide is ten asterisks). Each writing
// replaces the file (PPOPEN); a failed write stops through the flush and the close.
// Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::trim {

// Node line: I (WIDTH columns) ",", three F10.3 ","; element line: E, TYPE and COUNT
// nodes, each in WIDTH columns followed by ",".
std::string nodeLine(int64_t i, double x, double y, double z, int width = 8);
std::string elementLine(int64_t e, int64_t type, const int32_t* nodes, int count, int width = 8);

// X: N x 3 positions, TRI: M x 3 triangles (the fields' rows).
void WRTBS1(rez::CRealTable x, rez::CIntTable tri);
void WRTBS2();

}  // namespace kovran::trim
