// Per-model material parameters of the element groups in FieldR10 (real field 10).
//   MATVEK      group I: elastic constants, rolling angle of layered triangular
//               shells, the model part packed from the working storage
//   umatr1..3   plane anisotropy of models 1..3 rotated by the rolling angle WALZWK
//   BINV14, BINVZS, BINVAL  inverse anisotropy matrices of models 1..3
//   POLSEG      hardening polygon of model 5 (GAMMA, AISO, BISO)
//   MPAK1..9, MPAKAN  movers between working storage and FieldR10 at position V:
//               FLAG 0 stores, any other value loads
//   InitHill48  Hill48 coefficients of model 7 into MHIL48
//   InitBarlat89  Barlat89 coefficients of model 8 into MBAR89
//   InitBBC2003  BBC2003 coefficients of model 9 into MBAN03
//   GroupMaterial  a group's section read once into an immutable record, for code
//               that must not touch the shared working storage (parallel regions)
// A packed section holding a non-finite value stops the run with input error 48
// naming the calibration; models 8 and 9 stop with FEHMLD 26 until their
// identification exists. Serial: called outside parallel regions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovran {

void MATVEK(int32_t i);
void umatr1();
void umatr2();
void umatr3();
void BINV14();
void BINVZS();
void BINVAL();
void POLSEG(int32_t nw);
void MPAK1(int64_t v, int32_t flag);
void MPAK2(int64_t v, int32_t flag);
void MPAK3(int64_t v, int32_t flag);
void MPAK4(int64_t v, int32_t flag);
void MPAK5(int64_t v, int32_t npt, int32_t nw, int32_t flag);
void MPAKAN(int64_t v, int32_t npt, int32_t nw, int32_t flag);
// RECORD: 1 MHIL48, 2 MBAR89, 3 MBAN03.
enum class AnisoRecord { Hill48 = 1, Barlat89 = 2, Bbc2003 = 3 };
void MPAK7(AnisoRecord record, int64_t v, int32_t flag);
void MPAK8(AnisoRecord record, int64_t v, int32_t flag);
void MPAK9(AnisoRecord record, int64_t v, int32_t flag);
void InitHill48();
// Barlat89 coefficients of model 8 into MBAR89 (1-10: r0, r45, r90, M, 1/M, a = 1 - c, c,
// h, p^2, k) from MATBAR89's R00, R45, R90, M: a, c, h, k in closed form, p by bisection on
// [0.75, 1.25] so that the r-value at 45 degrees under SIGMA(1) is R45 (Barlat89FitP:
// BAR = MBAR89(4..10), p^2 written into BAR(6); 0 found within 499 midpoints, -1 not).
// Not found: input error 247, which ends the run.
void InitBarlat89();
int32_t Barlat89FitP(double* bar, double r45, double s0);
// BBC2003 coefficients of model 9 into MBAN03 (1-8 the inputs R00, R45, R90, RBI, Y00, Y45,
// Y90, YBI of MATBAN03, 9 M, 10 1/M, 11-19 a, 1 - a, c, d, e, f, g, m, l, 20 k) by the simplex
// search Bbc2003Simplex of the search point (a, c, d, e, f, g, sqrt m, sqrt l) on the sum of
// squared relative misfits of the eight predictions (Bbc2003Predict: r0, r45, r90, rb,
// then the yield stresses SIGMA(1) / equivalent stress at 0, 45, 90 degrees and
// equibiaxial) to the inputs; status 0 when a misfit <= 1e-12 is met within 100,000
// iterations (EVALUATIONS: misfits evaluated). Not met: input error 248, ending the run.
void InitBBC2003();
void Bbc2003Predict(const double* x, double M, double s0, double pred[8]);
double Bbc2003Misfit(const double* x, double M, double s0, const double target[8]);
int32_t Bbc2003Simplex(double M, double s0, const double target[8], double best[8], int64_t* evaluations);

// Length of the model part of model M (0 for unknown numbers).
int32_t modelPartLength(int32_t m);

// Loads group I's section into the working storage (the element gather).
void loadGroupWorkingStorage(int32_t i);

class GroupMaterial {
 public:
  // Reads group I's section of FieldR10.
  static GroupMaterial load(int32_t i);
  int32_t group() const { return group_; }
  int32_t model() const { return model_; }
  int32_t curvePoints() const { return points_; }
  double youngsModulus() const { return e_; }
  double poissonRatio() const { return nu_; }
  bool layered() const { return layered_; }
  double cosRolling() const { return cos_; }
  double sinRolling() const { return sin_; }
  // Position k (1-based) of the model part.
  double part(int32_t k) const { return part_.at(size_t(k - 1)); }
  int32_t partLength() const { return int32_t(part_.size()); }

 private:
  GroupMaterial() = default;
  int32_t group_ = 0, model_ = 0, points_ = 0;
  double e_ = 0, nu_ = 0, cos_ = 1, sin_ = 0;
  bool layered_ = false;
  std::vector<double> part_;
};

}  // namespace kovran
