// Handles on the variables of block MACHZAHL (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar PI = vars::realVar("MACHZAHL:PI");
inline constexpr RealVar EPS1 = vars::realVar("MACHZAHL:EPS1");
inline constexpr RealVar EPS2 = vars::realVar("MACHZAHL:EPS2");
inline constexpr RealVar EPS3 = vars::realVar("MACHZAHL:EPS3");
inline constexpr RealVar EPS4 = vars::realVar("MACHZAHL:EPS4");
inline constexpr RealVar EPSQ = vars::realVar("MACHZAHL:EPSQ");
inline constexpr RealVar EPSDS = vars::realVar("MACHZAHL:EPSDS");
inline constexpr RealVar EPSDQ = vars::realVar("MACHZAHL:EPSDQ");
inline constexpr RealVar RECHGN = vars::realVar("MACHZAHL:RECHGN");
inline constexpr RealVar ZAHLMX = vars::realVar("MACHZAHL:ZAHLMX");
inline constexpr IntVar BLOCKL = vars::intVar("MACHZAHL:BLOCKL");
inline constexpr IntVar MAX_V = vars::intVar("MACHZAHL:MAX_V");
inline constexpr IntVar AUSINT = vars::intVar("MACHZAHL:AUSINT");
inline constexpr IntVar AUSREA = vars::intVar("MACHZAHL:AUSREA");
inline constexpr IntVar AUSDBL = vars::intVar("MACHZAHL:AUSDBL");
inline constexpr IntVar ZIPLEV = vars::intVar("MACHZAHL:ZIPLEV");
inline constexpr LogVar SYSCMD = vars::logVar("MACHZAHL:SYSCMD");
inline constexpr CharVar SLASH = vars::charVar("MACHZAHL:SLASH");

}  // namespace kovran::var
