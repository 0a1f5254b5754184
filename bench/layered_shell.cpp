// The solid shell ITSHL3 (model 6, 5 Gauss layers) against the eight-node element, per
// layer and per integration point. Triangles: a flat sheet of 2 N^2 elements (N = 224:
// 100,352) of spacing 1 and thickness 0.05, nodes moved in the plane by up to 10 % of the
// spacing, stretched by 1.0002 along x with a bend of the fibres; crs_Elem in residual
// and in stiffness mode (packed), MXVREL 63 and 128, 1 and 8 threads. Hexahedra:
// 50 x 50 x 40, model 4, NLAGE 2, MXVREL 128: VRESNL and VSTFNL per point in the same run.
// The 8-thread speed-up is set against the host's ceiling measured in the same minutes: a
// plain pass (read and write) over the same per-block memory. Then the histogram of the
// Jacobi3 sweeps of the layers' C.
// The Mindlin shell ITSHL4 (model 6) per layer and the Kirchhoff shell ITSHL5 (model 7,
// elastic) per sampling point on the same sheet of mid-surface triangles, both modes, 1 and
// 8 threads, beside the solid shell; their result routines (thickness, principal values of a
// layer, layer stresses) per element against the element's residual pass.
// Blocks are handed out one at a time as in the assembly's group loops; each thread on its
// own work arrays; best of several passes.
// Usage: bench_layered_shell [N]
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/layered/kirchhoff_element.h"
#include "Element/layered/layered_matrices.h"
#include "Element/layered/layered_results.h"
#include "Element/layered/mindlin_element.h"
#include "Element/layered/solid_shell_element.h"
#include "Element/layered/solid_shell_init.h"
#include "Element/layered/solid_shell_layers.h"
#include "bench_timing.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "hexa8_block.h"
#include "startup/variable_blocks.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {

constexpr int kLayers = 5, kLp = 23;

struct Sheet {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, out, se, sd;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
};

// The irregular grid of N x N cells of spacing 1, two triangles a cell: corner C of
// triangle E at grid node (I, J), the node moved in the plane by up to 10 % of the spacing.
struct IrregularGrid {
  int n;
  std::vector<double> shift;
  explicit IrregularGrid(int cells) : n(cells), shift(size_t(cells + 1) * size_t(cells + 1) * 2) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-0.1, 0.1);
    for (double& v : shift) v = d(rng);
  }
  // Node number (0-based) and plane position of corner C of triangle E.
  size_t corner(int e, int c, double& x, double& y) const {
    static constexpr int kCorners[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
    const int cell = e / 2, ii = cell % n + kCorners[e % 2][c][0], jj = cell / n + kCorners[e % 2][c][1];
    const size_t p = size_t(ii + (n + 1) * jj);
    x = ii + shift[2 * p], y = jj + shift[2 * p + 1];
    return p;
  }
};

// 2 N^2 triangles, face nodes at -+ t/2, in blocks of NV.
Sheet sheet(int nv, int n) {
  Sheet s;
  s.nv = nv, s.nel = 2 * n * n, s.blocks = (s.nel + nv - 1) / nv;
  s.xe.assign(size_t(s.blocks) * size_t(nv) * 18, 0.0);
  s.u.assign(size_t(s.blocks) * size_t(nv) * 21, 0.0);
  const IrregularGrid grid(n);
  const double t = 0.05, lam = 1.0002;
  for (int e = 0; e < s.nel; ++e) {
    const size_t b = size_t(e / nv), r = size_t(e % nv);
    for (int c = 0; c < 3; ++c) {
      double x = 0.0, y = 0.0;
      grid.corner(e, c, x, y);
      for (int f = 0; f < 2; ++f) {
        const double z = (f ? 0.5 : -0.5) * t;
        const int a = c + 3 * f;
        const double X[3] = {x, y, z}, U[3] = {lam * x + 0.001 * z, y, z * (2.0 - lam)};
        for (int k = 0; k < 3; ++k) {
          s.xe[(b * size_t(nv) * 18) + r + size_t(nv) * size_t(a + 6 * k)] = X[k];
          s.u[(b * size_t(nv) * 21) + r + size_t(nv) * size_t(a + 6 * k)] = U[k];
        }
      }
    }
  }
  s.out.assign(size_t(s.nel) * 22, 0.0);
  s.se.assign(size_t(s.nel) * kLayers * kLp, 0.0);
  s.sd.assign(s.se.size(), 0.0);
  s.gr[2] = 1, s.gr[3] = kLp - 12, s.gr[4] = 6, s.gr[12] = kLayers, s.gr[13] = 22;
  return s;
}

