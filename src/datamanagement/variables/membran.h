// Handles on the variables of block MEMBRAN (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
inline constexpr LogVar BMSTAB = vars::logVar("MEMBRAN:BMSTAB");
inline constexpr LogVar BMSTBV = vars::logVar("MEMBRAN:BMSTBV");
inline constexpr LogVar BMSWCH = vars::logVar("MEMBRAN:BMSWCH");
inline constexpr LogVar BMSTRD = vars::logVar("MEMBRAN:BMSTRD");
inline constexpr LogVar BMSMOD = vars::logVar("MEMBRAN:BMSMOD");
inline constexpr LogVar BMVEND = vars::logVar("MEMBRAN:BMVEND");
inline constexpr LogVar BMVCHK = vars::logVar("MEMBRAN:BMVCHK");
inline constexpr LogVar BMARFB = vars::logVar("MEMBRAN:BMARFB");
inline constexpr LogVar BAUSTB = vars::logVar("MEMBRAN:BAUSTB");
inline constexpr LogVar MITSYM = vars::logVar("MEMBRAN:MITSYM");
inline constexpr LogVar FILE28 = vars::logVar("MEMBRAN:FILE28");
inline constexpr IntVar MEMTYP = vars::intVar("MEMBRAN:MEMTYP");
inline constexpr IntVar ITBMKO = vars::intVar("MEMBRAN:ITBMKO");
inline constexpr IntVar MINIKP = vars::intVar("MEMBRAN:MINIKP");
inline constexpr IntVar MAXIKP = vars::intVar("MEMBRAN:MAXIKP");
inline constexpr IntVar MAXUNV = vars::intVar("MEMBRAN:MAXUNV");
inline constexpr IntVar MAXBNV = vars::intVar("MEMBRAN:MAXBNV");
inline constexpr IntVar MXBMKO = vars::intVar("MEMBRAN:MXBMKO");
inline constexpr IntVar BMMODV = vars::intVar("MEMBRAN:BMMODV");
inline constexpr IntVar NHFLAG = vars::intVar("MEMBRAN:NHFLAG");
inline constexpr IntVar NSTDEG = vars::intVar("MEMBRAN:NSTDEG");
inline constexpr IntVar NAKSY = vars::intVar("MEMBRAN:NAKSY");
inline constexpr IntVar ITKPB = vars::intVar("MEMBRAN:ITKPB");
inline constexpr IntVar ITKPM = vars::intVar("MEMBRAN:ITKPM");
inline constexpr RealVar RABKRB = vars::realVar("MEMBRAN:RABKRB");
inline constexpr RealVar RABKRM = vars::realVar("MEMBRAN:RABKRM");
inline constexpr RealVar BMDTOL = vars::realVar("MEMBRAN:BMDTOL");
inline constexpr RealVar BMDWKO = vars::realVar("MEMBRAN:BMDWKO");
inline constexpr RealVar BMDWRB = vars::realVar("MEMBRAN:BMDWRB");
inline constexpr RealVar BMSIG = vars::realVar("MEMBRAN:BMSIG");
inline constexpr RealVar BMSIGF = vars::realVar("MEMBRAN:BMSIGF");
inline constexpr RealVar BMSIGP = vars::realVar("MEMBRAN:BMSIGP");
inline constexpr RealVar BMVERK = vars::realVar("MEMBRAN:BMVERK");
inline constexpr RealVar BMVORS = vars::realVar("MEMBRAN:BMVORS");
inline constexpr RealVar BMZUGF = vars::realVar("MEMBRAN:BMZUGF");
inline constexpr RealVar BMGRZW = vars::realVar("MEMBRAN:BMGRZW");
inline constexpr RealVar EPS30 = vars::realVar("MEMBRAN:EPS30");

}  // namespace kovran::var
