// Material model 1 in the membrane stress state: the stress update of a block.
#include "Element/membrane/membrane_model1.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/common/index_search.h"
#include "Element/membrane/membrane_point_exp.h"
#include "Model/point_lanes.h"

namespace kovran::membrane {

namespace {

struct Elastic {
  double lambda, mu, beta;
};

// VP14BM over the block's points: Be into stress (11, 22, trace, 12), the relative trial
// stress into state 1, 2, 4, Ee33 into incr 3, the normal and f into ptExp.
void VP14BM(int32_t np, const Model1Update& a, const Model1& m, const Elastic& el, KeptPowers* kept) {
  const double G = el.mu, beta = el.beta, rz = 1.0 / m.Z;
  const uint64_t sa3 = std::bit_cast<uint64_t>(m.SA3);
  // The flow-curve power of the last base: points of one hardening (the never yielded
  // ones above all) share it. Bases compared bit for bit (-0 and +0 apart, NaN never).
  uint64_t lastBase = 0;
  double lastPower = 0.0;
  bool known = false;
  for (int32_t i = 1; i <= np; ++i) {
    const double c11 = a.C(i, 1), c22 = a.C(i, 2), c12 = a.C(i, 4);
    const double x11 = a.state(i, 5), x22 = a.state(i, 6), x12 = a.state(i, 8), x21 = a.state(i, 9);
    const double be11 = (c11 * x11 + c12 * x21) * x11 + (c12 * x11 + c22 * x21) * x21;
    const double be22 = x12 * (c11 * x12 + c12 * x22) + x22 * (c12 * x12 + c22 * x22);
    const double be12 = x11 * (c11 * x12 + c12 * x22) + x21 * (c12 * x12 + c22 * x22);
    const double trb = be11 + be22, s33 = a.state(i, 3);
    a.stress(i, 1) = be11, a.stress(i, 2) = be22, a.stress(i, 3) = trb, a.stress(i, 4) = be12;
    const double y = m.SA1 + m.SA2 * a.state(i, 10);
    auto last = [&] {
      if (!known || std::bit_cast<uint64_t>(y) != lastBase || y != y) {
        lastPower = std::pow(y, m.SA3);
        lastBase = std::bit_cast<uint64_t>(y), known = true;
      }
      return lastPower;
    };
    const double g = kept ? kept[i - 1].startOf(KeptPowers::kSA3, y, sa3, last) : last();
    const double s12 = G * be12 - m.a12;
    const double s11 = G * (be11 + beta * trb) - G - 2.0 * G * beta - m.a11 + m.a33 - (1.0 - beta) * s33;
    const double s22 = G * (be22 + beta * trb) - G - 2.0 * G * beta + m.a33 - m.a22 - (1.0 - beta) * s33;
    a.state(i, 1) = s11, a.state(i, 2) = s22, a.state(i, 4) = s12;
    a.incr(i, 3) = s33 / (el.lambda + 2.0 * G) - (0.5 * trb - 1.0) * beta;
    const double q11 = (m.P11 * s11 + m.P12 * s22 + 2.0 * m.P13 * s12) * g;
    const double q22 = (m.P12 * s11 + m.P22 * s22 + 2.0 * m.P23 * s12) * g;
    const double q12 = (m.P13 * s11 + m.P23 * s22 + 2.0 * m.P33 * s12) * g;
    a.ptExp(i, 1) = q11, a.ptExp(i, 2) = q22, a.ptExp(i, 4) = q12;
    a.ptExp(i, 3) = (s11 * q11 + s22 * q22 + 2.0 * s12 * q12) * rz - 1.0;
  }
}

// The constants of the return mapping, hoisted out of its iterations.
struct MapConstants {
  double hs, hs1, hc;  // -SA3/2, -SA3/2 - 1, -SA2 SA3/2
  double g, rg, sg;    // 1 + SA3/2, 1/g, SA2 g
  double mu, beta, mb, c33, F;
  MapConstants(const Model1& m, const Elastic& el)
      : hs(-m.SA3 / 2.0), hs1(-m.SA3 / 2.0 - 1.0), hc(-0.5 * m.SA2 * m.SA3), g(1.0 + m.SA3 / 2.0), rg(1.0 / g),
        sg(m.SA2 * g), mu(el.mu), beta(el.beta), mb(el.mu * el.beta), c33(el.lambda + 2.0 * el.mu),
        F(1.0 / ((m.P11 + m.P12) * (m.P11 + m.P12) / (m.P11 * m.P11) + 1.0 + m.P12 * m.P12 / (m.P11 * m.P11))) {}
};

// One point's (or a pair's) return mapping in registers: its constant data, the iterate
// x (11, 22, 12), the values of its last evaluation and those the correction reads.
template <class V>
struct MapPoint {
  V e11, e22, e12, s33, eps0, u11, u22, u12;  // trial relative stress, s33, history, trial Be
  V y0p, y0g;                                 // y0^(-SA3/2), y0^g of the flow-curve base y0
  V x1, x2, x3;
  PointExp<V> ex;
  V M11, M22, M12, M21, b11, b22, b12, r, m1, m2, m3, eps, base, k, eta0, eta1, eta2, R1, R2, R3, meas, det;
};

template <class V>
inline V ld(const WorkRows<double>& a, int32_t i, int32_t c) {
  return lanes::load<V>(a.col(c), i - 1);
}

// The powers y0^(-SA3/2), y0^(-SA3/2 - 1) and y0^g of the start's flow-curve base y0:
// the point's kept ones, else those of the last point's base (points of one hardening,
// those that never yielded above all, share them). Bases compared bit for bit as in VP14BM.
class StartPowers {
 public:
  StartPowers(const Model1& m, const MapConstants& k)
      : k_(k), withG_(m.SA2 != 0.0 && k.g != 0.0), sa3_(std::bit_cast<uint64_t>(m.SA3)) {}
  void of(double y, double& p1, double& p2, double& pg, KeptPowers* kept) {
    if (!kept) {
      last(y);
      p1 = p1_, p2 = p2_;
      if (withG_) pg = pg_;
      return;
    }
    p1 = kept->startOf(KeptPowers::kHs, y, sa3_, [&] { return last(y), p1_; });
    p2 = kept->startOf(KeptPowers::kHs1, y, sa3_, [&] { return last(y), p2_; });
    if (withG_) pg = kept->startOf(KeptPowers::kG, y, sa3_, [&] { return last(y), pg_; });
  }
  template <class V>
  void of(V y, V& p1, V& p2, V& pg, KeptPowers* const* kept) {
    if constexpr (sizeof(V) == sizeof(double)) {
      of(double(y), p1, p2, pg, kept[0]);
    } else {
      for (int l = 0; l < 2; ++l) {
        double q1, q2, qg = pg[l];
        of(y[l], q1, q2, qg, kept[l]);
        p1[l] = q1, p2[l] = q2, pg[l] = qg;
      }
    }
  }

