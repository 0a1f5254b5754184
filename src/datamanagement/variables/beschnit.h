// Handles on the variables of block BESCHNIT (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
inline constexpr LogVar FLGSFC = vars::logVar("BESCHNIT:FLGSFC");
inline constexpr LogVar CUTERG = vars::logVar("BESCHNIT:CUTERG");
inline constexpr LogVar POSBES = vars::logVar("BESCHNIT:POSBES");
inline constexpr LogVar CUTSTB = vars::logVar("BESCHNIT:CUTSTB");
inline constexpr IntVar MAXBES = vars::intVar("BESCHNIT:MAXBES");
inline constexpr IntVar EINSFC = vars::intVar("BESCHNIT:EINSFC");
inline constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");
inline constexpr IntVar IAKSFC = vars::intVar("BESCHNIT:IAKSFC");
inline constexpr IntVar NAKSFC = vars::intVar("BESCHNIT:NAKSFC");
inline constexpr IntVar ELEBES = vars::intVar("BESCHNIT:ELEBES");
inline constexpr IntVar ISETL = vars::intVar("BESCHNIT:ISETL");
inline constexpr IntVar CUTFLA = vars::intVar("BESCHNIT:CUTFLA");
inline constexpr IntVar CUTUPD = vars::intVar("BESCHNIT:CUTUPD");
inline constexpr IntVar CUTOUT = vars::intVar("BESCHNIT:CUTOUT");
inline constexpr RealVar CUTDST = vars::realVar("BESCHNIT:CUTDST");
inline constexpr IntVar NAKCTE = vars::intVar("BESCHNIT:NAKCTE");
inline constexpr IntVar NAKCTK = vars::intVar("BESCHNIT:NAKCTK");
inline constexpr IntVar NRB3 = vars::intVar("BESCHNIT:NRB3");
inline constexpr IntVar NKN1 = vars::intVar("BESCHNIT:NKN1");
inline constexpr IntVar NKN2 = vars::intVar("BESCHNIT:NKN2");
inline constexpr IntVar NKN3 = vars::intVar("BESCHNIT:NKN3");
inline constexpr IntVar NKN4 = vars::intVar("BESCHNIT:NKN4");
inline constexpr IntVar NKN5 = vars::intVar("BESCHNIT:NKN5");
inline constexpr IntVar NEL1 = vars::intVar("BESCHNIT:NEL1");
inline constexpr IntVar NEL2 = vars::intVar("BESCHNIT:NEL2");
inline constexpr IntVar NEL3 = vars::intVar("BESCHNIT:NEL3");
inline constexpr IntVar NEL4 = vars::intVar("BESCHNIT:NEL4");
inline constexpr IntVar NEL5 = vars::intVar("BESCHNIT:NEL5");

}  // namespace kovran::var
