// The triangular membrane ITRIA1's kernels against the eight-node element IHEXA1.
// Membranes: 1M random triangles (sides about 1, normals well off the XY-plane, random
// displacements of 5 %), element data of 16 values (REFMEM 1: the operators rebuilt in the
// work array on every call), one point per element. Residual per block: GEOMDM, RCGTDM,
// IFORDM at a given stress; stiffness per block: GEOMDM, GSTFDM, the tangent written into
// its columns, MSTFDM, packed storage (the material laws are not timed). Blocks of MXVREL
// 63 and 128 elements, each thread on its own work, matrix and force arrays, at 1 and 8
// threads, the best of at least 5 runs and 0.5 s after a warm-up. Hexahedra
// (bench/hex_reference.h): 50 x 50 x 40, VRESNL and VSTFNL per integration point in the
// same run. Rows: microseconds per element (membrane)
// and per point (hexahedron); the ratios membrane per element / hexahedron per point and
// the membrane's 8-thread speed-up. Then the phases ELMRDM and ELMADM with material model
// 1 (von Mises, Swift's curve) on 0, 50 and 100 % plastic elements, with the plastic
// updates per second and thread, and the threads' own times in the region; a plain pass
// over the residual phase's bytes (what the memory gives). Blocks are handed out one at a
// time as in the assembly's group loops; "static" takes OpenMP's static runs instead.
// Usage: bench_membrane_element [elements] [kernels|phases] [static]
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_layout.h"
#include "Element/membrane/membrane_phases.h"
#include "Model/element_group.h"
#include "hex_reference.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/steel_law.h"

using namespace kovran;
using namespace kovran::membrane;

