// Handles on the variables of block MATLIB (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar MATLES = vars::logVar("MATLIB:MATLES");
inline constexpr LogVar MATSTD = vars::logVar("MATLIB:MATSTD");
inline constexpr LogVar MATDOC = vars::logVar("MATLIB:MATDOC");
inline constexpr IntVar NAKGRP = vars::intVar("MATLIB:NAKGRP");
inline constexpr IntVar MINMAT = vars::intVar("MATLIB:MINMAT");
inline constexpr IntVar MAXMAT = vars::intVar("MATLIB:MAXMAT");
inline constexpr RealVar WALZWK = vars::realVar("MATLIB:WALZWK");
inline constexpr RealVar A1 = vars::realVar("MATLIB:A1");
inline constexpr RealVar A2 = vars::realVar("MATLIB:A2");
inline constexpr RealVar A3 = vars::realVar("MATLIB:A3");

}  // namespace kovran::var
