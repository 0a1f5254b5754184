// Benchmark of the own sparse solver against CHOLMOD (supernodal) and MUMPS (sequential,
// given the same METIS ordering): analysis, factorisation and solve time (median of the
// repetitions), stored factor entries, flops, GFLOP/s and relative residual, as CSV.
//
//   bench_solver_bench [options] [file.mtx ...]
//     --cube K[,K...]     3D hexahedral elasticity, K^3 elements, 3 (K+1)^3 unknowns
//     --plate N[,N...]    thin plate of N x N x 1 hexahedra, 6 (N+1)^2 unknowns
//     --mult M            multiplier rows per generated system (quasi-definite), default 0
//     --threads 1,2,4,8   thread counts
//     --reps R            repetitions (median), default 5
//     --solvers own,cholmod,mumps,layer
//   layer: the vendor-solver layer of the solver interface (its own METPAR ordering,
//   phases 11, 22, 33; library threads set as the interface sets them).
// Matrix Market files: coordinate real symmetric.
// Run the peers with OMP_WAIT_POLICY=passive (idle OpenMP threads of their BLAS slow
// them down several-fold otherwise).
#include <dlfcn.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Solver/Zelmar_PKesto/fe_systems.h"
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"
#include "Solver/Zelmar_PKesto/solve.h"
#include "Solver/Zelmar_PKesto/vendor_layer.h"

#ifdef KOVRAN_BENCH_CHOLMOD
#include <cholmod.h>
#endif
#ifdef KOVRAN_BENCH_MUMPS
#include <dmumps_c.h>
#endif

using namespace kovran;
using test::System;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Elasticity-like system on hexahedra: one fixed element matrix G G^T (24 x 28 random),
// scaled per element; unknowns of the nodes on the face z = 0 prescribed (unit rows);
// optional multiplier rows tied to spread unknowns with the diagonal -0.5.
System hexahedra(int32_t nx, int32_t ny, int32_t nz, int32_t mult) {
  int32_t nn = 0;
  const auto el = test::hexElements(nx, ny, nz, nn);
  System s;
  s.m = test::assemble(nn, el, std::vector<int32_t>(nn, 3), mult);
  s.a.assign(s.m.ja.size(), 0.0);
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> u(-1, 1);
  double ke[24][24];
  {
    double g[24][28];
    for (auto& r : g)
      for (double& v : r) v = u(gen);
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        double v = 0;
        for (int k = 0; k < 28; ++k) v += g[i][k] * g[j][k];
        ke[i][j] = v;
      }
  }
  std::vector<int32_t> eq(24);
  int64_t e = 0;
  for (const auto& nodes : el) {
    const double scale = 1.0 + 0.5 * std::sin(0.37 * (double)e++);
    for (int q = 0; q < 8; ++q)
      for (int d = 0; d < 3; ++d) eq[3 * q + d] = (nodes[q] - 1) * 3 + d + 1;
    for (int x = 0; x < 24; ++x)
      for (int y = 0; y < 24; ++y)
        if (eq[x] <= eq[y]) s.at(eq[x], eq[y]) += scale * ke[x][y];
  }
  const int32_t neq = nn * 3;
  std::vector<char> fixed(s.m.n + 1, 0);
  for (int32_t k = 1; k <= (nx + 1) * (ny + 1); ++k)
    for (int d = 0; d < 3; ++d) fixed[(k - 1) * 3 + d + 1] = 1;
  for (int32_t i = 1; i <= s.m.n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      const int32_t j = s.m.ja[k - 1];
      if (j > neq) s.a[k - 1] = 1.0;
      if (fixed[i] || fixed[j]) s.a[k - 1] = (i == j) ? 1.0 : 0.0;
    }
  for (int32_t m = 0; m < mult; ++m) s.at(neq + m + 1, neq + m + 1) = -0.5;
  s.b.resize(s.m.n);
  for (double& v : s.b) v = u(gen);
  return s;
}

