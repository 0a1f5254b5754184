// The blank's data after a cut on square sheets of membranes of about N triangles (default
// 25000, 50000, 100000, 200000): the sheet (cells of 5) stretched equibiaxially to 1.05 by a
// whole job of one increment, its restart point loaded and cut by a straight trim line
// that takes away the tenth of the sheet beyond x = 0.9 W (the nodes of the column behind
// the line moved onto it), as the trimming job test does. Timed: the saved data and
// renumbering maps (BAUVD4, BAUVD5) and the mesh update (AKTCUT; the equations' set-up
// KEUST1 after it is not part), first call and best of five, each call on a freshly
// loaded and cut point; against the plain pass copying the same node, element, state and
// system fields into fields of the new sizes (the rezoning steps' yardstick) in the same
// run. The ratio per size, the time per triangle (for the growth), the three parts.
//   bench_trim_update [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Driver/trimming/cut_operation.h"
#include "Driver/trimming/mesh_update.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/saved_data.h"
#include "Driver/trimming/stretched_sheet_job.h"
#include "bench_timing.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "rezoning_sheet.h"
#include "support/point_text.h"

using namespace kovran;
using kovran::bench::now;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

constexpr double kCell = 5.0, kStretch = 1.05;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_trim_update: %s\n", why.c_str());
  std::exit(2);
}

// The point of job t in DIR loaded and cut by the line at x = X0: the mesh-check steps.
int32_t loadAndCut(const test::TempDir& dir, double x0, double w) {
  std::string why;
  if (!test::pointText((dir / "t.t30").string(), why)) fail(why);
  trim::TrimLine line;
  test::trimLoadedSheet(dir, x0, 2.0 * w, -0.1 * w, 2.0 * w, line);
  trim::BAUMF2();
  trim::BAUMF3();
  const int32_t steps = trim::BESOPE(line, 1);
  if (steps < 1 || TRCBCK("bench")) fail("the cut stopped");
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  std::printf("| triangles | nodes | kept triangles | kept nodes | update first (ms) | best of 5 (ms) | BAUVD4 | "
              "BAUVD5 | AKTCUT (ms, best call) | plain copy best (ms) | ratio | ns per triangle |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  volatile double sink = 0.0;
  const std::filesystem::path cwd = std::filesystem::current_path();
  for (const int32_t n : sizes) {
    const int nx = std::max(10, int(std::lround(std::sqrt(n / 2.0))));
    const test::FlatSheet s = test::gridSheet(nx, nx, kCell, kCell);
    const double w = nx * kCell;
    // The line 0.4 of a cell before the column of nodes M (from 0), near 0.9 W: that
    // column moves onto it, the nodes beyond it go.
    const int m = int(std::lround(0.9 * nx + 0.6));
    const double x0 = kStretch * kCell * (m - 0.6);
    test::TempDir dir("kovran-trim-update");
    test::writeStretchedSheetJob(dir, s, w, kStretch);
    const double j0 = now();
    const test::RunResult r = test::runKovran(dir.path(), {"-j", "t", "-c", "4"}, {{"OMP_NUM_THREADS", "4"}});
    if (r.status != 0) fail("the job of " + std::to_string(s.triangles.size()) + " triangles ended with status " +
                            std::to_string(r.status) + "\n" + dir.read("t.inf"));
    const double jobSeconds = now() - j0;
    std::filesystem::current_path(dir.path());
    int32_t nkn = 0, nel = 0, nkn5 = 0, nel5 = 0, nsys = 0;
    double parts[3] = {0, 0, 0}, least = 1e300, prepSeconds = 0.0;
    int calls = 0, steps = 0;
    const Timing update = timed(
        [&] {
          const double t0 = now();
          trim::BAUVD4();
          const double t1 = now();
          trim::BAUVD5();
          const double t2 = now();
          trim::AKTCUT();
          const double t3 = now();
          if (var::ISTOP || TRCBCK("bench")) fail("the mesh update stopped");
          nkn5 = var::NAKKN, nel5 = var::NAKEL, nsys = var::NSYSFR;
          if (calls++ > 0 && t3 - t0 < least) least = t3 - t0, parts[0] = t1 - t0, parts[1] = t2 - t1, parts[2] = t3 - t2;
        },
        [&] {
          const double t0 = now();
          steps = loadAndCut(dir, x0, w);
          prepSeconds = now() - t0;
          nkn = var::NAKKN, nel = var::NAKEL;
        });
    loadAndCut(dir, x0, w);
    const Timing plain = timed([&] { sink = sink + bench::plainCopy(nkn5, nel5, nsys); });
    std::filesystem::current_path(cwd);
    std::printf("| %d | %d | %d | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.1f |\n", nel, nkn, nel5, nkn5,
                1e3 * update.first, 1e3 * update.best, 1e3 * parts[0], 1e3 * parts[1], 1e3 * parts[2], 1e3 * plain.best,
                update.best / plain.best, 1e9 * update.best / double(nel));
    std::fflush(stdout);
    std::fprintf(stderr, "  (%d triangles: the job %.1f s, a point's load and cut %.1f s, %d mesh-check steps)\n", nel,
                 jobSeconds, prepSeconds, steps);
  }
  return sink == 12345.678 ? 1 : 0;
}
