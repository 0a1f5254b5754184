// Stress update of the isotropic elasto-plastic law (material models 4 and 5) for a
// block of points (point index innermost, leading dimension NV; rows 1..NPT):
//   ISOPA   elastic predictor and yield test: Ce = G^T C G, A = I + 2 eps_e (ln Ce by
//           HPTWRT, or Ce itself with ENGFLG), formed as A - I from RCG = C - I so that
//           small strains keep their digits, Hooke's law in the intermediate
//           configuration, flow curve at the stored eps_p, plastic points f > FTOL
//   ISONEA  NSTEP Newton steps of the radial return on eps_p for the packed rows
//           IFIRST..ILAST; f of the updated rows uses the flow stress of the iterate
//           before the last step
//   ISOTA   the driver: predictor, return mapping (5 steps, then one per pass from the
//           first unconverged row, at most 60), radial return of the stress, G := G exp(D)
//           with D = -d eps_p N (DEVEXP), scatter, pull-back S = G sigma G^T
// RCG is C - I (11 22 33 12 13 23, tensor shears). PointIsoState (STATE, 16 columns):
// 1-6 stress in the intermediate configuration, 7-15 the inverse plastic deformation
// gradient G (11 22 33 12 13 23 21 31 32), 16 eps_p.
// DSTATE: what the plastic correction changed (zero at elastic points).
// Failures (each after its element warning, IFAIL true, history and DSTATE untouched):
// polygon left in the predictor, a Newton step or by the converged eps_p (warning 3),
// a non-finite flow stress or slope or an iteration without convergence (warning 2),
// an exponent above 500 (warning 4). No parallel region of their own; no state.
#pragma once

#include <cstdint>
#include <vector>

#include "Element/common/element_warnings.h"

namespace kovran {

void ISOPA(int32_t nv, int32_t npt, int32_t& nplas, int32_t iel1, int32_t* lplas, const double* rcg, double* state,
           double* ael, double* wpt, double* pfyld, double* psnrm, double* wten, double emod, double pnu,
           double alamb, double gmod, Logical& ifail);
void ISONEA(int32_t nv, int32_t ifirst, int32_t ilast, int32_t iel1, int32_t* lplas, int32_t nstep, const double* peps0,
            double* peps, double* pdeps, double* pfyld, double* wpt, const double* psnrm, double emod, double pnu,
            double gmod, Logical& ifail);
void ISOTA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double* spk2, const double* rcg, double* state,
           double* dstate, int32_t* lplas, const void* idum, double* psta0, double* pfyld, double* pdsta, double* psta1,
           double* wpt, double* pexpd, double* psnrm, double* wten, Logical& ifail);

// Work arrays of one ISOTA call for a block of NV points (tests and benchmarks).
struct IsoUpdateWork {
  explicit IsoUpdateWork(int32_t nv);
  int32_t nv;
  int32_t* lplas() { return lplasV.data(); }
  std::vector<int32_t> lplasV;
  std::vector<double> spk2, psta0, pfyld, pdsta, psta1, wpt, pexpd, psnrm, wten;
};

}  // namespace kovran