 private:
  void last(double y) {
    if (!known_ || std::bit_cast<uint64_t>(y) != base_ || y != y) {
      p1_ = std::pow(y, k_.hs), p2_ = std::pow(y, k_.hs1);
      if (withG_) pg_ = std::pow(y, k_.g);
      base_ = std::bit_cast<uint64_t>(y), known_ = true;
    }
  }
  const MapConstants& k_;
  bool withG_;
  uint64_t sa3_;
  uint64_t base_ = 0;
  bool known_ = false;
  double p1_ = 0.0, p2_ = 0.0, pg_ = 0.0;
};

// The data of point I (and I + 1) and the first estimate of x (steps 1-2).
template <class V>
MapPoint<V> startPoint(int32_t i, const Model1Update& a, const Model1& m, const MapConstants& k, StartPowers& pw,
                       KeptPowers* const* kept) {
  MapPoint<V> p{};
  const WorkRows<double>&tr = a.ptTrial, &u = a.ptTrialCG;
  p.e11 = ld<V>(tr, i, 1), p.e22 = ld<V>(tr, i, 2), p.e12 = ld<V>(tr, i, 4), p.s33 = ld<V>(tr, i, 3);
  p.eps0 = ld<V>(tr, i, 10), p.u11 = ld<V>(u, i, 1), p.u22 = ld<V>(u, i, 2), p.u12 = ld<V>(u, i, 4);
  const V e11 = p.e11, e22 = p.e22, e12 = p.e12;
  const V B1 = m.P11 * e11 + m.P12 * e22 + m.P13 * 2.0 * e12, B2 = m.P12 * e11 + m.P22 * e22 + m.P23 * 2.0 * e12,
          B3 = m.P13 * e11 + m.P23 * e22 + m.P33 * 2.0 * e12;
  const V t = e11 * B1 + e22 * B2 + 2.0 * e12 * B3, s = lanes::sqrt(m.Z / t);
  const V H11 = s * (B1 * B1 + B3 * B3), H22 = s * (B2 * B2 + B3 * B3), H12 = s * (B1 + B2) * B3;
  const V h = H11 * p.u11 + H22 * p.u22 + 2.0 * H12 * p.u12;
  const V y = m.SA1 + m.SA2 * p.eps0;
  V p1, p2;
  pw.of(y, p1, p2, p.y0g, kept);
  p.y0p = p1;
  const V f = t - lanes::sqrt(m.Z * t) * p1;
  const V dn = 2.0 * k.mu * h + lanes::sqrt(m.Z * t) * p1 * p2 * k.hc;
  const V dl = f / dn;
  p.x1 = -dl * s * B1, p.x2 = -dl * s * B2, p.x3 = -dl * s * B3;
  return p;
}

// The hardening variable after an increment r of the integrated measure from eps0, the
// exact integral of d eps = k(eps) dr with k = (SA1 + SA2 eps)^(-SA3/2); the powers of
// the start's base y0 = SA1 + SA2 eps0 come from startPoint.
template <class V>
inline V hardened(const MapPoint<V>& p, const Model1& m, const MapConstants& k, V r) {
  if (m.SA2 == 0.0) return p.eps0 + p.y0p * r;
  if (k.g == 0.0) return (p.eps0 + m.SA1 / m.SA2) * lanes::exp(m.SA2 * r) - m.SA1 / m.SA2;
  return (lanes::pow(p.y0g + k.sg * r, k.rg) - m.SA1) / m.SA2;
}

// The evaluation at x after the exponential: b = exp(x) Btr exp(x), the normal, the
// hardening and the residual.
template <class V>
void evaluate(MapPoint<V>& p, const Model1& m, const MapConstants& k) {
  const V E11 = p.ex.e11, E22 = p.ex.e22, E12 = p.ex.e12, u11 = p.u11, u22 = p.u22, u12 = p.u12;
  p.M11 = E11 * u11 + E12 * u12, p.M22 = E22 * u22 + E12 * u12, p.M12 = E11 * u12 + E12 * u22,
  p.M21 = E12 * u11 + E22 * u12;
  p.b11 = p.M11 * E11 + p.M12 * E12, p.b22 = p.M21 * E12 + p.M22 * E22, p.b12 = p.M11 * E12 + p.M12 * E22;
  const V v1 = p.x1, v2 = p.x2, v3 = 2.0 * p.x3;
  const V y1 = m.Q11 * v1 + m.Q12 * v2 + m.Q13 * v3, y2 = m.Q12 * v1 + m.Q22 * v2 + m.Q23 * v3,
          y3 = m.Q13 * v1 + m.Q23 * v2 + m.Q33 * v3;
  p.r = lanes::sqrt((v1 * y1 + v2 * y2 + v3 * y3) / m.Z);
  p.m1 = y1 / p.r, p.m2 = y2 / p.r, p.m3 = y3 / p.r;
  p.eps = hardened(p, m, k, p.r);
  p.base = m.SA1 + m.SA2 * p.eps;
  p.k = lanes::pow(p.base, k.hs);
  // The relative stress of b under s33.
  const V tr = k.mb * (p.b11 + p.b22 - 2.0), n = (1.0 - k.beta) * p.s33;
  p.eta0 = k.mu * (p.b11 - 1.0) + tr - n - (m.a11 - m.a33);
  p.eta1 = k.mu * (p.b22 - 1.0) + tr - n - (m.a22 - m.a33);
  p.eta2 = k.mu * p.b12 - m.a12;
  p.R1 = -(p.eta0 + p.k * p.m1), p.R2 = -(p.eta1 + p.k * p.m2), p.R3 = -(p.eta2 + p.k * p.m3);
}

template <class V>
inline void measure(MapPoint<V>& p) {
  const V mm = lanes::sqrt(p.m1 * p.m1 + p.m2 * p.m2 + p.m3 * p.m3);
  p.meas = lanes::sqrt(p.R1 * p.R1 + p.R2 * p.R2 + p.R3 * p.R3) / (mm * p.k);
}

// The Newton matrix and the correction of x (step 4).
template <class V>
void correct(MapPoint<V>& p, const Model1& m, const MapConstants& k) {
  const V r = p.r, kk = p.k;
  const V p2 = lanes::pow(p.base, k.hs1);
  const V c = (p2 * k.hc - 1.0 / r) * kk / m.Z, wk = kk / r;
  const V D1 = p.ex.d[0], D2 = p.ex.d[1], D3 = p.ex.d[2], D4 = p.ex.d[3], D5 = p.ex.d[4], D6 = p.ex.d[5];
  const V M11 = p.M11, M22 = p.M22, M12 = p.M12, M21 = p.M21;
  const V J11 = 2.0 * (M11 * D1 + M12 * D5), J12 = 2.0 * (M11 * D4 + M12 * D6), J13 = 2.0 * (M11 * D5 + M12 * D3);
  const V J21 = 2.0 * (M22 * D4 + M21 * D5), J22 = 2.0 * (M22 * D2 + M21 * D6), J23 = 2.0 * (M21 * D3 + M22 * D6);
  const V J31 = M12 * D4 + M21 * D1 + M11 * D5 + M22 * D5, J32 = M12 * D2 + M21 * D4 + M11 * D6 + M22 * D6,
          J33 = (M11 + M22) * D3 + M12 * D6 + M21 * D5;
  const V T1 = J11 + J21, T2 = J12 + J22, T3 = J13 + J23;
  const V m1 = p.m1, m2 = p.m2, m3 = p.m3;
  const double mu = k.mu, mb = k.mb;
  const V A11 = mu * J11 + mb * T1 + m.Q11 * wk + c * m1 * m1, A12 = mu * J12 + mb * T2 + m.Q12 * wk + c * m1 * m2,
          A13 = 2.0 * (mu * J13 + mb * T3 + m.Q13 * wk + c * m1 * m3);
  const V A21 = mu * J21 + mb * T1 + m.Q12 * wk + c * m2 * m1, A22 = mu * J22 + mb * T2 + m.Q22 * wk + c * m2 * m2,
          A23 = 2.0 * (mu * J23 + mb * T3 + m.Q23 * wk + c * m2 * m3);
  const V A31 = mu * J31 + m.Q13 * wk + c * m3 * m1, A32 = mu * J32 + m.Q23 * wk + c * m3 * m2,
          A33 = 2.0 * (mu * J33 + m.Q33 * wk + c * m3 * m3);
  const V C11 = A22 * A33 - A23 * A32, C12 = A23 * A31 - A21 * A33, C13 = A21 * A32 - A22 * A31;
  const V det = A11 * C11 + A12 * C12 + A13 * C13;
  const V R1 = p.R1, R2 = p.R2, R3 = p.R3;
  const V d1 = (R1 * C11 + R2 * (A13 * A32 - A12 * A33) + R3 * (A12 * A23 - A13 * A22)) / det;
  const V d2 = (R1 * C12 + R2 * (A11 * A33 - A13 * A31) + R3 * (A13 * A21 - A11 * A23)) / det;
  const V d3 = (R1 * C13 + R2 * (A12 * A31 - A11 * A32) + R3 * (A11 * A22 - A12 * A21)) / det;
  p.det = -det;
  p.x1 += d1, p.x2 += d2, p.x3 += d3;
}

// Lane L of a pair as one point (both hold their values member for member).
MapPoint<double> laneOf(const MapPoint<lanes::Pair>& q, int l) {
  MapPoint<double> p;
  const lanes::Pair* from = &q.e11;
  double* to = &p.e11;
  static_assert(sizeof(MapPoint<lanes::Pair>) == 2 * sizeof(MapPoint<double>));
  for (size_t v = 0; v < sizeof(MapPoint<double>) / sizeof(double); ++v) to[v] = from[v][l];
  return p;
}

// The final state of point I from its last evaluation (step 5).
void finish(int32_t i, const MapPoint<double>& p, const Model1Update& a, const MapConstants& k, KeptPowers* kept) {
  const WorkRows<double>&tr = a.ptTrial, &nw = a.ptNew, &inc = a.ptIncr, &ex = a.ptExp;
  if (kept) kept->keepEnd(p.base, k.hs, p.k);
  ex(i, 1) = p.ex.e11, ex(i, 2) = p.ex.e22, ex(i, 4) = p.ex.e12;
  for (int32_t c = 1; c <= 6; ++c) inc(i, c) = p.ex.d[c - 1];
  nw(i, 3) = p.det, nw(i, 10) = p.eps;
  nw(i, 1) = p.eta0, nw(i, 2) = p.eta1, nw(i, 4) = p.eta2;
  inc(i, 3) = p.s33 / k.c33 - (0.5 * (p.b11 + p.b22) - 1.0) * k.beta;
  const double x11 = p.x1, x22 = p.x2, x12 = p.x3;
  const double dacc = std::sqrt(k.F * (x11 * x11 + x22 * x22 + (x11 + x22) * (x11 + x22) + 2.0 * x12 * x12));
  inc(i, 11) = dacc;
  nw(i, 11) = tr(i, 11) + dacc;
  for (int32_t c : {1, 2, 4, 10}) inc(i, c) = nw(i, c) - tr(i, c);
}

// The first failure of the block's iteration in the order the iteration meets them:
// iteration, then kind (the exponent guard, a bad flow-curve base, a bad measure, 50
// iterations without convergence), then, for the guard, the lowest point.
struct Failure {
  int32_t iter = kIterations + 1, kind = 0, point = 0;
  static constexpr int32_t kIterations = 50;
  bool before(int32_t it, int32_t kd) const { return it < iter || (it == iter && kd < kind); }
};
enum : int32_t { kGuard = 0, kBase = 1, kMeasure = 2, kStalled = 3 };

// The block's iteration point by point. Point i is iterated until the first iteration
// k >= 2, k >= the drop iteration of point i - 1, whose measure is at most FTOL: the
// iteration over the range first..npt drops a point exactly then, since the range shrinks
// from the front only. DROP (work column 1) keeps the drop iterations: the front of
// iteration k, which failures after the guard name, is the first point dropped at k or
// later. Every point runs at most to the iteration of the earliest failure found so far.
class BlockMapping {
 public:
  BlockMapping(int32_t npt, const int32_t* list, KeptPowers* kept, const Model1Update& a, const Model1& m,
               const MapConstants& k, double ftol)
      : npt_(npt), list_(list), kept_(kept), a_(a), m_(m), k_(k), ftol_(ftol), drop_(a.work.col(1)), powers_(m, k) {}

