// Feed iteration of the load-controlled tools (KRASTB) with its trial motions and the
// pressure-to-force conversion.
#include "Driver/increment/tool_feed.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/tool_loads.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/line_search.h"
#include "Driver/increment/residual_norms.h"
#include "Driver/increment/system_vectors.h"
#include "Input/load_steps/tool_card.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_rotations.h"
#include "Model/tools/tool_tables.h"
#include "Solver/conjugate_gradients.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace itv;
using namespace kovran::tools;

namespace {

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
// The actual load of tool K along D.
double loadAlong(int32_t k, const double d[3]) {
  return d[0] * FSTAR.get(k, 1) + d[1] * FSTAR.get(k, 2) + d[2] * FSTAR.get(k, 3);
}

// The set name up to its first blank (all 24 characters when it has none).
std::string toolText(int32_t k) { return load_steps::shortName(load_steps::toolName(k)); }

// LINE padded to column COL - 1.
std::string& padTo(std::string& line, size_t col) {
  if (line.size() < col - 1) line.resize(col - 1, ' ');
  return line;
}

// The tool of the contact face of node N (column 1), 0 for none.
int32_t toolOfNode(const FieldView<int32_t>& faces, const FieldView<int32_t>& toolOf, int32_t n) {
  if (n > faces.rows()) return 0;
  const int32_t f = faces(n, 1);
  if (f <= 0 || f > toolOf.size()) return 0;
  return toolOf(f);
}

// The coupled tools of K that take part (CUPLED columns 2 .. count + 1, negatives skipped).
std::vector<int32_t> coupledTools(int32_t k) {
  std::vector<int32_t> s;
  const int32_t n = std::clamp(CUPLED(k, 1), 0, kCouplingColumns - 1);
  for (int32_t c = 2; c <= n + 1; ++c) {
    const int32_t e = CUPLED(k, c);
    if (e > 0 && e <= toolsInUse()) s.push_back(e);
  }
  return s;
}

// The load-controlled step of one tool in the making.
struct Feed {
  int32_t k = 0;
  std::string name;
  double target = 0.0;  // s (kind 9: Ms)
  double before = 0.0;  // F0 (Ma0)
  double after = 0.0;   // F1 (Ma1)
};

// Trial response: DofD14 := DofIterDisp, then DofIterDisp := the response to the trial
// motion that WRITE puts at the contact nodes. False when the run is to return.
template <class Write>
bool trialSolve(Write write) {
  const IncrementPhases& p = incrementPhases();
  const int64_t n = NSYSFR.get();
  {
    FieldView<double> du = realField(rfld::DofIterDisp);
    RCOPYP(sysData(du, n, "KRASTB"), sysData(tempRealField(tfld::DofD14), n, "KRASTB"), n);
    RSETZ(du.span().data(), n, 0.0);
    write(du);
    KTRAF2(du.span().data(), n);
  }
  p.lindir(0);
  if (TRCBCK("KRASTB")) return false;
  bool solved = false;
  if (IVLLGS.get() != 0 && LSSODU.get() == 1) {
    CEGEPC(solved);
    if (TRCBCK("KRASTB")) return false;
  }
  if (!solved && IVLLGS.get() != 0 && LSSODU.get() == 1) {
    p.lindir(1);
    if (TRCBCK("KRASTB") || ISTOP.get()) return false;
  }
  if (!solved) {
    p.lindir(2);
    if (TRCBCK("KRASTB")) return false;
  }
  KTRAT2(realField(rfld::DofIterDisp).span().data(), n);
  // The trial state's recovery; the increment goes back afterwards.
  combineIter(realField(rfld::DofIncrDisp), 1.0, "KRASTB");
  p.nachla();
  if (ISTOP.get()) return false;
  combineIter(realField(rfld::DofIncrDisp), -1.0, "KRASTB");
  return true;
}

// Limitation of a step, the halving on reversal, and the kept step.
double limitStep(int32_t k, double sigma, double target, double before, double limit) {
  if (limit > 0.0) {
    if (std::abs(sigma) > limit) sigma = std::copysign(limit, sigma);
    if (target > before && sigma < 0.0) sigma = limit;
    if (target < before && sigma > 0.0) sigma = -limit;
  } else if (ITEIK.get() == KRAITK.get() && INKI.get() == KRAINK.get() && WEFOA.get(k) * sigma < 0.0) {
    sigma /= 2.0;
  }
  WEFOA.set(k, sigma);
  KRAITK = ITEIK.get();
  KRAINK = INKI.get();
  return sigma;
}

// The trial response scaled by SIGMA / H into the state, then recovery and residual.
bool applyStep(double c) {
  const int64_t n = NSYSFR.get();
  combineIter(realField(rfld::DofIncrDisp), c, "KRASTB");
  {
    FieldView<double> du = realField(rfld::DofIterDisp);
    VECADD(sysData(tempRealField(tfld::DofD14), n, "KRASTB"), 1.0, sysData(du, n, "KRASTB"), c,
           du.span().data(), n);
  }
  incrementPhases().nachla();
  if (ISTOP.get()) return false;
  RESTKR(3);
  return !TRCBCK("KRASTB");
}

void stepLine(const std::string& text, double value) {
  std::string l = text;
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, padTo(l, 60) + fmt::PE(value, 13, 6));
}

