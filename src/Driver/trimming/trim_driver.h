// The trimming operations due in an increment.
//   STBEOP(K0)  the due list (BESFAL of every operation); nothing due: nothing done.
//               A pass: TRIBEG, SEKWIN, then every due operation in ascending order
//               (BESLIN, RSOREL1, the stabilisation elements released, BESPAR, BAUMF2,
//               BAUMF3, with CUTERG before the first the uncut mid-surface file and
//               IKCUT3 opened, BESOPE, BESCH cleared, BAUVD4, BAUVD5, WRTVD5 with
//               CUTOUT, AKTCUT, LOEBES); IKCUT3 closed, TRIEND, AKTABR(3), the
//               recovery. A failed recovery (ISTOP): " FATALER FEHLER WAEHREND DER
//               BESCHNITT-BERECHNUNG." and, while the attempt K <= 3, the data base back
//               from the dump (KEUST2(false), restore) and another pass with ISTOP
//               cleared; after that ISTOP stays set. Otherwise ELVADD (shells) or
//               KONCUT (MOOKO), then LSRETT(1). A pending error ends the driver at once.
//   TRIBEG(K)   pass start: solver array 1 released, LBADRL/LGETAD; K <= 0: KEUST2(true)
//               and the back-up dump; the listing's counts before the cut
//   TRIEND      pass end: the counts after the cut, KEUST1, STBWAH, NHFLAG 0, CUTSTB,
//               POSBES, BESFLA, BAUSTB, BSTEND(1)
//   SEKWIN      the secant-angle limit BESHP(i, 2) of the due operations for attempt K,
//               listed with " MAXIMALER ZULAESSIGER WINKEL IM SEKANTEN-ELEMMENT"
//   BESPAR      the current operation's parameters, NDIR and two unit vectors
//               NDIR1 = (cos p cos t, sin p cos t, -sin t), NDIR2 = (-sin p, cos p, 0)
//   BESDIM      the trim line's work sizes over the due operations
// The recovery, the dump and the restore come from a table (TrimmingRoutines: NACHLA,
// DMPBAK, RDDUMP by default) so that tests can make them fail. Work arrays that cannot
// be had: DAFFEH 9 from "STBEOP". Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kovran::trim {

struct TrimmingRoutines {
  std::function<void()> recovery;
  std::function<void(int32_t mode)> dump;
  std::function<void()> restore;
};
TrimmingRoutines standardTrimmingRoutines();

void STBEOP(int32_t k0, const TrimmingRoutines& r = standardTrimmingRoutines());
void TRIBEG(int32_t k, const TrimmingRoutines& r);
void TRIEND();
void SEKWIN(std::span<const int32_t> due, int32_t k);
void BESPAR(int32_t j);
std::array<int32_t, 2> BESDIM(std::span<const int32_t> due);

// Test hook: the trim line's work arrays cannot be had.
void setTrimLineWorkFailure(bool fail);

}  // namespace kovran::trim
