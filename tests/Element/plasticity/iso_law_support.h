// Test support of the isotropic law: a block of points with the arrays of ISOTA and ISOTMA.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"

namespace kovran::test {

using Sym6 = std::array<double, 6>;
using State16 = std::array<double, 16>;

inline State16 virginState() {
  State16 s{};
  s[6] = s[7] = s[8] = 1.0;  // G = I
  return s;
}

struct IsoBlock {
  int32_t nv, npt;
  std::vector<double> rcg, state, dstate, spk2;
  IsoUpdateWork work;
  Logical ifail = kFalse;
  IsoBlock(int32_t nv_, const std::vector<Sym6>& c, const std::vector<State16>& s)
      : nv(nv_), npt(int32_t(c.size())), rcg(size_t(6 * nv_), 0.0), state(size_t(16 * nv_), 0.0),
        dstate(size_t(16 * nv_), 99.0), spk2(size_t(6 * nv_), 0.0), work(nv_) {
    for (int32_t i = 0; i < npt; ++i) {
      for (int k = 0; k < 6; ++k) rcg[k * nv + i] = c[i][k] - (k < 3 ? 1.0 : 0.0);  // the law takes C - I
      for (int k = 0; k < 16; ++k) state[k * nv + i] = s[i][k];
    }
  }
  void update(double e, double nu, int32_t iel1 = 1) {
    ifail = kFalse;
    ISOTA(nv, npt, iel1, e, nu, spk2.data(), rcg.data(), state.data(), dstate.data(), work.lplas(), nullptr,
          work.psta0.data(), work.pfyld.data(), work.pdsta.data(), work.psta1.data(), work.wpt.data(),
          work.pexpd.data(), work.psnrm.data(), work.wten.data(), ifail);
  }
  double S(int i, int k) const { return spk2[k * nv + i]; }
  double st(int i, int k) const { return state[k * nv + i]; }
  double ds(int i, int k) const { return dstate[k * nv + i]; }
  State16 pointState(int i) const {
    State16 s;
    for (int k = 0; k < 16; ++k) s[k] = st(i, k);
    return s;
  }
};

// C of the stretches (l1, l2, l3) along the axes.
inline Sym6 stretchC(double l1, double l2, double l3) { return {l1 * l1, l2 * l2, l3 * l3, 0, 0, 0}; }

}  // namespace kovran::test
