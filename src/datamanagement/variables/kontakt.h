// Handles on the variables of block KONTAKT (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar IXYZ = vars::intVar("KONTAKT:IXYZ");
inline constexpr IntVar ANZGEX = vars::intVar("KONTAKT:ANZGEX");
inline constexpr IntVar ANZGEY = vars::intVar("KONTAKT:ANZGEY");
inline constexpr IntVar ANZGEZ = vars::intVar("KONTAKT:ANZGEZ");
inline constexpr RealVar DGEBIX = vars::realVar("KONTAKT:DGEBIX");
inline constexpr RealVar DGEBIY = vars::realVar("KONTAKT:DGEBIY");
inline constexpr RealVar DGEBIZ = vars::realVar("KONTAKT:DGEBIZ");
inline constexpr RealVar DIST = vars::realVar("KONTAKT:DIST");
inline constexpr LogVar MKMITF = vars::logVar("KONTAKT:MKMITF");
inline constexpr LogVar KRITEK = vars::logVar("KONTAKT:KRITEK");
inline constexpr LogVar KNTSWC = vars::logVar("KONTAKT:KNTSWC");
inline constexpr IntVar ITEIK = vars::intVar("KONTAKT:ITEIK");
inline constexpr IntVar ITEIKS = vars::intVar("KONTAKT:ITEIKS");
inline constexpr IntVar ITEIKF = vars::intVar("KONTAKT:ITEIKF");
inline constexpr IntVar ITEIKP = vars::intVar("KONTAKT:ITEIKP");
inline constexpr IntVar ITBKS = vars::intVar("KONTAKT:ITBKS");
inline constexpr IntVar ITBKSS = vars::intVar("KONTAKT:ITBKSS");
inline constexpr IntVar ITBKSF = vars::intVar("KONTAKT:ITBKSF");
inline constexpr IntVar NCONTP = vars::intVar("KONTAKT:NCONTP");
inline constexpr LogVar CTPATM = vars::logVar("KONTAKT:CTPATM");
inline constexpr IntVar IMELDE = vars::intVar("KONTAKT:IMELDE");
inline constexpr IntVar HIDCON = vars::intVar("KONTAKT:HIDCON");
inline constexpr IntVar NAOKN = vars::intVar("KONTAKT:NAOKN");
inline constexpr IntVar MXLSKO = vars::intVar("KONTAKT:MXLSKO");
inline constexpr IntVar FLA2D = vars::intVar("KONTAKT:FLA2D");
inline constexpr IntVar MAXITK = vars::intVar("KONTAKT:MAXITK");
inline constexpr IntVar MXPRIS = vars::intVar("KONTAKT:MXPRIS");
inline constexpr IntVar GETYP = vars::intVar("KONTAKT:GETYP");
inline constexpr RealVar VOLNU = vars::realVar("KONTAKT:VOLNU");
inline constexpr RealVar VOLNUG = vars::realVar("KONTAKT:VOLNUG");
inline constexpr RealVar AKVOL = vars::realVar("KONTAKT:AKVOL");
inline constexpr RealVar LVFA = vars::realVar("KONTAKT:LVFA");
inline constexpr RealVar DLVFA = vars::realVar("KONTAKT:DLVFA");
inline constexpr RealVar DDLVFA = vars::realVar("KONTAKT:DDLVFA");
inline constexpr RealVar MDLAST = vars::realVar("KONTAKT:MDLAST");
inline constexpr RealVar TOTPRA = vars::realVar("KONTAKT:TOTPRA");
inline constexpr RealVar ACTPRA = vars::realVar("KONTAKT:ACTPRA");
inline constexpr RealVar RLMAX = vars::realVar("KONTAKT:RLMAX");
inline constexpr RealVar ANVEST = vars::realVar("KONTAKT:ANVEST");
inline constexpr RealVar VORDIS = vars::realVar("KONTAKT:VORDIS");
inline constexpr RealVar PEFUN1 = vars::realVar("KONTAKT:PEFUN1");
inline constexpr RealVar PEFUN2 = vars::realVar("KONTAKT:PEFUN2");
inline constexpr RealVar PEFUN3 = vars::realVar("KONTAKT:PEFUN3");
inline constexpr RealVar MAXDIS = vars::realVar("KONTAKT:MAXDIS");
inline constexpr RealVar EAKLOS = vars::realVar("KONTAKT:EAKLOS");
inline constexpr RealVar EAKKRI = vars::realVar("KONTAKT:EAKKRI");
inline constexpr RealVar EOKKRI = vars::realVar("KONTAKT:EOKKRI");
inline constexpr RealVar MAKLOS = vars::realVar("KONTAKT:MAKLOS");
inline constexpr RealVar MAKKRI = vars::realVar("KONTAKT:MAKKRI");
inline constexpr RealVar MOKKRI = vars::realVar("KONTAKT:MOKKRI");
inline constexpr RealVar NAKLOS = vars::realVar("KONTAKT:NAKLOS");
inline constexpr RealVar NAKKRI = vars::realVar("KONTAKT:NAKKRI");
inline constexpr RealVar NOKKRI = vars::realVar("KONTAKT:NOKKRI");
inline constexpr RealVar NAPRO = vars::realVar("KONTAKT:NAPRO");
inline constexpr IntVar NAKFLG = vars::intVar("KONTAKT:NAKFLG");
inline constexpr RealVar VERKRI = vars::realVar("KONTAKT:VERKRI");
inline constexpr RealVar PATFES = vars::realVar("KONTAKT:PATFES");
inline constexpr RealVar ECKFES = vars::realVar("KONTAKT:ECKFES");
inline constexpr RealVar MBDICK = vars::realVar("KONTAKT:MBDICK");
inline constexpr IntVar NEWTOL = vars::intVar("KONTAKT:NEWTOL");
inline constexpr LogVar KRITLM = vars::logVar("KONTAKT:KRITLM");
inline constexpr IntVar NAKKNK = vars::intVar("KONTAKT:NAKKNK");
inline constexpr IntVar NDEGLM = vars::intVar("KONTAKT:NDEGLM");
inline constexpr IntVar NRG = vars::intVar("KONTAKT:NRG");
inline constexpr IntVar NCG = vars::intVar("KONTAKT:NCG");
inline constexpr IntVar NSG = vars::intVar("KONTAKT:NSG");
inline constexpr RealVar DIAGLM = vars::realVar("KONTAKT:DIAGLM");
inline constexpr RealVar DZUGLM = vars::realVar("KONTAKT:DZUGLM");
inline constexpr RealVar DISTLM = vars::realVar("KONTAKT:DISTLM");
inline constexpr RealVar WICHLM = vars::realVar("KONTAKT:WICHLM");

}  // namespace kovran::var
