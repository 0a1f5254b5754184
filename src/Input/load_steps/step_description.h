// Step description file of a load-step block ("step_NNNN.asc" in the result directory).
//   STPDSC  called once per block after all keyword readers: identification, block name,
//           with MOOKO the tool section (STPWRK), with MOOSI the draw-bead and trim
//           sections (STPLIN); a file that cannot be opened is left out after a warning
//   STPWRK  "TOOLCONTROL": per tool not named "#..." its motion kind (-1 inactive, 0
//           inactive but coupled), the highest tool coupling it, its velocity or total
//           load and its friction coefficient
//   STPLIN  "DRAWBEADCONTROL" (bead lines with their flag, forces and detail lines) and
//           "TRIMMINGCONTROL" (the projected lines a trimming operation of the block
//           uses, with its cut type); a section without lines is left out
// The writers only read the tables of the keyword readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void STPDSC();
void STPWRK(int32_t unit);
void STPLIN(int32_t unit);

namespace load_steps {
// OUTNAM + ".erg" + the first character of SLASH + NAME.
std::string resultDirectoryFile(std::string_view name);
// Opens FILE formatted on UNIT (67 unless given; an existing file is replaced). False,
// after a warning of ROUTINE naming the file in the message file, when it cannot be opened.
bool openResultText(std::string_view routine, const std::string& file, int32_t unit = 67);
// Closes UNIT keeping the file; a failed write of it is an error stop of ROUTINE.
void closeResultText(std::string_view routine, int32_t unit = 67);
}  // namespace load_steps

}  // namespace kovran
