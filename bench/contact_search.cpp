// The tool-contact status of one contact iteration on a sheet under a tool.
//   A sheet of S x S nodes (S = 317: 316 x 316 elements, about 100k) 0.05 below a wavy tool of
//   about P triangles (default 50000) over the same square; every node is a surface node
//   and lies within the search radius, a third of them fixed on the patch below, a tenth of
//   those in tension, the increment moving them by up to a tenth of a patch. Timed: the
//   penetration check NAVERC, the node-on-patch status NAPAVC and the release by tension
//   ZUGLOS as a contact iteration runs them (the state put back before every call), on one
//   thread and on the team of T threads (default 8), HIDCON 1 to 3; first call and best of
//   5, in seconds; the nodes on the tool before and after. Four sheet sizes (S/4, S/2,
//   S/sqrt(2), S, HIDCON 3 only below S) show the growth. Then the whole status update of
//   the largest sheet (HIDCON 3) on the flat patches (NCONTP -1, PRISMA's prisms) against the
//   smoothed surface (NCONTP 2, PRISMM's prisms and smoothing fields), with the reading of
//   the tool geometry it begins with (ToolGeometry::current outside a scope, best of), and
//   for each the chunk loops' share of the update and each thread's own time in them
//   (bench::chunkTimes; these calls read the geometry once more, to time that stage apart),
//   with the register-only pass of the same minutes.
//   bench_contact_search [S] [P] [T] [update]   (update: the status updates alone)
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "bench_timing.h"
#include "Driver/contact/contact_search.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/smoothing_fields.h"

using namespace kovran;
using kovran::bench::Timing;

namespace {


constexpr double kSize = 100.0;

double surface(double x, double y) { return 0.5 * std::sin(x * 0.11) * std::cos(y * 0.07); }

// The tool: one set, about N triangles over [0, 100]^2.
void tool(int32_t n) {
  const int32_t side = std::max(2, int32_t(std::sqrt(n / 2.0)));
  const int32_t np = (side + 1) * (side + 1), nf = 2 * side * side;
  vars::intVar("GLSTEUR:NAPNT").set(np);
  vars::intVar("GLSTEUR:NAPAT").set(nf);
  vars::intVar("SETINFO:NASSET").set(1);
  RDAFL(0, rfld::ToolPointCoords, np, 3);
  RDAFL(0, rfld::PointR65, np, 3);
  IDAFL(0, ifld::ToolFacetNodes, nf, 3);
  IDAFL(0, ifld::PatchI67, nf, 1);
  RDAFL(0, rfld::FieldR62, 4 * nf, 4);
  TDAFL(0, tfld::FieldD6, np, 1);
  // The smoothing fields PRISMM fills (the smoothed search, NCONTP >= 0).
  test::smoothingFields(nf, np);
  FieldView<double> x = realField(rfld::ToolPointCoords), y = realField(rfld::PointR65);
  FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  for (int32_t i = 0; i <= side; ++i)
    for (int32_t j = 0; j <= side; ++j) {
      const int32_t p = i * (side + 1) + j + 1;
      const double a = kSize * j / side, b = kSize * i / side, c = surface(a, b);
      x(p, 1) = y(p, 1) = a, x(p, 2) = y(p, 2) = b, x(p, 3) = y(p, 3) = c;
    }
  int32_t q = 0;
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const int32_t a = i * (side + 1) + j + 1, b = a + 1, c = a + side + 2, d = a + side + 1;
      // Normals down, towards the sheet below.
      ++q, f(q, 1) = a, f(q, 2) = c, f(q, 3) = b;
      ++q, f(q, 1) = a, f(q, 2) = d, f(q, 3) = c;
    }
  for (int32_t p = 1; p <= nf; ++p) intField(ifld::PatchI67)(p) = 1;
  tools::TOSOLO(1, 1) = 1, tools::TOSOLO(1, 2) = np, tools::TOSOLO(1, 3) = 1, tools::TOSOLO(1, 4) = nf;
  tools::TSTAR(1) = 0;
  PRISMA();
}

