// The residual phase ELMRD2 of the face-node triangle ITSHL1 against the eight-node
// element's VRESNL, per element and per integration point. Triangles: a flat sheet of
// 2 N^2 elements (N = 224: 100,352; nodes moved in the plane by up to 10 % of the
// spacing, thicknesses 0.05 +- 1 %), model 5 with the function flow curve, stretched by
// 1.0002 (all elastic) or by 1.02 with a shear of 0.01 (all plastic), in-plane rules of
// 1, 3 and 4 points times NLAGE 2, 5 and 7 Gauss points, MXVREL 128, 1 and 8 threads;
// MXVREL 32, 64 and 256 for 3 x 5 points; the same runs with a law that only copies the
// stresses of the start give ISOTA's share. Hexahedra: 50 x 50 x 40, model 4, NLAGE 2,
// MXVREL 128, elastic (stretch 1.0002) and plastic (the triangles' 1.02 and shear 0.01):
// the ratios are given to the elastic hexahedron and to the hexahedron in the same state. Blocks of MXVREL elements, one per loop iteration,
// each thread on its own force and work arrays; best of 3 runs.
// The stiffness phase ELMAD2 (full storage, the tangent ISOTMA) the same way against the
// eight-node element's VSTFNL per point, after one recovery of every block; and the point
// kernel MSTFSY against a plain element-outer dense B^T (D B) on random operators (an N
// below 224 takes 20 x 20 x 10 hexahedra).
// Then the general-position triangle ITSHL2 on the same sheet, one in-plane point: ELMRD3
// and ELMAD3 (packed) per point against VRESNL + VSTFNL per point.
// SHESTI (NLAGE 5, full stresses and tangents, NV 128) against the literal element-outer
// sum over the points of w B^T D B (21 x 21, the B of each point given), entry by entry
// and with D B formed first: the sums have neither the stress part nor the face-node form,
// so the ratios are lower bounds; a check against T^T (sum) T with zero stresses.
// Blocks are handed out one at a time as in the assembly's group loops ("static": OpenMP's
// static runs); each row gives the threads' own times in the region. "residual": the
// hexahedra and the ELMRD2 rows at MXVREL 128 only; "general": the hexahedra and the ITSHL2 rows.
// Usage: bench_shell3_element [N] [stiffness|kernels|shesti|residual|general] [static]
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/shell3/general_position/general_triangle.h"
#include "Element/shell3/general_position/setup_arrays.h"
#include "Element/shell3/general_position/shell_matrices.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell3/shell3_stiffness.h"
#include "bench_timing.h"
#include "hexa8_block.h"
#include "startup/variable_blocks.h"
#include "triangle_sheet.h"
#include "support/steel_law.h"

using namespace kovran;

namespace {

struct Work {
  std::vector<double> re, wk, ke, tw;
  std::vector<int32_t> iw;
  Work(int nv, int cols, int twCols = 0)
      : re(size_t(nv) * 24), wk(size_t(nv) * size_t(cols)), ke(size_t(nv) * 576), tw(size_t(nv) * size_t(twCols)),
        iw(size_t(nv) * 2) {}
};

// Blocks handed out one at a time, as the assembly's group loops do; "static" on the
// command line takes OpenMP's static runs instead.
bool staticSchedule = false;
// The threads' own times in the region of the best run over the region's: fastest, slowest.
double spreadLo = 1.0, spreadHi = 1.0;

template <class F>
double bestOf3(int blocks, int threads, int cols, int nv, F call, int twCols = 0) {
  omp_set_num_threads(threads);  // also the size of the kernels' nested teams
  std::vector<Work> w(size_t(threads), Work(nv, cols, twCols));
  std::vector<char> failed(size_t(threads), 0);
  std::vector<double> own(size_t(threads), 0.0);
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const double dt = bench::blockRegion(blocks, threads, staticSchedule, own, [&](int t, int b) {
      if (call(w[size_t(t)], b)) failed[size_t(t)] = 1;
    });
    if (dt < best) {
      best = dt;
      spreadLo = *std::min_element(own.begin(), own.end()) / dt, spreadHi = *std::max_element(own.begin(), own.end()) / dt;
    }
  }
  if (std::count(failed.begin(), failed.end(), 1) > 0) std::printf("a block failed\n");
  return best;
}

