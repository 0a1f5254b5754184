// The block kernels of the face-node triangle ITSHL1: geometry (TRIGEO) and the packed
// face-node transformation (ATRASY), per element on 100k elements in blocks of MXVREL 32
// to 256, one thread; against a dense T^T K T of the same matrices (element innermost,
// full storage) and the eight-node element's stiffness VSTFNL per integration point
// (50 x 50 x 40, MXVREL 128, one thread) in the same run. Sheet: the triangles of
// bench/triangle_sheet.h on a 224 x 224 grid, initialised by ELMID2; a random symmetric
// matrix per element of the block.
// The matrix copy in front of every call is timed alone and taken off. Best of 3 runs.
// Usage: bench_shell3_kernels [cells per side]
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_transform.h"
#include "bench_timing.h"
#include "hexa8_block.h"
#include "startup/variable_blocks.h"
#include "triangle_sheet.h"

using namespace kovran;
using namespace kovran::shell3;

namespace {

// Dense T^T K T of a block in full storage, element innermost; T per element (1/t).
void denseProduct(double* k, double* d, const double* th, int nv) {
  double T[21][21] = {};
  for (int a = 1; a <= 3; ++a) {
    for (int c = 1; c <= 3; ++c) {
      T[midUnknown(a, c) - 1][firstFaceUnknown(a, c) - 1] = T[midUnknown(a, c) - 1][secondFaceUnknown(a, c) - 1] = 0.5;
      T[directorUnknown(a, c) - 1][firstFaceUnknown(a, c) - 1] = -1.0;  // times 1/t
      T[directorUnknown(a, c) - 1][secondFaceUnknown(a, c) - 1] = 1.0;
    }
    T[extraUnknown(a) - 1][faceExtraUnknown(a) - 1] = 1.0;
  }
  std::vector<double> r(static_cast<size_t>(nv));
  for (int e = 0; e < nv; ++e) r[size_t(e)] = 1.0 / th[e];
  auto director = [](int q) { return q < 18 && q % 6 >= 3; };
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 21; ++i) {
      double* o = d + size_t(nv) * size_t(i + 21 * j);
      std::fill_n(o, nv, 0.0);
      for (int q = 0; q < 21; ++q) {
        const double* kq = k + size_t(nv) * size_t(q + 21 * j);
        const double tq = T[q][i];
        if (director(q))
          for (int e = 0; e < nv; ++e) o[e] += tq * r[size_t(e)] * kq[e];
        else
          for (int e = 0; e < nv; ++e) o[e] += tq * kq[e];
      }
    }
  for (int j = 0; j < 21; ++j)
    for (int i = 0; i < 21; ++i) {
      double* o = k + size_t(nv) * size_t(i + 21 * j);
      std::fill_n(o, nv, 0.0);
      for (int q = 0; q < 21; ++q) {
        const double* dq = d + size_t(nv) * size_t(i + 21 * q);
        const double tq = T[q][j];
        if (director(q))
          for (int e = 0; e < nv; ++e) o[e] += dq[e] * tq * r[size_t(e)];
        else
          for (int e = 0; e < nv; ++e) o[e] += dq[e] * tq;
      }
    }
}

struct Figures {
  double kernels, transform, dense;
};

Figures triangles(int len, int n) {
  const bench::TriangleSheet s = bench::triangleSheet(len, n, 1, 1, 4);
  const int nv = s.nv;  // rows of the block arrays
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> p0(size_t(nv) * 231), f0(size_t(nv) * 441);
  for (int e = 0; e < nv; ++e)
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= j; ++i) {
        const double v = u(rng);
        p0[size_t(e) + size_t(nv) * size_t(packed(i, j) - 1)] = v;
        f0[size_t(e) + size_t(nv) * size_t(full(i, j, 21) - 1)] = v;
        f0[size_t(e) + size_t(nv) * size_t(full(j, i, 21) - 1)] = v;
      }
  std::vector<double> k(f0.size()), wk(size_t(nv) * kWorkColumns), w2(size_t(nv) * 441);
  auto geometry = [&](int b, int nb) {
    double* w = wk.data();
    auto c = [&](const Range& r) { return w + size_t(nv) * size_t(r.first - 1); };
    TRIGEO(s.u.data() + size_t(b) * size_t(nv) * 21, nv, s.th.data() + size_t(b) * size_t(len),
           s.out.data() + size_t(b) * size_t(len) * 8, nb,
           {c(kWorkMidCornerCoords), c(kWorkCornerDirectors), c(kWorkCornerExtraValues), c(kWorkMidTangents),
            c(kWorkDirectorGradients), c(kWorkExtraGradient), c(kWorkNormal)});
  };
  auto run = [&](auto body) {
    double best = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
      const double t0 = bench::now();
      for (int b = 0; b < s.blocks; ++b) body(b, std::min(len, s.nel - b * len));
      best = std::min(best, bench::now() - t0);
    }
    return best;
  };
  const double copyP = run([&](int, int) { std::copy(p0.begin(), p0.end(), k.begin()); });
  const double copyF = run([&](int, int) { std::copy(f0.begin(), f0.end(), k.begin()); });
  const double both = run([&](int b, int nb) {
    std::copy(p0.begin(), p0.end(), k.begin());
    geometry(b, nb);
    ATRASY(k.data(), nv, nb, w2.data(), s.th.data() + size_t(b) * size_t(len));
  });
  const double transform = run([&](int b, int nb) {
    std::copy(p0.begin(), p0.end(), k.begin());
    ATRASY(k.data(), nv, nb, w2.data(), s.th.data() + size_t(b) * size_t(len));
  });
  const double dense = run([&](int b, int) {
    std::copy(f0.begin(), f0.end(), k.begin());
    denseProduct(k.data(), w2.data(), s.th.data() + size_t(b) * size_t(len), nv);
  });
  return {(both - copyP) / s.nel, (transform - copyP) / s.nel, (dense - copyF) / s.nel};
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 224;
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  vars::realVar("STOFFGB:HOOKE1") = 210000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.3;
  vars::intVar("INCITER:ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 1;
  vars::intVar("GLSTEUR:LSSODU") = 1;
  vars::intVar("STOFFGB:SYMFLA") = 1;
  omp_set_num_threads(1);
  omp_set_max_active_levels(1);
  bench::HexModel h = bench::hexModel(128, 50, 50, 40);
  std::vector<double> ke(size_t(h.nv) * 576), re(size_t(h.nv) * 24), wk(size_t(h.nv) * 600);
  std::vector<int32_t> iw(size_t(h.nv) * 2);
  double hex = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = bench::now();
    for (int b = 0; b < h.blocks; ++b) VSTFNL(bench::hexCall(h, ke.data(), re.data(), wk.data(), iw.data(), b));
    hex = std::min(hex, bench::now() - t0);
  }
  const double hexPoint = hex / h.nel / bench::kHexNgp;
  std::printf("IHEXA1 VSTFNL, MXVREL 128: %.4f us per integration point\n", hexPoint * 1e6);
  std::printf("MXVREL,elements,TRIGEO+ATRASY us/element,ATRASY us/element,dense T^T K T us/element,"
              "dense/ATRASY,(TRIGEO+ATRASY)/hexahedron point\n");
  for (int nv : {32, 64, 128, 256}) {
    const Figures f = triangles(nv, n);
    std::printf("%d,%d,%.4f,%.4f,%.4f,%.1f,%.2f\n", nv, 2 * n * n, f.kernels * 1e6, f.transform * 1e6,
                f.dense * 1e6, f.dense / f.transform, f.kernels / hexPoint);
  }
  return 0;
}
