// Consistency checks of the mesh after the deformable-body file (new start), and what
// they complete: degrees of freedom per node and their starts (NSYSFR), the element
// groups, the mean sheet thickness, the shell, membrane, plane and axisymmetry flags,
// the orientation of two-dimensional elements and plane membranes.
//   INPCHK  node limit, fields, element order and groups (the set-up action
//           elementOrder of a new mesh), MBDBER (Model/sheet_thickness.h), CHKGEO,
//           CHKMOR, ADRSUM
//   CHKGEO  CHKNOD, KNOFRW, CHKTYP, CHKMBE, CHKDIK (no membrane mesh), CHKAXI, CHKSHE,
//           CHKSOL
// Faults are errors of the general catalogue (FEHMLD), which stop the run; warnings
// 3 and 4 return.
#pragma once

#include <cstdint>

namespace kovran {

void INPCHK(int32_t unit);
void CHKGEO();
void CHKNOD();
void KNOFRW();
void CHKTYP();
void CHKMBE();
void CHKDIK(int32_t unit);
void CHKAXI();
void CHKSHE();
void CHKSOL();
void CHKMOR(int32_t unit);

}  // namespace kovran
