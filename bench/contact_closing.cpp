// Closing path and initial-motion search on a large sheet.
//   A flat shell sheet of about E elements (default 100000; its nodes the surface points)
//   between a wavy punch above and a wavy die below, P tool patches in all (default 50000).
//   1. NIEABS of the punch moving down: first call and best of 5, against one HEAPSR of
//      the surface points (the sort it does once); the per-node distances of a sample of
//      S nodes (default 1000) against brute force over every patch.
//   2. NULLAB of the punch: first call and best of 5; on the sample against brute force.
//   bench_contact_closing [-e E] [-p P] [-s S]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Dafeld/data_fields.h"
#include "bench_timing.h"
#include "Driver/increment/closing_path.h"
#include "Driver/contact/initial_motion.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

// Nodes of a SIDE x SIDE grid over [0, 100]^2 at z 0.
void sheet(int32_t side) {
  const int32_t n = side * side;
  vars::intVar("GLSTEUR:NAKKN").set(n);
  vars::intVar("KONTAKT:NAOKN").set(n);
  vars::intVar("GLSTEUR:NSYSFR").set(3 * n);
  vars::logVar("ELEMTYP:SHELLM").set(true);
  RDAFL(1, rfld::NodeCoords, n, 3);
  RDAFL(1, rfld::DofR36, 3 * n, 1);
  IDAFL(1, ifld::NodeDofStart, n + 1, 1);
  IDAFL(1, ifld::FieldI64, n, 2);
  IDAFL(1, ifld::NodeContactFaces, n, 2);
  FieldView<double> x = realField(rfld::NodeCoords);
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const int32_t k = i * side + j + 1;
      x(k, 1) = 100.0 * (j + 0.37) / side;
      x(k, 2) = 100.0 * (i + 0.61) / side;
      intField(ifld::FieldI64)(k, 1) = k;
    }
  for (int32_t k = 1; k <= n + 1; ++k) intField(ifld::NodeDofStart)(k) = 3 * (k - 1);
}

// Two wavy tools of about P/2 triangles each over [-1, 101]^2, the punch at z 5, the die at -5.
void toolPair(int32_t patches) {
  const int32_t side = std::max(2, int32_t(std::sqrt(patches / 4.0)));
  const int32_t pp = (side + 1) * (side + 1), fp = 2 * side * side;
  vars::intVar("GLSTEUR:NAPNT").set(2 * pp);
  vars::intVar("GLSTEUR:NAPAT").set(2 * fp);
  vars::intVar("SETINFO:NASSET").set(2);
  RDAFL(0, rfld::ToolPointCoords, 2 * pp, 3);
  IDAFL(0, ifld::ToolFacetNodes, 2 * fp, 3);
  IDAFL(0, ifld::PatchI67, 2 * fp, 1);
  RDAFL(0, rfld::FieldR62, 8 * fp, 4);
  FieldView<double> x = realField(rfld::ToolPointCoords);
  FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  int32_t q = 0;
  for (int32_t t = 0; t < 2; ++t) {
    const double z0 = t == 0 ? 5.0 : -5.0;
    for (int32_t i = 0; i <= side; ++i)
      for (int32_t j = 0; j <= side; ++j) {
        const int32_t p = t * pp + i * (side + 1) + j + 1;
        x(p, 1) = -1.0 + 102.0 * j / side;
        x(p, 2) = -1.0 + 102.0 * i / side;
        x(p, 3) = z0 + 0.5 * std::sin(j * 0.07) * std::cos(i * 0.05);
      }
    for (int32_t i = 0; i < side; ++i)
      for (int32_t j = 0; j < side; ++j) {
        const int32_t a = t * pp + i * (side + 1) + j + 1, b = a + 1, c = a + side + 2, d = a + side + 1;
        ++q, f(q, 1) = a, f(q, 2) = b, f(q, 3) = c, intField(ifld::PatchI67)(q) = t + 1;
        ++q, f(q, 1) = a, f(q, 2) = c, f(q, 3) = d, intField(ifld::PatchI67)(q) = t + 1;
      }
    tools::TOSOLO(t + 1, 1) = t * pp + 1;
    tools::TOSOLO(t + 1, 2) = pp;
    tools::TOSOLO(t + 1, 3) = t * fp + 1;
    tools::TOSOLO(t + 1, 4) = fp;
  }
  PRISMA();
}

}  // namespace

