// Handles on the variables of block OPTMNOD (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar MINZGH = vars::intVar("OPTMNOD:MINZGH");
inline constexpr IntVar MAXZGH = vars::intVar("OPTMNOD:MAXZGH");
inline constexpr IntVar NOPT = vars::intVar("OPTMNOD:NOPT");
inline constexpr IntVar NEUNUM = vars::intVar("OPTMNOD:NEUNUM");
inline constexpr IntVar BOP = vars::intVar("OPTMNOD:BOP");
inline constexpr IntVar MINBD = vars::intVar("OPTMNOD:MINBD");
inline constexpr IntVar MAXANZ = vars::intVar("OPTMNOD:MAXANZ");
inline constexpr IntVar ANZITE = vars::intVar("OPTMNOD:ANZITE");
inline constexpr IntVar LLDEL = vars::intVar("OPTMNOD:LLDEL");
inline constexpr IntVar IKDIOR = vars::intVar("OPTMNOD:IKDIOR");
inline constexpr IntVar IKDIOP = vars::intVar("OPTMNOD:IKDIOP");
inline constexpr IntVar IBASOR = vars::intVar("OPTMNOD:IBASOR");
inline constexpr IntVar IBASOP = vars::intVar("OPTMNOD:IBASOP");
inline constexpr IntVar IPRSOR = vars::intVar("OPTMNOD:IPRSOR");
inline constexpr IntVar IPRSOP = vars::intVar("OPTMNOD:IPRSOP");
inline constexpr IntVar IBAUOR = vars::intVar("OPTMNOD:IBAUOR");
inline constexpr IntVar IBAUOP = vars::intVar("OPTMNOD:IBAUOP");
inline constexpr IntVar IPRUOR = vars::intVar("OPTMNOD:IPRUOR");
inline constexpr IntVar IPRUOP = vars::intVar("OPTMNOD:IPRUOP");
inline constexpr RealVar XDIV = vars::realVar("OPTMNOD:XDIV");

}  // namespace kovran::var
