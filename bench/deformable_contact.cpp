// The candidate search of the contact between deformable bodies (the penetration check's
// per-node work): a wavy sheet LOWER of N x N quadrilaterals (default 224: 50,176
// patches) and a sheet UPPER of the same patches 0.02 below it, facing down; every node
// of UPPER searches LOWER's patches (PATKAN, then PATWAH with the motion test). Timed: the
// grid's build, the grid search over all UPPER nodes on 1 and T threads (default 8), and
// the scan of all patches on a sample of nodes, scaled to all of them. The fixings of the
// grid and of the scan are compared on the sample, the thread counts on every node.
//   bench_deformable_contact [N] [T] [SAMPLE]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Driver/contact/deformable_prisms.h"
#include "Driver/contact/deformable_status.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double surface(double x, double y) { return 2.0 * std::sin(0.05 * x) * std::cos(0.04 * y); }

}  // namespace

int main(int argc, char** argv) {
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 224, team = argc > 2 ? std::atoi(argv[2]) : 8,
                sample = argc > 3 ? std::atoi(argv[3]) : 2000;
  if (n < 8 || team < 1 || team > 64 || sample < 1) {
    std::fprintf(stderr, "usage: bench_deformable_contact [N >= 8] [T 1..64] [SAMPLE >= 1]\n");
    return 2;
  }
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  // Nodes: LOWER's (N + 1)^2, then UPPER's; side 1 per cell.
  const int32_t side = n + 1, per = side * side, nodes = 2 * per, nafla = 2 * n * n;
  std::vector<double> coords(size_t(3) * nodes), zero(size_t(3) * nodes + 3, 0.0);
  std::vector<int32_t> start(size_t(nodes) + 1);
  for (int32_t k = 0; k <= nodes; ++k) start[size_t(k)] = 3 * k;
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        const size_t k = size_t(b * per + i + side * j);
        coords[k] = i, coords[size_t(nodes) + k] = j;
        coords[2 * size_t(nodes) + k] = surface(i, j) - (b == 1 ? 0.02 : 0.0);
      }
  std::vector<int32_t> faces(size_t(6) * nafla, 0);
  int32_t f = 0;
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i, ++f) {
        const int32_t a = 1 + b * per + i + side * j, c[4] = {a, a + 1, a + 1 + side, a + side};
        for (int k = 0; k < 4; ++k) faces[size_t(k) * nafla + size_t(f)] = b == 0 ? c[k] : c[3 - k];
        faces[size_t(5) * nafla + size_t(f)] = b + 1;
      }
  std::vector<double> planes(size_t(5) * nafla * 4), normals(size_t(3) * nodes);
  contact::DeformablePatches p;
  p.faces = faces.data(), p.ldf = nafla, p.nafla = nafla, p.planes = planes.data(), p.ldp = 5 * nafla;
  contact::PRIDEF(coords.data(), nodes, start.data(), zero.data(), zero.data(), planes.data(), p.ldp, faces.data(),
                  nafla, nafla, false);
  contact::NORDEF(p, normals.data(), nodes, nodes);
  p.normals = normals.data(), p.ldn = nodes;
  std::vector<int32_t> kontab(150 * 150, 0);
  kontab[size_t(1) * 150 + 0] = 1;  // nodes of body 2 on patches of body 1
  kontab[0 * 150 + 1] = 1;
  p.kontab = kontab.data();
  const double s = 0.25 + 0.001;  // VORDIS + EPS3, nothing moved
  auto searchNode = [&](int32_t v, int32_t* list, const contact::PatchGrid* grid, double& w) {
    const double x[3] = {coords[size_t(v - 1)], coords[size_t(nodes) + size_t(v - 1)],
                         coords[2 * size_t(nodes) + size_t(v - 1)]};
    const double du[3] = {0, 0, 0};
    const int32_t c = contact::PATKAN(p, x, s, v, 2, list, grid);
    return c == 0 ? 0 : contact::PATWAH(p, list, c, x, du, v, zero.data(), start.data(), true, w);
  };
  vars::intVar(":ANZPRZ").set(team);
  double t0 = now();
  const contact::PatchGrid grid(p, s);
  const double build = now() - t0;
  std::vector<std::vector<int32_t>> fixed;
  double times[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t threads = pass == 0 ? 1 : team;
    std::vector<int32_t> got(static_cast<size_t>(per));
    std::vector<int32_t> lists(size_t(threads) * size_t(nafla));
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) {
      t0 = now();
#pragma omp parallel num_threads(threads)
      {
        int32_t* list = lists.data() + size_t(omp_get_thread_num()) * size_t(nafla);
#pragma omp for schedule(dynamic, 1)
        for (int32_t k = 0; k < per; ++k) {
          double w = 0.0;
          got[size_t(k)] = searchNode(per + k + 1, list, &grid, w);
        }
      }
      best = std::min(best, now() - t0);
    }
    times[pass] = best;
    fixed.push_back(got);
  }
  // The scan on a sample, and the agreement.
  std::vector<int32_t> list(static_cast<size_t>(nafla));
  int32_t differ = 0;
  const int32_t step = std::max(1, per / sample);
  int32_t sampled = 0;
  t0 = now();
  for (int32_t k = 0; k < per; k += step, ++sampled) {
    double w = 0.0;
    differ += searchNode(per + k + 1, list.data(), nullptr, w) != fixed[0][size_t(k)];
  }
  const double scan = (now() - t0) / sampled * per;
  int32_t onPatch = 0;
  for (int32_t v : fixed[0]) onPatch += v != 0;
  std::printf("| patches | nodes | grid build (s) | grid search 1 thr (s) | %d thr (s) | scan, scaled (s) | "
              "fixed | scan differs | threads differ |\n|---|---|---|---|---|---|---|---|---|\n",
              team);
  std::printf("| %d | %d | %.4f | %.4f | %.4f | %.2f | %d | %d | %s |\n", nafla, per, build, times[0], times[1], scan,
              onPatch, differ, fixed[0] == fixed[1] ? "no" : "YES");
  return differ == 0 && fixed[0] == fixed[1] ? 0 : 1;
}