  void run() {
    int32_t i = 1;
    for (; i < npt_; i += 2) pair(i);
    if (i == npt_) {
      KeptPowers* kp[1] = {keptOf(i)};
      single(i, startPoint<double>(i, a_, m_, k_, powers_, kp), 1, prevDrop(i));
    }
  }
  const Failure& failure() const { return fail_; }

 private:
  static constexpr double kNever = 1e9;
  // The kept powers of compact point i.
  KeptPowers* keptOf(int32_t i) const { return kept_ ? kept_ + (list_[i - 1] - 1) : nullptr; }
  double prevDrop(int32_t i) const { return i > 1 ? drop_[i - 2] : 0.0; }
  int32_t limit() const { return std::min(fail_.iter, Failure::kIterations); }
  // A failure of point i at iteration it of kind kd.
  void failed(int32_t i, int32_t it, int32_t kd) {
    if (!fail_.before(it, kd)) return;
    int32_t front = i;
    while (front > 1 && drop_[front - 2] >= it) --front;
    fail_ = {it, kd, kd == kGuard ? i : front};
  }

  // Point i from iteration k on; prev: the drop iteration of point i - 1.
  void single(int32_t i, MapPoint<double> p, int32_t k, double prev) {
    drop_[i - 1] = kNever;
    for (;; ++k) {
      const Spectral<double> sp = spectral(p.x1, p.x2, p.x3);
      if (guardFires(sp)) return failed(i, k, kGuard);
      p.ex = pointExp(p.x1, p.x2, p.x3, sp);
      evaluate(p, m_, k_);
      if (!(p.base > 0.0)) return failed(i, k, kBase);
      if (k >= 2) {
        measure(p);
        if (!std::isfinite(p.meas)) return failed(i, k, kMeasure);
        if (k >= prev && p.meas <= ftol_) {
          drop_[i - 1] = k;
          return finish(i, p, a_, k_, keptOf(i));
        }
        if (k >= Failure::kIterations) return failed(i, k, kStalled);
      }
      if (k >= limit()) return;
      correct(p, m_, k_);
    }
  }

