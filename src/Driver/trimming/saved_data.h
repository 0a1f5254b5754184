// The blank's data saved around a cut and the renumbering maps of the trimmed mesh.
//   BAUVD4  NKN4/NEL4 = NAKKN/NAKEL; copies of ElemNodes (TrimI216), NodeCoords
//           (TrimR198), DofTotalDisp (TrimR197) and DofR36 (TrimR199); the connectivity
//           after the cut written into TrimI216 and every moved node (TrimI205 -1, a
//           triangle in TrimI208) re-interpolated at its new place by ELEBES: VD4DRE
//           (membranes), VD4ROT (single-layer shells, also their frames and directors),
//           VD4KNP (two-layer shells). Values are read before the cut and written into
//           the copies only.
//   BAUVD5  the maps TrimI212 (NEL1 x 2) and TrimI213 (NKN1 x 2): column 1 old -> new
//           (0 removed), column 2 new -> old; NEL5 and NKN5. Nothing kept: error 93
//           from "BAUVD5".
//   LOEBES  the trimming work fields of the operation released (TrimI206 stays).
// Weights of a point P in a triangle: the areas of the sub-triangles opposite each
// vertex over their sum; a sum of 0 gives the nearest vertex weight 1. A frame or a
// director whose interpolation has no length takes the nearest vertex's values.
// VD4ROT's work arrays that cannot be had: DAFFEH 9 from "VD4ROT". Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::trim {

// The moved nodes of the cut: the uncut mid-surface (TrimR191, TrimI201), the positions
// after the cut (TrimR193), TrimI205 and TrimI208.
struct MovedNodes {
  rez::CRealTable uncutX;
  rez::CIntTable uncutTri;
  rez::CRealTable x;
  std::span<const int32_t> state, triangle;
  int32_t nkn3 = 0, nel3 = 0;
  rez::CIntTable cutTri;  // TrimI203
};

// The blank before the cut and the copies written here.
struct SavedBlank {
  rez::CIntTable elemNodes;
  rez::CRealTable coords;
  std::span<const double> total, disp;  // DofTotalDisp, DofR36
  std::span<const int32_t> dofStart;
  rez::IntTable elemCopy;  // TrimI216
  rez::RealTable coordsCopy;  // TrimR198
  std::span<double> totalCopy, dispCopy;  // TrimR197, TrimR199
};

std::array<double, 3> interpolationWeights(const std::array<double, 3>& p, const std::array<double, 3>& x1,
                                           const std::array<double, 3>& x2, const std::array<double, 3>& x3);

void VD4DRE(const MovedNodes& m, const SavedBlank& b);
// ROT, DIR: NodeRotations and NodeDirectors before the cut; ROTW, DIRW their work copies
// (same rows), written at the moved nodes.
void VD4ROT(const MovedNodes& m, const SavedBlank& b, rez::CRealTable rot, rez::CRealTable dir,
            rez::RealTable rotW, rez::RealTable dirW);
// PAIRS: TrimI202.
void VD4KNP(const MovedNodes& m, const SavedBlank& b, rez::CIntTable pairs);
// Returns {NKN5, NEL5}. FLAGS: NKN4 entries of scratch.
std::array<int32_t, 2> VD5NUM(rez::CIntTable elemCopy, std::span<const int32_t> kept, int32_t nel3,
                              rez::IntTable elemMap, rez::IntTable nodeMap, std::span<int32_t> flags,
                              bool twoLayers, int32_t nkn4);

void BAUVD4();
void BAUVD5();
void LOEBES();

// Test hook: VD4ROT's work arrays cannot be had.
void setFrameWorkFailure(bool fail);

}  // namespace kovran::trim
