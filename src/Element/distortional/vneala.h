// Return mapping of material model 3 for the packed plastic points of a block (rows
// 1..NPL, point index innermost, leading dimension NB; tensors 11 22 33 12 13 23 with
// tensor shears; 6x6 matrices per point with entry (r, c) in column r + 6 (c - 1)).
//   VNEALA  local Newton iteration on the trace-free plastic increment X: B = e^X T e^X,
//           G dev B - alpha = h R DIALU(a) in the five independent components, at most
//           50 evaluations; EXPDIF from the first active point, the angle from VNEPHI,
//           the 5x5 systems by BGAUS6. A point leaves the iteration with the evaluation in
//           which it meets FTOL (column 6 of STATEINCR marks it meanwhile), so its result
//           does not depend on the other rows. Converged: the new xi, kappa, alpha, omega in
//           STATENEW, exp(X) in EXPTENSOR, |X| in INCRNORM, xi_new - xi_old in STATEINCR
//           1-6. Failure (status -1, warning 2 for the element of the point, return at
//           once): no convergence after 50 evaluations, an angle without a root, or a
//           residual or stress that is not a finite number.
//   VNESTA  start values: R, h, h', P_R, R_A at the step start and X0 = dl N.
//   VNEPHI  Newton sweeps on the angle equation tan(phi - theta) = H(phi, y) over the
//           window FIRST..NPL, phi clipped to [-PI/6, PI/6]; TOL = max(100 RECHGN,
//           1e-4 FTOL, 1e-14); 100 sweeps at most; a point whose step is within TOL (or
//           not a number) keeps its angle from then on. Returns 0, or the first point
//           whose step still exceeds TOL after the last sweep (its |d| in STEP).
// Every loop runs on the calling thread; no allocation.
#pragma once

#include <cstdint>

