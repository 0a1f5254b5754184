// The linear eight-node element IHEXA2 on a cube of 100k elements (50 x 50 x 40, nodes moved
// by up to 10 % of the spacing): VSTFLN (stiffness) and VRESLN (internal forces) per element
// on 1 and 8 threads, blocks of NV = MXVREL = 128 elements, one block per loop iteration and
// each thread on its own work, matrix and force arrays (as the dispatcher runs them); the
// nodal arrays are gathered once before the timing. Then VKSTIF's closed form against a
// generic B^T D B (B and D formed, D B, then the upper triangle of B^T (D B)) on the same
// derivatives, one thread. Best of 3 runs; microseconds per element and GFLOP/s of the
// counted operations.
// Usage: bench_hexa8_linear [nx ny nz]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_kernels.h"
#include "Element/hexa8/hexa8_layout.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
constexpr int kNv = 128;
constexpr double kE = 210000.0, kNu = 0.3;

// Operations per element, counted from the loop bodies (a multiply or an add is one):
// VJACOB 314 per point (J 144, det and inverse 50, derivatives 120); VKSTIF 1644 per point
// (108 entries of 7, 24 of 2, 168 of 5); the weighted sum into KE 600 per point; VHOOKE 279
// and the weighted sum into RE 48 per point; the generic product 1728 (D B) + 3300 (B^T D B).
constexpr double kFlopStiffness = 8 * (314 + 1644 + 600);
constexpr double kFlopResidual = 8 * (314 + 279 + 48);
constexpr double kFlopClosed = 1644, kFlopGeneric = 1728 + 3300;

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One thread's arrays of a block call.
struct Work {
  std::vector<double> ke = std::vector<double>(size_t(kNv) * 300), re = std::vector<double>(size_t(kNv) * 24),
                      wk = std::vector<double>(size_t(kNv) * 400);
};

// The gathered nodal arrays of every block and the point states of every element.
struct Model {
  int nel = 0, blocks = 0;
  std::vector<double> xe, u, du, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0);
};

Model buildModel(int nx, int ny, int nz) {
  Model m;
  m.nel = nx * ny * nz;
  m.blocks = (m.nel + kNv - 1) / kNv;
  const size_t nodalSize = size_t(m.blocks) * kNv * 24;
  m.xe.assign(nodalSize, 0.0), m.u.assign(nodalSize, 0.0), m.du.assign(nodalSize, 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  std::vector<double> node(size_t(nx + 1) * (ny + 1) * (nz + 1) * 3);
  for (size_t i = 0; i < node.size(); ++i) node[i] = shift(rng);
  auto at = [&](int i, int j, int k) { return size_t(i + (nx + 1) * (j + (ny + 1) * k)) * 3; };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        node[at(i, j, k)] += i, node[at(i, j, k) + 1] += j, node[at(i, j, k) + 2] += k;
      }
  const int di[8] = {0, 1, 1, 0, 0, 1, 1, 0}, dj[8] = {0, 0, 1, 1, 0, 0, 1, 1}, dk[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int e = 0; e < m.nel; ++e) {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const size_t blk = size_t(e / kNv), row = size_t(e % kNv);
    for (int a = 0; a < 8; ++a)
      for (int c = 0; c < 3; ++c) {
        const size_t pos = blk * kNv * 24 + row + size_t(kNv) * size_t(hexa8::nodal(a + 1, c + 1) - 1);
        const double x = node[at(i + di[a], j + dj[a], k + dk[a]) + size_t(c)];
        m.xe[pos] = x;
        m.u[pos] = 1e-3 * x * (c == 0 ? 1.0 : -0.3);
      }
  }
  m.se.assign(size_t(m.nel) * 8 * 22, 0.0);
  m.sd = m.se;
  m.gr[2] = 8, m.gr[3] = 22, m.gr[4] = 0, m.gr[12] = 2;
  return m;
}

ElementBlock blockCall(Model& m, Work& w, int b) {
  ElementBlock c;
  const size_t off = size_t(b) * kNv * 24;
  c.XE = m.xe.data() + off, c.U = m.u.data() + off, c.DU = m.du.data() + off;
  c.NV = kNv, c.KE = w.ke.data(), c.LENELM = 300, c.MXELFR = 24, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = 400, c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * kNv, c.NEL = std::min(kNv, m.nel - b * kNv);
  c.SE = m.se.data() + size_t(b) * kNv * 8 * 22, c.SD = m.sd.data() + size_t(b) * kNv * 8 * 22;
  c.MODEL = 6;
  return c;
}

// Best of 3 runs of the block loop in seconds.
template <class Body>
double bestOf3(int threads, int blocks, const Body& body) {
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < blocks; ++b) body(omp_get_thread_num(), b);
    best = std::min(best, seconds() - t0);
  }
  return best;
}

