// Handles on the variables of block MATST14 (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar SA1 = vars::realVar("MATST14:SA1");
inline constexpr RealVar SA2 = vars::realVar("MATST14:SA2");
inline constexpr RealVar SA3 = vars::realVar("MATST14:SA3");
inline constexpr RealVar ZSNULL = vars::realVar("MATST14:ZSNULL");
inline constexpr RealVar ALPHA1 = vars::realVar("MATST14:ALPHA1");
inline constexpr RealVar ALPHA2 = vars::realVar("MATST14:ALPHA2");
inline constexpr RealVar SB11 = vars::realVar("MATST14:SB11");
inline constexpr RealVar SB22 = vars::realVar("MATST14:SB22");
inline constexpr RealVar SB12 = vars::realVar("MATST14:SB12");
inline constexpr RealVar SBS12 = vars::realVar("MATST14:SBS12");

}  // namespace kovran::var
