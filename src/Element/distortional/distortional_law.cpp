// Distortional-hardening law (material model 3): the stress update's driver and its
// elastic predictor.
#include "Element/distortional/distortional_law.h"

#include <cmath>
#include <utility>

#include "Element/common/element_warnings.h"
#include "Element/common/index_search.h"
#include "Element/distortional/vneala.h"
#include "Model/material_models.h"
#include "Element/plasticity/point_tensors.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

constexpr double kSqrt54 = 7.3484692283495345;

ReturnMapping& installedReturnMapping() {
  static ReturnMapping fn;
  return fn;
}

// Column k (1-based) of an N-row block array.
template <class T>
T* col(T* a, int32_t n, int32_t k) {
  return a + int64_t(n) * (k - 1);
}

}  // namespace

long double integerPower(long double y, int32_t n) {
  if (n < 0) {
    y = 1.0L / y;
    n = -n;
  }
  long double r = 1.0L;
  for (uint32_t e = uint32_t(n); e != 0; e >>= 1) {
    if (e & 1u) r *= y;
    if (e > 1) y *= y;
  }
  return r;
}

void VPALBA(const PredictorArrays& a) {
  const int32_t N = a.n, np = a.points;
  const double* M = a.malu - 1;  // M[k] is entry k
  const double G = a.G, cnu = a.nu / (1.0 - 2.0 * a.nu), eh = 0.5 * M[12];
  const double m2_13 = 2.0 * M[13], m2_14 = 2.0 * M[14], m2_7 = 2.0 * M[7], m2_8 = 2.0 * M[8], m2_9 = 2.0 * M[9];
  auto c = [N](const double* p, int k) { return p + int64_t(N) * (k - 1); };
  auto w = [N](double* p, int k) { return p + int64_t(N) * (k - 1); };
  // Stage A: trial state, image, norm, direction and Lode angle of every point.
  for (int32_t i = 0; i < np; ++i) {
    const double C11 = c(a.C, 1)[i], C22 = c(a.C, 2)[i], C33 = c(a.C, 3)[i], C12 = c(a.C, 4)[i],
                 C13 = c(a.C, 5)[i], C23 = c(a.C, 6)[i];
    double P[3][3];
    pointtensor::general(a.invPlastic, N, i, P);
    const double Cm[3][3] = {{C11, C12, C13}, {C12, C22, C23}, {C13, C23, C33}};
    double CP[3][3];
    for (int j = 0; j < 3; ++j)
      for (int b = 0; b < 3; ++b) CP[j][b] = Cm[j][0] * P[0][b] + Cm[j][1] * P[1][b] + Cm[j][2] * P[2][b];
    auto cbar = [&](int x, int y) { return P[0][x] * CP[0][y] + P[1][x] * CP[1][y] + P[2][x] * CP[2][y]; };
    const double cb[6] = {cbar(0, 0), cbar(1, 1), cbar(2, 2), cbar(0, 1), cbar(0, 2), cbar(1, 2)};
    for (int k = 0; k < 6; ++k) w(a.elasticC, k + 1)[i] = cb[k];
    const double h = std::pow(M[10] + M[11] * a.hardening[i], eh);
    a.hardFactor[i] = h;
    const double c1 = cnu * (cb[0] + cb[1] + cb[2] - 3.0) - 1.0;
    double xi[6];
    for (int k = 0; k < 3; ++k) xi[k] = G * (cb[k] + c1) - c(a.backStress, k + 1)[i];
    for (int k = 3; k < 6; ++k) xi[k] = G * cb[k] - c(a.backStress, k + 1)[i];
    for (int k = 0; k < 6; ++k) w(a.relStress, k + 1)[i] = xi[k];
    const double e11 = h * (M[1] * xi[0] + M[2] * xi[1] + M[3] * xi[2] + m2_13 * xi[3]);
    const double e22 = h * (M[2] * xi[0] + M[4] * xi[1] + M[5] * xi[2] + m2_14 * xi[3]);
    const double e12 = h * (M[13] * xi[0] + M[14] * xi[1] + M[15] * xi[2] + m2_7 * xi[3]);
    const double e33 = -(e11 + e22);
    const double e13 = m2_8 * xi[4] * h, e23 = m2_9 * xi[5] * h;
    const double sq = e11 * e11 + e22 * e22 + e33 * e33 + 2.0 * (e12 * e12 + e13 * e13 + e23 * e23);
    a.etaNormSq[i] = sq;
    const double nrm = std::sqrt(sq);
    a.etaNorm[i] = nrm;
    const double n[6] = {e11 / nrm, e22 / nrm, e33 / nrm, e12 / nrm, e13 / nrm, e23 / nrm};
    for (int k = 0; k < 6; ++k) w(a.normal, k + 1)[i] = n[k];
    const double det = n[0] * (n[1] * n[2] - n[5] * n[5]) - n[3] * (n[3] * n[2] - n[5] * n[4]) +
                       n[4] * (n[3] * n[5] - n[1] * n[4]);
    double s = -kSqrt54 * det;
    // Clamped by explicit comparison: a NaN goes to +1.
    if (s < 0.0)
      s = s < -1.0 ? -1.0 : s;
    else if (!(s <= 1.0))
      s = 1.0;
    a.lodeAngle[i] = std::asin(s) / 3.0;
  }
  // Stage B: the distortion function and the yield value, point by point.
  const int32_t n0 = a.shapeExponent;
  const double q1 = 2.0 * M[24] / double(n0 + 2), q2 = M[25] / double(n0 + 1), k0sq = M[16] * M[16];
  for (int32_t i = 0; i < np; ++i) {
    const double t = std::tan(a.lodeAngle[i] - M[31]);
    const double y = (t - M[25]) / M[24];
    const double yp = double(integerPower(y, n0 + 1));
    const double g = t * t - q1 * yp * (t + q2);
    const double Q = 1.0 + g / (M[21] + M[22] * a.distortion[i]);
    a.yieldValue[i] = a.etaNormSq[i] / (k0sq * Q) - 1.0;
  }
  // Stage C: the points beyond the tolerance.
  GRLIST(np, a.yieldValue, 1, a.tolerance, a.list, *a.plasticCount);
}

