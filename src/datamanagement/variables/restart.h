// Handles on the variables of block RESTART (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
inline constexpr IntVar NINKRB = vars::intVar("RESTART:NINKRB");
inline constexpr IntVar FINKRB = vars::intVar("RESTART:FINKRB");
inline constexpr IntVar NINKRE = vars::intVar("RESTART:NINKRE");
inline constexpr IntVar FINKRE = vars::intVar("RESTART:FINKRE");
inline constexpr RealVar RINKRB = vars::realVar("RESTART:RINKRB");
inline constexpr RealVar RINKRE = vars::realVar("RESTART:RINKRE");
inline constexpr IntVar REDUMP = vars::intVar("RESTART:REDUMP");
inline constexpr IntVar AUST30 = vars::intVar("RESTART:AUST30");
inline constexpr IntVar ELGLEN = vars::intVar("RESTART:ELGLEN");
inline constexpr IntVar ANZRES = vars::intVar("RESTART:ANZRES");
inline constexpr LogVar LEINML = vars::logVar("RESTART:LEINML");

}  // namespace kovran::var
