// CEGEPC: conjugate gradients on the free unknowns, preconditioned with the sparse
// solver's last factorisation.
#include "Solver/conjugate_gradients.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kStagnation = 1000;

void listing(const std::string& line) {
  if (rio::isOpen(kListing)) rio::writeLine(kListing, line);
}

double dot(const double* a, const double* b, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// Predicted iteration count from the last two residuals.
int32_t prediction(int32_t i, double tol, double res, double resOld) {
  if (resOld <= res + 1.0e-10) return kStagnation;
  const double w = i + std::trunc(std::log(tol / resOld) / std::log(res / resOld));
  if (!std::isfinite(w)) return kStagnation;
  return (int32_t)std::clamp(w, -1.0e6, 1.0e6);
}

}  // namespace

void PCGRIC(const int32_t* freeFlags, int32_t n, double* z, double* p, const double* r,
            double& rho, int32_t mode) {
  if (mode == 1) {
    for (int32_t i = 0; i < n; ++i) p[i] = freeFlags[i] * z[i];
    rho = dot(p, r, n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) z[i] = freeFlags[i] * z[i];
  const double next = dot(z, r, n);
  const double beta = next / rho;
  for (int32_t i = 0; i < n; ++i) p[i] = beta * p[i] + z[i];
  rho = next;
}

double pcgResidual(const double* weight, int32_t n, const int32_t* freeFlags, const double* r) {
  double res = 0.0;
  for (int32_t i = 0; i < n; ++i) res = std::max(res, freeFlags[i] * std::fabs(r[i]) / weight[i]);
  return res;
}

bool PCGMVP(const double* weight, int32_t n, const int32_t* freeFlags, const double* p,
            double* r, double* x, double* q, double& res, double& resOld, double rho) {
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  auto a = smemReals(smem::SYSMKB);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ia[i - 1], hi = ia[i];
    double qi = a[lo - 1] * p[i - 1];
    const double pi = p[i - 1];
    for (int32_t k = lo + 1; k < hi; ++k) {
      const int32_t j = ja[k - 1];
      const double v = a[k - 1];
      q[j - 1] += v * pi;
      qi += v * p[j - 1];
    }
    q[i - 1] += qi;
  }
  const double pq = dot(p, q, n);
  resOld = res;
  if (pq == 0.0 || !std::isfinite(pq)) {
    res = pcgResidual(weight, n, freeFlags, r);
    return false;
  }
  const double alpha = rho / pq;
  for (int32_t i = 0; i < n; ++i) {
    x[i] += alpha * p[i];
    r[i] -= alpha * q[i];
  }
  res = pcgResidual(weight, n, freeFlags, r);
  return true;
}

void PCGERG(const int32_t* freeFlags, int32_t n, double* u, const double* b, const double* x) {
  for (int32_t i = 0; i < n; ++i) u[i] = freeFlags[i] == 1 ? x[i] : b[i];
}

void DIAPRO(double* out, const double* v, const int32_t* flags, int32_t n, int32_t mode) {
  if (mode == 1)
    for (int32_t i = 0; i < n; ++i) out[i] = flags[i] * v[i];
  else if (mode == -1)
    for (int32_t i = 0; i < n; ++i) out[i] = -flags[i] * v[i];
}

void CEGEPC(bool& converged) {
  converged = true;
  const int32_t n = NSYSFR.get();
  if (n < 1) return;
  if (tempRealField(tfld::DofD17).size() < n) TDAFL(0, tfld::DofD17, n, 1);
  ScratchField t1('R', 1, n, 1), t2('R', 2, n, 1), t3('R', 3, n, 1), t4('R', 4, n, 1);
  if (TRCBCK("CEGEPC")) return;
  auto field = [] { return realField(rfld::DofIterDisp).span(); };
  auto flags = [] { return intField(ifld::DofEqnNo).span().data(); };
  auto weight = [] { return realField(rfld::DofR9).span().data(); };
  auto p = [] { return tempRealField(tfld::DofD17).span().data(); };
  auto v = [](const ScratchField& t) { return t.view<double>().span().data(); };
  if ((int64_t)field().size() < n || intField(ifld::DofEqnNo).size() < n ||
      realField(rfld::DofR9).size() < n) {
    FEHMLD(41, "CEGEPC", "DofIterDisp, DofEqnNo or DofR9 holds fewer values than NSYSFR");
    return;
  }
  std::memcpy(v(t1), field().data(), sizeof(double) * n);
  std::memcpy(v(t2), field().data(), sizeof(double) * n);

  LINDIR(2);
  if (TRCBCK("CEGEPC")) return;
  double rho = 0.0;
  PCGRIC(flags(), n, field().data(), p(), v(t2), rho, 1);
  std::fill(v(t3), v(t3) + n, 0.0);
  double res = 0.0, resOld = 0.0;
  int32_t i = 0;
  int32_t before1 = 0, before2 = 0;  // predictions of the two iterations before
  const double tol = CEGEAB.get() * RESMAX.get();
  const int32_t maxIter = CEGEMA.get();
  bool done = false;
  for (;;) {
    ++i;
    std::fill(v(t4), v(t4) + n, 0.0);
    const bool stepped = PCGMVP(weight(), n, flags(), p(), v(t2), v(t3), v(t4), res, resOld, rho);
    if (res <= tol) {
      done = true;
      break;
    }
    if (!stepped) break;
    int32_t a = 0;
    if (i > 1) {
      const int32_t w = prediction(i, tol, res, resOld);
      int32_t three[3] = {w, before1, before2};
      std::sort(three, three + 3);
      a = (int32_t)std::ceil((three[0] + (double)three[1]) / 2.0);
      before2 = before1;
      before1 = w;
    }
    if (i > maxIter || (i > 3 && a > maxIter)) break;
    std::memcpy(field().data(), v(t2), sizeof(double) * n);
    LINDIR(2);
    if (TRCBCK("CEGEPC")) return;
    if (rho == 0.0) break;
    PCGRIC(flags(), n, field().data(), p(), v(t2), rho, 2);
  }
  listing("");
  if (done) {
    listing(" KONVERGENZ IM PCG-VERFAHREN NACH" + fmt::I(i, 8) + " ITERATIONEN.");
    PCGERG(flags(), n, field().data(), v(t1), v(t3));
    return;
  }
  converged = false;
  listing(" KEINE KONVERGENZ IM PCG-VERFAHREN.");
  std::memcpy(field().data(), v(t1), sizeof(double) * n);
}

}  // namespace kovran
