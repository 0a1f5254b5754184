// The node moving of a cut: the shift of each node that must lie on the new edge of the
// blank (position + shift = a point of the trim line), after the cut analysis.
//   VERCUT  LINCUT; shifts and placed flags cleared; RANCUT, ECKCUT, KNOCUT, KNICUT
//   LINCUT  the trim line in the plane of NDIR1, NDIR2 as the closed chain of the
//           segment start points: start (SEG_START) and vector (SEG_VECTOR) of each
//   RANCUT  a node at each crossing of the trim line with the free edge of the mesh
//   ECKCUT  a node at each corner of the trim line (turn above 20 degrees) inside the
//           mesh; a corner near a placed node, or whose candidates include a steep node
//           (|n.NDIR| < cos 59), is left
//   KNOCUT  the iterative shift of the nodes of the cut triangles onto the trim line:
//           chord feet, cut points, wall-node planes, segment feet in the uncut
//           triangle's plane; re-test of the shifted triangles, at most 10 passes (the
//           tenth ends with a warning on the listing)
//   KNICUT  a node at the kink point Pc of a cut triangle (angle at most 150 degrees);
//           the kink node of each triangle in KINK (0 none)
// A node is free when TrimI205 > 0; placing one sets TrimI215 = 1, TrimI205 = -1 and the
// triangles at it with TrimI204 != 0 to -1. No error path. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/trimming/cut_analysis.h"

namespace kovran::trim {

// Node-to-triangle incidence of NELTRI: the triangles of node n are
// list[first[n - 1] - 1 ..] (count[n - 1] of them).
struct Incidence {
  std::span<const int32_t> count, first, list;
};

struct MoveFields {
  RealTable shift;                   // TrimR195, NKN3 x 3
  std::span<int32_t> placed;         // TrimI215
  std::span<const int32_t> cutList;  // TrimI210, NAKCTE used
  int32_t nakcte = 0;
  CRealTable uncut;               // TrimR191, NKN2 x 3
  CRealTable normals;             // TrimR196, NKN3 x 2: azimuth, polar angle
  CIntTable segments;             // ScratchI9, NEL3 x 4
  RealTable records;              // ScratchR7, NEL3 x 12
  IntTable flags;                 // ScratchL10, NEL3 x 2
  std::span<int32_t> kink;        // NEL3: kink node of each cut triangle
  RealTable segVector, segStart;  // ScratchR8, ScratchR9: N2 x 2
  std::span<double> best;         // ScratchR10, NKN3
  std::span<int32_t> corner;      // ScratchI10, N2
};

struct MoveParameters {
  int32_t cutfla = 0;
  int32_t kind = 0;  // BESART: 0 closed polygon, 1 open line
  double pi = 0.0;
  bool grids = true;  // RANCUT's nearest node and ECKCUT's triangle through grids (same results)
  // Nearest-node searches of RANCUT by the full loop before its grid is built (the build
  // costs about 75 of them; a cut rarely makes more than a few).
  int32_t nearestLoops = 64;
};

// ST's toMove, nodeKept and triKept are read and written; the other outputs are MF's.
void LINCUT(const TrimLine& line, RealTable segVector, RealTable segStart, const CutDirection& d);
void RANCUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc, int32_t n2,
            const CutDirection& d, const MoveParameters& p);
void ECKCUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc, int32_t n2,
            const CutDirection& d, const MoveParameters& p);
// Returns the shift passes run.
int32_t KNOCUT(const TrimLine& line, const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc,
               const CutDirection& d, const MoveParameters& p);
void KNICUT(const CutMesh& mesh, CutState& st, MoveFields& mf, const MoveParameters& p);
void VERCUT(const TrimLine& line, const CutMesh& mesh, CutState& st, MoveFields& mf, const Incidence& inc,
            const CutDirection& d, const MoveParameters& p);

}  // namespace kovran::trim
