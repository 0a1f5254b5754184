// The linear solids against the linear eight-node element IHEXA2 on the same cells (a
// cube of nx x ny x nz cells, corners moved by up to 10 % of the spacing, straight edges):
// ELMC20STIF/ELMC20RHS (IHEXA3, 27 points), ELMT4STIF/ELMT4RHS (ITETA1, each cell in six
// tetrahedra, 100k of them from cells of their own) and VSTFLN/VRESLN (8 points), per
// element and per point, at block lengths MXVREL 16 to 256 and on 1 and 8 threads, one
// block per loop iteration and each thread on its own matrix, force and work arrays (as
// the dispatcher runs them). The ceiling of the speed-up is a plain pass writing the same
// matrix arrays from the gathered coordinates, timed in the same minutes. Best of 3 runs.
// Then the nonlinear solids with model 4 (the example's steel, every point elastic or
// every point plastic): ELMC20NSTIF/ELMC20NRHS (IHEXA4), ELMT4NSTIF/ELMT4NRHS (ITETA2),
// ELMT10STIF/ELMT10RHS (ITETA3, the tetrahedra with mid-edge nodes) against VSTFNL/VRESNL
// (IHEXA1, 2 x 2 x 2 points) per point, with their ratios to IHEXA1.
// Usage: bench_solid_elements [hexahedral cells, default 100000] [tetrahedra, default 100000]
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/hexa20/hexa20_element.h"
#include "Element/hexa20/hexa20_nonlinear.h"
#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/tetra/tetra_element.h"
#include "Element/tetra/tetra_nonlinear.h"
#include "bench_timing.h"
#include "startup/variable_blocks.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

// Natural coordinates of the 20 nodes (the first 8 are the brick's corners).
constexpr int kNatural[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                                 {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
                                 {1, 1, 0},    {-1, 1, 0},  {0, -1, 1}, {1, 0, 1},  {0, 1, 1},   {-1, 0, 1}};
// The six tetrahedra of a cell around its diagonal, as corners of the cell.
constexpr int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};

// Corner c (0-7) of cell (i, j, k) of a grid of nx x ny cells, moved by up to 0.1.
struct Grid {
  int nx, ny, nz;
  std::vector<double> node;
  Grid(int x, int y, int z) : nx(x), ny(y), nz(z), node(size_t(x + 1) * (y + 1) * (z + 1) * 3) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> shift(-0.1, 0.1);
    for (int kk = 0; kk <= nz; ++kk)
      for (int jj = 0; jj <= ny; ++jj)
        for (int ii = 0; ii <= nx; ++ii) {
          const size_t at = size_t(ii + (nx + 1) * (jj + (ny + 1) * kk)) * 3;
          node[at] = ii + shift(rng), node[at + 1] = jj + shift(rng), node[at + 2] = kk + shift(rng);
        }
  }
  int cells() const { return nx * ny * nz; }
  // Coordinate c of the trilinear map of cell e at natural (r, s, t).
  double at(int e, double r, double s, double t, int c) const {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    double v = 0.0;
    for (int a = 0; a < 8; ++a) {
      const int di = kNatural[a][0] > 0, dj = kNatural[a][1] > 0, dk = kNatural[a][2] > 0;
      const double w = (1 + r * kNatural[a][0]) * (1 + s * kNatural[a][1]) * (1 + t * kNatural[a][2]) / 8;
      v += w * node[size_t(i + di + (nx + 1) * (j + dj + (ny + 1) * (k + dk))) * 3 + size_t(c)];
    }
    return v;
  }
};

// The gathered block arrays of one element type at block length NV.
struct Model {
  int nv = 0, nel = 0, nodes = 0, points = 0, blocks = 0, lp = 12, model = 6;
  std::vector<double> xe, u, du, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(20, 0);
  double* block(std::vector<double>& a, int b) { return a.data() + size_t(b) * nv * nodes * 3; }
};

