// Handles on the variables of block MATALMG (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar SD11 = vars::realVar("MATALMG:SD11");
inline constexpr RealVar SD22 = vars::realVar("MATALMG:SD22");
inline constexpr RealVar SD12 = vars::realVar("MATALMG:SD12");
inline constexpr RealVar SD44 = vars::realVar("MATALMG:SD44");
inline constexpr RealVar ALZK1 = vars::realVar("MATALMG:ALZK1");
inline constexpr RealVar ALZK2 = vars::realVar("MATALMG:ALZK2");
inline constexpr RealVar Z0AL = vars::realVar("MATALMG:Z0AL");
inline constexpr RealVar SALA1 = vars::realVar("MATALMG:SALA1");
inline constexpr RealVar SALA2 = vars::realVar("MATALMG:SALA2");
inline constexpr RealVar SALA3 = vars::realVar("MATALMG:SALA3");
inline constexpr RealVar SALR1 = vars::realVar("MATALMG:SALR1");
inline constexpr RealVar SALR2 = vars::realVar("MATALMG:SALR2");
inline constexpr RealVar SALY1 = vars::realVar("MATALMG:SALY1");
inline constexpr RealVar XMUEAL = vars::realVar("MATALMG:XMUEAL");
inline constexpr RealVar ALPHAL = vars::realVar("MATALMG:ALPHAL");
inline constexpr IntVar NALU = vars::intVar("MATALMG:NALU");

}  // namespace kovran::var
