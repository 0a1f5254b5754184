// Tables of the array blocks of DmsArea: the 204 named arrays of the run in 19 blocks,
// in their fixed order (name, type, rows, columns, cleared). A dimension is a constant, a
// multiple of a named variable at its start-up value, or DmsHeader word 58. The tables
// give compile-time positions: arrayAt("CPUTIME:CTIMES").first == 269,511.
#pragma once
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "datamanagement/dms_area.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace arrays {

// A dimension: MULT x the named variable VAR (at its start-up value), MULT x DmsHeader
// word 58 when VAR is "@RESERVE", else the constant MULT.
struct Dim {
  int32_t mult = 1;
  std::string_view var{};
};
constexpr Dim N(int32_t n) { return {n, {}}; }
constexpr Dim V(std::string_view var, int32_t mult = 1) { return {mult, var}; }
inline constexpr std::string_view kReserveVar = "@RESERVE";

// Field-count placeholders of DAFELD, replaced by the ARRBLK arguments.
inline constexpr std::string_view kFieldsL = "@FL", kFieldsI = "@FI", kFieldsR = "@FR", kFieldsT = "@FT";

struct ArrayDef {
  std::string_view name;
  char type;  // C, I, L, R
  Dim rows, cols;
  bool cleared = false;
};
struct ArrayBlockDef {
  std::string_view name;
  std::span<const ArrayDef> arrays;
};

// Start-up value of a named integer variable of the variable blocks (0 when unknown).
constexpr int32_t defaultValue(std::string_view name) {
  for (const auto& v : vars::kGlobals)
    if (v.name == name) return v.i;
  for (const auto& b : vars::kBlocks)
    for (const auto& v : b.vars)
      if (v.name == name) return v.i;
  return 0;
}
// Entry word of a block variable or global (0 when unknown), by the start-up layout.
constexpr int64_t variableEntry(std::string_view name) {
  for (size_t k = 0; k < std::size(vars::kGlobals); ++k)
    if (vars::kGlobals[k].name == name) return vars::kGlobalFirst + 8 * int64_t(k);
  int64_t k = 0;
  for (const auto& b : vars::kBlocks)
    for (const auto& v : b.vars) {
      if (v.name == name) return kDmsWords - 8 * (k + 1) + 1;
      ++k;
    }
  return 0;
}

