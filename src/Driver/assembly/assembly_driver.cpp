// Assembly driver, address tables and the diagonal terms.
#include "Driver/assembly/assembly_driver.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/buildup_terms.h"
#include "Driver/assembly/edge_strips.h"
#include "Driver/assembly/element_assembly.h"
#include "Driver/assembly/friction_terms.h"
#include "Driver/assembly/matrix_frames.h"
#include "Driver/assembly/multiplier_rows.h"
#include "Driver/assembly/recovery.h"
#include "Driver/assembly/stabilisation_assembly.h"
#include "Driver/assembly/trim_stabilisation.h"
#include "Driver/equations/multiplier_fields.h"
#include "ElementLoops/address_tables.h"
#include "ElementLoops/element_loops.h"
#include "Element/common/convergence_factor.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

namespace {

using var::DAESFC;

int32_t vmemLength(int32_t n) { return vmemControl().length[n]; }

// The largest slot pointer of ADRKEN, the length of the slot array: taken once per table
// (AUFADR, the only writer of ADRKEN, forgets it) instead of a scan on every assembly.
struct SlotCount {
  const int32_t* table = nullptr;
  int64_t length = 0, largest = 0;
};
SlotCount g_slotCount;

int64_t slotCount() {
  const std::span<int32_t> adrken = vmemInts(vmem::ADRKEN);
  if (adrken.data() != g_slotCount.table || int64_t(adrken.size()) != g_slotCount.length)
    g_slotCount = {adrken.data(), int64_t(adrken.size()),
                   adrken.empty() ? 0 : *std::max_element(adrken.begin(), adrken.end())};
  return g_slotCount.largest;
}

// The slot tables of the same-order assembly exist for the current structure.
bool slotTables() {
  const int64_t np = int64_t(MXELFR.get()) * (MXELFR.get() + 1) / 2;
  return vmemLength(vmem::ADRKEN) > 1 && vmemLength(vmem::EIADR) >= int64_t(NAKEL.get()) * np;
}

// Position tables of the plain scatter exist.
bool positionTables() {
  const int64_t np = int64_t(MXELFR.get()) * (MXELFR.get() + 1) / 2;
  return vmemLength(vmem::EIADR) >= int64_t(NAKEL.get()) * np && np > 0;
}

void releaseTables() {
  VDAFL(vmem::EIADR, 0);
  VDAFL(vmem::ADRKEN, 0);
}

void stopTimer() { PHZEIT("AUFBA0", IASSEM.get(), 1); }

// AUFSYM and AUFKRB on the current structure.
void edgeStrips(int32_t n) {
  if (n < 1 || (!MITSYM.get() && !(KNTSWC.get() && MOOKO.get() != 0))) return;
  if (tempRealField(tfld::ElemD16).size() < n) {
    TDAFL(1, tfld::ElemD16, n, 1);
    if (TRCBCK("AUFBAU")) return;
  }
  const double* u = systemVector(rfld::DofR36);
  if (!u) return;
  auto x = realField(rfld::NodeCoords);
  auto en = intField(ifld::ElemNodes);
  auto st = intField(ifld::NodeDofStart);
  auto t = realField(rfld::ElemThickness);
  double* work = tempRealField(tfld::ElemD16).span().data();
  if (MITSYM.get()) {
    auto sym = intField(ifld::SymNodeData);
    auto state = realField(rfld::ElemGroupState);
    AUFSYM(x.span().data(), x.rows(), en.span().data(), en.rows(), en.cols(), st.span().data(), st.rows(),
           t.span().data(), state.size() > 0 ? state.span().data() : nullptr, state.size(), u, n,
           LENROW.get(), sym.size() > 0 ? sym.span().data() : nullptr, sym.rows(), sym.cols(), work);
  }
  if (KNTSWC.get() && MOOKO.get() != 0) {
    auto faces = realField(rfld::FieldR62);
    auto nf = intField(ifld::NodeContactFaces);
    AUFKRB(x.span().data(), x.rows(), en.span().data(), en.rows(), en.cols(), st.span().data(), st.rows(),
           t.span().data(), u, n, faces.size() > 0 ? faces.span().data() : nullptr, faces.rows(),
           faces.cols(), nf.size() > 0 ? nf.span().data() : nullptr, nf.rows(), nf.cols(), LENROW.get(),
           work);
  }
}

}  // namespace

void PARMEM() {
  if (ELGOOC.get() == 1) FEHMLD(105, "PARMEM", "");
}

int64_t assemblySlotCount() { return ASSINO.get() && slotTables() ? std::max<int64_t>(slotCount(), 0) : 0; }

