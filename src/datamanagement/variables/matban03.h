// Handles on the variables of block MATBAN03 (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar RBI = vars::realVar("MATBAN03:RBI");
inline constexpr RealVar Y00 = vars::realVar("MATBAN03:Y00");
inline constexpr RealVar Y45 = vars::realVar("MATBAN03:Y45");
inline constexpr RealVar Y90 = vars::realVar("MATBAN03:Y90");
inline constexpr RealVar YBI = vars::realVar("MATBAN03:YBI");

// Names that other blocks use too.
namespace matban03 {
inline constexpr RealVar R00 = vars::realVar("MATBAN03:R00");
inline constexpr RealVar R45 = vars::realVar("MATBAN03:R45");
inline constexpr RealVar R90 = vars::realVar("MATBAN03:R90");
inline constexpr RealVar M = vars::realVar("MATBAN03:M");
}  // namespace matban03

}  // namespace kovran::var
