// The records of the face-node triangular shells: ITSHL1 (face nodes) and ITSHL2
// (general position, Element/shell3/general_position).
//   faceNodeTriangleGeometry  the triangles' own geometry (TRIGEO) in the columns the
//           derived results read (FamilyServices::TRIGEO); element e at thickness
//           TH[e - 1]; true on a thickness that is not positive or a normal that is not
//           finite
#pragma once

#include <cstdint>

#include "Model/element_family.h"

namespace kovran {

ElementFamily faceNodeShellFamily();
ElementFamily generalTriangleFamily();

bool faceNodeTriangleGeometry(const double* x, int32_t nv, const double* th, const double* out, int32_t nel,
                              double* geo);

// The traits and model rows both triangles share; NAME and WORK (real work values per
// element) differ.
ElementFamily faceNodeTriangleRecord(const char* name, IntVar code, int32_t work);

}  // namespace kovran
