// Solver interface: LOESER, LINDIR, LINDIK, KOMLOS with the boundary conditions in the
// right-hand side and in the stored matrix, and the vendor-solver calls.
#include "Solver/Zelmar_PKesto/solver_interface.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/vendor_layer.h"
#include "Solver/conjugate_gradients.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The vendor layer's parameters and handle, kept for the run. The first-call marks and
// the factorisation flags are RunState's: the first vendor call after a reset releases
// a handle still held.
struct VendorState {
  void* pt[64] = {};
  int32_t msglvl = 0, maxfct = 1, mnum = 1, mtype = -2, nrhs = 1, phase = 0;
  int32_t iparm[64] = {};
  bool factorised = false;
};
VendorState g_vendor;

// The own solver takes the upper triangle only: full rows always go to the vendor layer.
bool ownSolver() { return LSTSOL.get() != 0 && LSSODU.get() == 1; }

bool holdsAnalysis() { return g_vendor.pt[0] != nullptr; }

// FEHMLD 87..89 for a vendor error code.
void vendorError(int32_t phase, int32_t error) {
  const int32_t nr = phase == 11 ? 87 : (phase == 22 ? 88 : 89);
  std::string text;
  if (error == vendor::kZeroPivot)
    text = "Pivot-Element = 0.";
  else if (error == vendor::kNoMemory)
    text = "Not enough memory.";
  else
    text = "Number of error: " + fmt::I(error, 8);
  // What the layer's other codes mean, so that a code does not reach a user bare.
  if (error == vendor::kInputError) text += " (inconsistent input or phase order)";
  if (error == vendor::kInternalError) text += " (failure inside the solver library)";
  FEHMLD(nr, "KOMLOS", text);
}

void vendorCall(int32_t phase, const double* a, double* b, double* x) {
  VendorState& v = g_vendor;
  const int32_t n = NSYSFR.get();
  v.phase = phase;
  auto ia = smemInts(smem::SCOLS), ja = smemInts(smem::SROWI);
  int32_t perm = 0, error = 0;
  vendor::pardiso(v.pt, &v.maxfct, &v.mnum, &v.mtype, &v.phase, &n, a, ia.data(), ja.data(),
                  &perm, &v.nrhs, v.iparm, &v.msglvl, b, x, &error);
  if (phase == 11 || phase == -1) v.factorised = false;
  if (phase == 22) v.factorised = error == 0;
  if (error != 0 && phase != -1) vendorError(phase, error);
}

void vendorRelease() {
  if (!holdsAnalysis()) return;
  vendorCall(-1, nullptr, nullptr, nullptr);
  for (void*& w : g_vendor.pt) w = nullptr;
  g_vendor.factorised = false;
}

void komlosVendor(int32_t mode) {
  VendorState& v = g_vendor;
  if (runState().vendorSolverFirst) {
    runState().vendorSolverFirst = false;
    vendorRelease();
    for (void*& w : v.pt) w = nullptr;
    SOLVER.set("PARDISOL");
  }
  v.msglvl = 0;
  v.mnum = 1;
  v.maxfct = 1;
  v.nrhs = 1;
  v.mtype = LSSODU.get() == 2 ? vendor::kRealUnsymmetric : -2;
  std::fill(std::begin(v.iparm), std::end(v.iparm), 0);
  v.iparm[0] = 1;
  v.iparm[1] = 2;
  // The threads of the solver card, else those of the run.
  const int32_t threads = SOLCPU.get() > 0 ? SOLCPU.get() : std::max(ANZPRZ.get(), 1);
  v.iparm[2] = threads;
  vendor::setVendorThreads(threads);
  const int64_t n = NSYSFR.get();
  if (mode == 0) {
    vendorRelease();
    vendorCall(11, nullptr, nullptr, nullptr);
    LK1.set((int32_t)std::min<int64_t>((v.nrhs + 1) * n, INT32_MAX));
  } else if (mode == 1) {
    vendorCall(22, smemReals(smem::SYSMKB).data(), nullptr, nullptr);
  } else if (mode == 2) {
    const int64_t lk1 = (v.nrhs + 1) * n;
    LK1.set((int32_t)std::min<int64_t>(lk1, INT32_MAX));
    SDAFL(smem::SYSMTX, -lk1);
    if (!TRCBCK("KOMLOS")) {
      auto b = realField(rfld::DofIterDisp).span();
      auto x = smemReals(smem::SYSMTX);
      if ((int64_t)b.size() < n || (int64_t)x.size() < n) {
        FEHMLD(41, "KOMLOS", "DofIterDisp holds fewer values than NSYSFR");
      } else {
        vendorCall(33, smemReals(smem::SYSMKB).data(), b.data(), x.data());
        if (Dms::word(hdr::AbortFlag) == 0) {
          b = realField(rfld::DofIterDisp).span();
          x = smemReals(smem::SYSMTX);
          std::copy(x.begin(), x.begin() + n, b.begin());
        }
      }
    }
  }
  if (Dms::word(hdr::AbortFlag) != 0 && holdsAnalysis()) vendorRelease();
  vendor::setVendorThreads(ANZPRZ.get());
}

