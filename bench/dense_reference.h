// OpenBLAS's DGEMM as the machine's dense rate, found at run time: a benchmark that links
// OpenBLAS (itself or through a peer solver) times it beside its own work, in the same
// seconds, since the host's speed drifts.
#pragma once

#include <dlfcn.h>

#include <vector>

#include "bench_timing.h"

namespace kovran::bench {

class DenseReference {
 public:
  // C -= A B of order n.
  explicit DenseReference(int n) : n_(n) {
    dgemm_ = reinterpret_cast<Dgemm>(dlsym(RTLD_DEFAULT, "cblas_dgemm"));
    threads_ = reinterpret_cast<Threads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    if (dgemm_ == nullptr) return;
    const size_t len = (size_t)n * n;
    a_.assign(len, 0.5);
    b_.assign(len, 0.25);
    c_.assign(len, 0.0);
  }
  bool available() const { return dgemm_ != nullptr; }
  double flops() const { return 2.0 * n_ * n_ * (double)n_; }
  // Seconds of one product on nt threads of the library.
  double seconds(int nt) {
    if (threads_ != nullptr) threads_(nt);
    const double t0 = now();
    dgemm_(102, 111, 111, n_, n_, n_, -1.0, a_.data(), n_, b_.data(), n_, 1.0, c_.data(), n_);  // row major, no transposes
    return now() - t0;
  }

 private:
  using Dgemm = void (*)(int, int, int, int, int, int, double, const double*, int, const double*, int,
                         double, double*, int);
  using Threads = void (*)(int);
  int n_;
  Dgemm dgemm_ = nullptr;
  Threads threads_ = nullptr;
  std::vector<double> a_, b_, c_;
};

}  // namespace kovran::bench