int main(int argc, char** argv) {
  int32_t elements = 100000, patches = 50000, sample = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-e") == 0) elements = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "-p") == 0) patches = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "-s") == 0) sample = std::atoi(argv[i + 1]);
  }
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  const int32_t side = std::max(2, int32_t(std::sqrt(double(elements)))) + 1;
  const int64_t nodes = int64_t(side) * side;
  freshFieldStore(int64_t(40) * nodes + int64_t(40) * patches + 4000000);
  vars::intVar("KONTAKT:NCONTP").set(-1);
  sheet(side);
  toolPair(patches);
  const int32_t n = int32_t(nodes), napat = vars::intVar("GLSTEUR:NAPAT").get();
  tools::BSTAR(1) = 3;
  tools::VSTAR.set(1, 3, -1.0);
  tools::VNULL.set(1, 3, -1.0);
  std::printf("sheet %d nodes, %d tool patches, sample %d\n", n, napat, sample);

  // 1. NIEABS against one sort of the points.
  std::vector<int32_t> order(static_cast<size_t>(n)), partner(static_cast<size_t>(n)), nearest(2 * size_t(n));
  std::vector<double> side1(static_cast<size_t>(n)), side2(static_cast<size_t>(n)), points(4 * size_t(n)),
      planes(4 * size_t(n)), pairing(4 * size_t(n));
  contact::ClosingWork w{order.data(), partner.data(), nearest.data(), side1.data(),
                         side2.data(), points.data(),  planes.data(),  pairing.data()};
  const contact::ToolGeometry g = contact::ToolGeometry::current();
  contact::ToolClosingStats stats;
  double path = 0.0;
  const Timing nie = timed([&] { path = contact::NIEABS(g, 1, w, stats); });
  std::vector<double> keys(static_cast<size_t>(n));
  std::vector<int32_t> idx(static_cast<size_t>(n));
  const FieldView<double> x = realField(rfld::NodeCoords);
  const Timing sort = timed([&] {
    for (int32_t i = 1; i <= n; ++i) keys[size_t(i - 1)] = x(i, 2), idx[size_t(i - 1)] = i;
    HEAPSR(idx.data(), keys.data(), n);
  });
  // The sort and the two bisections of every patch alone.
  int32_t sink = 0;
  const Timing search = timed([&] {
    for (int32_t i = 1; i <= n; ++i) keys[size_t(i - 1)] = x(i, 2), idx[size_t(i - 1)] = i;
    HEAPSR(idx.data(), keys.data(), n);
    for (int32_t k = 1; k <= napat; ++k) {
      double lo = 1e300, hi = -1e300;
      for (int32_t j = 1; j <= 3; ++j) {
        double q[3];
        g.point(g.corner(k, j), q);
        lo = std::min(lo, q[1]), hi = std::max(hi, q[1]);
      }
      sink += BINSUC(idx.data(), keys.data(), n, hi + 1e-6) - BINSUC(idx.data(), keys.data(), n, lo - 1e-6);
    }
  });
  // Brute force on every k-th node: every patch, the same arithmetic.
  const int32_t step = std::max(1, n / std::max(sample, 1));
  double worst = 0.0;
  int32_t checked = 0;
  for (int32_t node = 1; node <= n; node += step, ++checked) {
    const double p[3] = {x(node, 1), x(node, 2), x(node, 3)}, d[3] = {0, 0, -1};
    double best[2] = {1e10 + 0.01, 1e10 + 0.01};
    for (int32_t k = 1; k <= napat; ++k) {
      const double c = g.normal(k, 0) * d[0] + g.normal(k, 1) * d[1] + g.normal(k, 2) * d[2];
      if (std::abs(c) < std::cos(3.141592653589793 * 85.0 / 180.0)) continue;
      const double t = -g.plane(k, 0, p) / c;
      const double q[3] = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
      if (g.plane(k, 1, q) > 1e-18 || g.plane(k, 2, q) > 1e-18 || g.plane(k, 3, q) > 1e-18) continue;
      const int32_t s = g.patchSet[k - 1] == 1 ? 0 : 1;
      best[s] = std::min(best[s], std::abs(t));
    }
    worst = std::max(
        {worst, std::abs(best[0] - side1[size_t(node - 1)]), std::abs(best[1] - side2[size_t(node - 1)])});
  }
  std::printf(
      "| NIEABS first (s) | best of 5 (s) | one HEAPSR (s) | sort + bisections (s) | ratio to HEAPSR | "
      "candidates | path | sample | max diff |\n|---|---|---|---|---|---|---|---|---|\n"
      "| %.4f | %.4f | %.4f | %.4f | %.2f | %d | %.6f | %d | %.3g |\n",
      nie.first, nie.best, sort.best, search.best, search.best / sort.best, sink / 6, path, checked, worst);

  // 2. NULLAB of the punch over all points, and on the sample against brute force.
  std::vector<int32_t> mark(static_cast<size_t>(n), 1), nodeOf(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) nodeOf[size_t(i)] = i + 1;
  std::vector<double> pos(4 * size_t(n));
  for (int32_t i = 1; i <= n; ++i)
    for (int c = 0; c < 3; ++c) pos[size_t(c) * size_t(n) + size_t(i - 1)] = x(i, c + 1);
  const double d[3] = {0, 0, -1};
  double e[3];
  contact::sideDirection(d, e);
  contact::SurfaceFace all{pos.data(),    n, pos.data() + 3 * int64_t(n), order.data(), mark.data(),
                           nodeOf.data(), n};
  double dist = 0.0, at[3];
  int32_t patch = -1, point = -1;
  const Timing ab = timed([&] {
    dist = -1e30, patch = point = -1;
    contact::NULLAB(g, 1, all, d, e, dist, at, patch, point);
  });
  std::vector<double> spos;
  std::vector<int32_t> sample1;
  for (int32_t node = 1; node <= n; node += step) sample1.push_back(node);
  const int32_t m = int32_t(sample1.size());
  spos.assign(4 * size_t(m), 0.0);
  for (int32_t i = 0; i < m; ++i)
    for (int c = 0; c < 3; ++c) spos[size_t(c) * size_t(m) + size_t(i)] = x(sample1[size_t(i)], c + 1);
  contact::SurfaceFace few{spos.data(),    m, spos.data() + 3 * int64_t(m), order.data(), mark.data(),
                           sample1.data(), m};
  double sdist = -1e30, sat[3];
  int32_t spatch = -1, spoint = -1;
  contact::NULLAB(g, 1, few, d, e, sdist, sat, spatch, spoint);
  double brute = -1e30;
  for (int32_t i = 0; i < m; ++i) {
    const double p[3] = {spos[size_t(i)], spos[size_t(m + i)], spos[size_t(2 * m + i)]};
    for (int32_t k = tools::TOSOLO(1, 3); k < tools::TOSOLO(1, 3) + tools::TOSOLO(1, 4); ++k) {
      const double nd = g.normal(k, 0) * d[0] + g.normal(k, 1) * d[1] + g.normal(k, 2) * d[2];
      if (std::abs(nd) < 1e-12) continue;
      const double v = (g.planes[3 * g.ldPlanes + k - 1] -
                        (g.normal(k, 0) * p[0] + g.normal(k, 1) * p[1] + g.normal(k, 2) * p[2])) /
                       nd;
      const double q[3] = {p[0] + v * d[0], p[1] + v * d[1], p[2] + v * d[2]};
      if (g.plane(k, 1, q) > 0.0 || g.plane(k, 2, q) > 0.0 || g.plane(k, 3, q) > 0.0) continue;
      brute = std::max(brute, v);
    }
  }
  std::printf(
      "\n| NULLAB first (s) | best of 5 (s) | DIST | sample DIST | brute force | equal |\n"
      "|---|---|---|---|---|---|\n| %.4f | %.4f | %.6f | %.9f | %.9f | %s |\n",
      ab.first, ab.best, dist, sdist, brute, sdist == brute ? "yes" : "no");
  return 0;
}