// NODEFN(e, a, c): coordinate c of node a of element e.
Model gather(int nv, int nel, int nodes, int points, const std::function<double(int, int, int)>& nodeFn) {
  Model m;
  m.nv = nv, m.nel = nel, m.nodes = nodes, m.points = points, m.blocks = (nel + nv - 1) / nv;
  const size_t n = size_t(m.blocks) * nv * nodes * 3;
  m.xe.assign(n, 0.0), m.u.assign(n, 0.0), m.du.assign(n, 0.0);
  for (int e = 0; e < nel; ++e) {
    const size_t b = size_t(e / nv), row = size_t(e % nv);
    for (int a = 0; a < nodes; ++a)
      for (int c = 0; c < 3; ++c) {
        const size_t pos = b * nv * nodes * 3 + row + size_t(nv) * size_t(a + nodes * c);
        m.xe[pos] = nodeFn(e, a, c);
        m.u[pos] = 1e-3 * m.xe[pos] * (c == 0 ? 1.0 : -0.3);
      }
  }
  m.se.assign(size_t(m.blocks) * nv * points * m.lp, 0.0);
  m.sd = m.se;
  m.gr[2] = points, m.gr[3] = 0, m.gr[4] = 6, m.gr[12] = 1;
  return m;
}

// One thread's arrays of a block call.
struct Work {
  std::vector<double> ke, re, wk;
  std::vector<int32_t> iw;
  Work(int nv, int lenelm, int mxelfr, int mxrwok)
      : ke(size_t(nv) * lenelm), re(size_t(nv) * mxelfr), wk(size_t(nv) * mxrwok), iw(size_t(nv) * 2) {}
};

ElementBlock blockCall(Model& m, Work& w, int b, int lenelm, int mxelfr, int mxrwok) {
  ElementBlock c;
  c.XE = m.block(m.xe, b), c.U = m.block(m.u, b), c.DU = m.block(m.du, b);
  c.NV = m.nv, c.KE = w.ke.data(), c.LENELM = lenelm, c.MXELFR = mxelfr, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = mxrwok, c.GR = GroupRecord(m.gr.data()), c.IEL1 = 1 + b * m.nv, c.NEL = std::min(m.nv, m.nel - b * m.nv);
  c.SE = m.se.data() + size_t(b) * m.nv * m.points * m.lp, c.SD = m.sd.data() + size_t(b) * m.nv * m.points * m.lp;
  c.IW = w.iw.data(), c.MXIWOK = 2;
  c.MODEL = m.model;
  return c;
}

// Best of 3 runs of the block loop in seconds.
double bestOf3(int threads, int blocks, const std::function<void(int, int)>& body) {
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = bench::now();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < blocks; ++b) body(omp_get_thread_num(), b);
    best = std::min(best, bench::now() - t0);
  }
  return best;
}

// The ceiling of the speed-up: every block's matrix array of the 20-node hexahedron written
// from its coordinates.
double plainPass(int threads, Model& hex20) {
  const int nv = hex20.nv;
  std::vector<Work> pw;
  for (int t = 0; t < threads; ++t) pw.emplace_back(nv, 1830, 60, 1);
  return bestOf3(threads, hex20.blocks, [&](int t, int b) {
    double* ke = pw[size_t(t)].ke.data();
    const double* x = hex20.block(hex20.xe, b);
    const size_t nx = size_t(nv) * 60;
    for (size_t k = 0; k < size_t(nv) * 1830; ++k) ke[k] = x[k % nx] * 1.0001;
  });
}

struct Type {
  const char* name;
  Model* m;
  int lenelm, mxelfr, mxrwok;
  bool (*stiffness)(const ElementBlock&);
  bool (*residual)(const ElementBlock&);
};

// Model 4 on the gathered block arrays: start records (C and the inverse plastic gradient
// the identity), U = DU = SCALE (x, -0.3 y, -0.3 z) from the virgin state; NLAGE layers of
// 2 x 2 points for IHEXA1.
void nonlinearState(Model& m, double scale, int layers = 1) {
  m.lp = 22, m.model = 4;
  m.gr[2] = layers > 1 ? 4 : m.points, m.gr[3] = 10, m.gr[4] = 6, m.gr[12] = layers;
  m.se.assign(size_t(m.blocks) * m.nv * m.points * 22, 0.0);
  for (size_t r = 0; r < m.se.size(); r += 22)
    for (int w : {7, 8, 9, 13, 14, 15}) m.se[r + size_t(w - 1)] = 1.0;
  m.sd.assign(m.se.size(), 0.0);
  for (size_t i = 0; i < m.xe.size(); ++i) {
    const size_t c = (i / size_t(m.nv)) % size_t(m.nodes * 3) / size_t(m.nodes);
    m.u[i] = m.du[i] = scale * m.xe[i] * (c == 0 ? 1.0 : -0.3);
  }
}

