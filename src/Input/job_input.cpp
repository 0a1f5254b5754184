// Placeholder bodies until the job input lands: nothing is read.
#include "Input/job_input.h"

namespace kovran {

void INPTIT(int32_t) {}
void CTRINP(int32_t) {}
void INPGEO(int32_t) {}
void INPRIG(int32_t, int32_t) {}
void INPPRJ(int32_t, int32_t) {}
void INPT56() {}
void INPCTR(int32_t, int32_t, word_t[5], std::string_view) {}
void CHKMBR() {}
void WRETYP(int32_t, int32_t, int32_t, int32_t, int64_t, int64_t) {}

}  // namespace kovran
