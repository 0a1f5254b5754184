// Handles on the named arrays of block BESCHNIT (datamanagement/named_arrays.h), per
// trimming operation of the load-step block:
//   BESCH, BESEND, BESINK, BESZE  switch, end mark, increment and time of the operation
//   BESART, BEOP, BESHP           kind of cut line, its set, its distances and tolerances
//   NDIRV, NDIR, NDIR1, NDIR2     the cut's directions
//   DAESFC                        the damping levels of a trim stabilisation sequence
#pragma once

#include "datamanagement/named_arrays.h"

namespace kovran::var {

inline constexpr arrays::IntArray BESCH{arrays::arrayAt("BESCHNIT:BESCH")};
inline constexpr arrays::IntArray BESEND{arrays::arrayAt("BESCHNIT:BESEND")};
inline constexpr arrays::IntArray BESINK{arrays::arrayAt("BESCHNIT:BESINK")};
inline constexpr arrays::RealArray BESZE{arrays::arrayAt("BESCHNIT:BESZE")};
inline constexpr arrays::IntArray BESART{arrays::arrayAt("BESCHNIT:BESART")};
inline constexpr arrays::IntArray BEOP{arrays::arrayAt("BESCHNIT:BEOP")};
inline constexpr arrays::RealArray BESHP{arrays::arrayAt("BESCHNIT:BESHP")};
inline constexpr arrays::RealArray NDIRV{arrays::arrayAt("BESCHNIT:NDIRV")};
inline constexpr arrays::RealArray NDIR{arrays::arrayAt("BESCHNIT:NDIR")};
inline constexpr arrays::RealArray NDIR1{arrays::arrayAt("BESCHNIT:NDIR1")};
inline constexpr arrays::RealArray NDIR2{arrays::arrayAt("BESCHNIT:NDIR2")};
inline constexpr arrays::RealArray DAESFC{arrays::arrayAt("BESCHNIT:DAESFC")};

}  // namespace kovran::var