void komlosOwn(int32_t mode) {
  if (runState().ownSolverFirst) {
    runState().ownSolverFirst = false;
    SOLVER.set("KOMLOS  ");
    KOMINI(1);
  }
  if (mode == 0) {
    runState().ownFactor = false;
    auto iw = smemInts(smem::FSRTB);
    if (iw.size() >= (size_t)lk::iw::EMAPOK) iw[lk::iw::EMAPOK - 1] &= ~1;
    KOMOPT();
    TRCBCK("KOMLOS");
  } else if (mode == 1) {
    runState().ownFactor = false;
    KOMLDL();
    if (Dms::word(hdr::AbortFlag) == 0 && !pivotFailed()) {
      runState().ownFactor = true;
      runState().ownFactorGeneration = smemGeneration(smem::SYSMTX);
    }
  } else if (mode == 2) {
    if (!factorisationValid()) {
      msgLine(" KOMLOS: no valid factorisation to solve with.");
      PRGEND("KOMLOS: solution without factorisation");
    }
    KOMCAL();
  }
}

// The assembled values: SMEM 11 onto unit 25 (SYSMIO set) or into SMEM 12.
void saveMatrixValues(const char* name) {
  const int64_t lenrow = LENROW.get();
  auto a = smemReals(smem::SYSMKB);
  if ((int64_t)a.size() < lenrow) {
    FEHMLD(41, name, "SYSMKB holds fewer values than LENROW");
    return;
  }
  if (vars::intVar("SYSMIO").get() != 0) {
    rio::rewind(kSystemMatrixUnit);
    RARRIO(name, 1, kSystemMatrixUnit, a.data(), lenrow);
    return;
  }
  if ((int64_t)smemReals(smem::SYSMCP).size() < lenrow) {
    SDAFL(smem::SYSMCP, -lenrow);
    if (TRCBCK(name)) return;
  }
  a = smemReals(smem::SYSMKB);
  std::copy(a.begin(), a.begin() + lenrow, smemReals(smem::SYSMCP).begin());
}

void restoreMatrixValues(const char* name) {
  const int64_t lenrow = LENROW.get();
  auto a = smemReals(smem::SYSMKB);
  if (vars::intVar("SYSMIO").get() != 0) {
    rio::rewind(kSystemMatrixUnit);
    RARRIO(name, 2, kSystemMatrixUnit, a.data(), lenrow);
    return;
  }
  auto c = smemReals(smem::SYSMCP);
  std::copy(c.begin(), c.begin() + std::min<int64_t>(lenrow, (int64_t)c.size()), a.begin());
}

// Temporary field NUM with at least N values.
FieldView<double> tempReals(int32_t num, int64_t n) {
  FieldView<double> f = tempRealField(num);
  if (f.size() < n) TDAFL(0, num, (int32_t)n, 1);
  return tempRealField(num);
}

