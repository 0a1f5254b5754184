// Handles on the variables of block PROJLINE (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar PLKAUS = vars::intVar("PROJLINE:PLKAUS");
inline constexpr IntVar NAKPRJ = vars::intVar("PROJLINE:NAKPRJ");
inline constexpr IntVar NCUT = vars::intVar("PROJLINE:NCUT");
inline constexpr IntVar NPARA = vars::intVar("PROJLINE:NPARA");
inline constexpr RealVar FKLEMM = vars::realVar("PROJLINE:FKLEMM");
inline constexpr RealVar VGPARA = vars::realVar("PROJLINE:VGPARA");
inline constexpr RealVar FTBEAD = vars::realVar("PROJLINE:FTBEAD");

}  // namespace kovran::var
