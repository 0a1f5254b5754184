// Handles on the variables of block BIEGOPT (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar POSBIE = vars::logVar("BIEGOPT:POSBIE");
inline constexpr IntVar DRNSET = vars::intVar("BIEGOPT:DRNSET");
inline constexpr IntVar IDORA = vars::intVar("BIEGOPT:IDORA");
inline constexpr IntVar NDORA = vars::intVar("BIEGOPT:NDORA");
inline constexpr RealVar ADSALP = vars::realVar("BIEGOPT:ADSALP");
inline constexpr RealVar ADSLCD = vars::realVar("BIEGOPT:ADSLCD");
inline constexpr RealVar WINSTA = vars::realVar("BIEGOPT:WINSTA");

}  // namespace kovran::var
