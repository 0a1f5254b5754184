// Layouts of the triangular membrane's (ITRIA1) block arrays.
//
// Unknowns: nine per element, node by node, j = 3(a - 1) + k for node a, global direction
// k. Strain rows s = 1 (E11), 2 (E22), 3 (2 E12) in the local reference axes.
//   nodal arrays     ElemNodeCoord, ElemNodeDisp: node n, direction d in value n + 3(d - 1)
//   element data     the block's ElemOutputData, leading dimension NEL (kData* below);
//                    values 17-97 only when the operators are stored (REFMEM other than 1)
//   operators        DofGrad (54) and DofLinStrain (27), leading dimension LDG: NEL in the
//                    element data, LD when GEOMDM rebuilds them in the phases' work array
//   work arrays      leading dimension LD (MXVREL)
//   point state      element outermost, NIP points of NVAL values; value v of point p of
//                    element e at (e - 1) NIP NVAL + (p - 1) NVAL + v
//   element matrix   the 9 x 9 matrix through an EntryPos map: entry (i, j) at position
//                    EntryPos((j - 1) 9 + i); identity (81 positions) or the lower
//                    triangle packed row by row, i (i - 1) / 2 + j (45 positions)
#pragma once
#include <array>
#include <cstdint>
#include <type_traits>

#include "datamanagement/checked_build.h"

namespace kovran::membrane {

// A column range: first column (1-based) and width.
struct Range {
  const char* name;
  int32_t first, width;
  constexpr int32_t last() const { return first + width - 1; }
};

inline constexpr int32_t kUnknowns = 9;

// ---- element data (NEL rows) -----------------------------------------------------------
inline constexpr Range kDataAxes{"ElemAxes", 1, 9};  // e1, e2, N (global components)
inline constexpr Range kDataShapeDeriv{"ElemShapeDeriv", 10, 6};
inline constexpr Range kDataVolFactor{"ElemVolFactor", 16, 1};
inline constexpr Range kDataLinStrain{"DofLinStrain", 17, 27};
inline constexpr Range kDataGrad{"DofGrad", 44, 54};
inline constexpr int32_t kDataValuesGeometry = 16;
inline constexpr int32_t kDataValuesOperators = 97;

// ---- point state (entries 1-based within a point) --------------------------------------
// Stress 11, 22, 33, 12 at 1..4; C at NS + 1..NS + 4; history h at 2 NS + h.
inline constexpr int32_t kStressComponents = 6;
inline constexpr int32_t kHistoryValues = 7;
inline constexpr int32_t kPointValues = kHistoryValues + 2 * kStressComponents;  // 19
constexpr int32_t stressEntry(int32_t c) { return c; }
constexpr int32_t cauchyGreenEntry(int32_t c, int32_t ns = kStressComponents) { return ns + c; }
constexpr int32_t historyEntry(int32_t h, int32_t ns = kStressComponents) { return 2 * ns + h; }

// ---- work array of the phases (LD rows) -------------------------------------------------
// GEOMDM rebuilds the operators here when they are not stored.
inline constexpr Range kWorkGrad{"DofGrad", 116, 54};
inline constexpr Range kWorkLinStrain{"DofLinStrain", 170, 27};
inline constexpr int32_t kWorkColumns = 196;
// Reused: the scratch of the tangent of material model 1, over the columns the stiffness
// phase leaves to it (GSTFDM's scratch is dead, MSTFDM's operators not yet formed).
inline constexpr Range kLawScratch{"LawScratch", 37, 72};

// ---- indices ------------------------------------------------------------------------------
constexpr int32_t unknown(int32_t a, int32_t k) { return 3 * (a - 1) + k; }
constexpr int32_t nodal(int32_t n, int32_t d) { return n + 3 * (d - 1); }
// DofGrad: vector b_j,alpha (alpha 1: local x, 2: local y), component m (1: e1, 2: e2, 3: N).
constexpr int32_t gradValue(int32_t j, int32_t alpha, int32_t m) { return 6 * (j - 1) + 3 * (alpha - 1) + m; }
// DofLinStrain, DofStrainOp, DofStressOp: row s of unknown j.
constexpr int32_t strainValue(int32_t s, int32_t j) { return s + 3 * (j - 1); }
// ElemMatTangent D(s, r).
constexpr int32_t tangentValue(int32_t s, int32_t r) { return s + 3 * (r - 1); }
constexpr int64_t pointValue(int64_t e, int64_t p, int64_t v, int64_t nip, int64_t nval) {
  return (e - 1) * nip * nval + (p - 1) * nval + v;
}

// ---- element-matrix position maps ----------------------------------------------------------
// Storage position of entry (i, j) at map index (j - 1) 9 + i; 0 where packed storage has
// none. Index 81 tells the storages apart: 81 full, anything else packed.
struct EntryPos {
  std::array<int32_t, 81> pos{};
  constexpr int32_t operator()(int32_t i, int32_t j) const { return pos[size_t((j - 1) * 9 + i - 1)]; }
  constexpr int32_t at(int32_t n) const { return pos[size_t(n - 1)]; }  // 1-based map index
  constexpr bool full() const { return pos[80] == 81; }
  constexpr int32_t positions() const { return full() ? 81 : 45; }
};

constexpr EntryPos fullEntryPos() {
  EntryPos m;
  for (int32_t n = 1; n <= 81; ++n) m.pos[size_t(n - 1)] = n;
  return m;
}
constexpr EntryPos packedEntryPos() {
  EntryPos m;
  for (int32_t j = 1; j <= 9; ++j)
    for (int32_t i = j; i <= 9; ++i) m.pos[size_t((j - 1) * 9 + i - 1)] = i * (i - 1) / 2 + j;
  return m;
}
inline constexpr EntryPos kFullEntryPos = fullEntryPos();
inline constexpr EntryPos kPackedEntryPos = packedEntryPos();

// ---- views, one per leading dimension ------------------------------------------------------
// A block array seen through 1-based (element, value) indices with leading dimension ld;
// NAME tells the three apart (a distinct type each) and names the array in the checked
// build's index message.
template <class T, const char* NAME>
struct Rows {
  T* base;
  int64_t ld;
  T& operator()(int64_t e, int64_t v) const {
    checkIndex(NAME, e, ld);
    return base[(e - 1) + ld * (v - 1)];
  }
  T* col(int64_t v) const { return base + ld * (v - 1); }
  Rows at(int64_t v) const { return {col(v), ld}; }  // from value v on
  template <class U = T>
    requires(!std::is_const_v<U>)
  operator Rows<const U, NAME>() const {
    return {base, ld};
  }
};
inline constexpr char kWorkRowsName[] = "MembraneWork", kDataRowsName[] = "ElemOutputData",
                      kOperatorRowsName[] = "MembraneOperator";
// Work arrays, nodal arrays, matrices and forces: leading dimension LD (MXVREL).
template <class T>
using WorkRows = Rows<T, kWorkRowsName>;
// The block's element data: leading dimension NEL.
template <class T>
using DataRows = Rows<T, kDataRowsName>;
// DofGrad and DofLinStrain: leading dimension LDG.
template <class T>
using OperatorRows = Rows<T, kOperatorRowsName>;

// The two reference operators of a block, wherever they live.
struct Operators {
  OperatorRows<const double> grad;  // DofGrad, 54 values
  OperatorRows<const double> lin;   // DofLinStrain, 27 values
};

}  // namespace kovran::membrane
