#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/typed_pools.h"
#include "startup/startup_sequence.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::fuzz {

namespace {
std::string inputFile() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kovran_fuzz_" + std::to_string(::getpid()) + ".in";
}
}  // namespace

bool openInput(int unit, const uint8_t* data, size_t size, rio::Form form) {
  static const std::string name = inputFile();
  static bool removeAtExit = (std::atexit([] { std::remove(name.c_str()); }), true);
  (void)removeAtExit;
  rio::close(unit);
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return false;
  rio::OpenSpec spec;
  spec.unit = unit;
  spec.file = name;
  spec.status = rio::Status::Old;
  spec.form = form;
  spec.action = rio::Action::Read;
  return rio::open(spec) == 0;
}

bool writeFile(const std::string& path, std::string_view text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

void quietOutput() {
  static bool done = false;
  if (done) return;
  done = true;
  rio::close(7);
  rio::open({7, "/dev/null", rio::Status::Unknown});
  if (!std::freopen("/dev/null", "w", stdout)) std::fclose(stdout);
}

void quietUnits(const std::string& listing) {
  rio::close(7);
  rio::close(96);
  if (rio::open({7, "/dev/null", rio::Status::Unknown}) != 0) finding("no message file");
  if (rio::open({96, listing, rio::Status::Unknown}) != 0) finding("no listing");
}

void finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

const std::string& runDirectory(const char* tag, std::initializer_list<const char*> subdirs) {
  // Never destroyed: the exit handler that removes the directory runs after the static
  // destructors of objects made later.
  static const std::string* dir = [&] {
    const char* tmp = std::getenv("TMPDIR");
    auto* d = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/kovran_fuzz_" + tag + "_" +
                              std::to_string(::getpid()));
    std::filesystem::create_directories(*d);
    for (const char* sub : subdirs) std::filesystem::create_directories(*d + "/" + sub);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return d;
  }();
  return *dir;
}

void releasePools() {
  for (PoolKind k : kAllPools)
    if (Pools::allocated(k)) poolRelease(poolDetach(k));
  for (int32_t n = 1; n <= smem::kHighest; ++n) DELSMEM(n, 1);
  for (int32_t n = 1; n <= vmem::kHighest; ++n) DELVMEM(n, 1);
}

void freshDataBase(const std::string& job, int64_t words) {
  rio::closeAll();
  releasePools();
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  setup.job = setup.out = setup.rst = job;
  startupDataBase(setup);
  test::freshDataFields(words);
}

void freshRun() {
  rio::closeAll();
  releasePools();
  installLayerServices();
  resetRunState();
  Dms::clear();
  setExitStatus(0);
  setIstop(false);
}

}  // namespace kovran::fuzz
