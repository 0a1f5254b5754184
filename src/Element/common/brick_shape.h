// The shape functions of the eight-node brick integrated with 2 x 2 points in its plane
// and NLAGE Gauss points through its height (Model/through_thickness.h).
//   SHAPEF  points P (xi, eta, zeta per point), SHAPE (32 values per point: dN/dxi,
//           dN/deta, dN/dzeta, N for nodes 1..8) and the through-height weights W
//           (summing to 2); NLAGE out of range as in GAUINT with NDEF for MAXLAG
// The brick tables are built once per point count and never written again; SHAPEF only
// reads them, so element families call it from worker threads.
#pragma once

#include <cstdint>
#include <vector>

#include "Model/through_thickness.h"

namespace kovran {

constexpr int kBrickRows = 32;  // rows of a SHAPE column

// The brick table of NLAGE layers: 4 * NLAGE points, layer by layer.
struct BrickTable {
  int nlage = 0;
  std::vector<double> points;   // 3 x 4 NLAGE
  std::vector<double> shape;    // 32 x 4 NLAGE
  std::vector<double> weights;  // NLAGE
};
const BrickTable& brickTable(int nlage);  // nlage in 1..10

// Column of SHAPE (32 values) of the trilinear brick at (xi, eta, zeta).
void brickShape(double xi, double eta, double zeta, double* column);

void SHAPEF(int32_t ndef, int32_t& nlage, double* p, double* shape, double* w);

}  // namespace kovran
