// Handles on the variables of block REZONING (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr IntVar NXTNLI = vars::intVar("REZONING:NXTNLI");
inline constexpr IntVar NXTELE = vars::intVar("REZONING:NXTELE");
inline constexpr IntVar NXTKNO = vars::intVar("REZONING:NXTKNO");
inline constexpr LogVar REZFLA = vars::logVar("REZONING:REZFLA");
inline constexpr LogVar POSREZ = vars::logVar("REZONING:POSREZ");
inline constexpr LogVar LGLOBA = vars::logVar("REZONING:LGLOBA");
inline constexpr LogVar LREFIN = vars::logVar("REZONING:LREFIN");
inline constexpr LogVar LCONSE = vars::logVar("REZONING:LCONSE");
inline constexpr LogVar LCONSM = vars::logVar("REZONING:LCONSM");
inline constexpr LogVar LCONSG = vars::logVar("REZONING:LCONSG");
inline constexpr LogVar LREORD = vars::logVar("REZONING:LREORD");
inline constexpr LogVar LLOESE = vars::logVar("REZONING:LLOESE");
inline constexpr LogVar LNSORT = vars::logVar("REZONING:LNSORT");
inline constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
inline constexpr LogVar LDREZO = vars::logVar("REZONING:LDREZO");
inline constexpr LogVar LBREAK = vars::logVar("REZONING:LBREAK");
inline constexpr LogVar SKIPRZ = vars::logVar("REZONING:SKIPRZ");
inline constexpr LogVar LEFLIP = vars::logVar("REZONING:LEFLIP");
inline constexpr LogVar LSFOUR = vars::logVar("REZONING:LSFOUR");
inline constexpr LogVar LDTREZ = vars::logVar("REZONING:LDTREZ");
inline constexpr LogVar LEXTRI = vars::logVar("REZONING:LEXTRI");
inline constexpr IntVar REZFLG = vars::intVar("REZONING:REZFLG");
inline constexpr IntVar JRZTIM = vars::intVar("REZONING:JRZTIM");
inline constexpr IntVar JRZDIM = vars::intVar("REZONING:JRZDIM");
inline constexpr IntVar JRZCON = vars::intVar("REZONING:JRZCON");
inline constexpr IntVar JRZPST = vars::intVar("REZONING:JRZPST");
inline constexpr IntVar NAKTEL = vars::intVar("REZONING:NAKTEL");
inline constexpr IntVar NAKTKN = vars::intVar("REZONING:NAKTKN");
inline constexpr IntVar NADDKN = vars::intVar("REZONING:NADDKN");
inline constexpr IntVar NADDEL = vars::intVar("REZONING:NADDEL");
inline constexpr IntVar NREFEL = vars::intVar("REZONING:NREFEL");
inline constexpr IntVar NDERKN = vars::intVar("REZONING:NDERKN");
inline constexpr IntVar NMOVKN = vars::intVar("REZONING:NMOVKN");
inline constexpr IntVar NMOVEL = vars::intVar("REZONING:NMOVEL");
inline constexpr IntVar EXTMET = vars::intVar("REZONING:EXTMET");
inline constexpr IntVar NGEBI = vars::intVar("REZONING:NGEBI");
inline constexpr IntVar NREZLI = vars::intVar("REZONING:NREZLI");
inline constexpr IntVar INKREZ = vars::intVar("REZONING:INKREZ");
inline constexpr IntVar NAKREZ = vars::intVar("REZONING:NAKREZ");
inline constexpr IntVar NRELEV = vars::intVar("REZONING:NRELEV");
inline constexpr RealVar RNKREZ = vars::realVar("REZONING:RNKREZ");
inline constexpr RealVar FNKREZ = vars::realVar("REZONING:FNKREZ");
inline constexpr RealVar KONREZ = vars::realVar("REZONING:KONREZ");
inline constexpr RealVar GEWINT = vars::realVar("REZONING:GEWINT");
// The tools' search regions: block of their last build, most facets in one region.
inline constexpr IntVar GEBBLK = vars::intVar("ZUSTAND:GEBBLK");
inline constexpr IntVar MXFREG = vars::intVar("ZUSTAND:MXFREG");

}  // namespace kovran::var
