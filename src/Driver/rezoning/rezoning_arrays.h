// The named arrays of block REZONING that the rezoning and the cut read and write:
//   REZKRI, ADMKRI, REZLIM, PRJDIR, RELIST  the rezoning lists of the load-step block
//           (criterion, admissible value, limits, projection direction, list text)
//   TSDIR, SMIN, SMAX, DS                   the tool sets' search regions
//   NOFFK, NNEUK, NOFFE, NNEUE              per body the offset and the count of new
//           nodes / elements of a mesh change
#pragma once

#include "datamanagement/named_arrays.h"

namespace kovran::rez {

inline constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
inline constexpr arrays::RealArray ADMKRI{arrays::arrayAt("REZONING:ADMKRI")};
inline constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};
inline constexpr arrays::RealArray PRJDIR{arrays::arrayAt("REZONING:PRJDIR")};
inline constexpr arrays::TextArray RELIST{arrays::arrayAt("REZONING:RELIST")};
inline constexpr arrays::IntArray TSDIR{arrays::arrayAt("REZONING:TSDIR")};
inline constexpr arrays::RealArray SMIN{arrays::arrayAt("REZONING:SMIN")};
inline constexpr arrays::RealArray SMAX{arrays::arrayAt("REZONING:SMAX")};
inline constexpr arrays::RealArray DS{arrays::arrayAt("REZONING:DS")};
inline constexpr arrays::IntArray NOFFK{arrays::arrayAt("REZONING:NOFFK")};
inline constexpr arrays::IntArray NNEUK{arrays::arrayAt("REZONING:NNEUK")};
inline constexpr arrays::IntArray NOFFE{arrays::arrayAt("REZONING:NOFFE")};
inline constexpr arrays::IntArray NNEUE{arrays::arrayAt("REZONING:NNEUE")};

}  // namespace kovran::rez
