// The cut analysis ANACUT on flat sheets of N triangles (default 25000, 50000, 100000,
// 200000) cut by a wavy closed trim line of P points (500, 1000, 2000), against a plain
// loop making the same node x segment asin calls over the same memory (the winding sums
// alone), and, with the crossings through the full loops of KANSCH and ELMCUT (no grid
// of the trim line), at the largest size or at every size with --brute: one timed call
// each (the work is seconds), the ratios, and whether both give the same outputs.
//   bench_trim_analysis [--brute] [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Driver/trimming/cut_analysis.h"
#include "bench_timing.h"
#include "support/cut_arrays.h"

using namespace kovran;
using namespace kovran::trim;
using kovran::bench::now;

namespace {

// A closed wavy line of P points around the sheet's centre.
TrimLine wavyLine(const test::FlatSheet& s, int32_t p) {
  TrimLine l;
  l.n1 = l.n2 = p;
  const double cx = 0.5 * s.nx + 0.13, cy = 0.5 * s.ny + 0.07, r = 0.35 * std::min(s.nx, s.ny);
  for (int32_t k = 0; k < p; ++k) {
    const double a = 2.0 * M_PI * k / p, rk = r * (1.0 + 0.15 * std::sin(9.0 * a) + 0.05 * std::cos(23.0 * a));
    l.points.insert(l.points.end(), {cx + rk * std::cos(a), cy + rk * std::sin(a), 0.0});
  }
  for (int32_t k = 1; k <= p; ++k) l.segments.insert(l.segments.end(), {k, k < p ? k + 1 : 1});
  return l;
}

// One call of ANACUT, timed.
double analyse(const test::CutArrays& a, const TrimLine& line, bool grid, test::CutOutputs& o) {
  const double t0 = now();
  o = test::analyseCutArrays(a, line, grid);
  return now() - t0;
}

// The winding sums alone: per node the unit vectors to the points, per segment one asin.
double plainLoop(const test::CutArrays& s, const TrimLine& line, std::vector<double>& u, double& sink) {
  const int32_t n1 = line.n1;
  u.assign(size_t(3 * n1), 0.0);
  const double t0 = now();
  double total = 0.0;
  for (int32_t n = 0; n < s.nkn; ++n) {
    const double qx = s.x[size_t(n)], qy = s.x[size_t(s.nkn + n)];
    for (int32_t k = 0; k < n1; ++k) {
      const double wx = qx - line.points[size_t(3 * k)], wy = qy - line.points[size_t(3 * k + 1)];
      const double r = std::sqrt(wx * wx + wy * wy);
      u[size_t(k)] = wx / r, u[size_t(n1 + k)] = wy / r;
    }
    double sum = 0.0;
    for (int32_t sg = 1; sg <= line.n2; ++sg) {
      const size_t a = size_t(line.a(sg) - 1), b = size_t(line.b(sg) - 1);
      sum += std::asin(std::clamp(u[a] * u[size_t(n1) + b] - u[size_t(n1) + a] * u[b], -1.0, 1.0));
    }
    total += sum;
  }
  sink = total;
  return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  bool brute = false;
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--brute")
      brute = true;
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  const int32_t largest = *std::max_element(sizes.begin(), sizes.end());
  double sink = 0.0;
  for (const int32_t n : sizes) {
    const int32_t nx = std::max(2, int32_t(std::sqrt(n / 2.0)));
    const test::FlatSheet sheet = test::gridSheet(nx, std::max(1, n / (2 * nx)));
    const test::CutArrays s = test::cutArrays(sheet);
    for (const int32_t p : {500, 1000, 2000}) {
      const TrimLine line = wavyLine(sheet, p);
      std::vector<double> u;
      const double plain = plainLoop(s, line, u, sink);
      test::CutOutputs g;
      const double tg = analyse(s, line, true, g);
      std::printf("%7d triangles %5d points: plain %8.3f s  ANACUT %8.3f s  %5.2f x plain  %8.2f us/triangle"
                  "  cut %d\n",
                  s.nel, p, plain, tg, tg / plain, 1e6 * tg / s.nel, g.counts.nakcte);
      if ((brute || n == largest) && p == 2000) {
        test::CutOutputs b;
        const double tb = analyse(s, line, false, b);
        std::printf("        full crossing loops %8.3f s: grid %6.3f x full, same output: %s\n", tb, tg / tb,
                    g.same(b) ? "yes" : "NO");
      }
      std::fflush(stdout);
    }
  }
  std::printf("(sum %g)\n", sink);
  return 0;
}
