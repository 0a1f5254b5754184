// The nonlinear eight-node element IHEXA1 on a cube of 100k elements (50 x 50 x 40, nodes
// moved by up to 10 % of the spacing), model 4 with the built-in "STANDARD" flow curve,
// NLAGE 2 (8 points), packed symmetric tangent with plastic weight 1. One Newton iteration
// of a block is VRESNL (stress update, internal forces) followed by VSTFNL (tangent), as the
// recovery and the assembly call them; blocks of NV = MXVREL elements, one block per loop
// iteration, each thread on its own matrix, force and work arrays; the nodal arrays are
// gathered once before the timing. Rows: the standard mode on all-elastic (stretch 1.0002)
// and all-plastic (stretch 1.02 with a shear) blocks at 1 and 8 threads; the two B-bar modes
// (SELRED, CDILAT = 1) on the same blocks; MXVREL 16 to 256 in the standard mode on the
// plastic blocks. Best of 3 runs; microseconds per element and Newton iteration, GFLOP/s of
// the estimated operation counts (standard mode only).
// Usage: bench_hexa8_nonlinear [nx ny nz]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "startup/variable_blocks.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {
constexpr double kE = 210000.0, kNu = 0.3;
constexpr int kNgp = 8, kLp = 22;

// Operations per point, estimated from the loop bodies of the kernels (a multiply or add
// is one, a logarithm, power or exponential one each): residual 1890 elastic / 2840
// plastic (VJACOB 314, VGREEN 370, ISOTA 580 / 1530, VBETAL 310, VRH1MK 300); tangent 7200
// elastic / 8800 plastic (ISOTMA 230 / 1830, VJACOB 314, VBETAL 460, VKM1MK 5256, VGEOMA 940).
constexpr double kFlopElastic = kNgp * (1890.0 + 7200.0), kFlopPlastic = kNgp * (2840.0 + 8800.0);

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Work {
  std::vector<double> ke, re, wk;
  std::vector<int32_t> iw;
  explicit Work(int nv)
      : ke(size_t(nv) * 300), re(size_t(nv) * 24), wk(size_t(nv) * 600), iw(size_t(nv) * 2) {}
};

// Gathered nodal arrays of every block (reference, total and incremental displacement,
// current and mid-increment coordinates) and the point states of every element.
struct Model {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, du, xc, xm, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0);
};

Model buildModel(int nv, int nx, int ny, int nz, bool plastic) {
  Model m;
  m.nv = nv;
  m.nel = nx * ny * nz;
  m.blocks = (m.nel + nv - 1) / nv;
  const size_t nodalSize = size_t(m.blocks) * size_t(nv) * 24;
  for (auto* v : {&m.xe, &m.u, &m.du, &m.xc, &m.xm}) v->assign(nodalSize, 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  std::vector<double> node(size_t(nx + 1) * (ny + 1) * (nz + 1) * 3);
  for (size_t i = 0; i < node.size(); ++i) node[i] = shift(rng);
  auto at = [&](int i, int j, int k) { return size_t(i + (nx + 1) * (j + (ny + 1) * k)) * 3; };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) node[at(i, j, k)] += i, node[at(i, j, k) + 1] += j, node[at(i, j, k) + 2] += k;
  // Homogeneous stretch lam along x, lateral 1/sqrt(lam), and a shear in the plastic case.
  const double lam = plastic ? 1.02 : 1.0002, lt = 1.0 / std::sqrt(lam), shear = plastic ? 0.004 : 0.0;
  const int di[8] = {0, 1, 1, 0, 0, 1, 1, 0}, dj[8] = {0, 0, 1, 1, 0, 0, 1, 1}, dk[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const size_t base = size_t(e / nv) * size_t(nv) * 24 + size_t(e % nv);
    double x[3];
    for (int a = 0; a < 8; ++a) {
      for (int c = 0; c < 3; ++c) x[c] = node[at(i + di[a], j + dj[a], k + dk[a]) + size_t(c)];
      const double d[3] = {(lam - 1) * x[0] + shear * x[1], (lt - 1) * x[1], (lt - 1) * x[2]};
      for (int c = 0; c < 3; ++c) {
        const size_t pos = base + size_t(nv) * size_t(hexa8::nodal(a + 1, c + 1) - 1);
        m.xe[pos] = x[c], m.u[pos] = m.du[pos] = d[c];
        m.xc[pos] = x[c] + d[c], m.xm[pos] = m.xc[pos] - 0.5 * d[c];
      }
    }
  }
  m.se.assign(size_t(m.nel) * kNgp * kLp, 0.0);
  for (size_t p = 0; p < size_t(m.nel) * kNgp; ++p)
    for (int c : {7, 8, 9, 13, 14, 15}) m.se[p * kLp + size_t(c - 1)] = 1.0;  // C = I, G = I
  m.sd.assign(m.se.size(), 0.0);
  m.gr[2] = 4, m.gr[3] = kLp, m.gr[4] = 0, m.gr[12] = 2;
  return m;
}

