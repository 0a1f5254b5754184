// Keyword readers of the load-step blocks built so far (READER(UNIT, GIVEN); UNIT the
// listing for the echo, GIVEN 1 when the keyword card is the next card, 0 for the
// default call that reads no card).
//   ANZINK  keywords 1 and 24: INKANZ, INKA, INKE, BLOTYP, block name BLONAM (DATPOST),
//           block direction (BLKDIR); input error 95
//   CONTRP  keyword 3, iteration control (MINITE ... ITLIN, IGSTE); input errors
//           116-125, 105; with line search CONLSP (NLIN, XLIA, XLIE, XTOL, VBGMAX,
//           IBGMAX, SKIPLS, LBGFLG; DofD15 for type 4; input errors 126-128)
//   ZEITSP  keyword 9, time step (DZEIT, IZEITS, BEWZEI, ZEIFLA, GZEITA, control
//           defaults); ZEITS1 / ZEITS2 the second card of mode 1 / 2 (MINZEI, MAXZEI,
//           ZIEZEI, FAKZEI, thresholds; ITSP and ZESP cleared); input errors 128, 131,
//           135, 142, 166-171, error 58
// Every error ends the run; none of them makes the after-call check.
#pragma once

#include <cstdint>

namespace kovran {

void ANZINK(int32_t unit, int32_t given);
void CONTRP(int32_t unit, int32_t given);
void CONLSP(int32_t unit);
void ZEITSP(int32_t unit);
void ZEITS1(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit);
void ZEITS2(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit);

}  // namespace kovran