using D = ArrayDef;
// clang-format off
inline constexpr ArrayDef kJobinfo[] = {
    {"JOBNAM", 'C', N(4096), N(1)}, {"OUTNAM", 'C', N(4096), N(1)}, {"RESNAM", 'C', N(4096), N(1)},
    {"MATDIR", 'C', N(4096), N(1)}, {"PRVNAM", 'C', N(16), N(1)},   {"DATUM", 'C', N(24), N(1)},
    {"JOBTIT", 'C', N(80), N(1), true},
};
inline constexpr ArrayDef kDafeld[] = {
    {"IDATLK", 'I', V(kFieldsL), N(1)}, {"IDATLA", 'I', V(kFieldsL), N(1)},
    {"IDATLZ", 'I', V(kFieldsL), N(1)}, {"IDATLS", 'I', V(kFieldsL), N(1)},
    {"IDATIK", 'I', V(kFieldsI), N(1)}, {"IDATIA", 'I', V(kFieldsI), N(1)},
    {"IDATIZ", 'I', V(kFieldsI), N(1)}, {"IDATIS", 'I', V(kFieldsI), N(1)},
    {"IDATRK", 'I', V(kFieldsR), N(1)}, {"IDATRA", 'I', V(kFieldsR), N(1)},
    {"IDATRZ", 'I', V(kFieldsR), N(1)}, {"IDATRS", 'I', V(kFieldsR), N(1)},
    {"IDATDK", 'I', V(kFieldsT), N(1)}, {"IDATDA", 'I', V(kFieldsT), N(1)},
    {"IDATDZ", 'I', V(kFieldsT), N(1)}, {"IDATDS", 'I', V(kFieldsT), N(1)},
};
inline constexpr ArrayDef kInciter[] = {
    {"IGSTE", 'I', N(15), N(1)}, {"ITSP", 'I', N(100), N(3)}, {"ZESP", 'R', N(100), N(1)},
    {"KNOTSB", 'I', N(2), N(1)}, {"FHAUPT", 'R', N(3), N(1)},
};
inline constexpr ArrayDef kSetinfo[] = {
    {"SETNAM", 'C', V("NAMLEN"), V("MAXSET")}, {"SESNAM", 'C', V("NAMLEN"), V("MAXSET")},
    {"SIKNAM", 'C', V("NAMLEN"), V("MAXSET")}, {"FUNNAM", 'C', V("NAMLEN"), V("MAXSET")},
    {"TOSOLO", 'I', V("MAXSET"), N(5)}, {"TOPOLO", 'I', V("MAXSET"), N(5)},
    {"TOPSIK", 'I', V("MAXSET"), N(5)}, {"TOPDRU", 'I', V("MAXSET"), N(5), true},
    {"TOPFUN", 'I', V("MAXSET"), N(2)}, {"TOLOIN", 'I', V("MAXSET"), N(2)},
    {"NSETEA", 'I', V("MAXAUS"), N(1)}, {"NSETKA", 'I', V("MAXAUS"), N(1)},
    {"ELVAUS", 'L', V("MAXAUS"), N(10)}, {"KNVAUS", 'L', V("MAXAUS"), N(10)},
    {"ELLIST", 'C', N(80), V("MAXSET")}, {"KNLIST", 'C', N(80), V("MAXSET")},
    {"LAGEN", 'C', N(80), V("MAXSET")}, {"DEFAXI", 'R', V("MAXSET"), N(3)},
};
inline constexpr ArrayDef kElemtyp[] = {
    {"NKNDOF", 'I', V("MXKNEL"), V("MXELTY")}, {"TYPNOD", 'I', V("MXELTY"), N(1)},
    {"TYPINF", 'I', V("MAXBLK"), N(21)}, {"GRPINF", 'I', V("MAXBLK"), N(7)},
    {"BLKINF", 'I', N(21), N(1)}, {"TYPSTD", 'I', V("MXELTY*MXMATY"), N(21)},
    {"ASKIDX", 'I', V("MAXBLK"), N(2)}, {"ASRIDX", 'I', V("MAXBLK"), N(2)},
    {"TYPRNF", 'R', V("MAXBLK"), N(3)}, {"SHAPE", 'R', N(32), V("MAXLAG", 4)},
    {"HS1S2", 'R', N(16), N(1)}, {"DHDS1", 'R', N(16), N(1)}, {"DHDS2", 'R', N(16), N(1)},
    {"DHSDS1", 'R', N(16), N(1)}, {"DHSDS2", 'R', N(16), N(1)}, {"DHDS1M", 'R', N(4), N(1)},
    {"DHDS2M", 'R', N(4), N(1)}, {"SHAP20", 'R', N(20), N(27)}, {"DSHP20R", 'R', N(20), N(27)},
    {"DSHP20S", 'R', N(20), N(27)}, {"DSHP20T", 'R', N(20), N(27)},
    {"TYPMAT", 'I', V("MXELTY"), V("MXMATY")},
};
inline constexpr ArrayDef kStoffgb[] = {
    {"DIR1", 'R', N(3), N(1)}, {"GAMMA", 'R', V("NPTMAT"), N(1)}, {"AISO", 'R', V("NPTMAT"), N(1)},
    {"BISO", 'R', V("NPTMAT"), N(1)}, {"SIGMA", 'R', V("NPTMAT"), N(1)}, {"LDEF", 'R', V("NPTMAT"), N(1)},
    {"MST14", 'R', N(20), N(1)}, {"BIST14", 'R', N(6), N(6)}, {"BIM14", 'R', N(4), N(4)},
    {"MZSTE", 'R', N(30), N(1)}, {"BIZ340", 'R', N(6), N(6)}, {"MALU", 'R', N(40), N(1)},
    {"DIALU", 'R', N(6), N(6)}, {"DIQALU", 'R', N(6), N(6)}, {"MHIL48", 'R', N(20), N(1)},
    {"MBAR89", 'R', N(20), N(1)}, {"MBAN03", 'R', N(20), N(1)},
};
inline constexpr ArrayDef kReibung[] = {
    {"IQUA", 'I', V("MAXSET"), N(1)}, {"FQUA", 'R', V("MAXSET"), N(1)}, {"QREI", 'R', V("MAXSET"), N(1)},
    {"CREI", 'R', V("MAXSET"), N(1)}, {"VKON", 'R', V("MAXSET"), N(1), true},
    {"CREID", 'R', V("MAXSET"), N(1)}, {"VKOND", 'R', V("MAXSET"), N(1)},
};
inline constexpr ArrayDef kKontakt[] = {
    {"GMIN", 'R', N(3), N(1)}, {"XGEB", 'R', N(101), N(1)}, {"AOBK", 'I', V("MAXSET"), N(1)},
    {"IKON", 'I', V("MAXSET"), V(kReserveVar)}, {"ICON", 'I', V(kReserveVar), N(1)},
    {"KONTAB", 'L', V("MAXSET"), V("MAXSET")},
};
inline constexpr ArrayDef kWerkzeug[] = {
    {"TSTAR", 'I', V("MAXSET"), N(1), true}, {"BSTAR", 'I', V("MAXSET"), N(1)},
    {"VSTAR", 'R', V("MAXSET"), N(12)}, {"INBE", 'I', V("MAXSET"), N(6)},
    {"ITPOS", 'I', V("MAXSET"), N(1)}, {"VTPOS", 'R', V("MAXSET"), N(3)},
    {"VNULL", 'R', V("MAXSET"), N(3)}, {"WKZBEW", 'R', V("MAXSET"), N(3), true},
    {"FSOLL", 'R', V("MAXSET"), N(6)}, {"WSTAR", 'R', V("MAXSET"), N(8)},
    {"FSTAR", 'R', V("MAXSET"), N(3)}, {"PSTAR", 'R', V("MAXSET"), N(7)},
    {"VWERK", 'R', V("MAXSET"), N(1)}, {"SSTAR", 'I', V("MAXSET"), N(1)},
    {"CLWEG", 'R', V("MAXSET"), N(1)}, {"STREU", 'R', V("MAXSET"), N(1)},
    {"ZEI90", 'R', V("MAXSET"), N(1)}, {"ZEICL", 'R', V("MAXSET"), N(1)},
    {"WEFOA", 'R', V("MAXSET"), N(1)}, {"WEFOB", 'R', V("MAXSET"), N(1)},
    {"WEFOC", 'R', V("MAXSET"), N(1)}, {"TSCOPY", 'I', V("MAXSET"), N(1)},
    {"WEGTYP", 'I', V("MAXSET"), N(1), true}, {"PSPACE", 'R', V("MAXSET"), N(1)},
    {"CUPLED", 'I', V("MAXSET"), N(6), true}, {"FSLAVE", 'R', V("MAXSET"), N(3)},
};
inline constexpr ArrayDef kRigtran[] = {
    {"RIGMA1", 'R', N(3), N(3)}, {"RIGMA2", 'R', N(3), N(3)},
    {"RIGVE1", 'R', N(3), N(1)}, {"RIGVE2", 'R', N(3), N(1)},
};
inline constexpr ArrayDef kBiegopt[] = {
    {"EDSR", 'R', N(49), N(1)}, {"EDSALP", 'R', N(49), N(1)}, {"EDSLAB", 'R', N(50), N(1)},
    {"EDSA", 'R', N(3), N(50)}, {"EDSB", 'R', N(3), N(50)}, {"EDSM", 'R', N(3), N(49)},
    {"EDSEAB", 'R', N(3), N(50)}, {"EDSEMB", 'R', N(3), N(49)}, {"EDSEMC", 'R', N(3), N(49)},
    {"EDSEN", 'R', N(3), N(49)}, {"ADSC", 'R', N(3), N(1)}, {"ADSECD", 'R', N(3), N(1)},
    {"ADSEMC", 'R', N(3), N(1)},
};
inline constexpr ArrayDef kRezoning[] = {
    {"RELIST", 'C', N(80), N(100)}, {"REZKRI", 'I', N(100), N(1)}, {"ADMKRI", 'R', N(100), N(1)},
    {"REZLIM", 'R', N(100), N(2)}, {"PRJDIR", 'R', N(100), N(4)}, {"NOFFK", 'I', V("MAXSET"), N(1)},
    {"NNEUK", 'I', V("MAXSET"), N(1)}, {"NOFFE", 'I', V("MAXSET"), N(1)},
    {"NNEUE", 'I', V("MAXSET"), N(1)}, {"TSDIR", 'I', V("MAXSET"), N(1)},
    {"SMIN", 'R', V("MAXSET"), N(1)}, {"SMAX", 'R', V("MAXSET"), N(1)}, {"DS", 'R', V("MAXSET"), N(1)},
};
inline constexpr ArrayDef kProjline[] = {
    {"PRJDAT", 'R', N(100), N(5)}, {"SIKDIR", 'R', N(100), N(3)},
};
inline constexpr ArrayDef kBeschnit[] = {
    {"BESCH", 'L', V("MAXBES"), N(1)}, {"BESEND", 'L', V("MAXBES"), N(1)},
    {"BESINK", 'I', V("MAXBES"), N(1)}, {"BESART", 'I', V("MAXBES"), N(1)},
    {"BEOP", 'I', V("MAXBES"), N(5)}, {"BESZE", 'R', V("MAXBES"), N(1)},
    {"BESHP", 'R', V("MAXBES"), N(3)}, {"DAESFC", 'R', N(20), N(1)},
    {"NDIRV", 'R', V("MAXBES"), N(4)}, {"NDIR", 'R', N(3), N(1)}, {"NDIR1", 'R', N(3), N(1)},
    {"NDIR2", 'R', N(3), N(1)},
};
inline constexpr ArrayDef kDatpost[] = {
    {"BLONAM", 'C', N(64), N(1), true}, {"DATASC", 'C', N(16), N(1), true},
    {"DATBIN", 'C', N(16), N(1), true}, {"TOPASC", 'C', N(16), N(1), true},
    {"TOPBIN", 'C', N(16), N(1), true}, {"TOPSTA", 'C', N(16), N(1), true},
    {"TOPSTB", 'C', N(16), N(1), true}, {"VARNAM", 'C', N(40), N(100), true},
    {"XYPWKZ", 'L', V("MAXSET"), N(1), true}, {"HPTFOX", 'L', V("MAXSET"), N(1), true},
    {"HPTFOY", 'L', V("MAXSET"), N(1), true}, {"HPTFOZ", 'L', V("MAXSET"), N(1), true},
    {"HPTTRX", 'L', V("MAXSET"), N(1), true}, {"HPTTRY", 'L', V("MAXSET"), N(1), true},
    {"HPTTRZ", 'L', V("MAXSET"), N(1), true}, {"HPTROT", 'L', V("MAXSET"), N(1), true},
    {"HPPOLY", 'L', V("MAXBES"), N(1), true}, {"PVEK", 'I', N(12), N(1)},
    {"PTRI", 'I', N(70), N(2)}, {"NMERK", 'I', N(280), N(2)}, {"NPOET", 'I', N(100), N(2)},
    {"NLTYP", 'I', V("MAXBLK"), N(320)}, {"ZKOOR", 'R', N(20), N(1)},
    {"FLCP1", 'R', N(100), V("MAXBLK")}, {"FLCP2", 'R', N(100), V("MAXBLK")},
    {"FLCPTS", 'I', V("MAXBLK"), N(1)}, {"VARVAL", 'R', N(100), N(1)},
};
inline constexpr ArrayDef kOptmnod[] = {{"STNUM", 'I', N(100), N(1)}};
inline constexpr ArrayDef kMatlib[] = {
    {"MATNAM", 'C', N(80), V("MAXMAT"), true}, {"MATGRP", 'I', V("MAXMAT"), N(1), true},
    {"MDIR", 'R', V("MAXMAT"), N(10), true}, {"KEYANZ", 'I', V("MXMATY"), N(1)},
    {"KEYWRD", 'C', N(80), V("MXMATY", 4)},
};
inline constexpr ArrayDef kCputime[] = {{"CTIMES", 'R', N(20), N(2)}};
// Kept for the run and carried by a restart point; last, so no other array moves.
inline constexpr ArrayDef kZustand[] = {
    {"BLKRIC", 'R', N(3), N(1)},  // block direction of the backward mode (BLKDIR)
    {"CARDIR", 'R', N(3), N(1)},  // the MATERIAL card's direction; DIR1 is overwritten per group
};

