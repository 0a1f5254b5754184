// Backward and forward step modes of a load-step block, and the nodal directors and
// frames of a shell mesh.
//   NORKNO  NodeDirectors from NodeCoords: per element the unit normal of corners 1-3,
//           added to each corner's sum (subtracted when it points against it: corner A
//           by (S.N)/|S| < -cos 45 degrees, |S| < 1e-6 counting as 1; B and C by
//           S.N < -cos 45), then scaled to unit length. An element without a normal
//           (coincident or collinear corners, a position not finite) is skipped; a node
//           left without a director keeps (0, 0, 0)
//   NORVOR  the same on NodeCoords + DofR36 after the translations of DofR36 are
//           negated in place
//   NORFRM  NodeRotations (9 columns, the frame column by column) turning e3 onto each
//           director: identity for dz >= 1, diag(-1, 1, -1) for dz <= -1; a node without
//           a director keeps the identity, named in warning 1
//   NORMIT  the normalised sum of the directors of nodes 1..NAKKN ((0, 0, 0) for none)
//   NORSYS  NORKNO and NORFRM (INPUT phase of a mesh with rotations)
//   BLKRUE  backward block start: without a stored block direction the mean director
//           becomes it (BLKDIR, a data-base word); INIEL(2)
//   BLKVOR  forward block start: TrimR197 := DofR36, coordinates += DofR36, directors
//           and frames of the moved mesh, INIEL(2); DofR36 := 0 unless INKANZ is 1 (then
//           NORVOR and NORFRM: the directors before the move)
//   RUEROT  backward mode, each Newton iteration: the rotations turning each frame's
//           third axis onto the block direction g prescribed at the node's unknowns 4
//           and 5 (DofD13 := -(a2.g) f, (a1.g) f with f = t / sin t, t = acos(a3.g);
//           0 for a director equal or opposite to g), DofI18 there 0
//   ROTAKT  frames of nodes with rotations turned by FACTOR times their rotational
//           unknowns 4 and 5 of DU (d' = c d - a s t2 + b s t1, then t2 = d' x t1, t1 =
//           t2 x d', each normalised)
//   ROTKOP  MODE 1 saves NodeRotations into the temporary NodeFramesOld, any other
//           MODE restores them
// Nodes with fewer than five unknowns have no rotations: RUEROT and ROTAKT leave them.
// Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void NORKNO();
void NORVOR();
void NORFRM();
void NORMIT(double v[3]);
void BLKRUE();
void BLKVOR();
void RUEROT();
void ROTAKT(const double* du, int64_t n, double factor);
void ROTKOP(int32_t mode);

}  // namespace kovran
