// Services of the contact between deformable bodies that the assembly terms use.
//   HOLKNO  EQ := the node's three equations (1-based); P1 := X + R, P2 := P1 + D at them;
//           P3 := T when FLAG, else D
//   NORZEI  ROW := (v, -w1 v, -w2 v, -w3 v, -w4 v), cut to C = 9, 12 or 15 entries
//   GKL2E   weights of S on the edge P1-P2 after projecting S onto the plane through P1
//           with normal N: W1 = 1 - d1/(d1 + d2), W2 = 1 - d2/(d1 + d2)
//   GKL3E   area coordinates of the projection of S onto the triangle P1 P2 P3
//   GKL4E   weights of the projection onto the quadrilateral P1 .. P4
//   PENFKT  penalty law of the deformable contact: MODE 1 the force, 2 its slope over the
//           gap, scaled by SCALE (PEFUN1 slope beyond the transition, PEFUN2 at zero gap
//           and for open gaps, PEFUN3 width of the quadratic transition when above
//           EPSDS^2); continuous in value and slope; other modes 0
// The projections onto triangles and quadrilaterals belong to the contact subsystem and
// are not built yet: an installed source supplies the weights (tests); without one
// GKL3E and GKL4E stop with internal error 41 naming themselves.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

void HOLKNO(const double* x, int32_t rows, const int32_t* start, const double* d, const double* r, const double* t,
            double p1[3], double p2[3], double p3[3], int32_t eq[3], int32_t node, bool flag);
void NORZEI(const double v[3], const double w[4], int32_t c, double* row);
void GKL2E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3]);
void GKL3E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3]);
void GKL4E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3], const double p4[3]);
double PENFKT(double scale, double gap, int32_t mode);

// CORNERS 3 or 4, P the corner positions; fills W (W(4) = 0 for a triangle).
using PatchWeightSource = std::function<void(int32_t corners, const double n[3], const double s[3],
                                             const double* const p[4], double w[4])>;
void setPatchWeightSource(PatchWeightSource source);

}  // namespace kovran
