// Handles on the variables of block SETINFO (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");
inline constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");
inline constexpr IntVar NASISE = vars::intVar("SETINFO:NASISE");
inline constexpr IntVar NADSET = vars::intVar("SETINFO:NADSET");
inline constexpr IntVar NAFSET = vars::intVar("SETINFO:NAFSET");
inline constexpr IntVar NELAUS = vars::intVar("SETINFO:NELAUS");
inline constexpr IntVar INKEAU = vars::intVar("SETINFO:INKEAU");
inline constexpr IntVar FNKEAU = vars::intVar("SETINFO:FNKEAU");
inline constexpr IntVar AKELVA = vars::intVar("SETINFO:AKELVA");
inline constexpr IntVar NKNAUS = vars::intVar("SETINFO:NKNAUS");
inline constexpr IntVar INKKAU = vars::intVar("SETINFO:INKKAU");
inline constexpr IntVar FNKKAU = vars::intVar("SETINFO:FNKKAU");
inline constexpr IntVar AKKNVA = vars::intVar("SETINFO:AKKNVA");
inline constexpr IntVar MXDSET = vars::intVar("SETINFO:MXDSET");
inline constexpr IntVar MXRSET = vars::intVar("SETINFO:MXRSET");
inline constexpr IntVar MXLSET = vars::intVar("SETINFO:MXLSET");
inline constexpr IntVar MXPSET = vars::intVar("SETINFO:MXPSET");
inline constexpr IntVar MAXSET = vars::intVar("SETINFO:MAXSET");
inline constexpr IntVar NAMLEN = vars::intVar("SETINFO:NAMLEN");
inline constexpr IntVar MAXAUS = vars::intVar("SETINFO:MAXAUS");
inline constexpr RealVar RNKEAU = vars::realVar("SETINFO:RNKEAU");
inline constexpr RealVar RNKKAU = vars::realVar("SETINFO:RNKKAU");
inline constexpr LogVar DEFTAB = vars::logVar("SETINFO:DEFTAB");
inline constexpr LogVar ELEAUS = vars::logVar("SETINFO:ELEAUS");
inline constexpr LogVar KNOAUS = vars::logVar("SETINFO:KNOAUS");

}  // namespace kovran::var
