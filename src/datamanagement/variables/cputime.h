// Handles on the variables of block CPUTIME (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar IASSEM = vars::intVar("CPUTIME:IASSEM");
inline constexpr IntVar ISOLVE = vars::intVar("CPUTIME:ISOLVE");
inline constexpr IntVar IRECOV = vars::intVar("CPUTIME:IRECOV");
inline constexpr IntVar ICONTA = vars::intVar("CPUTIME:ICONTA");
inline constexpr IntVar IREZON = vars::intVar("CPUTIME:IREZON");
inline constexpr IntVar IBHOLD = vars::intVar("CPUTIME:IBHOLD");
inline constexpr IntVar IDRAWB = vars::intVar("CPUTIME:IDRAWB");
inline constexpr IntVar IPOSTD = vars::intVar("CPUTIME:IPOSTD");
inline constexpr IntVar IREINP = vars::intVar("CPUTIME:IREINP");
inline constexpr IntVar IREOUT = vars::intVar("CPUTIME:IREOUT");
inline constexpr IntVar ITRIMM = vars::intVar("CPUTIME:ITRIMM");
inline constexpr RealVar STATIM = vars::realVar("CPUTIME:STATIM");
inline constexpr RealVar ENDTIM = vars::realVar("CPUTIME:ENDTIM");
inline constexpr RealVar CPUTIM = vars::realVar("CPUTIME:CPUTIM");

}  // namespace kovran::var
