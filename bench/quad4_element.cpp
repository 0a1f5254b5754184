// The quadrilaterals IQUAD2 / IQUAD1 against the eight-node IHEXA1 in the same run: one
// Newton iteration of a block is the residual phase followed by the stiffness phase, as the
// recovery and the assembly call them; blocks of NV = MXVREL elements, one block per loop
// iteration, each thread on its own matrix, force and work arrays. The quadrilaterals: nx x
// ny cells (nodes moved by up to 0.1 of the spacing, radii from 10 on), stretched by 1.0002
// (elastic at every point), model 4, packed storage; the hexahedra: the yardstick cube of
// hexa8_block.h (NLAGE 2). Rows: option 0 and 2 (SELRED) of both, MXVREL 32 to 256, 1 and 8
// threads; microseconds per integration point (best of 5), the ratio quadrilateral /
// hexahedron, and the 8-thread speed-up next to that of a plain pass over the quadrilaterals'
// point records and nodal arrays (the host's ceiling in the same minutes).
// Usage: bench_quad4_element [nx ny]   (default 400 x 250: 100k elements)
#include <omp.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/quad4/quad4_element.h"
#include "Element/quad4/quad4_layout.h"
#include "hexa8_block.h"
#include "startup/variable_blocks.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {

constexpr int kNpt = 4, kLp = 18, kType = 5;

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Work {
  std::vector<double> ke, re, wk;
  std::vector<int32_t> iw;
  Work(int nv, int len, int fr, int cols)
      : ke(size_t(nv) * len), re(size_t(nv) * fr), wk(size_t(nv) * cols), iw(size_t(nv) * 2) {}
};

struct QuadModel {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, du, xc, xm, se, sd, th;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
};

QuadModel quadModel(int nv, int nx, int ny) {
  QuadModel m;
  m.nv = nv, m.nel = nx * ny, m.blocks = (m.nel + nv - 1) / nv;
  const size_t nodal = size_t(m.blocks) * size_t(nv) * 12;
  for (auto* v : {&m.xe, &m.u, &m.du, &m.xc, &m.xm}) v->assign(nodal, 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  std::vector<double> node(size_t(nx + 1) * (ny + 1) * 2);
  for (double& v : node) v = shift(rng);
  auto at = [&](int i, int j) { return size_t(i + (nx + 1) * j) * 2; };
  const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
  const double lam = 1.0002, lt = 1.0 / lam;
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = e / nx;
    const size_t base = size_t(e / nv) * size_t(nv) * 12 + size_t(e % nv);
    for (int a = 0; a < 4; ++a) {
      const size_t p = at(i + di[a], j + dj[a]);
      const double x[2] = {10.0 + i + di[a] + node[p], double(j + dj[a]) + node[p + 1]};
      const double d[2] = {(lam - 1) * x[0], (lt - 1) * x[1]};
      for (int c = 0; c < 2; ++c) {
        const size_t pos = base + size_t(nv) * size_t(quad4::nodal(a + 1, c + 1) - 1);
        m.xe[pos] = x[c], m.u[pos] = m.du[pos] = d[c];
        m.xc[pos] = x[c] + d[c], m.xm[pos] = m.xc[pos] - 0.5 * d[c];
      }
    }
  }
  m.se.assign(size_t(m.nel) * kNpt * kLp, 0.0);
  for (size_t p = 0; p < size_t(m.nel) * kNpt; ++p)
    for (int c : {5, 6, 7, 9, 10, 11}) m.se[p * kLp + size_t(c - 1)] = 1.0;
  m.sd.assign(m.se.size(), 0.0);
  m.th.assign(size_t(m.blocks) * size_t(nv), 1.0);
  m.gr[2] = kNpt, m.gr[3] = 10, m.gr[4] = 4, m.gr[12] = 1;
  return m;
}

ElementBlock quadCall(QuadModel& m, Work& w, int b) {
  ElementBlock c;
  const size_t off = size_t(b) * size_t(m.nv) * 12, st = size_t(b) * size_t(m.nv) * kNpt * kLp;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.DU = m.du.data() + off;
  c.XC = m.xc.data() + off, c.XM = m.xm.data() + off, c.TH = m.th.data() + size_t(b) * size_t(m.nv);
  c.NV = m.nv, c.KE = w.ke.data(), c.LENELM = 78, c.MXELFR = 12, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = 400, c.IW = w.iw.data(), c.MXIWOK = 2, c.SE = m.se.data() + st, c.SD = m.sd.data() + st;
  c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.nv, c.NEL = std::min(m.nv, m.nel - b * m.nv), c.MODEL = 4;
  return c;
}

