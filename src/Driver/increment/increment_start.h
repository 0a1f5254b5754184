// Increment start.
//   CPS01  a new increment (INKCOD >= 0): banner (units 96, 20 and the node / element
//          listings by WSELKN), time step (ZEITST, BESZTS), trimming due (BESFAE);
//          rezoning check unless SKIPRZ or the block's first increment; then the save
//          of the increment start (LSRETT 1), the derived nodal forces (NACKRF) and
//          the address tables (AKTABR 1). INKCOD out: 0 a normal pass.
//          Repetitions (INKCOD < 0) come only after look-ahead passes of the rezoning.
//          Trimming operations and rezoning are not in this build: error 41 when due.
#pragma once

#include <cstdint>

namespace kovran {

void CPS01(int32_t& inki, int32_t& inkcod);

}  // namespace kovran
