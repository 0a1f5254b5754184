// KEUST1 / KEUST2: the equation system's set-up and tear-down, with the completion of
// a pending node reordering.
#include "Driver/equations/equation_structure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_checks.h"
#include "Solver/Zelmar_PKesto/matrix_structure.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"

namespace kovran {

using namespace kovran::var;

namespace {

int32_t kind() { return LSMEMO.get(); }

// The two maps, checked to be inverse permutations of 1..N.
struct Maps {
  std::vector<int32_t> a, b;  // 0-based vectors of 1-based node numbers
};

Maps readMaps(int32_t n) {
  FieldView<int32_t> fa = intField(ifld::NodeNumMapA), fb = intField(ifld::NodeNumMapB);
  Maps m;
  if (fa.size() < n || fb.size() < n) {
    msgLine(" KEUST: NodeNumMapA / NodeNumMapB hold fewer values than NAKKN.");
    PRGEND("KEUST: node-number maps too short");
  }
  m.a.assign(fa.span().begin(), fa.span().begin() + n);
  m.b.assign(fb.span().begin(), fb.span().begin() + n);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = m.a[i - 1];
    if (k < 1 || k > n || m.b[k - 1] != i) {
      msgLine(" KEUST: NodeNumMapA and NodeNumMapB are no inverse permutations.");
      PRGEND("KEUST: node-number maps not inverse");
    }
  }
  return m;
}

// New row k := old row MAP(k) for the first N rows of every column.
template <class T>
void gatherRows(const FieldView<T>& f, const std::vector<int32_t>& map, int32_t n) {
  if (f.rows() < n || n < 1) return;
  auto s = f.span();
  const std::vector<T> old(s.begin(), s.end());
  const int64_t rows = f.rows();
  for (int32_t c = 0; c < f.cols(); ++c)
    for (int32_t k = 0; k < n; ++k) s[c * rows + k] = old[c * rows + map[k] - 1];
}

// Node numbers V (1..N) in the first COUNT entries of the chosen places become MAP(V).
void renumber(int32_t* v, int64_t count, const std::vector<int32_t>& map, int32_t n) {
  for (int64_t i = 0; i < count; ++i)
    if (v[i] >= 1 && v[i] <= n) v[i] = map[v[i] - 1];
}

// The reordering, steps R1 to R7; SECOND: the KEUST2 form.
struct Reorder {
  const Maps& m;
  bool second;
  int32_t nakkn, nsysfr;
  std::vector<int32_t> q7, q8, ndofNew;

  const std::vector<int32_t>& m1() const { return second ? m.b : m.a; }
  const std::vector<int32_t>& m2() const { return second ? m.a : m.b; }

  // R1 EQPERM: Q8 old equation -> new, Q7 its inverse.
  void eqperm() {
    const size_t len = (size_t)std::max(nsysfr, nakkn) + 1;
    q7.assign(len, 0);
    q8.assign(len, 0);
    for (int32_t e = 1; e <= nsysfr; ++e) q7[e - 1] = q8[e - 1] = e;
    auto ndof = intField(ifld::NodeI5).span();
    auto start = intField(ifld::NodeDofStart).span();
    std::vector<int32_t> ns(nakkn + 1, 0);
    for (int32_t k = 1; k <= nakkn; ++k) ns[k] = ns[k - 1] + ndof[m.a[k - 1] - 1];
    for (int32_t i = 1; i <= nakkn; ++i)
      for (int32_t j = 1; j <= ndof[i - 1]; ++j) q8[start[i - 1] + j - 1] = ns[m.b[i - 1] - 1] + j;
    for (int32_t e = 1; e <= nsysfr; ++e) q7[q8[e - 1] - 1] = e;
  }

  // R2 EQREMP: equation numbers of the tying conditions.
  void eqremp() {
    if (BEDEVE.get() <= 0) return;
    FieldView<int32_t> f = intField(ifld::FieldI74);
    auto s = f.span();
    const std::vector<int32_t>& q = second ? q8 : q7;
    for (int64_t i = 0; i + 1 < f.rows() && i < (int64_t)s.size(); ++i)
      if (s[i] >= 1 && s[i] <= nsysfr) s[i] = q[s[i] - 1];
  }

