// End of an increment: commit, increment end, output-due test, save and restore of the
// increment start, error reaction and repetition, signal file.
//
//   WKLAST  tool-load step: commits the converged increment (process time, totals
//           DofR36, previous increment DofTotalDisp, element states, iteration sums);
//           ACCEPTED false after a look-ahead pass (time and pressure level stay)
//   PHAKTN  phase actions of the bending/membrane coupling (only with BMFLAG)
//   CPS04   increment end: output, data-field check, CPU line and end banner, end
//           tests; INKCOD out: 0 next increment, -4 / -6 end of block, 1 / 3 / 5 end
//           of the analysis; EXIERR 1 (given up) or 2 (user stop)
//   EXTINK  extra increment for rezoning at the block end (ADDED true when set up)
//   BMCPS4  phase hook of the coupling: DofR186 := 0 for "SCHAETZUNG RXSW ZU NULL SETZEN"
//   AUSFAE  output-due test (output_due.h); reads named variables only
//   LSRETT  MODE 1 saves, MODE 2 restores the solution arrays of the increment start on
//           unit 29 (IKRETT, rewound first); other MODEs only rewind. I/O errors are
//           general errors 81 / 82 (the run stops)
//   ELVADD  element state += its increments (in memory, or record by record on units
//           60 / 61 / 62 in the out-of-core mode); the increments are cleared
//   forEachStateRecord  the records of out-of-core element data in file order: BODY(grp,
//           block, elements, length) per block of every group in use
//   RETTER  error reaction to a failed phase ("MEMORY", "AUFBAU", "LOESER", "ITSTEU",
//           "KRAWER", "INKPE", "MAXITE", "MAXITK"); IRET in: attempt number, out:
//           1 give up (or go on after "MAXITK"), 2 repeat; sets WEITER
//   RDBACK  restores the increment start for a repetition (NTRY out 0: not repeated)
//   INKZUR  simple restore: tools back, LSRETT(2), DofIncrDisp and the element-state
//           increments cleared, iteration counts into the sums of failed attempts
//   WKZRUE  moves the tools by FACTOR times their motion of the increment
//   BSTEND  start (MODE 1) or end of a run of the trimming stabilisation
//   USRCTR  signal file ("SIGNAL", else the output name with ".sig", unit 99); ANS 2
//           asks for the end of the analysis
// Errors: after-call checks (TRCBCK) under the routine's name; numbered errors through
// FEHMLD. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "Model/element_group.h"
#include "Output/results/output_due.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

void WKLAST(bool accepted);
void PHAKTN(std::string_view text);

void CPS04(int32_t& inki, int32_t& inkcod);
void EXTINK(bool& added);
void BMCPS4(std::string_view text);

void LSRETT(int32_t mode);
// STATE and DELTA of N values (in-core mode: the element state and its increments).
void ELVADD(double* state, double* delta, int64_t n);
template <class Body>
void forEachStateRecord(Body&& body) {
  const int32_t groups = std::min<int32_t>(var::NAKBLK.get(), ElementGroup::capacity());
  for (int32_t i = 1; i <= groups; ++i) {
    const ElementGroup grp(i);
    if (grp.empty()) continue;
    for (int32_t j = 1; j <= grp.blockCount(); ++j) {
      const int64_t o = grp.blockElements(j);
      body(grp, j, o, std::max<int64_t>(0, o * grp.stateLength()));
    }
  }
}

void RETTER(std::string_view phase, int32_t& iret);
void RDBACK(bool repeat, bool dtaufw, int32_t& ntry, int32_t abort0);
void INKZUR();
void WKZRUE(double factor);
void BSTEND(int32_t mode);

void USRCTR(int32_t& ans);
// A second termination signal: the end texts of a user stop, status 2, at once (from
// the thread that waits for the signals); nothing when the increment loop has begun its
// own end, which then ends the run.
void endAtOnceAfterSecondSignal();
// The restart writer (RESTOU) and the result output (POSAUS) that the signal file calls;
// tests hand in their own.
struct SignalFileActions {
  void (*restou)(int32_t mode);
  void (*posaus)(int32_t mode);
};
SignalFileActions& signalFileActions();

// The CPU line of the increment end for CPU time T (seconds), without its empty lines.
std::string cpuTimeLine(int32_t inki, double t);

// The words the driver keeps between calls are variables of block ZUSTAND, so a
// restart point carries them: the restart mark of a look-ahead pass LAHRST (set by the
// increment start, made negative by a repetition), the iteration counts of the last
// look-ahead pass LAHITS, LAHITK, LAHITB, and the time step of the first attempt of the
// increment DZEIT0 with DTAUFW, repetitions enlarge the step again (both set at every
// first attempt by RETTER).

}  // namespace kovran