// Stresses of the start, no history change: the element's own cost.
bool startStresses(const TriangleLawCall& c) {
  for (int k = 0; k < 6; ++k) std::fill_n(c.stress + size_t(k) * size_t(c.nblk), c.nel, 0.0);
  return false;
}

struct Row {
  double perElement, perPoint;
};

Row triangles(int nv, int n, int ngaus, int nlage, bool plastic, int threads, bool law) {
  bench::TriangleSheet s = bench::triangleSheet(nv, n, ngaus, nlage, 5);
  bench::deform(s, plastic ? 1.02 : 1.0002, plastic ? 0.01 : 0.0);
  const TriangleLaw own = startStresses;
  const double t = bestOf3(s.blocks, threads, shell3::kWorkColumns, s.nv, [&](Work& w, int b) {
    ElementBlock c = s.block(b);
    c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = shell3::kWorkColumns, c.IW = w.iw.data(), c.MXIWOK = 2;
    return law ? ELMRD2(c) : ELMRD2(c, own);
  });
  const double pe = t / s.nel;
  return {pe, pe / (ngaus * nlage)};
}

// ELMAD2 per element and point, after ELMRD2 has set the block's state changes.
Row stiffness(int nv, int n, int ngaus, int nlage, bool plastic, int threads) {
  bench::TriangleSheet s = bench::triangleSheet(nv, n, ngaus, nlage, 5);
  bench::deform(s, plastic ? 1.02 : 1.0002, plastic ? 0.01 : 0.0);
  {
    Work w(s.nv, shell3::kWorkColumns);
    for (int b = 0; b < s.blocks; ++b) {
      ElementBlock c = s.block(b);
      c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = shell3::kWorkColumns, c.IW = w.iw.data(), c.MXIWOK = 2;
      ELMRD2(c);
    }
  }
  const double t = bestOf3(s.blocks, threads, shell3::kWorkColumns, s.nv, [&](Work& w, int b) {
    ElementBlock c = s.block(b);
    c.KE = w.ke.data(), c.LENELM = shell3::kFullEntries;
    c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = shell3::kWorkColumns, c.IW = w.iw.data(), c.MXIWOK = 2;
    return ELMAD2(c);
  });
  const double pe = t / s.nel;
  return {pe, pe / (ngaus * nlage)};
}

// MSTFSY against the dense element-outer product, per element; NV elements, REPS calls.
void kernels(int nv, int reps) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> ops(size_t(nv) * 117), tang(size_t(nv) * 36), t(tang.size()), ke(size_t(nv) * 231);
  for (double& v : ops) v = u(rng);
  for (double& v : tang) v = u(rng);
  std::vector<double> area(size_t(nv), 0.5), th(size_t(nv), 0.05);
  TrianglePoint pt;
  pt.nblk = nv, pt.nel = nv, pt.area = area.data(), pt.thick = th.data();
  double* o = ops.data();
  const TriangleOperators op{o, o + 45 * nv, o + 90 * nv, o + 105 * nv, o + 114 * nv};
  double best = 1e30, dense = 1e30, sink = 0;
  for (int rep = 0; rep < 3; ++rep) {
    double t0 = bench::now();
    for (int r = 0; r < reps; ++r) {
      std::memcpy(t.data(), tang.data(), tang.size() * sizeof(double));
      MSTFSY(ke.data(), 1, pt, op, t.data());
    }
    best = std::min(best, bench::now() - t0);
    sink += ke[7];
    t0 = bench::now();
    for (int r = 0; r < reps; ++r)
      for (int e = 0; e < nv; ++e) {
        // B in the stress order, all 6 x 21 entries, then D B and the upper triangle of B^T (D B).
        double B[6][21] = {}, DB[6][21];
        static const int row[6] = {1, 2, 0, 3, 4, 5};
        for (int c = 0; c < 6; ++c)
          for (int m = 0; m < 9; ++m) {
            const int nn = m / 3, k = m % 3;
            if (row[c]) B[c][6 * nn + k] = ops[size_t(e) + size_t(nv) * size_t(m + 9 * (row[c] - 1))];
            B[c][6 * nn + 3 + k] = row[c] ? ops[size_t(e) + size_t(nv) * size_t(45 + m + 9 * (row[c] - 1))]
                                          : ops[size_t(e) + size_t(nv) * size_t(105 + m)];
          }
        for (int c = 0; c < 6; ++c)
          for (int nn = 0; nn < 3; ++nn)
            B[c][18 + nn] = row[c] ? ops[size_t(e) + size_t(nv) * size_t(90 + nn + 3 * (row[c] - 1))]
                                   : ops[size_t(e) + size_t(nv) * size_t(114 + nn)];
        static const double f[6] = {1, 1, 1, 2, 2, 2};
        const double w = 0.5 * 0.05;
        for (int c = 0; c < 6; ++c)
          for (int j = 0; j < 21; ++j) {
            double a = 0;
            for (int d = 0; d < 6; ++d) a += w * f[c] * f[d] * tang[size_t(e) + size_t(nv) * size_t(c + 6 * d)] * B[d][j];
            DB[c][j] = a;
          }
        for (int j = 0; j < 21; ++j)
          for (int i = 0; i <= j; ++i) {
            double a = 0;
            for (int c = 0; c < 6; ++c) a += B[c][i] * DB[c][j];
            ke[size_t(e) + size_t(nv) * size_t(shell3::packed(i + 1, j + 1) - 1)] = a;
          }
      }
    dense = std::min(dense, bench::now() - t0);
    sink += ke[7];
  }
  const double per = double(reps) * nv;
  std::printf("MSTFSY %.4f us per element, dense element-outer %.4f us: %.2f x (sink %g)\n", best / per * 1e6,
              dense / per * 1e6, dense / best, sink);
}