void directionLine(const double* u) {
  std::string l = " IN RICHTUNG";
  padTo(l, 31);
  for (int c = 0; c < 3; ++c) l += fmt::PE(u[c], 14, 6);
  rio::writeLine(kListing, l);
}

// The feed moves the tool and its reference point; the outputs see it in the travel.
void moveTool(int32_t t, const double d[3]) {
  moveToolBy(t, d);
  for (int c = 1; c <= 3; ++c) VSTAR.set(t, c + 3, VSTAR.get(t, c + 3) + d[c - 1]);
}

// Force and pressure kinds (1, 4, 11, 14). False when the run is to return.
bool forceStep(int32_t k, double limit, double& step) {
  const double h = kFeedTrial;
  const int32_t kind = BSTAR(k);
  const std::string name = toolText(k);
  double d[3], u[3], s = 0.0;
  if (kind == 4 || kind == 1) {
    double f[3];
    for (int c = 0; c < 3; ++c) {
      f[c] = FSOLL.get(k, c + 4);
      if (kind == 1 && LASTPL.get()) f[c] -= beadSum(k, c + 1);
    }
    s = norm3(f);
    if (!(s >= EPSDQ.get())) errorStop(122, "KRASTB", name);
    for (int c = 0; c < 3; ++c) d[c] = u[c] = f[c] / s;
  } else {
    const double fs[3] = {FSOLL.get(k, 4), FSOLL.get(k, 5), FSOLL.get(k, 6)};
    const double p = norm3(fs);
    double force[3] = {PSTAR.get(k, 1), PSTAR.get(k, 2), PSTAR.get(k, 3)};
    if (limit > 0.0 || (force[0] == 0.0 && force[1] == 0.0 && force[2] == 0.0)) {
      DRUKRF(p, force, k);
      if (TRCBCK("KRASTB")) return false;
      for (int c = 0; c < 3; ++c) PSTAR.set(k, c + 1, force[c]);
    }
    s = norm3(force);
    if (!(s >= EPSDQ.get()) || !(p >= EPSDQ.get())) errorStop(122, "KRASTB", name);
    for (int c = 0; c < 3; ++c) {
      d[c] = force[c] / s;
      u[c] = fs[c] / p;
    }
  }

  WKZKRF();
  const double f0 = loadAlong(k, d);
  if (std::abs(s - f0) / std::max(EPS3.get(), std::abs(s)) <= MAXWE.get()) {
    step = 0.0;
    return true;
  }
  if (INKI.get() > 1 && std::abs(f0) < EPSDS.get()) WRNMLD(23, "KRASTB", name);

  const std::vector<int32_t> coupled = coupledTools(k);
  if (!trialSolve([&](const FieldView<double>& du) { VORVER(du, k, h, u); })) return false;
  WKZKRF();
  const double f1 = loadAlong(k, d);
  // A trial that leaves the load as it was would make an unbounded step.
  if (!(std::abs(f1) >= EPSDS.get()) || f1 == f0) errorStop(123, "KRASTB", name);

  if (VSTAR.get(k, 10) > 0.0) {
    auto line = [](const char* text, double v) { rio::writeLine(kListing, std::string(" ") + text + fmt::E(v, 13, 4)); };
    line(" KRASTB : VSTAR10: ", VSTAR.get(k, 10));
    line(" KRASTB : FS_0: ", s);
    const double w[3] = {WSTAR.get(k, 1), WSTAR.get(k, 2), WSTAR.get(k, 3)};
    const double g = norm3(w) * VSTAR.get(k, 10);
    // Each component grows away from zero; a zero component keeps the load's axis. The
    // beads' lift comes off the grown load as off the load above: the step aims at what
    // LODACT measures.
    double f[3];
    for (int c = 0; c < 3; ++c) {
      const double v = FSOLL.get(k, c + 4);
      f[c] = v < 0.0 ? v - g : v > 0.0 ? v + g : 0.0;
      FSOLL.set(k, c + 4, f[c]);
      if (kind == 1 && LASTPL.get()) f[c] -= beadSum(k, c + 1);
    }
    s = norm3(f);
    line(" KRASTB : FS_1: ", s);
  }

  double sigma = (s - f0) * h / (f1 - f0);
  if (!std::isfinite(sigma)) errorStop(123, "KRASTB", name);
  sigma = limitStep(k, sigma, s, f0, limit);
  step = sigma;
  if (IMELDE.get() >= 2) {
    stepLine(" ITERATIVER WERKZEUGVORSCHUB " + name, sigma);
    directionLine(u);
  }

  const double delta[3] = {sigma * u[0], sigma * u[1], sigma * u[2]};
  DIST = std::max(DIST.get(), std::abs(sigma));
  moveTool(k, delta);
  for (int32_t t : coupled) {
    const double ds[3] = {delta[0] * FSLAVE.get(t, 1), delta[1] * FSLAVE.get(t, 2), delta[2] * FSLAVE.get(t, 3)};
    const double len = norm3(ds);
    if (IMELDE.get() >= 2) {
      stepLine(" ITERATIVER WERKZEUGVORSCHUB (GEKOP) " + toolText(t), len);
      const double e[3] = {len > 0.0 ? ds[0] / len : 0.0, len > 0.0 ? ds[1] / len : 0.0, len > 0.0 ? ds[2] / len : 0.0};
      directionLine(e);
    }
    DIST = std::max(DIST.get(), len);
    moveTool(t, ds);
  }
  return applyStep(sigma / h);
}

