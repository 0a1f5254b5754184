// Material set-up of the layered shells: the material data of a call into CrMat.
//   SetElastic3D  E, nu, the 3D constants C11, C12, G, Gs = k G and the compliances
//   SetElasticPS  the same in plane stress
//   SetFlowCurve  the polygon (N points) and its segment slopes
//   SetHillCoef   Hill48 coefficients F, G, H, and the shear terms: FLAG 0 as stored in
//                 MHIL48, 1 converted from model 1's quadratic form (MST14)
//   SetBarCoef, SetBbcCoef  copies of MBAR89(4..10) and MBAN03(9..20)
//   FlowStress    flow stress FlowY and slope FlowH at PtScal(7): piecewise linear,
//                 both end segments continued; one point: constant, slope 0; none: 0
//   MaterialDirection  the unit material direction of a direction as given: M / |M|, the
//                 global x axis when |M|^2 <= 1e-12 (or not a number)
// They write only the caller's record (any thread).
#pragma once

#include <cstdint>

#include "Element/layered/layered_block.h"

namespace kovran::layered {

void SetElastic3D(CrMat& mat, double E, double nu, double k);
void SetElasticPS(CrMat& mat, double E, double nu, double k);
void SetFlowCurve(CrMat& mat, const double* sig, const double* eps, int32_t n);
void SetHillCoef(int32_t flag, CrMat& mat, const double* source);
void SetBarCoef(CrMat& mat, const double* mbar89);
void SetBbcCoef(CrMat& mat, const double* mban03);
void FlowStress(CrMat& mat);
void MaterialDirection(const double m[3], double out[3]);
// The flow-curve polygon of the group (NWPAAR points of SIGMA and LDEF) and the criterion
// of CODE into MAT: 7 MHIL48, 8 MBAR89, 9 MBAN03, 1 and 99 Hill48 from MST14.
void loadLayeredLaw(CrMat& mat, int32_t code);

}  // namespace kovran::layered
