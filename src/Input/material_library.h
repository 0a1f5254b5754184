// Material library called by the INPUT phase.
//   MBLNEU  new start: material names resolved in the material directory, material
//           files read, tables prepared; output on UNIT. Leaves the card reader on
//           another unit: the caller makes the job file current again.
//   MBLRST  continued run: the material export file of the result directory is read.
#pragma once

#include <cstdint>

namespace kovran {

void MBLNEU(int32_t unit);
void MBLRST(int32_t unit);

}  // namespace kovran
