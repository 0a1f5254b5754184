// Dump and load of a restart image (DatDump / DatLoad) with 1 to 4 GB of pools, against
// cp of a file of the same size.
//   bench_database_image [directory=/tmp] [max_gigabytes=4]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/database_image.h"
#include "datamanagement/record_io.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void openUnit(int unit, const std::string& file, rio::Status st) {
  rio::OpenSpec spec{unit, file, st, rio::Form::Unformatted};
  if (rio::open(spec) != 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), rio::lastError().c_str());
    std::exit(1);
  }
}
}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int maxGb = argc > 2 ? std::atoi(argv[2]) : 4;
  std::string file = dir + "/kovran_bench_image.rst", copy = dir + "/kovran_bench_copy.rst";
  std::printf("%6s %12s %10s %10s %10s %10s %10s\n", "GB", "bytes", "dump s", "load s", "cp s", "dump GB/s",
              "cp GB/s");
  for (int gb = 1; gb <= maxGb; gb *= 2) {
    startupDataBase();
    JOBBLK("bench", "bench", "bench", ".");
    ARRBLK();
    // Half of the volume in IGLOB, half in RGLOB.
    int64_t half = int64_t(gb) * (int64_t(1) << 30) / 8;  // words per pool
    for (PoolKind k : kAllPools) {
      int64_t size = (k == PoolKind::I || k == PoolKind::R) ? half + 100000 : 100000, min = 0;
      CMALOC(size, min, int(k));
      poolSetup(k, size, 1);
    }
    DAFINI();
    IDAFL(1, 1, int32_t(half - 2000), 1);
    RDAFL(1, 1, int32_t((half - 2000) / 2), 1);
    std::memset(intField(1).span().data(), 0x5a, size_t(intField(1).size()) * 4);
    std::memset(realField(1).span().data(), 0x3c, size_t(realField(1).size()) * 8);

    openUnit(31, file, rio::Status::Replace);
    double t0 = now();
    DatDump(31);
    rio::close(31);
    double tDump = now() - t0;
    openUnit(31, file, rio::Status::Old);
    t0 = now();
    DatLoad(31, 3);
    double tLoad = now() - t0;
    rio::close(31);
    int64_t bytes = int64_t(std::filesystem::file_size(file));
    t0 = now();
    std::string cmd = "cp '" + file + "' '" + copy + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    double tCp = now() - t0;
    std::printf("%6d %12lld %10.2f %10.2f %10.2f %10.2f %10.2f\n", gb, (long long)bytes, tDump, tLoad, tCp,
                double(bytes) / tDump / 1e9, double(bytes) / tCp / 1e9);
    std::filesystem::remove(file);
    std::filesystem::remove(copy);
    POOLFR("LIRT");
  }
  return 0;
}
