// The job input as a run reads it: the text is split at "%%FILE%%" lines into job.dat,
// job.t51, matlib/STEEL4.mbl, job.t53, job.t54, job.t56 and job.t52 (the tools) of a
// directory of this process (a missing or empty part leaves its file away), then
// start-up (ANLAUF), the INPUT phase (INPHAS, with the tools' contact set-up of a new
// start) and the load-step blocks as the driver reads them before their increments
// (BLKTST, EININK with the real list readers and the pressure-load element file, the
// stabilisation's choice of STBWAH; up to 8 blocks) run on small pools. Every input error
// ends in the stop hook; a crash, a hang or a stop status that no run has is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Driver/contact/contact_search.h"
#include "Driver/equations/stabilisation.h"
#include "Driver/increment/increment_driver.h"
#include "Input/load_steps/block_reader.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/restart.h"
#include "fuzz_support.h"
#include "startup/input_phase.h"
#include "startup/startup_sequence.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("job", {"matlib"}); }

// The files of the input; a missing or empty part leaves its file away.
bool writeFiles(std::string_view text) {
  const std::string& d = runDirectory();
  const std::string names[] = {d + "/job.dat", d + "/job.t51", d + "/matlib/STEEL4.mbl", d + "/job.t53",
                               d + "/job.t54", d + "/job.t56", d + "/job.t52"};
  for (const std::string& n : names) std::remove(n.c_str());
  constexpr std::string_view kMark = "%%FILE%%";
  for (const std::string& name : names) {
    size_t end = text.find(kMark);
    while (end != std::string_view::npos && end > 0 && text[end - 1] != '\n') end = text.find(kMark, end + 1);
    const std::string_view part = text.substr(0, end);
    if (!part.empty() && !fuzz::writeFile(name, part)) return false;
    if (end == std::string_view::npos) break;
    const size_t next = text.find('\n', end);
    text = next == std::string_view::npos ? std::string_view{} : text.substr(next + 1);
  }
  return true;
}

// The blocks as DRIVER reads them, each taken to its last increment without solving.
void loadStepBlocks() {
  for (int block = 0; block < 8; ++block) {
    if (!readNextBlock()) return;
    if (var::ANALYS.get() == 0) continue;
    // The stabilisation's tool direction, chosen by INKCHK at the block start.
    if (var::REDUMP.get() == 1) STBWAH();
    if (TRCBCK("DRIVER")) return;
    USRCHK();
    if (var::INKA.get() > var::INKE.get()) continue;
    startBlockCounters();
    var::INKI = var::INKE.get();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (!writeFiles(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  fuzz::freshRun();

  RunNames names;
  names.machine = "LINUX";
  names.job = names.out = runDirectory() + "/job";
  names.matdir = runDirectory() + "/matlib";
  RunOptions o;
  o.SizeL = 20000;
  o.SizeI = 400000;
  o.SizeR = 800000;  // words
  o.SizeT = 400000;
  int64_t sizes[4] = {o.SizeL, o.SizeI, o.SizeR, o.SizeT};
  for (int k = 0; k < 4; ++k) {
    int64_t min = sizes[k];
    CMALOC(sizes[k], min, k + 1);
  }
  const int status = test::stopStatusOf([&] {
    ANLAUF(names, o);
    markContactGridFirstCall();
    INPHAS();
    loadStepBlocks();
  });
  switch (status) {
    case -1: case 0: case 1: case 2: case 4: case 5: case 6: case 17: case 20: break;
    default: fuzz::finding("the input phase ended with a status no run has");
  }
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
