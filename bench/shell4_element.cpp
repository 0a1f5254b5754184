// The four-node shell IQSHL1 against the eight-node element IHEXA1: residual and stiffness.
// Shells: a sheet of 100k elements (316 x 317, nodes moved in the plane by up to 10 % of
// the spacing, thickness 0.05), stretched by 1.0002 with a small bending and twist, NLAGE 5
// Gauss points (20 points per element), an elastic law with the interface of the shell's
// laws (S = lambda tr E I + 2 mu E). Hexahedra: 50 x 50 x 40, model 4 elastic (stretch
// 1.0002), NLAGE 2 (8 points). One residual call per block (ELMRQ4, VRESNL), then one
// stiffness call per block (ELMAQ4 with model 1's elastic tangent, VSTFNL), symmetric packed
// storage (LSSODU 1, SYMFLA 1); blocks of MXVREL elements, each thread on its own force,
// matrix and work arrays; nodal arrays gathered once before the timing; best of 3 runs.
// Rows: microseconds per element and per integration point, MXVREL 32 to 256 for the shell
// (block lengths, in arrays of the program's rows for them: 40, 72, 136, 264),
// 128 for the hexahedron, at 1 and 8 threads. Last ATTRA4's two sparse passes against a
// dense T^T K T (element innermost) on blocks of 128 random matrices, one thread.
// Usage: bench_shell4_element [nx ny]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell4/shell4_stiffness.h"
#include "Element/shell4/shell4_stiffness_kernels.h"
#include "Model/element_group.h"
#include "startup/variable_blocks.h"
#include "hexa8_block.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {
constexpr double kE = 210000.0, kNu = 0.3;
constexpr int kNlage = 5, kShellNpv = 14, kShellNps = 4 * kNlage * kShellNpv;
using bench::kHexNgp;

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool elasticLaw(const ShellLawCall& c) {
  const double lambda = c.nu * c.E / ((1 + c.nu) * (1 - 2 * c.nu)), mu = c.E / (2 * (1 + c.nu));
  for (int32_t e = 0; e < c.NB; ++e) {
    const double e11 = (c.C[e] - 1) / 2, e22 = (c.C[e + c.LD] - 1) / 2, e33 = (c.C[e + 2 * c.LD] - 1) / 2;
    const double tr = e11 + e22 + e33;
    c.stress[e] = lambda * tr + 2 * mu * e11;
    c.stress[e + c.LD] = lambda * tr + 2 * mu * e22;
    c.stress[e + 2 * c.LD] = lambda * tr + 2 * mu * e33;
    c.stress[e + 3 * c.LD] = mu * c.C[e + 3 * c.LD];
  }
  return false;
}

// Model 1's record: isotropic Hill form over Y = 200 (only its elastic tangent is timed).
const std::vector<double> kMst14 = {1 / 200.0, -0.5 / 200.0, -0.5 / 200.0, 1 / 200.0, -0.5 / 200.0, 1 / 200.0,
                                    1.5 / 200.0, 0, 0, 1.0, 10.0, -0.4, 0, 0, 0, 200.0, 0, 0, 0, 0};

struct Model {
  int len = 0, nv = 0, nel = 0, blocks = 0;  // elements per block, rows of the block arrays
  std::vector<double> xe, u, du, se, sd, out, vol;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
};

struct Work {
  std::vector<double> re, wk, ke;
  std::vector<int32_t> iw;
  Work(int nv, int cols) : re(size_t(nv) * 24), wk(size_t(nv) * size_t(cols)), ke(size_t(nv) * 576), iw(size_t(nv) * 2) {}
};

