// The brick shape functions per layer count.
#include "Element/common/brick_shape.h"

#include <algorithm>

namespace kovran {

namespace {

// Node coordinates of the brick in the parent cube.
constexpr double kXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr double kEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr double kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
constexpr double kInPlane = 0.5773502691896258;  // 1 / sqrt(3)

BrickTable makeBrickTable(int nlage) {
  BrickTable b;
  b.nlage = nlage;
  const int np = 4 * nlage;
  b.points.resize(size_t(3 * np));
  b.shape.resize(size_t(kBrickRows * np));
  b.weights.resize(size_t(nlage));
  const GaussRule& g = gaussRule(nlage);
  static constexpr double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int k = 0; k < nlage; ++k) {
    b.weights[size_t(k)] = g.w[size_t(k)];
    for (int m = 0; m < 4; ++m) {
      const int p = 4 * k + m;
      double* pt = &b.points[size_t(3 * p)];
      pt[0] = sx[m] * kInPlane;
      pt[1] = sy[m] * kInPlane;
      pt[2] = g.x[size_t(k)];
      brickShape(pt[0], pt[1], pt[2], &b.shape[size_t(kBrickRows * p)]);
    }
  }
  return b;
}

}  // namespace

const BrickTable& brickTable(int nlage) {
  // Built once, on first use; read-only afterwards.
  static const std::vector<BrickTable> tables = [] {
    std::vector<BrickTable> v;
    for (int n = 1; n <= kMaxGaussPoints; ++n) v.push_back(makeBrickTable(n));
    return v;
  }();
  return tables[size_t(std::clamp(nlage, 1, kMaxGaussPoints) - 1)];
}

void brickShape(double xi, double eta, double zeta, double* c) {
  // The factors in double, their products in extended precision: each value is the
  // rounded exact product of its factors.
  for (int j = 0; j < 8; ++j) {
    const long double a = 1.0 + xi * kXi[j], b = 1.0 + eta * kEta[j], d = 1.0 + zeta * kZeta[j];
    c[j] = double(kXi[j] * b * d / 8.0L);
    c[8 + j] = double(kEta[j] * a * d / 8.0L);
    c[16 + j] = double(kZeta[j] * a * b / 8.0L);
    c[24 + j] = double(a * b * d / 8.0L);
  }
}

void SHAPEF(int32_t ndef, int32_t& nlage, double* p, double* shape, double* w) {
  checkLayerCount(nlage, ndef, "SHAPEF");
  const BrickTable& b = brickTable(nlage);
  std::copy(b.points.begin(), b.points.end(), p);
  std::copy(b.shape.begin(), b.shape.end(), shape);
  std::copy(b.weights.begin(), b.weights.end(), w);
}

}  // namespace kovran