// Upper triangle of B^T D B of every element of a block from the derivatives DN, generic.
void genericBtDB(int nel, const double* DN, double c11, double lam, double g, double* KP) {
  const auto dn = hexa8::block(DN, kNv);
  const auto kp = hexa8::block(KP, kNv);
  const double D[6][6] = {{c11, lam, lam, 0, 0, 0}, {lam, c11, lam, 0, 0, 0}, {lam, lam, c11, 0, 0, 0},
                          {0, 0, 0, g, 0, 0},       {0, 0, 0, 0, g, 0},       {0, 0, 0, 0, 0, g}};
  for (int e = 1; e <= nel; ++e) {
    double B[6][24] = {}, DB[6][24];
    for (int a = 1; a <= 8; ++a) {
      const double nx = dn(e, hexa8::nodal(a, 1)), ny = dn(e, hexa8::nodal(a, 2)), nz = dn(e, hexa8::nodal(a, 3));
      const int c = 3 * (a - 1);
      B[0][c] = nx, B[1][c + 1] = ny, B[2][c + 2] = nz;
      B[3][c] = ny, B[3][c + 1] = nx, B[4][c + 1] = nz, B[4][c + 2] = ny, B[5][c] = nz, B[5][c + 2] = nx;
    }
    for (int i = 0; i < 6; ++i)
      for (int c = 0; c < 24; ++c) {
        double s = 0;
        for (int k = 0; k < 6; ++k) s += D[i][k] * B[k][c];
        DB[i][c] = s;
      }
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r <= c; ++r) {
        double s = 0;
        for (int i = 0; i < 6; ++i) s += B[i][r] * DB[i][c];
        kp(e, hexa8::packed(r + 1, c + 1)) = s;
      }
  }
}
}  // namespace

int main(int argc, char** argv) {
  const int nx = argc > 3 ? std::atoi(argv[1]) : 50, ny = argc > 3 ? std::atoi(argv[2]) : 50,
            nz = argc > 3 ? std::atoi(argv[3]) : 40;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  vars::realVar("STOFFGB:HOOKE1") = kE;
  vars::realVar("STOFFGB:HOOKE2") = kNu;
  vars::intVar("GLSTEUR:LSSODU") = 1;  // packed element matrices (300 entries)
  omp_set_max_active_levels(1);  // the kernels' own regions stay on the calling thread
  Model m = buildModel(nx, ny, nz);
  std::printf("elements %d, blocks of %d: %d\n", m.nel, kNv, m.blocks);
  std::printf("routine,threads,us/element,GFLOP/s\n");
  double oneThread[2] = {0, 0};
  for (int threads : {1, 8}) {
    omp_set_num_threads(threads);
    std::vector<Work> w(static_cast<size_t>(threads));
    std::vector<char> failed(static_cast<size_t>(threads), 0);
    const double ts = bestOf3(threads, m.blocks, [&](int t, int b) {
      if (VSTFLN(blockCall(m, w[size_t(t)], b))) failed[size_t(t)] = 1;
    });
    const double tr = bestOf3(threads, m.blocks, [&](int t, int b) {
      if (VRESLN(blockCall(m, w[size_t(t)], b))) failed[size_t(t)] = 1;
    });
    if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a block failed\n");
    const double n = m.nel;
    std::printf("VSTFLN,%d,%.3f,%.2f\n", threads, ts / n * 1e6, kFlopStiffness * n / ts * 1e-9);
    std::printf("VRESLN,%d,%.3f,%.2f\n", threads, tr / n * 1e6, kFlopResidual * n / tr * 1e-9);
    std::printf("VSTFLN+VRESLN,%d,%.3f,%.2f\n", threads, (ts + tr) / n * 1e6,
                (kFlopStiffness + kFlopResidual) * n / (ts + tr) * 1e-9);
    if (threads == 1) oneThread[0] = ts, oneThread[1] = tr;
    else std::printf("speed-up at %d threads: stiffness %.2f, forces %.2f\n", threads, oneThread[0] / ts, oneThread[1] / tr);
  }
  // Closed form against the generic product on the derivatives of point 1 of every block.
  omp_set_num_threads(1);
  const HookeConstants h = hookeConstants(kE, kNu);
  std::vector<double> dn(size_t(m.blocks) * kNv * 24), kp(size_t(kNv) * 300), jw(size_t(kNv) * 27),
      det(static_cast<size_t>(kNv));
  for (int b = 0; b < m.blocks; ++b) {
    int32_t ipt = 1;
    VJACOB(m.xe.data() + size_t(b) * kNv * 24, kNv, std::min(kNv, m.nel - b * kNv), ipt, det.data(),
           dn.data() + size_t(b) * kNv * 24, jw.data(), hexa8::linearShapeTable());
  }
  auto nelOf = [&](int b) { return std::min(kNv, m.nel - b * kNv); };
  const double tc = bestOf3(1, m.blocks, [&](int, int b) {
    VKSTIF(kNv, nelOf(b), h.c11, h.lambda, h.g, kp.data(), dn.data() + size_t(b) * kNv * 24);
  });
  const double tg = bestOf3(1, m.blocks, [&](int, int b) {
    genericBtDB(nelOf(b), dn.data() + size_t(b) * kNv * 24, h.c11, h.lambda, h.g, kp.data());
  });
  std::printf("point stiffness,form,us/element,GFLOP/s\n");
  std::printf("VKSTIF closed form,1,%.4f,%.2f\n", tc / m.nel * 1e6, kFlopClosed * m.nel / tc * 1e-9);
  std::printf("generic B^T D B,1,%.4f,%.2f\n", tg / m.nel * 1e6, kFlopGeneric * m.nel / tg * 1e-9);
  std::printf("closed form faster by %.2f\n", tg / tc);
  return 0;
}
