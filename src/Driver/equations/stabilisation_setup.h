// List of the stabilisation elements of a membrane mesh.
//   INTSTA  (declared in Driver/equations/equation_setup.h) one hinge element per edge that two
//           membrane triangles (type ITRIA1) share: StabElemNodes (a, b edge in the
//           cyclic order of the first triangle, c its third node, d the third node of
//           the second) and StabI181 (the two triangles, lower number first), NSTAEL;
//           tied nodes (FieldI112 rows with third entry 0) are mapped one step to the
//           lower node. Elements already folded in the reference geometry (normals more
//           than 160 degrees apart) sit in the last NSTDEG rows. LinkNodes is released.
//   stabNormalCosine  cosine between the normals of the triangles a b c and a d b
//
// Errors: more pairs than the second capacity is error 28 (stop); a failed field
// definition unwinds through TRCBCK after the scratch fields are released.
#pragma once

#include <cstdint>

namespace kovran {

// Cosine between n_abc = (b - a) x (c - a) and n_adb = (d - a) x (b - a); 1 when a
// normal has no length.
double stabNormalCosine(const double* xa, const double* xb, const double* xc, const double* xd);

// Test hook: candidate capacities of the first and second attempt as multiples of
// NAKEL (2 and 4; 0 restores them).
void setStabCapacityFactors(int32_t first, int32_t second);

}  // namespace kovran
