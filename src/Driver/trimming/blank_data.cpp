#include "Driver/trimming/blank_data.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Input/job/pressure_patches.h"
#include "Model/symmetry_edges.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran::trim {

using rez::fieldTable;

namespace {

template <class T>
void keepFieldRows(const FieldView<T>& f, std::span<const int32_t> old, int32_t n) {
  keepRows(fieldTable(f), old, n);
}

// Rows of F (at least COLS columns) taken as a table of COLS columns with the stride of
// its own rows.
template <class T>
rez::Table<T> firstColumns(const FieldView<T>& f, int32_t cols) {
  rez::Table<T> t = fieldTable(f);
  t.cols = std::min<int64_t>(t.cols, cols);
  return t;
}

// F as ROWS x COLS (the stride of another field); an empty table when F is smaller.
template <class T>
rez::Table<T> withStride(const FieldView<T>& f, int64_t rows, int64_t cols) {
  rez::Table<T> t = fieldTable(f);
  if (t.size() < rows * cols) return {};
  t.rows = rows, t.cols = cols;
  return t;
}

}  // namespace

CutMaps cutMaps() {
  const auto em = intField(ifld::TrimI212), nm = intField(ifld::TrimI213);
  const int32_t nkn5 = var::NKN5, nel5 = var::NEL5;
  return {nm.column(1), nm.column(2).first(size_t(nkn5)), em.column(1), em.column(2).first(size_t(nel5)), nkn5,
          nel5};
}

int64_t keepStates(std::span<double> state, std::span<const double> oldState, std::span<const int32_t> start,
                   std::span<const int32_t> size, std::span<const int32_t> old, int32_t n) {
  int64_t c = 0;
  for (int32_t e = 1; e <= n; ++e) {
    const int64_t len = size[size_t(e - 1)];
    if (len <= 0) continue;
    const int64_t from = start[size_t(old[size_t(e - 1)] - 1)];
    if (from >= 1 && from + len - 1 <= int64_t(oldState.size()) && c + len <= int64_t(state.size()))
      std::copy_n(oldState.begin() + (from - 1), len, state.begin() + c);
    c += len;
  }
  return c;
}

int32_t AKCUTD(const PressureElements& p, std::span<const int32_t> nodeNew, const arrays::IntArray& topdru,
               int32_t nadset) {
  auto map = [&](int32_t x) { return x >= 1 && size_t(x) <= nodeNew.size() ? nodeNew[size_t(x - 1)] : 0; };
  int32_t n = 0;
  for (int32_t j = 1; j <= nadset; ++j) {
    const int32_t f = topdru(j, 3), c = topdru(j, 4);
    int32_t r = 0;
    for (int32_t q = f; q < f + c; ++q) {
      const int32_t a = map(p.nodes(q, 1)), b = map(p.nodes(q, 2)), d = map(p.nodes(q, 3));
      const int32_t x = p.nodes(q, 4);
      if (a == 0 || b == 0 || d == 0 || (x != 0 && map(x) == 0)) continue;
      ++n, ++r;
      p.nodes(n, 1) = a, p.nodes(n, 2) = b, p.nodes(n, 3) = d;
      p.nodes(n, 4) = x != 0 ? map(x) : 0;
      p.loadA[size_t(n - 1)] = p.loadA[size_t(q - 1)];
      p.loadB[size_t(n - 1)] = p.loadB[size_t(q - 1)];
      p.inSet[size_t(n - 1)] = r;
      p.pairs(n, 1) = n, p.pairs(n, 2) = n;
    }
    topdru(j, 4) = r;
    topdru(j, 3) = n - r + 1;
  }
  return n;
}

int32_t compactFaceList(std::span<int32_t> starts, std::span<int32_t> entries, std::span<const int32_t> old,
                        int32_t n) {
  int32_t t = 0;
  int32_t first = n >= 1 ? starts[size_t(old[0] - 1)] : 1;  // old node's range, read before it is overwritten
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t o = old[size_t(k - 1)];
    const int32_t from = k == 1 ? first : starts[size_t(o - 1)], to = starts[size_t(o)];
    for (int32_t i = from; i < to; ++i) entries[size_t(t++)] = entries[size_t(i - 1)];
    if (k < n) first = starts[size_t(old[size_t(k)] - 1)];
    starts[size_t(k)] = t + 1;
  }
  return t;
}

