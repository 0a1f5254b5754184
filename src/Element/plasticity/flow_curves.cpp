// Flow curves of the isotropic law over a range of points.
#include "Element/plasticity/flow_curves.h"

#include <omp.h>

#include <cmath>
#include <string>

#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr auto kGamma = arrays::arrayAt("STOFFGB:GAMMA");
constexpr auto kAiso = arrays::arrayAt("STOFFGB:AISO");
constexpr auto kBiso = arrays::arrayAt("STOFFGB:BISO");
constexpr int kStdout = 6;

const double* realsAt(const arrays::ArrayPos& p) { return arrays::RealArray{p}.values().data(); }
}  // namespace

IsoPolygon isotropicPolygon() { return {realsAt(kGamma), realsAt(kAiso), realsAt(kBiso)}; }

void USOVER(int32_t, int32_t ifirst, int32_t ilast, int32_t mode, const double* eps, double* sigy,
            double* dsig, double& emod, double& pnu) {
  if (mode == 0) {
    emod = 210000.0;
    pnu = 0.3;
    return;
  }
  if (mode != 1) return;
  const double a1 = A1.get(), a2 = A2.get(), a3 = A3.get();
  if (!ENGFLG.get()) {
    for (int32_t k = ifirst; k <= ilast; ++k) {
      double y = a1 + a2 * eps[k - 1];
      sigy[k - 1] = std::pow(y, a3);
      dsig[k - 1] = a2 * a3 * std::pow(y, a3 - 1.0);
    }
    return;
  }
  forkedFor(forkWorthwhile(int64_t(ilast) - ifirst + 1, ForkGrain::MaterialPoint), ifirst, ilast + 1, [&](int32_t k) {
    double x = 1.0 + eps[k - 1];
    double y = a1 + a2 * std::log(x);
    double s = std::pow(y, a3);
    sigy[k - 1] = s / x;
    dsig[k - 1] = (a2 * a3 * std::pow(y, a3 - 1.0) - s) / (x * x);
  });
}

void HARDEN(int32_t, int32_t ifirst, int32_t ilast, int32_t& ipoint, int32_t* iseg, const double* eps,
            double* sigy, double* dsig, const double* gamma, const double* aiso, const double* biso,
            int32_t nwpaar, Logical& fail) {
  for (int32_t k = ifirst; k <= ilast; ++k) iseg[k - 1] = nwpaar;
  ipoint = 0;
  for (int32_t k = ifirst; k <= ilast; ++k) {
    double e = eps[k - 1];
    for (int32_t j = 1; j < nwpaar; ++j)
      if (gamma[j - 1] <= e && e < gamma[j]) {
        iseg[k - 1] = j;
        break;
      }
  }
  fail = kFalse;
  int32_t count = 0;
  for (int32_t k = ifirst; k <= ilast; ++k) {
    if (iseg[k - 1] != nwpaar) continue;
    fail = kTrue;
    ipoint = k;
    rio::writeLine(kStdout, std::string(" HARDEN : ELEMENT = ") + fmt::listInt(k) + " STRAIN = " +
                                fmt::listReal(eps[k - 1]));
    ++count;
  }
  if (count > 0) rio::writeLine(kStdout, std::string(" HARDEN : ICOUNT = ") + fmt::listInt(count));
  if (isTrue(fail)) return;
  for (int32_t k = ifirst; k <= ilast; ++k) {
    int32_t j = iseg[k - 1];
    sigy[k - 1] = aiso[j - 1] * eps[k - 1] + biso[j - 1];
    dsig[k - 1] = aiso[j - 1];
  }
}

int32_t checkIsotropicFlowCurve() {
  if (ISOMST.get() != 0) {
    double a1 = A1.get(), a2 = A2.get(), a3 = A3.get();
    if (!(a1 > 0.0) || !std::isfinite(a1)) return kA1NotPositive;
    if (!(a2 >= 0.0) || !std::isfinite(a2)) return kA2Negative;
    if (!std::isfinite(a3)) return kA3NotFinite;
    return kFlowCurveSound;
  }
  int32_t n = NWPAAR.get();
  if (n < 2 || n > NPTMAT.get() || n > kGamma.rows) return kPolygonCount;
  IsoPolygon p = isotropicPolygon();
  for (int32_t j = 1; j <= n; ++j)
    if (!std::isfinite(p.gamma[j - 1]) || (j > 1 && !(p.gamma[j - 1] > p.gamma[j - 2]))) return kPolygonNotIncreasing;
  for (int32_t j = 1; j < n; ++j) {
    double s0 = p.aiso[j - 1] * p.gamma[j - 1] + p.biso[j - 1];
    double s1 = p.aiso[j - 1] * p.gamma[j] + p.biso[j - 1];
    if (!(s0 > 0.0) || !(s1 > 0.0) || !std::isfinite(s0) || !std::isfinite(s1)) return kPolygonStress;
  }
  return kFlowCurveSound;
}

bool flowValuesFinite(int32_t ifirst, int32_t ilast, const double* sigy, const double* dsig) {
  bool ok = true;
  for (int32_t k = ifirst; k <= ilast; ++k) ok &= std::isfinite(sigy[k - 1]) & std::isfinite(dsig[k - 1]);
  return ok;
}

}  // namespace kovran
