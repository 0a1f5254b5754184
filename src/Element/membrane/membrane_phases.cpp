// The stiffness and residual phases of the triangular membrane ITRIA1.
#include "Element/membrane/membrane_phases.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "Element/common/convergence_factor.h"
#include "Element/common/matrix_storage.h"
#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_model1.h"
#include "Element/membrane/membrane_tangent.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::membrane;

namespace {

// The block's arrays as both phases see them.
struct Phase {
  int32_t nel, ld, ns;
  int64_t wpe;
  DataRows<const double> G;
  Operators op;
  WorkRows<double> W;
  const ElementBlock& b;
  explicit Phase(const ElementBlock& blk)
      : nel(blk.NEL), ld(blk.NV), ns(blk.GR.stressComponents()),
        wpe(blk.GR.pointsPerElement() * blk.GR.pointRecordLength()), G{blk.OUT, std::max(blk.NEL, 1)},
        op{{nullptr, 0}, {nullptr, 0}}, W{blk.WK, blk.NV}, b(blk) {
    if (membraneOperatorsRebuilt()) {
      GEOMDM(nel, G, {W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld});
      op = {{W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld}};
    } else {
      op = {{G.col(kDataGrad.first), G.ld}, {G.col(kDataLinStrain.first), G.ld}};
    }
  }
  // Value v of element e's first point: the state and its change in the increment.
  double S(int32_t e, int32_t v) const { return b.SE[(e - 1) * wpe + v - 1]; }
  double& O(int32_t e, int32_t v) const { return b.SD[(e - 1) * wpe + v - 1]; }
  MembraneLawCall law() const {
    MembraneLawCall c;
    c.LD = ld, c.NEL = nel, c.IEL0 = b.IEL1, c.E = HOOKE1.get(), c.nu = HOOKE2.get(), c.W = W, c.IW = b.IW;
    c.MST14 = b.PARAM;
    return c;
  }
};

// History values 1, 2, 4, 5, 6, 7: the ones the tangent reads.
constexpr int32_t kTangentHistory[6] = {1, 2, 4, 5, 6, 7};

// The penalty on history value 7 above 1 (MEMTYP 0).
double penalty(double h) { return (h - 1.0) * (h - 1.0) * 31250.000000000015; }

// The modulus of the modified elastic mode: E' reduced for a marked element by its
// equivalent stress s and smaller principal stress p.
double reducedModulus(double e, bool marked, double s, double p) {
  if (!marked) return e;
  const double f = BMSIGF.get(), q = BMSIGP.get();
  if (f < s && s < q) return e / 10.0;
  if (s >= q) return p < -BMZUGF.get() ? e / 10.0 : e / 100.0;
  return e;
}

bool marked(const ElementBlock& b, int32_t e) { return b.I185 && b.I185[b.IEL1 + e - 2] == 1; }

// The 9 x 9 matrices (identity map) turned into the scatter's full rows: entry (i, j) at
// (i - 1) MXELFR + j.
void toScatterRows(WorkRows<double> ke, int32_t nel, int32_t mxelfr) {
  for (int32_t e = 1; e <= nel; ++e) {
    double m[81];
    for (int32_t p = 1; p <= 81; ++p) m[p - 1] = ke(e, p);
    for (int32_t i = 1; i <= 9; ++i)
      for (int32_t j = 1; j <= 9; ++j) ke(e, int64_t(i - 1) * mxelfr + j) = m[kFullEntryPos(i, j) - 1];
  }
}

}  // namespace

bool membraneStabilisation() { return BMFLAG.get() && BMSTBV.get() && BMSWCH.get(); }

namespace {

constexpr arrays::RealArray BIM14{arrays::arrayAt("STOFFGB:BIM14")};

Model1 groupModel1(const MembraneLawCall& c) {
  double bim[16];
  for (int32_t j = 1; j <= 4; ++j)
    for (int32_t i = 1; i <= 4; ++i) bim[(j - 1) * 4 + i - 1] = BIM14.get(i, j);
  return model1(c.MST14, bim);
}

std::vector<KeptPowers>& keptPowers() {
  static std::vector<KeptPowers> kept;
  return kept;
}

// The kept powers of the call's block, or null when the room does not reach its end.
KeptPowers* keptPowersOf(const MembraneLawCall& c) {
  std::vector<KeptPowers>& k = keptPowers();
  if (c.IEL0 < 1 || int64_t(c.IEL0) + c.NEL - 1 > int64_t(k.size())) return nullptr;
  return k.data() + (c.IEL0 - 1);
}

}  // namespace

void keepMembranePowers(int32_t last) {
  std::vector<KeptPowers>& k = keptPowers();
  if (last <= 0 || size_t(last) <= k.size()) return;
  // Without the room the laws compute every power, as they would anyway.
  try {
    k.resize(size_t(last));
  } catch (const std::bad_alloc&) {
  }
}

