// Recovery of the internal forces.
#include "Driver/assembly/recovery.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/membrane_hinges.h"
#include "Driver/assembly/nodal_damping.h"
#include "Driver/assembly/recovery_addresses.h"
#include "Driver/assembly/stabilisation_assembly.h"
#include "Driver/assembly/tying_values.h"
#include "Driver/constraints/contact_services.h"
#include "Driver/equations/multiplier_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "ElementLoops/locked_group_loop.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/locks.h"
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
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray ASRIDX{arrays::arrayAt("ELEMTYP:ASRIDX")};
constexpr arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")};
constexpr arrays::RealArray FHAUPTA{arrays::arrayAt("INCITER:FHAUPT")};

int32_t vmemLength(int32_t n) { return vmemControl().length[n]; }
int64_t rhsadrRows() { return std::max<int32_t>(intField(ifld::ElemNodes).rows(), 1); }

const double* residualSlice(int32_t t) {
  return vmemReals(vmem::VERBB).data() + int64_t(t) * MXVREL.get() * MXELFR.get();
}

void stopTimer() { PHZEIT("NACHLA", IRECOV.get(), 1); }

// Gather and residuals of one block; true when it may be added.
bool residualBlock(const BlockCall& c, const GroupCursor& gc, int32_t t) {
  ELGATH(gc.nodes, c.first, gc.type, c.count, t, 3);
  return !ELMRES(c);
}

void releaseSlotTables() {
  VDAFL(vmem::ADRREN, 0);
  VDAFL(vmem::RHSADR, 0);
}

}  // namespace

void nodalSpringForces(double* f, int32_t n, const double* duPrev, const double* du, int32_t mode,
                       const char* caller) {
  if (!f || n < 1) return;
  if (tempRealField(tfld::ElemD16).size() < n) {
    TDAFL(0, tfld::ElemD16, n, 1);
    if (TRCBCK(caller)) return;
    f = systemVector(rfld::DofR41);
  }
  const double fh[3] = {FHAUPTA.get(1), FHAUPTA.get(2), FHAUPTA.get(3)};
  const int32_t knots[2] = {KNOTSB(1), KNOTSB(2)};
  auto x = realField(rfld::NodeCoords);
  auto st = intField(ifld::NodeDofStart);
  STBKRA(x.span().data(), x.rows(), x.cols(), st.span().data(), st.rows(), systemVector(rfld::DofR9), n,
         duPrev, du, f, tempRealField(tfld::ElemD16).span().data(), knots, fh, mode);
}

void membraneHingeForces(int32_t n, const double* du, int32_t mode, const char* caller) {
  if (n < 1) return;
  if (tempRealField(tfld::ElemD16).size() < n) {
    TDAFL(0, tfld::ElemD16, n, 1);
    if (TRCBCK(caller)) return;
  }
  double* f = systemVector(rfld::DofR41);
  const double* u = systemVector(rfld::DofR36);
  if (!f || !du || !u) return;
  auto x = realField(rfld::NodeCoords);
  auto en = intField(ifld::ElemNodes);
  auto st = intField(ifld::NodeDofStart);
  auto t = realField(rfld::ElemThickness);
  double* scratch = tempRealField(tfld::ElemD16).span().data();
  if (MITSYM.get()) {
    auto sym = intField(ifld::SymNodeData);
    auto state = realField(rfld::ElemGroupState);
    NLAHB1(x.span().data(), x.rows(), x.cols(), en.span().data(), en.rows(), en.cols(), st.span().data(),
           st.rows(), t.span().data(), state.size() > 0 ? state.span().data() : nullptr, state.size(), du, n,
           u, f, sym.size() > 0 ? sym.span().data() : nullptr, sym.rows(), sym.cols(), scratch, mode);
  }
  if (MOOKO.get() != 0 && KNTSWC.get()) {
    auto faces = realField(rfld::FieldR62);
    auto nf = intField(ifld::NodeContactFaces);
    NLAHB2(x.span().data(), x.rows(), x.cols(), en.span().data(), en.rows(), en.cols(), st.span().data(),
           st.rows(), t.span().data(), du, n, u, f, faces.size() > 0 ? faces.span().data() : nullptr,
           faces.rows(), faces.cols(), nf.size() > 0 ? nf.span().data() : nullptr, nf.rows(), nf.cols(),
           scratch, mode);
  }
}