namespace {

// Blocks of LEN elements in arrays of the program's rows for them (NV = blockRows(LEN));
// element data lie by element, so a block's offset there counts the elements before it.
struct Sheet {
  int len = 0, nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, data, vol, thick;
  int count(int b) const { return std::min(len, nel - b * len); }
  double* blockData(int b) { return data.data() + size_t(b) * size_t(len) * kDataValuesGeometry; }
};

struct Work {
  std::vector<double> wk, ke, re;
  explicit Work(int nv) : wk(size_t(nv) * kWorkColumns), ke(size_t(nv) * 81), re(size_t(nv) * 9) {}
};

Sheet sheet(int len, int nel) {
  Sheet s;
  const int nv = blockRows(len);
  s.len = len, s.nv = nv, s.nel = nel, s.blocks = (nel + len - 1) / len;
  const size_t values = size_t(s.blocks) * size_t(nv) * 9;
  s.xe.assign(values, 0.0), s.u.assign(values, 0.0);
  s.data.assign(size_t(s.blocks) * size_t(nv) * kDataValuesGeometry, 0.0);
  s.vol.assign(size_t(nel) + 1, 0.0), s.thick.assign(size_t(nel), 1.0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> r(-0.3, 0.3), d(-0.05, 0.05);
  const double base[3][3] = {{0, 0, 0}, {1, 0.1, 0.2}, {0.2, 1, -0.3}};
  for (int e = 0; e < nel; ++e) {
    const size_t at = size_t(e / len) * size_t(nv) * 9 + size_t(e % len);
    const double x0 = 3.0 * (e % 1000), y0 = 3.0 * (e / 1000);
    for (int n = 1; n <= 3; ++n)
      for (int k = 1; k <= 3; ++k) {
        const size_t p = at + size_t(nv) * size_t(nodal(n, k) - 1);
        s.xe[p] = base[n - 1][k - 1] + r(rng) + (k == 1 ? x0 : k == 2 ? y0 : 0.0);
        s.u[p] = d(rng);
      }
  }
  // The element data, block by block (mode 1).
  std::vector<int32_t> gr(21, 0);
  gr[2] = 1, gr[3] = kHistoryValues, gr[4] = kStressComponents, gr[12] = 1, gr[13] = kDataValuesGeometry;
  for (int b = 0; b < s.blocks; ++b) {
    ElementBlock c;
    c.XE = s.xe.data() + size_t(b) * size_t(nv) * 9, c.NV = nv, c.OUT = s.blockData(b), c.VOL = s.vol.data();
    c.TH = s.thick.data() + size_t(b) * size_t(len), c.GR = GroupRecord(gr.data()), c.IEL1 = 1 + b * len;
    c.NEL = s.count(b), c.MODEL = 1, c.NGP = 1, c.LP = kPointValues, c.IMODE = 1;
    ELMIDM(c);
  }
  return s;
}

// The block's operators rebuilt in one thread's work array, and its other views.
struct BlockKernels {
  int nel, ld;
  WorkRows<double> W;
  DataRows<const double> G;
  Operators op;
  WorkRows<const double> u;
  BlockKernels(Sheet& s, Work& w, int b)
      : nel(s.count(b)), ld(s.nv), W{w.wk.data(), ld}, G{s.blockData(b), nel},
        op{{W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld}},
        u{s.u.data() + size_t(b) * size_t(ld) * 9, ld} {
    GEOMDM(nel, G, {W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld});
  }
};

void residual(Sheet& s, Work& w, int b) {
  const BlockKernels k(s, w, b);
  const WorkRows<double>& W = k.W;
  RCGTDM(k.u, k.nel, k.op.grad, W.at(5), W.at(100));
  // A stress of the tensor's order of magnitude (the law is not timed).
  for (int e = 1; e <= k.nel; ++e) W(e, 1) = 1e5 * (W(e, 5) - 1.0), W(e, 2) = 1e5 * (W(e, 6) - 1.0), W(e, 4) = 4e4 * W(e, 8);
  IFORDM({w.re.data(), k.ld}, k.u, k.G, k.nel, k.op, {W.at(50), W.at(53), W.at(83), W.at(86)}, W.at(56), W.at(1));
}

void stiffness(Sheet& s, Work& w, int b) {
  const BlockKernels k(s, w, b);
  const WorkRows<double>& W = k.W;
  const WorkRows<double> ke{w.ke.data(), k.ld};
  GSTFDM(ke, k.nel, k.op.grad, kPackedEntryPos, W.at(1), W.at(10));
  const double D[9] = {2.3e5, 6.9e4, 0, 6.9e4, 2.3e5, 0, 0, 0, 8.1e4};
  for (int c = 0; c < 9; ++c)
    for (int e = 1; e <= k.nel; ++e) W(e, 22 + c) = D[c];
  MSTFDM(ke, k.u, k.G, k.nel, k.op, {W.at(50), W.at(53), W.at(56), W.at(59)}, W.at(62), W.at(89), W.at(22),
         kPackedEntryPos, 1, false);
}

// The phases on the sheet's blocks: model 1 (von Mises, Swift 550 (0.01 + eps)^0.22),
// state per element, the displacement a stretch of 3 % (plastic) or 0.02 % (elastic) of
// the element's own coordinates; FRACTION of the elements plastic.
struct PhaseModel {
  std::vector<double> u, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
  std::vector<double> mst14 = std::vector<double>(20, 0.0);
};

PhaseModel phaseModel(Sheet& s, double fraction) {
  PhaseModel p;
  p.u.assign(s.xe.size(), 0.0);
  p.se.assign(size_t(s.nel) * kPointValues, 0.0);
  p.sd.assign(p.se.size(), 0.0);
  const int every = fraction <= 0.0 ? 0 : int(std::lround(1.0 / fraction));
  for (int e = 0; e < s.nel; ++e) {
    const bool plastic = every > 0 && e % every == 0;
    const double st = plastic ? 0.03 : 0.0002;
    const size_t at = size_t(e / s.len) * size_t(s.nv) * 9 + size_t(e % s.len);
    for (int n = 1; n <= 3; ++n) {
      const size_t px = at + size_t(s.nv) * size_t(nodal(n, 1) - 1), py = at + size_t(s.nv) * size_t(nodal(n, 2) - 1);
      const size_t p1 = at + size_t(s.nv) * size_t(nodal(1, 1) - 1), q1 = at + size_t(s.nv) * size_t(nodal(1, 2) - 1);
      p.u[px] = st * (s.xe[px] - s.xe[p1]);
      p.u[py] = 0.5 * st * (s.xe[py] - s.xe[q1]);
    }
    for (int v : {7, 8, 9, 13, 14, 15}) p.se[size_t(e) * kPointValues + size_t(v - 1)] = 1.0;
  }
  p.gr[2] = 1, p.gr[3] = kHistoryValues, p.gr[4] = kStressComponents, p.gr[12] = 1, p.gr[13] = kDataValuesGeometry;
  const double m[20] = {1, -0.5, 0, 1, 0, 0, 0.75, 0, 0, 0.01, 1.0, -0.44, 0, 0, 0, 550.0 * 550.0, 0, 0, 0, 0};
  std::copy(m, m + 20, p.mst14.begin());
  return p;
}

struct PhaseWork {
  std::vector<double> wk, ke, re;
  std::vector<int32_t> iw;
  explicit PhaseWork(int nv) : wk(size_t(nv) * 300), ke(size_t(nv) * 45), re(size_t(nv) * 9), iw(size_t(nv)) {}
};

ElementBlock phaseCall(Sheet& s, PhaseModel& p, PhaseWork& w, int b) {
  ElementBlock c;
  c.U = p.u.data() + size_t(b) * size_t(s.nv) * 9, c.NV = s.nv, c.KE = w.ke.data(), c.LENELM = 45, c.MXELFR = 9;
  c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = 300, c.IW = w.iw.data(), c.MXIWOK = 1;
  c.SE = p.se.data() + size_t(b) * size_t(s.len) * kPointValues, c.SD = p.sd.data() + size_t(b) * size_t(s.len) * kPointValues;
  c.OUT = s.blockData(b), c.GR = GroupRecord(p.gr.data()), c.IEL1 = 1 + b * s.len, c.NEL = s.count(b), c.MODEL = 1;
  c.PARAM = p.mst14.data();
  return c;
}

// The blocks handed out one at a time, as the assembly's group loops do (schedule
// "dynamic" with chunks of 1), or in OpenMP's static runs ("static" on the command line).
bool staticSchedule = false;

// The threads' own times in the region of the best pass: the fastest and the slowest
// thread's time from the region's start to the end of its last block.
struct Spread {
  double lo = 0.0, hi = 0.0;
};
Spread lastSpread;

// The best of the passes of BLOCK(W[t], b) over the blocks (bench::bestOver); W[t] is
// thread t's own work, set up by the caller.
template <class W, class B>
double blockPasses(int blocks, int threads, std::vector<W>& w, B block) {
  omp_set_num_threads(threads);
  std::vector<double> own(size_t(threads), 0.0), kept(own);
  double best = 1e300;
  bench::bestOver([&] {
    const double dt =
        bench::blockRegion(blocks, threads, staticSchedule, own, [&](int t, int b) { block(w[size_t(t)], b); });
    if (dt < best) best = dt, kept = own;
  });
  lastSpread = {*std::min_element(kept.begin(), kept.end()), *std::max_element(kept.begin(), kept.end())};
  return best;
}

double phaseBest(Sheet& s, PhaseModel& p, int threads, bool stiffness) {
  std::vector<PhaseWork> w(size_t(threads), PhaseWork(s.nv));
  std::vector<char> failed(size_t(threads), 0);
  const double best = blockPasses(s.blocks, threads, w, [&](PhaseWork& pw, int b) {
    const ElementBlock c = phaseCall(s, p, pw, b);
    if (stiffness ? ELMADM(c, membraneModel1Tangent()) : ELMRDM(c, membraneModel1Update()))
      failed[size_t(omp_get_thread_num())] = 1;
  });
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a membrane block failed\n");
  return best;
}

template <class F>
double bestTime(Sheet& s, int threads, F call) {
  std::vector<Work> w(size_t(threads), Work(s.nv));
  return blockPasses(s.blocks, threads, w, [&](Work& wk, int b) { call(s, wk, b); });
}

// A plain pass over the bytes a block of the residual phase reads and writes: the
// displacements, the element data and the point state read, the state's change written.
double streamBest(Sheet& s, PhaseModel& p, int threads) {
  std::vector<char> w(static_cast<size_t>(threads));
  std::vector<double> out(p.sd.size());
  return blockPasses(s.blocks, threads, w, [&](char&, int b) {
    const int n = s.count(b);
    const double* u = p.u.data() + size_t(b) * size_t(s.nv) * 9;
    const double* g = s.blockData(b);
    const double* se = p.se.data() + size_t(b) * size_t(s.len) * kPointValues;
    double* sd = out.data() + size_t(b) * size_t(s.len) * kPointValues;
    uint64_t a = 0;
    for (size_t i = 0; i < size_t(s.nv) * 9; ++i) a ^= std::bit_cast<uint64_t>(u[i]);
    for (size_t i = 0; i < size_t(n) * kDataValuesGeometry; ++i) a ^= std::bit_cast<uint64_t>(g[i]);
    for (size_t i = 0; i < size_t(n) * kPointValues; ++i) sd[i] = se[i];
    if (a == 1) sd[0] = 0.0;  // the reads kept
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int nel = argc > 1 ? std::atoi(argv[1]) : 1000000;
  // [kernels|phases] [static]: one part only; OpenMP's static runs instead of one block at a time.
  bool kernelRows = true, phaseRows = true;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "kernels") phaseRows = false;
    if (arg == "phases") kernelRows = false;
    if (arg == "static") staticSchedule = true;
  }
  DataBaseSetup ds;
  ds.arrayBlocks = true;
  startupDataBase(ds);
  test::steelLaw();
  // A later Newton iteration: the damping factor SKALD1 = 1, the plastic tangent in full.
  vars::intVar("INCITER:ITEI") = 2;
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  vars::intVar("MEMBRAN:MEMTYP") = 1;
  // BIM14 of von Mises: d inv(P) d over 11, 22, 12, d = (1, 1, 1/2).
  const arrays::RealArray bim{arrays::arrayAt("STOFFGB:BIM14")};
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) bim.set(i, j, 0.0);
  bim.set(1, 1, 4.0 / 3.0), bim.set(2, 2, 4.0 / 3.0), bim.set(1, 2, 2.0 / 3.0), bim.set(2, 1, 2.0 / 3.0);
  bim.set(4, 4, 1.0 / 3.0);
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  vars::intVar("ELEMTYP:REFMEM") = 1;
  vars::realVar("MACHZAHL:RECHGN") = 1e-18;
  omp_set_max_active_levels(1);
  std::printf("blocks handed out %s\n", staticSchedule ? "in static runs" : "one at a time");
  std::printf("element,phase,MXVREL,threads,us/element,us/point\n");
  double hexR[2] = {}, hexK[2] = {};
  {
    bench::HexModel m = bench::hexModel(128, 50, 50, 40);
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      hexR[ti] = bench::hexIteration(m, threads, false) / m.nel / bench::kHexNgp;
      std::printf("IHEXA1,residual,128,%d,%.4f,%.4f\n", threads, hexR[ti] * 8e6, hexR[ti] * 1e6);
      hexK[ti] = bench::hexIteration(m, threads, true) / m.nel / bench::kHexNgp;
      std::printf("IHEXA1,stiffness,128,%d,%.4f,%.4f\n", threads, hexK[ti] * 8e6, hexK[ti] * 1e6);
      std::fflush(stdout);
    }
  }
  for (int nv : {63, 128}) {
    if (!kernelRows) break;
    Sheet s = sheet(nv, nel);
    double r[2], k[2];
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      r[ti] = bestTime(s, threads, residual) / nel;
      k[ti] = bestTime(s, threads, stiffness) / nel;
      std::printf("ITRIA1,residual,%d,%d,%.4f,%.4f\n", nv, threads, r[ti] * 1e6, r[ti] * 1e6);
      std::printf("ITRIA1,stiffness,%d,%d,%.4f,%.4f\n", nv, threads, k[ti] * 1e6, k[ti] * 1e6);
      std::fflush(stdout);
    }
    std::printf("MXVREL %d: membrane per element / hexahedron per point: residual %.2f (1 thread) %.2f (8), "
                "stiffness %.2f %.2f; membrane speed-up at 8 threads: residual %.2f, stiffness %.2f\n",
                nv, r[0] / hexR[0], r[1] / hexR[1], k[0] / hexK[0], k[1] / hexK[1], r[0] / r[1], k[0] / k[1]);
  }
  // The phases with material model 1: plastic fractions 0, 50 and 100 %.
  if (phaseRows)
    std::printf("phase,plastic %%,MXVREL,threads,us/element,plastic updates/s per thread,"
                "threads' own times in the region (min-max) / region\n");
  // Room for the law's kept powers, as the group set-up makes it.
  keepMembranePowers(nel);
  for (int nv : {63, 128}) {
    if (!phaseRows) break;
    Sheet s = sheet(nv, nel);
    for (double fraction : {0.0, 0.5, 1.0}) {
      PhaseModel p = phaseModel(s, fraction);
      double r[2], k[2];
      for (int ti = 0; ti < 2; ++ti) {
        const int threads = ti ? 8 : 1;
        r[ti] = phaseBest(s, p, threads, false) / nel;
        const Spread sr = lastSpread;
        k[ti] = phaseBest(s, p, threads, true) / nel;
        const Spread sk = lastSpread;
        const double rate = fraction > 0 ? fraction / (r[ti] * threads) : 0.0;
        std::printf("ELMRDM,%.0f,%d,%d,%.4f,%.3g,%.2f-%.2f\n", 100 * fraction, nv, threads, r[ti] * 1e6, rate,
                    sr.lo / (r[ti] * nel), sr.hi / (r[ti] * nel));
        std::printf("ELMADM,%.0f,%d,%d,%.4f,,%.2f-%.2f\n", 100 * fraction, nv, threads, k[ti] * 1e6,
                    sk.lo / (k[ti] * nel), sk.hi / (k[ti] * nel));
        std::fflush(stdout);
      }
      std::printf("MXVREL %d, %.0f %% plastic: per element / hexahedron per point: residual %.2f (1 thread) %.2f (8), "
                  "stiffness %.2f %.2f; speed-up at 8 threads: residual %.2f, stiffness %.2f\n",
                  nv, 100 * fraction, r[0] / hexR[0], r[1] / hexR[1], k[0] / hexK[0], k[1] / hexK[1], r[0] / r[1],
                  k[0] / k[1]);
    }
    // Register-only work and the phase's bytes in a plain pass: what the machine gives the team.
    const double c1 = bench::computePass(1), c8 = bench::computePass(8);
    std::printf("MXVREL %d: register-only work, the same on every thread: 8 threads %.2f times one\n", nv,
                8.0 * c1 / c8);
    PhaseModel p = phaseModel(s, 0.0);
    const double bytes = double(9 + kDataValuesGeometry + 2 * kPointValues) * 8.0;
    double t[2];
    for (int ti = 0; ti < 2; ++ti) t[ti] = streamBest(s, p, ti ? 8 : 1) / nel;
    std::printf("MXVREL %d: a plain pass over the residual phase's %.0f bytes per element: %.4f / %.4f us per "
                "element (1 / 8 threads, %.1f / %.1f GB/s), speed-up %.2f\n",
                nv, bytes, t[0] * 1e6, t[1] * 1e6, bytes / t[0] * 1e-9, bytes / t[1] * 1e-9, t[0] / t[1]);
  }
  return 0;
}