void AUFADR() {
  // New tables, new slot count.
  VDAFL(vmem::VBRKB, 0);
  g_slotCount = {};
  std::string reason;
  if (LKVOLL.get()) reason = "FULL ELEMENT MATRICES";
  if (LDEVOL.get()) reason = "DEGENERATED ELEMENT WITH A REPEATED NODE";
  if (!reason.empty()) OPTASS.set(0);
  if (reason.empty() && LSSODU.get() != 1) reason = "UNSYMMETRIC SOLVE";
  if (OPTASS.get() <= 0 || LSSODU.get() != 1) {
    // No tables: none of an old structure may survive.
    releaseTables();
    if (ASSINO.get()) WRNMLD(24, "AUFADR", reason.empty() ? "NO PRECOMPUTED ADDRESSES (OPTASS 0)" : reason);
    return;
  }
  const int64_t nakel = NAKEL.get(), np = int64_t(MXELFR.get()) * (MXELFR.get() + 1) / 2;
  const int64_t nnz = (int64_t)smemInts(smem::SROWI).size();
  VDAFL(vmem::EIADR, -std::max<int64_t>(nakel * np, 1));
  if (TRCBCK("AUFADR")) return;
  int64_t s = 0;
  if (ASSINO.get()) {
    TDADEF("I", 9, s, std::max<int32_t>(NAKEL.get(), 1), 1);
    TDADEF("I", 10, s, int32_t(std::max<int64_t>(nnz, 1)), 1);
    VDAFL(vmem::ADRKEN, -std::max<int64_t>((nnz + 1) * NAKBLK.get(), 2));
  } else {
    TDADEF("I", 9, s, 1, 1);
    TDADEF("I", 10, s, 1, 1);
    VDAFL(vmem::ADRKEN, 1);
  }
  if (TRCBCK("AUFADR")) return;
  auto en = intField(ifld::ElemNodes);
  const int32_t nrows = en.rows(), ncols = en.cols();
  int32_t* cnte = ASSINO.get() ? ScratchView<int32_t>('I', 9).span().data() : nullptr;
  int32_t* cntp = ASSINO.get() ? ScratchView<int32_t>('I', 10).span().data() : nullptr;
  INSADR(en.span().data(), nrows, ncols, intField(ifld::NodeDofStart).span().data(),
         vmemInts(vmem::EIADR).data(), NAKEL.get(), int32_t(np), smemInts(smem::SCOLS).data(), NSYSFR.get(),
         smemInts(smem::SROWI).data(), int32_t(nnz), vmemInts(vmem::ADRKEN).data(), int32_t(nnz + 1),
         NAKBLK.get(), cnte, cntp, ASSINO.get());
  TDADEF("I", 10, s, 1, 1);
  TDADEF("I", 9, s, 1, 1);
}

void AUFBAC(int32_t unit) {
  if (ASSINO.get() && slotTables()) {
    const int64_t m = slotCount();
    // The slot array stays while the equation structure stands (AUFADR releases it): no
    // fresh pages to fault in on every assembly.
    if (m <= 0 || vmemLength(vmem::VBRKB) < m) EXRMEM(m);
    if (vmemLength(vmem::VBRKB) > 0) {
      ASSEK1(unit, m);
      return;
    }
    ASSINO.set(false);
    WRNMLD(24, "AUFBAC", "");
    OPTASS.set(1);
    AUFADR();
    if (TRCBCK("AUFBAC")) return;
  }
  // The work rows of the kernels without addresses.
  if ((LSSODU.get() != 1 || OPTASS.get() <= 0 || !positionTables()) && vmemLength(vmem::VRTMP) == 0) {
    VDAFL(vmem::VRTMP, int64_t(NSYSFR.get()) * teamSize());
    if (TRCBCK("AUFBAC")) return;
    auto w = vmemReals(vmem::VRTMP);
    RSETZ(w.data(), int64_t(w.size()), 0.0);
  }
  if (LSSODU.get() == 1 && OPTASS.get() > 0 && !positionTables()) OPTASS.set(0);
  ASSEK2(unit);
}

void AUFBA0() {
  PHZEIT("AUFBA0", IASSEM.get(), 0);
  // Tables asked for, or missing although the plain or same-order scatter would read them.
  const bool missing =
      OPTASS.get() > 0 && LSSODU.get() == 1 && (!positionTables() || (ASSINO.get() && !slotTables()));
  int32_t len = 0;
  if (LGETAD.get() || missing) {
    ELMLEN(len, 0);
    AUFADR();
    if (TRCBCK("AUFBA0")) return stopTimer();
    LGETAD.set(false);
  }
  int32_t unit = 0;
  if (ELGOOC.get() == 1) {
    unit = INKI.get() % 2 != 0 ? kStateUnitOdd : kStateUnitEven;
    rio::rewind(unit);
    rio::rewind(kDeltaUnit);
  }
  if (ANZPRZ.get() > 1 || ANZPRZ.get() != ANZPRA.get()) PARMEM();
  ELMLEN(len, 0);
  VECMEM(2);
  if (TRCBCK("AUFBA0")) return stopTimer();
  // The hinges' matrix (built, or the kept copy) fills the first LENROW values.
  auto a = smemReals(smem::SYSMKB);
  const int64_t kept = NSTAEL.get() > 0 ? std::clamp<int64_t>(LENROW.get(), 0, int64_t(a.size())) : 0;
  RSETZ(a.data() + kept, int64_t(a.size()) - kept, 0.0);
  if (NSTAEL.get() > 0) {
    AUFSTA(1);
    if (TRCBCK("AUFBA0")) return stopTimer();
  }
  if (vmemLength(vmem::VRTMP) > 0) {
    auto w = vmemReals(vmem::VRTMP);
    RSETZ(w.data(), int64_t(w.size()), 0.0);
  }
  AUFBAC(unit);
  VECMEM(-2);
  if (vmemLength(vmem::VRTMP) > 0) VDAFL(vmem::VRTMP, 0);
  stopTimer();
}

