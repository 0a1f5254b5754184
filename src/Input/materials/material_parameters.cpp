// Packing of the per-model parameters into FieldR10.
#include "Input/materials/material_parameters.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/yield_criteria.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/matalmg.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/matzste.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Set by a store that meets a value that is not finite.
bool g_nonFinite = false;

FieldView<double> field10() { return realField(rfld::FieldR10); }

void mv(const mat::RealTable& t, int64_t i, int64_t j, int64_t pos, int32_t flag) {
  FieldView<double> f = field10();
  if (flag == 0) {
    const double x = t.get(i, j);
    if (!std::isfinite(x)) g_nonFinite = true;
    f(pos) = x;
  } else {
    t.set(i, j, f(pos));
  }
}

void mvVar(const RealVar& var, int64_t pos, int32_t flag) {
  FieldView<double> f = field10();
  if (flag == 0) {
    const double x = var.get();
    if (!std::isfinite(x)) g_nonFinite = true;
    f(pos) = x;
  } else {
    var.set(f(pos));
  }
}

// Rows 1-4 of columns 1-4 column by column, then (5,5) and (6,6): 18 positions.
void mv6x6(const mat::RealTable& t, int64_t v, int32_t flag) {
  int64_t p = v;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) mv(t, i, j, p++, flag);
  mv(t, 5, 5, p++, flag);
  mv(t, 6, 6, p, flag);
}

const mat::RealTable& recordOf(AnisoRecord r) {
  return r == AnisoRecord::Hill48 ? mat::MHIL48 : r == AnisoRecord::Barlat89 ? mat::MBAR89 : mat::MBAN03;
}

void mvRecord(AnisoRecord r, int64_t v, int32_t flag) {
  for (int k = 1; k <= 20; ++k) mv(recordOf(r), k, 1, v + k - 1, flag);
}

// The rotated plane anisotropy shared by models 1 to 3: slots 1-9, 13-15, 17-20.
struct PlaneData {
  double b11, b22, b12, s, a1, a2;
};
void rotate(const PlaneData& d, const mat::RealTable& rec) {
  const double th = WALZWK.get() * PI.get() / 180.0;
  const double c = std::cos(th), s = std::sin(th);
  const double T[2][2] = {{c, -s}, {s, c}};  // T[p][i] = T(p+1, i+1)
  double B[2][2][2][2] = {};
  B[0][0][0][0] = d.b11;
  B[1][1][1][1] = d.b22;
  B[0][0][1][1] = B[1][1][0][0] = d.b12;
  B[0][1][0][1] = B[0][1][1][0] = B[1][0][0][1] = B[1][0][1][0] = d.s;
  auto rot = [&](int i, int j, int k, int l) {
    double sum = 0.0;
    for (int p = 0; p < 2; ++p)
      for (int q = 0; q < 2; ++q)
        for (int r = 0; r < 2; ++r)
          for (int t = 0; t < 2; ++t) sum += T[p][i] * T[q][j] * T[r][k] * T[t][l] * B[p][q][r][t];
    return sum;
  };
  const double b1133 = -(d.b11 + d.b12), b2233 = -(d.b12 + d.b22);
  const double bt = (2.0 * d.s - d.b12 + (d.b11 + d.b22) / 2.0) / 4.0;
  rec.set(1, rot(0, 0, 0, 0));
  rec.set(2, rot(0, 0, 1, 1));
  rec.set(3, c * c * b1133 + s * s * b2233);
  rec.set(4, rot(1, 1, 1, 1));
  rec.set(5, s * s * b1133 + c * c * b2233);
  rec.set(6, d.b11 + 2.0 * d.b12 + d.b22);
  rec.set(7, rot(1, 0, 1, 0));
  rec.set(8, (c * c + s * s) * bt);
  rec.set(9, (s * s + c * c) * bt);
  rec.set(13, rot(0, 0, 1, 0));
  rec.set(14, rot(1, 1, 1, 0));
  rec.set(15, s * c * (b2233 - b1133));
  rec.set(17, s * c * (d.a2 - d.a1));
  rec.set(18, d.a1 * c * c + d.a2 * s * s);
  rec.set(19, d.a1 * s * s + d.a2 * c * c);
  rec.set(20, -(d.a1 + d.a2));
}

