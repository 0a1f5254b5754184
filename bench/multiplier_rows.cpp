// Appending the contact multiplier rows to the system structure: the one-pass build of
// AUFLM against the entry-by-entry insertion that shifts all later entries, for 10^3 to
// 10^5 contact nodes on a banded base structure (three unknowns per node, two contact
// nodes' worth of base nodes per contact node, 12 couplings per row).
//   bench_multiplier_rows [largest count with the shifting form]   (default 30000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Driver/assembly/multiplier_rows.h"
#include "SystemArrays/solver_arrays.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Base {
  std::vector<int32_t> cols, rowi;
  std::vector<double> a;
};

// Rows r with the columns r .. r + 5 (within the system).
Base banded(int32_t n) {
  Base b;
  b.cols.push_back(1);
  for (int32_t r = 1; r <= n; ++r) {
    for (int32_t c = r; c <= std::min(n, r + 5); ++c) b.rowi.push_back(c), b.a.push_back(1.0 / (r + c));
    b.cols.push_back(int32_t(b.rowi.size()) + 1);
  }
  return b;
}

double run(const Base& b, const std::vector<MultiplierRow>& rows, bool shifting) {
  const int32_t n = int32_t(b.cols.size()) - 1, k = int32_t(rows.size());
  const int64_t need = int64_t(b.rowi.size()) + int64_t(k) * 13;
  SDAFL(smem::SCOLS, -(n + 1 + k));
  SDAFL(smem::SROWI, -need);
  SDAFL(smem::SYSMKB, -need);
  std::copy(b.cols.begin(), b.cols.end(), smemInts(smem::SCOLS).begin());
  std::copy(b.rowi.begin(), b.rowi.end(), smemInts(smem::SROWI).begin());
  std::copy(b.a.begin(), b.a.end(), smemReals(smem::SYSMKB).begin());
  vars::intVar("NSG").set(n), vars::intVar("NCG").set(n + 1), vars::intVar("NRG").set(int32_t(b.rowi.size()));
  const double t0 = now();
  appendMultiplierRows(rows, shifting);
  return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t maxShift = argc > 1 ? std::atoi(argv[1]) : 30000;
  startupDataBase();
  std::printf("| contact nodes | base unknowns | entries after | one pass (s) | shifting (s) | ratio |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int32_t k : {1000, 3000, 10000, 30000, 100000}) {
    const int32_t nodes = 2 * k, n = 3 * nodes;
    const Base b = banded(n);
    std::mt19937 gen{static_cast<uint32_t>(k)};
    std::uniform_int_distribution<int32_t> node(1, nodes);
    std::vector<MultiplierRow> rows(static_cast<size_t>(k));
    for (auto& r : rows) {
      int32_t m[4];
      for (int32_t& v : m) v = node(gen);
      std::sort(m, m + 4);
      r.c = 0;
      for (int32_t i = 0; i < 4; ++i)
        if (i == 0 || m[i] != m[i - 1])
          for (int j = 1; j <= 3; ++j) r.eq[r.c] = 3 * (m[i] - 1) + j, r.a[r.c] = 0.1 * j, ++r.c;
      r.a[r.c] = -1.0;
    }
    const double one = run(b, rows, false);
    const int64_t after = smemInts(smem::SCOLS)[n + k] - 1;
    if (k <= maxShift) {
      const double shift = run(b, rows, true);
      std::printf("| %d | %d | %lld | %.4f | %.2f | %.0f |\n", k, n, (long long)after, one, shift, shift / one);
    } else {
      std::printf("| %d | %d | %lld | %.4f | not run | |\n", k, n, (long long)after, one);
    }
    std::fflush(stdout);
  }
  return 0;
}
