// The group walk of the principal values: a block without output before the others, each
// type from its own records, the rows marked, the same bits for one and three threads, a
// layer past a block's layers read nowhere and warned about once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Output/derived/principal_values.h"
#include "Output/results/results_fixture.h"
#include "SystemArrays/solver_arrays.h"
#include "support/element_families.h"

namespace kovran {
namespace {

using test::ResultsTest;

constexpr double kSentinel = -7.0;

// Four bricks in four groups: IQSHL1 (no output), IHEXA1, ITETA3 (the brick's records
// read as a ten-node tetrahedron's) and IHEXA2; element e holds S11 = 100 e everywhere.
class PrincipalWalk : public ResultsTest {
 protected:
  struct Walk {
    std::vector<double> vrtmp;
    std::vector<int32_t> marks;
  };
  Walk walk(int32_t threads, int32_t kind, int32_t layer, bool logarithmic = false, int32_t linearType = 7) {
    mesh(4, 1, 1);
    const int32_t types[4] = {1, 6, 33, linearType};
    for (int32_t g = 1; g <= 4; ++g) {
      const bool linear = g == 4;
      const int32_t row[] = {g, 1, linear ? 8 : 4, 4, 6, 0, 1, 1, 1, 0, 0, 0, linear ? 1 : 2, 0, 8};
      for (int c = 0; c < 15; ++c) test::TYPINF(g, c + 1) = row[c];
      test::GRPINF(g, 1) = types[g - 1], test::GRPINF(g, 2) = 4;
    }
    vars::intVar("NAKBLK") = 4;
    brickWorkArrays(threads);
    VDAFL(vmem::OELGT, 4 * 128);
    VDAFL(vmem::VRTMP, 4 * 24);
    // The array may hold what an earlier test left there: every record from zero.
    auto o = vmemReals(vmem::OELGT);
    std::fill(o.begin(), o.end(), 0.0);
    for (int32_t e = 0; e < 4; ++e)
      for (int32_t p = 0; p < 8; ++p) {
        double* r = o.data() + 128 * e + 16 * p;
        r[0] = 100.0 * (e + 1);
        r[6] = 1.0 + 0.01 * (e + 1);
      }
    auto v = vmemReals(vmem::VRTMP);
    std::fill(v.begin(), v.end(), kSentinel);
    Walk w;
    w.marks.assign(4, 0);
    POSHWC(kind, layer, 81, false, logarithmic, w.marks.data());
    w.vrtmp.assign(v.begin(), v.end());
    return w;
  }
};

TEST_F(PrincipalWalk, EachTypeFromItsOwnRecords) {
  const Walk one = walk(1, 1, 1);
  auto at = [&](int32_t e, int32_t c) { return one.vrtmp[size_t(e - 1 + 4 * (c - 1))]; };
  const int32_t columns[4] = {0, 12, 12, 24};
  for (int32_t e = 1; e <= 4; ++e) {
    EXPECT_EQ(one.marks[size_t(e - 1)], e == 1 ? 0 : 1) << e;
    for (int32_t c = 1; c <= 24; ++c) {
      if (c > columns[e - 1])
        EXPECT_EQ(at(e, c), kSentinel) << e << " " << c;
      else
        EXPECT_NEAR(at(e, c), (c - 1) % 3 == 0 ? 100.0 * e : 0.0, 1e-9) << e << " " << c;
    }
  }
  const Walk three = walk(3, 1, 1);
  EXPECT_EQ(one.vrtmp, three.vrtmp);
  EXPECT_EQ(one.marks, three.marks);
  // Strains: the principal values of C as stored (C11 = 1 + 0.01 e), in the same rows.
  const Walk strains = walk(3, 2, 2);
  EXPECT_NEAR(strains.vrtmp[size_t(1)], 1.02, 1e-12);
  EXPECT_EQ(strains.vrtmp, walk(1, 2, 2).vrtmp);
}

// Per cent of the stored tensor by type: stretches of C, the Green-Lagrange stretch of the
// linear brick, and exp(v) - 1 once the strains are logarithmic (the linear brick keeps its).
TEST_F(PrincipalWalk, PerCentStrainsByType) {
  vars::logVar("DATPOST:EPSPRZ") = true;
  for (bool logarithmic : {false, true}) {
    const Walk w = walk(2, 2, 1, logarithmic);
    auto first = [&](int32_t e) { return w.vrtmp[size_t(e - 1)]; };
    auto stretch = [&](double v) { return logarithmic ? 100.0 * (std::exp(v) - 1.0) : 100.0 * (std::sqrt(v) - 1.0); };
    EXPECT_NEAR(first(2), stretch(1.02), 1e-12) << logarithmic;
    EXPECT_NEAR(first(3), stretch(1.03), 1e-12) << logarithmic;
    EXPECT_NEAR(first(4), 100.0 * (std::sqrt(1.0 + 2.0 * 1.04) - 1.0), 1e-12) << logarithmic;
  }
  vars::logVar("DATPOST:EPSPRZ") = false;
}

TEST_F(PrincipalWalk, LayerPastTheBlocksIsReadNowhereAndWarnedOnce) {
  rearmPrincipalWarnings();
  const Walk w = walk(1, 1, 3);
  // IHEXA1 and ITETA3 have two layers: nothing read, rows left; IHEXA2 has no layers.
  EXPECT_EQ(w.marks, (std::vector<int32_t>{0, 0, 0, 1}));
  for (int32_t e : {2, 3})
    for (int32_t c = 1; c <= 24; ++c) EXPECT_EQ(w.vrtmp[size_t(e - 1 + 4 * (c - 1))], kSentinel) << e << " " << c;
  walk(1, 1, 3);
  const std::string m = messages();
  const size_t at = m.find("AUSSERHALB DER SCHICHTEN");
  EXPECT_NE(at, std::string::npos) << m;
  EXPECT_EQ(m.find("AUSSERHALB DER SCHICHTEN", at + 1), std::string::npos) << m;
}

// A copy of IHEXA2's record under a free type code gives IHEXA2's principal values.
TEST_F(PrincipalWalk, ACopyFamilyTakesItsFormulationsKernels) {
  const Walk want = walk(3, 1, 1), strains = walk(3, 2, 2);
  test::ScopedCopyFamily copy("IHEXA2", "IHEXC2", 20);
  EXPECT_EQ(walk(3, 1, 1, false, 20).vrtmp, want.vrtmp);
  EXPECT_EQ(walk(3, 1, 1, false, 20).marks, want.marks);
  EXPECT_EQ(walk(3, 2, 2, false, 20).vrtmp, strains.vrtmp);
}

}  // namespace
}  // namespace kovran