// SHESTI against the literal sum of B^T D B on NV random curved elements, REPS calls.
void shesti(int nv, int reps) {
  constexpr int kL = 5;
  const double zeta[kL] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
  const double weight[kL] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832,
                             0.1184634425280945};
  const shell3::ThicknessRule rule{kL, zeta, weight};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  test::SetupArrays a(nv);
  for (int e = 0; e < nv; ++e) test::put(a, e, test::randomSheet(rng), 0.05 * (1.0 + 0.1 * u(rng)));
  const double dir[3] = {1.0, 0.0, 0.0};
  if (a.run(22, nv, dir).status != 0) std::printf("set-up failed\n");
  const size_t n = size_t(nv);
  std::vector<double> S(n * 6 * kL), D(n * 36 * kL), zero(S.size(), 0.0), BW(n * 126), VW(n),
      K(n * 441), F(n * 21);
  for (double& v : S) v = 100.0 * u(rng);
  for (int l = 0; l < kL; ++l)
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c <= r; ++c)
        for (size_t e = 0; e < n; ++e) {
          const double v = (r == c ? 1000.0 : 0.0) + 100.0 * u(rng);
          D[e + n * size_t(r + 6 * c + 36 * l)] = D[e + n * size_t(c + 6 * r + 36 * l)] = v;
        }
  // B and the volume weight of each point: SHEFOR leaves them of its (one) point.
  std::vector<double> B(n * 126 * kL), W(n * kL);
  for (int l = 0; l < kL; ++l) {
    const shell3::ThicknessRule one{1, zeta + l, weight + l};
    SHEFOR(one, a.thick.data(), S.data(), a.a, BW.data(), VW.data(), F.data(), nv, nv);
    std::copy(BW.begin(), BW.end(), B.begin() + std::ptrdiff_t(n * 126 * size_t(l)));
    std::copy(VW.begin(), VW.end(), W.begin() + std::ptrdiff_t(n * size_t(l)));
  }
  std::vector<double> lit(n * 441);
  auto literal = [&] {
    for (size_t e = 0; e < n; ++e) {
      double k[21][21] = {};
      for (int l = 0; l < kL; ++l) {
        auto b = [&](int r, int j) { return B[e + n * size_t(r + 6 * j + 126 * l)]; };
        for (int i = 0; i < 21; ++i)
          for (int j = 0; j < 21; ++j) {
            double v = 0.0;
            for (int r = 0; r < 6; ++r)
              for (int q = 0; q < 6; ++q) v += b(r, i) * D[e + n * size_t(r + 6 * q + 36 * l)] * b(q, j);
            k[i][j] += W[e + n * size_t(l)] * v;
          }
      }
      for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) lit[e + n * size_t(i + 21 * j)] = k[i][j];
    }
  };
  // The same sum with D B formed first (element-outer, dense 6 x 21).
  std::vector<double> dense(n * 441);
  auto denseSum = [&] {
    for (size_t e = 0; e < n; ++e) {
      double k[21][21] = {};
      for (int l = 0; l < kL; ++l) {
        auto b = [&](int r, int j) { return B[e + n * size_t(r + 6 * j + 126 * l)]; };
        double db[6][21];
        for (int r = 0; r < 6; ++r)
          for (int j = 0; j < 21; ++j) {
            double v = 0.0;
            for (int q = 0; q < 6; ++q) v += D[e + n * size_t(r + 6 * q + 36 * l)] * b(q, j);
            db[r][j] = v;
          }
        const double w = W[e + n * size_t(l)];
        for (int i = 0; i < 21; ++i)
          for (int j = 0; j < 21; ++j) {
            double v = 0.0;
            for (int r = 0; r < 6; ++r) v += b(r, i) * db[r][j];
            k[i][j] += w * v;
          }
      }
      for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) dense[e + n * size_t(i + 21 * j)] = k[i][j];
    }
  };
  double best = 1e30, plain = 1e30, db = 1e30, sink = 0.0;
  for (int rep = 0; rep < 3; ++rep) {
    double t0 = bench::now();
    for (int r = 0; r < reps; ++r) {
      std::fill(K.begin(), K.end(), 0.0);
      SHESTI(rule, a.thick.data(), S.data(), D.data(), a.a, K.data(), nv, nv);
    }
    best = std::min(best, bench::now() - t0);
    sink += K[7];
    t0 = bench::now();
    for (int r = 0; r < reps; ++r) literal();
    plain = std::min(plain, bench::now() - t0);
    sink += lit[7];
    t0 = bench::now();
    for (int r = 0; r < reps; ++r) denseSum();
    db = std::min(db, bench::now() - t0);
    sink += dense[7];
  }
  // Check: without stresses SHESTI is T^T (sum) T, T the face-node map of each corner.
  std::fill(K.begin(), K.end(), 0.0);
  SHESTI(rule, a.thick.data(), zero.data(), D.data(), a.a, K.data(), nv, nv);
  double diff = 0.0, top = 0.0;
  for (size_t e = 0; e < n; ++e) {
    double T[21][21] = {};
    const double t = a.thick[e];
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < 3; ++x) {
        const int lo = 7 * c + x, up = lo + 3;
        T[lo][lo] = T[lo][up] = 0.5;
        T[up][lo] = -1.0 / t, T[up][up] = 1.0 / t;
      }
      T[7 * c + 6][7 * c + 6] = 1.0;
    }
    for (int i = 0; i < 21; ++i)
      for (int j = 0; j < 21; ++j) {
        double v = 0.0;
        for (int p = 0; p < 21; ++p)
          for (int q = 0; q < 21; ++q) v += T[p][i] * lit[e + n * size_t(p + 21 * q)] * T[q][j];
        diff = std::max(diff, std::abs(v - K[e + n * size_t(i + 21 * j)]));
        top = std::max(top, std::abs(v));
      }
  }
  const double per = double(reps) * nv;
  std::printf("SHESTI NLAGE 5 %.4f us per element, literal sum of B^T D B %.4f us: %.2f x, with D B first %.4f us: "
              "%.2f x (check %.1e relative, sink %g)\n",
              best / per * 1e6, plain / per * 1e6, plain / best, db / per * 1e6, db / best, diff / top, sink);
}

