// VNESTA: start values of the model-3 return mapping.
#include <cmath>

#include "Element/distortional/distortional_law.h"
#include "Element/distortional/model3_algebra.h"
#include "Element/distortional/vneala.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using model3::col;
using model3::colon;
using model3::kSqrt6;

void VNESTA(const ReturnMappingPoints& a) {
  const int64_t nb = a.nb;
  const int32_t npl = a.npl, n = a.shapeExp;
  if (npl <= 0) return;
  const Model3Parameters& q = a.par;
  const model3::Dialu D = model3::Dialu::of(a.dialu);
  const double pi = var::PI.get(), G = a.G;
  const double pw = q.e * (-0.5);
  const double W = q.s * q.s * std::cos(pi / 6.0 - q.th0) * std::cos(q.th0 + pi / 6.0);
  const double ks = q.k * q.k, q1 = 2.0 * q.s / double(n + 2), q2 = q.c / double(n + 1);
  double* w = a.work;
  // Step 0: dev(V.V) and a third of its trace.
  for (int32_t j = 0; j < npl; ++j) {
    double V[6], VV[6];
    for (int c = 0; c < 6; ++c) V[c] = col(a.expTensor, nb, c + 1)[j];
    model3::square(V, VV);
    const double t3 = (VV[0] + VV[1] + VV[2]) / 3.0;
    for (int c = 0; c < 6; ++c) col(w, nb, c + 1)[j] = c < 3 ? VV[c] - t3 : VV[c];
    col(w, nb, 8)[j] = t3;
  }
  for (int32_t j = 0; j < npl; ++j) {
    // Step 1: radius, hardening factor and the direction N at the start angle.
    const double z = q.b0 + q.b1 * a.hardOld[j];
    const double h = std::pow(z, pw), hp = std::pow(z, pw - 1.0) * q.b1 * pw;
    const double phi = a.angle[j], t = std::tan(phi - q.th0), u = (t - q.c) / q.s;
    const double Dn = q.a1 * a.arcOld[j] + q.a0;
    const double un = double(integerPower(u, n)), un1 = double(integerPower(u, n + 1));
    const double g = t * t - q1 * un1 * (q2 + t);
    const double R = q.k * std::sqrt(1.0 + g / Dn);
    const double PR = (ks / Dn) * t * (1.0 - un) * (1.0 + t * t) / R;
    const double RA = g * (-q.a1 / (Dn * Dn)) * ks / (2.0 * R);
    const double cp = std::cos(phi - q.th0);
    const double K = (1.0 + t * t) * (ks / Dn) * t * (u * u + 1.0) / (cp * cp * W * R * R);
    const double F = K * kSqrt6 / (4.0 * std::cos(phi)), s3 = std::sin(3.0 * phi);
    double V[6], y[6], T[6], B[6];
    for (int c = 0; c < 6; ++c) {
      V[c] = col(a.expTensor, nb, c + 1)[j];
      T[c] = col(a.trial, nb, c + 1)[j];
      B[c] = col(a.backOld, nb, c + 1)[j];
      y[c] = R * (V[c] + F * (s3 * V[c] / kSqrt6 + col(w, nb, c + 1)[j]));
    }
    double ww[6];
    ww[0] = q.m1 * y[0] + q.m2 * y[1] + q.m3 * y[2] + 2.0 * q.m13 * y[3];
    ww[1] = q.m2 * y[0] + q.m4 * y[1] + q.m5 * y[2] + 2.0 * q.m14 * y[3];
    ww[3] = q.m13 * y[0] + q.m14 * y[1] + q.m15 * y[2] + 2.0 * q.m7 * y[3];
    ww[4] = 2.0 * q.m8 * y[4];
    ww[5] = 2.0 * q.m9 * y[5];
    ww[2] = -(ww[0] + ww[1]);
    const double wn = std::sqrt(colon(ww, ww));
    double N[6], NN[6];
    for (int c = 0; c < 6; ++c) N[c] = -ww[c] / wn;
    model3::square(N, NN);
    a.hardFactor[j] = h;
    a.hardSlope[j] = hp;
    a.radius[j] = R;
    a.radiusSlope[j] = PR;
    a.radiusArcSlope[j] = RA;
    col(w, nb, 13)[j] = K;
    // Step 2: the image e of N and the multiplier of the start value.
    double e[6];
    D.applyDeviatoric(N, e);
    const double NB = colon(N, B), NT = colon(N, T), TNN = colon(T, NN), Ve = colon(V, e), ee = colon(e, e);
    const double dl = -(G * NT - NB - R * Ve * h) /
                      (2.0 * G * TNN + (NB / q.q28 + 1.0) * q.q27 - Ve * (hp * R * std::sqrt(ee / (R * R + PR * PR)) + RA) * h);
    for (int c = 0; c < 6; ++c) {
      col(w, nb, c + 1)[j] = NN[c];
      col(a.surfaceStress, nb, c + 1)[j] = e[c];
      col(a.plasticIncr, nb, c + 1)[j] = N[c] * dl;
    }
    col(w, nb, 7)[j] = NB;
    col(w, nb, 8)[j] = NT;
    col(w, nb, 9)[j] = dl;
    col(w, nb, 10)[j] = Ve;
    col(w, nb, 11)[j] = ee;
    col(w, nb, 12)[j] = TNN;
  }
}

}  // namespace kovran
