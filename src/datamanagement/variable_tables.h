// Tables of the variable blocks (name, type, default) and the compile-time handles on
// their variables. The order of the tables fixes every variable's number and its word in
// DmsArea: intVar("ITEI"), realVar("MACHZAHL:PI") ... are checked for name and type when
// the program is built. The start-up defines the blocks from these tables.
#pragma once
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "datamanagement/named_variable.h"

namespace kovran {
namespace vars {

enum class VarType : uint8_t { Int, Log, Real, Char };
// Defaults that start-up works out at run time.
enum class Dyn : uint8_t { None, BuildStamp, Machine, Revision, Threads, VecRegs, ZipLevel };

struct VarDef {
  std::string_view name;
  VarType type;
  int32_t i = 0;  // integer, logical (0/1)
  double r = 0.0;
  std::string_view c{};
  Dyn dyn = Dyn::None;
};

struct BlockDef {
  std::string_view name;
  std::span<const VarDef> vars;
};

constexpr VarDef I(std::string_view n, int32_t v, Dyn d = Dyn::None) {
  return {n, VarType::Int, v, 0.0, {}, d};
}
constexpr VarDef L(std::string_view n, bool v) { return {n, VarType::Log, v ? 1 : 0, 0.0, {}}; }
constexpr VarDef R(std::string_view n, double v) { return {n, VarType::Real, 0, v, {}}; }
constexpr VarDef C(std::string_view n, std::string_view v, Dyn d = Dyn::None) {
  return {n, VarType::Char, 0, 0.0, v, d};
}

// clang-format off
inline constexpr VarDef kGlobals[] = {
    C("PRSNAME", "KOVRAN  "),
    C("VERSION", "1.0.3"),
    C("PRSTAND", "", Dyn::BuildStamp),
    C("SOLVER", "Unknown "),
    C("MACHINE", "LINUX", Dyn::Machine),
    I("REVNUM", 432, Dyn::Revision),
    I("ANZPRZ", 1, Dyn::Threads),
    I("ANZPRA", 1),
    I("SOLCPU", 0),  // 0 until a solver card sets it: the library solver takes the run's threads
    I("ANALYS", 1),
    I("NEWSTA", 1),
    I("NEURES", 0),
    I("WSELKN", 0),
    I("NODLIM", 0),
    I("EXIERR", 0),
    L("ISTOP", false),
    L("ASSINO", false),
};

inline constexpr VarDef kBlkMachzahl[] = {
    R("PI", 3.141592653589793),
    R("EPS1", 0.1),
    R("EPS2", 0.01),
    R("EPS3", 0.001),
    R("EPS4", 0.0001),
    R("EPSQ", 1.0E-8),
    R("EPSDS", 1.0E-6),
    R("EPSDQ", 1.0E-6 * 1.0E-6),
    R("RECHGN", 1.0E-18),
    R("ZAHLMX", 1.0E308),
    I("BLOCKL", 63),
    I("MAX_V", 128, Dyn::VecRegs),
    I("AUSINT", 4),
    I("AUSREA", 4),
    I("AUSDBL", 8),
    I("ZIPLEV", 0, Dyn::ZipLevel),
    L("SYSCMD", true),
    C("SLASH", "/"),
};

inline constexpr VarDef kBlkGlsteur[] = {
    L("LASTPL", false),
    L("EL4X", true),
    L("L3FW", true),
    L("OOCL", false),
    L("LOENEU", false),
    L("LGETAD", false),
    L("LBADRL", false),
    L("LKLEMM", false),
    L("INZMOD", false),
    L("MODINZ", false),
    L("AUFFLA", false),
    I("MXKOEL", 60),
    I("MOOKO", 0),
    I("MKDEF", 0),
    I("LAMUL", 0),
    I("MOOFA", 0),
    I("MOOSI", 0),
    I("ELGOOC", 0),
    I("NAFLA", 0),
    I("NAOBEL", 0),
    I("LSVERF", 0),
    I("IVLLGS", 0),
    I("LSMEMO", 3),
    I("RKOOC", 0),
    I("SYSMIO", 0),
    I("NAKKN", 0),
    I("NAPNT", 0),
    I("NAKSI", 0),
    I("NAKND", 0),
    I("NAKNF", 0),
    I("NAKEL", 0),
    I("NAPAT", 0),
    I("NASIL", 0),
    I("NAKDE", 0),
    I("NAPATV", 0),
    I("NSYSFR", 0),
    I("LSSODU", 1),
    I("LSTSOL", 0),
    I("OPTASS", 0),
    I("MOOLIT", 0),
    I("MOODL", 0),
    I("VFLAG", 0),
    I("MOOVOL", 0),
    I("HIDVOL", 0),
    I("NSTAEL", 0),
    I("BEDEVE", 0),
    I("NVERBE", 0),
    I("NVERKO", 0),
    I("MXDELG", 0),
    I("MXLELG", 0),
    I("MXLGRF", 0),
    I("MXRWOK", 0),
    I("MXIWOK", 0),
    I("MXLWOK", 0),
    I("MXVREL", 128),
    I("MXELFR", 0),
    I("LENELM", 0),
    I("LENROW", 0),
    I("CEGEMA", 0),
    I("LK", 0),
    I("LK1", 0),
    I("LK2", 0),
    I("LKMIN", 0),
    I("LKMAX", 0),
    R("MAGICF", 1.0),
    R("CEGEAB", 0.0),
    R("VMODUL", 0.0),
    I("NRECO", 0),
    I("MXRECL", 0),
    I("MXKNEL", 20),
    I("MXKNST", 3),
    I("MXKNSI", 2),
    I("MXKNDE", 4),
    I("MXKOKN", 3),
    L("PFLAG", false),
    I("KONDI", 0),
};

inline constexpr VarDef kBlkInciter[] = {
    L("KRITER", false),
    L("FHFLAG", false),
    L("LAFLAG", false),
    L("LBGFLG", false),
    I("ITEI", 0),
    I("INKI", 0),
    I("INKA", 0),
    I("INKB", 0),
    I("INKE", 0),
    I("INKANZ", 0),
    I("AKBLO", 0),
    I("BLOTYP", 0),
    I("ITLIN", 3),
    I("NLIN", 0),
    I("ITEIS", 0),
    I("ITEISS", 0),
    I("ITEISF", 0),
    I("ITEI1", 0),
    I("ITVERF", 0),
    I("SPFLAG", 0),
    I("MINITE", 0),
    I("MAXITE", 0),
    I("IABKR1", 1),
    I("IABKR2", 2),
    I("ZEIFLA", 0),
    I("IZEITS", 0),
    I("USIZEI", 0),
    I("OSIZEI", 0),
    I("USAZEI", 0),
    I("OSAZEI", 0),
    I("BEWZEI", 0),
    R("RABKR", 0.0),
    R("REAMAX", 0.0),
    R("RESMAX", 0.0),
    R("RBMAX", 0.0),
    R("RBMAX2", 0.0),
    R("RXMAX", 0.0),
    R("DIAS1", 0.0),
    R("DIAS2", 0.0),
    R("DZEIT", 0.0),
    R("GZEIT", 0.0),
    R("DZEITA", 0.0),
    R("GZEITA", 0.0),
    R("INBZEI", 0.0),
    R("INBTIM", 0.0),
    R("MINZEI", 0.0),
    R("MAXZEI", 0.0),
    R("ZIEZEI", 0.0),
    R("FAKZEI", 0.0),
    R("MAXVSB", 0.0),
    R("MRXINK", 0.0),
    R("GEAINK", 0.0),
    R("GEVINK", 0.0),
    R("SPNLOS", 0.0),
    R("BETA", 0.0),
    R("SUMX", 0.0),
    R("SUMY", 0.0),
    R("SUMZ", 0.0),
    R("XLIA", 0.0),
    R("XLIE", 0.0),
    R("XTOL", 0.0),
    L("WEITER", false),
    L("ZUSFLG", true),
    L("DIREK", false),
    L("STOFF", false),
    L("RETPOS", false),
    I("SKFLAB", 0),
    I("IBGMAX", 0),
    R("VBGMAX", 0.0),
    I("ILSMAX", 0),
    L("SKIPLS", false),
    R("PTIMER", 0.0),
};

inline constexpr VarDef kBlkMembran[] = {
    L("BMFLAG", false),
    L("BMSTAB", false),
    L("BMSTBV", false),
    L("BMSWCH", false),
    L("BMSTRD", false),
    L("BMSMOD", false),
    L("BMVEND", false),
    L("BMVCHK", false),
    L("BMARFB", false),
    L("BAUSTB", false),
    L("MITSYM", false),
    L("FILE28", false),
    I("MEMTYP", 0),
    I("ITBMKO", 0),
    I("MINIKP", 0),
    I("MAXIKP", 0),
    I("MAXUNV", 0),
    I("MAXBNV", 0),
    I("MXBMKO", 0),
    I("BMMODV", 0),
    I("NHFLAG", 0),
    I("NSTDEG", 0),
    I("NAKSY", 0),
    I("ITKPB", 0),
    I("ITKPM", 0),
    R("RABKRB", 0.0),
    R("RABKRM", 0.0),
    R("BMDTOL", 0.0),
    R("BMDWKO", 0.0),
    R("BMDWRB", 0.0),
    R("BMSIG", 0.0),
    R("BMSIGF", 0.0),
    R("BMSIGP", 0.0),
    R("BMVERK", 0.0),
    R("BMVORS", 0.0),
    R("BMZUGF", 0.0),
    R("BMGRZW", 0.0),
    R("EPS30", 0.0),
};

inline constexpr VarDef kBlkKontakt[] = {
    I("IXYZ", 0),
    I("ANZGEX", 0),
    I("ANZGEY", 0),
    I("ANZGEZ", 0),
    R("DGEBIX", 0.0),
    R("DGEBIY", 0.0),
    R("DGEBIZ", 0.0),
    R("DIST", 0.0),
    L("MKMITF", false),
    L("KRITEK", false),
    L("KNTSWC", false),
    I("ITEIK", 0),
    I("ITEIKS", 0),
    I("ITEIKF", 0),
    I("ITEIKP", 0),
    I("ITBKS", 0),
    I("ITBKSS", 0),
    I("ITBKSF", 0),
    I("NCONTP", -1),
    L("CTPATM", false),
    I("IMELDE", 0),
    I("HIDCON", 1),
    I("NAOKN", 0),
    I("MXLSKO", 0),
    I("FLA2D", 0),
    I("MAXITK", 0),
    I("MXPRIS", 4),
    I("GETYP", 0),
    R("VOLNU", 0.0),
    R("VOLNUG", 0.0),
    R("AKVOL", 0.0),
    R("LVFA", 0.0),
    R("DLVFA", 0.0),
    R("DDLVFA", 0.0),
    R("MDLAST", 0.0),
    R("TOTPRA", 0.0),
    R("ACTPRA", 0.0),
    R("RLMAX", 0.0),
    R("ANVEST", 0.0),
    R("VORDIS", 0.0),
    R("PEFUN1", 0.0),
    R("PEFUN2", 0.0),
    R("PEFUN3", 0.0),
    R("MAXDIS", 0.0),
    R("EAKLOS", 0.0),
    R("EAKKRI", 0.0),
    R("EOKKRI", 0.0),
    R("MAKLOS", 0.0),
    R("MAKKRI", 0.0),
    R("MOKKRI", 0.0),
    R("NAKLOS", 0.0),
    R("NAKKRI", 0.0),
    R("NOKKRI", 0.0),
    R("NAPRO", 0.0),
    I("NAKFLG", 0),
    R("VERKRI", 0.0),
    R("PATFES", 0.0),
    R("ECKFES", 0.0),
    R("MBDICK", 0.0),
    I("NEWTOL", 0),
    L("KRITLM", false),
    I("NAKKNK", 0),
    I("NDEGLM", 0),
    I("NRG", 0),
    I("NCG", 0),
    I("NSG", 0),
    R("DIAGLM", 0.0),
    R("DZUGLM", 0.0),
    R("DISTLM", 0.0),
    R("WICHLM", 0.0),
};

inline constexpr VarDef kBlkWerkzeug[] = {
    L("IFKCFL", false),
    L("FKWKLM", false),
    L("STAFLA", false),
    L("SWIFLA", false),
    L("MEMFLA", false),
    I("NHBEID", 0),
    I("IFKA", 0),
    I("IFKB", 0),
    I("IFKC", 0),
    I("IFKD", 0),
    I("IFKE", 0),
    I("IFKF", 0),
    I("TFROMD", 0),
    I("NHTEXT", 0),
    R("MAXV", 0.0),
    R("MAXWE", 0.0),
    R("KONMAX", 0.0),
    R("NHEAG", 0.0),
    R("NHEYLD", 0.0),
    R("NHEEMD", 0.0),
    R("NHEFST", 0.0),
    R("NHEGEW", 0.0),
    I("NHLFLA", 0),
};

inline constexpr VarDef kBlkStoffgb[] = {
    L("ENGFLG", false),
    I("SYMFLA", 0),
    R("FTOL", 1.0E-5),
    R("HOOKE1", 0.0),
    R("HOOKE2", 0.0),
    R("SKALD1", 0.0),
    R("SKALD2", 0.0),
    R("CPSTAB", 0.0),
    I("ISOMST", 0),
    I("NWPAAR", 0),
    I("NPTMAT", 100),
    I("N0AL", 0),
};

inline constexpr VarDef kBlkElemtyp[] = {
    R("ETAD2", 0.5),
    R("FSHEAR", 0.0),
    R("FSKF", 1.0),
    L("SHELL3", false),
    L("SHELLS", false),
    L("SHELLM", false),
    L("MDILAT", false),
    L("SELRED", false),
    L("FULRED", false),
    L("LKVOLL", false),
    L("LDEVOL", false),
    L("AXISYM", false),
    L("PLANE", false),
    I("NAKBLK", 0),
    I("MAXBLK", 100),
    I("IBBAR", 0),
    I("CDILAT", 0),
    I("ISHEAR", 0),
    I("MEMBRN", 0),
    I("REFMEM", 0),
    I("MXELTY", 50),
    I("MXMATY", 10),
    I("MAXLAG", 11),
    I("IQUAD1", 5),
    I("IQUAD2", 2),
    I("ITRIA1", 8),
    I("ITSHL1", 4),
    I("ITSHL2", 3),
    I("ITSHL3", 9),
    I("ITSHL4", 10),
    I("ITSHL5", 11),
    I("IQSHL1", 1),
    I("ITETA1", 31),
    I("ITETA2", 32),
    I("ITETA3", 33),
    I("IHEXA1", 6),
    I("IHEXA2", 7),
    I("IHEXA3", 43),
    I("IHEXA4", 44),
};

inline constexpr VarDef kBlkSetinfo[] = {
    I("NAKSET", 0),
    I("NASSET", 0),
    I("NASISE", 0),
    I("NADSET", 0),
    I("NAFSET", 0),
    I("NELAUS", 0),
    I("INKEAU", 0),
    I("FNKEAU", 0),
    I("AKELVA", 0),
    I("NKNAUS", 0),
    I("INKKAU", 0),
    I("FNKKAU", 0),
    I("AKKNVA", 0),
    I("MXDSET", 5),
    I("MXRSET", 20),
    I("MXLSET", 120),
    I("MXPSET", 5),
    I("MAXSET", 150),
    I("NAMLEN", 24),
    I("MAXAUS", 50),
    R("RNKEAU", 0.0),
    R("RNKKAU", 0.0),
    L("DEFTAB", false),
    L("ELEAUS", false),
    L("KNOAUS", false),
};

inline constexpr VarDef kBlkRezoning[] = {
    I("NXTNLI", 0),
    I("NXTELE", 0),
    I("NXTKNO", 0),
    L("REZFLA", false),
    L("POSREZ", false),
    L("LGLOBA", false),
    L("LREFIN", false),
    L("LCONSE", false),
    L("LCONSM", false),
    L("LCONSG", false),
    L("LREORD", false),
    L("LLOESE", false),
    L("LNSORT", false),
    L("LREZO", false),
    L("LDREZO", false),
    L("LBREAK", false),
    L("SKIPRZ", false),
    L("LEFLIP", true),
    L("LSFOUR", true),
    L("LDTREZ", false),
    L("LEXTRI", false),
    I("REZFLG", 0),
    I("JRZTIM", 0),
    I("JRZDIM", 0),
    I("JRZCON", 0),
    I("JRZPST", 0),
    I("NAKTEL", 0),
    I("NAKTKN", 0),
    I("NADDKN", 0),
    I("NADDEL", 0),
    I("NREFEL", 0),
    I("NDERKN", 0),
    I("NMOVKN", 0),
    I("NMOVEL", 0),
    I("EXTMET", 0),
    I("NGEBI", 0),
    I("NREZLI", 0),
    I("INKREZ", 0),
    I("NAKREZ", 0),
    I("NRELEV", 0),
    R("RNKREZ", 0.0),
    R("FNKREZ", 1.0),
    R("KONREZ", 0.0),
    R("GEWINT", 0.0),
};

inline constexpr VarDef kBlkProjline[] = {
    I("PLKAUS", 0),
    I("NAKPRJ", 0),
    I("NCUT", 0),
    I("NPARA", 0),
    R("FKLEMM", 0.0),
    R("VGPARA", 0.1),
    R("FTBEAD", 0.0),
};

inline constexpr VarDef kBlkBeschnit[] = {
    L("BESFLA", false),
    L("FLGSFC", false),
    L("CUTERG", false),
    L("POSBES", false),
    L("CUTSTB", false),
    I("MAXBES", 100),
    I("EINSFC", 0),
    I("NAKBES", 0),
    I("IAKSFC", 0),
    I("NAKSFC", 0),
    I("ELEBES", 0),
    I("ISETL", 0),
    I("CUTFLA", 0),
    I("CUTUPD", 0),
    I("CUTOUT", 0),
    R("CUTDST", 0.0),
    I("NAKCTE", 0),
    I("NAKCTK", 0),
    I("NRB3", 0),
    I("NKN1", 0),
    I("NKN2", 0),
    I("NKN3", 0),
    I("NKN4", 0),
    I("NKN5", 0),
    I("NEL1", 0),
    I("NEL2", 0),
    I("NEL3", 0),
    I("NEL4", 0),
    I("NEL5", 0),
};

inline constexpr VarDef kBlkDatpost[] = {
    I("IKPFLG", 0),
    I("LEVZIP", 6),
    I("INKPOS", 0),
    I("HISPLT", 0),
    L("LCAUOK", false),
    L("LEPSOK", false),
    L("EPSPRZ", false),
    L("XYPLOT", false),
    L("POSELE", false),
    L("POSVKG", false),
    L("POSTRG", false),
    L("DICKOK", false),
    L("KONTOK", false),
    L("STABOK", false),
    L("FLIEOK", false),
    L("HAUSOK", false),
    L("HAUEOK", false),
    L("VOLDOK", false),
    L("DEFNOK", false),
    L("FLCDST", false),
    L("TEMPOK", false),
    L("PRESOK", false),
    L("XYPSTD", false),
    L("XYPDRU", false),
    L("XYPALL", false),
    L("HPINCR", false),
    L("HPCPUT", false),
    L("HPTOTN", false),
    L("HPTOTE", false),
    L("HPTMST", false),
    L("HPEQLI", false),
    L("HPCNTI", false),
    L("HPTOTT", false),
    L("HPINCV", false),
    L("HPTOTV", false),
    L("HPINVL", false),
    L("HPTOVL", false),
    L("HPOGEN", false),
    L("HPOCON", false),
    L("HPOTLO", false),
    L("HPOTTR", false),
    L("HPOTRO", false),
    I("IFPINP", 0),
    I("IFPALL", 0),
    I("IFPMNT", 0),
    I("MAGFAK", 1),
    I("NLAUF", 0),
    I("NZMERK", 0),
    I("NZPOET", 0),
    I("NPOVEK", 0),
    I("NPOTRI", 0),
    I("NPOSVA", 0),
    I("IEREF", 0),
    I("IMREF", 0),
    I("LAYSKA", 0),
    I("LAYVEK", 0),
    I("NINKAK", 0),
    I("NINKPO", 0),
    I("VARANZ", 0),
    R("RINKAK", 0.0),
    R("FINKAK", 0.0),
    R("RINKPO", 0.0),
    R("FINKPO", 0.0),
};

inline constexpr VarDef kBlkRestart[] = {
    I("NBCKRS", 0),
    I("NINKRB", 0),
    I("FINKRB", 0),
    I("NINKRE", 0),
    I("FINKRE", 0),
    R("RINKRB", 0.0),
    R("RINKRE", 0.0),
    I("REDUMP", 1),
    I("AUST30", 0),
    I("ELGLEN", 0),
    I("ANZRES", 0),
    L("LEINML", true),
};

inline constexpr VarDef kBlkRigtran[] = {
    L("RIGFLA", false),
    R("RIGDEL", 0.0),
};

inline constexpr VarDef kBlkBiegopt[] = {
    L("POSBIE", false),
    I("DRNSET", 0),
    I("IDORA", 0),
    I("NDORA", 0),
    R("ADSALP", 0.0),
    R("ADSLCD", 0.0),
    R("WINSTA", 0.0),
};

inline constexpr VarDef kBlkReibung[] = {
    I("REITYP", 0),
    I("REITAU", 0),
    I("IPAR1", 0),
    I("IPAR2", 0),
    R("AREIB", 0.0),
    R("BREIB", 0.0),
    R("REIMUE", 0.0),
    I("STADEF", 0),
};

inline constexpr VarDef kBlkOptmnod[] = {
    I("MINZGH", 0),
    I("MAXZGH", 0),
    I("NOPT", 0),
    I("NEUNUM", 0),
    I("BOP", 0),
    I("MINBD", 0),
    I("MAXANZ", 0),
    I("ANZITE", 0),
    I("LLDEL", 0),
    I("IKDIOR", 0),
    I("IKDIOP", 0),
    I("IBASOR", 0),
    I("IBASOP", 0),
    I("IPRSOR", 0),
    I("IPRSOP", 0),
    I("IBAUOR", 0),
    I("IBAUOP", 0),
    I("IPRUOR", 0),
    I("IPRUOP", 0),
    R("XDIV", 0.0),
};

inline constexpr VarDef kBlkMatlib[] = {
    L("MATLES", false),
    L("MATSTD", false),
    L("MATDOC", false),
    I("NAKGRP", 0),
    I("MINMAT", 1),
    I("MAXMAT", 100),
    R("WALZWK", 0.0),
    R("A1", 0.0),
    R("A2", 0.0),
    R("A3", 0.0),
};

inline constexpr VarDef kBlkMatst14[] = {
    R("SA1", 0.0),
    R("SA2", 0.0),
    R("SA3", 0.0),
    R("ZSNULL", 0.0),
    R("ALPHA1", 0.0),
    R("ALPHA2", 0.0),
    R("SB11", 0.0),
    R("SB22", 0.0),
    R("SB12", 0.0),
    R("SBS12", 0.0),
};

inline constexpr VarDef kBlkMatzste[] = {
    R("ZA1", 0.0),
    R("ZA2", 0.0),
    R("ZA3", 0.0),
    R("ZZNULL", 0.0),
    R("Z110", 0.0),
    R("Z220", 0.0),
    R("XMUE", 0.0),
    R("Y1", 0.0),
    R("ZB11", 0.0),
    R("ZB22", 0.0),
    R("ZB12", 0.0),
    R("ZBS12", 0.0),
};

inline constexpr VarDef kBlkMatalmg[] = {
    R("SD11", 0.0),
    R("SD22", 0.0),
    R("SD12", 0.0),
    R("SD44", 0.0),
    R("ALZK1", 0.0),
    R("ALZK2", 0.0),
    R("Z0AL", 0.0),
    R("SALA1", 0.0),
    R("SALA2", 0.0),
    R("SALA3", 0.0),
    R("SALR1", 0.0),
    R("SALR2", 0.0),
    R("SALY1", 0.0),
    R("XMUEAL", 0.0),
    R("ALPHAL", 0.0),
    I("NALU", 0),
};

inline constexpr VarDef kBlkMathil48[] = {
    R("R00", 0.0),
    R("R45", 0.0),
    R("R90", 0.0),
};

inline constexpr VarDef kBlkMatbar89[] = {
    R("R00", 0.0),
    R("R45", 0.0),
    R("R90", 0.0),
    R("M", 0.0),
};

inline constexpr VarDef kBlkMatban03[] = {
    R("R00", 0.0),
    R("R45", 0.0),
    R("R90", 0.0),
    R("RBI", 0.0),
    R("Y00", 0.0),
    R("Y45", 0.0),
    R("Y90", 0.0),
    R("YBI", 0.0),
    R("M", 0.0),
};

inline constexpr VarDef kBlkCputime[] = {
    I("IASSEM", 1),
    I("ISOLVE", 2),
    I("IRECOV", 3),
    I("ICONTA", 4),
    I("IREZON", 5),
    I("IBHOLD", 6),
    I("IDRAWB", 7),
    I("IPOSTD", 8),
    I("IREINP", 9),
    I("IREOUT", 10),
    I("ITRIMM", 11),
    R("STATIM", 0.0),
    R("ENDTIM", 0.0),
    R("CPUTIM", 0.0),
};

// Words the increment driver keeps between calls that a restart point carries. The
// block stands last, so the words of every other variable stay where they were.
inline constexpr VarDef kBlkZustand[] = {
    I("LAHRST", 0),   // restart mark of a look-ahead pass (made negative by a repetition)
    I("LAHITS", 0),   // iteration counts of the last look-ahead pass
    I("LAHITK", 0),
    I("LAHITB", 0),
    R("DZEIT0", 0.0), // time step of the first attempt of the increment
    L("DTAUFW", false),  // repetitions enlarge the step again
    L("LMULER", false),  // the matrix holds the appended multiplier structure
    L("ERSTKI", false),  // the contact iteration is the first of its stabilisation run
    L("BIEFLG", false),  // the angle rate of the bending line is fixed
    R("BIERAT", 0.0),    // angle rate of the bending line
    R("BIEOFF", 0.0),    // angle of the bending line at process time 0
    I("KRAITK", 0),      // contact iteration and increment of the last tool feed step
    I("KRAINK", 0),
    I("MESHGN", 0),      // the mesh generation (datamanagement/mesh_generation.h)
    // The rezoning call's record (Driver/rezoning/rezoning_control.h).
    I("RZKNVO", 0),      // nodes and elements at the start of the call
    I("RZELVO", 0),
    I("RZKNNA", 0),      // nodes and elements of the new mesh (counted by the remeshing)
    I("RZELNA", 0),
    I("RZELZE", 0),      // element and node rows of the rezoning fields
    I("RZKNZE", 0),
    I("RZECKE", 0),      // corners per element
    I("RZETYP", 0),      // element type of the mesh
    L("RZPAAR", false),  // mesh nodes are pairs of corner and face node
    L("LSFOPR", false),  // working copies of LSFOUR and LEFLIP for the call
    L("LEFLPR", false),
    I("NREZAR", 0),      // entries of the two rezoning work arrays of the increment start
    L("LREZDU", false),  // a rezoning check is due in this increment regardless of its interval
    R("TREZLT", 0.0),    // process time at the end of the last block start, cut or rezoning step
    I("GEBBLK", 0),      // block of the last build of the tools' search regions
    I("MXFREG", 0),      // most facets in one search region since that build
};

inline constexpr BlockDef kBlocks[] = {
    {"MACHZAHL", kBlkMachzahl},
    {"GLSTEUR", kBlkGlsteur},
    {"INCITER", kBlkInciter},
    {"MEMBRAN", kBlkMembran},
    {"KONTAKT", kBlkKontakt},
    {"WERKZEUG", kBlkWerkzeug},
    {"STOFFGB", kBlkStoffgb},
    {"ELEMTYP", kBlkElemtyp},
    {"SETINFO", kBlkSetinfo},
    {"REZONING", kBlkRezoning},
    {"PROJLINE", kBlkProjline},
    {"BESCHNIT", kBlkBeschnit},
    {"DATPOST", kBlkDatpost},
    {"RESTART", kBlkRestart},
    {"RIGTRAN", kBlkRigtran},
    {"BIEGOPT", kBlkBiegopt},
    {"REIBUNG", kBlkReibung},
    {"OPTMNOD", kBlkOptmnod},
    {"MATLIB", kBlkMatlib},
    {"MATST14", kBlkMatst14},
    {"MATZSTE", kBlkMatzste},
    {"MATALMG", kBlkMatalmg},
    {"MATHIL48", kBlkMathil48},
    {"MATBAR89", kBlkMatbar89},
    {"MATBAN03", kBlkMatban03},
    {"CPUTIME", kBlkCputime},
    {"ZUSTAND", kBlkZustand},
};
// clang-format on

// Layout of the variable region with the start-up capacities (720 variables, 40 blocks).
inline constexpr int64_t kGlobalFirst = kDmsWords - 8 * 720 + 1;  // 274,241

consteval int countBlockVars() {
  int n = 0;
  for (const auto& b : kBlocks) n += (int)b.vars.size();
  return n;
}
static_assert(std::size(kGlobals) == 17);
static_assert(std::size(kBlocks) == 27);
static_assert(countBlockVars() == 673);

struct VarRef {
  int64_t entry = 0;  // first word of the entry
  VarType type = VarType::Int;
  int32_t number = 0;  // variable number
};

// Every variable once in a hash table by name: a handle's look-up probes a few slots
// instead of scanning all tables (the scan, run at compile time for every handle of
// every file, dominated the build). A template, so a file without handles never builds it.
struct IndexEntry {
  std::string_view name;
  int32_t block = -1;  // index into kBlocks; -1 for a global
  VarRef ref;
};
inline constexpr size_t kIndexSize = std::size(kGlobals) + countBlockVars();
inline constexpr size_t kIndexSlots = 2048;  // a power of two, over twice the variables
static_assert(kIndexSlots >= 2 * kIndexSize);

constexpr size_t nameSlot(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    h ^= (unsigned char)c;
    h *= 16777619u;
  }
  return h & (kIndexSlots - 1);
}

struct VarIndex {
  std::array<IndexEntry, kIndexSize> entries{};
  std::array<int16_t, kIndexSlots> slots{};  // entry + 1; 0 empty
};

consteval VarIndex buildIndex() {
  VarIndex x;
  size_t n = 0;
  auto add = [&](IndexEntry e) {
    size_t h = nameSlot(e.name);
    while (x.slots[h] != 0) h = (h + 1) & (kIndexSlots - 1);
    x.slots[h] = (int16_t)(n + 1);
    x.entries[n++] = e;
  };
  for (size_t k = 0; k < std::size(kGlobals); ++k)
    add({kGlobals[k].name, -1, {kGlobalFirst + 8 * (int64_t)k, kGlobals[k].type, (int32_t)k + 1}});
  int64_t k = 0;  // index over all block variables
  for (size_t b = 0; b < std::size(kBlocks); ++b)
    for (const auto& v : kBlocks[b].vars) {
      add({v.name, (int32_t)b, {kDmsWords - 8 * (k + 1) + 1, v.type, (int32_t)(std::size(kGlobals) + k + 1)}});
      ++k;
    }
  return x;
}
template <int = 0>
inline constexpr VarIndex kIndex = buildIndex();

// "NAME" (unique among all variables), ":NAME" (global) or "BLOCK:NAME".
consteval VarRef find(std::string_view path) {
  size_t colon = path.find(':');
  std::string_view block = colon == std::string_view::npos ? std::string_view{} : path.substr(0, colon);
  std::string_view name = colon == std::string_view::npos ? path : path.substr(colon + 1);
  bool any = colon == std::string_view::npos;
  const VarIndex& x = kIndex<>;
  VarRef hit{};
  int hits = 0;
  for (size_t h = nameSlot(name); x.slots[h] != 0; h = (h + 1) & (kIndexSlots - 1)) {
    const IndexEntry& e = x.entries[x.slots[h] - 1];
    if (e.name != name) continue;
    if (any || (block.empty() ? e.block < 0 : e.block >= 0 && kBlocks[e.block].name == block)) {
      hit = e.ref;
      ++hits;
    }
  }
  if (hits != 1) throw "named variable not found or not unique";
  return hit;
}

consteval IntVar intVar(std::string_view path) {
  VarRef r = find(path);
  if (r.type != VarType::Int) throw "not an integer variable";
  return IntVar(r.entry + 2);
}
consteval LogVar logVar(std::string_view path) {
  VarRef r = find(path);
  if (r.type != VarType::Log) throw "not a logical variable";
  return LogVar(r.entry + 2);
}
consteval RealVar realVar(std::string_view path) {
  VarRef r = find(path);
  if (r.type != VarType::Real) throw "not a real variable";
  return RealVar(r.entry + 2);
}
consteval CharVar charVar(std::string_view path) {
  VarRef r = find(path);
  if (r.type != VarType::Char) throw "not a character variable";
  return CharVar(r.entry + 2);
}

}  // namespace vars
}  // namespace kovran
