// Readers of the analysis control, called by CTRINP in this order (UNIT: the listing):
//   CTRNOPT  type of analysis: membrane model (MEMTYP, BMFLAG, BMSTAB, BMSTBV, BMSMOD),
//            membrane parameter card (BMSTRD), element sorting (MOOFA)
//   CTRCRUN  run kind (ANALYS) and start kind (NEWSTA); on a restart the restart point
//            (NEURES, REDUMP); RESTART := 0 new start, 1 restart
//   CTRKONT  contact (MOOKO, MKDEF, MKMITF, FLA2D, NEWTOL, NCONTP, HIDCON, blank holder)
//   CTRPRJL  projected lines (MOOSI, LASTPL, PFLAG)
//   CTRCORE  element storage (ELGOOC, out-of-core units); a "--" card is stepped back
// Each reads one card through the card reader; bad input is an input error that stops.
#pragma once

#include <cstdint>

namespace kovran {

void CTRNOPT(int32_t unit);
void CTRCRUN(int32_t unit, int32_t& restart);
void CTRKONT(int32_t unit, int32_t restart);
void CTRPRJL(int32_t unit, int32_t restart);
void CTRCORE(int32_t unit);

}  // namespace kovran
