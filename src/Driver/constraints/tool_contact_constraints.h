// Contact boundary conditions of the nodes on tool patches: the node's frame is turned
// so that its first local axis is the patch normal, and the local displacement along it
// closes the gap in the coming iteration.
//   RBKON   every node with a first contact patch (or, with a blank holder closed under
//           load, a holding patch NodeI69): frame, prescribed values DofD13 and equation
//           switches DofEqnNo; on an edge two constrained directions; boundary conditions
//           of the input kept together with the contact. Reads the distances and the
//           smoothed frames of scratch fields R 9, R 10 and R 8 (NAKKN x 9 when NCONTP
//           >= 0, else 1 x 1), which KNPROJ fills here. Mid-surface contact shifts
//           DofIncrDisp by the half thickness for the call (ElemD16 the scratch vector,
//           grown when short); clamping by projected lines holds DofR182's unknowns for
//           the call. DofIncrDisp and DofI18 leave as they came.
//   toolContactStep  the step of the constraint rebuild: scratch fields 8-10 defined,
//           RBKON, released (also on an early return)
//   GLANOR  smoothed frame on patch F at X from the vertex normals (PatchI100: 1 the
//           patch normal, -1 PointR20, else PointR21) weighted by the areas of the
//           projection: mode 3 e1 only, mode 2 (one patch) and 4 (edge) all three axes
// Errors (stop, under "RBKON "): 130 no free translation left, 131 two prescribed and two
// patches, 132 two patches with parallel normals, 133 contact along a prescribed
// direction; the text is the user node number in 8 columns and the body name. Serial.
#pragma once

#include <cstdint>

namespace kovran {

void RBKON();
void toolContactStep();
void GLANOR(int32_t f, const double x[3], double e1[3], double e2[3], double e3[3], int32_t mode);

}  // namespace kovran
