// Job input called by the INPUT phase: title, analysis control, geometry files,
// control blocks, membrane check and element-type report.
//   INPTIT  title card and title line (JOBTIT of JOBINFO); echo on UNIT
//   CTRINP  analysis control (NEWSTA, MKDEF, MOOSI, PFLAG, NEWTOL ...)
//   INPGEO  geometry files of a new start: deformable bodies, tools, projected lines
//   INPRIG  rigid-body (tool) geometry; MODE 0 new start, else NEWTOL (2, 3)
//   INPPRJ  projected lines (unit IKTPRL) when switched on; MODE != 0 prints a note
//   INPT56  polygon geometry (unit IKFUN) when polygons are used
//   INPDRK  pressure-load elements (unit IKDL) for MODE 1 of the pressure-load keyword,
//           then their patch check; every MODE copies the bodies' node ranges to TOPDRU
//   INPCTR  one control block by KEYWORD ("BLOCK", "ELEMENT", "MATERIAL", "POST",
//           "RESTART"); SEEN holds the five block flags of the caller
//   CHKMBR  consistency of the coupled membrane and bending settings
//   WRETYP  element types and material models in use, on UNIT
// Errors end the run through the error and input-error catalogues. INPRIG takes part
// in the after-call check.
#pragma once

#include <cstdint>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

void INPTIT(int32_t unit);
void CTRINP(int32_t unit);
void INPGEO(int32_t unit);
void INPRIG(int32_t unit, int32_t mode);
void INPPRJ(int32_t unit, int32_t mode);
void INPT56();
void INPDRK(int32_t mode);
void INPCTR(int32_t unit, int32_t newsta, word_t seen[5], std::string_view keyword);
void CHKMBR();
// The element groups 1..NAKBLK (at most MAXBLK) from their views.
void WRETYP(int32_t unit);
// Membrane settings of a mesh without membrane elements, as the input check leaves
// them: MEMBRN 0, warning 3 when MEMTYP was neither -1 nor 1, MEMTYP -1, BMFLAG and
// BMSMOD cleared, BMSTAB and BMSTBV set (their values for MEMTYP -1).
void noMembraneSettings();
// Membrane parameter printers of WRETYP: uncoupled (WRMBEN) and coupled (WRMBGK).
void WRMBEN(int32_t unit, int32_t memtyp);
void WRMBGK(int32_t unit);

}  // namespace kovran