void VNEALA(const ReturnMappingArrays& a) {
  if (const ReturnMapping& fn = installedReturnMapping()) return fn(a);
  const int64_t N = a.n;
  double* L = a.law;
  auto w = [L, N](int k) { return L + N * (k - 1); };
  const double* M = a.malu - 1;  // M[k] is entry k
  double* nw = a.newState;
  const double* od = a.oldState;
  VNEALA(a.pointNo, a.n, a.count, a.firstElem, a.shapeExponent, od, nw, a.elasticC, a.stateIncr, a.update,
         a.normal, a.scalar, od + 16 * N, nw + 16 * N, od + 22 * N, od + 15 * N, nw + 22 * N, nw + 15 * N,
         a.lodeAngle, w(1), w(2), w(3), w(39), w(45), w(66), w(72), w(73), w(74), w(75), w(76), w(77), w(83), w(89),
         w(95), w(96), w(97), w(98), w(99), w(100), w(101), w(102), w(103), w(104), w(105), w(106), w(107), w(143),
         M[1], M[4], M[6], M[7], M[8], M[9], M[2], M[3], M[13], M[5], M[14], M[15], M[10], M[11], M[12], M[27],
         M[31], M[16], M[25], M[24], M[28], M[21], M[22], a.G, a.E, a.nu, materialModel(3).matrix().values().data(),
         materialModel(3).secondMatrix().values().data(), a.fail, a.list, a.stats);
}

void setReturnMapping(ReturnMapping fn) { installedReturnMapping() = std::move(fn); }