// Inverse of an n x n matrix (n <= 4) by Gauss-Jordan elimination with partial
// pivoting; a singular matrix gives non-finite entries.
void invert(int n, double a[4][4], double inv[4][4]) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) inv[i][j] = i == j ? 1.0 : 0.0;
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    for (int j = 0; j < n; ++j) {
      std::swap(a[col][j], a[piv][j]);
      std::swap(inv[col][j], inv[piv][j]);
    }
    const double d = a[col][col];
    for (int j = 0; j < n; ++j) {
      a[col][j] /= d;
      inv[col][j] /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0.0) continue;
      for (int j = 0; j < n; ++j) {
        a[r][j] -= f * a[col][j];
        inv[r][j] -= f * inv[col][j];
      }
    }
  }
}

// The 6x6 inverse of a rotated record: D A^-1 D in the 4x4 block, shear terms at
// (5,5) and (6,6).
void inverse6(const mat::RealTable& rec, const mat::RealTable& out) {
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) out.set(i, j, 0.0);
  auto r = [&](int k) { return rec.get(k); };
  double a[4][4] = {{1 + r(1), 1 + r(2), 1 + r(3), r(13)},
                    {1 + r(2), 1 + r(4), 1 + r(5), r(14)},
                    {1 + r(3), 1 + r(5), 1 + r(6), r(15)},
                    {r(13), r(14), r(15), r(7)}};
  double inv[4][4];
  invert(4, a, inv);
  const double d[4] = {1.0, 1.0, 1.0, 0.5};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.set(i + 1, j + 1, d[i] * inv[i][j] * d[j]);
  out.set(5, 5, 1.0 / (4.0 * r(8)));
  out.set(6, 6, 1.0 / (4.0 * r(9)));
}

void setSlots(const mat::RealTable& rec, std::initializer_list<std::pair<int, double>> v) {
  for (const auto& [k, x] : v) rec.set(k, x);
}

void notFinite(int32_t gtyp, int32_t model) {
  std::string t = fmt::I(gtyp, 3) + ": The parameters of material model" + fmt::I(model, 2) +
                  " are not finite.";
  EINFEH(48, "MATVEK", t);
}

}  // namespace

int32_t modelPartLength(int32_t m) {
  static constexpr int32_t kLen[10] = {0, 47, 40, 68, 3, 300, 0, 220, 220, 220};
  return (m >= 1 && m <= 9) ? kLen[m] : 0;
}

void umatr1() {
  rotate({SB11, SB22, SB12, SBS12 / 2.0,
          ALPHA1, ALPHA2},
         mat::MST14);
  setSlots(mat::MST14, {{10, SA1}, {11, SA2}, {12, SA3},
                        {16, ZSNULL}});
}

void umatr2() {
  rotate({ZB11, ZB22, ZB12, ZBS12 / 2.0,
          Z110, Z220},
         mat::MZSTE);
  setSlots(mat::MZSTE, {{10, ZA1}, {11, ZA2}, {12, ZA3},
                        {16, ZZNULL}, {21, XMUE}, {22, Y1}});
}

void umatr3() {
  rotate({SD11, SD22, SD12, SD44,
          ALZK1, ALZK2},
         mat::MALU);
  const double pi = PI.get(), al = ALPHAL;
  const double t1 = std::tan(pi / 6.0 - al), t2 = std::tan(-pi / 6.0 - al);
  setSlots(mat::MALU, {{10, SALA1}, {11, SALA2}, {12, SALA3},
                       {16, Z0AL}, {21, SALR1}, {22, SALR2},
                       {23, 0.0}, {24, (t1 - t2) / 2.0}, {25, (t1 + t2) / 2.0}, {26, 0.0},
                       {27, XMUEAL}, {28, SALY1}, {29, 0.0}, {30, 0.0},
                       {31, al}});
  N0AL = NALU.get();
}