void nonlinearTypes(const Grid& hexGrid, const Grid& tetGrid) {
  test::steelLaw();
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  vars::intVar("ITEI") = 2;
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  brickTables();
  // The ten-node element's mid-edge nodes (5: 1-2, 6: 2-3, 7: 3-1, 8: 1-4, 9: 2-4, 10: 3-4).
  constexpr int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  auto tetNode = [&](int e, int a, int c) {
    const int k = kTets[e % 6][a];
    return tetGrid.at(e / 6, kNatural[k][0], kNatural[k][1], kNatural[k][2], c);
  };
  std::printf("\nnonlinear, model 4: MXVREL,threads,plastic,type,stiffness ns/point,residual ns/point,"
              "stiffness/IHEXA1,residual/IHEXA1\n");
  for (int nv : {16, 32, 64, 128, 256}) {
    auto hexNode = [&](int e, int a, int c) {
      return hexGrid.at(e, kNatural[a][0], kNatural[a][1], kNatural[a][2], c);
    };
    Model hex8 = gather(nv, hexGrid.cells(), 8, 8, hexNode), hex20 = gather(nv, hexGrid.cells(), 20, 27, hexNode);
    Model tet4 = gather(nv, 6 * tetGrid.cells(), 4, 1, tetNode);
    Model tet10 = gather(nv, 6 * tetGrid.cells(), 10, 4, [&](int e, int a, int c) {
      return a < 4 ? tetNode(e, a, c) : 0.5 * (tetNode(e, kEdge[a - 4][0], c) + tetNode(e, kEdge[a - 4][1], c));
    });
    const Type types[] = {{"IHEXA1", &hex8, 300, 24, 600, VSTFNL, VRESNL},
                          {"IHEXA4", &hex20, 1830, 60, 600, ELMC20NSTIF, ELMC20NRHS},
                          {"ITETA2", &tet4, 78, 12, 600, ELMT4NSTIF, ELMT4NRHS},
                          {"ITETA3", &tet10, 465, 30, 600, ELMT10STIF, ELMT10RHS}};
    for (bool plastic : {false, true}) {
      // Strain 2e-4 (below the yield strain 7.3e-4) or 5e-3 (every point flowing).
      const double scale = plastic ? 5e-3 : 2e-4;
      nonlinearState(hex8, scale, 2), nonlinearState(hex20, scale), nonlinearState(tet4, scale);
      nonlinearState(tet10, scale);
      double single[4][2] = {}, plain1 = 0.0;
      for (int threads : {1, 8}) {
        const double tp = plainPass(threads, hex20);
        if (threads == 1) plain1 = tp;
        double ref[2] = {};
        for (int i = 0; i < 4; ++i) {
          const Type& ty = types[i];
          std::vector<Work> w;
          for (int t = 0; t < threads; ++t) w.emplace_back(nv, ty.lenelm, ty.mxelfr, ty.mxrwok);
          // The residual first: the stiffness reads the state it leaves.
          const double tr = bestOf3(threads, ty.m->blocks, [&](int t, int b) {
            ty.residual(blockCall(*ty.m, w[size_t(t)], b, ty.lenelm, ty.mxelfr, ty.mxrwok));
          });
          const double ts = bestOf3(threads, ty.m->blocks, [&](int t, int b) {
            ty.stiffness(blockCall(*ty.m, w[size_t(t)], b, ty.lenelm, ty.mxelfr, ty.mxrwok));
          });
          const double np = double(ty.m->nel) * ty.m->points;
          if (i == 0) ref[0] = ts / np, ref[1] = tr / np;
          std::printf("%d,%d,%d,%s,%.2f,%.2f,%.2f,%.2f\n", nv, threads, plastic ? 100 : 0, ty.name, ts / np * 1e9,
                      tr / np * 1e9, ts / np / ref[0], tr / np / ref[1]);
          if (threads == 1)
            single[i][0] = ts, single[i][1] = tr;
          else
            std::printf("%d,%d,%d,%s speed-up: stiffness %.2f, residual %.2f (plain pass %.2f)\n", nv, threads,
                        plastic ? 100 : 0, ty.name, single[i][0] / ts, single[i][1] / tr, plain1 / tp);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int hexCells = argc > 1 ? std::atoi(argv[1]) : 100000, tets = argc > 2 ? std::atoi(argv[2]) : 100000;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  hexa20Tables();
  vars::realVar("STOFFGB:HOOKE1") = kE;
  vars::realVar("STOFFGB:HOOKE2") = kNu;
  vars::intVar("GLSTEUR:LSSODU") = 1;  // packed element matrices
  omp_set_max_active_levels(1);
  const int side = std::max(1, int(std::lround(std::cbrt(double(hexCells)))));
  const Grid hexGrid(side, side, std::max(1, hexCells / (side * side)));
  const int tside = std::max(1, int(std::lround(std::cbrt(tets / 6.0))));
  const Grid tetGrid(tside, tside, std::max(1, (tets + 6 * tside * tside - 1) / (6 * tside * tside)));
  std::printf("IHEXA2/IHEXA3 elements %d, ITETA1 elements %d\n", hexGrid.cells(), 6 * tetGrid.cells());
  std::printf("MXVREL,threads,type,stiffness us/element,stiffness ns/point,residual us/element,residual ns/point\n");
  for (int nv : {16, 32, 64, 128, 256}) {
    Model hex8 = gather(nv, hexGrid.cells(), 8, 8, [&](int e, int a, int c) {
      return hexGrid.at(e, kNatural[a][0], kNatural[a][1], kNatural[a][2], c);
    });
    Model hex20 = gather(nv, hexGrid.cells(), 20, 27, [&](int e, int a, int c) {
      return hexGrid.at(e, kNatural[a][0], kNatural[a][1], kNatural[a][2], c);
    });
    Model tet4 = gather(nv, 6 * tetGrid.cells(), 4, 1, [&](int e, int a, int c) {
      const int k = kTets[e % 6][a];
      return tetGrid.at(e / 6, kNatural[k][0], kNatural[k][1], kNatural[k][2], c);
    });
    hex8.gr[3] = 22, hex8.gr[4] = 0, hex8.gr[12] = 1, hex8.lp = 22;
    hex8.se.assign(size_t(hex8.blocks) * nv * 8 * 22, 0.0), hex8.sd = hex8.se;
    const Type types[] = {{"IHEXA2", &hex8, 300, 24, 400, VSTFLN, VRESLN},
                          {"IHEXA3", &hex20, 1830, 60, 493, ELMC20STIF, ELMC20RHS},
                          {"ITETA1", &tet4, 78, 12, 41, ELMT4STIF, ELMT4RHS}};
    double single[3][2] = {}, plain1 = 0.0;
    for (int threads : {1, 8}) {
      // The plain pass: every block's matrix array written from its coordinates.
      const double tp = plainPass(threads, hex20);
      if (threads == 1) plain1 = tp;
      for (int i = 0; i < 3; ++i) {
        const Type& ty = types[i];
        std::vector<Work> w;
        for (int t = 0; t < threads; ++t) w.emplace_back(nv, ty.lenelm, ty.mxelfr, ty.mxrwok);
        const double ts = bestOf3(threads, ty.m->blocks, [&](int t, int b) {
          ty.stiffness(blockCall(*ty.m, w[size_t(t)], b, ty.lenelm, ty.mxelfr, ty.mxrwok));
        });
        const double tr = bestOf3(threads, ty.m->blocks, [&](int t, int b) {
          ty.residual(blockCall(*ty.m, w[size_t(t)], b, ty.lenelm, ty.mxelfr, ty.mxrwok));
        });
        const double n = ty.m->nel, np = n * ty.m->points;
        std::printf("%d,%d,%s,%.3f,%.2f,%.3f,%.2f\n", nv, threads, ty.name, ts / n * 1e6, ts / np * 1e9, tr / n * 1e6,
                    tr / np * 1e9);
        if (threads == 1) single[i][0] = ts, single[i][1] = tr;
        else
          std::printf("%d,%d,%s speed-up: stiffness %.2f, residual %.2f (plain pass %.2f)\n", nv, threads, ty.name,
                      single[i][0] / ts, single[i][1] / tr, plain1 / tp);
      }
    }
  }
  nonlinearTypes(hexGrid, tetGrid);
  return 0;
}
