// Handles on the variables of block REIBUNG (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar REITYP = vars::intVar("REIBUNG:REITYP");
inline constexpr IntVar REITAU = vars::intVar("REIBUNG:REITAU");
inline constexpr IntVar IPAR1 = vars::intVar("REIBUNG:IPAR1");
inline constexpr IntVar IPAR2 = vars::intVar("REIBUNG:IPAR2");
inline constexpr RealVar AREIB = vars::realVar("REIBUNG:AREIB");
inline constexpr RealVar BREIB = vars::realVar("REIBUNG:BREIB");
inline constexpr RealVar REIMUE = vars::realVar("REIBUNG:REIMUE");
inline constexpr IntVar STADEF = vars::intVar("REIBUNG:STADEF");

}  // namespace kovran::var