void BINV14() {
  inverse6(mat::MST14, mat::BIST14);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) mat::BIM14.set(i, j, 0.0);
  auto r = [](int k) { return mat::MST14.get(k); };
  double b[4][4] = {{r(1), r(2), r(13)}, {r(2), r(4), r(14)}, {r(13), r(14), r(7)}};
  double inv[4][4];
  invert(3, b, inv);
  const int idx[3] = {1, 2, 4};
  const double d[3] = {1.0, 1.0, 0.5};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) mat::BIM14.set(idx[i], idx[j], d[i] * inv[i][j] * d[j]);
}

void BINVZS() { inverse6(mat::MZSTE, mat::BIZ340); }

void BINVAL() {
  inverse6(mat::MALU, mat::DIALU);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) mat::DIQALU.set(i, j, 0.0);
  const double w[4] = {1.0, 1.0, 1.0, 2.0};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      double s = 0.0;
      for (int k = 1; k <= 4; ++k) s += mat::DIALU.get(i, k) * w[k - 1] * mat::DIALU.get(k, j);
      mat::DIQALU.set(i, j, s);
    }
  const double d5 = mat::DIALU.get(5, 5), d6 = mat::DIALU.get(6, 6);
  mat::DIQALU.set(5, 5, 2.0 * d5 * d5);
  mat::DIQALU.set(6, 6, 2.0 * d6 * d6);
}

void POLSEG(int32_t nw) {
  const double e = HOOKE1;
  const bool eng = ENGFLG.get();
  const mat::RealTable &S = mat::SIGMA, &L = mat::LDEF;
  L.set(1, eng ? 0.0 : S.get(1) / e);
  mat::GAMMA.set(1, 0.0);
  nw = std::min(nw, mat::kNpt);
  if (nw < 2) return;
  for (int32_t k = 1; k <= nw - 1; ++k) {
    const double s0 = S.get(k), s1 = S.get(k + 1), l0 = L.get(k), l1 = L.get(k + 1);
    if (!eng) {
      mat::GAMMA.set(k + 1, l1 - s1 / e);
      const double t = l1 - l0 - (s1 - s0) / e;
      mat::AISO.set(k, (s1 - s0) / t);
      mat::BISO.set(k, (s0 * l1 - s1 * l0) / t);
    } else {
      const double x0 = std::exp(l0), x1 = std::exp(l1);
      mat::GAMMA.set(k + 1, x1 - 1.0);
      const double a = (s1 / x1 - s0 / x0) / (x1 - x0);
      mat::AISO.set(k, a);
      mat::BISO.set(k, s0 / x0 - a * (x0 - 1.0));
    }
  }
}

void MPAK1(int64_t v, int32_t flag) {
  for (int k = 1; k <= 20; ++k) mv(mat::MST14, k, 1, v + k - 1, flag);
  mv6x6(mat::BIST14, v + 20, flag);
  int64_t p = v + 38;
  for (int j : {1, 2, 4})
    for (int i : {1, 2, 4}) mv(mat::BIM14, i, j, p++, flag);
}

void MPAK2(int64_t v, int32_t flag) {
  for (int k = 1; k <= 22; ++k) mv(mat::MZSTE, k, 1, v + k - 1, flag);
  mv6x6(mat::BIZ340, v + 22, flag);
}

void MPAK3(int64_t v, int32_t flag) {
  for (int k = 1; k <= 31; ++k) mv(mat::MALU, k, 1, v + k - 1, flag);
  FieldView<double> f = field10();
  if (flag == 0)
    f(v + 31) = double(N0AL.get());
  else
    N0AL = int32_t(f(v + 31));
  mv6x6(mat::DIALU, v + 32, flag);
  mv6x6(mat::DIQALU, v + 50, flag);
}

