// The elasto-plastic tangent of material model 1 in the membrane stress state.
//
//   VEP14M  per element the plane-stress Hooke tangent in the metric g = A A^T of the
//           law's tensor A (2G sym(g x g) + lambda' g x g, over 11, 22, 12 with the
//           engineering shear); with a damping factor of at least 1e-10 the points whose
//           hardening variable grew in the increment add twice the plastic correction,
//           weighted by the factor (MEMTYP 0: the element's own scale) and symmetrised as
//           SYMFLA asks (0 none, 1 the mean, 2 the entry of smaller magnitude)
//   VP14AM  the kernel at those points: trial tensor b = A^T c A, stress Q, the flow
//           direction and plastic increment z, the derivative H of exp(z) (EXPDIM), the
//           matrix J and its inverse K (VSINV3)
//
// A correction that is not finite leaves the point's elastic tangent. The failure (true)
// is EXPDIM's exponent guard, which printed its warning; the tangent then stays elastic
// everywhere. No region; every loop is over the elements or points of the block.
#pragma once

#include <cstdint>

#include "Element/membrane/membrane_layout.h"
#include "Element/membrane/membrane_model1.h"

namespace kovran::membrane {

// The arrays of VEP14M, leading dimension NV (element rows).
struct Model1Tangent {
  WorkRows<double> D;     // out: 9 values, D(s, r) in s + 3(r - 1)
  WorkRows<double> C;     // right Cauchy-Green tensor 11, 22, 12
  WorkRows<double> cur;   // law values after the increment: X11, X22, X12, X21, hardening, measure
  WorkRows<double> incr;  // their increments
  WorkRows<double> s33;   // normal stress (1 value)
  WorkRows<double> scale; // per-element damping (1 value, MEMTYP 0)
  WorkRows<double> work;  // 72 columns of scratch
};

// True when the kernel failed (the tangent is then elastic for every element). KEPT: the
// block's elements' kept powers (element e at kept[e - 1]) as VST14M left them, or null.
bool VEP14M(int32_t nv, int32_t nel, int32_t iel0, double E, double nu, double damping, int32_t* list,
            const Model1Tangent& a, const Model1& m, int32_t symfla, bool perElement,
            const KeptPowers* kept = nullptr);

}  // namespace kovran::membrane
