// Handles on the variables of block STOFFGB (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar ENGFLG = vars::logVar("STOFFGB:ENGFLG");
inline constexpr IntVar SYMFLA = vars::intVar("STOFFGB:SYMFLA");
inline constexpr RealVar FTOL = vars::realVar("STOFFGB:FTOL");
inline constexpr RealVar HOOKE1 = vars::realVar("STOFFGB:HOOKE1");
inline constexpr RealVar HOOKE2 = vars::realVar("STOFFGB:HOOKE2");
inline constexpr RealVar SKALD1 = vars::realVar("STOFFGB:SKALD1");
inline constexpr RealVar SKALD2 = vars::realVar("STOFFGB:SKALD2");
inline constexpr RealVar CPSTAB = vars::realVar("STOFFGB:CPSTAB");
inline constexpr IntVar ISOMST = vars::intVar("STOFFGB:ISOMST");
inline constexpr IntVar NWPAAR = vars::intVar("STOFFGB:NWPAAR");
inline constexpr IntVar NPTMAT = vars::intVar("STOFFGB:NPTMAT");
inline constexpr IntVar N0AL = vars::intVar("STOFFGB:N0AL");

}  // namespace kovran::var
