// A restart point as a restart run reads it: the bytes are the user point file
// block.t30 of a directory of this process, the restart job is fixed (the example job,
// RESTART / USER, 5, one increment of block 2), and the whole program runs in the
// process (runPhases): start-up, the INPUT phase (which reads the point), the increment
// and the end. Every framed record's check sum is made right first,
// as a crafted file has it (the refusal of a wrong sum has its own tests), so the input
// reaches the loader, the checks of the loaded sizes and the run behind them. Every
// refusal ends in the stop hook; a crash, a hang or a stop status no run has is a finding.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "fuzz_support.h"
#include "startup/main_program.h"
#include "startup/startup_sequence.h"
#include "support/point_file.h"

using namespace kovran;

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The run directory with the example's body file and material library and the restart
// job b.dat, made once.
const std::string& runDirectory() {
  static const std::string dir = [] {
    const std::string d = fuzz::runDirectory("restart", {"matlib"});
    const fs::path example = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";
    fs::copy_file(example / "block.t51", d + "/block.t51", fs::copy_options::overwrite_existing);
    fs::copy_file(example / "matlib" / "STEEL4.mbl", d + "/matlib/STEEL4.mbl", fs::copy_options::overwrite_existing);
    std::string job = fileText(example / "block.dat");
    job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, 5");
    const size_t first = job.find("NUMBER OF INCREMENTS");
    job.erase(first, job.find("NUMBER OF INCREMENTS", first + 1) - first);
    job.replace(job.find("NUMBER OF INCREMENTS, 5"), 23, "NUMBER OF INCREMENTS, 1");
    std::ofstream(d + "/b.dat", std::ios::binary) << job;
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  setFloatingPointMode();
  const std::string& d = runDirectory();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto p = test::PointFile::parse(bytes)) {
    p->reseal();
    bytes = p->bytes();
  }
  {
    std::ofstream out(d + "/block.t30", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) return 0;
  }
  fuzz::freshRun();

  RunNames names;
  names.machine = "LINUX";
  names.job = d + "/b";
  names.out = d + "/B";
  names.restart = d + "/block";
  names.matdir = d + "/matlib";
  RunOptions o;
  const PoolLengths p = poolLengths(o);
  for (int k = 0; k < kPoolCount; ++k) {
    int64_t length = p.size[k], min = p.min[k];
    CMALOC(length, min, k + 1);
  }
  o.SizeL = int32_t(p.size[0]);
  o.SizeI = int32_t(p.size[1]);
  o.SizeR = int32_t(p.size[2]);
  o.SizeT = int32_t(p.size[3]);
  const int status = test::stopStatusOf([&] { runPhases(names, o); });
  switch (status) {
    case 0: case 1: case 2: case 4: case 5: case 6: break;
    default: fuzz::finding("the restart ended with a status no run has");
  }
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
