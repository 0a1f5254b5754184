// Handles on the variables of block MATBAR89 (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {


// Names that other blocks use too.
namespace matbar89 {
inline constexpr RealVar R00 = vars::realVar("MATBAR89:R00");
inline constexpr RealVar R45 = vars::realVar("MATBAR89:R45");
inline constexpr RealVar R90 = vars::realVar("MATBAR89:R90");
inline constexpr RealVar M = vars::realVar("MATBAR89:M");
}  // namespace matbar89

}  // namespace kovran::var
