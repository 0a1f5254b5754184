// Tangent of the isotropic elasto-plastic law (material models 4 and 5) for a block of
// points, in the reference configuration (6x6 per point in 36 columns, entry (r, c) in
// column 6(c-1)+r, order 11 22 33 12 13 23):
//   ISOTVA  for the packed plastic points: the closed-form trial state and radial return
//           (p, q, n, tau) and the transported tensors B, P, Q, R, N0, N
//   ISOTMA  elastic tangent De = 2mu B0.B0 + (K - 2mu/3) B0 x B0 of every point with
//           B0 = G0 G0^T; for the points with d eps_p > 0 (and WTAN >= 1e-10) the
//           consistent tangent Dep, blended De + WTAN (Dep - De) after the symmetrisation
//           chosen by SYMFLA (0 none, 1 symmetric part, 2 entry of smaller magnitude,
//           other values no blend). With the logarithmic elastic strain (ENGFLG false)
//           the trial state is that of the update, A = I + ln Ce, and Dep is chained with
//           the derivative of ln at Ce, so it matches the update at finite trial strains
// ISOTMA overwrites the packed rows of STATE and DSTATE: pass the block copies, never
// views of the stored state. Failure (after its element warning, IFAIL true, DMAT
// elastic): polygon left (warning 3), non-finite flow values (warning 2). The column
// and point loops run in static parallel regions for blocks of 64 points or more outside
// another region, else on the calling thread; the results are the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Element/common/element_warnings.h"

namespace kovran {

void ISOTVA(int32_t nv, int32_t nplas, double emod, double pnu, double bulk, double xlam, double shear, double root32,
            const double* pdeps, const double* pkin, double* prcg, double* pstat, double* pq, double* ppg, double* png,
            double* ptau, double* pprs, double* pgn, double* pnrm, double* pn0, bool logStrain);
void ISOTMA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double wtan, double* dmat, const double* rcg,
            double* state, double* dstate, const double* deps, int32_t* lplas, int32_t* lseg, const void* idum,
            double* pstat, double* prcg, double* ptau, double* pkin, double* pwork, double* pn0, double* pdmat,
            Logical& ifail);

// Work arrays of one ISOTMA call for a block of NV points (tests and benchmarks).
struct IsoTangentWork {
  explicit IsoTangentWork(int32_t nv);
  std::vector<int32_t> lplas, lseg;
  std::vector<double> pstat, prcg, ptau, pkin, pwork, pn0, pdmat;
};

}  // namespace kovran
