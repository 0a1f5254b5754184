// The thickness values (POSDIC), the stress transformation (TRASIG), the yield stress
// (POSFLC, models 4, 7 and 9) and the logarithmic strains (TLNEPS) of a block of nonlinear
// eight-node hexahedra at 1 to 16 threads, against a plain loop of the same arithmetic
// over the same fields (the kernels per element, no vector blocks, no gather), and the
// identity of VRTMP and OELGT across the thread counts; then POSSKE writing ten items
// (FLIESS of two layers, STRESS11..33, 12, STRAIN11..33, KAPPA1) in each output form, MB/s;
// the principal values (POSHWC kinds 1, 2) of the same hexahedra and of the block taken as
// ten-node tetrahedra (Jacobi sweeps on the same records), against a loop of the same
// kernel one element at a time, with the compiler's vector width.
// Usage: bench_derived_results [elements in thousands, default 1000] [part [threads]]
//   part: stress (POSDIC, TRASIG), yield, log, principal, write or all (default); threads:
//   one thread count instead of 1, 2, 4, 8 and 16 (for a profile of one routine)
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Output/derived/result_kernels.h"
#include "Output/derived/stress_transformation.h"
#include "Output/derived/log_strains.h"
#include "Output/derived/principal_values.h"
#include "Output/derived/thinning_values.h"
#include "Output/derived/yield_stress.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "Input/materials/material_store.h"
#include "bench_timing.h"
#include "Output/results/element_data_section.h"
#include "Output/results/result_files.h"
#include "Output/results/result_records.h"
#include "Element/common/brick_shape.h"
#include "Output/derived/element_state_tables.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "startup/variable_blocks.h"
#include "support/hex_fields.h"

using namespace kovran;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kNV = 128, kSpe = 128, kRec = 16;

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// n x n x m hexahedra, one group in vector blocks of 128, a stretched and sheared state.
void mesh(int32_t n, int32_t m) {
  const int32_t nn = (n + 1) * (n + 1) * (m + 1);
  test::hexBlockFields(n, n, m, kNV);
  const auto x = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  for (int32_t i = 1; i <= nn; ++i) {
    const int32_t ix = (i - 1) % (n + 1), iy = ((i - 1) / (n + 1)) % (n + 1), iz = (i - 1) / ((n + 1) * (n + 1));
    x(i, 1) = ix + 0.05 * std::sin(1.3 * i), x(i, 2) = iy + 0.05 * std::cos(0.7 * i), x(i, 3) = 0.1 * iz;
    u(3 * i - 2) = 0.1 * x(i, 1) + 0.02 * x(i, 2), u(3 * i - 1) = -0.04 * x(i, 2), u(3 * i) = -0.08 * x(i, 3);
  }
  AKTABR(2);
}

// The output copy: stresses, C and four further values per point.
void fillState(std::vector<double>& s) {
  for (size_t e = 0; e < s.size() / kSpe; ++e)
    for (int p = 0; p < 8; ++p) {
      double* r = s.data() + e * kSpe + size_t(p) * kRec;
      for (int c = 0; c < 6; ++c) r[c] = 100.0 * (c + 1) + double(e % 17) + p;
      const double c6[6] = {1.21, 0.92, 0.85, 0.01, -0.02, 0.005};
      for (int c = 0; c < 6; ++c) r[6 + c] = c6[c] + 1e-4 * double(e % 5);
      for (int c = 12; c < 16; ++c) r[c] = 0.0;
    }
}

