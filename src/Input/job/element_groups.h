// Head blocks of the deformable-body file: element groups (material model MTYP and
// calibration number GTYP of every element) and cross sections (sheet thickness), read
// in a first pass before the bodies (skipped) and a second pass after them (applied),
// and the thickness check of the face-node triangular shells of each new body.
//   UEBKOP   first pass: MATERIAL LIBRARY scan, then ELEGRP0 for both blocks
//   ELEGRP0  key line and count of one block, its card pairs skipped
//   RKOPDEF  second pass: rewinds the file, INPLIB when the file has the library block,
//            ELEGRP1 and RCSECT1
//   ELEGRP1  TrimI4 / TrimI9; an element in two groups or in none is listed with
//            error 17 / 18 and the run stops after the list
//   RCSECT1  ElemThickness; the six-node shells get the thickness of their nodes
//   RDEGVOL  face-node shells of varying thickness become degenerate hexahedra
// Input errors 4, 53, 64..69 stop at once.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

void UEBKOP();
// BLOCK 1 element groups, 2 cross sections.
void ELEGRP0(int32_t block);
void RKOPDEF(int32_t unit);
void ELEGRP1(int32_t unit);
void RCSECT1(int32_t unit);
// The new body's ELEMENTS are the last rows of the element fields; NAME its name text.
void RDEGVOL(int32_t elements, const std::string& name);

}  // namespace kovran
