// Increment driver.
//   DRIVER  all load-step blocks and increments until the job file is exhausted or the
//           loop is left early: block look-ahead and reading, block check, increments
//           through CPS01 / CPS02 / WKLAST / CPS04 as the increment code asks; sets
//           EXIERR (0, 4, 5; CPS04 sets 1 and 2), writes the end record of the progress
//           file (unit 19) and the total run time to the listing; always returns
//   INKCHK  block check: new solver set-up (KEUST2(-1), KEUST1), error 50 for tying
//           conditions with rezoning of membranes, stabilisation choice
//   BMDRIV  phase hook of the bending/membrane coupling; acts only with BMFLAG and
//           "ABBRUCHTOLERANZEN BESTIMMEN" (RABKRB, RABKRM)
//   NORSYS  local nodal systems along the nodal normals (new start with SHELLM set)
//   readNextBlock       DRIVER's reading of a block: the look-ahead (BLKTST), the block
//                       counter (AKBLO, not for a restart's first block) and EININK; false
//                       when the job file holds no further block
//   startBlockCounters  the counters at the start of a block's increments: INKI := INKA,
//                       the first block after a restart goes on from INKB (REDUMP, NEWSTA
//                       := 1), any other starts its time in block anew; INKB := INKA
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "datamanagement/routine_table.h"

namespace kovran {

// The increment routines and block starts DRIVER calls; tests hand in their own.
struct IncrementRoutines {
  std::function<void(int32_t& inki, int32_t& inkcod)> cps01;
  std::function<void(int32_t* igste, int32_t n, int32_t& inkcod)> cps02;
  std::function<void(int32_t& inki, int32_t& inkcod)> cps04;
  std::function<void(bool accepted)> wklast;
  std::function<void()> blkrue, blkvor;
};
IncrementRoutines standardIncrementRoutines();
// The table DRIVER() runs with (the standard one unless a guard is alive).
const IncrementRoutines& incrementRoutines();

class IncrementRoutinesGuard : public TableGuard<IncrementRoutines> {
 public:
  explicit IncrementRoutinesGuard(const IncrementRoutines& table);
};

void DRIVER();
void DRIVER(const IncrementRoutines& r);
void INKCHK();
bool readNextBlock();
void startBlockCounters();
void BMDRIV(std::string_view phase);
void NORSYS();

}  // namespace kovran