// Moment kind 9: no balance test; the tool turns about its axis.
bool momentStep(int32_t k, double limit, double& step) {
  const double h = kFeedTrial;
  const std::string name = toolText(k);
  const double ms = FSOLL.get(k, 4);
  const double ax[3] = {VSTAR.get(k, 1), VSTAR.get(k, 2), VSTAR.get(k, 3)};
  const double pt[3] = {VSTAR.get(k, 4), VSTAR.get(k, 5), VSTAR.get(k, 6)};
  double r[16];
  DREMAT(ax[0], ax[1], ax[2], pt[0], pt[1], pt[2], h * PI.get() / 180.0, r);
  WKZKRF();
  const double m0 = FSTAR.get(k, 1);
  if (!trialSolve([&](const FieldView<double>& du) { DREVER(du, r, k); })) return false;
  WKZKRF();
  const double m1 = FSTAR.get(k, 1);
  if (!(std::abs(m1) >= EPSDS.get()) || m1 == m0) errorStop(124, "KRASTB", name);
  double sigma = (ms - m0) * h / (m1 - m0);
  if (!std::isfinite(sigma)) errorStop(124, "KRASTB", name);
  sigma = limitStep(k, sigma, ms, m0, limit);
  step = sigma;
  if (IMELDE.get() >= 2) stepLine(" ITERATIVE WERKZEUGROTATION " + name, sigma);
  WSTAR.set(k, 7, WSTAR.get(k, 7) + sigma);
  WSTAR.set(k, 8, WSTAR.get(k, 8) + sigma);
  WKZDRE(k, ax[0], ax[1], ax[2], pt[0], pt[1], pt[2], sigma);
  return applyStep(sigma / h);
}

}  // namespace

void KRASTB(double& step, double limit) {
  TraceScope trace("KRASTB");
  const int32_t tools = toolsInUse();
  for (int pass = 1; pass <= 2; ++pass) {
    for (int32_t k = 1; k <= tools; ++k) {
      if (TSTAR(k) != 1) continue;
      const int32_t kind = BSTAR(k);
      const bool due = kind == 9 || (pass == 1 ? tools::kind::switchToLoad(kind) : (kind == 1 || kind == 11));
      if (!due) continue;
      const bool go = kind == 9 ? momentStep(k, limit, step) : forceStep(k, limit, step);
      if (!go) return;
    }
  }
}