uint64_t hash(const double* v, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    uint64_t b;
    std::memcpy(&b, v + i, 8);
    h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

void workArrays(int32_t threads) {
  vars::intVar("ANZPRZ") = threads;
  const int64_t tv = int64_t(threads) * kNV;
  VDAFL(vmem::VIWOK, -tv * 8);
  VDAFL(vmem::VUADR, -tv * 8);
  VDAFL(vmem::VKNGE, -tv * 24);
  VDAFL(vmem::EVRYY, -tv * 24);
  VDAFL(vmem::VRWOK, -tv * 459);
}

// POSHWC's kernel one element at a time: the element's nodes, no displacements, a block
// of one, the copy into its row.
void plainPrincipal(int32_t threads, int32_t type, int32_t kind, double* out, double* state) {
  const auto nodes = intField(ifld::ElemNodes);
  const auto x = realField(rfld::NodeCoords);
  const int32_t ne = nodes.rows();
  const int32_t* en = nodes.span().data();
  const double* xy = x.span().data();
  const int64_t nn = x.rows();
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")};
  int32_t gr[21];
  for (int c = 0; c < 21; ++c) gr[c] = typinf(1, c + 1);
  const PrincipalRows rows = principalRows(type);
#pragma omp parallel num_threads(threads)
  {
    std::vector<double> wk(459), xe(24), u(24, 0.0);
#pragma omp for schedule(static)
    for (int32_t e = 0; e < ne; ++e) {
      for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c) xe[size_t(k + 8 * c)] = xy[en[e + int64_t(ne) * k] - 1 + nn * c];
      ResultBlock b;
      b.GR = GroupRecord(gr);
      b.type = type;
      b.first = e + 1;
      b.NEL = 1;
      b.NV = 1;
      b.MXKOEL = b.MXELFR = 24;
      b.MXRWOK = 459;
      b.XE = xe.data();
      b.U = u.data();
      b.WK = wk.data();
      b.SE = state + int64_t(e) * kSpe;
      b.spe = kSpe;
      const PrincipalParts p = principalParts(b, rows);
      PrincipalStatus st;
      const int32_t n = HWCTYP(b, p, kind, 1, st);
      HWSPEI(p.values, 1, nullptr, 0, 1, n, out, ne, 81, e + 1, type);
    }
  }
}

// The same arithmetic as one loop over the elements: nodes read from the fields, the
// kernels on one row each, no vector blocks.
void plainThinning(int32_t threads, double* out, const double* state, const double* hs) {
  const auto nodes = intField(ifld::ElemNodes);
  const auto x = realField(rfld::NodeCoords);
  const int32_t ne = nodes.rows();
  const int32_t* en = nodes.span().data();
  const double* xy = x.span().data();
  const int64_t nn = x.rows();
#pragma omp parallel for num_threads(threads) schedule(static)
  for (int32_t e = 0; e < ne; ++e) {
    double xe[24], w[39];
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 3; ++c) xe[k + 8 * c] = xy[en[e + int64_t(ne) * k] - 1 + nn * c];
    HWCVNK(1, 1, 1, xe, 1, xe, nullptr, 0, w, w + 12, w + 15, w + 27, hs);
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int i = 0; i < 2; ++i) {
        const double* c = state + int64_t(e) * kSpe + (4 * i + j) * kRec + 6;
        const double* d = w + 3 * j;
        const double q = c[0] * d[0] * d[0] + c[1] * d[1] * d[1] + c[2] * d[2] * d[2] + 2.0 * c[3] * d[0] * d[1] +
                         2.0 * c[4] * d[0] * d[2] + 2.0 * c[5] * d[1] * d[2];
        s += 0.5 * (100.0 * (std::sqrt(std::max(0.0, q)) - 1.0));
      }
      out[e + int64_t(ne) * j] = s;
    }
  }
}

void plainStresses(int32_t threads, double* state, const double* shape) {
  const auto nodes = intField(ifld::ElemNodes);
  const auto x = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  const int32_t ne = nodes.rows();
  const int32_t* en = nodes.span().data();
  const double* xy = x.span().data();
  const double* uu = u.span().data();
  const int64_t nn = x.rows();
#pragma omp parallel for num_threads(threads) schedule(static)
  for (int32_t e = 0; e < ne; ++e) {
    double xe[24], xc[24], w[43];
    for (int k = 0; k < 8; ++k) {
      const int32_t nd = en[e + int64_t(ne) * k] - 1;
      for (int c = 0; c < 3; ++c) {
        xe[k + 8 * c] = xy[nd + nn * c];
        xc[k + 8 * c] = xe[k + 8 * c] + uu[3 * nd + c];
      }
    }
    const DeformationGradient dg{w, w + 1, w + 10, w + 19, w + 28};
    for (int32_t p = 1; p <= 8; ++p) {
      DEFGR6(xe, 1, 1, p, dg, xc, shape);
      TRALOK(w + 10, w + 13, w + 16, w + 37, 1, 1, state + int64_t(e) * kSpe, kSpe, (p - 1) * kRec);
    }
  }
}

