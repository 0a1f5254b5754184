// Placeholder bodies of the geometry files, control blocks, membrane check and
// element-type report: nothing is read. INPTIT and CTRINP: analysis_control.cpp.
#include "Input/job/job_input.h"

namespace kovran {

void INPGEO(int32_t) {}
void INPRIG(int32_t, int32_t) {}
void INPPRJ(int32_t, int32_t) {}
void INPT56() {}
void INPCTR(int32_t, int32_t, word_t[5], std::string_view) {}
void CHKMBR() {}
void WRETYP(int32_t, int32_t, int32_t, int32_t, int64_t, int64_t) {}

}  // namespace kovran
