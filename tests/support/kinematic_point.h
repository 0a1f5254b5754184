// A block of the kinematic-hardening laws' stress update (material models 1 and 2): the
// 21 arrays of one call for N rows, the parameter record and its 6x6 matrix from the
// material library's own routines, and a point driver that follows a C path.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Element/kinematic/kinematic_laws.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "Model/material_models.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran::test {

// Anisotropic input values of model 1 or 2 (model 2 with its back-stress law).
inline void kinematicMaterial(int model) {
  static constexpr RealVar m1[11] = {vars::realVar("SA1"),    vars::realVar("SA2"),    vars::realVar("SA3"),
                                     vars::realVar("ZSNULL"), vars::realVar("WALZWK"), vars::realVar("ALPHA1"),
                                     vars::realVar("ALPHA2"), vars::realVar("SB11"),   vars::realVar("SB22"),
                                     vars::realVar("SB12"),   vars::realVar("SBS12")};
  static constexpr RealVar m2[13] = {vars::realVar("ZA1"),  vars::realVar("ZA2"),  vars::realVar("ZA3"),
                                     vars::realVar("ZZNULL"), vars::realVar("WALZWK"), vars::realVar("Z110"),
                                     vars::realVar("Z220"), vars::realVar("ZB11"), vars::realVar("ZB22"),
                                     vars::realVar("ZB12"), vars::realVar("ZBS12"), vars::realVar("XMUE"),
                                     vars::realVar("Y1")};
  const double v1[11] = {0.8, 55000.0, -0.38, 40000.0, 0.0, 9.0, 11.0, 1.75, 1.78, -1.02, 2.43};
  const double v2[13] = {1.0, 426280.0, -0.114, 121841.3, 0.0, 23.08, 17.93, 1.202, 1.057, -0.388, 2.078,
                         372.6, 239.0};
  if (model == 1)
    for (int k = 0; k < 11; ++k) m1[k].set(v1[k]);
  else
    for (int k = 0; k < 13; ++k) m2[k].set(v2[k]);
}

// The record of model M from the input variables now set (rotation, inverse matrix).
inline std::vector<double> kinematicRecord(int32_t m) {
  std::vector<double> p(size_t(m == 1 ? 20 : 30));
  if (m == 1) {
    umatr1();
    BINV14();
  } else {
    umatr2();
    BINVZS();
  }
  const auto& rec = m == 1 ? mat::MST14 : mat::MZSTE;
  for (size_t k = 0; k < p.size(); ++k) p[k] = rec.get(int64_t(k) + 1);
  return p;
}

struct KinematicCall {
  int32_t model, n, ns;
  double E = 210000.0, nu = 0.3;
  std::vector<double> stress, C, state, incr, retA, retB, oldC, flow, incrC, newC, yield, trialC, param;
  std::vector<int32_t> list;
  int32_t fail = 0, firstElem = 1;

  KinematicCall(int32_t model_, int32_t n_, std::vector<double> param_)
      : model(model_),
        n(n_),
        ns(model_ == 1 ? 17 : 23),
        stress(size_t(6 * n_)),
        C(size_t(6 * n_)),
        state(size_t(ns * n_)),
        incr(size_t(ns * n_)),
        retA(size_t(30 * n_)),
        retB(size_t(kReturnWorkColumns * n_)),
        oldC(size_t(ns * n_)),
        flow(size_t(n_)),
        incrC(size_t(ns * n_)),
        newC(size_t(ns * n_)),
        yield(size_t(6 * n_)),
        trialC(size_t(6 * n_)),
        param(std::move(param_)),
        list(size_t(n_)) {
    for (int32_t i = 0; i < n; ++i) virgin(i);
  }
  double& st(int32_t i, int32_t c) { return state[size_t((c - 1) * n + i)]; }
  double& dst(int32_t i, int32_t c) { return incr[size_t((c - 1) * n + i)]; }
  double& c(int32_t i, int32_t k) { return C[size_t((k - 1) * n + i)]; }
  double& s(int32_t i, int32_t k) { return stress[size_t((k - 1) * n + i)]; }
  // A = I, eps 0, model 2's back stress its initial value.
  void virgin(int32_t i) {
    for (int32_t k = 1; k <= ns; ++k) st(i, k) = 0.0;
    st(i, 7) = st(i, 8) = st(i, 9) = 1.0;
    if (model == 2) {
      const int src[6] = {18, 19, 20, 17, 0, 0};
      for (int k = 0; k < 6; ++k) st(i, 17 + k) = src[k] ? param[size_t(src[k] - 1)] : 0.0;
    }
  }
  void setC(int32_t i, const std::array<double, 6>& v) {
    for (int k = 0; k < 6; ++k) c(i, k + 1) = v[size_t(k)];
  }
  void run(int32_t npt) {
    auto f = model == 1 ? VST14A : VZ340A;
    f(n, npt, firstElem, E, nu, stress.data(), C.data(), state.data(), incr.data(), list.data(), 1, retA.data(),
      retB.data(), oldC.data(), flow.data(), incrC.data(), newC.data(), yield.data(), trialC.data(), param.data(),
      &fail);
  }
};

}  // namespace kovran::test