// The yield stress of layer 1 as one loop over the elements (model 4, 7 or 9, t = 3).
void plainYield(int32_t threads, int32_t model, double* out, const double* state, const double* p) {
  const int32_t ne = vars::intVar("NAKEL").get();
#pragma omp parallel for num_threads(threads) schedule(static)
  for (int32_t e = 0; e < ne; ++e)
    for (int j = 0; j < 4; ++j) {
      const double* r = state + int64_t(e) * kSpe + j * kRec;
      double v;
      if (model == 4) {
        const double m = (r[0] + r[1] + r[2]) / 3.0, a = r[0] - m, b = r[1] - m, c = r[2] - m;
        v = std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * (r[3] * r[3] + r[4] * r[4] + r[5] * r[5])));
      } else if (model == 7) {
        v = std::sqrt(p[4] * (r[0] - r[1]) * (r[0] - r[1]) + p[5] * (r[1] - r[2]) * (r[1] - r[2]) +
                      p[6] * (r[2] - r[0]) * (r[2] - r[0]) + p[7] * r[3] * r[3] + p[8] * r[4] * r[4] +
                      p[9] * r[5] * r[5]);
      } else {
        const double x = r[0] - r[2], y = r[1] - r[2];
        const double g = p[13] * x + p[14] * y, u = p[15] * x - p[16] * y, w = p[15] * x - p[17] * y;
        const double psi = std::sqrt(p[18] * r[3] * r[3] + u * u), lam = std::sqrt(p[19] * r[3] * r[3] + w * w);
        const double phi = p[11] * std::pow(std::fabs(g + psi), p[9]) + p[11] * std::pow(std::fabs(g - psi), p[9]) +
                           p[12] * std::pow(std::fabs(2.0 * lam), p[9]) + std::pow(std::fabs(p[20] * r[4]), p[9]) +
                           std::pow(std::fabs(p[20] * r[5]), p[9]);
        v = std::pow(phi, p[10]);
      }
      out[e + int64_t(ne) * j] = v;
    }
}

// Memory rates at THREADS: a plain copy of the whole state (bytes read and written), and
// a pass reading and writing the first cache line of each of the 8 point records of every
// element (the lines TRASIG reads and writes: 8 x 64 bytes each way an element).
struct MemoryRates {
  double copy = 0.0, lines = 0.0;  // GB/s
};
// Register-only arithmetic, the same work on every thread: the time of one thread over
// the time at THREADS (1 when the threads do not slow each other down).
double computeRate(int32_t threads) {
  static const double one = bench::computePass(1);
  return one / (threads == 1 ? one : bench::computePass(threads));
}

MemoryRates memoryRates(int32_t threads, const std::vector<double>& from, std::vector<double>& to) {
  const int64_t n = int64_t(from.size()), ne = n / kSpe;
  const double* a = from.data();
  double* b = to.data();
  volatile double one = 1.0;
  const double scale = one;
  double tc = 1e30, tl = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    auto t0 = Clock::now();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int64_t i = 0; i < n; ++i) b[i] = a[i];
    tc = std::min(tc, seconds(t0));
    t0 = Clock::now();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int64_t e = 0; e < ne; ++e)
      for (int p = 0; p < 8; ++p) {
        double* r = b + e * kSpe + p * kRec;
        for (int c = 0; c < 8; ++c) r[c] *= scale;
      }
    tl = std::min(tl, seconds(t0));
  }
  return {2.0 * 8.0 * double(n) / tc / 1e9, 2.0 * 8.0 * 64.0 * double(ne) / tl / 1e9};
}

