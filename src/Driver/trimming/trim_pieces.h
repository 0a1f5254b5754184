// Projected trim-line pieces of a cut and the nodal normals of the working mesh.
//   SEKOUT  the pieces of the trim line inside the cut triangles (inside-flag sum 1 or 2,
//           or F1), projected along NDIR onto the working mesh, as the projected-line
//           set "SECANT_" + operation number (all digits) on IKCUT3; at most NCUT pieces;
//           CUTOUT >= 2 also lists TrimI210 on the listing
//   SEKLIN  at most one piece of segment S in triangle E
//   NORWIN  TrimR196: azimuth and polar angle of the accumulated unit normals at each
//           node (consistently oriented); a node of no triangle gets 0, 0
// SEKOUT reads TrimR193, TrimI203, TrimI210, TrimI211, ScratchL10 and NDIR..NDIR2; the
// unit is opened by the caller. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Driver/trimming/cut_analysis.h"

namespace kovran::trim {

// One piece: x, y, z of its two points.
using Piece = std::array<double, 6>;

void SEKLIN(const TrimLine& line, const CutMesh& mesh, int32_t s, int32_t e, const CutDirection& d,
            std::vector<Piece>& pieces);
// The set name of operation J.
std::string secantName(int32_t j);
// The block of the pieces, one line per entry.
std::vector<std::string> secantBlock(const std::string& name, const std::vector<Piece>& pieces);
void SEKOUT(const TrimLine& line, int64_t ncut, int32_t j);

void NORWIN(RealTable angles, CRealTable x, int32_t nkn, CIntTable tri, int32_t nel, double pi);

}  // namespace kovran::trim