// Matrix Market, coordinate real symmetric, into the upper triangle with the diagonal first.
bool readMatrixMarket(const std::string& path, System& s) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  if (lower.find("coordinate") == std::string::npos || lower.find("symmetric") == std::string::npos ||
      (lower.find("real") == std::string::npos && lower.find("integer") == std::string::npos)) {
    std::fprintf(stderr, "%s: not a coordinate real symmetric Matrix Market file\n", path.c_str());
    return false;
  }
  while (std::getline(in, line) && (line.empty() || line[0] == '%')) {
  }
  int64_t nr = 0, nc = 0, nz = 0;
  std::istringstream(line) >> nr >> nc >> nz;
  if (nr != nc || nr <= 0 || nr > 2000000000) return false;
  const int32_t n = (int32_t)nr;
  std::vector<std::map<int32_t, double>> rows(n);
  for (int32_t i = 0; i < n; ++i) rows[i][i + 1] = 0.0;
  for (int64_t k = 0; k < nz; ++k) {
    int64_t i = 0, j = 0;
    double v = 0;
    if (!(in >> i >> j >> v) || i < 1 || j < 1 || i > n || j > n) return false;
    if (i > j) std::swap(i, j);
    rows[i - 1][(int32_t)j] += v;
  }
  s.m.n = n;
  s.m.ia.assign(1, 1);
  for (int32_t i = 0; i < n; ++i) {
    for (auto& [j, v] : rows[i]) {
      s.m.ja.push_back(j);
      s.a.push_back(v);
    }
    s.m.ia.push_back((int32_t)s.m.ja.size() + 1);
  }
  s.b.assign(n, 1.0);
  return true;
}

struct Result {
  double analysis = 0, factor = 0, solve = 0, entries = 0, flops = 0, residual = 0;
  bool ok = true;
};

Result runOwn(const System& s, int32_t nt, int reps) {
  Result r;
  std::vector<double> ta, tf, ts;
  std::vector<double> x;
  for (int rep = 0; rep < reps; ++rep) {
    double t0 = now();
    test::Factorised f = test::analyse(s.m, nt);
    ta.push_back(now() - t0);
    if (f.rc != 0) {
      r.ok = false;
      return r;
    }
    t0 = now();
    if (test::factorise(f, s) != 0) {
      r.ok = false;
      return r;
    }
    tf.push_back(now() - t0);
    t0 = now();
    x = test::solve(f, s);
    ts.push_back(now() - t0);
    if (rep == 0) {
      r.entries = (double)f.an.nnzl;
      // flops: sum over the columns of L of c^2 + 2c, c = entries below the diagonal
      const test::Analysis& a = f.an;
      double fl = 0;
      for (int32_t sn = 1; sn <= a.word(lkw::NSUP); ++sn) {
        const int64_t nf = a.at(lkw::NFRONT, sn), np = a.at(lkw::NPIV, sn);
        for (int64_t j = 0; j < np; ++j) {
          const double c = (double)(nf - j - 1);
          fl += c * c + 2 * c;
        }
      }
      r.flops = fl;
    }
  }
  r.analysis = median(ta);
  r.factor = median(tf);
  r.solve = median(ts);
  r.residual = test::residual(s, x);
  return r;
}

// The METIS ordering of the own analysis (INVP: new position of every equation).
std::vector<int32_t> ownOrdering(const System& s) {
  test::Analysis a = test::runPhase1(s.m);
  std::vector<int32_t> invp(s.m.n);
  for (int32_t i = 1; i <= s.m.n; ++i) invp[i - 1] = a.at(lkw::INVP, i);
  return invp;
}

void setPeerThreads(int32_t nt) {
  omp_set_num_threads(nt);
  using SetFn = void (*)(int);
  if (auto f = (SetFn)dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) f(nt);
}

