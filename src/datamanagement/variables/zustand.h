// Handles on the variables of block ZUSTAND (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar LAHRST = vars::intVar("ZUSTAND:LAHRST");
inline constexpr IntVar LAHITS = vars::intVar("ZUSTAND:LAHITS");
inline constexpr IntVar LAHITK = vars::intVar("ZUSTAND:LAHITK");
inline constexpr IntVar LAHITB = vars::intVar("ZUSTAND:LAHITB");
inline constexpr RealVar DZEIT0 = vars::realVar("ZUSTAND:DZEIT0");
inline constexpr LogVar DTAUFW = vars::logVar("ZUSTAND:DTAUFW");
inline constexpr LogVar LMULER = vars::logVar("ZUSTAND:LMULER");
inline constexpr LogVar ERSTKI = vars::logVar("ZUSTAND:ERSTKI");
inline constexpr LogVar BIEFLG = vars::logVar("ZUSTAND:BIEFLG");
inline constexpr RealVar BIERAT = vars::realVar("ZUSTAND:BIERAT");
inline constexpr RealVar BIEOFF = vars::realVar("ZUSTAND:BIEOFF");
inline constexpr IntVar KRAITK = vars::intVar("ZUSTAND:KRAITK");
inline constexpr IntVar KRAINK = vars::intVar("ZUSTAND:KRAINK");
inline constexpr IntVar MESHGN = vars::intVar("ZUSTAND:MESHGN");
inline constexpr IntVar RZKNVO = vars::intVar("ZUSTAND:RZKNVO");
inline constexpr IntVar RZELVO = vars::intVar("ZUSTAND:RZELVO");
inline constexpr IntVar RZKNNA = vars::intVar("ZUSTAND:RZKNNA");
inline constexpr IntVar RZELNA = vars::intVar("ZUSTAND:RZELNA");
inline constexpr IntVar RZELZE = vars::intVar("ZUSTAND:RZELZE");
inline constexpr IntVar RZKNZE = vars::intVar("ZUSTAND:RZKNZE");
inline constexpr IntVar RZECKE = vars::intVar("ZUSTAND:RZECKE");
inline constexpr IntVar RZETYP = vars::intVar("ZUSTAND:RZETYP");
inline constexpr LogVar RZPAAR = vars::logVar("ZUSTAND:RZPAAR");
inline constexpr LogVar LSFOPR = vars::logVar("ZUSTAND:LSFOPR");
inline constexpr LogVar LEFLPR = vars::logVar("ZUSTAND:LEFLPR");
inline constexpr IntVar NREZAR = vars::intVar("ZUSTAND:NREZAR");
inline constexpr LogVar LREZDU = vars::logVar("ZUSTAND:LREZDU");
inline constexpr RealVar TREZLT = vars::realVar("ZUSTAND:TREZLT");

}  // namespace kovran::var
