// Handles on the variables of block ELEMTYP (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr RealVar ETAD2 = vars::realVar("ELEMTYP:ETAD2");
inline constexpr RealVar FSHEAR = vars::realVar("ELEMTYP:FSHEAR");
inline constexpr RealVar FSKF = vars::realVar("ELEMTYP:FSKF");
inline constexpr LogVar SHELL3 = vars::logVar("ELEMTYP:SHELL3");
inline constexpr LogVar SHELLS = vars::logVar("ELEMTYP:SHELLS");
inline constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");
inline constexpr LogVar MDILAT = vars::logVar("ELEMTYP:MDILAT");
inline constexpr LogVar SELRED = vars::logVar("ELEMTYP:SELRED");
inline constexpr LogVar FULRED = vars::logVar("ELEMTYP:FULRED");
inline constexpr LogVar LKVOLL = vars::logVar("ELEMTYP:LKVOLL");
inline constexpr LogVar LDEVOL = vars::logVar("ELEMTYP:LDEVOL");
inline constexpr LogVar AXISYM = vars::logVar("ELEMTYP:AXISYM");
inline constexpr LogVar PLANE = vars::logVar("ELEMTYP:PLANE");
inline constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
inline constexpr IntVar MAXBLK = vars::intVar("ELEMTYP:MAXBLK");
inline constexpr IntVar IBBAR = vars::intVar("ELEMTYP:IBBAR");
inline constexpr IntVar CDILAT = vars::intVar("ELEMTYP:CDILAT");
inline constexpr IntVar ISHEAR = vars::intVar("ELEMTYP:ISHEAR");
inline constexpr IntVar MEMBRN = vars::intVar("ELEMTYP:MEMBRN");
inline constexpr IntVar REFMEM = vars::intVar("ELEMTYP:REFMEM");
inline constexpr IntVar MXELTY = vars::intVar("ELEMTYP:MXELTY");
inline constexpr IntVar MXMATY = vars::intVar("ELEMTYP:MXMATY");
inline constexpr IntVar MAXLAG = vars::intVar("ELEMTYP:MAXLAG");
inline constexpr IntVar IQUAD1 = vars::intVar("ELEMTYP:IQUAD1");
inline constexpr IntVar IQUAD2 = vars::intVar("ELEMTYP:IQUAD2");
inline constexpr IntVar ITRIA1 = vars::intVar("ELEMTYP:ITRIA1");
inline constexpr IntVar ITSHL1 = vars::intVar("ELEMTYP:ITSHL1");
inline constexpr IntVar ITSHL2 = vars::intVar("ELEMTYP:ITSHL2");
inline constexpr IntVar ITSHL3 = vars::intVar("ELEMTYP:ITSHL3");
inline constexpr IntVar ITSHL4 = vars::intVar("ELEMTYP:ITSHL4");
inline constexpr IntVar ITSHL5 = vars::intVar("ELEMTYP:ITSHL5");
inline constexpr IntVar IQSHL1 = vars::intVar("ELEMTYP:IQSHL1");
inline constexpr IntVar ITETA1 = vars::intVar("ELEMTYP:ITETA1");
inline constexpr IntVar ITETA2 = vars::intVar("ELEMTYP:ITETA2");
inline constexpr IntVar ITETA3 = vars::intVar("ELEMTYP:ITETA3");
inline constexpr IntVar IHEXA1 = vars::intVar("ELEMTYP:IHEXA1");
inline constexpr IntVar IHEXA2 = vars::intVar("ELEMTYP:IHEXA2");
inline constexpr IntVar IHEXA3 = vars::intVar("ELEMTYP:IHEXA3");
inline constexpr IntVar IHEXA4 = vars::intVar("ELEMTYP:IHEXA4");

}  // namespace kovran::var