namespace kovran {

// MALU entries the return mapping reads, by their roles.
struct Model3Parameters {
  double m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m7 = 0, m8 = 0, m9 = 0, m13 = 0, m14 = 0, m15 = 0;
  double b0 = 0, b1 = 0, e = 0;  // h = (b0 + b1 kappa)^(-e/2)
  double k = 0;                  // radius scale (16)
  double a0 = 0, a1 = 0;         // D = a0 + a1 y (21, 22)
  double s = 0, c = 0;           // u = (x - c)/s (24, 25)
  double q27 = 0, q28 = 0;       // back-stress rate and saturation
  double th0 = 0;                // reference angle (31)
  static Model3Parameters of(const double* malu);  // MALU(k) at malu[k - 1]
};

// Counts of a call (benchmarks, tests): passes and angle sweeps.
struct ReturnMappingStats {
  int64_t passes[51] = {};  // calls by number of evaluations
  int64_t sweeps[101] = {};  // VNEPHI calls by number of sweeps
};

// The arguments of VNEALA as column views (argument numbers on the right).
struct ReturnMappingPoints {
  int32_t pointNo = 0;      // 1, handed on, not read
  int32_t nb = 0;           // 2
  int32_t npl = 0;          // 3
  int32_t elemOffset = 0;   // 4: FirstElem
  int32_t shapeExp = 4;     // 5: n (N0AL)
  const double* stateOld = nullptr;  // 6  NB x 23
  double* stateNew = nullptr;        // 7  NB x 23
  const double* trial = nullptr;     // 8  T (C-bar)
  double* stateIncr = nullptr;       // 9  NB x 23
  double* expTensor = nullptr;       // 10 the start direction in, exp(X) out
  double* plasticIncr = nullptr;     // 11 X (N = X/|X| after an evaluation)
  double* incrNorm = nullptr;        // 12 |X|
  const double* backOld = nullptr;   // 13
  double* backNew = nullptr;         // 14
  const double* arcOld = nullptr;    // 15
  const double* hardOld = nullptr;   // 16
  double* arcNew = nullptr;          // 17
  double* hardNew = nullptr;         // 18
  double* angle = nullptr;           // 19 phi
  double* radius = nullptr;          // 20 R
  double* hardFactor = nullptr;      // 21 h
  double* expDeriv = nullptr;        // 22 (36) de^X/dX, then the Newton system
  double* surfaceStress = nullptr;   // 23 (6) -R DIALU(a), then DIALU(p)
  double* work = nullptr;            // 24 (21)
  double* elasticTensor = nullptr;   // 25 (6) dev B
  double* hardIncr = nullptr;        // 26 |m| |X| / R-hat
  double* radiusSlope = nullptr;     // 27 dR/dphi
  double* hardSlope = nullptr;       // 28 h'
  double* radiusArcSlope = nullptr;  // 29 dR/dy
  double* backDecay = nullptr;       // 30
  double* stressDir = nullptr;       // 31 (6) p
  double* stressDirSq = nullptr;     // 32 (6) p.p, then DIALU(L)
  double* lodeDeriv = nullptr;       // 33 (6) L = dev(p.p) - 3 det(p) p
  double* stressDirDet = nullptr;    // 34
  double* lodeAngle = nullptr;       // 35 theta
  double* lodeCoef = nullptr;        // 36 lambda
  double* angleCos = nullptr;        // 37 cos(phi - theta)
  double* radiusNorm = nullptr;      // 38 R-hat = sqrt(R^2 + R'^2)
  double* shapeArcSlope = nullptr;   // 39 dH/dy
  double* angleSens = nullptr;       // 40 dphi/dtheta
  double* hardIncrAngleSlope = nullptr;  // 41 h d(iota)/dphi
  double* hardIncrArcSlope = nullptr;    // 42 h d(iota)/dy
  double* lodeCoefSlope = nullptr;       // 43 dlambda/dtheta
  double* angleWeight = nullptr;     // 44 w
  double* angleTan = nullptr;        // 45 VNEPHI's steps, then tan(phi - th0)
  double* expProj = nullptr;         // 46 (36) EXPDIF's work, then H
  double* jacobian = nullptr;        // 47 (36)
  Model3Parameters par;              // 48-70
  double G = 0, E = 0, nu = 0;       // 71-73
  const double* dialu = nullptr;     // 74 6x6 by columns
  const double* diqalu = nullptr;    // 75
  int32_t* status = nullptr;         // 76
  const int32_t* list = nullptr;     // block index of every row (the warning's element)
  ReturnMappingStats* stats = nullptr;
};

void VNEALA(const ReturnMappingPoints& a);
void VNESTA(const ReturnMappingPoints& a);

// One VNEPHI call: window FIRST..NPL (1-based); SWEEPS receives the number of sweeps.
struct AngleWindow {
  int32_t npl = 0, first = 1, n = 4;
  double a0 = 0, a1 = 0, k = 0, s = 0, c = 0, th0 = 0;
  const double* lodeAngle = nullptr;
  const double* arc = nullptr;
  double* angle = nullptr;
  double* step = nullptr;
  int32_t sweeps = 0;
  // The law's scalars from the parameters and the exponent N.
  static AngleWindow of(const Model3Parameters& q, int32_t n) {
    AngleWindow w;
    w.n = n, w.a0 = q.a0, w.a1 = q.a1, w.k = q.k, w.s = q.s, w.c = q.c, w.th0 = q.th0;
    return w;
  }
};
int32_t VNEPHI(AngleWindow& w);
// TOL of the angle iteration from RECHGN and FTOL.
double angleTolerance();
// f(phi) and f'(phi) of the angle equation at one point.
void angleFunction(const AngleWindow& w, double phi, double theta, double arc, double& f, double& fp);

namespace model3 {
// The parts of one pass over the rows FIRST..NPL. evaluatePass: exp(X), the state, the
// angle (VNEPHI), the residual in STATEINCR 1-5 and eps in WORK 11; returns 0, or the
// row whose angle has no root. newtonCoefficients: the derivatives and coefficients
// 11-21, the DIALU products and the upper triangle of the 6x6 matrix. newtonSystem: the
// 5x5 Newton matrix and right-hand side of every row in SYSTEM (EXPDERIV when null; J is
// formed from EXPDERIV first). newtonUpdate: BGAUS6 and the new X. The tangent (VPALAA)
// uses the coefficients and the matrix at the converged state.
int32_t evaluatePass(const ReturnMappingPoints& a, int32_t first);
void newtonCoefficients(const ReturnMappingPoints& a, int32_t first);
void newtonSystem(const ReturnMappingPoints& a, int32_t first, double* system = nullptr);
void newtonUpdate(const ReturnMappingPoints& a, int32_t first);
}  // namespace model3

// The 76 arguments in their order (MALU entries 48-70 by reference), the driver's
// plastic list for the warning's element and the counts, if wanted.
void VNEALA(int32_t ip, int32_t nb, int32_t npl, int32_t ieloff, int32_t n0, const double* stateOld,
            double* stateNew, const double* trial, double* stateIncr, double* expTensor, double* plasticIncr,
            double* incrNorm, const double* backOld, double* backNew, const double* arcOld, const double* hardOld,
            double* arcNew, double* hardNew, double* angle, double* radius, double* hardFactor, double* expDeriv,
            double* surfaceStress, double* work, double* elasticTensor, double* hardIncr, double* radiusSlope,
            double* hardSlope, double* radiusArcSlope, double* backDecay, double* stressDir, double* stressDirSq,
            double* lodeDeriv, double* stressDirDet, double* lodeAngle, double* lodeCoef, double* angleCos,
            double* radiusNorm, double* shapeArcSlope, double* angleSens, double* hardIncrAngleSlope,
            double* hardIncrArcSlope, double* lodeCoefSlope, double* angleWeight, double* angleTan,
            double* expProj, double* jacobian, const double& m1, const double& m4, const double& m6,
            const double& m7, const double& m8, const double& m9, const double& m2, const double& m3,
            const double& m13, const double& m5, const double& m14, const double& m15, const double& b0,
            const double& b1, const double& e, const double& q27, const double& th0, const double& k,
            const double& c, const double& s, const double& q28, const double& a0, const double& a1,
            const double& G, const double& E, const double& nu, const double* dialu, const double* diqalu,
            int32_t* status, const int32_t* list = nullptr, ReturnMappingStats* stats = nullptr);

}  // namespace kovran