void AKCUTL(const CutMaps& m) {
  keepRows(withStride(realField(rfld::NodeFrames), intField(ifld::NodeI50).rows(), 9), m.nodeOld, m.nkn5);
  keepFieldRows(intField(ifld::NodeI49), m.nodeOld, m.nkn5);
  keepFieldRows(intField(ifld::NodeI50), m.nodeOld, m.nkn5);
  if (var::MKMITF) keepFieldRows(intField(ifld::NodeI166), m.nodeOld, m.nkn5);
  // The frames and directors of the shells move whatever the contact asks.
  if (var::SHELLM) {
    keepRows(firstColumns(realField(rfld::NodeRotations), 9), m.nodeOld, m.nkn5);
    keepRows(firstColumns(realField(rfld::NodeDirectors), 3), m.nodeOld, m.nkn5);
  }
  if (var::BMFLAG) keepFieldRows(intField(ifld::ElemI185), m.elemOld, m.nel5);
  if (var::MKMITF || var::BMFLAG) keepRows(firstColumns(realField(rfld::NodeR184), 2), m.nodeOld, m.nkn5);
}

int32_t AKCUTK(const CutMaps& m) {
  if (var::MKDEF != 0) {
    keepFieldRows(realField(rfld::NodeR71), m.nodeOld, m.nkn5);
    keepRows(withStride(intField(ifld::NodeI72), realField(rfld::NodeR71).rows(), 2), m.nodeOld, m.nkn5);
  }
  if (var::MOOKO == 0) return 0;
  const int32_t rows = intField(ifld::NodeContactFaces).rows();
  for (const int32_t f : {ifld::NodeContactFaces, ifld::NodeI66})
    keepRows(withStride(intField(f), rows, 2), m.nodeOld, m.nkn5);
  const auto starts = intField(ifld::FieldI62).span();
  if (m.nkn5 < 1 || starts.size() < size_t(m.nodeOld[size_t(m.nkn5 - 1)]) + 1) return 0;
  return compactFaceList(starts, intField(ifld::FieldI63).span(), m.nodeOld, m.nkn5);
}

void AKCUTV(const CutMaps& m) {
  if (var::MOOVOL == 1) {
    const int32_t rows = realField(rfld::ElemVolumeLoadB).rows();
    for (const int32_t f : {rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB})
      keepRows(withStride(realField(f), rows, 3), m.elemOld, m.nel5);
  }
  if (var::MEMTYP == 0 && var::MITSYM) keepFieldRows(intField(ifld::NodeI17), m.nodeOld, m.nkn5);
}

void AKCUTG() {
  const int32_t nakkn = var::NAKKN, nakel = var::NAKEL, nsysfr = std::max<int32_t>(var::NSYSFR, 1);
  if (var::MOOVOL == 1) {
    RDAFL(0, rfld::DofVolumeLoad, nsysfr, 1);
    RDAFLU(1, rfld::ElemVolumeLoadA, std::max(nakel, 1), 3);
    RDAFLU(1, rfld::ElemVolumeLoadB, std::max(nakel, 1), 3);
    if (TRCBCK("AKCUTG")) return;
  }
  if (var::MEMTYP == 0 && var::MITSYM) {
    IDAFLU(1, ifld::NodeI17, std::max(nakkn, 1), 1);
    if (TRCBCK("AKCUTG")) return;
    BAUSYM(1);
  }
  if (var::MOODL == 1) {
    const int32_t nakde = std::max<int32_t>(var::NAKDE, 1);
    RDAFLU(1, rfld::PresElemLoadA, nakde, 1);
    RDAFLU(1, rfld::PresElemLoadB, nakde, 1);
    RDAFLU(1, rfld::DofPressureLoad, nsysfr, 1);
    if (TRCBCK("AKCUTG")) return;
    IDAFLU(1, ifld::PresElemNodes, nakde, var::MXKNDE);
    IDAFLU(1, ifld::PresElemI162, nakde, 2);
    IDAFLU(1, ifld::PresElemI163, nakde, 1);
    if (TRCBCK("AKCUTG")) return;
    CHKDRK();
  }
}

void AKCUTR() {
  if (var::IFKB > 0) {
    const int32_t nakkn = std::max<int32_t>(var::NAKKN, 1);
    RDAFL(-1, rfld::NodeR68, nakkn, 1);
    if (TRCBCK("AKCUTR")) return;
    IDAFL(-1, ifld::NodeI69, nakkn, 1);
    if (TRCBCK("AKCUTR")) return;
    var::NHFLAG = 0;
  }
  if (var::ITLIN == 4) {
    TDAFL(-1, tfld::DofD15, std::max<int32_t>(var::NSYSFR, 1), 1);
    if (TRCBCK("AKCUTR")) return;
  }
}

}  // namespace kovran::trim
