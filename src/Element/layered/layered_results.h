// The result services of the solid shell ITSHL3, the Mindlin shell ITSHL4 and the
// Kirchhoff shell ITSHL5 on one chunk
// as the result writers hand it on (LayeredBlock; a CrBlock of the chunk on the stack, its
// work components behind the writers' columns of the work slice, kResultWorkOffset):
//   crs_Thick, crm_Thick  the thickness change in per cent of the initial thickness into
//           column 1 of THICK (leading dimension NV). Solid shell: columns 1-8 cleared, the
//           layer-weighted 100 (lambda - 1) of the stored thickness value x: lambda =
//           exp(x) for models 6-9 (log strain), sqrt(max(x, 0)) for models 1-5 (C33).
//           Mindlin shell: the thickness of the layers' eps33 = -(h1 + h2) - (s1 + s2) nu / E
//           (plastic strains h at constant volume, the plane-stress elastic part; E, nu
//           of HOOKE1, HOOKE2), against ThickM0
//   crk_Thick  the Mindlin shell's sum at each of the three in-plane points, into columns
//           1-3
//   crs_Princ, crm_Princ  layer LAYER, KIND 1 stresses, 2 strains: the in-plane principal
//           values of (11, 22, 12) with tensor shears (strain value 4 halved), the third
//           value (the solid shell's stored 33; the Mindlin shell's -(a + b) of strains,
//           0 of stresses) and two zeros into columns 1-5 of VALUES, the global major and
//           minor directions into columns 1-3 of FIRST and SECOND
//   crk_Princ  the Mindlin shell's values at each in-plane point P of the layer, into
//           columns 5 (P - 1) + 1 .. 5 P of VALUES and 3 (P - 1) + 1 .. 3 P of FIRST, SECOND
//   crs_Stress, crm_Stress  every layer's stored stress (models 1-6) pushed forward by the
//           layer's F, S' = F S F^T in the element axes and turned back to the material
//           axes (tensor shears), in place in the chunk's copy SE; the solid shell keeps
//           value 33, the Mindlin shell sets it to 0. crk_Stress: every in-plane point
//           of every layer with the in-plane gradient of that point (its DKT bending),
//           13 and 23 pushed by the in-plane rows, 33 set to 0. True when an element's geometry
//           failed (its chunk is left as it was from that layer on)
// The geometry is the element routine's: its gather, shear set-up and element frame step.
// A chunk whose geometry fails gets zeros from the principal-value services. Any thread,
// no lock; nothing but the chunk's own slices is written.
#pragma once

#include <cstdint>

#include "Model/element_family.h"

namespace kovran::layered {

void crs_Thick(const LayeredBlock& b, double* thick);
void crm_Thick(const LayeredBlock& b, double* thick);
void crk_Thick(const LayeredBlock& b, double* thick);
void crs_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind);
void crm_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind);
void crk_Princ(const LayeredBlock& b, double* values, double* first, double* second, int32_t layer, int32_t kind);
bool crs_Stress(const LayeredBlock& b);
bool crm_Stress(const LayeredBlock& b);
bool crk_Stress(const LayeredBlock& b);

// The in-plane principal values of (a, b, q), q the tensor shear: major, minor and the
// angle from axis 1 to the major direction (0 below a radius of 1e-10).
struct PlanePrincipal {
  double major, minor, phi;
};
PlanePrincipal planePrincipal(double a, double b, double q);

}  // namespace kovran::layered
