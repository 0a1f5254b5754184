// The triangular membrane ITRIA1's kernels against the eight-node element IHEXA1.
// Membranes: 1M random triangles (sides about 1, normals well off the XY-plane, random
// displacements of 5 %), element data of 16 values (REFMEM 1: the operators rebuilt in the
// work array on every call), one point per element. Residual per block: GEOMDM, RCGTDM,
// IFORDM at a given stress; stiffness per block: GEOMDM, GSTFDM, the tangent written into
// its columns, MSTFDM, packed storage (the material laws are not timed). Blocks of MXVREL
// 63 and 128 elements, each thread on its own work, matrix and force arrays, at 1 and 8
// threads, best of 3 runs. Hexahedra (bench/hex_reference.h): 50 x 50 x 40, VRESNL and
// VSTFNL per integration point in the same run. Rows: microseconds per element (membrane)
// and per point (hexahedron); last the ratios membrane per element / hexahedron per point
// and the membrane's 8-thread speed-up.
// Usage: bench_membrane_element [elements]
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_layout.h"
#include "hex_reference.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using namespace kovran::membrane;

namespace {

struct Sheet {
  int nv = 0, nel = 0, blocks = 0;
  std::vector<double> xe, u, data, vol, thick;
  int count(int b) const { return std::min(nv, nel - b * nv); }
  double* blockData(int b) { return data.data() + size_t(b) * size_t(nv) * kDataValuesGeometry; }
};

struct Work {
  std::vector<double> wk, ke, re;
  explicit Work(int nv) : wk(size_t(nv) * kWorkColumns), ke(size_t(nv) * 81), re(size_t(nv) * 9) {}
};

Sheet sheet(int nv, int nel) {
  Sheet s;
  s.nv = nv, s.nel = nel, s.blocks = (nel + nv - 1) / nv;
  const size_t values = size_t(s.blocks) * size_t(nv) * 9;
  s.xe.assign(values, 0.0), s.u.assign(values, 0.0);
  s.data.assign(size_t(s.blocks) * size_t(nv) * kDataValuesGeometry, 0.0);
  s.vol.assign(size_t(nel) + 1, 0.0), s.thick.assign(size_t(nel), 1.0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> r(-0.3, 0.3), d(-0.05, 0.05);
  const double base[3][3] = {{0, 0, 0}, {1, 0.1, 0.2}, {0.2, 1, -0.3}};
  for (int e = 0; e < nel; ++e) {
    const size_t at = size_t(e / nv) * size_t(nv) * 9 + size_t(e % nv);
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
    c.THK = s.thick.data() + size_t(b) * size_t(nv), c.GR = GroupRecord(gr.data()), c.IEL1 = 1 + b * nv;
    c.NEL = s.count(b), c.MODEL = 1, c.NGP = 1, c.LP = kPointValues, c.IMODE = 1;
    ELMIDM(c);
  }
  return s;
}

// The block's kernels on one thread's arrays.
void residual(Sheet& s, Work& w, int b) {
  const int nel = s.count(b), ld = s.nv;
  const WorkRows<double> W{w.wk.data(), ld};
  const DataRows<const double> G{s.blockData(b), nel};
  GEOMDM(nel, G, {W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld});
  const Operators op{{W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld}};
  const WorkRows<const double> u{s.u.data() + size_t(b) * size_t(ld) * 9, ld};
  RCGTDM(u, nel, op.grad, W.at(5), W.at(100));
  // A stress of the tensor's order of magnitude (the law is not timed).
  for (int e = 1; e <= nel; ++e) W(e, 1) = 1e5 * (W(e, 5) - 1.0), W(e, 2) = 1e5 * (W(e, 6) - 1.0), W(e, 4) = 4e4 * W(e, 8);
  IFORDM({w.re.data(), ld}, u, G, nel, op, {W.at(50), W.at(53), W.at(83), W.at(86)}, W.at(56), W.at(1));
}

void stiffness(Sheet& s, Work& w, int b) {
  const int nel = s.count(b), ld = s.nv;
  const WorkRows<double> W{w.wk.data(), ld};
  const DataRows<const double> G{s.blockData(b), nel};
  GEOMDM(nel, G, {W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld});
  const Operators op{{W.col(kWorkGrad.first), ld}, {W.col(kWorkLinStrain.first), ld}};
  const WorkRows<const double> u{s.u.data() + size_t(b) * size_t(ld) * 9, ld};
  const WorkRows<double> ke{w.ke.data(), ld};
  GSTFDM(ke, nel, op.grad, kPackedEntryPos, W.at(1), W.at(10));
  const double D[9] = {2.3e5, 6.9e4, 0, 6.9e4, 2.3e5, 0, 0, 0, 8.1e4};
  for (int k = 0; k < 9; ++k)
    for (int e = 1; e <= nel; ++e) W(e, 22 + k) = D[k];
  MSTFDM(ke, u, G, nel, op, {W.at(50), W.at(53), W.at(56), W.at(59)}, W.at(62), W.at(89), W.at(22), kPackedEntryPos, 1,
         false);
}

template <class F>
double bestOf3(Sheet& s, int threads, F call) {
  omp_set_num_threads(threads);
  std::vector<Work> w(size_t(threads), Work(s.nv));
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = bench::wallSeconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int b = 0; b < s.blocks; ++b) call(s, w[size_t(omp_get_thread_num())], b);
    best = std::min(best, bench::wallSeconds() - t0);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int nel = argc > 1 ? std::atoi(argv[1]) : 1000000;
  DataBaseSetup ds;
  ds.arrayBlocks = true;
  startupDataBase(ds);
  vars::realVar("STOFFGB:HOOKE1") = 210000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.3;
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::realVar("FTOL") = 1e-5;
  vars::intVar("INCITER:ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  vars::intVar("ELEMTYP:REFMEM") = 1;
  vars::realVar("MACHZAHL:RECHGN") = 1e-18;
  omp_set_max_active_levels(1);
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
    Sheet s = sheet(nv, nel);
    double r[2], k[2];
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      r[ti] = bestOf3(s, threads, residual) / nel;
      k[ti] = bestOf3(s, threads, stiffness) / nel;
      std::printf("ITRIA1,residual,%d,%d,%.4f,%.4f\n", nv, threads, r[ti] * 1e6, r[ti] * 1e6);
      std::printf("ITRIA1,stiffness,%d,%d,%.4f,%.4f\n", nv, threads, k[ti] * 1e6, k[ti] * 1e6);
      std::fflush(stdout);
    }
    std::printf("MXVREL %d: membrane per element / hexahedron per point: residual %.2f (1 thread) %.2f (8), "
                "stiffness %.2f %.2f; membrane speed-up at 8 threads: residual %.2f, stiffness %.2f\n",
                nv, r[0] / hexR[0], r[1] / hexR[1], k[0] / hexK[0], k[1] / hexK[1], r[0] / r[1], k[0] / k[1]);
  }
  return 0;
}
