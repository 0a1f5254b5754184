// Rotation of a rigid body about an axis.
//   DREMAT, DREACH  M := the 4 x 4 homogeneous matrix (column-major, translation in the
//                   fourth column) of the rotation by ANGLE (radians) about the axis with
//                   direction (DX, DY, DZ) through (PX, PY, PZ); DREMAT for a direction
//                   close to a coordinate axis, DREACH for any other
#pragma once

namespace kovran {

void DREMAT(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]);
void DREACH(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]);

}  // namespace kovran