void callSparse(int32_t mode) {
  if (BMFLAG.get())
    KOMLOB(mode);
  else
    KOMLOS(mode);
}

}  // namespace

void* const* vendorHandle() { return g_vendor.pt; }
void releaseVendorAnalysis() { vendorRelease(); }
bool lastCgConverged() { return runState().cgConverged; }

bool factorisationValid() {
  if (ownSolver())
    return runState().ownFactor && runState().ownFactorGeneration == smemGeneration(smem::SYSMTX) &&
           !smemReals(smem::SYSMTX).empty();
  return !runState().vendorSolverFirst && g_vendor.factorised && holdsAnalysis();
}

void RBRHS1(int32_t n, const int32_t* flags, double* rhs, double* u) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  for (int32_t i = 0; i < n; ++i) u[i] = flags[i] == 1 ? 0.0 : rhs[i];
  for (int32_t i = 1; i <= n; ++i) {
    const bool prescribed = flags[i - 1] != 1;
    for (int32_t k = ia[i - 1] + 1; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      if (prescribed) {
        // Only free equations lose the coupling: a prescribed one keeps its value.
        if (flags[j - 1] == 1) rhs[j - 1] -= a[k - 1] * u[i - 1];
      } else {
        rhs[i - 1] -= a[k - 1] * u[j - 1];
      }
    }
  }
}

// Full rows: a free equation i loses a(i, j) times the prescribed value of every
// prescribed column j of its own row (the row of K it is, also where K is unsymmetric).
void RBRHS2(int32_t n, const int32_t* flags, double* rhs, double* u) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  std::fill(u, u + n, 0.0);
  for (int32_t i = 1; i <= n; ++i) {
    if (flags[i - 1] != 1) continue;
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      if (flags[j - 1] != 1) u[i - 1] += a[k - 1] * rhs[j - 1];
    }
  }
  for (int32_t i = 0; i < n; ++i)
    if (flags[i] == 1) rhs[i] -= u[i];
}

void RBMAT1(int32_t n, const int32_t* flags) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ia[i - 1], hi = ia[i];
    if (flags[i - 1] != 1) {
      a[lo - 1] = 1.0;
      for (int32_t k = lo + 1; k < hi; ++k) a[k - 1] = 0.0;
    } else {
      for (int32_t k = lo; k < hi; ++k)
        if (flags[ja[k - 1] - 1] == 0) a[k - 1] = 0.0;
    }
  }
}

void RBMAT3(int32_t n, const int32_t* flags) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ia[i - 1], hi = ia[i];
    if (flags[i - 1] != 1) {
      for (int32_t k = lo; k < hi; ++k) a[k - 1] = ja[k - 1] == i ? 1.0 : 0.0;
    } else {
      for (int32_t k = lo; k < hi; ++k)
        if (flags[ja[k - 1] - 1] == 0) a[k - 1] = 0.0;
    }
  }
}

void KOMLOS(int32_t mode) {
  // Full rows (LSSODU 2) go to the vendor layer's unsymmetric factorisation.
  if (mode == 0 && LSSODU.get() != 1 && LSSODU.get() != 2) {
    msgLine(" KOMLOS: LSSODU =" + fmt::I(LSSODU.get(), 3) + " selects no matrix form that can be solved.");
    PRGEND("KOMLOS: matrix pattern LSSODU unknown");
  }
  if (ownSolver())
    komlosOwn(mode);
  else
    komlosVendor(mode);
}

void KOMLOB(int32_t mode) { KOMLOS(mode); }

