// A restart point as a restart run reads it. The first byte chooses the job: even, the
// block example (hexahedra, no tools) with the whole input as its point (every file of
// the seed corpus before the other jobs came in begins with 8, the length of the first
// record); byte % 4 == 1 the strip forming example (rigid tools, contact, friction, a
// force-controlled holder) and 3 the shell example, each with the bytes after the first
// as its point. The point is the user point file <example>.t30 of the job's directory
// of this process (the seeds: the block and shell points at the end of the first block,
// the strip's after its first increment), the restart job the example's own from that
// point with one increment of its second block (test::restartJob), and the program runs in
// the process (runPhases): start-up, the INPUT phase (which reads the point), the
// increment and the end. Every framed record's check sum is made right first, as a
// crafted file has it (the refusal of a wrong sum has its own tests), so the input
// reaches the loader, the checks of the loaded point and the run behind them. Every
// refusal ends in the stop hook; a crash, a hang or a stop status no run has is a
// finding. The replay build names each run's status on standard error.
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

// An example of examples/<name>/ restarted from its user point of increment POINT.
struct Job {
  const char* name;
  int32_t point;
};
constexpr Job kJobs[] = {{"block", 5}, {"strip", 1}, {"shell", 5}};

// The job's directory <run directory>/<name> with the example's body and tool files and
// its material library, and the restart job b.dat, made once.
std::string jobDirectory(const Job& j) {
  const std::string& run = fuzz::runDirectory("restart", {"block/matlib", "strip/matlib", "shell/matlib"});
  const std::string d = run + "/" + j.name;
  const fs::path example = fs::path(KOVRAN_SOURCE_DIR) / "examples" / j.name;
  if (fs::exists(d + "/b.dat")) return d;
  for (const char* ext : {".t51", ".t52"}) {
    const fs::path from = example / (std::string(j.name) + ext);
    if (fs::exists(from)) fs::copy_file(from, d + "/" + from.filename().string(), fs::copy_options::overwrite_existing);
  }
  fs::copy(example / "matlib", d + "/matlib", fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  std::ofstream(d + "/b.dat", std::ios::binary) << test::restartJob(fileText(example / (std::string(j.name) + ".dat")), j.point);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  setFloatingPointMode();
  const uint8_t first = size > 0 ? data[0] : 0;
  const Job& job = kJobs[first % 2 == 0 ? 0 : first % 4 == 1 ? 1 : 2];
  const size_t skip = first % 2 == 0 ? 0 : 1;
  const std::string d = jobDirectory(job);
  std::string bytes(reinterpret_cast<const char*>(data) + skip, size - skip);
  if (auto p = test::PointFile::parse(bytes)) {
    p->reseal();
    bytes = p->bytes();
  }
  {
    std::ofstream out(d + "/" + job.name + ".t30", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) return 0;
  }
  fuzz::freshRun();

  RunNames names;
  names.machine = "LINUX";
  names.job = d + "/b";
  names.out = d + "/B";
  names.restart = d + "/" + job.name;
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
#ifdef KOVRAN_FUZZ_REPLAY
  std::fprintf(stderr, "restart of the %s job: status %d\n", job.name, status);
#endif
  switch (status) {
    case 0: case 1: case 2: case 4: case 5: case 6: break;
    default: fuzz::finding("the restart ended with a status no run has");
  }
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