  // Points i and i + 1 in the lanes while both are iterated; the second alone after the
  // first is dropped.
  void pair(int32_t i) {
    using V = lanes::Pair;
    KeptPowers* kp[2] = {keptOf(i), keptOf(i + 1)};
    MapPoint<V> p = startPoint<V>(i, a_, m_, k_, powers_, kp);
    const double prev = prevDrop(i);
    drop_[i - 1] = drop_[i] = kNever;
    for (int32_t k = 1;; ++k) {
      const Spectral<V> sp = spectral(p.x1, p.x2, p.x3);
      for (int l = 0; l < 2; ++l)
        if (guardFires({sp.tr[l], sp.s[l], sp.r[l], sp.l1[l], sp.l2[l], sp.lo[l], sp.hi[l]}))
          return failed(i + l, k, kGuard);
      p.ex = pointExp(p.x1, p.x2, p.x3, sp);
      evaluate(p, m_, k_);
      for (int l = 0; l < 2; ++l)
        if (!(p.base[l] > 0.0)) return failed(i + l, k, kBase);
      if (k >= 2) {
        measure(p);
        for (int l = 0; l < 2; ++l)
          if (!std::isfinite(p.meas[l])) return failed(i + l, k, kMeasure);
        if (k >= prev && p.meas[0] <= ftol_) {
          drop_[i - 1] = k;
          finish(i, laneOf(p, 0), a_, k_, kp[0]);
          if (p.meas[1] <= ftol_) {
            drop_[i] = k;
            return finish(i + 1, laneOf(p, 1), a_, k_, kp[1]);
          }
          if (k >= Failure::kIterations) return failed(i + 1, k, kStalled);
          if (k >= limit()) return;
          correct(p, m_, k_);
          return single(i + 1, laneOf(p, 1), k + 1, k);
        }
        if (k >= Failure::kIterations) return failed(i, k, kStalled);
      }
      if (k >= limit()) return;
      correct(p, m_, k_);
    }
  }