const MembraneLaw& membraneModel1Tangent() {
  static const MembraneLaw law = [](const MembraneLawCall& c) {
    const WorkRows<double>& W = c.W;
    const Model1Tangent t{W.at(22), W.at(5), W.at(15), W.at(31), W.at(3), W.at(110), W.at(kLawScratch.first)};
    return VEP14M(c.LD, c.NEL, c.IEL0, c.E, c.nu, c.f, c.IW, t, groupModel1(c), SYMFLA.get(), MEMTYP.get() == 0,
                  keptPowersOf(c));
  };
  return law;
}

const MembraneLaw& membraneModel1Update() {
  static const MembraneLaw law = [](const MembraneLawCall& c) {
    const WorkRows<double>& W = c.W;
    const Model1Update u{W.at(1),  W.at(5),  W.at(11),  W.at(22),  W.at(33),
                         W.at(73), W.at(84), W.at(95), W.at(106), W.at(110)};
    return VST14M(c.LD, c.NEL, c.IEL0, c.E, c.nu, c.IW, u, groupModel1(c), FTOL.get(), keptPowersOf(c));
  };
  return law;
}

bool ELMADM(const ElementBlock& b, const MembraneLaw& tangent) {
  if (b.NEL < 1) return false;
  const Phase ph(b);
  const int32_t nel = ph.nel, ns = ph.ns;
  const WorkRows<double>& W = ph.W;
  const bool stab = membraneStabilisation(), packed = elementMatricesPacked();
  const EntryPos& map = packed ? kPackedEntryPos : kFullEntryPos;
  const double f = ITEI.get() == 1 && ITEIK.get() == 1 ? 0.0 : SKALFK(SKALD1.get(), SKALD2.get());
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t k = 1; k <= 4; ++k)
      W(e, k) = stab ? (k <= 2 ? BMSIG.get() : 0.0) : BMSMOD.get() ? ph.S(e, k) : ph.S(e, k) + ph.O(e, k);
  const WorkRows<double> ke{b.KE, b.NV};
  GSTFDM(ke, nel, ph.op.grad, map, W.at(1), W.at(10));
  if (!stab && BMSMOD.get()) {
    const double nu = HOOKE2.get(), e0 = HOOKE1.get() / (1.0 - nu * nu);
    for (int32_t e = 1; e <= nel; ++e) {
      const double s1 = W(e, 1), s2 = W(e, 2), s4 = W(e, 4);
      const double s = std::sqrt((s1 - s2) * s1 + s2 * s2 + 3.0 * s4 * s4);
      const double p = (s1 + s2) / 2 - std::sqrt((s1 - s2) * (s1 - s2) / 4 + s4 * s4);
      const double x = reducedModulus(e0, marked(b, e), s, p);
      W(e, 15) = s, W(e, 16) = x;
      W(e, 22) = x, W(e, 23) = nu * x, W(e, 24) = 0.0;
      W(e, 25) = nu * x, W(e, 26) = x, W(e, 27) = 0.0;
      W(e, 28) = 0.0, W(e, 29) = 0.0, W(e, 30) = x * (1.0 - nu) * 0.5;
    }
  } else if (!stab) {
    for (int32_t e = 1; e <= nel; ++e) {
      W(e, 5) = ph.S(e, cauchyGreenEntry(1, ns)) + ph.O(e, cauchyGreenEntry(1, ns));
      W(e, 6) = ph.S(e, cauchyGreenEntry(2, ns)) + ph.O(e, cauchyGreenEntry(2, ns));
      W(e, 7) = ph.S(e, cauchyGreenEntry(4, ns)) + ph.O(e, cauchyGreenEntry(4, ns));
      for (int k = 0; k < 6; ++k) {
        const int32_t v = historyEntry(kTangentHistory[k], ns);
        W(e, 15 + k) = ph.S(e, v) + ph.O(e, v);
        W(e, 31 + k) = ph.O(e, v);
      }
    }
    const bool damped = MEMTYP.get() == 0;
    if (damped)
      for (int32_t e = 1; e <= nel; ++e) {
        const double h = ph.S(e, historyEntry(7, ns));
        double w;
        if (h < 0.30001) {
          w = f;
        } else if (h < 1.1) {
          const double t = std::log10((h - 0.3) / 0.8);
          const double x1 = 1.0 + (-0.5) / (1.0 - 10.0 * t), x2 = 1.0 + (-0.09999999999999998) / (1.0 - 50.0 * t);
          w = std::min(x2 * SKALFK(x1, SKALD2.get()), f);
        } else {
          w = std::min(0.9, f);
        }
        W(e, 110) = w;
      }
    MembraneLawCall c = ph.law();
    c.f = f;
    if (tangent(c)) return true;
    if (damped)
      for (int32_t e = 1; e <= nel; ++e) {
        const double h = ph.S(e, historyEntry(7, ns));
        if (!(h > 1.0)) continue;
        // The derivative of the residual's d dC11 = 2 d dE11.
        const double d = 2.0 * penalty(h);
        W(e, 22) += d;
        W(e, 26) += d;
      }
  }
  MSTFDM(ke, {b.U, b.NV}, ph.G, nel, ph.op, {W.at(50), W.at(53), W.at(56), W.at(59)}, W.at(62), W.at(89), W.at(22), map,
         SYMFLA.get(), stab);
  if (!packed) toScatterRows(ke, nel, b.MXELFR);
  return false;
}

