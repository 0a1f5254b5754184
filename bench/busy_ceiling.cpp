// The host's ceiling for a job on shared cores: plain OpenMP passes over private memory,
// one parallel region after the other, each split over the team either statically (every
// thread its equal share, as the ordered element loops and the solver's fixed mappings) or
// in small dynamic chunks (a thread that loses its core leaves its chunks to the others).
// Run quiet and beside busy processes (bench/shared_machine.sh does both): the ratio of the
// two walls is what a program of such regions can reach on that host.
//
//   bench_busy_ceiling [seconds] [region-us ...]    default 3 and 20 200 2000
// Threads from OMP_NUM_THREADS. Prints one line per region length and split:
//   region_us split regions wall_s
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_timing.h"

namespace {

// N steps of dependent arithmetic (about 400 a microsecond on a 3 GHz core).
double work(double x, long n) {
  for (long i = 0; i < n; ++i) x = x * 0.999999 + 1e-7;
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  using kovran::bench::now;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  std::vector<double> lengths;
  for (int a = 2; a < argc; ++a) lengths.push_back(std::atof(argv[a]));
  if (lengths.empty()) lengths = {20, 200, 2000};
  const int threads = omp_get_max_threads();

  // Steps of work() per nominal microsecond: fixed, so that the quiet and the busy run do the
  // same work (a calibration beside busy processes would measure the load).
  constexpr double perUs = 400.0;
  double t0 = now();
  volatile double sink = 0.0;

  std::printf("threads %d, %.0f steps per nominal us\n", threads, perUs);
  for (const double us : lengths) {
    const long regions = long(seconds * 1e6 / us);
    const long share = long(us * perUs);  // steps of one thread in one region
    constexpr int kChunks = 16;           // dynamic chunks per thread and region
    std::vector<double> out(size_t(threads) * 8, 1.0);
    for (int split = 0; split < 2; ++split) {
      t0 = now();
      for (long r = 0; r < regions; ++r) {
        if (split == 0) {
#pragma omp parallel
          {
            const int t = omp_get_thread_num();
            out[size_t(t) * 8] = work(out[size_t(t) * 8], share);
          }
        } else {
#pragma omp parallel for schedule(dynamic, 1)
          for (int c = 0; c < threads * kChunks; ++c) {
            const int t = omp_get_thread_num();
            out[size_t(t) * 8] = work(out[size_t(t) * 8], share / kChunks);
          }
        }
      }
      std::printf("%9.0f %-8s %8ld %8.3f\n", us, split == 0 ? "static" : "dynamic", regions, now() - t0);
      std::fflush(stdout);
    }
    sink = sink + out[0];
  }
  return 0;
}
