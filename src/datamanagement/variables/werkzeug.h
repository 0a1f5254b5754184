// Handles on the variables of block WERKZEUG (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar IFKCFL = vars::logVar("WERKZEUG:IFKCFL");
inline constexpr LogVar FKWKLM = vars::logVar("WERKZEUG:FKWKLM");
inline constexpr LogVar STAFLA = vars::logVar("WERKZEUG:STAFLA");
inline constexpr LogVar SWIFLA = vars::logVar("WERKZEUG:SWIFLA");
inline constexpr LogVar MEMFLA = vars::logVar("WERKZEUG:MEMFLA");
inline constexpr IntVar NHBEID = vars::intVar("WERKZEUG:NHBEID");
inline constexpr IntVar IFKA = vars::intVar("WERKZEUG:IFKA");
inline constexpr IntVar IFKB = vars::intVar("WERKZEUG:IFKB");
inline constexpr IntVar IFKC = vars::intVar("WERKZEUG:IFKC");
inline constexpr IntVar IFKD = vars::intVar("WERKZEUG:IFKD");
inline constexpr IntVar IFKE = vars::intVar("WERKZEUG:IFKE");
inline constexpr IntVar IFKF = vars::intVar("WERKZEUG:IFKF");
inline constexpr IntVar TFROMD = vars::intVar("WERKZEUG:TFROMD");
inline constexpr IntVar NHTEXT = vars::intVar("WERKZEUG:NHTEXT");
inline constexpr RealVar MAXV = vars::realVar("WERKZEUG:MAXV");
inline constexpr RealVar MAXWE = vars::realVar("WERKZEUG:MAXWE");
inline constexpr RealVar KONMAX = vars::realVar("WERKZEUG:KONMAX");
inline constexpr RealVar NHEAG = vars::realVar("WERKZEUG:NHEAG");
inline constexpr RealVar NHEYLD = vars::realVar("WERKZEUG:NHEYLD");
inline constexpr RealVar NHEEMD = vars::realVar("WERKZEUG:NHEEMD");
inline constexpr RealVar NHEFST = vars::realVar("WERKZEUG:NHEFST");
inline constexpr RealVar NHEGEW = vars::realVar("WERKZEUG:NHEGEW");
inline constexpr IntVar NHLFLA = vars::intVar("WERKZEUG:NHLFLA");

}  // namespace kovran::var