void ASRSPE(int32_t t, int32_t first, int32_t count, int32_t type, int32_t nodes) {
  const int64_t nv = MXVREL.get(), rows = rhsadrRows();
  const double* r = residualSlice(t);
  const int32_t* adr = vmemInts(vmem::RHSADR).data();
  double* slots = vmemReals(vmem::VBRKB).data();
  int32_t n = 0;
  for (int32_t j = 1; j <= nodes; ++j) n += NKNDOF(j, type);
  for (int32_t c = 1; c <= n; ++c)
    for (int32_t i = 1; i <= count; ++i)
      slots[adr[(first + i - 2) + rows * (c - 1)] - 1] = r[(i - 1) + nv * (c - 1)];
}

BlockData residualBlockData(int32_t t) {
  return {residualSlice(t), int64_t(MXELFR.get()), threadSlice(vmemInts(vmem::VUADR), t, MXKNEL.get()),
          int64_t(MXKNEL.get())};
}

void ASRADD(int32_t count, int32_t type, int32_t nodes, double* f, const BlockData& data) {
  const int64_t nv = MXVREL.get();
  const double* r = data.values;
  const int32_t* ua = data.addresses;
  for (int32_t i = 1; i <= count; ++i) {
    int32_t c = 0;
    for (int32_t j = 1; j <= nodes; ++j) {
      const int32_t m = NKNDOF(j, type), d = ua[(i - 1) + nv * (j - 1)];
      for (int32_t k = 1; k <= m; ++k) f[d + k - 1] += r[(i - 1) + nv * (c++)];
    }
  }
}

void ASSER1(int32_t unit) {
  const int64_t ld = int64_t(NSYSFR.get()) + 1;
  slotGroupLoop({[](GroupCursor& gc, int32_t g) { return setUpGroup(gc, g, "ASSER1"); },
                 [unit](const GroupCursor& gc, int32_t b, int32_t t) {
                   const BlockCall c = gc.block(b, t, unit);
                   if (residualBlock(c, gc, t))
                     ASRSPE(t, c.first, c.count, gc.type, gc.nodes);
                   else
                     setIstop(true);
                 },
                 [](int32_t g, int32_t& lo, int32_t& hi) { lo = ASRIDX(g, 1), hi = ASRIDX(g, 2); },
                 [ld](int32_t g) { return vmemInts(vmem::ADRREN).data() + ld * (g - 1); },
                 [] { return realField(rfld::DofR41).span().data(); }});
}

void ASSER2(int32_t unit) {
  lockedGroupLoop(
      unit, NAKBLK.get(), MOOFA.get() > 0,
      [](GroupCursor& gc, int32_t g) { return setUpGroup(gc, g, "ASSER2"); },
      [](const BlockCall& c, const GroupCursor& gc, int32_t t) { return residualBlock(c, gc, t); },
      [](const BlockCall& c, const GroupCursor& gc, int32_t, const BlockData& d) {
        ASRADD(c.count, gc.type, gc.nodes, realField(rfld::DofR41).span().data(), d);
      },
      [](const GroupCursor&, int32_t t) { return residualBlockData(t); });
}

void NACHLC(int32_t unit) {
  if (ASSINO.get()) {
    auto adrren = vmemInts(vmem::ADRREN);
    const int64_t m = adrren.empty() ? 0 : *std::max_element(adrren.begin(), adrren.end());
    // The assembly's slot array serves when it is long enough; it stays for the next use.
    if (vmemLength(vmem::RHSADR) > 0 && (m <= 0 || vmemLength(vmem::VBRKB) < m)) EXRMEM(m);
    if (vmemLength(vmem::VBRKB) > 0 && vmemLength(vmem::RHSADR) > 0) {
      ASSER1(unit);
      return;
    }
    releaseSlotTables();
    ASSINO.set(false);
    WRNMLD(24, "NACHLC", "");
    OPTASS.set(1);
    AUFADR();
    if (TRCBCK("NACHLC")) return;
  }
  ASSER2(unit);
}

