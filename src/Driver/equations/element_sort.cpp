// VSOREL1 / VSOREL2 / VSORELF / RSOREL1 / RSOREL2: the element sort and its undo.
#include "Driver/equations/element_sort.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/outer_faces.h"
#include "ElementLoops/address_tables.h"
#include "ElementLoops/element_partition.h"
#include "Output/derived/element_state_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kTypstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
constexpr arrays::IntArray kTypnod{arrays::arrayAt("ELEMTYP:TYPNOD")};
constexpr int32_t kRealWork = 20;  // the tenth real temporary field

int32_t nakel() { return NAKEL.get(); }

// A temporary field defined for a routine and released (1 x 1) when the scope ends.
class TempField {
 public:
  TempField(int32_t n, int32_t rows, int32_t cols) : n_(n) { TDAFL(0, n, std::max(rows, 1), std::max(cols, 1)); }
  ~TempField() { TDAFL(0, n_, 1, 1); }
  TempField(const TempField&) = delete;
  TempField& operator=(const TempField&) = delete;

 private:
  int32_t n_;
};

// Temporary field N with at least ROWS rows (contents kept).
void atLeast(int32_t n, int32_t rows) {
  FieldView<int32_t> f(FieldFamily::Temporary, n);
  if (f.size() < rows) TDAFL(-1, n, rows, 1);
}

// Pointer to the first value of a table of at least N values, or null when shorter
// (the table is then not in use). Valid only until the next field definition.
int32_t* ints(const FieldView<int32_t>& f, int64_t n) { return f.size() >= n ? f.span().data() : nullptr; }
double* reals(const FieldView<double>& f, int64_t n) { return f.size() >= n ? f.span().data() : nullptr; }

bool orderIsInput() {
  const int32_t n = nakel();
  FieldView<int32_t> t = intField(ifld::TrimI105);
  if (n < 1 || t.rows() < n || t.cols() < 2) return true;
  bool changed = false;
  MAPCHK(t.column(1).data(), n, t.column(2).data(), changed);
  return !changed;
}

// State-record starts and lengths of the elements in their current order.
void stateAddresses(int32_t* start, int32_t* size) {
  const int32_t n = nakel();
  ELVADR(intField(ifld::ElemTypeCode).span().data(), intField(ifld::TrimI4).span().data(), start, size, n,
         kTypstd, MXELTY.get(), MXMATY.get());
}

// ElemGroupState := its records moved: the record of length LEN(k) at FROM(k) of the
// copy goes to TO(k), for k over the records.
void moveStates(const std::vector<int64_t>& from, const std::vector<int64_t>& to, const std::vector<int32_t>& len,
                const char* routine) {
  FieldView<double> state = realField(rfld::ElemGroupState);
  const int64_t nstate = state.size();
  {
    FieldView<double> old(FieldFamily::Temporary, tfld::ElemGroupStateOld);
    if (old.size() < nstate) TDAFL(-1, tfld::ElemGroupStateOld, int32_t(nstate), 1);
  }
  FieldView<double> old(FieldFamily::Temporary, tfld::ElemGroupStateOld);
  double* s = state.span().data();
  double* o = old.span().data();
  RCOPYP(s, o, nstate);
  for (size_t k = 0; k < len.size(); ++k) {
    if (len[k] <= 0) continue;
    if (from[k] < 1 || to[k] < 1 || from[k] + len[k] - 1 > nstate || to[k] + len[k] - 1 > nstate)
      FEHMLD(41, routine, std::string(routine) + ": element state record outside ElemGroupState");
    RCOPYP(o + (from[k] - 1), s + (to[k] - 1), len[k]);
  }
  RSETZ(o, old.size(), 0.0);
}

