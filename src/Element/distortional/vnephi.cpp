// VNEPHI: the distortion angle of the model-3 return mapping by Newton sweeps.
#include <algorithm>
#include <cmath>

#include "Element/common/index_search.h"
#include "Element/distortional/distortional_law.h"
#include "Element/distortional/vneala.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

namespace {
constexpr int32_t kMaxSweeps = 100;
}  // namespace

double angleTolerance() {
  // The floor keeps a tight FTOL from asking for more digits than the angle has.
  return std::max({100.0 * var::RECHGN.get(), 1.0e-4 * var::FTOL.get(), 1.0e-14});
}

void angleFunction(const AngleWindow& w, double phi, double theta, double arc, double& f, double& fp) {
  const int32_t n = w.n;
  const double t = std::tan(phi - w.th0), u = (t - w.c) / w.s, D = w.a1 * arc + w.a0;
  const double un = double(integerPower(u, n)), un1 = double(integerPower(u, n + 1)),
               unm = double(integerPower(u, n - 1));
  const double g = t * t - (2.0 * w.s / double(n + 2)) * un1 * (w.c / double(n + 1) + t);
  const double R = w.k * std::sqrt(1.0 + g / D), ks = w.k * w.k;
  const double H = (ks / D) * t * (1.0 - un) * (1.0 + t * t) / (R * R);
  const double td = std::tan(phi - theta);
  f = td - H;
  // n = 0: g is constant and the bracket exactly 0 (not 0 times 1/u at u = 0).
  const double bracket =
      n == 0 ? 0.0
             : 1.0 + 3.0 * t * t - unm * ((double(n + 3) * t * t + double(n + 1)) * t - w.c * (1.0 + 3.0 * t * t)) / w.s;
  fp = 1.0 + td * td + 2.0 * H * H - (ks / D) * (1.0 + t * t) / (R * R) * bracket;
}

int32_t VNEPHI(AngleWindow& w) {
  const double tol = angleTolerance(), bound = var::PI.get() / 6.0;
  int32_t L = w.first;
  w.sweeps = 0;
  for (;;) {
    // A point whose last step was within TOL keeps its angle: its result does not depend
    // on the other points of the window.
    for (int32_t j = L - 1; j < w.npl; ++j) {
      if (w.sweeps > 0 && !(w.step[j] > tol)) continue;
      double f, fp;
      angleFunction(w, w.angle[j], w.lodeAngle[j], w.arc[j], f, fp);
      const double d = f / fp;
      double v = w.angle[j] - d;
      // Explicit comparisons: a value that is not a number stays so.
      if (v > bound)
        v = bound;
      else if (v < -bound)
        v = -bound;
      w.angle[j] = v;
      w.step[j] = std::fabs(d);
    }
    ++w.sweeps;
    const int32_t count = w.npl - L + 1;
    const int32_t v = GRFIRS(count, w.step + (L - 1), 1, tol);
    if (v == count + 1 || count <= 0) return 0;
    if (w.sweeps == kMaxSweeps) return L + v - 1;
    L += v - 1;
  }
}

}  // namespace kovran
