// Material model 1 in the membrane stress state: the stress update of a block.
#include "Element/membrane/membrane_model1.h"

#include <algorithm>
#include <cmath>

#include "Element/common/element_warnings.h"
#include "Element/common/index_search.h"
#include "Element/membrane/membrane_tensors.h"

namespace kovran::membrane {

namespace {

struct Elastic {
  double lambda, mu, beta;
};

// The hardening variable after an increment r of the integrated measure from eps0, the
// exact integral of d eps = k(eps) dr with k = (SA1 + SA2 eps)^(-SA3/2).
double hardening(const Model1& m, double eps0, double r) {
  const double g = 1.0 + m.SA3 / 2.0, y0 = m.SA1 + m.SA2 * eps0;
  if (m.SA2 == 0.0) return eps0 + std::pow(y0, -m.SA3 / 2.0) * r;
  if (g == 0.0) return (eps0 + m.SA1 / m.SA2) * std::exp(m.SA2 * r) - m.SA1 / m.SA2;
  return (std::pow(std::pow(y0, g) + m.SA2 * g * r, 1.0 / g) - m.SA1) / m.SA2;
}

// The relative stress of an elastic tensor b under the normal stress s33.
void relative(const Model1& m, const Elastic& el, double b11, double b22, double b12, double s33, double eta[3]) {
  const double tr = el.mu * el.beta * (b11 + b22 - 2.0), n = (1.0 - el.beta) * s33;
  eta[0] = el.mu * (b11 - 1.0) + tr - n - (m.a11 - m.a33);
  eta[1] = el.mu * (b22 - 1.0) + tr - n - (m.a22 - m.a33);
  eta[2] = el.mu * b12 - m.a12;
}

// VP14BM over the block's points: Be into stress (11, 22, trace, 12), the relative trial
// stress into state 1, 2, 4, Ee33 into incr 3, the normal and f into ptExp.
void VP14BM(int32_t np, const Model1Update& a, const Model1& m, const Elastic& el) {
  const double G = el.mu, beta = el.beta, rz = 1.0 / m.Z;
  for (int32_t i = 1; i <= np; ++i) {
    const double c11 = a.C(i, 1), c22 = a.C(i, 2), c12 = a.C(i, 4);
    const double x11 = a.state(i, 5), x22 = a.state(i, 6), x12 = a.state(i, 8), x21 = a.state(i, 9);
    const double be11 = (c11 * x11 + c12 * x21) * x11 + (c12 * x11 + c22 * x21) * x21;
    const double be22 = x12 * (c11 * x12 + c12 * x22) + x22 * (c12 * x12 + c22 * x22);
    const double be12 = x11 * (c11 * x12 + c12 * x22) + x21 * (c12 * x12 + c22 * x22);
    const double trb = be11 + be22, s33 = a.state(i, 3);
    a.stress(i, 1) = be11, a.stress(i, 2) = be22, a.stress(i, 3) = trb, a.stress(i, 4) = be12;
    const double g = std::pow(m.SA1 + m.SA2 * a.state(i, 10), m.SA3);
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

// VNE14M on the compact points 1..npt.
bool VNE14M(int32_t npt, int32_t iel0, const int32_t* list, const Model1Update& a, const Model1& m,
            const Elastic& el, double ftol) {
  const WorkRows<double> w16 = a.work, w12 = a.work.at(17), px = a.work.at(29), pb = a.work.at(33),
                         pm = a.work.at(37);
  const WorkRows<double>&tr = a.ptTrial, &nw = a.ptNew, &inc = a.ptIncr, &ex = a.ptExp, &u = a.ptTrialCG;
  const double mu = el.mu, beta = el.beta;
  // 1-2. Hill product, equivalent square and the first estimate.
  for (int32_t i = 1; i <= npt; ++i) {
    const double e11 = tr(i, 1), e22 = tr(i, 2), e12 = tr(i, 4);
    const double B1 = m.P11 * e11 + m.P12 * e22 + m.P13 * 2.0 * e12, B2 = m.P12 * e11 + m.P22 * e22 + m.P23 * 2.0 * e12,
                 B3 = m.P13 * e11 + m.P23 * e22 + m.P33 * 2.0 * e12;
    ex(i, 1) = B1, ex(i, 2) = B2, ex(i, 4) = B3;
    const double t = e11 * B1 + e22 * B2 + 2.0 * e12 * B3, s = std::sqrt(m.Z / t);
    w16(i, 11) = t;
    const double H11 = s * (B1 * B1 + B3 * B3), H22 = s * (B2 * B2 + B3 * B3), H12 = s * (B1 + B2) * B3;
    const double h = H11 * u(i, 1) + H22 * u(i, 2) + 2.0 * H12 * u(i, 4);
    const double y = m.SA1 + m.SA2 * tr(i, 10), p1 = std::pow(y, -m.SA3 / 2.0), p2 = std::pow(y, -m.SA3 / 2.0 - 1.0);
    const double f = t - std::sqrt(m.Z * t) * p1;
    const double dn = 2.0 * mu * h + std::sqrt(m.Z * t) * p1 * p2 * (-0.5 * m.SA2 * m.SA3);
    const double dl = f / dn;
    px(i, 3) = dl;
    px(i, 1) = -dl * s * B1, px(i, 2) = -dl * s * B2, px(i, 4) = -dl * s * B3;
  }
  // 3. Newton iteration over the active range first..npt.
  int32_t first = 1;
  const ExpWork ew{w12.at(1), w12.at(10), pb};
  for (int32_t iter = 1;; ++iter) {
    if (EXPDIM(first, npt, iel0, list, px, ex, inc, ew)) return true;
    bool bad = false;
    for (int32_t i = first; i <= npt; ++i) {
      const double E11 = ex(i, 1), E22 = ex(i, 2), E12 = ex(i, 4), u11 = u(i, 1), u22 = u(i, 2), u12 = u(i, 4);
      const double M11 = E11 * u11 + E12 * u12, M22 = E22 * u22 + E12 * u12, M12 = E11 * u12 + E12 * u22,
                   M21 = E12 * u11 + E22 * u12;
      w12(i, 1) = M11, w12(i, 2) = M22, w12(i, 4) = M12, w12(i, 5) = M21;
      const double b11 = M11 * E11 + M12 * E12, b22 = M21 * E12 + M22 * E22, b12 = M11 * E12 + M12 * E22;
      pb(i, 1) = b11, pb(i, 2) = b22, pb(i, 4) = b12, pb(i, 3) = b11 + b22;
      const double v1 = px(i, 1), v2 = px(i, 2), v3 = 2.0 * px(i, 4);
      const double y1 = m.Q11 * v1 + m.Q12 * v2 + m.Q13 * v3, y2 = m.Q12 * v1 + m.Q22 * v2 + m.Q23 * v3,
                   y3 = m.Q13 * v1 + m.Q23 * v2 + m.Q33 * v3;
      const double r = std::sqrt((v1 * y1 + v2 * y2 + v3 * y3) / m.Z);
      px(i, 3) = r;
      pm(i, 1) = y1 / r, pm(i, 2) = y2 / r, pm(i, 4) = y3 / r;
      const double eps = hardening(m, tr(i, 10), r), base = m.SA1 + m.SA2 * eps;
      if (!(base > 0.0)) bad = true;
      nw(i, 10) = eps;
      const double k = std::pow(base, -m.SA3 / 2.0);
      pm(i, 3) = k;
      double eta[3];
      relative(m, el, b11, b22, b12, tr(i, 3), eta);
      w16(i, 3) = -(eta[0] + k * pm(i, 1)), w16(i, 7) = -(eta[1] + k * pm(i, 2)), w16(i, 15) = -(eta[2] + k * pm(i, 4));
    }
    if (bad) {
      ELWARN(2, "VNE14M", iel0 + list[first - 1] - 1);
      return true;
    }
    if (iter >= 2) {
      for (int32_t i = first; i <= npt; ++i) {
        const double r1 = w16(i, 3), r2 = w16(i, 7), r3 = w16(i, 15);
        const double mm = std::sqrt(pm(i, 1) * pm(i, 1) + pm(i, 2) * pm(i, 2) + pm(i, 4) * pm(i, 4));
        w16(i, 11) = std::sqrt(r1 * r1 + r2 * r2 + r3 * r3) / (mm * pm(i, 3));
        if (!std::isfinite(w16(i, 11))) bad = true;
      }
      if (bad) {
        ELWARN(2, "VNE14M", iel0 + list[first - 1] - 1);
        return true;
      }
      // The first measure that is not at most FTOL (a NaN is never converged).
      int32_t found = npt + 1;
      for (int32_t i = first; i <= npt; ++i)
        if (!(w16(i, 11) <= ftol)) {
          found = i;
          break;
        }
      if (found > npt) break;
      if (iter >= 50) {
        ELWARN(2, "VNE14M", iel0 + list[first - 1] - 1);
        return true;
      }
      first = found;
    }
    // 4. The Newton matrix and the correction.
    for (int32_t i = first; i <= npt; ++i) {
      const double r = px(i, 3), k = pm(i, 3), eps = nw(i, 10);
      const double p2 = std::pow(m.SA1 + m.SA2 * eps, -m.SA3 / 2.0 - 1.0);
      const double c = (p2 * (-0.5 * m.SA2 * m.SA3) - 1.0 / r) * k / m.Z, wk = k / r;
      const double D1 = inc(i, 1), D2 = inc(i, 2), D3 = inc(i, 3), D4 = inc(i, 4), D5 = inc(i, 5), D6 = inc(i, 6);
      const double M11 = w12(i, 1), M22 = w12(i, 2), M12 = w12(i, 4), M21 = w12(i, 5);
      const double J11 = 2 * (M11 * D1 + M12 * D5), J12 = 2 * (M11 * D4 + M12 * D6), J13 = 2 * (M11 * D5 + M12 * D3);
      const double J21 = 2 * (M22 * D4 + M21 * D5), J22 = 2 * (M22 * D2 + M21 * D6), J23 = 2 * (M21 * D3 + M22 * D6);
      const double J31 = M12 * D4 + M21 * D1 + M11 * D5 + M22 * D5, J32 = M12 * D2 + M21 * D4 + M11 * D6 + M22 * D6,
                   J33 = (M11 + M22) * D3 + M12 * D6 + M21 * D5;
      const double T1 = J11 + J21, T2 = J12 + J22, T3 = J13 + J23;
      const double m1 = pm(i, 1), m2 = pm(i, 2), m3 = pm(i, 4), mb = mu * beta;
      const double A11 = mu * J11 + mb * T1 + m.Q11 * wk + c * m1 * m1, A12 = mu * J12 + mb * T2 + m.Q12 * wk + c * m1 * m2,
                   A13 = 2 * (mu * J13 + mb * T3 + m.Q13 * wk + c * m1 * m3);
      const double A21 = mu * J21 + mb * T1 + m.Q12 * wk + c * m2 * m1, A22 = mu * J22 + mb * T2 + m.Q22 * wk + c * m2 * m2,
                   A23 = 2 * (mu * J23 + mb * T3 + m.Q23 * wk + c * m2 * m3);
      const double A31 = mu * J31 + m.Q13 * wk + c * m3 * m1, A32 = mu * J32 + m.Q23 * wk + c * m3 * m2,
                   A33 = 2 * (mu * J33 + m.Q33 * wk + c * m3 * m3);
      const double C11 = A22 * A33 - A23 * A32, C12 = A23 * A31 - A21 * A33, C13 = A21 * A32 - A22 * A31;
      const double det = A11 * C11 + A12 * C12 + A13 * C13;
      const double R1 = w16(i, 3), R2 = w16(i, 7), R3 = w16(i, 15);
      const double d1 = (R1 * C11 + R2 * (A13 * A32 - A12 * A33) + R3 * (A12 * A23 - A13 * A22)) / det;
      const double d2 = (R1 * C12 + R2 * (A11 * A33 - A13 * A31) + R3 * (A13 * A21 - A11 * A23)) / det;
      const double d3 = (R1 * C13 + R2 * (A12 * A31 - A11 * A32) + R3 * (A11 * A22 - A12 * A21)) / det;
      nw(i, 3) = -det;
      px(i, 1) += d1, px(i, 2) += d2, px(i, 4) += d3;
    }
  }
  // 4. The final state of every point.
  const double F = 1.0 / ((m.P11 + m.P12) * (m.P11 + m.P12) / (m.P11 * m.P11) + 1.0 + m.P12 * m.P12 / (m.P11 * m.P11));
  for (int32_t i = 1; i <= npt; ++i) {
    double eta[3];
    relative(m, el, pb(i, 1), pb(i, 2), pb(i, 4), tr(i, 3), eta);
    nw(i, 1) = eta[0], nw(i, 2) = eta[1], nw(i, 4) = eta[2];
    inc(i, 3) = tr(i, 3) / (el.lambda + 2.0 * mu) - (0.5 * (pb(i, 1) + pb(i, 2)) - 1.0) * beta;
    const double x11 = px(i, 1), x22 = px(i, 2), x12 = px(i, 4);
    const double dacc = std::sqrt(F * (x11 * x11 + x22 * x22 + (x11 + x22) * (x11 + x22) + 2.0 * x12 * x12));
    inc(i, 11) = dacc;
    nw(i, 11) = tr(i, 11) + dacc;
    for (int32_t c : {1, 2, 4, 10}) inc(i, c) = nw(i, c) - tr(i, c);
  }
  return false;
}

}  // namespace

Model1 model1(const double* mst14, const double* bim14) {
  auto p = [mst14](int k) { return mst14[k - 1]; };
  auto q = [bim14](int r, int c) { return bim14[(c - 1) * 4 + r - 1]; };
  return {p(1),  p(2),  p(4),  p(7),  p(13), p(14), p(10),   p(11),   p(12),   p(16),   p(18),  p(19),
          p(20), p(17), q(1, 1), q(1, 2), q(2, 2), q(1, 4), q(2, 4), q(4, 4)};
}

bool VST14M(int32_t n, int32_t np, int32_t iel0, double E, double nu, int32_t* list, const Model1Update& a,
            const Model1& m, double ftol) {
  const double lambda = nu * E / ((1.0 - 2.0 * nu) * (1.0 + nu)), G = E / ((1.0 + nu) * 2.0);
  const Elastic el{lambda, G, lambda / (lambda + G + G)};
  std::fill_n(a.incr.col(1), int64_t(n) * 11, 0.0);
  std::fill_n(a.ptIncr.col(1), int64_t(n) * 11, 0.0);
  for (int32_t i = 1; i <= np; ++i) a.state(i, 3) = a.stress(i, 3);
  VP14BM(np, a, m, el);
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
    if (VNE14M(npt, iel0, list, a, m, el, ftol)) return true;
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
