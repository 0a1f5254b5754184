// The per-node data of the user-defined friction models, brought up to date once per
// increment by the tool-load step.
//   WKLSET  model 3: the seven node quantities of the converged increment (pressure, slip
//           of the increment, nodal area, relative velocity, total displacement at the
//           increment's end, its increment, the tool normal) gathered for the call, then
//           the user routine; released on return
//   FLAKNO  the nodal areas: each contact face of the bodies (FaceI68) gives its corners
//           their shares (FLAN3K a third each, FLAN4K each corner's quarter: the
//           quadrilateral of the corner, its edges' midpoints and the centre), positions
//           NodeCoords + DofR36 + DofIncrDisp
//   REIDRU  pressure: a holder node NodeR68 / (NHBEID area), a node on a facet
//           max(-DofR45(k + 1), NAKLOS) / area, 0 elsewhere and at a zero area; the total
//           displacement, its increment, the tool normal -FieldR62 of the facet touched
//   REIWEG  the slip against the tool's own move of the increment (WSTAR, ROTPKT for a
//           rotating tool): its length in the node's tangent plane (frame axes 2, 3) and
//           the relative velocity slip / DZEIT
//   USREIB  the user friction routine (a compile-time hook, setUserFriction); the
//           supplied one: NodeR121 := pressure area, NodeR122 += slip, every third
//           increment the table of the contact nodes in the listing
//   REIBAU  model 4: the head of the friction report every fifth increment
// Main thread.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

// The node quantities handed to the user routine: NAKKN values each, the vectors NAKKN x 3
// column by column (x of every node, then y, then z).
struct UserFrictionNodes {
  int32_t nodes = 0;
  std::span<const double> pressure, slip, area;
  std::span<const double> velocity, total, increment, normal;
};

using UserFrictionRoutine = void (*)(const UserFrictionNodes& nodes);
// Installs ROUTINE (null: the supplied one) and returns the one it replaces.
UserFrictionRoutine setUserFriction(UserFrictionRoutine routine);

void WKLSET();
void FLAKNO(std::span<double> area);
void FLAN3K(const double x1[3], const double x2[3], const double x3[3], double q[3]);
void FLAN4K(const double x1[3], const double x2[3], const double x3[3], const double x4[3], double q[4]);
void REIDRU(std::span<const double> area, std::span<double> pressure, std::span<double> total,
            std::span<double> increment, std::span<double> normal);
void REIWEG(std::span<double> slip, std::span<double> velocity);
void USREIB(const UserFrictionNodes& nodes);
void REIBAU(int32_t unit);

}  // namespace kovran