// 1/2 ln C of every point, one point at a time.
void plainLog(int32_t threads, double* state) {
  const int32_t ne = vars::intVar("NAKEL").get();
#pragma omp parallel for num_threads(threads) schedule(static)
  for (int32_t e = 0; e < ne; ++e)
    for (int p = 0; p < 8; ++p) {
      double* r = state + int64_t(e) * kSpe + p * kRec + 6;
      double w[26];
      for (int c = 0; c < 6; ++c) w[c] = r[c] - (c < 3 ? 1.0 : 0.0);
      HPTWRT(1, 1, w, w + 6, w + 12, w + 18, w + 24, w + 25);
      for (int c = 0; c < 6; ++c) r[c] = 0.5 * w[6 + c];
    }
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t thousands = argc > 1 ? std::atoll(argv[1]) : 1000;
  const std::string part = argc > 2 ? argv[2] : "all";
  const int32_t only = argc > 3 ? std::atoi(argv[3]) : 0;
  auto run = [&](const char* p, int32_t threads) {
    return (part == "all" || part == p) && (only == 0 || threads == only);
  };
  int32_t n = 1;
  while (int64_t(n + 1) * (n + 1) * 10 <= thousands * 1000) ++n;
  const int32_t m = 10;
  const fs::path dir = fs::temp_directory_path() / "kovran_bench_derived";
  fs::remove_all(dir);
  fs::create_directories(dir);
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = (dir / "job").string();
  s.out = s.job;
  s.rst = s.job;
  startupDataBase(s);
  freshFieldStore(int64_t(n) * n * m * 40 + 20'000'000);
  rio::open({kMessageUnit, (dir / "msg.inf").string(), rio::Status::Replace});
  rio::open({kListing, (dir / "job.out").string(), rio::Status::Replace});
  ELTABI();
  mesh(n, m);
  const int64_t ne = vars::intVar("NAKEL").get();
  vars::intVar("MXVREL") = kNV;
  vars::intVar("MXKOEL") = 24;
  vars::intVar("MXELFR") = 24;
  vars::intVar("MXKNEL") = 8;
  vars::intVar("MXIWOK") = 8;
  vars::intVar("MXRWOK") = 459;
  vars::logVar("DATPOST:LCAUOK") = true;
  std::vector<double> state(size_t(ne) * kSpe);
  fillState(state);
  VDAFL(vmem::OELGT, -int64_t(state.size()));
  VDAFL(vmem::VRTMP, -ne * 8);
  std::printf("mesh: %lld elements IHEXA1, MXVREL %d\n", (long long)ne, kNV);
  // TRASIG moves at least the stress line of every record each way: its rate in GB/s
  // against the line pass and a plain copy of the state at the same thread count; the
  // compute pass is the speed of each thread in register-only arithmetic against one
  // thread alone.
  std::printf("| threads | POSDIC s | plain s | ratio | TRASIG s | plain s | ratio | TRASIG GB/s | line pass GB/s | copy GB/s | compute pass | VRTMP hash | OELGT hash |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  const double* hs = arrays::RealArray{arrays::arrayAt("ELEMTYP:HS1S2")}.values().data();
  const double* shape = brickTable(2).shape.data();
  std::vector<double> plainOut(size_t(ne) * 4), plainState(state.size());
  for (int32_t threads : {1, 2, 4, 8, 16}) {
    if (!run("stress", threads)) continue;
    workArrays(threads);
    double tp = 1e30, tq = 1e30, ts = 1e30, tr = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
      std::copy(state.begin(), state.end(), vmemReals(vmem::OELGT).begin());
      auto t0 = Clock::now();
      POSDIC(4);
      tp = std::min(tp, seconds(t0));
      t0 = Clock::now();
      plainThinning(threads, plainOut.data(), state.data(), hs);
      tq = std::min(tq, seconds(t0));
      t0 = Clock::now();
      TRASIG();
      ts = std::min(ts, seconds(t0));
      std::copy(state.begin(), state.end(), plainState.begin());
      t0 = Clock::now();
      plainStresses(threads, plainState.data(), shape);
      tr = std::min(tr, seconds(t0));
    }
    const auto v = vmemReals(vmem::VRTMP), o = vmemReals(vmem::OELGT);
    const uint64_t vh = hash(v.data(), size_t(ne) * 4), oh = hash(o.data(), state.size());
    const MemoryRates m = memoryRates(threads, state, plainState);
    std::printf("| %d | %.4f | %.4f | %.2f | %.4f | %.4f | %.2f | %.2f | %.2f | %.2f | %.2f | %016llx | %016llx |\n",
                threads, tp, tq, tp / tq, ts, tr, ts / tr, 2.0 * 8.0 * 64.0 * double(ne) / ts / 1e9, m.lines, m.copy,
                computeRate(threads), (unsigned long long)vh, (unsigned long long)oh);
  }

  // Yield stress by model and logarithmic strains.
  for (int k = 1; k <= 20; ++k) mat::MHIL48.set(k, k <= 3 ? 0.0 : k <= 6 ? 0.5 : 3.0), mat::MBAN03.set(k, 0.0);
  const double bbc[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 8.0, 0.125, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 1.0, 1.7320508};
  for (int k = 9; k <= 20; ++k) mat::MBAN03.set(k, bbc[k]);
  const arrays::IntArray grpinf{arrays::arrayAt("ELEMTYP:GRPINF")};
  std::printf("\n| threads | model | POSFLC s | plain s | ratio | VRTMP hash |\n|---|---|---|---|---|---|\n");
  for (int32_t model : {4, 7, 9}) {
    grpinf(1, 2) = model;
    double p[21] = {};
    for (int k = 1; k <= 20; ++k) p[k] = (model == 7 ? mat::MHIL48 : mat::MBAN03).get(k);
    for (int32_t threads : {1, 2, 4, 8, 16}) {
      if (!run("yield", threads)) continue;
      workArrays(threads);
      std::copy(state.begin(), state.end(), vmemReals(vmem::OELGT).begin());
      double tp = 1e30, tq = 1e30;
      for (int rep = 0; rep < 3; ++rep) {
        auto t0 = Clock::now();
        POSFLC(1);
        tp = std::min(tp, seconds(t0));
        t0 = Clock::now();
        plainYield(threads, model, plainOut.data(), state.data(), p);
        tq = std::min(tq, seconds(t0));
      }
      const auto v = vmemReals(vmem::VRTMP);
      std::printf("| %d | %d | %.4f | %.4f | %.2f | %016llx |\n", threads, model, tp, tq, tp / tq,
                  (unsigned long long)hash(v.data(), size_t(ne) * 4));
    }
  }
  grpinf(1, 2) = 4;
  std::printf("\n| threads | TLNEPS s | plain s | ratio | OELGT hash |\n|---|---|---|---|---|\n");
  for (int32_t threads : {1, 2, 4, 8, 16}) {
    if (!run("log", threads)) continue;
    workArrays(threads);
    double tp = 1e30, tq = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
      std::copy(state.begin(), state.end(), vmemReals(vmem::OELGT).begin());
      auto t0 = Clock::now();
      TLNEPS();
      tp = std::min(tp, seconds(t0));
      std::copy(state.begin(), state.end(), plainState.begin());
      t0 = Clock::now();
      plainLog(threads, plainState.data());
      tq = std::min(tq, seconds(t0));
    }
    const auto o = vmemReals(vmem::OELGT);
    std::printf("| %d | %.4f | %.4f | %.2f | %016llx |\n", threads, tp, tq, tp / tq,
                (unsigned long long)hash(o.data(), state.size()));
  }

  // Principal values: IHEXA1 and the block taken as ITETA3 (no gather, Jacobi sweeps).
