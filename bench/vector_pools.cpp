// Vector utilities (fill, copy, linear combination) against a plain OpenMP triad loop,
// and a pool re-dimension with a large tail behind the field against memmove.
//   bench_vector_pools [max_exponent=8] [tail_megabytes=1024]
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datamanagement/typed_pools.h"
#include "datamanagement/vector_utilities.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of REPS runs of fn, in seconds.
template <class F>
double best(int reps, F fn) {
  double t = 1e300;
  for (int r = 0; r < reps; ++r) {
    double t0 = now();
    fn();
    double d = now() - t0;
    if (d < t) t = d;
  }
  return t;
}

void triad(const double* a, double alpha, const double* b, double beta, double* c, int64_t n) {
#pragma omp parallel for schedule(static)
  for (int64_t i = 0; i < n; ++i) c[i] = a[i] * alpha + b[i] * beta;
}
}  // namespace

int main(int argc, char** argv) {
  int maxExp = argc > 1 ? std::atoi(argv[1]) : 8;
  int64_t tailMb = argc > 2 ? std::atoll(argv[2]) : 1024;
  startupDataBase();

  std::printf("Vector utilities, GB/s (bytes read + written / best time)\n");
  std::printf("%10s %3s %9s %9s %9s %9s\n", "N", "thr", "RSETZ", "RCOPYP", "VECADD", "triad");
  for (int e = 3; e <= maxExp; ++e) {
    int64_t n = 1;
    for (int i = 0; i < e; ++i) n *= 10;
    std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 0.0);
    int reps = n <= 100000 ? 200 : n <= 10000000 ? 20 : 5;
    for (int t : {1, 2, 4, 8}) {
      omp_set_num_threads(t);
      double tf = best(reps, [&] { RSETZ(c.data(), n, 3.0); });
      double tc = best(reps, [&] { RCOPYP(a.data(), c.data(), n); });
      double tv = best(reps, [&] { VECADD(a.data(), 0.5, b.data(), 1.5, c.data(), n); });
      double tt = best(reps, [&] { triad(a.data(), 0.5, b.data(), 1.5, c.data(), n); });
      double bytes = double(n) * 8;
      std::printf("%10lld %3d %9.2f %9.2f %9.2f %9.2f\n", (long long)n, t, bytes / tf / 1e9,
                  2 * bytes / tc / 1e9, 3 * bytes / tv / 1e9, 3 * bytes / tt / 1e9);
    }
  }

  // Re-dimension of the first field of IGLOB with TAIL behind it.
  int64_t tailWords = tailMb * 1024 * 1024 / 4;
  int64_t size = tailWords + 2000000, min = 0;
  CMALOC(size, min, 2);
  poolSetup(PoolKind::I, size, 0);
  poolBlock(PoolKind::I, "IGLOB", 2);
  poolBlock(PoolKind::I, "IGLOB", 1);
  int64_t a1 = 0, a2 = 0;
  poolDefine(PoolKind::I, "F1", a1, 1000, 1, "I");
  poolDefine(PoolKind::I, "F2", a2, int32_t(tailWords), 1, "I");
  std::memset(Pools::base(PoolKind::I) + a2 - 1, 1, size_t(tailWords) * 4);
  int64_t idx = poolFind(PoolKind::I, "F1");
  int state = 0;
  int64_t addr = 0;
  bool grow = true;
  double tr = best(5, [&] {
    poolRedim(PoolKind::I, "F1", addr, grow ? 500000 : 1000, 1, idx, state, 0);
    grow = !grow;
  });
  word_t* base = Pools::base(PoolKind::I);
  bool up = true;
  double tm = best(5, [&] {
    if (up) std::memmove(base + a2 - 1 + 499000, base + a2 - 1, size_t(tailWords) * 4);
    else std::memmove(base + a2 - 1, base + a2 - 1 + 499000, size_t(tailWords) * 4);
    up = !up;
  });
  std::printf("\nRe-dimension with %lld MB behind the field: %.3f s (%.2f GB/s); memmove %.3f s (%.2f GB/s)\n",
              (long long)tailMb, tr, double(tailWords) * 4 / tr / 1e9, tm, double(tailWords) * 4 / tm / 1e9);
  poolBlock(PoolKind::I, "IGLOB", 0);
  POOLFR("I");
  return 0;
}
