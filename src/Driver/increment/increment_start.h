// Increment start.
//   CPS01  INKCOD -1 (after a look-ahead pass): LAHRST 1 and a restart point (RESTOU 0);
//          -2: back to the dump of the increment start (KEUST2, RDDUMP, the element-
//          state increments cleared), VDAFL(1, 0), new address lists, KEUST1; both
//          then the rezoning check. A new increment (INKCOD >= 0): banner (units 96,
//          20 and the node / element listings by WSELKN), time step (ZEITST, BESZTS;
//          LREZDU when the increment ends the block), a due trimming (STBEOP(0); a cut
//          ends the start with NACKRF and AKTABR(1), without the save); no rezoning
//          check with SKIPRZ or in the block's first increment (TREZLT := its end).
//          Rezoning check: DofIncrDisp := 0; with LREZO or LDREZO, when due by
//          interval (AUSFAE "INKR") or by LREZDU (LDTREZ: more than MBDICK since
//          TREZLT), REZSEE on copies of the switches; with the interval due either a
//          look-ahead pass prepared (INKCOD > 0: REZVOR, REZBAK) or one rezoning step
//          (REZMOD; a changed mesh sets TREZLT and with JRZPST 1 writes WRPOST(2)).
//          Then the save of the increment start (LSRETT 1), NACKRF and AKTABR(1).
//          INKCOD out: > 0 a look-ahead pass, <= 0 a normal pass; a repetition never
//          leaves with a positive code (error 41). ISTOP after STBEOP or REZMOD, or a
//          pending error, returns at once. The services come from the tables
//          (start_services.h, Model/mesh_change_services.h).
#pragma once

#include <cstdint>

namespace kovran {

void CPS01(int32_t& inki, int32_t& inkcod);

}  // namespace kovran
