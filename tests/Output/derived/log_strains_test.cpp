// Logarithmic strains of the output copy: closed forms of 1/2 ln A, the positions each
// type changes, the groups passed over, and the membrane against the shell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Output/derived/log_strains.h"
#include "Output/results/results_fixture.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {
namespace {

using test::ResultsTest;
using namespace kovran::var;

struct TestBlock {
  int32_t rec[21] = {};
  std::vector<double> se, wk, out;
  std::vector<int32_t> offsets;
  ResultBlock b;
  TestBlock(int32_t type, int32_t nel, int32_t points, int32_t c, int32_t a = 3) {
    rec[0] = 1, rec[1] = nel, rec[2] = points, rec[3] = a, rec[4] = c, rec[12] = 1;
    b.GR = GroupRecord(rec);
    b.type = type, b.first = 1, b.NEL = nel, b.NV = nel, b.MXRWOK = 40;
    const int32_t w = a + 2 * c;
    b.spe = int64_t(points) * w;
    se.assign(size_t(b.spe * nel), 7.5);
    wk.assign(size_t(nel * 40), 0.0);
    out.assign(size_t(9 * nel), 0.0);
    for (int32_t m = 0; m < points; ++m) offsets.push_back(m * w);
    b.SE = se.data();
    b.WK = wk.data();
    b.OUT = out.data();
  }
  double* strain(int32_t e, int32_t m) { return se.data() + (e - 1) * b.spe + offsets[size_t(m - 1)] + rec[4]; }
};

TEST_F(ResultsTest, LogStrainClosedForms) {
  const double e = std::exp(1.0);
  const double cases[][6] = {{e * e, e * e * e * e, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
                             {-2, 1, 1, 0, 0, 0}};
  const double want[][3] = {{1, 2, 0}, {0, 0, 0}, {-9.210340371976184, 0, 0}, {-9.210340371976184, 0, 0}};
  TestBlock t(IHEXA1.get(), 4, 2, 6);
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t m = 1; m <= 2; ++m)
      for (int c = 0; c < 6; ++c) t.strain(k, m)[c] = cases[k - 1][c];
  TLNTYP(t.b, t.offsets.data());
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t m = 1; m <= 2; ++m) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(t.strain(k, m)[c], want[k - 1][c], 1e-12) << k << " " << c;
      for (int c = 3; c < 6; ++c) EXPECT_NEAR(t.strain(k, m)[c], 0.0, 1e-14) << k << " " << c;
      EXPECT_EQ(t.strain(k, m)[-1], 7.5);  // the stresses and further values stay
      EXPECT_EQ(t.strain(k, m)[6], 7.5);
    }
}

TEST_F(ResultsTest, QuadrilateralsChangeOnlyTheirFourPositionsAndOtherTypesNone) {
  TestBlock q(IQUAD1.get(), 1, 4, 4, 5);
  for (int32_t m = 1; m <= 4; ++m) {
    double* s = q.strain(1, m);
    s[0] = 4.0, s[1] = 9.0, s[2] = 0.25, s[3] = 0.0;
  }
  std::vector<double> before = q.se;
  TLNTYP(q.b, q.offsets.data());
  for (size_t i = 0; i < before.size(); ++i) {
    const int64_t w = int64_t(i) % 13;
    if (w >= 4 && w < 8) continue;
    EXPECT_EQ(q.se[i], before[i]) << i;
  }
  for (int32_t m = 1; m <= 4; ++m) {
    const double* s = q.strain(1, m);
    EXPECT_NEAR(s[0], std::log(2.0), 1e-14);
    EXPECT_NEAR(s[1], std::log(3.0), 1e-14);
    EXPECT_NEAR(s[2], std::log(0.5), 1e-14);
    EXPECT_NEAR(s[3], 0.0, 1e-15);
  }
  for (int32_t type : {IQSHL1.get(), IHEXA2.get(), ITETA1.get(), IHEXA3.get()}) {
    TestBlock t(type, 2, 2, 6);
    for (int32_t m = 1; m <= 2; ++m) t.strain(1, m)[0] = 4.0;
    const std::vector<double> b = t.se;
    TLNTYP(t.b, t.offsets.data());
    EXPECT_EQ(t.se, b) << type;
  }
}

TEST_F(ResultsTest, MembraneWithTheIdentityTriadEqualsTheShell) {
  const double a[6] = {1.3, 0.8, 1.1, 0.2, -0.05, 0.1};
  TestBlock shell(ITSHL1.get(), 1, 1, 6), membrane(ITRIA1.get(), 1, 1, 6);
  for (int c = 0; c < 6; ++c) shell.strain(1, 1)[c] = membrane.strain(1, 1)[c] = a[c];
  membrane.out = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  membrane.b.OUT = membrane.out.data();
  TLNTYP(shell.b, shell.offsets.data());
  TLNTYP(membrane.b, membrane.offsets.data());
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(membrane.strain(1, 1)[c], shell.strain(1, 1)[c], 1e-14) << c;
  EXPECT_NE(shell.strain(1, 1)[0], a[0]);
}

// Groups: elements 1-2 of model 4, 3 of model 7, an empty group, 4 of model 4.
TEST_F(ResultsTest, GroupsOfModelSevenAndEmptyGroupsArePassedOver) {
  mesh(4, 1, 1);
  const int32_t rows[4][2] = {{1, 2}, {3, 1}, {4, 0}, {4, 1}};
  for (int32_t g = 1; g <= 4; ++g) {
    const int32_t n = rows[g - 1][1];
    const int32_t row[] = {rows[g - 1][0], n, 4, 4, 6, 0, 1, 1, n, 0, 0, 0, 2, 0, 8};
    for (int c = 0; c < 15; ++c) test::TYPINF(g, c + 1) = row[c];
    test::GRPINF(g, 1) = 6, test::GRPINF(g, 2) = g == 2 ? 7 : 4;
  }
  vars::intVar("NAKBLK") = 4;
  for (int32_t threads : {1, 3}) {
    vars::intVar("ANZPRZ") = threads;
    vars::intVar("MXVREL") = 1;
    vars::intVar("MXRWOK") = 459;
    VDAFL(vmem::VRWOK, int64_t(threads) * 459);
    VDAFL(vmem::OELGT, 4 * 128);
    // The array may hold what an earlier test left there: every record from zero.
    auto o = vmemReals(vmem::OELGT);
    std::fill(o.begin(), o.end(), 0.0);
    for (int32_t e = 0; e < 4; ++e)
      for (int32_t p = 0; p < 8; ++p) {
        double* r = o.data() + 128 * e + 16 * p;
        r[6] = 1.21, r[7] = r[8] = 0.9;
      }
    TLNEPS();
    for (int32_t e = 0; e < 4; ++e)
      for (int32_t p = 0; p < 8; ++p) {
        const double* r = o.data() + 128 * e + 16 * p;
        if (e == 2) {
          EXPECT_EQ(r[6], 1.21);
        } else {
          EXPECT_NEAR(r[6], 0.5 * std::log(1.21), 1e-15) << e << " " << p;
          EXPECT_NEAR(r[7], 0.5 * std::log(0.9), 1e-15) << e << " " << p;
        }
      }
  }
}

}  // namespace
}  // namespace kovran
