// Rotation of a rigid body about an axis.
//   DREMAT, DREACH  M := the 4 x 4 homogeneous matrix of the rotation by ANGLE (radians)
//                   about the axis (DX, DY, DZ) through (PX, PY, PZ), for row vectors:
//                   x' = [x y z 1]·M, M stored row by row (translation in m[12..14]).
//                   An axis within 1e-12 of a coordinate axis turns about that axis
//                   (its sign kept, its length unused). Any other axis: DREMAT turns
//                   about its unit direction; DREACH uses it as passed (a rigid rotation
//                   for a unit axis only). DREMAT leaves out the point when |P|² < 1e-12.
#pragma once

namespace kovran {

void DREMAT(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]);
void DREACH(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]);

}  // namespace kovran