ElementBlock blockCall(Model& m, Work& w, int b) {
  ElementBlock c;
  const size_t off = size_t(b) * size_t(m.nv) * 24, st = size_t(b) * size_t(m.nv) * kNgp * kLp;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.DU = m.du.data() + off;
  c.XC = m.xc.data() + off, c.XM = m.xm.data() + off;
  c.NV = m.nv, c.KE = w.ke.data(), c.LENELM = 300, c.MXELFR = 24, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = 600, c.IW = w.iw.data(), c.MXIWOK = 2, c.SE = m.se.data() + st, c.SD = m.sd.data() + st;
  c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.nv, c.NEL = std::min(m.nv, m.nel - b * m.nv), c.MODEL = 4;
  return c;
}

// Best of 3 runs of one Newton iteration over all blocks, in seconds.
double newtonIteration(Model& m, int threads) {
  omp_set_num_threads(threads);
  std::vector<Work> w(size_t(threads), Work(m.nv));
  std::vector<char> failed(static_cast<size_t>(threads), 0);
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < m.blocks; ++b) {
      const int t = omp_get_thread_num();
      const ElementBlock c = blockCall(m, w[size_t(t)], b);
      if (VRESNL(c) || VSTFNL(c)) failed[size_t(t)] = 1;
    }
    best = std::min(best, seconds() - t0);
  }
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a block failed\n");
  return best;
}

void setMode(int mode) {  // 0 standard, 1 SELRED, 2 CDILAT = 1
  vars::logVar("ELEMTYP:SELRED") = mode == 1;
  vars::intVar("ELEMTYP:CDILAT") = mode == 2 ? 1 : 0;
}
const char* kModeName[3] = {"standard", "SELRED", "CDILAT"};
}  // namespace

int main(int argc, char** argv) {
  const int nx = argc > 3 ? std::atoi(argv[1]) : 50, ny = argc > 3 ? std::atoi(argv[2]) : 50,
            nz = argc > 3 ? std::atoi(argv[3]) : 40;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  test::steelLaw(kE, kNu);
  vars::intVar("STOFFGB:SYMFLA") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;  // packed element matrices (300 entries)
  vars::intVar("ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 0;
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  omp_set_max_active_levels(1);  // the kernels' own regions stay on the calling thread
  std::printf("elements %d, NLAGE 2\n", nx * ny * nz);
  std::printf("mode,state,MXVREL,threads,us/element,GFLOP/s\n");
  double ref[2][3][2] = {};  // [plastic][mode][threads 1, 8]
  for (int plastic = 0; plastic <= 1; ++plastic) {
    Model m = buildModel(128, nx, ny, nz, plastic == 1);
    for (int mode = 0; mode < 3; ++mode) {
      setMode(mode);
      for (int ti = 0; ti < 2; ++ti) {
        const int threads = ti == 0 ? 1 : 8;
        const double t = newtonIteration(m, threads);
        ref[plastic][mode][ti] = t;
        const double flop = plastic ? kFlopPlastic : kFlopElastic;
        if (mode == 0)
          std::printf("%s,%s,128,%d,%.2f,%.2f\n", kModeName[mode], plastic ? "plastic" : "elastic", threads,
                      t / m.nel * 1e6, flop * m.nel / t * 1e-9);
        else
          std::printf("%s,%s,128,%d,%.2f,\n", kModeName[mode], plastic ? "plastic" : "elastic", threads,
                      t / m.nel * 1e6);
      }
    }
    std::fflush(stdout);
  }
  for (int plastic = 0; plastic <= 1; ++plastic)
    for (int ti = 0; ti < 2; ++ti)
      std::printf("%s, %d threads: SELRED / standard %.2f, CDILAT / standard %.2f, standard speed-up %s\n",
                  plastic ? "plastic" : "elastic", ti == 0 ? 1 : 8, ref[plastic][1][ti] / ref[plastic][0][ti],
                  ref[plastic][2][ti] / ref[plastic][0][ti],
                  ti == 1 ? std::to_string(ref[plastic][0][0] / ref[plastic][0][1]).c_str() : "-");
  setMode(0);
  std::printf("MXVREL sweep, standard, plastic\n");
  for (int threads : {1, 8})
    for (int nv : {16, 32, 64, 128, 256}) {
      Model m = buildModel(nv, nx, ny, nz, true);
      const double t = newtonIteration(m, threads);
      std::printf("standard,plastic,%d,%d,%.2f,%.2f\n", nv, threads, t / m.nel * 1e6, kFlopPlastic * m.nel / t * 1e-9);
      std::fflush(stdout);
    }
  return 0;
}