void MPAK4(int64_t v, int32_t flag) {
  mvVar(A1, v, flag);
  mvVar(A2, v + 1, flag);
  mvVar(A3, v + 2, flag);
}

void MPAK5(int64_t v, int32_t npt, int32_t nw, int32_t flag) {
  for (int32_t k = 1; k <= std::min(nw, mat::kNpt); ++k) {
    mv(mat::GAMMA, k, 1, v + k - 1, flag);
    mv(mat::AISO, k, 1, v + npt + k - 1, flag);
    mv(mat::BISO, k, 1, v + 2 * npt + k - 1, flag);
  }
}

void MPAKAN(int64_t v, int32_t npt, int32_t nw, int32_t flag) {
  for (int32_t k = 1; k <= std::min(nw, mat::kNpt); ++k) {
    mv(mat::SIGMA, k, 1, v + k - 1, flag);
    mv(mat::LDEF, k, 1, v + npt + k - 1, flag);
  }
}

void MPAK7(AnisoRecord r, int64_t v, int32_t flag) { mvRecord(r, v, flag); }
void MPAK8(AnisoRecord r, int64_t v, int32_t flag) { mvRecord(r, v, flag); }
void MPAK9(AnisoRecord r, int64_t v, int32_t flag) { mvRecord(r, v, flag); }

void InitHill48() {
  const mat::RealTable& m = mat::MHIL48;
  const double r0 = vars::realVar("MATHIL48:R00"), r45 = vars::realVar("MATHIL48:R45"),
               r90 = vars::realVar("MATHIL48:R90");
  m.set(1, r0);
  m.set(2, r45);
  m.set(3, r90);
  if (r0 != 0.0) {
    m.set(4, r0 / (1.0 + r0));
    m.set(5, r0 / ((1.0 + r0) * r90));
    m.set(6, 1.0 / (1.0 + r0));
    m.set(7, (r0 + r90) * (1.0 + 2.0 * r45) / ((1.0 + r0) * r90));
    const double h = 2.0 * m.get(4) + (m.get(5) + m.get(6) + m.get(7)) / 2.0;
    m.set(8, h);
    m.set(9, h);
  } else {
    const double b11 = SB11, b22 = SB22, b12 = SB12,
                 bs = SBS12;
    m.set(4, -b12);
    m.set(5, b22 + b12);
    m.set(6, b11 + b12);
    m.set(7, 2.0 * bs);
    const double h = (b11 + b22) / 2.0 - b12 + bs;
    m.set(8, h);
    m.set(9, h);
  }
}

namespace {

// The r-value at 45 degrees of the Barlat89 coefficients BAR (M, 1/M, a, c, h, p^2, k)
// under a uniaxial stress S0 there: width over thickness strain rate of the associated
// flow.
double barlat89R45(const double bar[7], double s0) {
  const double s = std::sin(PI.get() / 4.0), c = std::cos(PI.get() / 4.0);
  const double sig[3] = {s0 * c * c, s0 * s * s, s0 * s * c};
  double g[3];
  bbc2003Derivs<3>(sig, barlat89AsBbc2003(bar), 0.0, g, nullptr);
  return -(s * s * g[0] + c * c * g[1] - s * c * g[2]) / (g[0] + g[1]);
}

}  // namespace

int32_t Barlat89FitP(double* bar, double r45, double s0) {
  double lower = 0.75, upper = 1.25;
  for (int32_t it = 1; it <= 500; ++it) {
    const double p = (lower + upper) / 2.0;
    bar[5] = p * p;
    const double r = barlat89R45(bar, s0);
    if (std::fabs(r - r45) < 1e-10) return it < 500 ? 0 : -1;
    if (r45 > r)
      lower = p;
    else
      upper = p;
  }
  return -1;
}

