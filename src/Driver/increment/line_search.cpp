// Iteration update and line search (the step factor BETA).
#include "Driver/increment/line_search.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/residual_norms.h"
#include "Driver/increment/step_modes.h"
#include "Driver/increment/system_vectors.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace itv;

namespace {

bool multipliers() { return MKDEF.get() == 1 && LAMUL.get() == 1; }

// With rotations (SHELLM) the nodal frames follow every trial: turned from the frames
// saved at the start of the search (RESTORE) or from the current ones by FACTOR times
// the rotational part of DofIterDisp.
void turnFrames(bool restore, double factor) {
  if (!SHELLM.get()) return;
  if (restore) ROTKOP(0);
  const int64_t n = NSYSFR.get();
  ROTAKT(realField(rfld::DofIterDisp).span().data(), std::min<int64_t>(n, realField(rfld::DofIterDisp).size()), factor);
}

void recover() { incrementPhases().nachla(); }

// The trial state of factor F from the saved start DofD14 (the frames from theirs).
void applyFactor(double f, const char* routine) {
  turnFrames(true, f);
  combineIter(tempRealField(tfld::DofD14), f, routine);
}
// The full step onto the unchanged start: DofIncrDisp += DofIterDisp; the frames are
// saved first, so that a halving can go back to them.
void fullStep(const char* routine) {
  if (SHELLM.get()) ROTKOP(1);
  turnFrames(false, 1.0);
  combineIter(realField(rfld::DofIncrDisp), 1.0, routine);
}
// Back by the halved DofIterDisp: DofIncrDisp -= DofIterDisp, the frames turned from the
// saved ones by what stays.
void halfBack(const char* routine) {
  turnFrames(true, 1.0);
  combineIter(realField(rfld::DofIncrDisp), -1.0, routine);
}

void saveStart(const char* routine) {
  if (SHELLM.get()) ROTKOP(1);
  const FieldView<double> u = realField(rfld::DofIncrDisp);
  const int64_t m = multipliers() ? u.rows() : NSYSFR.get();
  RCOPYP(sysData(u, m, routine), sysData(tempRealField(tfld::DofD14), m, routine), m);
}

void scaleStep(double f, const char* routine) {
  const int64_t n = NSYSFR.get();
  SKALIR(sysData(realField(rfld::DofIterDisp), n, routine), n, f);
}

void reportBeta() {
  std::string l = " OPTIMALER WERT DER LINE-SEARCH METHODE ";
  l.resize(59, ' ');
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, l + fmt::PE(BETA.get(), 13, 6));
}

}  // namespace

void combineIter(const FieldView<double>& a, double f, const char* routine) {
  const int64_t n = NSYSFR.get();
  FieldView<double> u = realField(rfld::DofIncrDisp);
  FieldView<double> du = realField(rfld::DofIterDisp);
  if (multipliers()) {
    const int64_t m = u.rows();
    VECADL(sysData(a, m, routine), 1.0, sysData(du, n, routine), f, sysData(u, m, routine), m);
  } else {
    VECADD(sysData(a, n, routine), 1.0, sysData(du, n, routine), f, sysData(u, n, routine), n);
  }
}

void VECADL(const double* a, double alpha, const double* b, double betaf, double* c, int64_t n) {
  const int64_t nsg = std::min<int64_t>(NSG.get(), n);
  for (int64_t i = 0; i < nsg; ++i) c[i] = alpha * a[i] + betaf * b[i];
  if (n <= nsg) return;
  FieldView<int32_t> flags = intField(ifld::NodeI72);
  int64_t j = 0;
  for (int64_t i = nsg; i < n; ++i) {
    const int64_t node = i - nsg + 1;
    const bool flagged = node <= flags.size() && flags(node) != 0;
    if (flagged) {
      ++j;
      c[i] = alpha * a[i] + betaf * b[nsg + j - 1];
    } else {
      c[i] = alpha * a[i];
    }
  }
}