#ifdef KOVRAN_BENCH_CHOLMOD
Result runCholmod(const System& s, const std::vector<int32_t>& invp, int32_t nt, int reps) {
  Result r;
  setPeerThreads(nt);
  std::vector<double> ta, tf, ts, x;
  const int32_t n = s.m.n;
  std::vector<int> perm(n);
  for (int32_t i = 0; i < n; ++i) perm[invp[i] - 1] = i;
  for (int rep = 0; rep < reps; ++rep) {
    cholmod_common c;
    cholmod_start(&c);
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_GIVEN;
    c.postorder = 1;
    cholmod_sparse* a = cholmod_allocate_sparse(n, n, s.m.nnz(), 1, 1, -1, CHOLMOD_REAL, &c);
    for (int32_t k = 0; k <= n; ++k) static_cast<int*>(a->p)[k] = s.m.ia[k] - 1;
    for (int64_t k = 0; k < s.m.nnz(); ++k) {
      static_cast<int*>(a->i)[k] = s.m.ja[k] - 1;
      static_cast<double*>(a->x)[k] = s.a[k];
    }
    cholmod_dense* b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
    std::copy(s.b.begin(), s.b.end(), static_cast<double*>(b->x));
    double t0 = now();
    cholmod_factor* l = cholmod_analyze_p(a, perm.data(), nullptr, 0, &c);
    ta.push_back(now() - t0);
    t0 = now();
    cholmod_factorize(a, l, &c);
    tf.push_back(now() - t0);
    if (c.status != CHOLMOD_OK) r.ok = false;
    t0 = now();
    cholmod_dense* xs = cholmod_solve(CHOLMOD_A, l, b, &c);
    ts.push_back(now() - t0);
    x.assign(static_cast<double*>(xs->x), static_cast<double*>(xs->x) + n);
    r.entries = c.lnz;
    r.flops = c.fl;
    cholmod_free_dense(&xs, &c);
    cholmod_free_dense(&b, &c);
    cholmod_free_factor(&l, &c);
    cholmod_free_sparse(&a, &c);
    cholmod_finish(&c);
  }
  r.analysis = median(ta);
  r.factor = median(tf);
  r.solve = median(ts);
  r.residual = test::residual(s, x);
  return r;
}
#endif

#ifdef KOVRAN_BENCH_MUMPS
Result runMumps(const System& s, std::vector<int32_t> invp, bool spd, int32_t nt, int reps) {
  Result r;
  setPeerThreads(nt);
  std::vector<double> ta, tf, ts, x;
  const int32_t n = s.m.n;
  std::vector<int> irn(s.m.nnz()), jcn(s.m.nnz());
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = s.m.ia[i - 1]; k < s.m.ia[i]; ++k) {
      irn[k - 1] = i;
      jcn[k - 1] = s.m.ja[k - 1];
    }
  std::vector<double> a(s.a);
  for (int rep = 0; rep < reps; ++rep) {
    DMUMPS_STRUC_C id;
    std::memset(&id, 0, sizeof id);
    id.comm_fortran = -987654;
    id.par = 1;
    id.sym = spd ? 1 : 2;
    id.job = -1;
    dmumps_c(&id);
    id.icntl[0] = -1;
    id.icntl[1] = -1;
    id.icntl[2] = -1;
    id.icntl[3] = 0;
    id.icntl[6] = 1;  // the given ordering
    id.n = n;
    id.nnz = s.m.nnz();
    id.irn = irn.data();
    id.jcn = jcn.data();
    id.a = a.data();
    id.perm_in = invp.data();
    x = s.b;
    id.rhs = x.data();
    double t0 = now();
    id.job = 1;
    dmumps_c(&id);
    ta.push_back(now() - t0);
    t0 = now();
    id.job = 2;
    dmumps_c(&id);
    tf.push_back(now() - t0);
    t0 = now();
    id.job = 3;
    dmumps_c(&id);
    ts.push_back(now() - t0);
    if (id.infog[0] < 0) r.ok = false;
    r.entries = id.infog[8] >= 0 ? id.infog[8] : -1e6 * id.infog[8];  // INFOG(9): real entries of the factors
    r.flops = id.rinfog[2];                                           // RINFOG(3)
    id.job = -2;
    dmumps_c(&id);
  }
  r.analysis = median(ta);
  r.factor = median(tf);
  r.solve = median(ts);
  r.residual = test::residual(s, x);
  return r;
}
#endif