void InitBarlat89() {
  const mat::RealTable& m = mat::MBAR89;
  const double r0 = vars::realVar("MATBAR89:R00"), r45 = vars::realVar("MATBAR89:R45"),
               r90 = vars::realVar("MATBAR89:R90"), M = vars::realVar("MATBAR89:M");
  const double G = 1.0 / (1.0 + r0), H = r0 * G, F = H / r90, N2 = (r0 + r90) * (1.0 + 2.0 * r45) * G / r90;
  const double T = 2.0 * H + (F + G + N2) / 2.0;
  const double q = H / (F + H), c = std::sqrt(H * q), h = std::sqrt(H / q);
  double bar[7] = {M, 1.0 / M, 1.0 - c, c, h, 0.0, std::sqrt(T)};
  if (Barlat89FitP(bar, r45, mat::SIGMA.get(1)) != 0) EINFEH(247, "InitBarlat89", "");
  m.set(1, r0);
  m.set(2, r45);
  m.set(3, r90);
  for (int k = 0; k < 7; ++k) m.set(4 + k, bar[k]);
}

namespace {

// The BBC2003 coefficients of the search point X (a, c, d, e, f, g, sqrt m, sqrt l) with
// the exponent M.
Bbc2003Coef bbcOf(const double* x, double M) {
  Bbc2003Coef c;
  c.m = M, c.mInv = 1.0 / M, c.a = x[0], c.b = 1.0 - x[0], c.gx = x[1], c.gy = x[2], c.nx = x[3], c.py = x[4],
  c.qy = x[5], c.r2 = x[6] * x[6], c.s2 = x[7] * x[7];
  return c;
}

}  // namespace

void Bbc2003Predict(const double* x, double M, double s0, double pred[8]) {
  const Bbc2003Coef c = bbcOf(x, M);
  // Uniaxial 0, 45 and 90 degrees, equibiaxial; the r-values from the equivalent stress
  // and its gradient (homogeneous of degree one).
  const double states[4][3] = {{1, 0, 0}, {0.5, 0.5, 0.5}, {0, 1, 0}, {1, 1, 0}};
  double sb[4], n[4][3];
  for (int k = 0; k < 4; ++k) sb[k] = bbc2003Derivs<3>(states[k], c, 0.0, n[k], nullptr);
  const double w = (n[1][0] + n[1][1] - n[1][2]) / 2.0;
  pred[0] = -n[0][1] / (n[0][1] + sb[0]);
  pred[1] = -w / (w + sb[1]);
  pred[2] = -n[2][0] / (n[2][0] + sb[2]);
  pred[3] = n[3][1] / n[3][0];
  for (int k = 0; k < 4; ++k) pred[4 + k] = s0 / sb[k];
}

double Bbc2003Misfit(const double* x, double M, double s0, const double target[8]) {
  double pred[8];
  Bbc2003Predict(x, M, s0, pred);
  double f = 0.0;
  for (int k = 0; k < 8; ++k) {
    const double d = pred[k] / target[k] - 1.0;
    f += d * d;
  }
  return f;
}

