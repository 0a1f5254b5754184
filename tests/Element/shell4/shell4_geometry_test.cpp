// Geometry of the four-node shell: Jacobians, fibres and derivatives, and the fibre test
// that stops a block with warning 1.
#include "Element/shell4/shell4_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Element/common/shape_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/shell_mesh.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::shell4;
using test::ShellBlock;

namespace {

class Shell4Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shellDataBase();
    tb = shell4Tables();
    setIstop(false);
    vars::logVar("INCITER:DIREK") = false;
    vars::intVar("INKI") = 17;
  }
  Logical run(ShellBlock& b) {
    return GEOME4(FaceView{b.xe.data(), b.ld}, FaceView{b.u.data(), b.ld}, OutputView{b.out.data(), b.nb}, b.nb, 101,
                  WorkView{b.wk.data(), b.ld}, kResidualGeometry, tb);
  }
  Tables tb;
};

TEST_F(Shell4Geometry, RectangleAndUndeformedElementInAnyCornerOrder) {
  const double h = 1.5, k = 0.4, t = 0.2;
  ShellBlock b(3, 2);
  test::flatElement(b, 1, {{{h, k}, {-h, k}, {-h, -k}, {h, -k}}}, t, 3.0);
  // The same rectangle with its corner numbering turned by one.
  test::flatElement(b, 2, {{{-h, k}, {-h, -k}, {h, -k}, {h, k}}}, t, 3.0);
  ASSERT_FALSE(b.init().failed());
  ASSERT_EQ(run(b), kFalse);
  EXPECT_NEAR(b.output(1, kOutCentreJacobianDet.first), h * k, 1e-15);
  const double inv[4] = {1 / h, 0, 0, 1 / k};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(b.output(1, kOutCentreInverseJacobian.first + c), inv[c], 1e-15);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(b.work(1, kWorkCornerInverseJacobian.first + 4 * n + c), inv[c], 1e-15);
  }
  for (int e = 1; e <= 2; ++e) {
    const double grad[6] = {1, 0, 0, 0, 1, 0};
    for (int c = 0; c < 6; ++c) {
      EXPECT_NEAR(b.work(e, kWorkCentreSurfaceGrad.first + c), grad[c], 1e-15) << e;
      for (int g = 0; g < 4; ++g) {
        EXPECT_NEAR(b.work(e, kWorkPointSurfaceGrad.first + 6 * g + c), grad[c], 1e-15) << e << g;
        EXPECT_NEAR(b.work(e, kWorkCornerSurfaceGrad.first + 6 * g + c), grad[c], 1e-15) << e << g;
      }
    }
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        EXPECT_NEAR(b.work(e, kWorkNodeFibres.first + triple(n, c) - 1), c == 3 ? 1.0 : 0.0, 1e-15);
        EXPECT_NEAR(b.work(e, kWorkNodeMidCoords.first + triple(n, c) - 1), c == 3 ? 3.0 : b.ref(e, n, c), 1e-15);
      }
  }
}

TEST_F(Shell4Geometry, FibreThroughTheSurfaceStopsTheBlock) {
  struct Case {
    const char* what;
    std::vector<int> swapped;  // element * 10 + corner
    int reported;              // element (block index), 0 none
    int director;              // its first fibre turned through
  };
  const Case cases[] = {{"corner 2 of element 2", {22}, 2, 2},
                        {"two offenders", {34, 23}, 2, 3},
                        {"sound block", {}, 0, 0}};
  for (const Case& c : cases) {
    test::MessageFile msg("g_msg");
    test::UnitFile list(96, "g_out", "t.out");
    setIstop(false);
    vars::logVar("INCITER:DIREK") = false;
    ShellBlock b(5, 4);
    for (int e = 1; e <= 4; ++e) test::flatElement(b, e, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}, 0.1);
    ASSERT_FALSE(b.init().failed());
    for (int s : c.swapped)
      for (int k = 1; k <= 3; ++k) std::swap(b.cur(s / 10, s % 10, k), b.cur(s / 10, s % 10 + 4, k));
    const std::vector<double> before(b.wk.begin(), b.wk.end());
    const Logical flag = run(b);
    if (!c.reported) {
      EXPECT_EQ(flag, kFalse);
      EXPECT_FALSE(istop());
      continue;
    }
    EXPECT_EQ(flag, kTrue) << c.what;
    EXPECT_TRUE(istop());
    EXPECT_TRUE(vars::logVar("INCITER:DIREK").get());
    const std::string text = " WARNUNG: AUS DER SUBROUTINE GEOME4 IM INKREMENT      17\n"
                             " DURCHSCHLAG IM " + std::to_string(c.director) + ".TEN DIREKTOR DES ELEMENTES " +
                             fmt::I(100 + c.reported, 8) + "\n IM SET .\n";
    EXPECT_NE(msg.text().find(text), std::string::npos) << c.what << msg.text();
    EXPECT_NE(list.text().find(text), std::string::npos) << c.what << list.text();
    EXPECT_EQ(list.text().find("DIREKTOR DES ELEMENTES      104"), std::string::npos);
    // Point and corner arrays untouched; step 1 done for every element.
    for (const Range& r : {kWorkPointSurfaceGrad, kWorkCornerSurfaceGrad, kWorkCornerInverseJacobian})
      for (int col = r.first; col <= r.last(); ++col)
        for (int e = 1; e <= 5; ++e) ASSERT_EQ(b.work(e, col), before[size_t(e - 1) + 5 * size_t(col - 1)]);
    for (int e = 1; e <= 4; ++e) EXPECT_NE(b.work(e, kWorkCentreSurfaceGrad.first), 0.0);
  }
}

// A fibre in the tangent plane (test value exactly 0) passes; one that is not a number does not.
TEST_F(Shell4Geometry, TangentFibrePassesNotANumberFails) {
  ShellBlock b(2, 1);
  test::flatElement(b, 1, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}, 0.1);
  ASSERT_FALSE(b.init().failed());
  b.cur(1, 5, 1) = b.cur(1, 1, 1) + 0.1;
  b.cur(1, 5, 3) = b.cur(1, 1, 3);
  EXPECT_EQ(run(b), kFalse);
  EXPECT_EQ(b.work(1, kWorkNodeFibreCheck.first + 3), b.work(1, kWorkNodeFibreCheck.first + 3));
  test::MessageFile msg("n_msg");
  test::UnitFile list(96, "n_out", "t.out");
  b.cur(1, 6, 2) = std::nan("");
  EXPECT_EQ(run(b), kTrue);
}

}  // namespace
