// Tangent of the isotropic elasto-plastic law (material models 4 and 5) for a block of
// points: the derivative dS/dE of the stress update ISOTA, in the reference configuration
// (6x6 per point in 36 columns, entry (r, c) in column 6(c-1)+r, order 11 22 33 12 13 23,
// engineering shears in the columns):
//   ISOTMA  elastic tangent De of every point (the derivative of S = G0 sigma G0^T, sigma
//           Hooke's law of ln Ce, or of Ce - I with ENGFLG; G0 = G - dG), for the points with
//           d eps_p > 0 (and WTAN >= 1e-10) the consistent tangent Dep, blended
//           De + WTAN (Dep - De). At the start of an increment (ITEI = ITEIK = 1, no point has
//           flowed yet) a point with eps_p > 0 on its yield surface (the update's measure f of
//           the stored state at least -FTOL) gets Dep with d eps_p = 0, the tangent of continued
//           loading. With ENGFLG the stored G returns a point to its surface only to first
//           order in the step, so after larger steps such points lie inside and stay elastic.
//           De and Dep after the symmetrisation chosen by SYMFLA (0
//           none, 1 symmetric part, 2 entry of smaller magnitude, other values no blend).
//           Both are unsymmetric at finite elastic strain (sigma is Hooke's law of the
//           logarithmic strain, not the derivative of a potential in Ce)
//   ISOTVA  Dep of the packed plastic points: the radial return differentiated with the
//           flow slope at the updated eps_p, G = G0 exp(D) with the derivative of exp
// The logarithm and the exponential are differentiated in their eigen-projection form
// (tensor_logarithm.h), so De and Dep are the derivatives of the update at any strain.
// RCG is C - I, as for ISOTA. STATE and DSTATE are read only. Failure (after its element
// warning, IFAIL true, DMAT elastic): polygon left (warning 3), non-finite flow values
// (warning 2). The point loops run in static parallel regions for blocks of 64 points or
// more outside another region, else on the calling thread; the results are the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Element/common/element_warnings.h"

namespace kovran {

void ISOTVA(int32_t nv, int32_t nplas, double mu, double bulk, const double* pdeps, const double* pslope,
            const double* prcg, const double* pg0, const double* pstat, double* pdmat, bool logStrain);
void ISOTMA(int32_t nv, int32_t npt, int32_t iel1, double emod, double pnu, double wtan, double* dmat, const double* rcg,
            double* state, double* dstate, const double* deps, int32_t* lplas, int32_t* lseg, const void* idum,
            double* pstat, double* prcg, double* ptau, double* pkin, double* pwork, double* pn0, double* pdmat,
            Logical& ifail);

// One point's tangent as ISOTMA forms it, 36 entries in its column order: RCG C - I (6),
// G0 (9, the order of the general tensors of the block arrays); with G1 (9) the plastic
// tangent at d eps_p DEPS and flow slope SLOPE, TE (when given) the elastic one. PAIRS
// forms the columns two at a time in SIMD lanes (as ISOTMA), else one by one (tests).
void isoPointTangent(const double rcg[6], const double g0[9], const double* g1, double deps, double slope, double mu,
                     double bulk, bool logStrain, bool pairs, double t[36], double* te);

// Work arrays of one ISOTMA call for a block of NV points (tests and benchmarks).
struct IsoTangentWork {
  explicit IsoTangentWork(int32_t nv);
  std::vector<int32_t> lplas, lseg;
  std::vector<double> pstat, prcg, ptau, pkin, pwork, pn0, pdmat;
};

}  // namespace kovran
