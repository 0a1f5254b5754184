// Motion of one rigid tool T: its points, the planes of its patches, the point marks of
// the smoothing (cleared by every motion) and MAXV, the largest point displacement of
// the current motion step (raised here, never lowered).
//   WKZVSB  translate by D; the patch planes shift their offsets, no prism is rebuilt;
//           a zero D changes nothing, the marks included
//   WKZDRE  turn by ANGLE degrees about the axis A through P (a coordinate axis as in
//           DREMAT, any other as passed to DREACH), then rebuild the prisms
//   WKZROT  step rotation: turn by OMEGA·DZEIT degrees about the unit axis through P0,
//           then the radial feed VRADIAL·DZEIT away from the axis towards the reference
//           point P1 turned by the accumulated angle ACCUMULATED (none when P1 turned lies
//           on the axis), then the axial feed VAXIAL·DZEIT along the axis; rebuild the
//           prisms; AXIS returns the axial displacement of the step
//   WKZBAH  the path of the reference point of rotating tool T (VSTAR) over the time
//           block as a line deck on UNIT, then the motion data; segments of the time
//           step (none when it exceeds the block), else 36 of one radian each (of one
//           time unit without rotation); at most kMaxPathSegments
// Prisms: flat (PRISMA) when NCONTP < 0, else smoothed for all patches.
#pragma once

#include <cstdint>

namespace kovran {

void WKZVSB(int32_t t, double dx, double dy, double dz);
// Tool T translated by D (WKZVSB), D added to its translation of the increment and to its
// total travel (WSTAR columns 1-3 and 4-6), which the outputs report and a repeated
// increment takes back.
void moveToolBy(int32_t t, const double d[3]);
void WKZDRE(int32_t t, double ax, double ay, double az, double px, double py, double pz, double angle);
void WKZROT(int32_t t, double axis[3], const double p0[3], const double p1[3], double omega, double vaxial,
            double vradial, double accumulated);

inline constexpr int32_t kMaxPathSegments = 100'000;
void WKZBAH(int32_t t, int32_t unit);

}  // namespace kovran