inline constexpr ArrayBlockDef kArrayBlocks[] = {
    {"JOBINFO", kJobinfo}, {"DAFELD", kDafeld},     {"INCITER", kInciter},   {"SETINFO", kSetinfo},
    {"ELEMTYP", kElemtyp}, {"STOFFGB", kStoffgb},   {"REIBUNG", kReibung},   {"KONTAKT", kKontakt},
    {"WERKZEUG", kWerkzeug}, {"RIGTRAN", kRigtran}, {"BIEGOPT", kBiegopt},   {"REZONING", kRezoning},
    {"PROJLINE", kProjline}, {"BESCHNIT", kBeschnit}, {"DATPOST", kDatpost}, {"OPTMNOD", kOptmnod},
    {"MATLIB", kMatlib},   {"CPUTIME", kCputime},   {"ZUSTAND", kZustand},
};
// clang-format on

// Start-up value of a dimension (field counts 100, 220, 200, 20; word 58: 64).
constexpr int64_t defaultDim(const Dim& d) {
  if (d.var.empty()) return d.mult;
  if (d.var == kReserveVar) return d.mult * int64_t(kReserveWords);
  if (d.var == kFieldsL) return 100;
  if (d.var == kFieldsI) return 220;
  if (d.var == kFieldsR) return 200;
  if (d.var == kFieldsT) return 20;
  size_t star = d.var.find('*');
  if (star != std::string_view::npos)
    return d.mult * int64_t(defaultValue(d.var.substr(0, star))) * defaultValue(d.var.substr(star + 1));
  return d.mult * int64_t(defaultValue(d.var));
}

