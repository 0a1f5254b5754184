// Handles on the variables of block GLSTEUR (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar LASTPL = vars::logVar("GLSTEUR:LASTPL");
inline constexpr LogVar EL4X = vars::logVar("GLSTEUR:EL4X");
inline constexpr LogVar L3FW = vars::logVar("GLSTEUR:L3FW");
inline constexpr LogVar OOCL = vars::logVar("GLSTEUR:OOCL");
inline constexpr LogVar LOENEU = vars::logVar("GLSTEUR:LOENEU");
inline constexpr LogVar LGETAD = vars::logVar("GLSTEUR:LGETAD");
inline constexpr LogVar LBADRL = vars::logVar("GLSTEUR:LBADRL");
inline constexpr LogVar LKLEMM = vars::logVar("GLSTEUR:LKLEMM");
inline constexpr LogVar INZMOD = vars::logVar("GLSTEUR:INZMOD");
inline constexpr LogVar MODINZ = vars::logVar("GLSTEUR:MODINZ");
inline constexpr LogVar AUFFLA = vars::logVar("GLSTEUR:AUFFLA");
inline constexpr IntVar MXKOEL = vars::intVar("GLSTEUR:MXKOEL");
inline constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
inline constexpr IntVar MKDEF = vars::intVar("GLSTEUR:MKDEF");
inline constexpr IntVar LAMUL = vars::intVar("GLSTEUR:LAMUL");
inline constexpr IntVar MOOFA = vars::intVar("GLSTEUR:MOOFA");
inline constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
inline constexpr IntVar ELGOOC = vars::intVar("GLSTEUR:ELGOOC");
inline constexpr IntVar NAFLA = vars::intVar("GLSTEUR:NAFLA");
inline constexpr IntVar NAOBEL = vars::intVar("GLSTEUR:NAOBEL");
inline constexpr IntVar LSVERF = vars::intVar("GLSTEUR:LSVERF");
inline constexpr IntVar IVLLGS = vars::intVar("GLSTEUR:IVLLGS");
inline constexpr IntVar LSMEMO = vars::intVar("GLSTEUR:LSMEMO");
inline constexpr IntVar RKOOC = vars::intVar("GLSTEUR:RKOOC");
inline constexpr IntVar SYSMIO = vars::intVar("GLSTEUR:SYSMIO");
inline constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
inline constexpr IntVar NAPNT = vars::intVar("GLSTEUR:NAPNT");
inline constexpr IntVar NAKSI = vars::intVar("GLSTEUR:NAKSI");
inline constexpr IntVar NAKND = vars::intVar("GLSTEUR:NAKND");
inline constexpr IntVar NAKNF = vars::intVar("GLSTEUR:NAKNF");
inline constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
inline constexpr IntVar NAPAT = vars::intVar("GLSTEUR:NAPAT");
inline constexpr IntVar NASIL = vars::intVar("GLSTEUR:NASIL");
inline constexpr IntVar NAKDE = vars::intVar("GLSTEUR:NAKDE");
inline constexpr IntVar NAPATV = vars::intVar("GLSTEUR:NAPATV");
inline constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
inline constexpr IntVar LSSODU = vars::intVar("GLSTEUR:LSSODU");
inline constexpr IntVar LSTSOL = vars::intVar("GLSTEUR:LSTSOL");
inline constexpr IntVar OPTASS = vars::intVar("GLSTEUR:OPTASS");
inline constexpr IntVar MOOLIT = vars::intVar("GLSTEUR:MOOLIT");
inline constexpr IntVar MOODL = vars::intVar("GLSTEUR:MOODL");
inline constexpr IntVar VFLAG = vars::intVar("GLSTEUR:VFLAG");
inline constexpr IntVar MOOVOL = vars::intVar("GLSTEUR:MOOVOL");
inline constexpr IntVar HIDVOL = vars::intVar("GLSTEUR:HIDVOL");
inline constexpr IntVar NSTAEL = vars::intVar("GLSTEUR:NSTAEL");
inline constexpr IntVar BEDEVE = vars::intVar("GLSTEUR:BEDEVE");
inline constexpr IntVar NVERBE = vars::intVar("GLSTEUR:NVERBE");
inline constexpr IntVar NVERKO = vars::intVar("GLSTEUR:NVERKO");
inline constexpr IntVar MXDELG = vars::intVar("GLSTEUR:MXDELG");
inline constexpr IntVar MXLELG = vars::intVar("GLSTEUR:MXLELG");
inline constexpr IntVar MXLGRF = vars::intVar("GLSTEUR:MXLGRF");
inline constexpr IntVar MXRWOK = vars::intVar("GLSTEUR:MXRWOK");
inline constexpr IntVar MXIWOK = vars::intVar("GLSTEUR:MXIWOK");
inline constexpr IntVar MXLWOK = vars::intVar("GLSTEUR:MXLWOK");
inline constexpr IntVar MXVREL = vars::intVar("GLSTEUR:MXVREL");
inline constexpr IntVar MXELFR = vars::intVar("GLSTEUR:MXELFR");
inline constexpr IntVar LENELM = vars::intVar("GLSTEUR:LENELM");
inline constexpr IntVar LENROW = vars::intVar("GLSTEUR:LENROW");
inline constexpr IntVar CEGEMA = vars::intVar("GLSTEUR:CEGEMA");
inline constexpr IntVar LK = vars::intVar("GLSTEUR:LK");
inline constexpr IntVar LK1 = vars::intVar("GLSTEUR:LK1");
inline constexpr IntVar LK2 = vars::intVar("GLSTEUR:LK2");
inline constexpr IntVar LKMIN = vars::intVar("GLSTEUR:LKMIN");
inline constexpr IntVar LKMAX = vars::intVar("GLSTEUR:LKMAX");
inline constexpr RealVar MAGICF = vars::realVar("GLSTEUR:MAGICF");
inline constexpr RealVar CEGEAB = vars::realVar("GLSTEUR:CEGEAB");
inline constexpr RealVar VMODUL = vars::realVar("GLSTEUR:VMODUL");
inline constexpr IntVar NRECO = vars::intVar("GLSTEUR:NRECO");
inline constexpr IntVar MXRECL = vars::intVar("GLSTEUR:MXRECL");
inline constexpr IntVar MXKNEL = vars::intVar("GLSTEUR:MXKNEL");
inline constexpr IntVar MXKNST = vars::intVar("GLSTEUR:MXKNST");
inline constexpr IntVar MXKNSI = vars::intVar("GLSTEUR:MXKNSI");
inline constexpr IntVar MXKNDE = vars::intVar("GLSTEUR:MXKNDE");
inline constexpr IntVar MXKOKN = vars::intVar("GLSTEUR:MXKOKN");
inline constexpr LogVar PFLAG = vars::logVar("GLSTEUR:PFLAG");
inline constexpr IntVar KONDI = vars::intVar("GLSTEUR:KONDI");

}  // namespace kovran::var