// The general-position triangle ITSHL2 on the same sheet (one in-plane point): ELMRD3 and
// ELMAD3 (packed matrices) per element.
Row generalTriangles(int nv, int n, int nlage, bool plastic, int threads, bool stiffness) {
  bench::TriangleSheet s = bench::triangleSheet(nv, n, 1, nlage, 5);
  bench::deform(s, plastic ? 1.02 : 1.0002, plastic ? 0.01 : 0.0);
  auto phase = [&](Work& w, int b) {
    ElementBlock c = s.block(b);
    c.RE = w.re.data(), c.WK = w.wk.data(), c.MXRWOK = kGeneralTriangleWork, c.IW = w.iw.data(), c.MXIWOK = 2;
    c.TW = w.tw.data(), c.MXTWOK = kGeneralTriangleStiffnessTemp, c.KE = w.ke.data(), c.LENELM = 231;
    return c;
  };
  // The residual first: the stiffness works on the state it leaves.
  bestOf3(s.blocks, threads, kGeneralTriangleWork, s.nv, [&](Work& w, int b) { return ELMRD3(phase(w, b)); },
          kGeneralTriangleStiffnessTemp);
  const double t = bestOf3(
      s.blocks, threads, kGeneralTriangleWork, s.nv,
      [&](Work& w, int b) { return stiffness ? ELMAD3(phase(w, b)) : ELMRD3(phase(w, b)); },
      kGeneralTriangleStiffnessTemp);
  return {t / s.nel, t / s.nel / nlage};
}