void LINDIK(int32_t mode) {
  const int32_t n = NSYSFR.get();
  if (mode == 2 && !factorisationValid()) {
    // The factor was released (or never made): factorise the current matrix first.
    saveMatrixValues("LINDIK");
    if (TRCBCK("LINDIK")) return;
    LINDIK(1);
    if (TRCBCK("LINDIK") || istop()) return;
  }
  if (mode == 1) {
    auto flags = intField(ifld::DofEqnNo).span();
    if ((int64_t)flags.size() < n) {
      FEHMLD(41, "LINDIK", "DofEqnNo holds fewer values than NSYSFR");
      return;
    }
    const int32_t lsverf = LSVERF.get();
    if (lsverf == 1) RBMAT1(n, flags.data());
    if (lsverf == 3) RBMAT3(n, flags.data());
  }
  callSparse(mode);
  if (TRCBCK("LINDIK") || mode != 1) return;
  restoreMatrixValues("LINDIK");
}

void LINDIR(int32_t mode) {
  const int32_t kind = LSMEMO.get();
  const int32_t n = NSYSFR.get();
  if (mode == 0) {
    auto flags = intField(ifld::DofEqnNo).span();
    auto rhs = realField(rfld::DofIterDisp).span();
    if ((int64_t)flags.size() < n || (int64_t)rhs.size() < n) {
      FEHMLD(41, "LINDIR", "DofEqnNo or DofIterDisp holds fewer values than NSYSFR");
      return;
    }
    FieldView<double> scratch = tempReals(tfld::ElemD16, n);
    if (TRCBCK("LINDIR")) return;
    flags = intField(ifld::DofEqnNo).span();
    rhs = realField(rfld::DofIterDisp).span();
    auto u = scratch.span();
    if (LSSODU.get() == 1)
      RBRHS1(n, flags.data(), rhs.data(), u.data());
    else
      RBRHS2(n, flags.data(), rhs.data(), u.data());
    std::fill(u.begin(), u.begin() + n, 0.0);  // ElemD16 is zero between uses
    return;
  }
  if (mode != 1 && mode != 2) return;
  // No equations (a model without nodes, see KEUST1): nothing to factorise or solve.
  if (n <= 0) return;
  if (kind == 1)
    HULSOL();
  else if (kind == 2)
    GRASOL();
  else if (kind == 3)
    LINDIK(mode);
  TRCBCK("LINDIR");
}

void LOESER() {
  const int32_t slot = ISOLVE.get();
  PHZEIT("LOESER", slot, 0);
  const int32_t itei = ITEI.get();
  const bool pcg = IVLLGS.get() != 0;
  auto direct = [] {
    LINDIR(1);
    if (TRCBCK("LOESER") || istop()) return;
    LINDIR(2);
    TRCBCK("LOESER");
  };
  auto tryCg = [] {
    bool converged = false;
    CEGEPC(converged);
    runState().cgConverged = converged;
    return TRCBCK("LOESER") || converged;
  };
  [&] {
    if (AUFFLA.get()) {
      const int32_t kind = LSMEMO.get();
      if (kind == 2 || kind == 3) {
        saveMatrixValues("LOESER");
        if (TRCBCK("LOESER")) return;
      }
      if (itei == 1) {
        LINDIR(0);
        if (TRCBCK("LOESER")) return;
      }
      if (ITLIN.get() == 4) {
        const int32_t n = NSYSFR.get();
        FieldView<double> masked = tempReals(tfld::DofD15, n);
        if (TRCBCK("LOESER")) return;
        DIAPRO(masked.span().data(), realField(rfld::DofIterDisp).span().data(),
               intField(ifld::DofEqnNo).span().data(), n, 1);
      }
      if (pcg && itei <= 15 && itei != 1 && itei != 5 && itei != 10 && itei != 15)
        if (tryCg()) return;
      direct();
      return;
    }
    if (pcg && itei != 2 && runState().cgConverged) {
      if (tryCg()) return;
      direct();
      return;
    }
    LINDIR(2);
    TRCBCK("LOESER");
  }();
  PHZEIT("LOESER", slot, 1);
}

void HULSOL() {}
void GRASOL() {}
void HULLOS() { PRGEND("Solver HUELLEN not implemented !"); }
void GRALOS() { PRGEND("Solver GRAPHEN not implemented !"); }

}  // namespace kovran
