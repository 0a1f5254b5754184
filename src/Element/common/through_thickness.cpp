// Through-thickness integration rules and the brick shape functions.
#include "Element/common/through_thickness.h"

#include <algorithm>
#include <string>

#include "messages/error_catalogue.h"
#include "datamanagement/fortran_format.h"
#include "messages/warning_catalogue.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

constexpr IntVar MAXLAG = vars::intVar("ELEMTYP:MAXLAG");

// Gauss-Legendre abscissae (ascending) and weights on [-1, 1], 16 to 17 significant
// digits; the two-point abscissa is the double of 1/sqrt(3), as the in-plane points.
// clang-format off
const GaussRule kRules[kMaxGaussPoints] = {
    {1, {0.0}, {2.0}},
    {2, {-0.5773502691896258, 0.5773502691896258},
        {1.0, 1.0}},
    {3, {-0.77459666924148338, 0.0, 0.77459666924148338},
        {0.55555555555555556, 0.88888888888888889, 0.55555555555555556}},
    {4, {-0.86113631159405258, -0.33998104358485626, 0.33998104358485626, 0.86113631159405258},
        {0.34785484513745386, 0.65214515486254614, 0.65214515486254614, 0.34785484513745386}},
    {5, {-0.90617984593866399, -0.53846931010568309, 0.0, 0.53846931010568309, 0.90617984593866399},
        {0.23692688505618909, 0.47862867049936647, 0.56888888888888889, 0.47862867049936647, 0.23692688505618909}},
    {6, {-0.93246951420315203, -0.66120938646626451, -0.23861918608319691, 0.23861918608319691, 0.66120938646626451, 0.93246951420315203},
        {0.17132449237917035, 0.36076157304813861, 0.46791393457269105, 0.46791393457269105, 0.36076157304813861, 0.17132449237917035}},
    {7, {-0.94910791234275852, -0.74153118559939444, -0.40584515137739717, 0.0, 0.40584515137739717, 0.74153118559939444, 0.94910791234275852},
        {0.12948496616886969, 0.27970539148927667, 0.38183005050511894, 0.41795918367346939, 0.38183005050511894, 0.27970539148927667, 0.12948496616886969}},
    {8, {-0.96028985649753623, -0.79666647741362674, -0.52553240991632899, -0.1834346424956498, 0.1834346424956498, 0.52553240991632899, 0.79666647741362674, 0.96028985649753623},
        {0.10122853629037626, 0.22238103445337447, 0.31370664587788729, 0.36268378337836198, 0.36268378337836198, 0.31370664587788729, 0.22238103445337447, 0.10122853629037626}},
    {9, {-0.96816023950762609, -0.83603110732663579, -0.6133714327005904, -0.32425342340380893, 0.0, 0.32425342340380893, 0.6133714327005904, 0.83603110732663579, 0.96816023950762609},
        {0.081274388361574412, 0.1806481606948574, 0.26061069640293546, 0.31234707704000284, 0.33023935500125976, 0.31234707704000284, 0.26061069640293546, 0.1806481606948574, 0.081274388361574412}},
    {10, {-0.97390652851717172, -0.86506336668898451, -0.67940956829902441, -0.43339539412924719, -0.14887433898163121, 0.14887433898163121, 0.43339539412924719, 0.67940956829902441, 0.86506336668898451, 0.97390652851717172},
        {0.066671344308688138, 0.14945134915058059, 0.21908636251598204, 0.26926671930999636, 0.29552422471475287, 0.29552422471475287, 0.26926671930999636, 0.21908636251598204, 0.14945134915058059, 0.066671344308688138}},
};
// clang-format on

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
  const GaussRule& g = kRules[nlage - 1];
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

// Layer count in range, else warning 7 and the default, else error 1 (stops).
void checkLayers(int32_t& nlage, int32_t fallback, const char* routine) {
  if (nlage >= 1 && nlage <= kMaxGaussPoints) return;
  WRNMLD(7, routine, fmt::I(nlage, 6) + fmt::I(fallback, 6));
  nlage = fallback;
  if (nlage >= 1 && nlage <= kMaxGaussPoints) return;
  FEHMLD(1, routine, "NLAGE=" + fmt::I(nlage, 6));
}

}  // namespace

const GaussRule& gaussRule(int n) { return kRules[std::clamp(n, 1, kMaxGaussPoints) - 1]; }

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

void GAUINT(int32_t& nlage, double t, double* z, double* w) {
  checkLayers(nlage, MAXLAG.get(), "GAUINT");
  if (nlage == 1) {
    z[0] = 0.0;
    w[0] = 1.0;
    return;
  }
  const GaussRule& g = kRules[nlage - 1];
  for (int i = 0; i < nlage; ++i) {
    z[i] = g.x[size_t(i)] * t / 2.0;
    w[i] = g.w[size_t(i)] / 2.0;
  }
}

void SIMINT(int32_t n, double t, double* z, double* w) {
  // Simpson's rule needs an odd count of at least 3.
  if (n < 3 || n % 2 == 0) FEHMLD(1, "SIMINT", "NLAGE=" + fmt::I(n, 6));
  const double h = t / double(n - 1);
  const double d = (1.0 / 3.0) / double(n - 1);
  for (int i = 1; i <= n; ++i) {
    z[i - 1] = double(i - 1) * h - t / 2.0;
    w[i - 1] = (i == 1 || i == n) ? d : (i % 2 == 0 ? 4.0 * d : 2.0 * d);
  }
}

void SHAPEF(int32_t ndef, int32_t& nlage, double* p, double* shape, double* w) {
  checkLayers(nlage, ndef, "SHAPEF");
  const BrickTable& b = brickTable(nlage);
  std::copy(b.points.begin(), b.points.end(), p);
  std::copy(b.shape.begin(), b.shape.end(), shape);
  std::copy(b.weights.begin(), b.weights.end(), w);
}

}  // namespace kovran
