// ANLAUF: everything between the command line and the INPUT phase, in its fixed order.
#include "startup/startup_sequence.h"

#include <cstdio>

#include "Dafeld/data_fields.h"
#include "Driver/increment/closing_control.h"
#include "Driver/increment/tool_feed.h"
#include "Element/element_families.h"
#include "Model/element_family.h"
#include "Output/results/result_files.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/unit_table.h"
#include "messages/error_catalogue.h"
#include "startup/array_blocks.h"
#include "startup/output_files.h"
#include "startup/settings_report.h"
#include "startup/standard_setup_actions.h"
#include "startup/standard_units.h"
#include "startup/thread_count.h"
#include "startup/variable_blocks.h"

namespace kovran {

namespace {

std::string ltrim(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}
}  // namespace

std::string versionLine(std::string_view machine) {
  std::string version = rtrim(VERSYS(0));
  std::string rev = rtrim(ltrim(fmt::I(kRevisionNumber, 8)));
  return "Kovran " + version + " (German output format) #" + rev + ", Built on " +
         rtrim(std::string(machine)) + " at " + std::string(buildDate()) + ", " +
         std::string(buildTime());
}

void installLayerServices() {
  installErrorCatalogue();
  installUnitOpener();
  installFieldManagerHooks();
  installSolverArrayHooks();
  setResultDrain(drainResultFiles);
  installSetupActions(standardSetupActions());
  installMeshChangeServices(standardMeshChangeServices());
  // Once: a test's own phases installed in the records outlive a fresh data base.
  if (elementFamilies().empty()) installStandardElementFamilies();
  // The closing control's switch to force control steps by the feed iteration, with
  // its tolerance as the step limit.
  contact::setFeedIteration([](double& feed, double& tol) { KRASTB(feed, tol); });
}

void ANLAUF(RunNames& names, RunOptions& o) {
  // Version request: the line, the pools released, status 0.
  if (o.Threads <= 0) {
    std::string line = versionLine(names.machine);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    POOLFR("LIRT");
    endProcess(0);
  }

  word_t errUnit = 0;
  UNTDEF(errUnit, 32768, 64);

  AUSINI(errUnit, names.machine, names.out, names.matdir, names.restart);

  int32_t navail = 1;
  startThreads(names.machine, o.Threads, navail, kMessageUnit);
  setCpuThreadCount(o.Threads);

  RTMINI(kMessageUnit, o.DebugLevel > 1 ? 1 : 0);
  DMSINI(names.machine, 720, 40, 64, 0);
  OPTSET(o.DebugLevel, o.TraceLevel, o.TraceBlocks, o.TraceVars);

  VERSYS(1);
  STAVAR(names.machine, o.Threads, kRevisionNumber);
  MACHZL(o.VectorRegs, o.ZipLevel);
  VARBLK();

  JOBBLK(names.job, names.out, names.restart, names.matdir);
  ARRBLK();

  poolSetup(PoolKind::L, o.SizeL, 1);
  poolSetup(PoolKind::I, o.SizeI, 1);
  poolSetup(PoolKind::R, o.SizeR, 1);
  poolSetup(PoolKind::T, o.SizeT, 1);

  DAFINI();

  STDOPN(restartsUnderOwnName(names.out, names.restart));
  EINSTL(o, navail, kMessageUnit);
  BANNER(kListing);
  UFLUSH(kListing);
}

}  // namespace kovran