struct State {
  std::vector<int32_t> faces;
  std::vector<double> incr, forces;
};

// The sheet: S x S nodes below the tool; returns its contact state to put back.
State sheet(int32_t s, double patchSide) {
  const int32_t n = s * s;
  vars::intVar("GLSTEUR:NAKKN").set(n);
  vars::intVar("KONTAKT:NAOKN").set(n);
  vars::intVar("GLSTEUR:NSYSFR").set(3 * n);
  IDAFL(0, ifld::NodeContactFaces, n, 2);
  IDAFL(0, ifld::NodeI66, n, 2);
  IDAFL(0, ifld::FieldI64, n, 2);
  IDAFL(0, ifld::NodeDofStart, n + 1, 1);
  IDAFL(0, ifld::DofI18, 3 * n, 1);
  IDAFL(0, ifld::NodeI166, n, 1);
  RDAFL(0, rfld::NodeCoords, n, 3);
  RDAFL(0, rfld::NodeR163, n, 1);
  RDAFL(0, rfld::NodeR7, n, 1);
  RDAFL(0, rfld::NodeFrames, n, 9);
  for (int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofR45}) RDAFL(0, f, 3 * n, 1);
  for (int32_t f : {ifld::NodeI66, ifld::NodeI166})
    for (int32_t& v : intField(f).span()) v = 0;
  for (int32_t f : {rfld::DofR36, rfld::NodeFrames})
    for (double& v : realField(f).span()) v = 0.0;
  FieldView<double> x = realField(rfld::NodeCoords), area = realField(rfld::NodeR7),
                    frames = realField(rfld::NodeFrames);
  FieldView<int32_t> surfaceNodes = intField(ifld::FieldI64), start = intField(ifld::NodeDofStart),
                     freeDof = intField(ifld::DofI18);
  const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get();
  const int32_t side = int32_t(std::lround(std::sqrt(napat / 2.0)));
  State st;
  st.faces.assign(size_t(n) * 2, 0);
  st.incr.assign(size_t(n) * 3, 0.0);
  st.forces.assign(size_t(n) * 3, 0.0);
  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int32_t i = 0; i < s; ++i)
    for (int32_t j = 0; j < s; ++j) {
      const int32_t v = i * s + j + 1;
      const double a = kSize * (j + 0.37) / s, b = kSize * (i + 0.41) / s;
      x(v, 1) = a, x(v, 2) = b, x(v, 3) = surface(a, b) - 0.05;
      surfaceNodes(v, 1) = v, surfaceNodes(v, 2) = 1;
      start(v) = 3 * (v - 1);
      area(v) = 1.0;
      for (int32_t k : {1, 5, 9}) frames(v, k) = 1.0;
      for (int c = 1; c <= 3; ++c) freeDof(3 * (v - 1) + c) = 1;
      // The move of this iteration, up to a tenth of a patch side, some nodes up into the tool.
      for (int c = 0; c < 2; ++c) st.incr[size_t(3 * (v - 1) + c)] = (rnd() - 0.5) * 0.2 * patchSide;
      st.incr[size_t(3 * (v - 1) + 2)] = rnd() < 0.2 ? 0.08 : 0.0;
      if (v % 3 == 0) {
        const int32_t cj = std::clamp(int32_t(a / kSize * side), 0, side - 1),
                      ci = std::clamp(int32_t(b / kSize * side), 0, side - 1);
        const double fx = a / kSize * side - cj, fy = b / kSize * side - ci;
        st.faces[size_t(v - 1)] = 2 * (ci * side + cj) + (fy > fx ? 2 : 1);
        st.forces[size_t(3 * (v - 1))] = v % 30 == 0 ? 2.0 : -1.0;
      }
    }
  intField(ifld::NodeDofStart)(n + 1) = 3 * n;
  return st;
}