bool ELMRDM(const ElementBlock& b, const MembraneLaw& update) {
  if (b.NEL < 1) return false;
  const Phase ph(b);
  const int32_t nel = ph.nel, ns = ph.ns;
  const WorkRows<double>& W = ph.W;
  const WorkRows<const double> u{b.U, b.NV};
  if (membraneStabilisation()) {
    for (int32_t e = 1; e <= nel; ++e) W(e, 1) = BMSIG.get(), W(e, 2) = BMSIG.get(), W(e, 3) = 0.0, W(e, 4) = 0.0;
  } else {
    RCGTDM(u, nel, ph.op.grad, W.at(5), W.at(100));
    if (BMSMOD.get()) {
      const double nu = HOOKE2.get(), e0 = HOOKE1.get() / (1.0 - nu * nu);
      for (int32_t e = 1; e <= nel; ++e) {
        const double s1 = ph.S(e, 1), s2 = ph.S(e, 2), s4 = ph.S(e, 4);
        const double de11 = 0.5 * (W(e, 5) - ph.S(e, cauchyGreenEntry(1, ns)));
        const double de22 = 0.5 * (W(e, 6) - ph.S(e, cauchyGreenEntry(2, ns)));
        const double dg12 = W(e, 8) - ph.S(e, cauchyGreenEntry(4, ns));
        const double s = std::sqrt((s2 - s1) * s2 + 3.0 * s4 * s4 + s1 * s1);
        const double p = (s1 + s2) / 2 - std::sqrt((s1 - s2) * (s1 - s2) / 4 + s4 * s4);
        const double x = reducedModulus(e0, marked(b, e), s, p), xn = x * nu, g = x * (1.0 - nu) * 0.5;
        W(e, 15) = s, W(e, 16) = x, W(e, 17) = xn, W(e, 18) = g, W(e, 19) = de11, W(e, 20) = de22, W(e, 21) = dg12;
        W(e, 1) = x * de11 + s1 + xn * de22;
        W(e, 2) = xn * de11 + s2 + x * de22;
        W(e, 3) = ph.S(e, 3);
        W(e, 4) = g * dg12 + s4;
      }
    } else {
      for (int32_t e = 1; e <= nel; ++e) {
        W(e, 3) = 0.0;
        for (int32_t k = 1; k <= 4; ++k)
          ph.O(e, cauchyGreenEntry(k, ns)) = W(e, 4 + k) - ph.S(e, cauchyGreenEntry(k, ns));
        for (int32_t h = 1; h <= 7; ++h) W(e, 14 + h) = ph.S(e, historyEntry(h, ns));
      }
      if (update(ph.law())) return true;
      for (int32_t e = 1; e <= nel; ++e) {
        ph.O(e, cauchyGreenEntry(3, ns)) = W(e, 7) - ph.S(e, cauchyGreenEntry(3, ns));
        for (int32_t k = 1; k <= 4; ++k) ph.O(e, k) = W(e, k) - ph.S(e, k);
      }
      if (MEMTYP.get() == 0)
        for (int32_t e = 1; e <= nel; ++e) {
          const double h = ph.S(e, historyEntry(7, ns));
          if (!(h > 1.0)) continue;
          const double d = penalty(h);
          ph.O(e, 1) = ph.O(e, cauchyGreenEntry(1, ns)) * d + ph.O(e, 1);
          ph.O(e, 2) = ph.O(e, cauchyGreenEntry(2, ns)) * d + ph.O(e, 2);
          W(e, 1) = W(e, 1) + ph.O(e, cauchyGreenEntry(1, ns)) * d;
          W(e, 2) = W(e, 2) + ph.O(e, cauchyGreenEntry(2, ns)) * d;
        }
      for (int32_t e = 1; e <= nel; ++e)
        for (int32_t h = 1; h <= 7; ++h) ph.O(e, historyEntry(h, ns)) = W(e, 25 + h);
    }
  }
  IFORDM({b.RE, b.NV}, u, ph.G, nel, ph.op, {W.at(50), W.at(53), W.at(83), W.at(86)}, W.at(56), W.at(1));
  return false;
}

}  // namespace kovran