double SKAPRO(const double* a, const double* b, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

void LINESF() {
  TraceScope trace("LINESF");
  fullStep("LINESF");
  recover();
  if (ISTOP.get()) return;
  RESTKR(3);
  BETA = 1.0;
}

void LINES0() {
  TraceScope trace("LINES0");
  fullStep("LINES0");
  recover();
  if (ISTOP.get()) return;
  RESTKR(3);
  BETA = 1.0;
}

void LINES1() {
  TraceScope trace("LINES1");
  saveStart("LINES1");
  const int32_t samples = std::max<int32_t>(NLIN.get(), 1);
  const double xlia = XLIA.get(), xlie = XLIE.get();
  const double width = samples > 1 ? (xlie - xlia) / (samples - 1) : 0.0;
  const double none = ZAHLMX.get();
  double best = none, last = xlia;
  for (int32_t i = 0; i < samples; ++i) {
    const double eta = xlia + i * width;
    last = eta;
    applyFactor(eta, "LINES1");
    recover();
    if (ISTOP.get()) {
      ISTOP = false;  // not feasible: the next sample
      continue;
    }
    RESTKR(3);
    if (RESMAX.get() < best) {
      best = RESMAX.get();
      BETA = eta;
    }
  }
  if (best == none) {
    ISTOP = true;
    return;
  }
  scaleStep(BETA.get(), "LINES1");
  applyFactor(1.0, "LINES1");  // DofD14 + the scaled step
  reportBeta();
  if (BETA.get() != last) {
    recover();
    if (!ISTOP.get()) RESTKR(3);
  }
}

void LINES2() {
  TraceScope trace("LINES2");
  BETA = 1.0;
  const int32_t budget = NLIN.get();
  const double eps2 = EPS2.get();
  if (ITEI.get() == 1) {
    fullStep("LINES2");
    recover();
    if (ISTOP.get()) return;
    RESTKR(1);
  } else {
    saveStart("LINES2");
    int32_t k = 0;
    for (;;) {
      applyFactor(BETA.get() * (1.0 - eps2), "LINES2");
      recover();
      if (!ISTOP.get()) break;
      if (k >= budget) return;
      BETA = BETA.get() / 2.0;
      ISTOP = false;
      ++k;
    }
    RESTKR(3);
    double r0 = RESMAX.get();
    for (;;) {
      double beta = BETA.get();
      applyFactor(beta, "LINES2");
      recover();
      if (ISTOP.get()) return;
      RESTKR(3);
      const double r1 = RESMAX.get();
      const double s = (r1 - r0) / (eps2 * beta);
      if (XLIA.get() >= s) break;  // accepted at BETA
      beta /= 2.0;
      BETA = beta;
      applyFactor(beta * (1.0 - eps2), "LINES2");
      recover();
      if (ISTOP.get()) return;
      RESTKR(3);
      r0 = RESMAX.get();
      // Quadratic through R1 at 2 BETA with slope s there and R0 at BETA; its minimum
      // exists only for a positive curvature.
      const double a = (r0 - r1 + s * beta) / (beta * beta);
      if (a > 0.0) {
        const double eta = -(s - 4.0 * a * beta) / (2.0 * a);
        if (eta >= beta) {
          BETA = eta;
          applyFactor(eta, "LINES2");
          recover();
          if (ISTOP.get()) return;
          RESTKR(1);
          break;
        }
      }
      ++k;
      if (k >= budget) {
        BETA = beta * (1.0 - eps2);  // the factor of the state evaluated last
        break;
      }
    }
  }
  scaleStep(BETA.get(), "LINES2");
  RESTKR(2);
  if (budget >= 2) reportBeta();
}

void LINES3() {
  TraceScope trace("LINES3");
  if (SHELLM.get() || SHELLS.get()) SKIPLS = true;
  fullStep("LINES3");
  const double rprev = RESMAX.get();
  BETA = 1.0;
  int32_t evals = 0;
  const int32_t budget = NLIN.get();
  bool failed = false;
  for (;;) {
    ++evals;
    recover();
    if (ISTOP.get()) {
      failed = true;
      break;
    }
    RESTKR(3);
    if (ILSMAX.get() == 2 && SKIPLS.get()) {
      RESMAX = rprev;
      ILSMAX = 0;
      return;
    }
    // A residual that is not finite counts as grown.
    const bool grown = !(RESMAX.get() < rprev);
    if (!(grown && evals <= budget && ITEI.get() > 1)) break;
    BETA = BETA.get() / 2.0;
    scaleStep(0.5, "LINES3");
    halfBack("LINES3");
  }
  if (!failed) reportBeta();
  if (SKIPLS.get() && evals >= budget)
    ILSMAX += 1;
  else
    ILSMAX = 0;
}

void LINES4() {
  TraceScope trace("LINES4");
  const int64_t n = NSYSFR.get();
  std::vector<double> w;
  try {
    w.resize(size_t(std::max<int64_t>(n, 0)));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "LINES4", n);
    return;
  }
  KTRAF1(sysData(realField(rfld::DofIterDisp), n, "LINES4"), n, w.data());
  auto work = [&]() { return -SKAPRO(w.data(), sysData(realField(rfld::DofR45), n, "LINES4"), n); };
  const int32_t budget = NLIN.get();
  const double tau = EPSDS.get() * EPSDS.get();
  const double xlia = XLIA.get(), xlie = XLIE.get();
  double ea = 0.0;
  double ga = -SKAPRO(w.data(), sysData(tempRealField(tfld::DofD15), n, "LINES4"), n);
  const double g0 = std::fabs(ga);
  saveStart("LINES4");
  BETA = 1.0;
  int32_t k = 0;
  for (;;) {
    applyFactor(BETA.get(), "LINES4");
    recover();
    if (TRCBCK("LINES4")) return;
    ++k;
    if (!ISTOP.get()) break;
    if (k >= budget || xlia >= BETA.get()) return;
    BETA = std::max(xlia, BETA.get() / 2.0);
    ISTOP = false;
  }
  RESTKR(1);
  double gb = work();
  for (;;) {
    const double beta = BETA.get();
    if (std::fabs(ga - gb) < tau) break;
    double es = ea - ga * (ea - beta) / (ga - gb);
    es = std::max(xlia, std::min(xlie, es));
    if (XTOL.get() * g0 > std::fabs(gb) || std::fabs(es - beta) < tau || k >= budget) break;
    double gc = 0.0;
    for (;;) {
      applyFactor(es, "LINES4");
      recover();
      if (TRCBCK("LINES4")) return;
      ++k;
      if (!ISTOP.get()) break;
      if (k >= budget) return;
      es = (es + beta) / 2.0;
      ISTOP = false;
    }
    RESTKR(1);
    gc = work();
    if (ga * gb < 0.0) {
      if (gc * gb < 0.0) {
        ea = beta;
        ga = gb;
      }
    } else if (std::fabs(ea - es) > std::fabs(beta - es)) {
      ea = beta;
      ga = gb;
    }
    BETA = es;
    gb = gc;
  }
  scaleStep(BETA.get(), "LINES4");
  RESTKR(2);
  reportBeta();
  RCOPYP(sysData(realField(rfld::DofR45), n, "LINES4"), sysData(tempRealField(tfld::DofD15), n, "LINES4"), n);
}

}  // namespace kovran