void restore(const State& st) {
  std::copy(st.faces.begin(), st.faces.end(), intField(ifld::NodeContactFaces).span().begin());
  std::copy(st.incr.begin(), st.incr.end(), realField(rfld::DofIncrDisp).span().begin());
  std::copy(st.forces.begin(), st.forces.end(), realField(rfld::DofR45).span().begin());
  for (double& v : realField(rfld::NodeR163).span()) v = 0.0;
  vars::realVar("KONTAKT:ANVEST").set(0.0);
}

Timing timed(const State& st, const std::function<void()>& fn) {
  return bench::timed(fn, [&] { restore(st); });
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t s = argc > 1 ? std::atoi(argv[1]) : 317, patches = argc > 2 ? std::atoi(argv[2]) : 50000,
                team = argc > 3 ? std::atoi(argv[3]) : 8;
  const bool updateOnly = argc > 4 && std::string_view(argv[4]) == "update";
  if (s < 4 || patches < 8 || team < 1 || team > 64) {
    std::fprintf(stderr, "usage: bench_contact_search [S >= 4] [P >= 8] [T 1..64] [update]\n");
    return 2;
  }
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  freshFieldStore(int64_t(40) * s * s + int64_t(60) * patches + 4000000);
  vars::intVar("INCITER:INKI").set(1);
  vars::intVar("INCITER:INKA").set(1);
  vars::intVar("KONTAKT:NCONTP").set(-1);
  vars::intVar("KONTAKT:IMELDE").set(0);
  vars::realVar("KONTAKT:DIST").set(0.1);
  vars::realVar("KONTAKT:VERKRI").set(-0.25);
  vars::realVar("KONTAKT:PATFES").set(std::acos(-1.0) / 2);
  vars::realVar("KONTAKT:ECKFES").set(269.0 * std::acos(-1.0) / 180);
  vars::realVar("KONTAKT:NAPRO").set(0.5);
  vars::realVar("KONTAKT:NAKLOS").set(0.5);
  tool(patches);
  const double patchSide = kSize / std::sqrt(vars::intVar("GLSTEUR:NAPAT").get() / 2.0);
  std::printf(
      "| nodes | patches | HIDCON | threads | NAVERC best (s) | NAPAVC best (s) | ZUGLOS best (s) | sum "
      "first (s) | sum best (s) | on the tool before / after |\n"
      "|---|---|---|---|---|---|---|---|---|---|\n");
  const int32_t sides[4] = {s / 4, s / 2, int32_t(s / std::sqrt(2.0)), s};
  for (int32_t side : sides) {
    if (side < 2 || updateOnly) continue;
    const State st = sheet(side, patchSide);
    for (int32_t hidcon = 1; hidcon <= 3; ++hidcon) {
      if (side != s && hidcon != 3) continue;
      vars::intVar("KONTAKT:HIDCON").set(hidcon);
      markContactGridFirstCall();
      KONSOR();
      for (int32_t threads : {1, team}) {
        vars::intVar(":ANZPRZ").set(threads);
        omp_set_num_threads(threads);
        bool fixed = false;
        const Timing a = timed(st, [&] { contact::NAVERC(1, false, 0.0, fixed); });
        const Timing b = timed(st, [] { contact::NAPAVC(); });
        const Timing c = timed(st, [] {
          const FieldView<double> f = realField(rfld::DofR45);
          contact::ZUGLOS(f.span().data(), f.size());
        });
        const Timing all = timed(st, [&] {
          const FieldView<double> f = realField(rfld::DofR45);
          contact::ZUGLOS(f.span().data(), f.size());
          contact::ToolGeometryScope sameGrid;  // as the status update holds it
          contact::NAPAVC();
          contact::NAVERC(1, false, 0.0, fixed);
        });
        int32_t before = 0, after = 0;
        for (size_t v = 0; v < size_t(side) * side; ++v) before += st.faces[v] != 0;
        for (int32_t v = 1; v <= side * side; ++v) after += intField(ifld::NodeContactFaces)(v, 1) != 0;
        std::printf("| %d | %d | %d | %d | %.4g | %.4g | %.4g | %.4g | %.4g | %d / %d |\n", side * side,
                    vars::intVar("GLSTEUR:NAPAT").get(), hidcon, threads, a.best, b.best, c.best, all.first,
                    all.best, before, after);
        if (team == 1) break;
      }
    }
  }
  std::printf(
      "\n| nodes | patches | NCONTP | threads | sum first (s) | sum best (s) | reading of the geometry (s) | on the "
      "tool after |\n"
      "|---|---|---|---|---|---|---|---|\n");
  const State st = sheet(s, patchSide);
  vars::intVar("KONTAKT:HIDCON").set(3);
  std::vector<std::pair<std::string, bench::ChunkCall>> loops;
  std::vector<std::string> stages;
  auto ms = [](double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f ms", s * 1e3);
    return std::string(b);
  };
  for (int32_t ncontp : {-1, 2}) {
    vars::intVar("KONTAKT:NCONTP").set(ncontp);
    if (ncontp < 0)
      PRISMA();
    else
      PRISMM(0);
    markContactGridFirstCall();
    KONSOR();
    for (int32_t threads : {1, team}) {
      vars::intVar(":ANZPRZ").set(threads);
      omp_set_num_threads(threads);
      bool fixed = false;
      // The update's stages: their ends noted in each call. Only the staged calls read the
      // geometry once more on their own (NAPAVC and NAVERC read it inside), to time it apart.
      double marks[5] = {}, kept[5] = {};
      bool staged = false;
      auto update = [&] {
        marks[0] = bench::now();
        const FieldView<double> f = realField(rfld::DofR45);
        contact::ZUGLOS(f.span().data(), f.size());
        marks[1] = bench::now();
        contact::ToolGeometryScope sameGrid;
        if (staged) (void)contact::ToolGeometry::current();
        marks[2] = bench::now();
        contact::NAPAVC();
        marks[3] = bench::now();
        contact::NAVERC(1, false, 0.0, fixed);
        marks[4] = bench::now();
      };
      const Timing all = timed(st, update);
      staged = true;
      const bench::ChunkCall c =
          bench::chunkTimes(5, update, [&] { restore(st); }, [&] { std::copy(marks, marks + 5, kept); });
      loops.emplace_back("NCONTP " + std::to_string(ncontp) + ", " + std::to_string(threads) + " threads", c);
      {
        auto stage = [&](const char* name, int k) {
          return std::string(name) + " " + ms(kept[k] - kept[k - 1]) + " (its chunk loops " +
                 ms(c.loopsWithin(kept[k - 1], kept[k])) + ")";
        };
        stages.push_back("NCONTP " + std::to_string(ncontp) + ", " + std::to_string(threads) + " threads: " +
                         stage("ZUGLOS", 1) + ", the geometry read " + ms(kept[2] - kept[1]) + ", " +
                         stage("NAPAVC", 3) + ", " + stage("NAVERC", 4));
      }
      int32_t after = 0;
      for (int32_t v = 1; v <= s * s; ++v) after += intField(ifld::NodeContactFaces)(v, 1) != 0;
      // The reading of the tool geometry a status update begins with (grid runs, filters).
      const double reading = bench::bestOver([] { (void)contact::ToolGeometry::current(); }, 0.2);
      std::printf("| %d | %d | %d | %d | %.4g | %.4g | %.3g | %d |\n", s * s, vars::intVar("GLSTEUR:NAPAT").get(),
                  ncontp, threads, all.first, all.best, reading, after);
      if (team == 1) break;
    }
  }
  std::printf("\n");
  for (const auto& [name, c] : loops) bench::printChunkCall(name.c_str(), c);
  for (const std::string& line : stages) std::printf("%s\n", line.c_str());
  const double c1 = bench::computePass(1), ct = bench::computePass(team);
  std::printf("register-only pass: 1 thread %.3f s, %d threads %.3f s: %.2f times one\n", c1, team, ct, team * c1 / ct);
  return 0;
}