int32_t Bbc2003Simplex(double M, double s0, const double target[8], double best[8], int64_t* evaluations) {
  static constexpr double kStart[8] = {0.796, 0.407, 0.5496, 0.5502, 0.5445, 0.5958, 1.1886, 1.1464};
  double v[9][8], F[9];
  int64_t evals = 0;
  auto misfit = [&](const double* x) {
    ++evals;
    const double f = Bbc2003Misfit(x, M, s0, target);
    return std::isnan(f) ? HUGE_VAL : f;
  };
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 8; ++i) v[j][i] = 0.99 * kStart[i];
    if (j > 0) v[j][j - 1] = 1.01 * kStart[j - 1];
    F[j] = misfit(v[j]);
  }
  auto swap = [&](int a, int b) {
    for (int i = 0; i < 8; ++i) std::swap(v[a][i], v[b][i]);
    std::swap(F[a], F[b]);
  };
  int32_t status = -1;
  for (int64_t it = 0; it < 100000; ++it) {
    double fmax = F[0], fmin = F[0];
    for (int j = 1; j < 9; ++j) {
      if (F[j] > fmax) {
        swap(0, j);
        fmax = F[0];
      } else if (F[j] < fmin) {
        swap(1, j);
        fmin = F[1];
      }
    }
    if (fmin <= 1e-12) {
      status = 0;
      break;
    }
    double xc[8], xr[8];
    for (int i = 0; i < 8; ++i) {
      double sum = 0.0;
      for (int j = 1; j < 9; ++j) sum += v[j][i];
      xc[i] = sum * 0.125;
      xr[i] = 2.0 * xc[i] - v[0][i];
    }
    const double fr = misfit(xr);
    auto take = [&](const double* x, double f) {
      for (int i = 0; i < 8; ++i) v[0][i] = x[i];
      F[0] = f;
    };
    if (fr < fmin) {
      double xe[8];
      for (int i = 0; i < 8; ++i) xe[i] = 3.0 * xr[i] - 2.0 * xc[i];
      const double fe = misfit(xe);
      if (fe < fmin && fe <= fr)
        take(xe, fe);
      else
        take(xr, fr);
      continue;
    }
    bool better = false;
    for (int j = 2; j < 9; ++j) better = better || F[j] > fr;
    if (better) {
      take(xr, fr);
      continue;
    }
    if (fmax > fr) take(xr, fr);
    double xk[8];
    for (int i = 0; i < 8; ++i) xk[i] = 0.5 * xc[i] + 0.5 * v[0][i];
    const double fk = misfit(xk);
    if (fmax > fk) {
      take(xk, fk);
      continue;
    }
    for (int j = 0; j < 9; ++j) {
      if (j == 1) continue;
      for (int i = 0; i < 8; ++i) v[j][i] = (v[j][i] + v[1][i]) * 0.5;
      F[j] = misfit(v[j]);
    }
  }
  for (int i = 0; i < 8; ++i) best[i] = v[1][i];
  if (evaluations) *evaluations = evals;
  return status;
}

void InitBBC2003() {
  const mat::RealTable& m = mat::MBAN03;
  double in[9] = {vars::realVar("MATBAN03:R00"), vars::realVar("MATBAN03:R45"), vars::realVar("MATBAN03:R90"),
                  vars::realVar("MATBAN03:RBI"), vars::realVar("MATBAN03:Y00"), vars::realVar("MATBAN03:Y45"),
                  vars::realVar("MATBAN03:Y90"), vars::realVar("MATBAN03:YBI"), vars::realVar("MATBAN03:M")};
  for (int k = 0; k < 9; ++k) m.set(k + 1, in[k]);
  const double M = in[8];
  m.set(10, 1.0 / M);
  const double r0 = in[0], r45 = in[1], r90 = in[2];
  const double G = 1.0 / (1.0 + r0), H = r0 * G, F = H / r90, N2 = (r0 + r90) * (1.0 + 2.0 * r45) * G / r90;
  const double k = std::sqrt(2.0 * H + (F + G + N2) / 2.0);
  double x[8];
  if (Bbc2003Simplex(M, mat::SIGMA.get(1), in, x, nullptr) != 0) EINFEH(248, "InitBBC2003 ", "");
  const Bbc2003Coef c = bbcOf(x, M);
  const double out[10] = {c.a, c.b, c.gx, c.gy, c.nx, c.py, c.qy, c.r2, c.s2, k};
  for (int j = 0; j < 10; ++j) m.set(11 + j, out[j]);
}

