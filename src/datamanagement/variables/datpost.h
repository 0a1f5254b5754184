// Handles on the variables of block DATPOST (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
inline constexpr IntVar LEVZIP = vars::intVar("DATPOST:LEVZIP");
inline constexpr IntVar INKPOS = vars::intVar("DATPOST:INKPOS");
inline constexpr IntVar HISPLT = vars::intVar("DATPOST:HISPLT");
inline constexpr LogVar LCAUOK = vars::logVar("DATPOST:LCAUOK");
inline constexpr LogVar LEPSOK = vars::logVar("DATPOST:LEPSOK");
inline constexpr LogVar EPSPRZ = vars::logVar("DATPOST:EPSPRZ");
inline constexpr LogVar XYPLOT = vars::logVar("DATPOST:XYPLOT");
inline constexpr LogVar POSELE = vars::logVar("DATPOST:POSELE");
inline constexpr LogVar POSVKG = vars::logVar("DATPOST:POSVKG");
inline constexpr LogVar POSTRG = vars::logVar("DATPOST:POSTRG");
inline constexpr LogVar DICKOK = vars::logVar("DATPOST:DICKOK");
inline constexpr LogVar KONTOK = vars::logVar("DATPOST:KONTOK");
inline constexpr LogVar STABOK = vars::logVar("DATPOST:STABOK");
inline constexpr LogVar FLIEOK = vars::logVar("DATPOST:FLIEOK");
inline constexpr LogVar HAUSOK = vars::logVar("DATPOST:HAUSOK");
inline constexpr LogVar HAUEOK = vars::logVar("DATPOST:HAUEOK");
inline constexpr LogVar VOLDOK = vars::logVar("DATPOST:VOLDOK");
inline constexpr LogVar DEFNOK = vars::logVar("DATPOST:DEFNOK");
inline constexpr LogVar FLCDST = vars::logVar("DATPOST:FLCDST");
inline constexpr LogVar TEMPOK = vars::logVar("DATPOST:TEMPOK");
inline constexpr LogVar PRESOK = vars::logVar("DATPOST:PRESOK");
inline constexpr LogVar XYPSTD = vars::logVar("DATPOST:XYPSTD");
inline constexpr LogVar XYPDRU = vars::logVar("DATPOST:XYPDRU");
inline constexpr LogVar XYPALL = vars::logVar("DATPOST:XYPALL");
inline constexpr LogVar HPINCR = vars::logVar("DATPOST:HPINCR");
inline constexpr LogVar HPCPUT = vars::logVar("DATPOST:HPCPUT");
inline constexpr LogVar HPTOTN = vars::logVar("DATPOST:HPTOTN");
inline constexpr LogVar HPTOTE = vars::logVar("DATPOST:HPTOTE");
inline constexpr LogVar HPTMST = vars::logVar("DATPOST:HPTMST");
inline constexpr LogVar HPEQLI = vars::logVar("DATPOST:HPEQLI");
inline constexpr LogVar HPCNTI = vars::logVar("DATPOST:HPCNTI");
inline constexpr LogVar HPTOTT = vars::logVar("DATPOST:HPTOTT");
inline constexpr LogVar HPINCV = vars::logVar("DATPOST:HPINCV");
inline constexpr LogVar HPTOTV = vars::logVar("DATPOST:HPTOTV");
inline constexpr LogVar HPINVL = vars::logVar("DATPOST:HPINVL");
inline constexpr LogVar HPTOVL = vars::logVar("DATPOST:HPTOVL");
inline constexpr LogVar HPOGEN = vars::logVar("DATPOST:HPOGEN");
inline constexpr LogVar HPOCON = vars::logVar("DATPOST:HPOCON");
inline constexpr LogVar HPOTLO = vars::logVar("DATPOST:HPOTLO");
inline constexpr LogVar HPOTTR = vars::logVar("DATPOST:HPOTTR");
inline constexpr LogVar HPOTRO = vars::logVar("DATPOST:HPOTRO");
inline constexpr IntVar IFPINP = vars::intVar("DATPOST:IFPINP");
inline constexpr IntVar IFPALL = vars::intVar("DATPOST:IFPALL");
inline constexpr IntVar IFPMNT = vars::intVar("DATPOST:IFPMNT");
inline constexpr IntVar MAGFAK = vars::intVar("DATPOST:MAGFAK");
inline constexpr IntVar NLAUF = vars::intVar("DATPOST:NLAUF");
inline constexpr IntVar NZMERK = vars::intVar("DATPOST:NZMERK");
inline constexpr IntVar NZPOET = vars::intVar("DATPOST:NZPOET");
inline constexpr IntVar NPOVEK = vars::intVar("DATPOST:NPOVEK");
inline constexpr IntVar NPOTRI = vars::intVar("DATPOST:NPOTRI");
inline constexpr IntVar NPOSVA = vars::intVar("DATPOST:NPOSVA");
inline constexpr IntVar IEREF = vars::intVar("DATPOST:IEREF");
inline constexpr IntVar IMREF = vars::intVar("DATPOST:IMREF");
inline constexpr IntVar LAYSKA = vars::intVar("DATPOST:LAYSKA");
inline constexpr IntVar LAYVEK = vars::intVar("DATPOST:LAYVEK");
inline constexpr IntVar NINKAK = vars::intVar("DATPOST:NINKAK");
inline constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");
inline constexpr IntVar VARANZ = vars::intVar("DATPOST:VARANZ");
inline constexpr RealVar RINKAK = vars::realVar("DATPOST:RINKAK");
inline constexpr RealVar FINKAK = vars::realVar("DATPOST:FINKAK");
inline constexpr RealVar RINKPO = vars::realVar("DATPOST:RINKPO");
inline constexpr RealVar FINKPO = vars::realVar("DATPOST:FINKPO");

}  // namespace kovran::var