// StabI181(e, j) := MAP(StabI181(e, j)) for the element references of the stabilisation
// elements; MAP is column C of TrimI105.
void renumberStabilisation(int32_t c) {
  const int32_t nst = NSTAEL.get();
  if (nst <= 0) return;
  FieldView<int32_t> st = intField(ifld::StabI181);
  FieldView<int32_t> t = intField(ifld::TrimI105);
  const int32_t n = nakel();
  if (st.rows() < nst || st.cols() < 2) return;
  for (int32_t j = 1; j <= 2; ++j)
    for (int32_t e = 1; e <= nst; ++e) {
      int32_t& v = st(e, j);
      if (v >= 1 && v <= n) v = t(v, c);
    }
}

// The element tables back in the order of input: new(TrimI105(i, 1)) := old(i).
void restoreTables() {
  const int32_t n = nakel();
  FieldView<int32_t> en = intField(ifld::ElemNodes);
  FieldView<int32_t> work(FieldFamily::Temporary, 10);
  FieldView<double> rwork(FieldFamily::Temporary, tfld::ElemD16);
  const int32_t* map = intField(ifld::TrimI105).column(1).data();
  int32_t* iw = work.span().data();
  double* rw = rwork.span().data();
  auto backInts = [&](int32_t* a) {
    if (!a) return;
    ICOPYP(a, iw, n);
    for (int32_t i = 0; i < n; ++i) a[map[i] - 1] = iw[i];
  };
  auto backReals = [&](double* a) {
    if (!a) return;
    RCOPYP(a, rw, n);
    for (int32_t i = 0; i < n; ++i) a[map[i] - 1] = rw[i];
  };
  for (int32_t c = 1; c <= en.cols(); ++c) backInts(en.column(c).data());
  backInts(ints(intField(ifld::ElemTypeCode), n));
  backInts(ints(intField(ifld::TrimI4), n));
  backInts(ints(intField(ifld::TrimI9), n));
  backReals(reals(realField(rfld::ElemThickness), n));
  backReals(reals(realField(rfld::ElemR8), n));
}

void identityOrder() {
  FieldView<int32_t> t = intField(ifld::TrimI105);
  IDPERM(t.column(1).data(), t.column(2).data(), nakel());
}

// RSOREL1 and RSOREL2 after the identity test; STATE: with the move of the state.
void undoSort(bool state, const char* routine) {
  const int32_t n = nakel();
  atLeast(tfld::ElemD16, n);
  FieldView<int32_t> en = intField(ifld::ElemNodes);
  TempField work(10, en.rows(), std::max(en.cols(), 2));
  if (TRCBCK(routine)) return;
  std::vector<int64_t> from, to;
  std::vector<int32_t> len;
  if (state) {
    IDAFL(-1, ifld::TrimI57, n, 1);
    if (TRCBCK(routine)) return;
    FieldView<int32_t> w(FieldFamily::Temporary, 10);
    stateAddresses(intField(ifld::TrimI57).span().data(), w.span().data());
    if (TRCBCK(routine)) return;
    from.assign(intField(ifld::TrimI57).span().begin(), intField(ifld::TrimI57).span().begin() + n);
  }
  restoreTables();
  if (state) {
    FieldView<int32_t> w(FieldFamily::Temporary, 10);
    int32_t* start = w.span().data();
    stateAddresses(start, start + n);
    if (TRCBCK(routine)) return;
    const int32_t* map = intField(ifld::TrimI105).column(1).data();
    to.resize(size_t(n));
    len.resize(size_t(n));
    for (int32_t e = 1; e <= n; ++e) {
      to[size_t(e - 1)] = start[map[e - 1] - 1];
      len[size_t(e - 1)] = start[n + map[e - 1] - 1];
    }
    // The starts now follow the restored order.
    ICOPYP(start, intField(ifld::TrimI57).span().data(), n);
    if (ELGOOC.get() == 0) moveStates(from, to, len, routine);
    if (TRCBCK(routine)) return;
  }
  renumberStabilisation(1);
  identityOrder();
}

}  // namespace

