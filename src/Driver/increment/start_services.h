// The services of the other subsystems that the increment start and the repetitions of
// an increment call (restart points and dumps, result files, the equation set-up, the
// pools), as one installable table. The standard table calls the system's routines; a
// test installs doubles that record the calls for the lifetime of a StartServicesGuard.
//   restou(MODE)  RESTOU          rddump()      RDDUMP       restin(MODE, NAME)  RESTIN
//   wrpost(MODE)  WRPOST          keust1()      KEUST1       keust2(KEEP)        KEUST2
//   nackrf()      NACKRF          aktabr(MODE)  AKTABR       lsrett(MODE)        LSRETT
//   vdafl(N, LEN) VDAFL           spreor(FLAG)  SPREOR
// Back to a saved start: restoreStart(FROM POINT) is KEUST2(false), then RDDUMP (the
// dump of the increment start) or RESTIN(3, the output name padded to 4096 columns: the
// point written after a look-ahead pass), then the element-state increments cleared
// for the restored mesh (clearStateIncrements). The words the driver keeps between
// calls (LREZDU, TREZLT, DZEIT0, DTAUFW) keep their values, not the dump's.
// clearStateIncrements: temporary field 11 (outside the data base) defined with the
// length of the element state (real field 31) as the data base holds it, and zeroed.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "datamanagement/routine_table.h"

namespace kovran {

struct StartServices {
  std::function<void(int32_t mode)> restou, wrpost, aktabr, lsrett, spreor;
  std::function<void()> rddump, keust1, nackrf;
  std::function<void(int32_t mode, std::string_view name)> restin;
  std::function<void(bool keep)> keust2;
  std::function<void(int32_t n, int64_t len)> vdafl;
};

StartServices standardStartServices();
// The installed table (the standard one unless a guard is alive).
const StartServices& startServices();

class StartServicesGuard : public TableGuard<StartServices> {
 public:
  explicit StartServicesGuard(const StartServices& table);
};

void restoreStart(bool fromPoint);
void clearStateIncrements();

// A pass that starts from the committed end of a look-ahead pass (the restart mark LAHRST
// set by the increment start, negative after a repetition): the increment's loads and tool
// moves are in its start, so the pass only brings that state to equilibrium on the mesh
// the rezoning step left.
bool startsFromLookAhead();
// A pass without a load increment: the empty increment after a cut (BESFLA) or the pass
// after a look-ahead pass. Its tools stay and no predictor repeats the last increment.
bool takesNoLoadIncrement();

}  // namespace kovran
