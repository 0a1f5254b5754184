// Test support of the four-node shell's material laws: blocks of points with the arrays
// of VST14B / VZ340B and of the tangents, points described by C, F, eps_p and alpha.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Element/shell4/shell4_model1.h"
#include "Element/shell4/shell4_model2.h"
#include "Element/shell4/shell4_tangents.h"

namespace kovran::test {

using Vec4 = std::array<double, 4>;
using Mat4 = std::array<std::array<double, 4>, 4>;

struct ShellPoint {
  Vec4 C{1, 1, 1, 0};
  std::array<double, 5> F{1, 1, 1, 0, 0};  // 11 22 33 12 21
  double eps = 0.0;
  Vec4 alpha{0, 0, 0, 0};  // model 2's back stress
};

// C of the in-plane stretches (l1, l2) with shear g (C12) and thickness stretch l3.
inline Vec4 stretchC(double l1, double l2, double l3, double g = 0.0) { return {l1 * l1, l2 * l2, l3 * l3, g}; }

// Material records: isotropic Hill form scaled by 1/Y (so xi:N/Y = P (sigma_vm/Y)^2 and a
// plastic multiplier of 1e-3 is a plastic strain of about 1e-3), k = (k0 + k1 eps)^m.
struct HillLaw {
  double H11 = 1, H12 = -0.5, H13 = -0.5, H22 = 1, H23 = -0.5, H33 = 1, H44 = 1.5;
  double scale = 1.0 / 200.0, k0 = 1.0, k1 = 10.0, m = -0.4, Y = 200.0;
  double a11 = 0, a22 = 0, a33 = 0, c = 0;  // model 1's back stress, model 2's modulus
  std::array<double, 20> mst14() const {
    std::array<double, 20> p{};
    const double h[7] = {H11, H12, H13, H22, H23, H33, H44};
    for (int k = 0; k < 7; ++k) p[k] = h[k] * scale;
    p[9] = k0, p[10] = k1, p[11] = m, p[15] = Y, p[17] = a11, p[18] = a22, p[19] = a33;
    return p;
  }
  std::array<double, 30> mzste() const {
    std::array<double, 30> p{};
    const auto a = mst14();
    for (int k = 0; k < 20; ++k) p[k] = a[k];
    p[16] = 0.0, p[17] = p[18] = p[19] = 0.0;
    p[20] = c;
    return p;
  }
};

// One block of NB rows, the first NEL of them the points, for either model.
struct LawPointBlock {
  int32_t nb, nel, model;
  std::vector<double> C, X, D, SR, work;
  std::vector<int32_t> list;
  Logical ifail = kFalse;
  int32_t calls = 0;
  LawPointBlock(int32_t model_, int32_t nb_, const std::vector<ShellPoint>& pts)
      : nb(nb_), nel(int32_t(pts.size())), model(model_), C(size_t(4 * nb_), 0.0), X(size_t(14 * nb_), 0.0),
        D(size_t(14 * nb_), 0.0), SR(size_t(4 * nb_), 0.0), work(size_t(140 * nb_), 0.0), list(size_t(nb_), 0) {
    for (int32_t i = 0; i < nel; ++i) {
      for (int k = 0; k < 4; ++k) C[k * nb + i] = pts[i].C[k];
      for (int k = 0; k < 5; ++k) X[(4 + k) * nb + i] = pts[i].F[k];
      X[9 * nb + i] = pts[i].eps;
      for (int k = 0; k < 4; ++k) X[(10 + k) * nb + i] = pts[i].alpha[k];
    }
    start = X;
  }
  double* w(int32_t first) { return work.data() + int64_t(first - 1) * nb; }
  Model1Work work1() {
    return {w(1), w(31), w(43), w(47), w(57), w(58), w(68), w(78), w(82), w(86), w(91)};
  }
  Model2Work work2() {
    return {w(1), w(31), w(43), w(47), w(61), w(62), w(76), w(90), w(94), w(98), w(102), w(107), w(111), w(116)};
  }
  void update(double E, double nu, const double* params, double ftol, int32_t ioff = 1) {
    ifail = kFalse;
    calls = 0;
    std::fill(work.begin(), work.end(), 0.0);
    if (model == 1)
      VST14B(nb, nel, ioff, E, nu, list.data(), SR.data(), C.data(), X.data(), D.data(), work1(), params, ftol,
             ifail, &calls);
    else
      VZ340B(nb, nel, ioff, E, nu, list.data(), SR.data(), C.data(), X.data(), D.data(), work2(), params, ftol,
             ifail, &calls);
  }
  double x(int i, int c) const { return X[size_t((c - 1) * nb + i)]; }
  double d(int i, int c) const { return D[size_t((c - 1) * nb + i)]; }
  double sr(int i, int c) const { return SR[size_t((c - 1) * nb + i)]; }
  // The record a tangent reads: start plus increments (columns 5 on), plastic multiplier.
  std::vector<double> current() const {
    std::vector<double> h(X.size(), 0.0);
    for (int c = 5; c <= 14; ++c)
      for (int i = 0; i < nel; ++i) h[(c - 1) * nb + i] = start[(c - 1) * nb + i] + d(i, c);
    return h;
  }
  std::vector<double> start;
};

inline double maxAbs(const Mat4& a) {
  double m = 0.0;
  for (auto& r : a)
    for (double v : r) m = std::fmax(m, std::fabs(v));
  return m;
}

}  // namespace kovran::test
