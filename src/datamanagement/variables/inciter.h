// Handles on the variables of block INCITER (datamanagement/variable_tables.h).
// Values live in the variable store; a handle is only its word.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::var {

inline constexpr LogVar KRITER = vars::logVar("INCITER:KRITER");
inline constexpr LogVar FHFLAG = vars::logVar("INCITER:FHFLAG");
inline constexpr LogVar LAFLAG = vars::logVar("INCITER:LAFLAG");
inline constexpr LogVar LBGFLG = vars::logVar("INCITER:LBGFLG");
inline constexpr IntVar ITEI = vars::intVar("INCITER:ITEI");
inline constexpr IntVar INKI = vars::intVar("INCITER:INKI");
inline constexpr IntVar INKA = vars::intVar("INCITER:INKA");
inline constexpr IntVar INKB = vars::intVar("INCITER:INKB");
inline constexpr IntVar INKE = vars::intVar("INCITER:INKE");
inline constexpr IntVar INKANZ = vars::intVar("INCITER:INKANZ");
inline constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
inline constexpr IntVar BLOTYP = vars::intVar("INCITER:BLOTYP");
inline constexpr IntVar ITLIN = vars::intVar("INCITER:ITLIN");
inline constexpr IntVar NLIN = vars::intVar("INCITER:NLIN");
inline constexpr IntVar ITEIS = vars::intVar("INCITER:ITEIS");
inline constexpr IntVar ITEISS = vars::intVar("INCITER:ITEISS");
inline constexpr IntVar ITEISF = vars::intVar("INCITER:ITEISF");
inline constexpr IntVar ITEI1 = vars::intVar("INCITER:ITEI1");
inline constexpr IntVar ITVERF = vars::intVar("INCITER:ITVERF");
inline constexpr IntVar SPFLAG = vars::intVar("INCITER:SPFLAG");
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
inline constexpr IntVar BEWZEI = vars::intVar("INCITER:BEWZEI");
inline constexpr RealVar RABKR = vars::realVar("INCITER:RABKR");
inline constexpr RealVar REAMAX = vars::realVar("INCITER:REAMAX");
inline constexpr RealVar RESMAX = vars::realVar("INCITER:RESMAX");
inline constexpr RealVar RBMAX = vars::realVar("INCITER:RBMAX");
inline constexpr RealVar RBMAX2 = vars::realVar("INCITER:RBMAX2");
inline constexpr RealVar RXMAX = vars::realVar("INCITER:RXMAX");
inline constexpr RealVar DIAS1 = vars::realVar("INCITER:DIAS1");
inline constexpr RealVar DIAS2 = vars::realVar("INCITER:DIAS2");
inline constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
inline constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
inline constexpr RealVar DZEITA = vars::realVar("INCITER:DZEITA");
inline constexpr RealVar GZEITA = vars::realVar("INCITER:GZEITA");
inline constexpr RealVar INBZEI = vars::realVar("INCITER:INBZEI");
inline constexpr RealVar INBTIM = vars::realVar("INCITER:INBTIM");
inline constexpr RealVar MINZEI = vars::realVar("INCITER:MINZEI");
inline constexpr RealVar MAXZEI = vars::realVar("INCITER:MAXZEI");
inline constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
inline constexpr RealVar FAKZEI = vars::realVar("INCITER:FAKZEI");
inline constexpr RealVar MAXVSB = vars::realVar("INCITER:MAXVSB");
inline constexpr RealVar MRXINK = vars::realVar("INCITER:MRXINK");
inline constexpr RealVar GEAINK = vars::realVar("INCITER:GEAINK");
inline constexpr RealVar GEVINK = vars::realVar("INCITER:GEVINK");
inline constexpr RealVar SPNLOS = vars::realVar("INCITER:SPNLOS");
inline constexpr RealVar BETA = vars::realVar("INCITER:BETA");
inline constexpr RealVar SUMX = vars::realVar("INCITER:SUMX");
inline constexpr RealVar SUMY = vars::realVar("INCITER:SUMY");
inline constexpr RealVar SUMZ = vars::realVar("INCITER:SUMZ");
inline constexpr RealVar XLIA = vars::realVar("INCITER:XLIA");
inline constexpr RealVar XLIE = vars::realVar("INCITER:XLIE");
inline constexpr RealVar XTOL = vars::realVar("INCITER:XTOL");
inline constexpr LogVar WEITER = vars::logVar("INCITER:WEITER");
inline constexpr LogVar ZUSFLG = vars::logVar("INCITER:ZUSFLG");
inline constexpr LogVar DIREK = vars::logVar("INCITER:DIREK");
inline constexpr LogVar STOFF = vars::logVar("INCITER:STOFF");
inline constexpr LogVar RETPOS = vars::logVar("INCITER:RETPOS");
inline constexpr IntVar SKFLAB = vars::intVar("INCITER:SKFLAB");
inline constexpr IntVar IBGMAX = vars::intVar("INCITER:IBGMAX");
inline constexpr RealVar VBGMAX = vars::realVar("INCITER:VBGMAX");
inline constexpr IntVar ILSMAX = vars::intVar("INCITER:ILSMAX");
inline constexpr LogVar SKIPLS = vars::logVar("INCITER:SKIPLS");
inline constexpr RealVar PTIMER = vars::realVar("INCITER:PTIMER");

}  // namespace kovran::var