// Total words of an array by the store's length rule (4-byte words, 8-byte reals).
constexpr int64_t totalWords(char type, int64_t rows, int64_t cols) {
  if (type == 'C') rows = (rows + 3) / 4 * 4;
  int64_t e = type == 'R' ? 8 : type == 'C' ? 1 : 4;
  int64_t w = (rows * cols * e - 1) / 4 + 1;
  return ((w + 3) / 2) * 2 + 2;
}

struct ArrayPos {
  int64_t first = 0;  // first data word in DmsArea
  int64_t rows = 0, cols = 0;
  char type = ' ';
};
inline constexpr int64_t kFirstDataWord = 72265;

// Position of "BLOCK:NAME" with the start-up dimensions.
constexpr ArrayPos arrayPos(std::string_view path) {
  size_t colon = path.find(':');
  std::string_view block = path.substr(0, colon), name = path.substr(colon + 1);
  int64_t next = kFirstDataWord;
  for (const auto& b : kArrayBlocks)
    for (const auto& a : b.arrays) {
      int64_t r = defaultDim(a.rows), c = defaultDim(a.cols);
      if (a.type == 'C') r = (r + 3) / 4 * 4;
      if (b.name == block && a.name == name) return {next + 2, r, c, a.type};
      next += totalWords(a.type, r, c);
    }
  return {};
}
consteval ArrayPos arrayAt(std::string_view path) {
  ArrayPos p = arrayPos(path);
  if (p.first == 0) throw "named array not found";
  return p;
}

}  // namespace arrays
}  // namespace kovran
