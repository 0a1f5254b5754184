// The per-tool tables of blocks WERKZEUG and REIBUNG (one row per rigid body, MAXSET
// rows) as typed views, and the groups of motion kinds that the tool routines share.
//   closing     3, 4, 5, 14, 15   the tool closes on the blank (closing distance,
//                                 internal initial movement)
//   loadIncr    1, 2, 11, 12      load-controlled by increments (or a total, IVAL 1)
//   totalLoad   4, 5, 14, 15      closing under a total load
//   rotating    8, 9, 10          turns about an axis
//   holder      2, 5              blank-holder kinds
// A kind outside 0 .. 15 (or 13) belongs to no group.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran::tools {

inline constexpr int32_t kMaxTools = 150;
// The tools in use: NASSET, at most the tables' rows.
inline int32_t toolsInUse() { return std::min(var::NASSET.get(), kMaxTools); }
inline constexpr int32_t kCouplingColumns = 6;  // NVALS: count and five coupled tools

inline constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
inline constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
inline constexpr arrays::RealArray VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")};
// |VSTAR(K, 1..3)|: the speed of a velocity-driven tool K.
inline double toolSpeed(int32_t k) {
  const double a = VSTAR.get(k, 1), b = VSTAR.get(k, 2), c = VSTAR.get(k, 3);
  return std::sqrt(a * a + b * b + c * c);
}
inline constexpr arrays::IntArray INBE{arrays::arrayAt("WERKZEUG:INBE")};
inline constexpr arrays::IntArray ITPOS{arrays::arrayAt("WERKZEUG:ITPOS")};
inline constexpr arrays::RealArray VTPOS{arrays::arrayAt("WERKZEUG:VTPOS")};
inline constexpr arrays::RealArray VNULL{arrays::arrayAt("WERKZEUG:VNULL")};
inline constexpr arrays::RealArray WKZBEW{arrays::arrayAt("WERKZEUG:WKZBEW")};
inline constexpr arrays::RealArray FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
inline constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
inline constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
inline constexpr arrays::RealArray PSTAR{arrays::arrayAt("WERKZEUG:PSTAR")};
inline constexpr arrays::IntArray TSCOPY{arrays::arrayAt("WERKZEUG:TSCOPY")};
inline constexpr arrays::IntArray WEGTYP{arrays::arrayAt("WERKZEUG:WEGTYP")};
inline constexpr arrays::RealArray PSPACE{arrays::arrayAt("WERKZEUG:PSPACE")};
inline constexpr arrays::IntArray CUPLED{arrays::arrayAt("WERKZEUG:CUPLED")};
inline constexpr arrays::RealArray FSLAVE{arrays::arrayAt("WERKZEUG:FSLAVE")};
inline constexpr arrays::IntArray SSTAR{arrays::arrayAt("WERKZEUG:SSTAR")};
inline constexpr arrays::RealArray ZEICL{arrays::arrayAt("WERKZEUG:ZEICL")};
inline constexpr arrays::RealArray CLWEG{arrays::arrayAt("WERKZEUG:CLWEG")};
inline constexpr arrays::RealArray STREU{arrays::arrayAt("WERKZEUG:STREU")};
inline constexpr arrays::RealArray ZEI90{arrays::arrayAt("WERKZEUG:ZEI90")};
inline constexpr arrays::RealArray WEFOA{arrays::arrayAt("WERKZEUG:WEFOA")};
inline constexpr arrays::RealArray WEFOB{arrays::arrayAt("WERKZEUG:WEFOB")};
inline constexpr arrays::RealArray WEFOC{arrays::arrayAt("WERKZEUG:WEFOC")};

inline constexpr arrays::IntArray IQUA{arrays::arrayAt("REIBUNG:IQUA")};
inline constexpr arrays::RealArray FQUA{arrays::arrayAt("REIBUNG:FQUA")};
inline constexpr arrays::RealArray QREI{arrays::arrayAt("REIBUNG:QREI")};
inline constexpr arrays::RealArray CREI{arrays::arrayAt("REIBUNG:CREI")};
inline constexpr arrays::RealArray VKON{arrays::arrayAt("REIBUNG:VKON")};
inline constexpr arrays::RealArray CREID{arrays::arrayAt("REIBUNG:CREID")};
inline constexpr arrays::RealArray VKOND{arrays::arrayAt("REIBUNG:VKOND")};

inline constexpr arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};

namespace kind {
constexpr bool closing(int32_t k) { return k == 3 || k == 4 || k == 5 || k == 14 || k == 15; }
constexpr bool loadIncr(int32_t k) { return k == 1 || k == 2 || k == 11 || k == 12; }
constexpr bool totalLoad(int32_t k) { return k == 4 || k == 5 || k == 14 || k == 15; }
// Closing kinds that go over to their load when closed (4, 14) and those with a load
// throughout (5, 15).
constexpr bool switchToLoad(int32_t k) { return k == 4 || k == 14; }
constexpr bool closingLoad(int32_t k) { return k == 5 || k == 15; }
constexpr bool rotating(int32_t k) { return k == 8 || k == 9 || k == 10; }
constexpr bool holder(int32_t k) { return k == 2 || k == 5; }
constexpr bool valid(int32_t k) { return k >= 0 && k <= 15 && k != 13; }
}  // namespace kind

}  // namespace kovran::tools
