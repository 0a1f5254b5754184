// Handles on the variables of block MATZSTE (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar ZA1 = vars::realVar("MATZSTE:ZA1");
inline constexpr RealVar ZA2 = vars::realVar("MATZSTE:ZA2");
inline constexpr RealVar ZA3 = vars::realVar("MATZSTE:ZA3");
inline constexpr RealVar ZZNULL = vars::realVar("MATZSTE:ZZNULL");
inline constexpr RealVar Z110 = vars::realVar("MATZSTE:Z110");
inline constexpr RealVar Z220 = vars::realVar("MATZSTE:Z220");
inline constexpr RealVar XMUE = vars::realVar("MATZSTE:XMUE");
inline constexpr RealVar Y1 = vars::realVar("MATZSTE:Y1");
inline constexpr RealVar ZB11 = vars::realVar("MATZSTE:ZB11");
inline constexpr RealVar ZB22 = vars::realVar("MATZSTE:ZB22");
inline constexpr RealVar ZB12 = vars::realVar("MATZSTE:ZB12");
inline constexpr RealVar ZBS12 = vars::realVar("MATZSTE:ZBS12");

}  // namespace kovran::var