void NACHLA() {
  PHZEIT("NACHLA", IRECOV.get(), 0);
  int32_t unit = 0;
  if (ELGOOC.get() == 1) {
    unit = INKI.get() % 2 != 0 ? kStateUnitOdd : kStateUnitEven;
    rio::rewind(unit);
    rio::rewind(kDeltaUnit);
  }
  if (ANZPRZ.get() > 1 || ANZPRZ.get() != ANZPRA.get()) PARMEM();
  VECMEM(3);
  if (TRCBCK("NACHLA")) return stopTimer();
  const int32_t n = NSYSFR.get();
  double* f41 = systemVector(rfld::DofR41);
  if (f41) RSETZ(f41, n, 0.0);
  if (NSTAEL.get() > 0) {
    AUFSTA(2);
    if (TRCBCK("NACHLA")) return stopTimer();
  }
  // Tables asked for again, or never built for this structure.
  if (ASSINO.get() && (LBADRL.get() || vmemLength(vmem::ADRREN) == 0 || vmemLength(vmem::RHSADR) == 0)) {
    int64_t s = 0;
    TDADEF("I", 9, s, int32_t(rhsadrRows()), 1);
    TDADEF("I", 10, s, n + 1, 1);
    if (TRCBCK("NACHLA")) return stopTimer();
    VDAFL(vmem::ADRREN, -std::max<int64_t>((int64_t(n) + 1) * NAKBLK.get(), 1));
    VDAFL(vmem::RHSADR, -(rhsadrRows() * std::max<int32_t>(MXELFR.get(), 1)));
    if (TRCBCK("NACHLA")) return stopTimer();
    if (vmemLength(vmem::ADRREN) == 0 || vmemLength(vmem::RHSADR) == 0) ASSINO.set(false);
    if (ASSINO.get()) {
      auto en = intField(ifld::ElemNodes);
      INSRHS(en.span().data(), en.rows(), en.cols(), intField(ifld::NodeDofStart).span().data(),
             vmemInts(vmem::ADRREN).data(), n + 1, vmemInts(vmem::RHSADR).data(),
             ScratchView<int32_t>('I', 9).span().data(), ScratchView<int32_t>('I', 10).span().data(),
             NAKBLK.get(), MXELFR.get());
      LBADRL.set(false);
    } else {
      releaseSlotTables();
      WRNMLD(24, "NACHLA", "");
    }
    TDADEF("I", 10, s, 1, 1);
    TDADEF("I", 9, s, 1, 1);
  }
  NACHLC(unit);
  VECMEM(-3);
  f41 = systemVector(rfld::DofR41);
  if (!istop()) {
    if (BEDEVE.get() > 0) VKBAUS(1);
    if (MKDEF.get() == 2) SETDEF();
    if (MKDEF.get() == 1 && LAMUL.get() == 1) {
      if (REITYP.get() != 0) SETREI();
      SETLM();
    }
    if (FLGSFC.get()) V2PADD(f41, systemVector(rfld::DofIncrDisp), systemVector(rfld::DofR9), 1);
    V3PADD(systemVector(rfld::DofDamping), f41, systemVector(rfld::DofIncrDisp), systemVector(rfld::DofR9), n,
           1);
    if (!SHELLS.get() && !SHELLM.get() && MOOSI.get() != 0 && LKLEMM.get())
      V3PADD(systemVector(rfld::DofR182), f41, systemVector(rfld::DofIncrDisp), systemVector(rfld::DofR9), n,
             1);
    if (SPFLAG.get() != 0)
      nodalSpringForces(f41, n, systemVector(rfld::DofTotalDisp), systemVector(rfld::DofIncrDisp), 1,
                        "NACHLA");
    if (MEMBRN.get() == 1 && !BMFLAG.get() && MEMTYP.get() == 0) {
      membraneHingeForces(n, systemVector(rfld::DofIncrDisp), 1, "NACHLA");
    }
  }
  if (MKDEF.get() == 1 && istop() && (STOFF.get() || DIREK.get())) {
    FLDLM(3);
    TRCBCK("NACHLA");
  }
  stopTimer();
}

}  // namespace kovran