// The hexahedra's current and mid-increment coordinates for the B-bar mode.
struct HexCoords {
  std::vector<double> xc, xm;
  explicit HexCoords(const bench::HexModel& m) : xc(m.xe.size()), xm(m.xe.size()) {
    for (size_t i = 0; i < m.xe.size(); ++i) xc[i] = m.xe[i] + m.u[i], xm[i] = xc[i] - 0.5 * m.du[i];
  }
};

template <class F>
double best(int blocks, int threads, F call) {
  omp_set_num_threads(threads);
  double t = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < blocks; ++b) call(omp_get_thread_num(), b);
    t = std::min(t, seconds() - t0);
  }
  return t;
}

void setOption(int option) {
  vars::logVar("ELEMTYP:SELRED") = option == 2;
  vars::intVar("ELEMTYP:CDILAT") = 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int nx = argc > 2 ? std::atoi(argv[1]) : 400, ny = argc > 2 ? std::atoi(argv[2]) : 250;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  test::steelLaw(210000.0, 0.3);
  vars::intVar("STOFFGB:SYMFLA") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("ITEI") = 2;
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  omp_set_max_active_levels(1);
  const int hexCells = 50;  // 50 x 50 x 40 hexahedra, 8 points each
  std::printf("quadrilaterals %d (4 points), hexahedra %d (8 points), elastic\n", nx * ny, hexCells * hexCells * 40);
  std::printf("option,MXVREL,threads,quad us/point,hexa us/point,ratio,quad speed-up,plain-pass speed-up\n");
  for (int option : {0, 2})
    for (int nv : {32, 64, 128, 256}) {
      setOption(option);
      QuadModel q = quadModel(nv, nx, ny);
      bench::HexModel h = bench::hexModel(nv, hexCells, hexCells, 40);
      HexCoords hc(h);
      double tq[2] = {}, th[2] = {}, tp[2] = {};
      for (int ti = 0; ti < 2; ++ti) {
        const int threads = ti == 0 ? 1 : 8;
        std::vector<Work> wq(size_t(threads), Work(nv, 78, 12, 400)), wh(size_t(threads), Work(nv, 300, 24, 600));
        tq[ti] = best(q.blocks, threads, [&](int t, int b) {
          const ElementBlock c = quadCall(q, wq[size_t(t)], b);
          if (ELMRRS(c, kType) || ELMARS(c, kType)) std::abort();
        });
        th[ti] = best(h.blocks, threads, [&](int t, int b) {
          Work& w = wh[size_t(t)];
          ElementBlock c = bench::hexCall(h, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b);
          const size_t off = size_t(b) * size_t(h.nv) * 24;
          c.XC = hc.xc.data() + off, c.XM = hc.xm.data() + off;
          if (VRESNL(c) || VSTFNL(c)) std::abort();
        });
        // A plain pass over the records and nodal arrays the phases read and write.
        std::vector<double> out(q.sd.size());
        tp[ti] = best(q.blocks, threads, [&](int, int b) {
          const size_t st = size_t(b) * size_t(nv) * kNpt * kLp, off = size_t(b) * size_t(nv) * 12;
          uint64_t a = 0;
          for (size_t i = 0; i < size_t(nv) * 12; ++i)
            a ^= std::bit_cast<uint64_t>(q.xe[off + i]) ^ std::bit_cast<uint64_t>(q.u[off + i]);
          const size_t n = size_t(std::min(nv, q.nel - b * nv)) * kNpt * kLp;
          for (size_t i = 0; i < n; ++i) out[st + i] = q.se[st + i];
          if (a == 1) out[st] = 0.0;
        });
      }
      for (int ti = 0; ti < 2; ++ti) {
        const double pq = tq[ti] / (double(q.nel) * kNpt) * 1e6, ph = th[ti] / (double(h.nel) * 8) * 1e6;
        std::printf("%d,%d,%d,%.4f,%.4f,%.2f,%s,%s\n", option, nv, ti == 0 ? 1 : 8, pq, ph, pq / ph,
                    ti == 1 ? std::to_string(tq[0] / tq[1]).c_str() : "-",
                    ti == 1 ? std::to_string(tp[0] / tp[1]).c_str() : "-");
      }
      std::fflush(stdout);
    }
  setOption(0);
  return 0;
}
