// Closing path of a closing tool: how far tool K still travels along its unit velocity
// n before it closes on the blank.
//   NIEABS  per node the distance along n to the nearest patch of K and to the nearest
//           patch of the other tools (TSTAR -1, kind 7, K's slaves and, for a kind-3 K
//           while NHLFLA > 1, the closing tools of kinds 4, 5, 14, 15 left out; patches
//           beyond 85 degrees of n ignored; a node fixed on the patch counts h, half
//           MBDICK with mid-surface contact, else 0); the gap of a node their sum, on a
//           volume mesh less the sheet thickness between paired surface points, in a
//           plane or axisymmetric analysis over pairs (PKTPAR along n). Returns the
//           smallest gap with the statistics. With NHLFLA > 2 and K of kind 4, 5, 14, 15
//           a moving opposite tool at the smallest gap takes K as its slave (NHLFLA 4).
//           Surface points sorted once along a side direction, two bisections a patch.
//           No node with both distances (or a smallest gap above 1e9): error 121.
// All storage is the caller's (ClosingWork). Serial.
#pragma once

#include <cstdint>

#include "Driver/contact/tool_distance.h"

namespace kovran::contact {

// The work of one call: NAOKN values per column unless named otherwise.
struct ClosingWork {
  int32_t* order = nullptr;    // the sorted index list
  int32_t* partner = nullptr;  // the partner on the other face, below 1 for none
  int32_t* nearest = nullptr;  // NAOKN x 2: the nearest patch of K, the nearest opposite patch
  double* toolSide = nullptr;  // NAKKN: distance to K
  double* opposite = nullptr;  // NAKKN: distance to the other tools
  double* points = nullptr;    // NAOKN x 4: position, key (later the thickness)
  double* planes = nullptr;    // NAOKN x 4: side-plane values and t of the projected point
  double* pairing = nullptr;   // NAOKN x 4: the work of PKTPAR (first the second sort key)
};

struct ToolClosingStats {
  double smallest = 0.0, mean = 0.0, largest = 0.0, scatter = 0.0;
  int32_t count = 0;
  int32_t node = 0;  // of the smallest gap, 0 when none was taken
  double at[3] = {};
};

double NIEABS(const ToolGeometry& g, int32_t k, const ClosingWork& w, ToolClosingStats& stats);

}  // namespace kovran::contact
