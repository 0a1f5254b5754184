// ISOTA, the benchmarks' reference law, on a block of NV points: the right Cauchy-Green
// tensor of point i from C(i), the virgin state (P = I), the same state before every run.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "Element/common/element_warnings.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"

#include "datamanagement/named_variable.h"

namespace kovran::bench {

// The isotropic law's variables for IsoBlock: the hardening function of the flow curve.
inline void isotropicLawVariables() {
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
}

struct IsoBlock {
  int nv;
  double E, nu;
  std::vector<double> rcg, state0, state, dstate, spk2;
  IsoUpdateWork uw;
  IsoBlock(int nv_, double E_, double nu_, const std::function<std::array<double, 6>(int)>& C)
      : nv(nv_), E(E_), nu(nu_), rcg(size_t(6 * nv)), state0(size_t(16 * nv), 0.0), state(state0), dstate(state0),
        spk2(rcg), uw(nv) {
    for (int i = 0; i < nv; ++i) {
      const std::array<double, 6> c = C(i);
      for (int k = 0; k < 6; ++k) rcg[size_t(k * nv + i)] = c[size_t(k)] - (k < 3 ? 1.0 : 0.0);
      for (int k : {6, 7, 8}) state0[size_t(k * nv + i)] = 1.0;
    }
  }
  void run() {
    std::copy(state0.begin(), state0.end(), state.begin());
    Logical f = kFalse;
    ISOTA(nv, nv, 1, E, nu, spk2.data(), rcg.data(), state.data(), dstate.data(), uw.lplas(), nullptr,
          uw.psta0.data(), uw.pfyld.data(), uw.pdsta.data(), uw.psta1.data(), uw.wpt.data(), uw.pexpd.data(),
          uw.psnrm.data(), uw.wten.data(), f);
  }
};

// ISOTMA on such a block at the state ISOTA leaves (the tangent's reference law).
struct IsoTangentBlock : IsoBlock {
  std::vector<double> dmat, deps, st, ds;
  IsoTangentWork tw;
  IsoTangentBlock(int nv_, double E_, double nu_, const std::function<std::array<double, 6>(int)>& C)
      : IsoBlock(nv_, E_, nu_, C), dmat(size_t(36 * nv)), deps(size_t(nv)), st(state0), ds(state0), tw(nv) {
    IsoBlock::run();
    for (int i = 0; i < nv; ++i) deps[size_t(i)] = dstate[size_t(15 * nv + i)];
  }
  void run() {
    std::copy(state.begin(), state.end(), st.begin());
    std::copy(dstate.begin(), dstate.end(), ds.begin());
    Logical f = kFalse;
    ISOTMA(nv, nv, 1, E, nu, 1.0, dmat.data(), rcg.data(), st.data(), ds.data(), deps.data(), tw.lplas.data(),
           tw.lseg.data(), nullptr, tw.pstat.data(), tw.prcg.data(), tw.ptau.data(), tw.pkin.data(),
           tw.pwork.data(), tw.pn0.data(), tw.pdmat.data(), f);
  }
};

}  // namespace kovran::bench