  // R3 FACREN, R4 SURREN and CNTPRM, R5 FRMPRM.
  void nodeData() {
    if (MKDEF.get() != 0) {
      FieldView<int32_t> f = intField(ifld::FaceI68);
      const int32_t nafla = std::min(NAFLA.get(), f.rows());
      const bool flat = AXISYM.get() || PLANE.get();
      const int32_t ncol = std::min(flat ? 2 : 4, f.cols());
      for (int32_t c = 1; c <= ncol && nafla > 0; ++c)
        renumber(f.column(c).data(), nafla, m1(), nakkn);
    }
    if (MOOKO.get() != 0) {
      FieldView<int32_t> f = intField(ifld::FieldI64);
      renumber(f.span().data(), std::min<int64_t>(NAOKN.get(), f.size()), m1(), nakkn);
      gatherRows(intField(ifld::NodeContactFaces), m2(), nakkn);
      gatherRows(intField(ifld::NodeI66), m2(), nakkn);
      gatherRows(realField(rfld::NodeR7), m2(), nakkn);
    }
    gatherRows(intField(ifld::NodeI49), m2(), nakkn);
    gatherRows(realField(rfld::NodeFrames), m2(), nakkn);
  }

  // R6 DOFNEW: the new NDOF into NodeD2; OS(k) into Q8, NS'(k) into Q7.
  void dofnew() {
    if (tempIntField(tfld::NodeD2).size() < nakkn) TDAFL(0, tfld::NodeD2, std::max(nakkn, 1), 1);
    auto ndof = intField(ifld::NodeI5).span();
    auto start = intField(ifld::NodeDofStart).span();
    auto d2 = tempIntField(tfld::NodeD2).span();
    ndofNew.assign(nakkn, 0);
    int32_t sum = 0;
    for (int32_t k = 1; k <= nakkn; ++k) {
      ndofNew[k - 1] = d2[k - 1] = ndof[m.a[k - 1] - 1];
      q8[k - 1] = start[m.a[k - 1] - 1];
      q7[k - 1] = sum;
      sum += ndofNew[k - 1];
    }
  }

  // R7 VECPRM on one per-equation vector. The KEUST1 form brings a vector in the new
  // order back to the current one; the KEUST2 form gathers it into the new order, as
  // the node tables and coordinates are.
  template <class T>
  void vecprm(const FieldView<T>& f) {
    if (f.size() < nsysfr || nsysfr < 1) return;
    auto v = f.span();
    const std::vector<T> copy(v.begin(), v.begin() + nsysfr);
    for (int32_t k = 1; k <= nakkn; ++k)
      for (int32_t j = 1; j <= ndofNew[k - 1]; ++j) {
        const int32_t os = q8[k - 1] + j, ns = q7[k - 1] + j;
        if (second)
          v[ns - 1] = copy[os - 1];
        else
          v[os - 1] = copy[ns - 1];
      }
  }

  void vectors() {
    vecprm(intField(ifld::DofI18));
    vecprm(realField(rfld::DofIncrDisp));
    if (MOOKO.get() != 0) vecprm(realField(rfld::DofR67));
    if (BMFLAG.get()) vecprm(realField(rfld::DofR186));
    for (int32_t f : {rfld::DofR9, rfld::DofTotalDisp, rfld::DofR36, rfld::DofR41, rfld::DofR42,
                      rfld::DofR43, rfld::DofR45, rfld::DofDamping})
      vecprm(realField(f));
    if (MOOSI.get() != 0 && LKLEMM.get())
      vecprm(realField(rfld::DofR182));
  }

  void run() {
    eqperm();
    eqremp();
    nodeData();
    dofnew();
    vectors();
  }

  // R8 (KEUST2 only): node tables, coordinates, NDOF, maps back to the identity.
  void completeModel() {
    auto nodren = [&](int32_t field, bool used) {
      if (!used) return;
      auto s = intField(field).span();
      renumber(s.data(), (int64_t)s.size(), m.b, nakkn);
    };
    nodren(ifld::ElemNodes, true);
    nodren(ifld::StabElemNodes, NSTAEL.get() > 0);
    nodren(ifld::FieldI112, NVERBE.get() > 0);
    nodren(ifld::LinkNodes, NVERKO.get() > 0);
    gatherRows(realField(rfld::NodeCoords), m.a, nakkn);
    auto ndof = intField(ifld::NodeI5).span();
    std::copy(ndofNew.begin(), ndofNew.end(), ndof.begin());
    IDPERM(intField(ifld::NodeNumMapA).span().data(), intField(ifld::NodeNumMapB).span().data(),
           nakkn);
  }
};

bool pending(int32_t nakkn) {
  if (intField(ifld::NodeNumMapA).size() < nakkn || intField(ifld::NodeNumMapB).size() < nakkn)
    return false;
  bool changed = false;
  MAPCHK(intField(ifld::NodeNumMapA).span().data(), nakkn, intField(ifld::NodeNumMapB).span().data(),
         changed);
  return changed;
}

void startsFromCounts() {
  const int32_t nakkn = NAKKN.get();
  if (nakkn <= 0) {
    NSYSFR.set(0);
    return;
  }
  if (intField(ifld::NodeI5).size() < nakkn) return;
  if (intField(ifld::NodeDofStart).size() < (int64_t)nakkn + 1) IDAFL(0, ifld::NodeDofStart, nakkn + 1, 1);
  ADRSUM(intField(ifld::NodeI5).span().data(), intField(ifld::NodeDofStart).span().data(), nakkn);
}

}  // namespace