// Blocks of LEN elements in arrays of the program's rows for them (blockRows).
Model shellModel(int len, int nx, int ny) {
  Model m;
  const int nv = blockRows(len);
  m.len = len, m.nv = nv, m.nel = nx * ny, m.blocks = (m.nel + len - 1) / len;
  const size_t nodal = size_t(m.blocks) * size_t(nv) * 24;
  m.xe.assign(nodal, 0.0), m.u.assign(nodal, 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  std::vector<double> node(size_t(nx + 1) * size_t(ny + 1) * 2);
  for (size_t i = 0; i < node.size(); ++i) node[i] = shift(rng);
  const double t = 0.05;
  const int di[4] = {1, 0, 0, 1}, dj[4] = {1, 1, 0, 0};
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = e / nx;
    const size_t base = size_t(e / len) * size_t(nv) * 24 + size_t(e % len);
    for (int n = 0; n < 4; ++n) {
      const size_t p = size_t(i + di[n] + (nx + 1) * (j + dj[n])) * 2;
      const double x = i + di[n] + node[p], y = j + dj[n] + node[p + 1];
      for (int face = 0; face < 2; ++face) {
        const double z = face ? t / 2 : -t / 2;
        const double X[3] = {x, y, z};
        // Stretch, bending and twist of the current configuration.
        const double w = 1e-5 * (x * x + x * y);
        const double U[3] = {1.0002 * x - 2e-5 * x * z, y - 1e-5 * y * z, z + w};
        for (int c = 0; c < 3; ++c) {
          const size_t pos = base + size_t(nv) * size_t(shell4::faceNode(n + 1 + 4 * face, c + 1) - 1);
          m.xe[pos] = X[c];
          m.u[pos] = U[c];
        }
      }
    }
  }
  m.se.assign(size_t(m.nel) * kShellNps, 0.0), m.sd.assign(m.se.size(), 0.0);
  m.out.assign(size_t(m.blocks) * size_t(nv) * shell4::kOutputValues, 0.0);
  m.vol.assign(size_t(m.nel) + 1, 0.0);
  m.gr[2] = 4, m.gr[3] = 6, m.gr[4] = 4, m.gr[12] = kNlage, m.gr[13] = shell4::kOutputValues;
  return m;
}

ElementBlock shellCall(Model& m, Work& w, int b, int mode) {
  ElementBlock c;
  const size_t off = size_t(b) * size_t(m.nv) * 24;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.NV = m.nv, c.MXELFR = 24, c.RE = w.re.data();
  c.WK = w.wk.data(), c.MXRWOK = 770, c.IW = w.iw.data(), c.MXIWOK = 2;
  c.KE = w.ke.data(), c.LENELM = 576, c.PARAM = kMst14.data();
  // Element data by element: the blocks' offsets count the elements before them.
  c.SE = m.se.data() + size_t(b) * size_t(m.len) * kShellNps, c.SD = m.sd.data() + size_t(b) * size_t(m.len) * kShellNps;
  c.OUT = m.out.data() + size_t(b) * size_t(m.len) * shell4::kOutputValues, c.VOL = m.vol.data();
  c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.len, c.NEL = std::min(m.len, m.nel - b * m.len), c.MODEL = 1;
  c.NGP = 4 * kNlage, c.LP = kShellNpv, c.IMODE = mode;
  return c;
}

ElementBlock hexCall(bench::HexModel& m, Work& w, int b) {
  return bench::hexCall(m, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b);
}

template <class F>
double bestOf3(int blocks, int threads, int cols, int nv, F call) {
  omp_set_num_threads(threads);
  std::vector<Work> w(size_t(threads), Work(nv, cols));
  std::vector<char> failed(size_t(threads), 0);
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < blocks; ++b) {
      const int t = omp_get_thread_num();
      if (call(w[size_t(t)], b)) failed[size_t(t)] = 1;
    }
    best = std::min(best, seconds() - t0);
  }
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a block failed\n");
  return best;
}

// ATTRA4 against a dense T^T K T with the same element-innermost loops, on blocks of 128.
void attra4Passes() {
  constexpr int nv = 128, blocks = 400;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> k0(size_t(nv) * 576), k(k0.size()), out(size_t(nv) * shell4::kOutputValues, 0.0);
  std::vector<double> wk(size_t(nv) * 770), dense(size_t(nv) * 576);
  for (double& v : k0) v = u(rng);
  for (int e = 0; e < nv; ++e) out[size_t(e) + size_t(nv) * size_t(shell4::kOutRefThickness.first - 1)] = 0.05;
  // T (mid-surface row r, face column c), one value per element of thickness 0.05.
  double T[24][24] = {};
  for (int n = 1; n <= 4; ++n)
    for (int c = 1; c <= 3; ++c) {
      const int lo = shell4::triple(n, c) - 1, hi = 12 + lo;
      const int ru = shell4::cornerForce(n, c, false) - 1, rd = shell4::cornerForce(n, c, true) - 1;
      T[ru][lo] = T[ru][hi] = 0.5, T[rd][lo] = -20.0, T[rd][hi] = 20.0;
    }
  const shell4::MatrixView ke{k.data(), nv, 24};
  double sparse = 1e30, full = 1e30, copy = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    double t0 = seconds();
    for (int b = 0; b < blocks; ++b) {
      k = k0;
      if (k[size_t(b)] == 1e300) std::printf("!");  // keeps the copy
    }
    copy = std::min(copy, seconds() - t0);
    t0 = seconds();
    for (int b = 0; b < blocks; ++b) {
      k = k0;
      shell4::ATTRA4(ke, shell4::OutputView{out.data(), nv}, nv, shell4::WorkView{wk.data(), nv},
                     shell4::kWorkMatrixRows.first, shell4::kWorkInverseThickness.first);
    }
    sparse = std::min(sparse, seconds() - t0);
    t0 = seconds();
    for (int b = 0; b < blocks; ++b) {
      k = k0;
      // (T^T K) into dense, then (T^T K) T back into k.
      for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
          double* d = dense.data() + size_t(nv) * size_t(i + 24 * j);
          std::fill_n(d, nv, 0.0);
          for (int r = 0; r < 24; ++r) {
            const double* kr = k.data() + size_t(nv) * size_t(r + 24 * j);
            for (int e = 0; e < nv; ++e) d[e] += T[r][i] * kr[e];
          }
        }
      for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
          double* o = k.data() + size_t(nv) * size_t(i + 24 * j);
          std::fill_n(o, nv, 0.0);
          for (int c = 0; c < 24; ++c) {
            const double* d = dense.data() + size_t(nv) * size_t(i + 24 * c);
            for (int e = 0; e < nv; ++e) o[e] += d[e] * T[c][j];
          }
        }
    }
    full = std::min(full, seconds() - t0);
  }
  sparse -= copy, full -= copy;
  const double per = 1e6 / (double(blocks) * nv);
  std::printf("ATTRA4 two sparse passes %.3f us/element, dense T^T K T %.3f us/element: %.1f times faster\n",
              sparse * per, full * per, full / sparse);
}

}  // namespace