struct Work {
  std::vector<double> ke, re, wk, tw;
  explicit Work(int nv)
      : ke(size_t(nv) * 231), re(size_t(nv) * 21), wk(size_t(nv) * 450), tw(size_t(nv) * 697) {}
};

ElementBlock call(Sheet& s, Work& w, int b, int mode) {
  ElementBlock c;
  c.XE = s.xe.data() + size_t(b) * size_t(s.nv) * 18, c.U = s.u.data() + size_t(b) * size_t(s.nv) * 21;
  c.NV = s.nv, c.KE = w.ke.data(), c.LENELM = 231, c.MXELFR = 21, c.RE = w.re.data(), c.WK = w.wk.data();
  c.MXRWOK = 450, c.TW = w.tw.data(), c.MXTWOK = 697;
  c.SE = s.se.data() + size_t(b) * size_t(s.nv) * kLayers * kLp,
  c.SD = s.sd.data() + size_t(b) * size_t(s.nv) * kLayers * kLp;
  c.OUT = s.out.data() + size_t(b) * size_t(s.nv) * 22;
  c.GR = GroupRecord(s.gr.data()), c.IEL1 = 1 + b * s.nv, c.NEL = std::min(s.nv, s.nel - b * s.nv),
  c.MODEL = 6;
  c.LP = kLp, c.IMODE = 1;
  return c;
}

double pass(Sheet& s, std::vector<Work>& work, int threads, int mode) {
  std::vector<double> own;
  return bench::bestOver(
      [&] {
        bench::blockRegion(s.blocks, threads, false, own, [&](int t, int b) {
          ElementBlock c = call(s, work[size_t(t)], b, mode);
          layered::crs_Elem(c, mode);
        });
      },
      1.0, 3);
}

// A plain pass over the memory one block touches (coordinates, records, states, the work
// and storage arrays): read and write every word once.
double plainPass(Sheet& s, std::vector<Work>& work, int threads) {
  std::vector<double> own;
  return bench::bestOver(
      [&] {
        bench::blockRegion(s.blocks, threads, false, own, [&](int t, int b) {
          Work& w = work[size_t(t)];
          ElementBlock c = call(s, w, b, 0);
          auto touch = [](double* p, size_t n) {
            for (size_t i = 0; i < n; ++i) p[i] = p[i] * 1.0000001 + 1e-300;
          };
          touch(const_cast<double*>(c.U), size_t(s.nv) * 21);
          touch(c.OUT, size_t(c.NEL) * 22);
          touch(c.SD, size_t(c.NEL) * kLayers * kLp);
          touch(w.wk.data(), w.wk.size());
          touch(w.tw.data(), w.tw.size());
          touch(w.ke.data(), w.ke.size());
        });
      },
      1.0, 3);
}

// The sheet of 2 N^2 mid-surface triangles for the Mindlin (POINTS 1) and Kirchhoff (3)
// shells: corners in the global numbering of the grid's nodes, node frames the axes, the
// current corners stretched by 1.0002 along x.
struct MidSheet {
  int nv = 0, nel = 0, blocks = 0, points = 1;
  std::vector<double> xe, u, out, se, sd, th;
  std::vector<int32_t> ipf, gr = std::vector<int32_t>(21, 0);
};

MidSheet midSheet(int nv, int n, int points) {
  MidSheet s;
  s.nv = nv, s.nel = 2 * n * n, s.blocks = (s.nel + nv - 1) / nv, s.points = points;
  const int nodes = (n + 1) * (n + 1);
  IDAFL(0, ifld::ElemNodes, s.nel, 3);
  RDAFL(0, rfld::NodeRotations, nodes, 9);
  RDAFL(0, rfld::NodeDirectors, nodes, 3);
  for (int k = 1; k <= nodes; ++k) {
    for (int i = 1; i <= 9; ++i)
      realField(rfld::NodeRotations)(k, i) = (i == 1 || i == 5 || i == 9) ? 1.0 : 0.0;
    for (int i = 1; i <= 3; ++i) realField(rfld::NodeDirectors)(k, i) = i == 3 ? 1.0 : 0.0;
  }
  s.xe.assign(size_t(s.blocks) * size_t(nv) * 9, 0.0);
  s.u.assign(s.xe.size(), 0.0);
  const IrregularGrid grid(n);
  for (int e = 0; e < s.nel; ++e) {
    const size_t b = size_t(e / nv), r = size_t(e % nv);
    for (int c = 0; c < 3; ++c) {
      double x = 0.0, y = 0.0;
      const size_t p = grid.corner(e, c, x, y);
      intField(ifld::ElemNodes)(e + 1, c + 1) = int32_t(p) + 1;
      const double X[3] = {x, y, 0.0}, U[3] = {1.0002 * x, y, 0.0};
      for (int k = 0; k < 3; ++k) {
        s.xe[b * size_t(nv) * 9 + r + size_t(nv) * size_t(3 * k + c)] = X[k];
        s.u[b * size_t(nv) * 9 + r + size_t(nv) * size_t(3 * k + c)] = U[k];
      }
    }
  }
  s.out.assign(size_t(s.blocks) * size_t(nv) * 22, 0.0);
  s.se.assign(size_t(s.blocks) * size_t(nv) * kLayers * points * kLp, 0.0);
  s.sd.assign(s.se.size(), 0.0);
  s.th.assign(size_t(s.blocks) * size_t(nv), 0.05);
  s.ipf.assign(size_t(s.blocks) * size_t(nv) * kLayers * points, 0);
  s.gr[2] = points, s.gr[3] = kLp - 12, s.gr[4] = 6, s.gr[12] = kLayers, s.gr[13] = 22;
  return s;
}