void VORVER(const FieldView<double>& du, int32_t k, double h, const double u[3]) {
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), toolOf = intField(ifld::PatchI67);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  const std::vector<int32_t> coupled = coupledTools(k);
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(faces.rows()));
  for (int32_t n = 1; n <= nodes; ++n) {
    const int32_t t = toolOfNode(faces, toolOf, n);
    if (t == 0 || dofs(n) < 3) continue;
    double f[3] = {0.0, 0.0, 0.0};
    if (t == k) {
      f[0] = f[1] = f[2] = 1.0;
    } else if (std::find(coupled.begin(), coupled.end(), t) != coupled.end()) {
      for (int c = 0; c < 3; ++c) f[c] = FSLAVE.get(t, c + 1);
    } else {
      continue;
    }
    for (int c = 0; c < 3; ++c) du(start(n) + c + 1) = h * u[c] * f[c];
  }
}

void DREVER(const FieldView<double>& du, const double r[16], int32_t k) {
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), toolOf = intField(ifld::PatchI67);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  const FieldView<double> coords = realField(rfld::NodeCoords), total = realField(rfld::DofR36),
                          incr = realField(rfld::DofIncrDisp);
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(faces.rows()));
  for (int32_t n = 1; n <= nodes; ++n) {
    if (toolOfNode(faces, toolOf, n) != k || dofs(n) < 3) continue;
    const int64_t s = start(n);
    double x[3];
    for (int c = 0; c < 3; ++c) x[c] = coords(n, c + 1) + total(s + c + 1) + incr(s + c + 1);
    for (int j = 0; j < 3; ++j)
      du(s + j + 1) = x[0] * r[j] + x[1] * r[4 + j] + x[2] * r[8 + j] + r[12 + j] - x[j];
  }
}

void DRUKRF(double p, double force[3], int32_t k) {
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), toolOf = intField(ifld::PatchI67);
  const FieldView<double> area = realField(rfld::NodeR7), normals = realField(rfld::FieldR62);
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(faces.rows()));
  double v[3] = {0.0, 0.0, 0.0};
  for (int32_t n = 1; n <= nodes; ++n) {
    if (toolOfNode(faces, toolOf, n) != k) continue;
    const int32_t f = faces(n, 1);
    const double w = n <= area.size() ? area(n) : 0.0;
    for (int c = 0; c < 3; ++c) v[c] += p * w * normals(f, c + 1);
  }
  const double len = norm3(v);
  if (len > 0.001) {
    const double a = PRAREA(k);
    for (int c = 0; c < 3; ++c) force[c] = v[c] / len * p * a;
  } else {
    for (int c = 0; c < 3; ++c) force[c] = v[c];
  }
}

double PRAREA(int32_t k) {
  const double umgeb = 5.0 * (1.1 * MBDICK.get() + DIST.get() + EPS3.get());
  const FieldView<double> area = realField(rfld::NodeR7), coords = realField(rfld::NodeCoords);
  const FieldView<double> total = realField(rfld::DofR36), incr = realField(rfld::DofIncrDisp);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  const SearchGrid grid = searchGrid();
  const int32_t napat = std::max(NAPAT.get(), 1);
  std::vector<int32_t> mark(size_t(napat), 0), cand(size_t(napat), 0);
  const double none[3] = {0.0, 0.0, 0.0};
  double a = 0.0;
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(area.size()));
  // The sheet's nodes are those with a share of the blank area.
  for (int32_t n = 1; n <= nodes; ++n) {
    if (!(area(n) > 0.0) || dofs(n) < 3) continue;
    const int64_t s = start(n);
    const double x[3] = {coords(n, 1) + total(s + 1) + incr(s + 1), coords(n, 2) + total(s + 2) + incr(s + 2),
                         coords(n, 3) + total(s + 3) + incr(s + 3)};
    if (SUGBER(grid, mark, cand, napat, x, umgeb, k, none) > 0) a += area(n);
  }
  rio::writeLine(kListing, std::string(" ") + " PRAREA  : PRESSA " + fmt::E(a, 13, 6) + " UMGEB " + fmt::E(umgeb, 13, 6));
  return a;
}

}  // namespace kovran
