// History files of the increment output, written after the force balance.
//   XYPAUS  the XY history file ".xyp" (IKXYP): its commented header at the first call
//           of a run, then per increment the process data, with XYPSTD the iteration and
//           mesh counts, per tool selected in XYPWKZ its forces and translations (a
//           line of one blank without contact), with XYPDRU the volume data (two blanks
//           without pressure load). A selected tool whose name begins with "#" is
//           cleared in XYPWKZ at the first call
//   HISAUS  the history plot file ".hsp" (IKHSP) with its label blocks, and the curve
//           files HistoryGeneral ... HistoryToolRot (IKHGEN ... IKHTRO) of the result
//           directory with an abscissa (HPTOTT the process time, else HPINCR the
//           increment) and the columns the switches select; HISPLT 2 the plot-data form
//           ".dat". The open flags HPOGEN ... HPOTRO are cleared at the first call, then
//           set for the files this run opens: a restart run never writes to units an
//           earlier run opened. The contact iterations are those of the whole increment
//           (ITEIK + ITEIKP) in every history file
// Fields: SP,E13.6 reals, I13 integers (".xyp": I13.13). Lines grow as long as their
// fields need. The first-call switches are process state (runState()): every run, a
// restart run too, rewrites its history files with a new header. A failed write is an
// error stop (checkedFlush). Main thread only.
#pragma once

namespace kovran {

void XYPAUS();
void HISAUS();

}  // namespace kovran