void AUFBAU() {
  const bool multipliers = MKDEF.get() == 1 && LAMUL.get() == 1;
  if (ITEI.get() == 1 && REITYP.get() > 0 && REITAU.get() == 2) {
    BAUTAU();
    if (TRCBCK("AUFBAU")) return;
  }
  if (AUFFLA.get()) {
    if (multipliers && ITEI.get() != 1) {
      FLDLM(3);
      if (TRCBCK("AUFBAU")) return;
    }
    AUFBA0();
    if (TRCBCK("AUFBAU")) return;
    if (!istop()) {
      BSTINI(1);
      if (TRCBCK("AUFBAU")) return;
      if (BEDEVE.get() > 0) AUFVKN();
      if (MKDEF.get() == 2) {
        AUFDEF();
        if (TRCBCK("AUFBAU")) return;
      }
      if (MKDEF.get() == 1) {
        AUFREI();
        if (TRCBCK("AUFBAU")) return;
      }
      BSTINI(2);
      const int32_t n = NSYSFR.get();
      AUFDAE(systemVector(rfld::DofDamping), systemVector(rfld::DofR9), n);
      if (!SHELLS.get() && !SHELLM.get() && MOOSI.get() != 0 && LKLEMM.get())
        AUFDAE(systemVector(rfld::DofR182), systemVector(rfld::DofR9), n);
      AUFSKB();
      if (MEMTYP.get() == 0) {
        edgeStrips(n);
      }
      AUFTRA();
      if (REITYP.get() == 1 || (MOOSI.get() != 0 && LASTPL.get())) {
        REIBST();
        if (TRCBCK("AUFBAU")) return;
      }
      AUFDIA(systemVector(rfld::DofR9), n);
      if (!multipliers) return;
      FLDLM(2);
      if (TRCBCK("AUFBAU")) return;
      AUFLM();
      TRCBCK("AUFBAU");
      return;
    }
  }
  if (multipliers && istop() && (STOFF.get() || DIREK.get())) {
    FLDLM(3);
    TRCBCK("AUFBAU");
  }
}

void AUFDIA(const double* v, int32_t n) {
  if (!v || n < 1) return;
  const double f = DIAS1.get() * (1.0 - SKALFK(0.0, DIAS2.get()));
  if (f == 0.0) return;
  const int32_t* d = smemInts(smem::SIDAG).data();
  double* a = smemReals(smem::SYSMKB).data();
#pragma omp parallel for schedule(static) num_threads(teamSize())
  for (int32_t i = 1; i <= n; ++i) a[d[i - 1] - 1] += v[i - 1] * f;
}

void AUFDAE(const double* a, const double* b, int32_t n) {
  const double dt = DZEIT.get();
  if (!a || !b || n < 1 || dt == 0.0) return;
  const int32_t* d = smemInts(smem::SIDAG).data();
  double* k = smemReals(smem::SYSMKB).data();
#pragma omp parallel for schedule(static) num_threads(teamSize())
  for (int32_t i = 1; i <= n; ++i)
    if (a[i - 1] != 0.0) k[d[i - 1] - 1] += a[i - 1] * b[i - 1] / dt;
}

void V2PADD(double* a, const double* b, const double* c, int32_t mode) {
  if (EINSFC.get() == 0 || EINSFC.get() == -1 || NAKSFC.get() == IAKSFC.get()) return;
  const int32_t k = NAKSFC.get() - IAKSFC.get() + 1;
  if (!a || !b || !c || k < 1 || k > 20 || DZEIT.get() == 0.0) return;
  const double x = DAESFC.get(k) / DZEIT.get();
  const int32_t n = NSYSFR.get();
  if (mode == 1)
    for (int32_t i = 0; i < n; ++i) a[i] += b[i] * c[i] * x;
  else if (mode == 2)
    for (int32_t i = 0; i < n; ++i) a[i] -= b[i] * c[i] * x;
}

void V3PADD(const double* d, double* f, const double* du, const double* w, int32_t n, int32_t mode) {
  if (!d || !f || !du || !w || n < 1 || !(DZEIT.get() > 0.0)) return;
  const double r = 1.0 / DZEIT.get();
  if (mode == 1)
    for (int32_t i = 0; i < n; ++i) f[i] = du[i] * d[i] * w[i] * r + f[i];
  else if (mode == 2)
    for (int32_t i = 0; i < n; ++i) f[i] = f[i] - du[i] * d[i] * w[i] * r;
}

double* systemVector(int32_t field) {
  auto f = realField(field);
  if (NSYSFR.get() < 1 || f.start() < 1 || f.size() < NSYSFR.get()) return nullptr;
  return f.span().data();
}

}  // namespace kovran
