// Handles on the variables of block MATHIL48 (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {


// Names that other blocks use too.
namespace mathil48 {
inline constexpr RealVar R00 = vars::realVar("MATHIL48:R00");
inline constexpr RealVar R45 = vars::realVar("MATHIL48:R45");
inline constexpr RealVar R90 = vars::realVar("MATHIL48:R90");
}  // namespace mathil48

}  // namespace kovran::var
