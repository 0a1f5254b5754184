// Handles on the variables of block RIGTRAN (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar RIGFLA = vars::logVar("RIGTRAN:RIGFLA");
inline constexpr RealVar RIGDEL = vars::realVar("RIGTRAN:RIGDEL");

}  // namespace kovran::var