  int32_t npt_;
  const int32_t* list_;
  KeptPowers* kept_;
  const Model1Update& a_;
  const Model1& m_;
  const MapConstants& k_;
  double ftol_;
  double* drop_;
  StartPowers powers_;
  Failure fail_;
};

// VNE14M on the compact points 1..npt.
bool VNE14M(int32_t npt, int32_t iel0, const int32_t* list, KeptPowers* kept, const Model1Update& a, const Model1& m,
            const Elastic& el, double ftol) {
  const MapConstants k(m, el);
  BlockMapping map(npt, list, kept, a, m, k, ftol);
  map.run();
  const Failure& f = map.failure();
  if (f.iter > Failure::kIterations) return false;
  if (f.kind == kGuard)
    ELWARN(5, "EXPDIM", iel0 + list[f.point - 1] - 1);
  else
    ELWARN(2, "VNE14M", iel0 + list[f.point - 1] - 1);
  return true;
}

}  // namespace

Model1 model1(const double* mst14, const double* bim14) {
  auto p = [mst14](int k) { return mst14[k - 1]; };
  auto q = [bim14](int r, int c) { return bim14[(c - 1) * 4 + r - 1]; };
  return {p(1),  p(2),  p(4),  p(7),  p(13), p(14), p(10),   p(11),   p(12),   p(16),   p(18),  p(19),
          p(20), p(17), q(1, 1), q(1, 2), q(2, 2), q(1, 4), q(2, 4), q(4, 4)};
}

bool VST14M(int32_t n, int32_t np, int32_t iel0, double E, double nu, int32_t* list, const Model1Update& a,
            const Model1& m, double ftol, KeptPowers* kept) {
  const double lambda = nu * E / ((1.0 - 2.0 * nu) * (1.0 + nu)), G = E / ((1.0 + nu) * 2.0);
  const Elastic el{lambda, G, lambda / (lambda + G + G)};
  std::fill_n(a.incr.col(1), int64_t(n) * 11, 0.0);
  std::fill_n(a.ptIncr.col(1), int64_t(n) * 11, 0.0);
  for (int32_t i = 1; i <= np; ++i) a.state(i, 3) = a.stress(i, 3);
  VP14BM(np, a, m, el, kept);
  // The plastic points; a trial value that is not a number is a failure, never elastic.
  int32_t npt = 0;
  for (int32_t i = 1; i <= np; ++i)
    if (!std::isfinite(a.ptExp(i, 3))) {
      ELWARN(2, "VNE14M", iel0 + i - 1);
      return true;
    }
  if (np >= 1) GRLIST(np, a.ptExp.col(3), 1, ftol, list, npt);
  if (npt > 0) {
    for (int32_t k = 1; k <= npt; ++k) {
      const int32_t i = list[k - 1];
      for (int32_t c : {1, 2, 4}) a.ptTrialCG(k, c) = a.stress(i, c);
      for (int32_t c = 1; c <= 11; ++c) a.ptTrial(k, c) = a.state(i, c);
    }
    if (VNE14M(npt, iel0, list, kept, a, m, el, ftol)) return true;
    for (int32_t k = 1; k <= npt; ++k) {
      const double X11 = a.ptTrial(k, 5), X12 = a.ptTrial(k, 8), X21 = a.ptTrial(k, 9), X22 = a.ptTrial(k, 6);
      const double D11 = a.ptExp(k, 1), D22 = a.ptExp(k, 2), D12 = a.ptExp(k, 4);
      const double n11 = X11 * D11 + X12 * D12, n12 = X12 * D22 + X11 * D12, n21 = X21 * D11 + X22 * D12,
                   n22 = X22 * D22 + X21 * D12;
      a.ptNew(k, 5) = n11, a.ptNew(k, 8) = n12, a.ptNew(k, 9) = n21, a.ptNew(k, 6) = n22;
      a.ptNew(k, 7) = 1.0 / (n11 * n22 - n12 * n21);
      for (int32_t c = 5; c <= 9; ++c) a.ptIncr(k, c) = a.ptNew(k, c) - a.ptTrial(k, c);
    }
    for (int32_t k = 1; k <= npt; ++k) {
      const int32_t i = list[k - 1];
      for (int32_t c = 1; c <= 11; ++c) a.incr(i, c) = a.ptIncr(k, c);
      for (int32_t c = 1; c <= 11; ++c)
        if (c != 3) a.state(i, c) = a.ptNew(k, c);
    }
  }
  for (int32_t i = 1; i <= np; ++i) {
    const double s33 = a.state(i, 3);
    a.stress(i, 3) = s33;
    const double S11 = a.state(i, 1) + (m.a11 - m.a33) + s33, S22 = a.state(i, 2) + (m.a22 - m.a33) + s33,
                 S12 = a.state(i, 4) + m.a12;
    a.state(i, 1) = S11, a.state(i, 2) = S22, a.state(i, 4) = S12;
    const double X11 = a.state(i, 5), X22 = a.state(i, 6), X12 = a.state(i, 8), X21 = a.state(i, 9);
    a.stress(i, 1) = (X11 * S11 + X12 * S12) * X11 + (X11 * S12 + X12 * S22) * X12;
    a.stress(i, 2) = X21 * (S11 * X21 + S12 * X22) + X22 * (X21 * S12 + S22 * X22);
    a.stress(i, 4) = X11 * (S11 * X21 + S12 * X22) + X12 * (X21 * S12 + S22 * X22);
    a.C(i, 3) = (2.0 * a.incr(i, 3) + 1.0) / (a.state(i, 7) * a.state(i, 7));
  }
  return false;
}

}  // namespace kovran::membrane
