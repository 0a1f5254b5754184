// Flow curves of the isotropic law over a range of points IFIRST..ILAST (1-based
// positions of the caller's point arrays; pointers are to position 1).
//   USOVER  flow curve by function (material model 4), sigma = (A1 + A2*phi)**A3:
//           MODE 1 true-strain form, or with ENGFLG the nominal stress over the
//           engineering strain; MODE 0 the default elastic constants 210000 / 0.3;
//           any other MODE nothing
//   HARDEN  flow curve by polygon (material model 5): segment j holds
//           GAMMA(j) <= eps < GAMMA(j+1); a point outside is reported on standard
//           output (" HARDEN : ELEMENT = ", " HARDEN : ICOUNT = "), FAIL is raised and
//           no stress is written
//   checkIsotropicFlowCurve  the parameters of the group's model for the group set-up:
//           0 sound, else one of the FlowCurveFault codes
//   flowValuesFinite  every SIGY and DSIG of the range is a finite number (a non-finite
//           value from the function is a material failure of the caller)
//   isotropicPolygon  the polygon arrays GAMMA, AISO, BISO of block STOFFGB, in place
// No state; threads call them on their own point arrays. USOVER runs its engineering
// form as a static parallel loop for ranges of 64 points or more outside another region,
// else on the calling thread (same results).
#pragma once

#include <cstdint>

#include "Element/common/element_warnings.h"

namespace kovran {

void USOVER(int32_t nv, int32_t ifirst, int32_t ilast, int32_t mode, const double* eps, double* sigy,
            double* dsig, double& emod, double& pnu);
void HARDEN(int32_t nv, int32_t ifirst, int32_t ilast, int32_t& ipoint, int32_t* iseg, const double* eps,
            double* sigy, double* dsig, const double* gamma, const double* aiso, const double* biso,
            int32_t nwpaar, Logical& fail);

enum FlowCurveFault : int32_t {
  kFlowCurveSound = 0,
  kA1NotPositive = -1,        // model 4: A1 <= 0 (no positive initial yield stress)
  kA2Negative = -2,           // model 4: A2 < 0
  kA3NotFinite = -3,          // model 4: A3 not a finite number
  kPolygonCount = -4,         // model 5: NWPAAR < 2 or above NPTMAT
  kPolygonNotIncreasing = -5, // model 5: breakpoints not strictly increasing (or not finite)
  kPolygonStress = -6,        // model 5: a flow stress at a segment end not positive
};
// Model 4 when ISOMST is nonzero, else model 5.
int32_t checkIsotropicFlowCurve();

bool flowValuesFinite(int32_t ifirst, int32_t ilast, const double* sigy, const double* dsig);

struct IsoPolygon {
  const double* gamma;
  const double* aiso;
  const double* biso;
};
IsoPolygon isotropicPolygon();

}  // namespace kovran
