// Mandrel bending (tool motion kind 6): the bending geometry file ".t55" on unit IKBIEG
// and the bend data of the mandrel's core line in block BIEGOPT.
//   BIEGEN  tool K becomes the mandrel (DRNSET, TSTAR 0): one per run (input error 227
//           for a second, the flag in RunState), then BIEINP and BIECHK
//   BIEINP  reads the file and echoes it: NDORA (2..50, else 228), per straight part but
//           the last its start and end point, the following bend's radius and angle
//           (each at least 1e-5, else 229, 230), the last part's two points; POSBIE
//   BIECHK  lengths and directions of the straight parts (error 74 below 1e-7), per bend
//           the plane's normal (error 75 for parallel parts), the directions towards the
//           parts' ends, radius (G . D) / (D . D), centre and angle; listed in degrees
// Input errors while the file is read name the file, its card and line.
#pragma once

#include <cstdint>

namespace kovran {

void BIEGEN(int32_t unit, int32_t k);
void BIEINP(int32_t unit, int32_t k);
void BIECHK(int32_t unit);

}  // namespace kovran
