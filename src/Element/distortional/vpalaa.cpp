// VPALAA: the local part of model 3's tangent at the packed plastic points.
#include <cmath>

#include "Element/common/order5_solver.h"
#include "Element/distortional/distortional_law.h"
#include "Element/distortional/model3_algebra.h"
#include "Element/distortional/vepala.h"
#include "Element/distortional/vneala.h"
#include "Element/plasticity/exponential_derivative.h"
#include "Element/plasticity/point_tensors.h"
#include "Model/material_models.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using model3::col;
using model3::kSqrt6;

// The converged state of every packed point in the arrays of the return mapping's Newton
// step (a view over the driver's work columns), then the coefficients and the 5x5 matrix
// of that step, which are the derivative of the locus condition in the plastic increment,
// and its inverse in PLASTICC. Layout of the view: WORK 1-21 the step's work (1-9 the
// product P^T C P_old), 22-57 the six 6-vectors; START 1-21 the scalars; JACOBIAN CHAINC,
// H PLASTICC, the matrix FORWARDC; EXPTANGENT the derivative of exp(X).
void VPALAA(const TangentBlock& b, int32_t npl) {
  const int64_t N = b.n;
  const Model3Parameters q = Model3Parameters::of(b.malu);
  const int32_t n = int32_t(var::N0AL.get());
  const double G = b.E / (2.0 * (1.0 + b.nu)), cnu = b.nu / (1.0 - 2.0 * b.nu);
  const double pi = var::PI.get();
  const double K0 = q.s * q.s * std::cos(pi / 6.0 - q.th0) * std::cos(q.th0 + pi / 6.0);
  const double ks = q.k * q.k, q1 = 2.0 * q.s / double(n + 2), q2 = q.c / double(n + 1);
  auto W = [&](int k) { return col(b.work, N, k); };
  auto S = [&](int k) { return col(b.startState, N, k); };
  ReturnMappingPoints v;
  v.nb = b.n, v.npl = npl, v.shapeExp = n;
  v.work = W(1);
  v.stressDir = W(22), v.stressDirSq = W(28), v.lodeDeriv = W(34), v.surfaceStress = W(40);
  v.stateNew = W(46), v.plasticIncr = W(52);
  v.radius = S(1), v.hardFactor = S(2), v.hardIncr = S(3), v.radiusSlope = S(4), v.hardSlope = S(5);
  v.radiusArcSlope = S(6), v.backDecay = S(7), v.stressDirDet = S(8), v.lodeAngle = S(9), v.lodeCoef = S(10);
  v.angleCos = S(11), v.radiusNorm = S(12), v.shapeArcSlope = S(13), v.angleSens = S(14);
  v.hardIncrAngleSlope = S(15), v.hardIncrArcSlope = S(16), v.lodeCoefSlope = S(17), v.angleWeight = S(18);
  v.angleTan = S(19), v.angle = S(20), v.incrNorm = S(21);
  v.arcNew = b.distortC, v.hardNew = b.hardeningC, v.backOld = col(b.startStateC, N, 17);
  v.jacobian = b.chainC, v.expProj = b.plasticC, v.expDeriv = b.expTangent;
  v.stateIncr = b.pStressC;  // column 6: no row marked converged
  v.par = q, v.G = G, v.E = b.E, v.nu = b.nu;
  v.dialu = materialModel(3).matrix().values().data();
  v.diqalu = materialModel(3).secondMatrix().values().data();
  for (int32_t j = 0; j < npl; ++j) {
    col(b.pStressC, N, 6)[j] = 0.0;
    // The elastic stress, the hardening factor, the direction n and its Lode angle.
    double P[3][3], Cm[3][3];
    pointtensor::general(b.invPlasticC, N, j, P);
    pointtensor::symmetric(b.cauchyGreenC, N, j, Cm);
    const double ds = v.incrNorm[j] = b.distortC[j] - col(b.startStateC, N, 23)[j];
    double PC[3][3], me[6];
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) PC[x][y] = P[0][x] * Cm[0][y] + P[1][x] * Cm[1][y] + P[2][x] * Cm[2][y];
    for (int c = 0; c < 6; ++c) {
      const int x = pointtensor::kSymI[c], y = pointtensor::kSymJ[c];
      me[c] = PC[x][0] * P[0][y] + PC[x][1] * P[1][y] + PC[x][2] * P[2][y];
    }
    const double bq = q.b0 + q.b1 * b.hardeningC[j];
    v.hardSlope[j] = -(q.b1 * q.e / 2.0) * std::pow(bq, -q.e / 2.0 - 1.0);
    const double h = v.hardFactor[j] = std::pow(bq, -q.e / 2.0);
    const double e = (me[0] + me[1] + me[2] - 3.0) * cnu - 1.0;
    double sb[6], xi[6];
    for (int c = 0; c < 6; ++c) {
      sb[c] = col(b.intermStressC, N, c + 1)[j] = c < 3 ? G * (me[c] + e) : G * me[c];
      xi[c] = sb[c] - col(b.backStressC, N, c + 1)[j];
    }
    v.backDecay[j] = std::exp(-(q.q27 / q.q28) * ds);
    auto hill = [&](const double x[6], double o[6]) {
      o[0] = q.m1 * x[0] + q.m2 * x[1] + q.m3 * x[2] + 2.0 * q.m13 * x[3];
      o[1] = q.m2 * x[0] + q.m4 * x[1] + q.m5 * x[2] + 2.0 * q.m14 * x[3];
      o[3] = q.m13 * x[0] + q.m14 * x[1] + q.m15 * x[2] + 2.0 * q.m7 * x[3];
      o[2] = -(o[0] + o[1]);
      o[4] = 2.0 * q.m8 * x[4];
      o[5] = 2.0 * q.m9 * x[5];
    };
    double eta[6], nn[6], nv[6];
    hill(xi, eta);
    for (double& x : eta) x /= h;
    const double en = std::sqrt(model3::colon(eta, eta));
    for (int c = 0; c < 6; ++c) nv[c] = eta[c] / en;
    model3::square(nv, nn);
    const double n3 = (nn[0] + nn[1] + nn[2]) / 3.0;
    const double z = -7.3484692283495345 * model3::det(nv), az = std::fabs(z);
    const double th = v.angle[j] = std::asin(std::copysign(az < 1.0 || std::isnan(az) ? az : 1.0, z)) / 3.0;
    for (int c = 0; c < 3; ++c) nn[c] -= n3;
    // The locus at theta and the flow direction m.
    const double T = v.angleTan[j] = std::tan(th - q.th0), t = (T - q.c) / q.s;
    const double r = q.a1 * b.distortC[j] + q.a0;
    const double tn = double(integerPower(t, n)), tn1 = double(integerPower(t, n + 1));
    const double g = T * T - q1 * tn1 * (q2 + T);
    const double Sr = v.radius[j] = q.k * std::sqrt(g / r + 1.0);
    const double Sd = v.radiusSlope[j] = ks * T * (1.0 - tn) * (1.0 + T * T) / (r * Sr);
    const double ct = std::cos(th - q.th0);
    const double w = v.angleWeight[j] = ks * T * (1.0 + T * T) * (1.0 + t * t) / (r * ct * ct * K0 * Sr * Sr);
    const double qf = kSqrt6 * w / (4.0 * std::cos(th)), s3 = std::sin(3.0 * th);
    double m[6], hm[6];
    for (int c = 0; c < 6; ++c) m[c] = Sr * (nv[c] + qf * (nn[c] + s3 * nv[c] / kSqrt6));
    hill(m, hm);
    const double hn = std::sqrt(model3::colon(hm, hm));
    for (int c = 0; c < 6; ++c) v.plasticIncr[j + N * c] = -(hm[c] / hn) * ds;
    // The unit direction mu of m, its angle psi and the Lode quantities.
    const double mn = std::sqrt(model3::colon(m, m));
    const double psi = v.lodeAngle[j] = th - std::atan(Sd / Sr);
    double mu[6], mm[6];
    for (int c = 0; c < 6; ++c) mu[c] = v.stressDir[j + N * c] = m[c] / mn;
    model3::square(mu, mm);
    const double dm = v.stressDirDet[j] = model3::det(mu), m3 = (mm[0] + mm[1] + mm[2]) / 3.0;
    for (int c = 0; c < 6; ++c) {
      v.stressDirSq[j + N * c] = mm[c];
      v.lodeDeriv[j + N * c] = (c < 3 ? mm[c] - m3 : mm[c]) - 3.0 * dm * mu[c];
    }
    // B = P^T C P_old, the scale ratio, the angle factor.
    double Po[3][3], Bm[3][3];
    pointtensor::general(col(b.startStateC, N, 7), N, j, Po);
    pointtensor::product(PC, Po, Bm);
    pointtensor::putGeneral(v.work, N, j, Bm);
    const double chi = v.angleCos[j] = std::cos(th - psi), sd = std::sin(th - psi);
    const double L = v.radiusNorm[j] = std::sqrt(Sr * Sr + Sd * Sd);
    v.hardIncr[j] = mn * ds / (L * hn);
    v.lodeCoef[j] = -kSqrt6 * w / (4.0 * std::cos(th) * (4.0 * chi * chi - 3.0) + s3 * (3.0 - 4.0 * sd * sd) * w);
  }
  // The derivative of exp at the plastic increment, then N = X / ds.
  EXPDIF(b.n, 1, npl, v.plasticIncr, col(b.chainC, N, 3), b.expTangent, b.forwardC, col(b.forwardC, N, 7),
         col(b.forwardC, N, 13), col(b.forwardC, N, 19), col(b.chainC, N, 1), col(b.chainC, N, 2));
  for (int c = 0; c < 6; ++c)
    for (int32_t j = 0; j < npl; ++j) v.plasticIncr[j + N * c] /= v.incrNorm[j];
  model3::newtonCoefficients(v, 1);
  model3::newtonSystem(v, 1, b.forwardC);
  VSINV5(b.n, 1, npl, b.forwardC, b.plasticC);
  for (int c = 1; c <= 9; ++c)
    for (int32_t j = 0; j < npl; ++j) col(b.coefs, N, c)[j] = W(c)[j];
}

}  // namespace kovran