bool only128 = false;

// The rows of a phase: every rule and state at MXVREL 128 on 1 and 8 threads, then MXVREL
// 32, 64 and 256 for 3 x 5 points. LINE(plastic, NGAUS, NLAGE, MXVREL, threads) prints one.
template <class Line>
void sweep(Line line) {
  for (bool plastic : {false, true})
    for (int ngaus : {1, 3, 4})
      for (int nlage : {2, 5, 7}) {
        const Row one = line(plastic, ngaus, nlage, 128, 1);
        const Row eight = line(plastic, ngaus, nlage, 128, 8);
        std::printf("  speed-up at 8 threads: %.2f\n", one.perElement / eight.perElement);
      }
  if (only128) return;
  for (bool plastic : {false, true})
    for (int nv : {32, 64, 256})
      for (int threads : {1, 8}) line(plastic, 3, 5, nv, threads);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 224;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  test::steelLaw();
  omp_set_max_active_levels(1);
  const std::string mode = argc > 2 ? argv[2] : "";
  for (int a = 2; a < argc; ++a) staticSchedule = staticSchedule || std::string(argv[a]) == "static";
  std::printf("blocks handed out %s\n", staticSchedule ? "in static runs" : "one at a time");
  if (mode == "kernels") {
    kernels(128, 2000);
    return 0;
  }
  if (mode == "shesti") {
    shesti(128, n >= 224 ? 200 : 20);
    return 0;
  }
  if (mode == "stiffness") {
    vars::intVar("STOFFGB:SYMFLA") = 1;
    vars::intVar("INCITER:ITEI") = 2;
    vars::intVar("KONTAKT:ITEIK") = 1;
    vars::intVar("GLSTEUR:MXRWOK") = shell3::kWorkColumns;
    double hexk[2][2] = {};  // [state][threads]: elastic, plastic (the triangles' stretch and shear)
    // A small N (a sanity run) takes a small block of hexahedra too.
    const int hx = n >= 224 ? 50 : 20, hz = n >= 224 ? 40 : 10;
    for (int st = 0; st < 2; ++st) {
      bench::HexModel h = st ? bench::hexModel(128, hx, hx, hz, 1.02, 0.01) : bench::hexModel(128, hx, hx, hz);
      {
        Work w(h.nv, 600);
        for (int b = 0; b < h.blocks; ++b)
          VRESNL(bench::hexCall(h, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b));
      }
      for (int ti = 0; ti < 2; ++ti) {
        const int threads = ti ? 8 : 1;
        hexk[st][ti] = bestOf3(h.blocks, threads, 600, h.nv, [&](Work& w, int b) {
                         return VSTFNL(bench::hexCall(h, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b));
                       }) /
                       h.nel / bench::kHexNgp;
        std::printf("IHEXA1 VSTFNL %s, MXVREL 128, %d threads: %.4f us per point\n", st ? "plastic" : "elastic",
                    threads, hexk[st][ti] * 1e6);
      }
    }
    std::printf("state,NGAUS,NLAGE,MXVREL,threads,us/element,us/point,point/elastic hexahedron point,"
                "point/hexahedron point in the same state\n");
    auto line = [&](bool plastic, int ngaus, int nlage, int nv, int threads) {
      const Row r = stiffness(nv, n, ngaus, nlage, plastic, threads);
      const int ti = threads == 8 ? 1 : 0;
      std::printf("%s,%d,%d,%d,%d,%.3f,%.4f,%.2f,%.2f\n", plastic ? "plastic" : "elastic", ngaus, nlage, nv, threads,
                  r.perElement * 1e6, r.perPoint * 1e6, r.perPoint / hexk[0][ti], r.perPoint / hexk[plastic ? 1 : 0][ti]);
      return r;
    };
    sweep(line);
    kernels(128, 2000);
    return 0;
  }
  // hex[state][threads], hexK the same of VSTFNL: state 0 elastic, 1 plastic.
  double hex[2][2] = {}, hexK[2][2] = {};
  vars::intVar("GLSTEUR:LSSODU") = 1;
  for (int st = 0; st < 2; ++st) {
    bench::HexModel h = st ? bench::hexModel(128, 50, 50, 40, 1.02, 0.01) : bench::hexModel(128, 50, 50, 40);
    for (int ti = 0; ti < 2; ++ti) {
      const int threads = ti ? 8 : 1;
      hex[st][ti] = bestOf3(h.blocks, threads, 600, h.nv, [&](Work& w, int b) {
                      return VRESNL(bench::hexCall(h, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b));
                    }) /
                    h.nel / bench::kHexNgp;
      hexK[st][ti] = bestOf3(h.blocks, threads, 600, h.nv, [&](Work& w, int b) {
                       return VSTFNL(bench::hexCall(h, w.ke.data(), w.re.data(), w.wk.data(), w.iw.data(), b));
                     }) /
                     h.nel / bench::kHexNgp;
      std::printf("IHEXA1 %s, MXVREL 128, %d threads: VRESNL %.4f, VSTFNL %.4f us per point\n",
                  st ? "plastic" : "elastic", threads, hex[st][ti] * 1e6, hexK[st][ti] * 1e6);
    }
  }
  // Ratios to the elastic hexahedron and to the hexahedron in the same state.
  std::printf("ITSHL2,state,NLAGE,threads,ELMRD3 us/point,ELMAD3 us/point,both/elastic hexahedron point "
              "(VRESNL+VSTFNL),both/hexahedron point in the same state\n");
  for (bool plastic : {false, true}) {
    if (mode == "residual") break;
    for (int nlage : {2, 5, 7})
      for (int threads : {1, 8}) {
        const int ti = threads == 8 ? 1 : 0, st = plastic ? 1 : 0;
        const Row r = generalTriangles(128, n, nlage, plastic, threads, false);
        const Row k = generalTriangles(128, n, nlage, plastic, threads, true);
        std::printf("ITSHL2,%s,%d,%d,%.4f,%.4f,%.2f,%.2f\n", plastic ? "plastic" : "elastic", nlage, threads,
                    r.perPoint * 1e6, k.perPoint * 1e6, (r.perPoint + k.perPoint) / (hex[0][ti] + hexK[0][ti]),
                    (r.perPoint + k.perPoint) / (hex[st][ti] + hexK[st][ti]));
      }
  }
  if (mode == "general") {
    std::printf("register-only work, the same on every thread: 8 threads %.2f times one\n",
                8.0 * bench::computePass(1) / bench::computePass(8));
    return 0;
  }
  std::printf("state,NGAUS,NLAGE,MXVREL,threads,us/element,us/point,point/elastic hexahedron point,"
              "point/hexahedron point in the same state,ISOTA share,threads' own times / region (min-max)\n");
  only128 = mode == "residual";
  const auto ceiling = [] {
    std::printf("register-only work, the same on every thread: 8 threads %.2f times one\n",
                8.0 * bench::computePass(1) / bench::computePass(8));
  };
  ceiling();
  auto line = [&](bool plastic, int ngaus, int nlage, int nv, int threads) {
    const Row r = triangles(nv, n, ngaus, nlage, plastic, threads, true);
    const double lo = spreadLo, hi = spreadHi;
    const Row own = triangles(nv, n, ngaus, nlage, plastic, threads, false);
    const int ti = threads == 8 ? 1 : 0;
    std::printf("%s,%d,%d,%d,%d,%.3f,%.4f,%.2f,%.2f,%.2f,%.2f-%.2f\n", plastic ? "plastic" : "elastic", ngaus, nlage,
                nv, threads, r.perElement * 1e6, r.perPoint * 1e6, r.perPoint / hex[0][ti],
                r.perPoint / hex[plastic ? 1 : 0][ti], 1.0 - own.perElement / r.perElement, lo, hi);
    return r;
  };
  sweep(line);
  ceiling();
  return 0;
}