int main(int argc, char** argv) {
  const int nx = argc > 2 ? std::atoi(argv[1]) : 316, ny = argc > 2 ? std::atoi(argv[2]) : 317;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  fourNodeShellTables();
  test::steelLaw(kE, kNu);
  omp_set_max_active_levels(1);
  vars::intVar("INCITER:ITEI") = 1;  // first iteration: the elastic tangent, no SKALFK
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  const ShellLaw law = elasticLaw;
  std::printf("element,phase,MXVREL,threads,us/element,us/point\n");
  double hex[2] = {}, shell128[2] = {}, hexK[2] = {}, shellK128[2] = {};
  {
    bench::HexModel m = bench::hexModel(128, 50, 50, 40);
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      hex[ti] = bestOf3(m.blocks, threads, 600, m.nv, [&](Work& w, int b) { return VRESNL(hexCall(m, w, b)); }) / m.nel;
      std::printf("IHEXA1,residual,128,%d,%.3f,%.4f\n", threads, hex[ti] * 1e6, hex[ti] / kHexNgp * 1e6);
      hexK[ti] = bestOf3(m.blocks, threads, 600, m.nv, [&](Work& w, int b) { return VSTFNL(hexCall(m, w, b)); }) / m.nel;
      std::printf("IHEXA1,stiffness,128,%d,%.3f,%.4f\n", threads, hexK[ti] * 1e6, hexK[ti] / kHexNgp * 1e6);
    }
  }
  for (int len : {32, 64, 128, 256}) {
    Model m = shellModel(len, nx, ny);
    const int nv = m.nv;
    {
      Work w(nv, 770);
      for (int b = 0; b < m.blocks; ++b) ELMIQ4(shellCall(m, w, b, 2));
    }
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      const double t =
          bestOf3(m.blocks, threads, 770, nv, [&](Work& w, int b) { return ELMRQ4(shellCall(m, w, b, 0), law); }) /
          m.nel;
      if (len == 128) shell128[ti] = t;
      std::printf("IQSHL1,residual,%d,%d,%.3f,%.4f\n", len, threads, t * 1e6, t / (4 * kNlage) * 1e6);
      // The stiffness of the states the residual calls left.
      const double k =
          bestOf3(m.blocks, threads, 770, nv, [&](Work& w, int b) { return ELMAQ4(shellCall(m, w, b, 0)); }) / m.nel;
      if (len == 128) shellK128[ti] = k;
      std::printf("IQSHL1,stiffness,%d,%d,%.3f,%.4f\n", len, threads, k * 1e6, k / (4 * kNlage) * 1e6);
      std::fflush(stdout);
    }
  }
  std::printf("per point, shell / hexahedron at MXVREL 128: 1 thread %.2f, 8 threads %.2f; shell speed-up %.2f\n",
              (shell128[0] / 20) / (hex[0] / 8), (shell128[1] / 20) / (hex[1] / 8), shell128[0] / shell128[1]);
  std::printf("stiffness per point, shell / hexahedron at MXVREL 128: 1 thread %.2f, 8 threads %.2f; shell speed-up %.2f\n",
              (shellK128[0] / 20) / (hexK[0] / 8), (shellK128[1] / 20) / (hexK[1] / 8), shellK128[0] / shellK128[1]);
  attra4Passes();
  return 0;
}