struct MidWork {
  std::vector<double> ke, re, wk, tw;
  explicit MidWork(int nv)
      : ke(size_t(nv) * 225), re(size_t(nv) * 15), wk(size_t(nv) * 962), tw(size_t(nv) * 697) {}
};

ElementBlock midCall(MidSheet& s, MidWork& w, int b, int model, int mode) {
  ElementBlock c;
  const size_t nv = size_t(s.nv), state = nv * kLayers * size_t(s.points) * kLp;
  c.XE = s.xe.data() + size_t(b) * nv * 9, c.U = s.u.data() + size_t(b) * nv * 9, c.NV = s.nv;
  c.KE = w.ke.data(), c.LENELM = 120, c.MXELFR = 15, c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = 962;
  c.TW = w.tw.data(), c.MXTWOK = 697, c.SE = s.se.data() + size_t(b) * state,
  c.SD = s.sd.data() + size_t(b) * state;
  c.OUT = s.out.data() + size_t(b) * nv * 22, c.TH = s.th.data() + size_t(b) * nv;
  c.IPF = s.ipf.data() + size_t(b) * nv * kLayers * size_t(s.points);
  c.GR = GroupRecord(s.gr.data()), c.IEL1 = 1 + b * s.nv, c.NEL = std::min(s.nv, s.nel - b * s.nv),
  c.MODEL = model;
  c.NGP = kLayers, c.LP = kLp, c.IMODE = mode;
  return c;
}

LayeredBlock midChunk(MidSheet& s, MidWork& w, int b, int model) {
  const ElementBlock c = midCall(s, w, b, model, 2);
  LayeredBlock l;
  l.U = c.U, l.NV = c.NV, l.MXELFR = c.MXELFR, l.SE = c.SE,
  l.stateLength = int64_t(c.NEL) * kLayers * s.points * kLp;
  l.OUT = c.OUT, l.outputLength = int64_t(c.NEL) * 22, l.WK = c.WK, l.MXRWOK = c.MXRWOK;
  l.first = c.IEL1, l.NEL = c.NEL, l.model = model, l.GR = c.GR;
  return l;
}