void VSORELF() {
  TraceScope trace("VSORELF");
  const int32_t n = nakel();
  if (n < 1) {
    NAFLA.set(0);
    MOOFA.set(0);
    return;
  }
  FieldView<int32_t> en = intField(ifld::ElemNodes);
  FieldView<int32_t> tc = intField(ifld::ElemTypeCode);
  const int32_t nrows = en.rows(), ncols = en.cols();
  if (nrows < n || tc.size() < n) {
    FEHMLD(41, "VSORELF", "VSORELF: element tables shorter than NAKEL");
    return;
  }

  // Outer faces.
  {
    const int64_t need = faceTableRows(tc.span().data(), n);
    if (need > 2147483647 / 6) FEHMLD(41, "VSORELF", "VSORELF: face table too large");
    const int32_t rows = int32_t(need);
    TempField faces(8, rows, 6);
    if (TRCBCK("VSORELF")) return;
    std::vector<int32_t> typnod(size_t(kTypnod.rows()));
    for (int64_t k = 1; k <= kTypnod.rows(); ++k) typnod[size_t(k - 1)] = kTypnod(k);
    BELTOP(en.span().data(), nrows, ncols, tc.span().data(), tempIntField(8).span().data(), rows,
           typnod.data(), int32_t(typnod.size()));
    if (TRCBCK("VSORELF")) return;
    const int32_t nafla = NAFLA.get();
    IDAFL(1, ifld::FaceI68, std::max(nafla, 1), 6);
    if (TRCBCK("VSORELF")) return;
    FieldView<int32_t> f68 = intField(ifld::FaceI68);
    ICPDIM(tempIntField(8).span().data(), rows, 6, f68.span().data(), f68.rows(), 6);
  }

  // Keys, identity order and block lengths.
  TempField blenField(8, n, 1), permField(9, n, 1), keyField(10, n, 1);
  if (TRCBCK("VSORELF")) return;
  const int32_t mxmaty = MXMATY.get(), blockl = BLOCKL.get();
  int32_t* blen = tempIntField(8).span().data();
  int32_t* perm = tempIntField(9).span().data();
  int32_t* key = tempIntField(10).span().data();
  {
    FieldView<int32_t> m4 = intField(ifld::TrimI4), m9 = intField(ifld::TrimI9);
    const bool has4 = m4.size() >= n, has9 = m9.size() >= n;
    const int32_t* t = tc.span().data();
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t ty = t[i - 1], m = has4 ? m4(i) : 0, s = has9 ? m9(i) : 0;
      key[i - 1] = 10000 * ty + 100 * m + s;
      perm[i - 1] = i;
      int32_t l = 0;
      if (ty >= 1 && ty <= 50 && m >= 1 && m <= mxmaty) l = kTypstd(int64_t(ty) + 50 * int64_t(m - 1) + 50 * int64_t(mxmaty) * 5);
      blen[i - 1] = l > 0 ? l : std::max(blockl, 1);
    }
  }
  int32_t nchg = 0;
  for (int32_t i = 1; i < n; ++i)
    if (key[i] != key[i - 1]) ++nchg;
  int32_t dopart = (!ASSINO.get() && MOOFA.get() > 0) ? 1 : 0;
  int32_t ngrp = 0;
  ELGRAF(key, perm, blen, n, ngrp, nchg, dopart);
  if (TRCBCK("VSORELF")) return;

  const int32_t nthr = ANZPRZ.get();
  if (dopart > 0) {
    IDAFL(1, ifld::FieldI40, ngrp, 9 * nthr);
    if (TRCBCK("VSORELF")) return;
    FieldView<int32_t> f40 = intField(ifld::FieldI40);
    PRTCPY(f40.span().data(), f40.rows(), ngrp, nthr);
  } else {
    MOOFA.set(0);
  }

  if (nchg > 0) {
    // The undo needs the order record: a mesh without one starts it as the identity.
    if (intField(ifld::TrimI105).rows() < n || intField(ifld::TrimI105).cols() < 2) {
      IDAFL(1, ifld::TrimI105, n, 2);
      if (TRCBCK("VSORELF")) return;
      identityOrder();
    }
    TDAFL(0, 10, nrows, ncols);
    TempField rtemp(kRealWork, n, 1);
    if (TRCBCK("VSORELF")) return;
    FieldView<int32_t> t105 = intField(ifld::TrimI105);
    ELPERM(en.span().data(), nrows, ncols, tc.span().data(), ints(intField(ifld::TrimI4), n),
           ints(intField(ifld::TrimI9), n), t105.span().data(), t105.rows(), reals(realField(rfld::ElemThickness), n),
           reals(realField(rfld::ElemR8), n), tempIntField(9).span().data(), tempIntField(8).span().data(),
           tempRealField(kRealWork).span().data(), tempIntField(10).span().data(), n);
  }
}

