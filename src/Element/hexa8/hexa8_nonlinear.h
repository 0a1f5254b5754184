// The nonlinear eight-node volume element IHEXA1 (total Lagrangian, large strains).
//
//   VSTFNL  tangent stiffness of a block: per point the material tangent of the group's
//           model (ISOTMA for models 4 and 5, plastic weight from SKALFK), B of VBETAL,
//           material and geometric (S) stiffness weighted by det J * w_layer in both the
//           packed (SYMFLA != 0) and the full form; full rows of MXELFR when LSSODU = 2
//   VRESNL  stress update and internal forces of a block: per point the exact
//           Green-Lagrange increment, SD(7-12) = 2 dE, the model's update (ISOTA), the
//           stress and history changes into SD, RE = sum det J w B^T S
//
// Every residual call rewrites SD from SE and the displacements, so repeated calls give the
// same result; VSTFNL reads SE and SD and writes neither. Points: 2 x 2 in the element's
// plane times NLAGE layers (entry 13 of the group record), from the shared brick tables.
// Failure (true): a material failure (the law printed its warning) or a det J that is not
// positive and finite (warning 1); ISTOP is raised either way. The laws of models 1-5
// through solid_laws.h; other models are refused at group set-up.
//
// B-bar mode (SELRED, CDILAT = 1): VRESNL forms the strain increment as F^T (Bbar dU) F at
// XM, with the dilatation operator of XM, updates all points, then forms the internal
// forces with Bbar and the Cauchy stress at XC. VSTFNL takes the law's tangent at every
// point and VSTFBB differentiates that residual over U (hexa8_bbar_stiffness.h).
#pragma once

#include "Element/element_block.h"

namespace kovran {

bool VSTFNL(const ElementBlock& b);
bool VRESNL(const ElementBlock& b);

// B-bar mode of the run: CDILAT = 1 or SELRED.
bool hexa8BbarMode();

// Group set-up of an IHEXA1 group (outside the element loops): work sizes (error 112),
// a material model outside 1-5 (error 41), IBBAR written once.
void checkHexa8Group(int32_t model, int32_t lenelm, int32_t mxelfr, int32_t mxrwok);

}  // namespace kovran