// The vendor layer exactly as KOMLOS calls it.
Result runLayer(const System& s, int32_t nt, int reps) {
  Result r;
  std::vector<double> ta, tf, ts, x(s.m.n);
  const int32_t n = s.m.n, one = 1, mtype = -2, zero = 0;
  for (int rep = 0; rep < reps; ++rep) {
    void* pt[64] = {};
    int32_t iparm[64] = {1, 2, nt};
    int32_t perm = 0, error = 0, phase = 11;
    vendor::setVendorThreads(nt);
    auto call = [&](int32_t ph, double* b, double* xx) {
      phase = ph;
      vendor::pardiso(pt, &one, &one, &mtype, &phase, &n, s.a.data(), s.m.ia.data(), s.m.ja.data(),
                      &perm, &one, iparm, &zero, b, xx, &error);
      if (error != 0) r.ok = false;
    };
    double t0 = now();
    call(11, nullptr, nullptr);
    ta.push_back(now() - t0);
    t0 = now();
    call(22, nullptr, nullptr);
    tf.push_back(now() - t0);
    std::vector<double> b(s.b);
    t0 = now();
    call(33, b.data(), x.data());
    ts.push_back(now() - t0);
    r.entries = iparm[17];
    call(-1, nullptr, nullptr);
    if (!r.ok) return r;
  }
  r.analysis = median(ta);
  r.factor = median(tf);
  r.solve = median(ts);
  r.residual = test::residual(s, x);
  return r;
}

std::vector<int32_t> intList(const char* s) {
  std::vector<int32_t> v;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) v.push_back(std::atoi(item.c_str()));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> cubes, plates, threads{1, 2, 4, 8};
  int32_t mult = 0, reps = 5;
  std::string solvers = "own,cholmod,mumps,layer";
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    auto next = [&]() -> const char* { return k + 1 < argc ? argv[++k] : ""; };
    if (a == "--cube") cubes = intList(next());
    else if (a == "--plate") plates = intList(next());
    else if (a == "--mult") mult = std::atoi(next());
    else if (a == "--threads") threads = intList(next());
    else if (a == "--reps") reps = std::max(1, std::atoi(next()));
    else if (a == "--solvers") solvers = next();
    else files.push_back(a);
  }
  if (cubes.empty() && plates.empty() && files.empty()) cubes = {19};
  omp_set_dynamic(0);
  std::printf("case,n,nnz,solver,threads,analysis_s,factor_s,solve_s,factor_entries,flops,gflops,residual\n");
  struct Named {
    std::string name;
    System sys;
    bool spd;
  };
  std::vector<Named> list;
  for (int32_t k : cubes)
    list.push_back({"cube" + std::to_string(k) + (mult ? "+m" + std::to_string(mult) : ""),
                    hexahedra(k, k, k, mult), mult == 0});
  for (int32_t k : plates)
    list.push_back({"plate" + std::to_string(k) + (mult ? "+m" + std::to_string(mult) : ""),
                    hexahedra(k, k, 1, mult), mult == 0});
  for (const auto& f : files) {
    Named nm{f, {}, false};
    if (readMatrixMarket(f, nm.sys)) list.push_back(std::move(nm));
  }
  for (const Named& c : list) {
    const System& s = c.sys;
    const std::vector<int32_t> invp = ownOrdering(s);
    for (int32_t nt : threads) {
      auto row = [&](const char* who, const Result& r) {
        std::printf("%s,%d,%lld,%s,%d,%.4f,%.4f,%.4f,%.0f,%.4g,%.2f,%.2e%s\n", c.name.c_str(), s.m.n,
                    (long long)s.m.nnz(), who, nt, r.analysis, r.factor, r.solve, r.entries, r.flops,
                    r.factor > 0 ? r.flops / r.factor * 1e-9 : 0.0, r.residual, r.ok ? "" : ",FAILED");
        std::fflush(stdout);
      };
      if (solvers.find("own") != std::string::npos) row("own", runOwn(s, nt, reps));
      if (solvers.find("layer") != std::string::npos) row("layer", runLayer(s, nt, reps));
#ifdef KOVRAN_BENCH_CHOLMOD
      if (solvers.find("cholmod") != std::string::npos) row("cholmod", runCholmod(s, invp, nt, reps));
#endif
#ifdef KOVRAN_BENCH_MUMPS
      if (solvers.find("mumps") != std::string::npos) row("mumps", runMumps(s, invp, c.spd, nt, reps));
#endif
    }
  }
  return 0;
}
