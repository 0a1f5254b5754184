// Integration points through the thickness and the shape functions of the eight-node
// brick integrated with 2 x 2 points in its plane and NLAGE points through its height.
//   GAUINT  Gauss points Z and weights W (fractions of T, summing to 1) across a sheet
//           of thickness T, 1..10 points; NLAGE outside 1..10: warning 7 and MAXLAG,
//           still outside: error 1 "NLAGE=" (stops)
//   SIMINT  N equally spaced points and Simpson weights (1, 4, 2, ..., 4, 1)/(3(N-1));
//           N even or below 3: error 1 "NLAGE=" (stops)
//   SHAPEF  points P (xi, eta, zeta per point), SHAPE (32 values per point: dN/dxi,
//           dN/deta, dN/dzeta, N for nodes 1..8) and the through-height weights W
//           (summing to 2); NLAGE out of range as in GAUINT with NDEF for MAXLAG
// The rules and brick tables are built once per point count and never written again;
// all three only read them, so element families call them from worker threads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kovran {

constexpr int kMaxGaussPoints = 10;
constexpr int kBrickRows = 32;  // rows of a SHAPE column

// The n-point Gauss-Legendre rule on [-1, 1], ascending abscissae, weights summing to 2.
struct GaussRule {
  int n = 0;
  std::array<double, kMaxGaussPoints> x{}, w{};
};
const GaussRule& gaussRule(int n);  // n in 1..10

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

void GAUINT(int32_t& nlage, double t, double* z, double* w);
void SIMINT(int32_t n, double t, double* z, double* w);
void SHAPEF(int32_t ndef, int32_t& nlage, double* p, double* shape, double* w);

}  // namespace kovran
