// The return mappings of the anisotropic laws.
#include "Element/anisotropic/return_mappings.h"

#include <algorithm>
#include <cmath>

#include "Element/layered/layered_material.h"
#include "Element/layered/layered_matrices.h"
#include "Model/yield_criteria.h"

namespace kovran::anisotropic {

namespace {

using layered::FlowStress;

// The single-precision constants of the laws: yield and convergence test, squared
// residual, sub-step size.
constexpr double kTolF = 9.999999974752427e-07;
constexpr double kTolR = 9.999999960041972e-13;
constexpr double kStep = 0.0010000000474974513;
constexpr double kMaxSubSteps = 1000.0;
// The passes of the one return over the whole strain before the sub-steps take over.
constexpr int32_t kOneStepPasses = 25;

// The layout of a form with N components: normal components, then s12, then the
// transverse shears.
template <int N>
struct Form {
  static constexpr int kNormal = N == 6 ? 3 : 2;
  static constexpr int kShear = kNormal;

  static void stress(const CrMat& P, const double* e, double* s) {
    if constexpr (N == 6) {
      s[0] = P.C11 * e[0] + P.C12 * (e[1] + e[2]);
      s[1] = P.C11 * e[1] + P.C12 * (e[0] + e[2]);
      s[2] = P.C11 * e[2] + P.C12 * (e[0] + e[1]);
    } else {
      s[0] = P.C11 * e[0] + P.C12 * e[1];
      s[1] = P.C12 * e[0] + P.C11 * e[1];
    }
    s[kShear] = P.G * e[kShear];
    for (int i = kShear + 1; i < N; ++i) s[i] = P.Gs * e[i];
  }
  // y := C^-1 x.
  static void compliance(const CrMat& P, const double* x, double* y) {
    if constexpr (N == 6) {
      y[0] = P.InvE * x[0] + P.MNuE * (x[1] + x[2]);
      y[1] = P.InvE * x[1] + P.MNuE * (x[0] + x[2]);
      y[2] = P.InvE * x[2] + P.MNuE * (x[0] + x[1]);
    } else {
      y[0] = P.InvE * x[0] + P.MNuE * x[1];
      y[1] = P.MNuE * x[0] + P.InvE * x[1];
    }
    y[kShear] = P.InvG * x[kShear];
    for (int i = kShear + 1; i < N; ++i) y[i] = P.InvGs * x[i];
  }
  static void addCompliance(const CrMat& P, double* A) {
    for (int j = 0; j < kNormal; ++j)
      for (int i = 0; i < kNormal; ++i) A[i + N * j] += i == j ? P.InvE : P.MNuE;
    A[kShear + N * kShear] += P.InvG;
    for (int i = kShear + 1; i < N; ++i) A[i + N * i] += P.InvGs;
  }
  static void elasticTangent(const CrMat& P, double* T) {
    for (int i = 0; i < N * N; ++i) T[i] = 0.0;
    for (int j = 0; j < kNormal; ++j)
      for (int i = 0; i < kNormal; ++i) T[i + N * j] = i == j ? P.C11 : P.C12;
    T[kShear + N * kShear] = P.G;
    for (int i = kShear + 1; i < N; ++i) T[i + N * i] = P.Gs;
  }
  // B := A^-1 of the symmetric Newton matrix; false when the result is not finite.
  static bool invert(const double* A, double* B) {
    if constexpr (N == 6) {
      layered::InvMat6(A, B);
    } else if constexpr (N == 5) {
      layered::InvMat5(A, B);
    } else {
      // Adjugate over the determinant expanded along the first row.
      const double c00 = A[4] * A[8] - A[7] * A[5], c01 = A[7] * A[2] - A[1] * A[8], c02 = A[1] * A[5] - A[4] * A[2];
      const double det = A[0] * c00 + A[3] * c01 + A[6] * c02;
      if (!(det != 0.0)) return false;
      const double r = 1.0 / det;
      B[0] = r * c00, B[1] = r * c01, B[2] = r * c02;
      B[3] = r * (A[6] * A[5] - A[3] * A[8]), B[4] = r * (A[0] * A[8] - A[6] * A[2]);
      B[5] = r * (A[3] * A[2] - A[0] * A[5]);
      B[6] = r * (A[3] * A[7] - A[6] * A[4]), B[7] = r * (A[6] * A[1] - A[0] * A[7]);
      B[8] = r * (A[0] * A[4] - A[3] * A[1]);
    }
    for (int i = 0; i < N * N; ++i)
      if (!std::isfinite(B[i])) return false;
    return true;
  }
};

template <int N>
bool allFinite(const double* v) {
  for (int i = 0; i < N; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

template <int N>
double dotN(const double* a, const double* b) {
  double v = 0.0;
  for (int i = 0; i < N; ++i) v += a[i] * b[i];
  return v;
}

template <int N>
void matVec(const double* A, const double* x, double* y) {
  for (int i = 0; i < N; ++i) {
    double v = 0.0;
    for (int j = 0; j < N; ++j) v += A[i + N * j] * x[j];
    y[i] = v;
  }
}

// How the laws differ: sub-steps, the hardening residual in the iteration, the slope of
// the tangent (the first segment's or the current one).
struct Rules {
  bool subSteps, kappa, firstSlope, halving = false;
};

// The state a failure goes back to.
template <int N>
struct Saved {
  double ep[N], q, y, h, sig[N], dl = 0.0;
};

template <int N, class Crit>
void returnMap(int32_t mode, CrMat& P, double* sig, double* eps, double* tan, int32_t& code, const Crit& crit,
               Rules rules, int32_t maxPasses, ReturnStats* st) {
  using F = Form<N>;
  ReturnStats local;
  ReturnStats& stats = st ? *st : local;
  stats = ReturnStats{};
  double* ep = P.PtScal;
  code = 0;
  double d[N];
  for (int i = 0; i < N; ++i) d[i] = eps[i] - ep[i];
  double nsub = 1.0;
  if (rules.subSteps) nsub = std::floor(std::sqrt(dotN<N>(d, d)) / kStep + 1.0);
  auto giveUp = [&](const Saved<N>* back) {
    if (back) {
      for (int i = 0; i < N; ++i) ep[i] = back->ep[i], sig[i] = back->sig[i];
      P.PtScal[6] = back->q, P.FlowY = back->y, P.FlowH = back->h;
    } else {
      for (int i = 0; i < N; ++i) sig[i] = 0.0;
    }
    if (mode == 0) F::elasticTangent(P, tan);
    code = 1;
  };
  if (!allFinite<N>(d) || !std::isfinite(P.PtScal[6]) || !(nsub <= kMaxSubSteps)) return giveUp(nullptr);
  const int32_t ns = int32_t(nsub);
  if (rules.subSteps)
    for (int i = 0; i < N; ++i) d[i] /= double(ns), eps[i] = ep[i];
  bool plastic = false, anyFinite = false;
  Saved<N> good;  // the last finite state
  double n[N], M[N * N], A[N * N], Xi[N * N], Xn[N], R[N], XiR[N], c[N], e[N];
  for (int32_t j = 1; j <= ns; ++j) {
    code = 0;
    ++stats.subSteps;
    if (rules.subSteps)
      for (int i = 0; i < N; ++i) eps[i] += d[i];
    for (int i = 0; i < N; ++i) e[i] = eps[i] - ep[i];
    F::stress(P, e, sig);
    FlowStress(P);
    double f = crit(sig, 0.0, nullptr, nullptr) - P.FlowY;
    plastic = false;
    if (f <= kTolF) {
      for (int i = 0; i < N; ++i) good.ep[i] = ep[i], good.sig[i] = sig[i];
      good.q = P.PtScal[6], good.y = P.FlowY, good.h = P.FlowH;
      anyFinite = true;
      // At the start of an increment a point that has flowed and still stands on its
      // surface takes the tangent of continued loading (no flow yet: Xi = C).
      if (mode == 0 && P.StartTangent && j == ns && P.PtScal[6] > 0.0 && f >= -kTolF) {
        crit(sig, 0.0, n, nullptr);
        if (allFinite<N>(n)) {
          F::elasticTangent(P, Xi);
          matVec<N>(Xi, n, Xn);
          plastic = true;
        }
      }
      continue;
    }
    if (!std::isfinite(f)) return giveUp(anyFinite ? &good : nullptr);
    crit(sig, 0.0, n, nullptr);
    if (!allFinite<N>(n)) return giveUp(anyFinite ? &good : nullptr);
    plastic = true;
    ++stats.plasticSteps;
    double ep0[N], epk[N];
    for (int i = 0; i < N; ++i) ep0[i] = epk[i] = ep[i], M[i] = 0.0;
    for (int i = N; i < N * N; ++i) M[i] = 0.0;
    const double q0 = P.PtScal[6];
    double dl = 0.0;
    int32_t k = 1;
    auto current = [&] {
      Saved<N> s;
      for (int i = 0; i < N; ++i) s.ep[i] = epk[i], s.sig[i] = sig[i];
      s.q = P.PtScal[6], s.y = P.FlowY, s.h = P.FlowH, s.dl = dl;
      return s;
    };
    for (;;) {
      for (int i = 0; i < N; ++i) R[i] = ep0[i] - epk[i] + dl * n[i];
      const double rk = rules.kappa ? q0 - P.PtScal[6] + dl : 0.0;
      const double r2 = rk * rk + dotN<N>(R, R);
      for (int i = 0; i < N * N; ++i) A[i] = M[i];
      F::addCompliance(P, A);
      if (!F::invert(A, Xi)) {
        const Saved<N> s = current();
        return giveUp(&s);
      }
      matVec<N>(Xi, n, Xn);
      if (std::fabs(f) <= kTolF && r2 < kTolR) break;
      const double den = P.FlowH + dotN<N>(n, Xn);
      if (!(den > 0.0) || !std::isfinite(den)) {
        const Saved<N> s = current();
        return giveUp(&s);
      }
      matVec<N>(Xi, R, XiR);
      const double ddl = (rules.kappa ? f + P.FlowH * rk : f) - dotN<N>(n, XiR);
      const Saved<N> before = current();
      const double step = ddl / den;
      // Xi (R + step n) from the products at hand.
      for (int i = 0; i < N; ++i) XiR[i] += step * Xn[i];
      F::compliance(P, XiR, c);
      // With halving, the step is halved (at most 20 times) while it does not lower
      // |R|^2 + rk^2 + (f / E)^2.
      const double merit = r2 + (f * P.InvE) * (f * P.InvE);
      for (double t = 1.0;; t *= 0.5) {
        for (int i = 0; i < N; ++i) epk[i] = before.ep[i] + t * c[i];
        dl = before.dl + t * step;
        P.PtScal[6] = q0 + dl;
        for (int i = 0; i < N; ++i) e[i] = eps[i] - epk[i];
        F::stress(P, e, sig);
        FlowStress(P);
        f = crit(sig, dl, n, M) - P.FlowY;
        if (!rules.halving || t < 1e-6) break;
        double m1 = (f * P.InvE) * (f * P.InvE);
        for (int i = 0; i < N; ++i) {
          const double r = ep0[i] - epk[i] + dl * n[i];
          m1 += r * r;
        }
        if (m1 < merit || !std::isfinite(m1)) break;
      }
      ++stats.passes;
      if (!std::isfinite(f) || !allFinite<N>(n) || !allFinite<N * N>(M) || !allFinite<N>(epk))
        return giveUp(&before);
      ++k;
      if (k > maxPasses) break;
    }
    code = k >= maxPasses ? 1 : 0;
    stats.lastPasses = k - 1;
    if (stats.plasticSteps == 1) stats.firstPasses = k - 1;
    for (int i = 0; i < N; ++i) ep[i] = epk[i];
    good = current();
    anyFinite = true;
  }
  if (mode != 0) return;
  if (!plastic) return F::elasticTangent(P, tan);
  const double hs = rules.firstSlope ? P.FlowSlope[0] : P.FlowH;
  const double beta = P.ScaleFac / (dotN<N>(n, Xn) + hs);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i <= j; ++i) tan[i + N * j] = tan[j + N * i] = Xi[i + N * j] - beta * Xn[i] * Xn[j];
}

Hill48Coef hillOf(const CrMat& P) {
  const double* h = P.HillCoef;  // F, G, H, T2, T1, 2N
  return {h[0], h[1], h[2], h[5], h[4], h[3]};
}

template <int N>
void hill(int32_t mode, CrMat& P, double* s, double* e, double* t, int32_t& code, Rules r, int32_t mp,
          ReturnStats* st) {
  const Hill48Coef c = hillOf(P);
  auto crit = [&c](const double* x, double scale, double* n, double* M) {
    return hill48Derivs<N>(x, c, scale, n, M);
  };
  returnMap<N>(mode, P, s, e, t, code, crit, r, mp, st);
}

// ONESTEP: first one return over the whole strain with the slope of its end (its tangent
// is the derivative of the update), the sub-steps only where that one does not converge
// in kOneStepPasses passes (the point's state as before it).
template <int N>
void bbc(int32_t mode, CrMat& P, double* s, double* e, double* t, int32_t& code, const Bbc2003Coef& c, bool oneStep,
         int32_t mp, ReturnStats* st) {
  auto crit = [&c](const double* x, double scale, double* n, double* M) {
    return bbc2003Derivs<N>(x, c, scale, n, M);
  };
  if (oneStep) {
    double ep[N], q = P.PtScal[6], y = P.FlowY, h = P.FlowH;
    for (int i = 0; i < N; ++i) ep[i] = P.PtScal[i];
    returnMap<N>(mode, P, s, e, t, code, crit, Rules{false, true, false, true}, std::min(mp, kOneStepPasses), st);
    if (code == 0) return;
    for (int i = 0; i < N; ++i) P.PtScal[i] = ep[i];
    P.PtScal[6] = q, P.FlowY = y, P.FlowH = h;
  }
  returnMap<N>(mode, P, s, e, t, code, crit, Rules{true, true, true}, mp, st);
}

}  // namespace

int32_t formSize(LawForm form) {
  switch (form) {
    case LawForm::Hill48_3D:
    case LawForm::Barlat89_3D:
    case LawForm::Bbc2003_3D: return 6;
    case LawForm::Hill48_2DS:
    case LawForm::Barlat89_2DS:
    case LawForm::Bbc2003_2DS: return 5;
    default: return 3;
  }
}

const char* formName(LawForm form) {
  static constexpr const char* kNames[] = {"RMHILL48_3D",   "RMHILL48_2DS",  "RMHILL48_2D",    "RMBARLAT89_3D",
                                           "RMBARLAT89_2D", "RMBBC2003_3D",  "RMBBC2003_2D",   "RMBARLAT89_2DS",
                                           "RMBBC2003_2DS"};
  return kNames[int(form)];
}

void returnMapping(LawForm form, int32_t mode, CrMat& P, double* s, double* e, double* t, int32_t& code,
                   int32_t maxPasses, ReturnStats* st, bool oneStep) {
  switch (form) {
    case LawForm::Hill48_3D: return hill<6>(mode, P, s, e, t, code, Rules{false, false, false}, maxPasses, st);
    case LawForm::Hill48_2DS: return hill<5>(mode, P, s, e, t, code, Rules{false, false, false}, maxPasses, st);
    case LawForm::Hill48_2D:
      return hill<3>(mode, P, s, e, t, code, oneStep ? Rules{false, false, false} : Rules{true, false, true}, maxPasses,
                     st);
    case LawForm::Barlat89_3D: return bbc<6>(mode, P, s, e, t, code, barlat89AsBbc2003(P.BarCoef), oneStep, maxPasses, st);
    case LawForm::Barlat89_2D: return bbc<3>(mode, P, s, e, t, code, barlat89AsBbc2003(P.BarCoef), oneStep, maxPasses, st);
    case LawForm::Bbc2003_3D: return bbc<6>(mode, P, s, e, t, code, bbc2003Coef(P.BbcCoef), oneStep, maxPasses, st);
    case LawForm::Bbc2003_2D: return bbc<3>(mode, P, s, e, t, code, bbc2003Coef(P.BbcCoef), oneStep, maxPasses, st);
    case LawForm::Barlat89_2DS:
      return bbc<5>(mode, P, s, e, t, code, barlat89AsBbc2003(P.BarCoef), oneStep, maxPasses, st);
    case LawForm::Bbc2003_2DS: return bbc<5>(mode, P, s, e, t, code, bbc2003Coef(P.BbcCoef), oneStep, maxPasses, st);
  }
}

void RMHILL48_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Hill48_3D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMHILL48_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Hill48_2DS, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMHILL48_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Hill48_2D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBARLAT89_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Barlat89_3D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBARLAT89_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Barlat89_2D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBBC2003_3D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Bbc2003_3D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBBC2003_2D(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Bbc2003_2D, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBARLAT89_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Barlat89_2DS, Mode, Point, Stress, Strain, Tangent, Code);
}
void RMBBC2003_2DS(int32_t Mode, CrMat& Point, double* Stress, double* Strain, double* Tangent, int32_t& Code) {
  returnMapping(LawForm::Bbc2003_2DS, Mode, Point, Stress, Strain, Tangent, Code);
}

}  // namespace kovran::anisotropic
