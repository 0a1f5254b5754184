// Residual forces and convergence norms of a trial state.
#include "Driver/increment/residual_norms.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/system_vectors.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

using namespace itv;

namespace {

// RES := RES + F * other over the first N values of both.
void addField(FieldView<double> res, int32_t other, double f, int64_t n) {
  FieldView<double> o = realField(other);
  n = std::min<int64_t>(n, o.size());
  if (n <= 0) return;
  VECADD(res.span().data(), 1.0, o.span().data(), f, res.span().data(), n);
}

// Largest nodal norms; M unknowns per node in the residual and reaction norms.
void nodalMaxima(int m, bool timesFour) {
  const int32_t nodes = NAKKN.get();
  const int64_t n = NSYSFR.get();
  double resmax = 0.0, reamax = 0.0, rxmax = 0.0, rbmax = 0.0;
  if (nodes > 0) {
    const char* me = m == 5 ? "RESNO5" : "RESNO3";
    const double* weight = sysData(realField(rfld::DofR9), n, me);
    const int32_t* free = sysData(intField(ifld::DofEqnNo), n, me);
    const double* du = sysData(realField(rfld::DofIterDisp), n, me);
    const double* u = sysData(realField(rfld::DofIncrDisp), n, me);
    const double* react = sysData(tempRealField(tfld::DofD12), n, me);
    const double* dp = sysData(tempRealField(tfld::DofD13), n, me);
    const double* res = sysData(realField(rfld::DofR45), n, me);
    const int32_t* start = sysData(intField(ifld::NodeDofStart), nodes, me);
    for (int32_t t = 1; t <= nodes; ++t) {
      const int64_t j = start[t - 1];  // 0-based index of the node's first unknown
      if (j < 0 || j + m > n) continue;
      const double w = 1.0 / weight[j];
      double sr = 0.0, sf = 0.0, sp = 0.0;
      for (int k = 0; k < m; ++k) {
        const int64_t i = j + k;
        sr += react[i] * react[i];
        if (free[i] != 0)
          sf += res[i] * res[i];
        else
          sp += res[i] * res[i];
      }
      double sx = 0.0, sb = 0.0;
      for (int k = 0; k < 3; ++k) {
        const int64_t i = j + k;
        sx += u[i] * u[i];
        const double b = du[i] + dp[i];
        sb += b * b;
      }
      const double f = w * std::sqrt(sr), r = w * std::sqrt(sf), e = w * std::sqrt(sp);
      // A non-finite value wins every maximum, so that it can never look converged.
      auto raise = [](double& mx, double v) {
        if (!std::isnan(mx) && !(v <= mx)) mx = v;
      };
      raise(resmax, r);
      raise(reamax, std::max(f, e));
      raise(rxmax, std::sqrt(sx));
      raise(rbmax, std::sqrt(sb));
    }
  }
  if (timesFour) reamax *= 4.0;
  RESMAX = resmax;
  REAMAX = reamax;
  RXMAX = rxmax;
  RBMAX = rbmax;
}

}  // namespace

void RESVEK() {
  const int64_t n = NSYSFR.get();
  if (n <= 0) return;
  FieldView<double> res = realField(rfld::DofR45);
  {
    const double* fext = sysData(realField(rfld::DofR42), n, "RESVEK");
    const double* fint = sysData(realField(rfld::DofR41), n, "RESVEK");
    VECADD(fext, 1.0, fint, -1.0, sysData(res, n, "RESVEK"), n);
  }
  if (MOOVOL.get() == 1) addField(res, rfld::DofVolumeLoad, MAGICF.get(), n);
  if (MOODL.get() == 1) addField(res, rfld::DofPressureLoad, 1.0, n);
  if (MKDEF.get() == 1 && LAMUL.get() == 1) addField(res, rfld::FieldR76, 1.0, res.rows());
  if (MKDEF.get() == 2) addField(res, rfld::DofR70, 1.0, n);
  if (MKDEF.get() > 0 && REITYP.get() > 0) addField(res, rfld::DofR73, 1.0, n);

  double* r = res.span().data();
  KTRAF3(r, n);
  {
    double* react = sysData(tempRealField(tfld::DofD12), n, "RESVEK");
    const int32_t* flags = sysData(intField(ifld::DofI18), n, "RESVEK");
    for (int64_t i = 0; i < n; ++i) {
      react[i] = r[i];
      if (flags[i] != 0)
        react[i] = 0.0;
      else
        r[i] = 0.0;
    }
  }
  KTRAT3(r, n);
  KTRAF2(r, n);
  if (REITYP.get() > 0 || (MOOSI.get() != 0 && LASTPL.get())) {
    REIBRS();
    addField(res, rfld::DofR67, 1.0, n);
  }
}

void RESNO3() { nodalMaxima(3, SHELLS.get()); }
void RESNO5() { nodalMaxima(5, true); }

void RESTKR(int32_t mode) {
  if (mode == 1 || mode == 3) RESVEK();
  if (mode == 2 || mode == 3) {
    if (SHELLM.get())
      RESNO5();
    else
      RESNO3();
  }
}

}  // namespace kovran
