// The own solver's solution against CHOLMOD (an independent factorisation with its own
// ordering) on generated FE systems: SPD elasticity with prescribed unknowns (CHOLMOD's
// supernodal L L^T) and quasi-definite systems with multiplier rows (CHOLMOD's
// simplicial L D L^T without pivoting).
#include <gtest/gtest.h>

#include "support/peer_library.h"

#include <cmath>

#include "Solver/Zelmar_PKesto/fe_systems.h"

#ifndef KOVRAN_NO_CHOLMOD
#include <cholmod.h>
#endif

using namespace kovran;
using namespace kovran::test;

#ifndef KOVRAN_NO_CHOLMOD
namespace {

std::vector<double> cholmodSolve(const System& s, bool ldl) {
  cholmod_common c;
  cholmod_start(&c);
  if (ldl) {
    c.supernodal = CHOLMOD_SIMPLICIAL;
    c.final_ll = 0;
  }
  const int32_t n = s.m.n;
  // The upper triangle by rows is the lower triangle by columns.
  cholmod_sparse* a = cholmod_allocate_sparse(n, n, s.m.nnz(), 1, 1, -1, CHOLMOD_REAL, &c);
  auto* p = static_cast<int*>(a->p);
  auto* i = static_cast<int*>(a->i);
  auto* x = static_cast<double*>(a->x);
  for (int32_t k = 0; k <= n; ++k) p[k] = s.m.ia[k] - 1;
  for (int64_t k = 0; k < s.m.nnz(); ++k) {
    i[k] = s.m.ja[k] - 1;
    x[k] = s.a[k];
  }
  cholmod_dense* b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
  std::copy(s.b.begin(), s.b.end(), static_cast<double*>(b->x));
  cholmod_factor* l = cholmod_analyze(a, &c);
  cholmod_factorize(a, l, &c);
  EXPECT_EQ(c.status, CHOLMOD_OK);
  cholmod_dense* xs = cholmod_solve(CHOLMOD_A, l, b, &c);
  std::vector<double> out(static_cast<double*>(xs->x), static_cast<double*>(xs->x) + n);
  cholmod_free_dense(&xs, &c);
  cholmod_free_dense(&b, &c);
  cholmod_free_factor(&l, &c);
  cholmod_free_sparse(&a, &c);
  cholmod_finish(&c);
  return out;
}

}  // namespace

TEST(NumericAgainstCholmod, SolutionsAgree) {
  omp_set_dynamic(0);
  int32_t nn = 0;
  auto plate = hexElements(36, 24, 1, nn);
  struct Row {
    const char* name;
    System sys;
    bool qd;
  } rows[] = {
      {"hex SPD", hexSystem(8, 8, 8, 0, 21), false},
      {"hex quasi-definite", hexSystem(7, 7, 7, 40, 22), true},
      {"plate SPD", elementSystem(nn, plate, 3, 0, 11, 23), false},
      {"plate quasi-definite", elementSystem(nn, plate, 3, 30, 11, 24), true},
  };
  for (const Row& r : rows) {
    const std::vector<double> ref = cholmodSolve(r.sys, r.qd);
    EXPECT_LE(residual(r.sys, ref), r.qd ? 1e-10 : 1e-12) << r.name << " (CHOLMOD)";
    for (int32_t nt : {1, 4}) {
      Factorised f = analyse(r.sys.m, nt);
      ASSERT_EQ(factorise(f, r.sys), 0);
      const std::vector<double> x = solve(f, r.sys);
      double xm = 0, dm = 0;
      for (int32_t i = 0; i < r.sys.m.n; ++i) {
        xm = std::max(xm, std::fabs(ref[i]));
        dm = std::max(dm, std::fabs(ref[i] - x[i]));
      }
      EXPECT_LE(dm, 1e-9 * xm) << r.name << " with " << nt << " threads";
      EXPECT_LE(residual(r.sys, x), r.qd ? 1e-10 : 1e-12) << r.name;
    }
  }
}
#else
TEST(NumericAgainstCholmod, SolutionsAgree) { KOVRAN_PEER_MISSING("CHOLMOD"); }
#endif