void distortionalUpdate(const DistortionalBlock& b) {
  const int32_t N = b.n, np = b.points;
  *b.fail = kFalse;
  const double G = b.E / (2.0 * (1.0 + b.nu));
  RSETZ(b.stateIncr, int64_t(kStateValues) * N, 0.0);
  RSETZ(b.stateIncrC, int64_t(kStateValues) * N, 0.0);
  int32_t nc = 0;
  PredictorArrays p;
  p.n = N;
  p.points = np;
  p.plasticCount = &nc;
  p.list = b.list;
  p.shapeExponent = int32_t(var::N0AL.get());
  p.C = b.C;
  p.relStress = b.state;
  p.elasticC = b.stress;
  p.normal = b.normal;
  p.hardFactor = col(b.law, N, 1);
  p.backStress = col(b.state, N, 17);
  p.invPlastic = col(b.state, N, 7);
  p.etaNormSq = col(b.law, N, 2);
  p.yieldValue = col(b.law, N, 3);
  p.distortion = col(b.state, N, 23);
  p.hardening = col(b.state, N, 16);
  p.lodeAngle = col(b.law, N, 4);
  p.etaNorm = col(b.law, N, 5);
  p.malu = b.malu;
  p.G = G;
  p.nu = b.nu;
  p.tolerance = var::FTOL.get();
  VPALBA(p);
  // A yield value that is not a number fails the point, never counts as elastic.
  if (const int32_t bad = firstNaN(np, col(b.law, N, 3))) {
    ELWARN(2, "VPALBA", b.firstElem + bad - 1);
    *b.fail = kTrue;
    return;
  }

  if (nc > 0) {
    pointtensor::gatherRows(b.oldStateC, b.state, N, nc, b.list, kStateValues);
    pointtensor::gatherRows(b.updateC, b.normal, N, nc, b.list, 6);
    pointtensor::gatherRows(b.elasticC, b.stress, N, nc, b.list, 6);
    pointtensor::gatherRows(b.lodeC, col(b.law, N, 4), N, nc, b.list, 1);

    ReturnMappingArrays r;
    r.pointNo = b.pointNo;
    r.n = N;
    r.count = nc;
    r.firstElem = b.firstElem;
    r.shapeExponent = p.shapeExponent;
    r.oldState = b.oldStateC;
    r.newState = b.newStateC;
    r.elasticC = b.elasticC;
    r.stateIncr = b.stateIncrC;
    r.update = b.updateC;
    r.normal = b.normal;
    r.scalar = b.scalarC;
    r.lodeAngle = b.lodeC;
    r.law = b.law;
    r.malu = b.malu;
    r.G = G;
    r.E = b.E;
    r.nu = b.nu;
    r.fail = b.fail;
    r.list = b.list;
    r.stats = b.stats;
    VNEALA(r);
    if (isTrue(*b.fail)) return;

    for (int32_t l = 0; l < nc; ++l) {
      pointtensor::rightProduct(col(b.oldStateC, N, 7), b.updateC, col(b.newStateC, N, 7), N, l);  // P R
      for (int k = 7; k <= 22; ++k) col(b.stateIncrC, N, k)[l] = col(b.newStateC, N, k)[l] - col(b.oldStateC, N, k)[l];
      col(b.stateIncrC, N, 23)[l] = b.scalarC[l];
    }
    pointtensor::scatterRows(b.stateIncr, b.stateIncrC, N, nc, b.list, kStateValues);
    pointtensor::scatterRows(b.state, b.newStateC, N, nc, b.list, kStateValues);
  }

  // S-bar = xi + alpha and S = P S-bar P^T of every point.
  for (int32_t i = 0; i < np; ++i) {
    auto s = [&](int k) { return col(b.state, N, k)[i]; };
    double sbar[6], v[6];
    for (int k = 1; k <= 6; ++k) sbar[k - 1] = col(b.state, N, k)[i] = s(k) + s(16 + k);
    double P[3][3];
    pointtensor::general(col(b.state, N, 7), N, i, P);
    pointtensor::pushForward(P, sbar, v);
    for (int k = 0; k < 6; ++k) col(b.stress, N, k + 1)[i] = v[k];
  }
}

void VALMGA(int32_t n, int32_t npt, int32_t iel1, double E, double nu, double* stress, const double* C,
            double* state, double* stateIncr, int32_t* list, int32_t ip, double* oldStateC, double* stateIncrC,
            double* normal, double* elasticC, double* lodeC, double* scalarC, double* updateC, double* newStateC,
            double* law, const double* malu, int32_t* fail) {
  distortionalUpdate({n, npt, iel1, E, nu, stress, C, state, stateIncr, list, ip, oldStateC, stateIncrC, normal,
                      elasticC, lodeC, scalarC, updateC, newStateC, law, malu, fail});
}

}  // namespace kovran