#if defined(__AVX512F__)
  const char* width = "512 bits (AVX-512)";
#elif defined(__AVX2__)
  const char* width = "256 bits (AVX2)";
#elif defined(__AVX__)
  const char* width = "256 bits (AVX)";
#else
  const char* width = "128 bits (SSE2)";
#endif
  std::printf("\nvector width of this build: %s\n", width);
  std::printf("\n| type | kind | threads | POSHWC s | plain s | ratio | efficiency | VRTMP hash |\n"
              "|---|---|---|---|---|---|---|---|\n");
  VDAFL(vmem::VRTMP, -ne * 12);
  {
    std::vector<double> plainRows(size_t(ne) * 12);
    for (const int32_t type : {vars::intVar("ELEMTYP:IHEXA1").get(), vars::intVar("ELEMTYP:ITETA3").get()}) {
      grpinf(1, 1) = type;
      for (int32_t kind : {1, 2}) {
        double t1 = 0.0;
        for (int32_t threads : {1, 2, 4, 8, 16}) {
          if (!run("principal", threads)) continue;
          workArrays(threads);
          std::copy(state.begin(), state.end(), vmemReals(vmem::OELGT).begin());
          double tp = 1e30, tq = 1e30;
          for (int rep = 0; rep < 3; ++rep) {
            auto t0 = Clock::now();
            POSHWC(kind, 1, 81, false, false, nullptr);
            tp = std::min(tp, seconds(t0));
            t0 = Clock::now();
            plainPrincipal(threads, type, kind, plainRows.data(), state.data());
            tq = std::min(tq, seconds(t0));
          }
          if (threads == 1) t1 = tp;
          const auto v = vmemReals(vmem::VRTMP);
          std::printf("| %s | %d | %d | %.4f | %.4f | %.2f | %.2f | %016llx |\n",
                      type == vars::intVar("ELEMTYP:IHEXA1").get() ? "IHEXA1" : "ITETA3", kind, threads, tp, tq,
                      tq / tp, t1 / tp / threads, (unsigned long long)hash(v.data(), size_t(ne) * 12));
        }
      }
    }
    grpinf(1, 1) = vars::intVar("ELEMTYP:IHEXA1").get();
  }

  // POSSKE: ten items in each output form at 8 threads.
  if (part != "all" && part != "write") {
    rio::closeAll();
    fs::remove_all(dir);
    return 0;
  }
  workArrays(8);
  const arrays::IntArray npoet{arrays::arrayAt("DATPOST:NPOET")}, nmerk{arrays::arrayAt("DATPOST:NMERK")},
      nltyp{arrays::arrayAt("DATPOST:NLTYP")}, typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  typstd(6 + 3 * vars::intVar("MXELTY").get(), 3) = 4;  // the bench's point records
  npoet(1, 1) = npoet(2, 1) = 2, npoet(1, 2) = 1, npoet(2, 2) = 2;
  vars::intVar("DATPOST:NZPOET") = 2;
  const int32_t codes[8] = {1, 2, 3, 4, 7, 8, 9, 29};
  for (int m = 1; m <= 8; ++m) nmerk(m, 1) = codes[m - 1], nmerk(m, 2) = 1, nltyp(1, m) = codes[m - 1] == 29 ? 16 : codes[m - 1];
  vars::intVar("DATPOST:NZMERK") = 8;
  vars::intVar("DATPOST:LAYSKA") = 2;
  VDAFL(vmem::VRTMP, -ne * 27);
  fs::create_directories(dir / "job.erg");
  // MB/s of the uncompressed stream (the compressed forms carry the text and binary bytes);
  // a hash of the file's bytes, for a check that a change of the writer keeps them.
  std::printf("\n| form | POSSKE s | file MB | stream MB/s | bytes hash |\n|---|---|---|---|---|\n");
  uintmax_t plainBytes[2] = {0, 0};
  for (int32_t mode : {1, 2, -1, -2}) {
    std::copy(state.begin(), state.end(), vmemReals(vmem::OELGT).begin());
    vars::intVar("DATPOST:IKPFLG") = mode;
    vars::intVar("DATPOST:VARANZ") = 0;
    const std::string name = openResultFile("bench", mode);
    auto t0 = Clock::now();
    {
      ResultRecords rec(mode);
      POSSKE(rec);
    }
    closeResultFile(mode, "BENCH", "bench");
    const double t = seconds(t0);
    uintmax_t bytes = 0;
    uint64_t h = 1469598103934665603ull;
    for (const auto& f : fs::directory_iterator(dir / "job.erg"))
      if (f.path().filename().string().starts_with("bench")) {
        bytes += fs::file_size(f.path());
        std::ifstream in(f.path(), std::ios::binary);
        for (char c; in.get(c);) h = (h ^ uint8_t(c)) * 1099511628211ull;
      }
    for (const auto& f : fs::directory_iterator(dir / "job.erg")) fs::remove(f.path());
    if (mode > 0) plainBytes[mode - 1] = bytes;
    const uintmax_t stream = mode > 0 ? bytes : plainBytes[-mode - 1];
    std::printf("| %s | %.3f | %.1f | %.1f | %016llx |\n", std::string(resultExtension(mode)).c_str(), t, bytes / 1e6,
                stream / 1e6 / t, (unsigned long long)h);
  }
  rio::closeAll();
  fs::remove_all(dir);
  return 0;
}