void MATVEK(int32_t i) {
  TraceScope trace("MATVEK");
  FieldView<double> f = field10();
  const ElementGroup grp(i);
  const int64_t p = grp.parameterStart();
  const int32_t etyp = grp.type(), model = grp.model(), gtyp = grp.materialSet();
  g_nonFinite = false;
  mvVar(HOOKE1, p, 0);
  mvVar(HOOKE2, p + 1, 0);
  int64_t q = p + 2;
  if (elementTraits(etyp).layeredShell) {
    const double th = WALZWK.get() * PI.get() / 180.0;
    const double s = std::sin(th), c = std::cos(th);
    WALZWK = 0.0;
    f(p + 2) = c;
    f(p + 3) = s;
    f(p + 4) = 0.0;
    q = p + 5;
  }
  const IntVar NWPAAR = vars::intVar("NWPAAR");
  switch (model) {
    case 1: umatr1(); BINV14(); MPAK1(q, 0); break;
    case 2: umatr2(); BINVZS(); MPAK2(q, 0); break;
    case 3: umatr3(); BINVAL(); MPAK3(q, 0); break;
    case 4: MPAK4(q, 0); break;
    case 5:
      POLSEG(NWPAAR.get());
      MPAK5(q, mat::kNpt, NWPAAR.get(), 0);
      grp.set(GroupInfo::FlowCurvePoints, NWPAAR.get());
      break;
    case 7:
    case 8:
    case 9:
      grp.set(GroupInfo::FlowCurvePoints, NWPAAR.get());
      MPAKAN(q, mat::kNpt, NWPAAR.get(), 0);
      if (model == 7) {
        InitHill48();
        MPAK7(AnisoRecord::Hill48, q + 2 * mat::kNpt, 0);
      } else if (model == 8) {
        InitBarlat89();
        MPAK8(AnisoRecord::Barlat89, q + 2 * mat::kNpt, 0);
      } else {
        InitBBC2003();
        MPAK9(AnisoRecord::Bbc2003, q + 2 * mat::kNpt, 0);
      }
      break;
    default: break;
  }
  if (g_nonFinite) notFinite(gtyp, model);
}

// The movers of models 7, 8 and 9 and their records.
constexpr void (*kAnisoMovers[])(AnisoRecord, int64_t, int32_t) = {MPAK7, MPAK8, MPAK9};

void loadGroupWorkingStorage(int32_t i) {
  const ElementGroup grp(i);
  const int64_t p = grp.parameterStart();
  const int32_t etyp = grp.type(), model = grp.model(), nw = grp.flowCurvePoints();
  mvVar(HOOKE1, p, 1);
  mvVar(HOOKE2, p + 1, 1);
  const int64_t q = elementTraits(etyp).layeredShell ? p + 5 : p + 2;
  switch (model) {
    case 1: MPAK1(q, 1); break;
    case 2: MPAK2(q, 1); break;
    case 3: MPAK3(q, 1); break;
    case 4: MPAK4(q, 1); break;
    case 5: MPAK5(q, mat::kNpt, nw, 1); break;
    case 7:
    case 8:
    case 9:
      MPAKAN(q, mat::kNpt, nw, 1);
      kAnisoMovers[model - 7](AnisoRecord(model - 6), q + 2 * mat::kNpt, 1);
      break;
    default: break;
  }
}

GroupMaterial GroupMaterial::load(int32_t i) {
  FieldView<double> f = field10();
  GroupMaterial g;
  g.group_ = i;
  const ElementGroup grp(i);
  g.model_ = grp.model();
  g.points_ = grp.flowCurvePoints();
  const int64_t p = grp.parameterStart();
  g.e_ = f(p);
  g.nu_ = f(p + 1);
  g.layered_ = elementTraits(grp.type()).layeredShell;
  int64_t q = p + 2;
  if (g.layered_) {
    g.cos_ = f(p + 2);
    g.sin_ = f(p + 3);
    q = p + 5;
  }
  const int32_t n = modelPartLength(g.model_);
  g.part_.resize(size_t(n));
  for (int32_t k = 0; k < n; ++k) g.part_[size_t(k)] = f(q + k);
  return g;
}

}  // namespace kovran