void IDPERM(int32_t* a, int32_t* b, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) a[i - 1] = b[i - 1] = i;
}

void MAPCHK(const int32_t* a, int32_t n, const int32_t* b, bool& changed) {
  changed = false;
  for (int32_t i = 1; i <= n && !changed; ++i) changed = a[i - 1] != i || b[i - 1] != i;
}

void KEUST1() {
  // A model without nodes has no equations and nothing for the solver to analyse.
  if (NAKKN.get() <= 0) {
    NSYSFR.set(0);
    LENROW.set(0);
    return;
  }
  const int32_t k = kind();
  if (k < 1 || k > 3) {
    msgLine(" KEUST1: solver kind LSMEMO =" + std::to_string(k) + " does not exist (1, 2 or 3).");
    PRGEND("KEUST1: unknown solver kind LSMEMO");
  }
  OPKINI();
  if (TRCBCK("KEUST1")) return;
  if (k == 1) HULLOS();
  SOLMEM(0);
  if (TRCBCK("KEUST1")) return;
  const int32_t nakkn = NAKKN.get();
  int32_t total = 0;
  PTRBLD(total, nakkn, intField(ifld::NodeI21).span().data(), intField(ifld::NodeI22).span().data(),
         smemInts(smem::SXADJ).data());
  IDAFL(0, ifld::FieldI23, std::max(total + nakkn, 1), 1);
  if (TRCBCK("KEUST1")) return;
  if (k == 2) GRALOS();
  const int32_t nsysfr = NSYSFR.get();
  OPKBEL(total, nsysfr, nakkn);
  if (TRCBCK("KEUST1")) return;
  if (BMFLAG.get())
    KOMLOB(0);
  else
    KOMLOS(0);
  if (TRCBCK("KEUST1")) return;
  for (int32_t f : {ifld::NodeI21, ifld::NodeI22, ifld::FieldI23}) IDAFL(0, f, 1, 1);
  if (pending(nakkn)) {
    const Maps m = readMaps(nakkn);
    Reorder r{m, false, nakkn, nsysfr, {}, {}, {}};
    r.run();
  }
  if (TRCBCK("KEUST1")) return;
  if (IVLLGS.get() == 1) {
    TDAFL(0, tfld::DofD17, std::max(nsysfr, 1), 1);
    if (TRCBCK("KEUST1")) return;
  }
  FLSYSK();
  TRCBCK("KEUST1");
}

void KEUST2(bool flag) {
  SOLMEM(2);
  if (TRCBCK("KEUST2")) return;
  if (kind() == 3) DLSYSK();
  const int32_t nakkn = NAKKN.get();
  if (flag && pending(nakkn)) {
    startsFromCounts();
    const Maps m = readMaps(nakkn);
    Reorder r{m, true, nakkn, NSYSFR.get(), {}, {}, {}};
    r.run();
    r.completeModel();
  }
  startsFromCounts();
}

void FLSYSK() {
  const int64_t lk1 = LK1.get(), lk2 = LK2.get();
  const int64_t lkmax = lk1 + lk2;
  LKMAX.set((int32_t)std::min<int64_t>(lkmax, INT32_MAX));
  const int64_t mxelfr = MXELFR.get();
  const int64_t need = lkmax + (mxelfr * mxelfr + MXRWOK.get()) *
                                   (int64_t)MXVREL.get() +
                       LENROW.get();
  bool fail = false;
  CHKMRS(need, "R", fail);
  if (fail) {
    openUnitByName("IKSYSM");
    SYSMIO.set(1);
  }
  LKMIN.set(LKMAX.get());
  LK.set(LKMAX.get());
  if (SYSMIO.get() == 0) {
    SDAFL(smem::SYSMCP, LENROW.get());
    if (TRCBCK("FLSYSK")) return;
  }
  SDAFL(smem::SYSMTX, lk1);
  if (TRCBCK("FLSYSK")) return;
  SDAFL(smem::SYSMTP, lk2);
  TRCBCK("FLSYSK");
}

void DLSYSK() {
  const int32_t io = SYSMIO.get();
  if (io == 0) SDAFL(smem::SYSMCP, 0);
  if (io == 1) {
    UNTCLS("IKSYSM", "DELETE");
    SYSMIO.set(0);
  }
}

}  // namespace kovran
