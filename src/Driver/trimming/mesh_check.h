// The mesh check of a cut: steps of seven routines until a step changes nothing.
//   ENTCUT  degenerate (area < 0.001) and flat obtuse triangles of the moved side:
//           deleted, two of their nodes merged unless all three are on the moved side
//   LAGCUT  examined triangles whose centroid lies in the removed region: deleted when
//           all three nodes are on the moved side, else their nodes put on it
//   WINCUT  an angle above ANGLE: the shorter edge at it collapses
//   KANCUT  an edge shorter than the longest / RATIO collapses
//   DOPCUT  moved nodes of one body closer than 0.1 merged (not counted)
//   UMKCUT  a triangle turned over against the uncut mesh: its shortest edge collapses
//   MARCUT  nodes of no kept triangle released; kept triangles at moved nodes examined
//   meshCheck  the steps (at most 500; the last ends with a warning), the incidence
//           rebuilt after each changing one; the listing gets each step's number and the
//           closing line
// Only triangles with TrimI204 = -1 are examined, in order; nodes of different bodies
// are never merged. The kink node of a triangle (0 none) comes from KINK, read where
// the triangle's Pc is present, range-checked. Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/node_moving.h"

namespace kovran::trim {

// The triangles that hold each node, kept up to date by the merges of a check (entries
// may be stale: a triangle is tested before use), and the triangles a merge changed since
// the last search for degenerate ones.
struct NodeHolders {
  std::vector<std::vector<int32_t>> of;  // node n at n - 1
  std::vector<int32_t> touched;
  bool scanned = false;  // every triangle searched once
};

struct CheckedMesh {
  RealTable x;                      // TrimR193
  IntTable tri;                     // TrimI203
  std::span<const int32_t> body;    // TrimI206
  std::span<int32_t> nodeKept;      // TrimI205
  std::span<int32_t> triKept;       // TrimI204
  std::span<const int32_t> placed;  // TrimI215
  std::span<int32_t> toMove;        // TrimI209
  CRealTable records;               // ScratchR7 (column 7: Pc)
  std::span<const int32_t> kink;    // kink node of each triangle
  int32_t nkn = 0, nel = 0;
  NodeHolders* holders = nullptr;   // none: a merge renames the node in every triangle
};

struct CheckParameters {
  double angle = 150.0, ratio = 4.0;  // BESHP(J, 2), BESHP(J, 3)
  int32_t cutfla = 0;
  bool closedLine = true;  // BESART 0
  double pi = 0.0;
  // DOPCUT's pairs by a sweep along x and the merges through the node holders (same
  // results as the full loops).
  bool grids = true;
};

void ENTCUT(CheckedMesh& m, int32_t& changes, const CutDirection& d);
void WINCUT(CheckedMesh& m, const Incidence& inc, int32_t& changes, double angle, double pi);
void KANCUT(CheckedMesh& m, const Incidence& inc, int32_t& changes, double ratio);
// UNCUT: TrimR191 and TrimI201; triangle i of the working copy is uncut triangle i.
void UMKCUT(CheckedMesh& m, const Incidence& inc, CRealTable uncutX, CIntTable uncutTri, int32_t& changes);
void LAGCUT(const TrimLine& line, CheckedMesh& m, const CutDirection& d, int32_t cutfla, double pi,
            int32_t& changes);
// SWEEP: each node against its x window only (same results as the full loop).
void DOPCUT(CheckedMesh& m, bool sweep = true);
// MARK: NKN values of scratch.
void MARCUT(CheckedMesh& m, std::span<int32_t> mark, int32_t& changes);

// Returns the steps run.
int32_t meshCheck(const TrimLine& line, CheckedMesh& m, CRealTable uncutX, CIntTable uncutTri,
                  const CutDirection& d, const CheckParameters& p);

// Test hook: the check stops after STEPS steps (0: the usual 500) while set.
void setCheckStepLimit(int32_t steps);

}  // namespace kovran::trim
