// Handles on the named variables that the increment start, the time-step control, the
// increment body, the Newton control, the line searches and the residual norms share.
// Values live in the variable store; these are only their words.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::itv {

// start-up
inline constexpr LogVar ISTOP = vars::logVar(":ISTOP");
inline constexpr IntVar WSELKN = vars::intVar(":WSELKN");
// MACHZAHL
inline constexpr RealVar EPS2 = vars::realVar("MACHZAHL:EPS2");
inline constexpr RealVar EPS3 = vars::realVar("MACHZAHL:EPS3");
inline constexpr RealVar EPSDS = vars::realVar("MACHZAHL:EPSDS");
inline constexpr RealVar ZAHLMX = vars::realVar("MACHZAHL:ZAHLMX");
// GLSTEUR
inline constexpr LogVar LASTPL = vars::logVar("GLSTEUR:LASTPL");
inline constexpr LogVar AUFFLA = vars::logVar("GLSTEUR:AUFFLA");
inline constexpr LogVar LBADRL = vars::logVar("GLSTEUR:LBADRL");
inline constexpr LogVar LGETAD = vars::logVar("GLSTEUR:LGETAD");
inline constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
inline constexpr IntVar MKDEF = vars::intVar("GLSTEUR:MKDEF");
inline constexpr IntVar LAMUL = vars::intVar("GLSTEUR:LAMUL");
inline constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
inline constexpr IntVar MOODL = vars::intVar("GLSTEUR:MOODL");
inline constexpr IntVar VFLAG = vars::intVar("GLSTEUR:VFLAG");
inline constexpr IntVar MOOVOL = vars::intVar("GLSTEUR:MOOVOL");
inline constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
inline constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
inline constexpr RealVar MAGICF = vars::realVar("GLSTEUR:MAGICF");
// INCITER
inline constexpr LogVar KRITER = vars::logVar("INCITER:KRITER");
inline constexpr LogVar LBGFLG = vars::logVar("INCITER:LBGFLG");
inline constexpr IntVar ITEI = vars::intVar("INCITER:ITEI");
inline constexpr IntVar INKI = vars::intVar("INCITER:INKI");
inline constexpr IntVar INKA = vars::intVar("INCITER:INKA");
inline constexpr IntVar INKE = vars::intVar("INCITER:INKE");
inline constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ");
inline constexpr IntVar BLOTYP = vars::intVar("INCITER:BLOTYP");
inline constexpr IntVar ITLIN = vars::intVar("INCITER:ITLIN");
inline constexpr IntVar NLIN = vars::intVar("INCITER:NLIN");
inline constexpr IntVar ITEIS = vars::intVar("INCITER:ITEIS");
inline constexpr IntVar ITEISF = vars::intVar("INCITER:ITEISF");
inline constexpr IntVar ITEI1 = vars::intVar("INCITER:ITEI1");
inline constexpr IntVar ITVERF = vars::intVar("INCITER:ITVERF");
inline constexpr IntVar MINITE = vars::intVar("INCITER:MINITE");
inline constexpr IntVar MAXITE = vars::intVar("INCITER:MAXITE");
inline constexpr IntVar IABKR1 = vars::intVar("INCITER:IABKR1");
inline constexpr IntVar IABKR2 = vars::intVar("INCITER:IABKR2");
inline constexpr IntVar ZEIFLA = vars::intVar("INCITER:ZEIFLA");
inline constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
inline constexpr IntVar USIZEI = vars::intVar("INCITER:USIZEI");
inline constexpr IntVar OSIZEI = vars::intVar("INCITER:OSIZEI");
inline constexpr IntVar USAZEI = vars::intVar("INCITER:USAZEI");
inline constexpr IntVar OSAZEI = vars::intVar("INCITER:OSAZEI");
inline constexpr RealVar RABKR = vars::realVar("INCITER:RABKR");
inline constexpr RealVar REAMAX = vars::realVar("INCITER:REAMAX");
inline constexpr RealVar RESMAX = vars::realVar("INCITER:RESMAX");
inline constexpr RealVar RBMAX = vars::realVar("INCITER:RBMAX");
inline constexpr RealVar RBMAX2 = vars::realVar("INCITER:RBMAX2");
inline constexpr RealVar RXMAX = vars::realVar("INCITER:RXMAX");
inline constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
inline constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
inline constexpr RealVar DZEITA = vars::realVar("INCITER:DZEITA");
inline constexpr RealVar GZEITA = vars::realVar("INCITER:GZEITA");
inline constexpr RealVar INBZEI = vars::realVar("INCITER:INBZEI");
inline constexpr RealVar MINZEI = vars::realVar("INCITER:MINZEI");
inline constexpr RealVar MAXZEI = vars::realVar("INCITER:MAXZEI");
inline constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
inline constexpr RealVar FAKZEI = vars::realVar("INCITER:FAKZEI");
inline constexpr RealVar MAXVSB = vars::realVar("INCITER:MAXVSB");
inline constexpr RealVar MRXINK = vars::realVar("INCITER:MRXINK");
inline constexpr RealVar GEAINK = vars::realVar("INCITER:GEAINK");
inline constexpr RealVar GEVINK = vars::realVar("INCITER:GEVINK");
inline constexpr RealVar BETA = vars::realVar("INCITER:BETA");
inline constexpr RealVar XLIA = vars::realVar("INCITER:XLIA");
inline constexpr RealVar XLIE = vars::realVar("INCITER:XLIE");
inline constexpr RealVar XTOL = vars::realVar("INCITER:XTOL");
inline constexpr LogVar WEITER = vars::logVar("INCITER:WEITER");
inline constexpr IntVar IBGMAX = vars::intVar("INCITER:IBGMAX");
inline constexpr RealVar VBGMAX = vars::realVar("INCITER:VBGMAX");
inline constexpr IntVar ILSMAX = vars::intVar("INCITER:ILSMAX");
inline constexpr LogVar SKIPLS = vars::logVar("INCITER:SKIPLS");
// MEMBRAN
inline constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
inline constexpr LogVar BMVEND = vars::logVar("MEMBRAN:BMVEND");
inline constexpr IntVar ITKPM = vars::intVar("MEMBRAN:ITKPM");
// KONTAKT
inline constexpr LogVar KRITEK = vars::logVar("KONTAKT:KRITEK");
inline constexpr LogVar KRITLM = vars::logVar("KONTAKT:KRITLM");
inline constexpr IntVar ITEIK = vars::intVar("KONTAKT:ITEIK");
inline constexpr IntVar ITEIKS = vars::intVar("KONTAKT:ITEIKS");
inline constexpr IntVar ITEIKF = vars::intVar("KONTAKT:ITEIKF");
inline constexpr IntVar ITEIKP = vars::intVar("KONTAKT:ITEIKP");
inline constexpr IntVar ITBKSF = vars::intVar("KONTAKT:ITBKSF");
inline constexpr IntVar MAXITK = vars::intVar("KONTAKT:MAXITK");
inline constexpr IntVar NAKKNK = vars::intVar("KONTAKT:NAKKNK");
inline constexpr IntVar NSG = vars::intVar("KONTAKT:NSG");
inline constexpr RealVar MBDICK = vars::realVar("KONTAKT:MBDICK");
inline constexpr RealVar WICHLM = vars::realVar("KONTAKT:WICHLM");
// WERKZEUG
inline constexpr LogVar FKWKLM = vars::logVar("WERKZEUG:FKWKLM");
inline constexpr IntVar IFKA = vars::intVar("WERKZEUG:IFKA");
inline constexpr IntVar IFKC = vars::intVar("WERKZEUG:IFKC");
inline constexpr IntVar IFKD = vars::intVar("WERKZEUG:IFKD");
// ELEMTYP
inline constexpr LogVar SHELLS = vars::logVar("ELEMTYP:SHELLS");
inline constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");
// REZONING
inline constexpr LogVar REZFLA = vars::logVar("REZONING:REZFLA");
inline constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");
inline constexpr LogVar LDREZO = vars::logVar("REZONING:LDREZO");
inline constexpr LogVar SKIPRZ = vars::logVar("REZONING:SKIPRZ");
inline constexpr IntVar JRZTIM = vars::intVar("REZONING:JRZTIM");
inline constexpr IntVar NAKREZ = vars::intVar("REZONING:NAKREZ");
// BESCHNIT
inline constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
inline constexpr LogVar FLGSFC = vars::logVar("BESCHNIT:FLGSFC");
inline constexpr LogVar CUTSTB = vars::logVar("BESCHNIT:CUTSTB");
inline constexpr IntVar MAXBES = vars::intVar("BESCHNIT:MAXBES");
inline constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");
inline constexpr IntVar IAKSFC = vars::intVar("BESCHNIT:IAKSFC");

}  // namespace kovran::itv
