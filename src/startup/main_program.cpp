// The main program: floating-point mode, command line, pools, start-up, INPUT,
// DRIVER and the end. The process ends in the stop routine or in an early exit.
#include "startup/main_program.h"

#include "Driver/contact/contact_search.h"
#include "Driver/increment/increment_driver.h"
#include "Driver/increment/increment_end.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/termination_signals.h"
#include "datamanagement/typed_pools.h"
#include "startup/command_line.h"
#include "startup/input_phase.h"
#include "startup/startup_sequence.h"

namespace kovran {

PoolLengths poolLengths(const RunOptions& o) {
  PoolLengths p;
  p.size[0] = o.SizeL > 2000 ? o.SizeL : 200000;
  p.size[1] = o.SizeI > 4000 ? o.SizeI : 2000000;
  p.size[2] = o.SizeR > 8000 ? 2 * static_cast<int64_t>(o.SizeR) : 8000000;
  p.size[3] = o.SizeT > 6000 ? o.SizeT : 6000000;
  p.min[0] = o.SizeL;
  p.min[1] = o.SizeI;
  p.min[2] = 2 * static_cast<int64_t>(o.SizeR);
  p.min[3] = o.SizeT;
  return p;
}

int mainProgram(int argc, char** argv) {
  // Before any other thread: they all leave the termination signals to one thread.
  installTerminationSignals(endAtOnceAfterSecondSignal);
  setFloatingPointMode();
  installLayerServices();
  Dms::clear();

  RunOptions options;
  RunNames names;
  KOMZEI(argc, argv, names, options);

  PoolLengths p = poolLengths(options);
  for (int k = 0; k < kPoolCount; ++k) CMALOC(p.size[k], p.min[k], k + 1);
  options.SizeL = static_cast<int32_t>(p.size[0]);
  options.SizeI = static_cast<int32_t>(p.size[1]);
  options.SizeR = static_cast<int32_t>(p.size[2]);
  options.SizeT = static_cast<int32_t>(p.size[3]);
  runPhases(names, options);
}

void runPhases(RunNames& names, RunOptions& options) {
  ANLAUF(names, options);
  markContactGridFirstCall();  // a run in the process builds its search grid anew

  DMSTRC("MAIN");
  PHZEIT("MAIN", 0, 0);

  INPHAS();
  PHSDMP("INPUT");

  DRIVER();
  PHSDMP("DRIVER");

  MEMSTA(2);
  DMSTRC("QUIT");
  PRGEND("Goodbye from Vorlat");
}

}  // namespace kovran
