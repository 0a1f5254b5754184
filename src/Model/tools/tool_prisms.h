// Flat prisms over the tool patches: the patch plane and one plane on each edge,
// perpendicular to the patch, each plane (nx, ny, nz, d) with n·x = d on it and unit n.
// A point lies over the patch when n·x - d <= 0 for the three edge planes.
//   PRSM3E  the four planes of the triangle P1, P2, P3 (plane 1 the patch, 2-4 the edges
//           1-2, 2-3, 3-1); false when it is degenerate (an edge of zero length, or a
//           normal of squared length below 1e-12), the planes then left as far as made
//   PRSM4E  the five planes of the quadrilateral P1..P4: plane 1 normal to the diagonals
//           (P3 - P1) x (P4 - P2) through the corners' mean, 2-5 the edges 1-2, 2-3,
//           3-4, 4-1 through their first corners; false when degenerate
//   PRISMA  the planes of every patch into FieldR62 (plane k of patch p in row
//           p + (k-1)·NAPAT); a degenerate patch is error 43 under the caller's name
//   PRISMB  the planes after a tool exchange: new tools (SETMAP column 1 not 0, the map
//           150 x 5 by columns) built as by PRISMA, the others copied from the SAVED
//           table (SAVEDROWS rows) from the old first patch of their old set
//   PRISMM  the smoothed prisms: edge planes through the averaged point normals, corner
//           tangents, curved edge lengths and bulge measures; SELECTOR > 0 keeps the
//           patch planes and recomputes the curved lengths of that tool
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kovran {

bool PRSM3E(const double p1[3], const double p2[3], const double p3[3], double plane1[4], double plane2[4],
            double plane3[4], double plane4[4]);
bool PRSM4E(const double p1[3], const double p2[3], const double p3[3], const double p4[3],
            double planes[5][4]);
void PRISMA(std::string_view caller = "PRISMA");
void PRISMB(std::span<const double> saved, int32_t savedRows, std::span<const int32_t> setMap);
void PRISMM(int32_t selector);

}  // namespace kovran
