// The blank's node and element data after a cut, in the new numbering. OLD(k) is the old
// number of new node or element k (column 2 of the cut's maps); old numbers increase
// with the new ones, so every compaction runs in place from front to back with the
// field's row count before the cut as stride.
//   keepRows  rows 1..n of a table take rows OLD(1..n) (a row beyond the table is left)
//   AKCUTL    frames, NodeI49/NodeI50; with MKMITF NodeI166; with SHELLM the rotations
//             and directors; with BMFLAG ElemI185; with MKMITF or BMFLAG NodeR184
//   AKCUTK    with MKDEF NodeR71/NodeI72; with MOOKO the contact faces, NodeI66 and the
//             face list FieldI63 by FieldI62 (entries copied unchanged); returns the
//             list's new length (0 without MOOKO)
//   AKCUTV    with MOOVOL 1 the volume-load rows; with MEMTYP 0 and MITSYM NodeI17
//   AKCUTD    pressure elements losing a node disappear; per set of TOPDRU the kept
//             count and first element (n + 1 for a set losing all); NAKDE the total
//   AKCUTG    fields rebuilt on the new counts (volume loads, symmetry conditions with
//             BAUSYM(1), pressure loads with CHKDRK)
//   AKCUTR    the tool fields (IFKB > 0, NHFLAG 0) and the line-search vector (ITLIN 4)
// Failing requests unwind through TRCBCK. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"
#include "datamanagement/named_arrays.h"

namespace kovran::trim {

template <class T>
void keepRows(rez::Table<T> t, std::span<const int32_t> old, int32_t n) {
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t o = old[size_t(k - 1)];
    if (o == k || o < 1 || o > t.rows) continue;
    for (int64_t c = 1; c <= t.cols; ++c) t(k, c) = t(o, c);
  }
}

// The unknowns of the kept nodes one after the other: new node k's NodeI5(OLD(k)) values
// from FROM at NodeDofStart(OLD(k)) (FROM may be V itself).
template <class T>
void keepUnknowns(std::span<T> v, std::span<const T> from, std::span<const int32_t> old,
                  std::span<const int32_t> dofStart, std::span<const int32_t> unknowns, int32_t n) {
  int64_t q = 0;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t o = old[size_t(k - 1)];
    const int64_t s = dofStart[size_t(o - 1)], d = unknowns[size_t(o - 1)];
    for (int64_t j = 1; j <= d; ++j) v[size_t(q + j - 1)] = from[size_t(s + j - 1)];
    q += d;
  }
}

// The states of the kept elements one after the other: new element e's SIZE(e) values
// from OLDSTATE at START(OLD(e)) (1-based); returns the new length.
int64_t keepStates(std::span<double> state, std::span<const double> oldState, std::span<const int32_t> start,
                   std::span<const int32_t> size, std::span<const int32_t> old, int32_t n);

// The maps of the cut: column 1 old -> new (0 removed), column 2 new -> old.
struct CutMaps {
  std::span<const int32_t> nodeNew, nodeOld, elemNew, elemOld;
  int32_t nkn5 = 0, nel5 = 0;
};
CutMaps cutMaps();

struct PressureElements {
  rez::IntTable nodes, pairs;  // PresElemNodes (4 used), PresElemI162
  std::span<int32_t> inSet;    // PresElemI163
  std::span<double> loadA, loadB;
};
int32_t AKCUTD(const PressureElements& p, std::span<const int32_t> nodeNew, const arrays::IntArray& topdru,
               int32_t nadset);

// Face list: STARTS (FieldI62), ENTRIES (FieldI63). Returns the new length.
int32_t compactFaceList(std::span<int32_t> starts, std::span<int32_t> entries, std::span<const int32_t> old,
                        int32_t n);

void AKCUTL(const CutMaps& m);
int32_t AKCUTK(const CutMaps& m);
void AKCUTV(const CutMaps& m);
void AKCUTG();
void AKCUTR();

}  // namespace kovran::trim