// The Mindlin (KIRCHHOFF false) or Kirchhoff shell at MXVREL 128: per layer or per
// sampling point in both modes, 1 and 8 threads, and the three result routines per
// element against the residual pass; the per-unit times of mode 1, 0 at 1 thread and 8
// into TIMES.
void fiveUnknownShell(bool kirchhoff, int n, int maxThreads, double times[2][2]) {
  const int model = kirchhoff ? 7 : 6, points = kirchhoff ? 3 : 1, nv = 128;
  MidSheet s = midSheet(nv, n, points);
  std::vector<MidWork> work;
  for (int t = 0; t < maxThreads; ++t) work.emplace_back(nv);
  for (int b = 0; b < s.blocks; ++b) {
    ElementBlock c = midCall(s, work[0], b, model, 2);
    kirchhoff ? layered::crk_Init(c) : layered::crm_Init(c);
  }
  const char* name = kirchhoff ? "Kirchhoff shell" : "Mindlin shell";
  const int units = kLayers * points;
  std::printf("%s: %d elements, %d layers x %d in-plane points; mode,threads,us/element,us/%s\n", name, s.nel,
              kLayers, points, kirchhoff ? "point" : "layer");
  for (int mode : {1, 0})
    for (int threads : {1, maxThreads}) {
      std::vector<double> own;
      const double t = bench::bestOver(
          [&] {
            bench::blockRegion(s.blocks, threads, false, own, [&](int th, int b) {
              ElementBlock c = midCall(s, work[size_t(th)], b, model, 2);
              kirchhoff ? layered::crk_Elem(c, mode) : layered::crm_Elem(c, mode);
            });
          },
          1.0, 3);
      times[mode][threads == 1 ? 0 : 1] = t / s.nel / units;
      std::printf("%s,%d,%.3f,%.3f\n", mode ? "residual" : "stiffness", threads, t / s.nel * 1e6,
                  t / s.nel / units * 1e6);
    }
  // The result routines at 1 thread, per element, on copies of the state (the stresses are
  // overwritten in place).
  const std::vector<double> kept = s.se;
  std::vector<double> values(size_t(nv) * 45), first(size_t(nv) * 36), second(size_t(nv) * 36),
      thick(size_t(nv) * 8);
  auto each = [&](auto&& fn) {
    return bench::bestOver(
               [&] {
                 for (int b = 0; b < s.blocks; ++b) fn(midChunk(s, work[0], b, model));
               },
               1.0, 3) /
           s.nel;
  };
  const double th = each([&](const LayeredBlock& l) {
    kirchhoff ? layered::crk_Thick(l, thick.data()) : layered::crm_Thick(l, thick.data());
  });
  const double pr = each([&](const LayeredBlock& l) {
    kirchhoff ? layered::crk_Princ(l, values.data(), first.data(), second.data(), 3, 1)
              : layered::crm_Princ(l, values.data(), first.data(), second.data(), 3, 1);
  });
  const double st = each(
      [&](const LayeredBlock& l) { (void)(kirchhoff ? layered::crk_Stress(l) : layered::crm_Stress(l)); });
  s.se = kept;
  const double residual = times[1][0] * units;
  std::printf(
      "%s results per element: thickness %.3f us, principal values of a layer %.3f us, layer stresses "
      "%.3f us; against the residual pass %.3f us: %.2f, %.2f, %.2f\n",
      name, th * 1e6, pr * 1e6, st * 1e6, residual * 1e6, th / residual, pr / residual, st / residual);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 224;
  DataBaseSetup ds;
  ds.arrayBlocks = true;
  startupDataBase(ds);
  test::steelLaw(210000.0, 0.3);  // model 4 of the hexahedra
  vars::realVar("STOFFGB:HOOKE1") = 210000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.3;
  vars::realVar("STOFFGB:SKALD1") = 1.0;
  vars::realVar("ELEMTYP:FSKF") = 1.0;
  vars::intVar("ELEMTYP:ISHEAR") = 2;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 1;
  omp_set_max_active_levels(1);
  const int maxThreads = 8;
  std::printf("solid shell: %d elements, %d layers; mode,MXVREL,threads,us/element,us/layer\n", 2 * n * n,
              kLayers);
  double perLayer[2][2] = {};  // [mode][threads 1, 8] at MXVREL 128
  double speedCeiling = 0.0;
  for (int nv : {63, 128}) {
    Sheet s = sheet(nv, n);
    std::vector<Work> work;
    for (int t = 0; t < maxThreads; ++t) work.emplace_back(nv);
    for (int b = 0; b < s.blocks; ++b) layered::crs_Init(call(s, work[0], b, 1));
    for (int mode : {1, 0})
      for (int threads : {1, maxThreads}) {
        const double t = pass(s, work, threads, mode);
        std::printf("%s,%d,%d,%.3f,%.3f\n", mode ? "residual" : "stiffness", nv, threads, t / s.nel * 1e6,
                    t / s.nel / kLayers * 1e6);
        if (nv == 128) perLayer[mode][threads == 1 ? 0 : 1] = t / s.nel / kLayers;
      }
    if (nv == 128) {
      const double p1 = plainPass(s, work, 1), p8 = plainPass(s, work, maxThreads);
      speedCeiling = p1 / p8;
      std::printf("plain pass over the same memory: 1 thread %.3f s, %d threads %.3f s, speed-up %.2f\n", p1,
                  maxThreads, p8, speedCeiling);
      // The Jacobi3 sweeps of C at every layer of every element.
      std::vector<long> hist(101, 0);
      for (int b = 0; b < s.blocks; ++b) {
        ElementBlock c = call(s, work[0], b, 1);
        layered::crs_Elem(c, 1);
        layered::CrBlock blk;
        blk.nElem = c.NEL, blk.nLayer = kLayers;
        blk.W = {c.WK, nv, 450};
        blk.InitBase = c.OUT, blk.InitCount = c.NEL;
        layered::LayerPoints3D(blk);
        for (int e = 1; e <= c.NEL; ++e)
          for (int L = 1; L <= kLayers; ++L) {
            const layered::LayerKinematics k(blk, e, L);
            double F[3][3], C[9], D[3], V[9];
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) F[i][j] = (i == j) + k.H[i][j];
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j)
                C[i + 3 * j] = F[0][i] * F[0][j] + F[1][i] * F[1][j] + F[2][i] * F[2][j];
            ++hist[size_t(layered::Jacobi3(C, D, V))];
          }
      }
      std::printf("Jacobi3 sweeps of C: ");
      for (size_t k = 0; k < hist.size(); ++k)
        if (hist[k]) std::printf("%zu: %ld  ", k, hist[k]);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  // The Mindlin and Kirchhoff shells on fields of their own.
  freshFieldStore(int64_t(60) * n * n + 4000000);
  vars::intVar("ELEMTYP:ISHEAR") = 0;
  vars::intVar("STOFFGB:NWPAAR") = 2;
  const arrays::RealArray sigma{arrays::arrayAt("STOFFGB:SIGMA")}, ldef{arrays::arrayAt("STOFFGB:LDEF")};
  sigma.set(1, 1e9), sigma.set(2, 1e9), ldef.set(1, 0.0), ldef.set(2, 1.0);
  double mindlin[2][2] = {}, kirchhoff[2][2] = {};
  fiveUnknownShell(false, n, maxThreads, mindlin);
  fiveUnknownShell(true, n, maxThreads, kirchhoff);
  vars::intVar("ELEMTYP:ISHEAR") = 2;
  // The yardstick: VRESNL and VSTFNL per point of the eight-node element.
  bench::HexModel m = bench::hexModel(128, 50, 50, 40);
  struct HexWork {
    std::vector<double> ke, re, wk;
    std::vector<int32_t> iw;
    HexWork() : ke(128 * 576), re(128 * 24), wk(128 * 600), iw(128 * 2) {}
  };
  std::vector<HexWork> hw(maxThreads);
  vars::intVar("GLSTEUR:MXRWOK") = 600;
  double hex[2][2] = {};
  for (int mode : {1, 0})
    for (int threads : {1, maxThreads}) {
      std::vector<double> own;
      const double t = bench::bestOver(
          [&] {
            bench::blockRegion(m.blocks, threads, false, own, [&](int th, int b) {
              HexWork& w = hw[size_t(th)];
              ElementBlock c = bench::hexCall(m, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b);
              mode ? (void)VRESNL(c) : (void)VSTFNL(c);
            });
          },
          1.0, 3);
      hex[mode][threads == 1 ? 0 : 1] = t / m.nel / bench::kHexNgp;
      std::printf("hexahedron %s,128,%d,%.3f us/point\n", mode ? "VRESNL" : "VSTFNL", threads,
                  t / m.nel / bench::kHexNgp * 1e6);
    }
  for (int mode : {1, 0})
    std::printf(
        "%s: per layer / hexahedron per point %.2f (1 thread), %.2f (%d threads); speed-up %.2f = %.2f of "
        "the "
        "plain pass's %.2f\n",
        mode ? "residual" : "stiffness", perLayer[mode][0] / hex[mode][0], perLayer[mode][1] / hex[mode][1],
        maxThreads, perLayer[mode][0] / perLayer[mode][1],
        perLayer[mode][0] / perLayer[mode][1] / speedCeiling, speedCeiling);
  for (int mode : {1, 0})
    std::printf(
        "%s: Mindlin per layer / solid shell per layer %.2f (1 thread), %.2f (%d threads), speed-up %.2f = "
        "%.2f of the plain pass; Kirchhoff per point / solid shell per layer %.2f, %.2f, speed-up %.2f = "
        "%.2f\n",
        mode ? "residual" : "stiffness", mindlin[mode][0] / perLayer[mode][0],
        mindlin[mode][1] / perLayer[mode][1], maxThreads, mindlin[mode][0] / mindlin[mode][1],
        mindlin[mode][0] / mindlin[mode][1] / speedCeiling, kirchhoff[mode][0] / perLayer[mode][0],
        kirchhoff[mode][1] / perLayer[mode][1], kirchhoff[mode][0] / kirchhoff[mode][1],
        kirchhoff[mode][0] / kirchhoff[mode][1] / speedCeiling);
  return 0;
}
