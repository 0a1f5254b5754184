// Pressure loads on the pressure elements and their volume control (hydroforming).
//   DRUCKA  LOAD (NSYSFR) := the nodal loads of the pressure per element PRESSURE
//           (NAKDE): p A n / (nodes of the element) on each node's translations, the
//           element normal from its corners at NodeCoords + DofR36 (quadrilateral:
//           (x3 - x1) x (x4 - x2)); |p| below EPS3^2 is no load. With contact (MOOKO) an
//           element whose nodes all touch a tool is not loaded. Sets MDLAST, TOTPRA,
//           ACTPRA. An element of zero area adds nothing.
//   AUFVOL  GRADIENT (NSYSFR) := the change of the enclosed volume per nodal
//           displacement; DISTRIBUTION (NAKDE) scaled to an area-weighted mean of 1. A
//           distribution of mean 0 is error 134 (stops).
//   VOLSTE  the pressure level of a volume-controlled load after the solve of a Newton
//           iteration: DofIterDisp corrected so that it changes the enclosed volume by
//           (VOLNUG - sum of VWERK) * DZEIT in the first iteration and by 0 later, by one
//           more solve with the factorisation in hand (SOLVE(2), LINDIR by default);
//           PresElemLoadA raised by the level increment DDLVFA, DofPressureLoad
//           assembled again. Work fields DofR37-DofR39 (saved solution, gradient, unit
//           load), set up in the first iteration of a contact iteration. A unit pressure
//           that changes no volume is error 41 (stops). Errors of the field definitions
//           and the solve return at once (after-call check "VOLSTE").
// Node numbers of PresElemNodes go through NodeNumMapA. Main thread; no field is defined
// by DRUCKA or AUFVOL, so the caller's pointers stay valid across them.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

void DRUCKA(double* load, const double* pressure);
void AUFVOL(double* gradient, double* distribution);
void VOLSTE(const double* vwerk, int32_t count, const std::function<void(int32_t)>& solve = {});

}  // namespace kovran