void VSOREL2() {
  TraceScope trace("VSOREL2");
  const int32_t n = std::max(nakel(), 1);
  IDAFL(1, ifld::TrimI57, n, 1);
  RDAFL(1, rfld::ElemR8, n, 1);
  if (TRCBCK("VSOREL2")) return;
  VSORELF();
  if (TRCBCK("VSOREL2")) return;
  renumberStabilisation(2);
}

InputOrder InputOrder::current() {
  InputOrder o;
  const FieldView<int32_t> t = intField(ifld::TrimI105);
  if (nakel() >= 1 && t.rows() >= nakel() && t.cols() >= 2) {
    o.toPosition_ = t.column(1).data();
    o.toElement_ = t.column(2).data();
  }
  return o;
}

void VSOREL1() {
  TraceScope trace("VSOREL1");
  const int32_t n = nakel();
  IDAFL(1, ifld::TrimI57, std::max(n, 1), 1);
  RDAFL(1, rfld::ElemR8, std::max(n, 1), 1);
  if (TRCBCK("VSOREL1")) return;
  if (n < 1) {
    VSORELF();
    return;
  }
  atLeast(tfld::ElemD1, n);
  atLeast(tfld::FieldD6, n);
  if (TRCBCK("VSOREL1")) return;
  stateAddresses(tempIntField(tfld::ElemD1).span().data(), tempIntField(tfld::FieldD6).span().data());
  if (TRCBCK("VSOREL1")) return;
  // Where each element was in the order of input before the sort.
  const std::vector<int32_t> before = [&] {
    FieldView<int32_t> t = intField(ifld::TrimI105);
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) v[size_t(i - 1)] = (t.rows() >= n && t.cols() >= 2) ? t(i, 1) : i;
    return v;
  }();
  VSORELF();
  if (TRCBCK("VSOREL1")) return;
  stateAddresses(intField(ifld::TrimI57).span().data(), tempIntField(tfld::FieldD6).span().data());
  if (TRCBCK("VSOREL1")) return;

  // Old position i went to the position now holding input element before(i).
  std::vector<int64_t> from(static_cast<size_t>(n)), to(static_cast<size_t>(n));
  std::vector<int32_t> len(static_cast<size_t>(n));
  {
    FieldView<int32_t> t = intField(ifld::TrimI105);
    const bool recorded = t.rows() >= n && t.cols() >= 2;
    FieldView<int32_t> d1(FieldFamily::Temporary, tfld::ElemD1), d6(FieldFamily::Temporary, tfld::FieldD6);
    FieldView<int32_t> t57 = intField(ifld::TrimI57);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t p = recorded ? t(before[size_t(i - 1)], 2) : i;
      from[size_t(i - 1)] = d1(i);
      to[size_t(i - 1)] = t57(p);
      len[size_t(i - 1)] = d6(p);
    }
  }
  if (ELGOOC.get() == 0) moveStates(from, to, len, "VSOREL1");
  if (TRCBCK("VSOREL1")) return;
  renumberStabilisation(2);
}

void RSOREL1() {
  TraceScope trace("RSOREL1");
  if (orderIsInput()) {
    AKTABR(4);
    return;
  }
  undoSort(true, "RSOREL1");
  if (TRCBCK("RSOREL1")) return;
  AKTABR(4);
}

void RSOREL2() {
  TraceScope trace("RSOREL2");
  if (orderIsInput()) return;
  undoSort(false, "RSOREL2");
}

}  // namespace kovran
