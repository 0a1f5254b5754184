// The named arrays of block BIEGOPT: the mandrel's core line and the bend state.
//   EDSA, EDSB    start and end point of each straight part (3 x 50)
//   EDSLAB, EDSEAB  its length and unit direction
//   EDSEN, EDSEMB, EDSEMC  per bend its plane's normal, the directions from the centre
//                 towards the end of the part before and the start of the part after it
//   EDSM, EDSR, EDSALP  per bend its centre, radius and angle (radians)
//   ADSC, ADSECD, ADSEMC  the bend's current point, tangent and radial direction
#pragma once

#include "datamanagement/named_arrays.h"

namespace kovran::tools {

inline constexpr arrays::RealArray EDSR{arrays::arrayAt("BIEGOPT:EDSR")};
inline constexpr arrays::RealArray EDSALP{arrays::arrayAt("BIEGOPT:EDSALP")};
inline constexpr arrays::RealArray EDSLAB{arrays::arrayAt("BIEGOPT:EDSLAB")};
inline constexpr arrays::RealArray EDSA{arrays::arrayAt("BIEGOPT:EDSA")};
inline constexpr arrays::RealArray EDSB{arrays::arrayAt("BIEGOPT:EDSB")};
inline constexpr arrays::RealArray EDSM{arrays::arrayAt("BIEGOPT:EDSM")};
inline constexpr arrays::RealArray EDSEAB{arrays::arrayAt("BIEGOPT:EDSEAB")};
inline constexpr arrays::RealArray EDSEMB{arrays::arrayAt("BIEGOPT:EDSEMB")};
inline constexpr arrays::RealArray EDSEMC{arrays::arrayAt("BIEGOPT:EDSEMC")};
inline constexpr arrays::RealArray EDSEN{arrays::arrayAt("BIEGOPT:EDSEN")};
inline constexpr arrays::RealArray ADSC{arrays::arrayAt("BIEGOPT:ADSC")};
inline constexpr arrays::RealArray ADSECD{arrays::arrayAt("BIEGOPT:ADSECD")};
inline constexpr arrays::RealArray ADSEMC{arrays::arrayAt("BIEGOPT:ADSEMC")};

}  // namespace kovran::tools
