// Handles on the variables of the global variables of the start-up (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr CharVar PRSNAME = vars::charVar(":PRSNAME");
inline constexpr CharVar VERSION = vars::charVar(":VERSION");
inline constexpr CharVar PRSTAND = vars::charVar(":PRSTAND");
inline constexpr CharVar SOLVER = vars::charVar(":SOLVER");
inline constexpr CharVar MACHINE = vars::charVar(":MACHINE");
inline constexpr IntVar REVNUM = vars::intVar(":REVNUM");
inline constexpr IntVar ANZPRZ = vars::intVar(":ANZPRZ");
inline constexpr IntVar ANZPRA = vars::intVar(":ANZPRA");
inline constexpr IntVar SOLCPU = vars::intVar(":SOLCPU");
inline constexpr IntVar ANALYS = vars::intVar(":ANALYS");
inline constexpr IntVar NEWSTA = vars::intVar(":NEWSTA");
inline constexpr IntVar NEURES = vars::intVar(":NEURES");
inline constexpr IntVar WSELKN = vars::intVar(":WSELKN");
inline constexpr IntVar NODLIM = vars::intVar(":NODLIM");
inline constexpr IntVar EXIERR = vars::intVar(":EXIERR");
inline constexpr LogVar ISTOP = vars::logVar(":ISTOP");
inline constexpr LogVar ASSINO = vars::logVar(":ASSINO");

}  // namespace kovran::var
