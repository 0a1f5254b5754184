// The elasto-plastic tangent of material model 1 in the membrane stress state.
#include "Element/membrane/membrane_tangent.h"

#include <cmath>

#include "Element/common/index_search.h"
#include "Element/membrane/membrane_tensors.h"

namespace kovran::membrane {

namespace {

// Scratch columns of the work array (72): per element the values before the increment
// and the metric, per plastic point the rest.
enum Col : int32_t {
  kOld = 1,      // 6: values before the increment
  kMetric = 7,   // 3: g11, g22, g12
  kPtE = 10,     // 4: E (11, 22, 12, 21)
  kPtA = 14,     // 4: A
  kPtC = 18,     // 3: c
  kPtE0 = 21, kPtE1 = 22, kPtEps = 23, kPtS33 = 24,
  kPtG = 25,     // 3: the metric
  kPtD = 28,     // 4: D = U E
  kPtQ = 32,     // 3: Q
  kPtK = 35,     // 9: K
  kPtH = 44,     // 6: H
  kPtJ = 50,     // 9: J
  kPtZ = 59,     // 4: z
  kPtExp = 63,   // 4: exp(z) (unused)
  kPtXi = 67,    // 3: the relative stress
  kPtH0 = 70, kPtH1 = 71, kPtW = 72,  // h, h', w
};

struct Kernel {
  double G, f;
};

// VP14AM over the compact points 1..np; true when EXPDIM failed.
bool VP14AM(int32_t np, int32_t iel0, const int32_t* list, const WorkRows<double>& w, const Model1& m,
            const Kernel& k, const KeptPowers* kept) {
  const double G = k.G, f = k.f;
  const double phi = std::sqrt((m.P12 * m.P12) / (m.P11 * m.P11) + 1.0 + ((m.P12 + m.P11) * (m.P12 + m.P11)) / (m.P11 * m.P11));
  const double x1 = -0.5 * m.SA3, x2 = -0.5 * m.SA3 - 1.0, x3 = m.SA2 * (-0.5 * m.SA3);
  for (int32_t i = 1; i <= np; ++i) {
    const double A11 = w(i, kPtA), A22 = w(i, kPtA + 1), A12 = w(i, kPtA + 2), A21 = w(i, kPtA + 3);
    const double c11 = w(i, kPtC), c22 = w(i, kPtC + 1), c12 = w(i, kPtC + 2), s33 = w(i, kPtS33);
    const double b11 = (c11 * A11 + c12 * A21) * A11 + (c12 * A11 + c22 * A21) * A21;
    const double b22 = A12 * (c11 * A12 + c12 * A22) + A22 * (c12 * A12 + c22 * A22);
    const double b12 = A11 * (c11 * A12 + c12 * A22) + A21 * (c12 * A12 + c22 * A22);
    const double p = ((b11 - 2.0) + b22) * (G * f) - G + s33 * f;
    const double Q11 = G * b11 + p, Q22 = p + G * b22, Q12 = G * b12;
    w(i, kPtQ) = Q11, w(i, kPtQ + 1) = Q22, w(i, kPtQ + 2) = Q12;
    const double xi12 = G * b12 - m.a12;
    const double x = m.SA1 + m.SA2 * w(i, kPtEps);
    auto power = [&] { return std::pow(x, x1); };
    const double h = kept ? kept[list[i - 1] - 1].endOf(x, x1, power) : power(), hp = std::pow(x, x2) * x3;
    const double delta = (w(i, kPtE1) - w(i, kPtE0)) * phi;
    const double xi11 = Q11 - m.a11 - (s33 - m.a33), xi22 = Q22 - m.a22 - (s33 - m.a33);
    w(i, kPtXi) = xi11, w(i, kPtXi + 1) = xi22, w(i, kPtXi + 2) = xi12;
    const double N1 = m.P11 * xi11 + m.P12 * xi22 + 2.0 * m.P13 * xi12;
    const double N2 = m.P12 * xi11 + m.P22 * xi22 + 2.0 * m.P23 * xi12;
    const double N3 = m.P13 * xi11 + m.P23 * xi22 + 2.0 * m.P33 * xi12;
    const double N4 = -(N1 + N2);
    const double r = std::sqrt(N4 * N4 + 2.0 * N3 * N3 + N2 * N2 + N1 * N1);
    const double z1 = -delta * N1 / r, z2 = -delta * N2 / r, z3 = -delta * N4 / r, z4 = -delta * N3 / r;
    w(i, kPtZ) = z1, w(i, kPtZ + 1) = z2, w(i, kPtZ + 2) = z3, w(i, kPtZ + 3) = z4;
    w(i, kPtH0) = h, w(i, kPtH1) = hp;
    w(i, kPtW) = -(z1 * xi11 + z2 * xi22 + 2.0 * z4 * xi12) / (h * m.Z);
  }
  if (EXPDIM(1, np, iel0, list, w.at(kPtZ), w.at(kPtExp), w.at(kPtH))) return true;
  const double sz = std::sqrt(m.Z);
  const double B[3][3] = {{m.Q11, m.Q12, m.Q13}, {m.Q12, m.Q22, m.Q23}, {m.Q13, m.Q23, m.Q33}};
  for (int32_t i = 1; i <= np; ++i) {
    const double h = w(i, kPtH0), hp = w(i, kPtH1), hw = h / w(i, kPtW);
    const double A11 = w(i, kPtA), A22 = w(i, kPtA + 1), A12 = w(i, kPtA + 2), A21 = w(i, kPtA + 3);
    const double c11 = w(i, kPtC), c22 = w(i, kPtC + 1), c12 = w(i, kPtC + 2);
    const double U11 = A11 * c11 + A21 * c12, U22 = A22 * c22 + A12 * c12, U12 = A21 * c22 + A11 * c12,
                 U21 = A12 * c11 + A22 * c12;
    const double gamma = (hp * h - hw) / ((sz * h) * (sz * h));
    const double E11 = w(i, kPtE), E22 = w(i, kPtE + 1), E12 = w(i, kPtE + 2), E21 = w(i, kPtE + 3);
    const double D11 = E11 * U11 + E21 * U12, D22 = E12 * U21 + E22 * U22, D12 = E12 * U11 + E22 * U12,
                 D21 = E11 * U21 + E21 * U22;
    w(i, kPtD) = D11, w(i, kPtD + 1) = D22, w(i, kPtD + 2) = D12, w(i, kPtD + 3) = D21;
    const double H11 = w(i, kPtH), H22 = w(i, kPtH + 1), H33 = w(i, kPtH + 2), H12 = w(i, kPtH + 3),
                 H13 = w(i, kPtH + 4), H23 = w(i, kPtH + 5);
    double M[3][3];
    M[0][0] = 2 * (H11 * D11 + H13 * D12), M[1][0] = 2 * (H12 * D22 + H13 * D21);
    M[2][0] = H11 * D21 + H13 * D11 + H13 * D22 + H12 * D12;
    M[0][1] = 2 * (H12 * D11 + H23 * D12), M[1][1] = 2 * (H23 * D21 + H22 * D22);
    M[2][1] = H23 * D11 + H23 * D22 + H22 * D12 + H12 * D21;
    M[0][2] = 2 * (H33 * D12 + H13 * D11), M[1][2] = 2 * (H33 * D21 + H23 * D22);
    M[2][2] = H33 * (D11 + D22) + H23 * D12 + H13 * D21;
    const double xi[3] = {w(i, kPtXi), w(i, kPtXi + 1), w(i, kPtXi + 2)};
    for (int kk = 0; kk < 3; ++kk) {
      const double dk = M[0][kk] + M[1][kk], sk = kk == 2 ? 2.0 : 1.0;
      for (int r = 0; r < 3; ++r) {
        const double trace = r < 2 ? G * f * dk : 0.0;
        w(i, kPtJ + 3 * kk + r) = sk * (B[r][kk] * hw + trace + gamma * xi[r] * xi[kk] + G * M[r][kk]);
      }
    }
  }
  // K = J^-1 over the points; VSINV3 works on whole columns of leading dimension ld.
  VSINV3(int32_t(w.ld), 1, np, w.col(kPtJ), w.col(kPtK));
  return false;
}

}  // namespace

bool VEP14M(int32_t nv, int32_t nel, int32_t iel0, double E, double nu, double damping, int32_t* list,
            const Model1Tangent& a, const Model1& m, int32_t symfla, bool perElement, const KeptPowers* kept) {
  const double G = E / (2.0 * (1.0 + nu)), lambda = E * nu / ((1.0 - 2.0 * nu) * (1.0 + nu));
  const double f = lambda / (lambda + 2.0 * G), lb = 2.0 * G * lambda / (lambda + 2.0 * G);
  const WorkRows<double>& w = a.work;
  for (int32_t i = 1; i <= nel; ++i) {
    for (int32_t k = 1; k <= 6; ++k) w(i, kOld + k - 1) = a.cur(i, k) - a.incr(i, k);
    const double A11 = a.cur(i, 1), A22 = a.cur(i, 2), A12 = a.cur(i, 3), A21 = a.cur(i, 4);
    const double g[3] = {A11 * A11 + A12 * A12, A21 * A21 + A22 * A22, A11 * A21 + A12 * A22};
    for (int k = 0; k < 3; ++k) w(i, kMetric + k) = g[k];
    double T[3][3];
    T[0][0] = g[0] * g[0], T[1][1] = g[1] * g[1], T[0][1] = g[2] * g[2], T[0][2] = g[0] * g[2], T[1][2] = g[2] * g[1];
    T[2][2] = (g[2] * g[2] + g[0] * g[1]) * 0.5;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r <= c; ++r) a.D(i, tangentValue(r + 1, c + 1)) = 2.0 * G * T[r][c] + lb * g[r] * g[c];
    for (int c = 1; c < 3; ++c)
      for (int r = 0; r < c; ++r) a.D(i, tangentValue(c + 1, r + 1)) = a.D(i, tangentValue(r + 1, c + 1));
  }
  if (damping < 1e-10) return false;
  int32_t np = 0;
  if (nel >= 1) GRLIST(nel, a.incr.col(5), 1, 0.0, list, np);
  if (np == 0) return false;
  (void)nv;
  for (int32_t k = 1; k <= np; ++k) {
    const int32_t i = list[k - 1];
    for (int c = 0; c < 4; ++c) w(k, kPtE + c) = w(i, kOld + c), w(k, kPtA + c) = a.cur(i, c + 1);
    for (int c = 0; c < 3; ++c) w(k, kPtC + c) = a.C(i, c + 1), w(k, kPtG + c) = w(i, kMetric + c);
    w(k, kPtE0) = w(i, kOld + 5), w(k, kPtE1) = a.cur(i, 6), w(k, kPtEps) = a.cur(i, 5), w(k, kPtS33) = a.s33(i, 1);
  }
  if (VP14AM(np, iel0, list, w, m, {G, f}, kept)) return true;
  for (int32_t k = 1; k <= np; ++k) {
    const int32_t i = list[k - 1];
    double K[3][3], H[6];
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) K[r][c] = w(k, kPtK + 3 * c + r) * (c == 2 ? 0.5 : 1.0);
    for (int c = 0; c < 6; ++c) H[c] = w(k, kPtH + c);
    const double A11 = w(k, kPtA), A22 = w(k, kPtA + 1), A12 = w(k, kPtA + 2), A21 = w(k, kPtA + 3);
    const double E11 = w(k, kPtE), E22 = w(k, kPtE + 1), E12 = w(k, kPtE + 2), E21 = w(k, kPtE + 3);
    const double D11 = w(k, kPtD), D22 = w(k, kPtD + 1), D12 = w(k, kPtD + 2), D21 = w(k, kPtD + 3);
    const double Q11 = w(k, kPtQ), Q22 = w(k, kPtQ + 1), Q12 = w(k, kPtQ + 2);
    const double Bm[2][2] = {{A11 * D11 + A12 * D21, A11 * D12 + A12 * D22}, {A21 * D11 + A22 * D21, A21 * D12 + A22 * D22}};
    const double Cm[2][2] = {{A11 * Q11 + A12 * Q12, A11 * Q12 + A12 * Q22}, {A21 * Q11 + A22 * Q12, A21 * Q12 + A22 * Q22}};
    const double Am[2][2] = {{A11, A12}, {A21, A22}}, Em[2][2] = {{E11, E12}, {E21, E22}};
    double M[3][3];
    for (int c = 0; c < 3; ++c) {
      M[0][c] = H[0] * K[0][c] + H[3] * K[1][c] + 2.0 * H[4] * K[2][c];
      M[1][c] = H[3] * K[0][c] + H[1] * K[1][c] + 2.0 * H[5] * K[2][c];
      M[2][c] = H[4] * K[0][c] + H[5] * K[1][c] + 2.0 * H[2] * K[2][c];
    }
    double R[3];
    for (int r = 0; r < 3; ++r) R[r] = f * (M[r][0] + M[r][1]);
    double N[3][3];
    for (int r = 0; r < 3; ++r) {
      const double y1 = M[r][0], y2 = M[r][1], y3 = M[r][2];
      N[r][0] = A11 * A11 * y1 + 2.0 * A11 * A12 * y3 + A12 * A12 * y2;
      N[r][1] = A21 * A21 * y1 + 2.0 * A21 * A22 * y3 + A22 * A22 * y2;
      N[r][2] = A11 * A21 * y1 + (A11 * A22 + A12 * A21) * y3 + A12 * A22 * y2;
    }
    const double g[3] = {w(k, kPtG), w(k, kPtG + 1), w(k, kPtG + 2)};
    // (X S Y^T)_mn.
    auto xsy = [](const double X[2][2], const double S[2][2], const double Y[2][2], int mm, int nn) {
      double s = 0.0;
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) s += X[mm][p] * S[p][q] * Y[nn][q];
      return s;
    };
    double V[3][3];
    bool finite = true;
    for (int c = 0; c < 3; ++c) {
      const double y[3] = {N[0][c] + R[0] * g[c], N[1][c] + R[1] * g[c], N[2][c] + R[2] * g[c]};
      const double S[2][2] = {{y[0], y[2]}, {y[2], y[1]}};
      const double d = D11 * S[0][0] + D22 * S[1][1] + (D12 + D21) * S[0][1];
      V[0][c] = -2.0 * G * G * xsy(Bm, S, Am, 0, 0) - 2.0 * G * xsy(Cm, S, Em, 0, 0) - 2.0 * G * G * f * g[0] * d;
      V[1][c] = -2.0 * G * G * xsy(Bm, S, Am, 1, 1) - 2.0 * G * xsy(Cm, S, Em, 1, 1) - 2.0 * G * G * f * g[1] * d;
      V[2][c] = -G * G * (xsy(Bm, S, Am, 0, 1) + xsy(Am, S, Bm, 0, 1)) - G * (xsy(Cm, S, Em, 0, 1) + xsy(Em, S, Cm, 0, 1)) -
                2.0 * G * G * f * g[2] * d;
      for (int r = 0; r < 3; ++r) {
        V[r][c] *= 2.0;
        finite = finite && std::isfinite(V[r][c]);
      }
    }
    // A correction that is not finite keeps the point's elastic tangent.
    if (!finite) continue;
    const double wt = perElement ? a.scale(i, 1) : damping;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) {
        double add;
        if (symfla == 0)
          add = V[r][c] * wt;
        else if (symfla == 1)
          add = (V[r][c] + V[c][r]) * 0.5 * wt;
        else
          add = (std::fabs(V[c][r]) > std::fabs(V[r][c]) ? V[r][c] : V[c][r]) * wt;
        a.D(i, tangentValue(r + 1, c + 1)) += add;
      }
  }
  return false;
}

}  // namespace kovran::membrane
