// Nodal directors and frames and the step modes: frames against their defining
// properties, the backward rotations turning each frame onto the block direction, the
// block starts of both modes, the normal summation's flip rule and a degenerate element,
// and the line search turning the frames with the step.
#include "Driver/increment/step_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/line_search.h"
#include "Driver/increment/newton_fixture.h"
#include "Model/block_modes.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

using namespace itv;

class StepModes : public NewtonTest {
 protected:
  // NODES nodes of DOFS unknowns each, elements of three corners.
  void shellMesh(int32_t nodes, int32_t dofs, const std::vector<std::array<int32_t, 3>>& elements = {}) {
    NAKKN = nodes;
    NSYSFR = nodes * dofs;
    NAKEL = int32_t(elements.size());
    IDAFL(2, ifld::NodeDofStart, nodes + 1, 1);
    IDAFL(2, ifld::NodeI5, nodes, 1);
    IDAFL(2, ifld::NodeNumMapB, nodes, 1);
    IDAFL(2, ifld::NodeI107, nodes, 1);
    IDAFL(2, ifld::DofI18, nodes * dofs, 1);
    IDAFL(2, ifld::ElemNodes, std::max<int32_t>(NAKEL.get(), 1), 4);
    RDAFL(2, rfld::NodeCoords, nodes, 3);
    for (int32_t f : {rfld::DofR36, rfld::DofIncrDisp, rfld::DofIterDisp}) {
      RDAFL(2, f, nodes * dofs, 1);
      for (double& v : realField(f).span()) v = 0.0;
    }
    TDAFL(2, tfld::DofD13, nodes * dofs, 1);
    for (double& v : tempRealField(tfld::DofD13).span()) v = 0.0;
    for (double& v : realField(rfld::NodeCoords).span()) v = 0.0;
    for (int32_t n = 1; n <= nodes; ++n) {
      intField(ifld::NodeDofStart)(n) = dofs * (n - 1);
      intField(ifld::NodeI5)(n) = dofs;
      intField(ifld::NodeNumMapB)(n) = n;
      intField(ifld::NodeI107)(n) = 100 + n;
    }
    intField(ifld::NodeDofStart)(nodes + 1) = dofs * nodes;
    for (int32_t& v : intField(ifld::DofI18).span()) v = 1;
    for (size_t e = 0; e < elements.size(); ++e)
      for (int c = 0; c < 3; ++c) intField(ifld::ElemNodes)(int64_t(e) + 1, c + 1) = elements[e][size_t(c)];
  }
  static void place(int32_t n, double x, double y, double z) {
    realField(rfld::NodeCoords)(n, 1) = x;
    realField(rfld::NodeCoords)(n, 2) = y;
    realField(rfld::NodeCoords)(n, 3) = z;
  }
  static void director(int32_t n, const double d[3]) {
    if (realField(rfld::NodeDirectors).rows() < NAKKN.get()) RDAFL(2, rfld::NodeDirectors, NAKKN.get(), 3);
    for (int c = 0; c < 3; ++c) realField(rfld::NodeDirectors)(n, c + 1) = d[c];
  }
  static double frame(int32_t n, int32_t row, int32_t col) { return realField(rfld::NodeRotations)(n, 3 * (col - 1) + row); }
  static std::array<double, 3> axis(int32_t n, int32_t col) {
    return {frame(n, 1, col), frame(n, 2, col), frame(n, 3, col)};
  }
  static std::array<double, 3> unitRandom(std::mt19937& gen) {
    std::normal_distribution<double> g;
    std::array<double, 3> v{g(gen), g(gen), g(gen)};
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& x : v) x /= l;
    return v;
  }
};

TEST_F(StepModes, FramesAreRotationsTurningTheThirdAxisOntoTheDirector) {
  std::mt19937 gen(3);
  const int32_t n = 40;
  shellMesh(n, 5);
  std::vector<std::array<double, 3>> d(n);
  for (int32_t k = 0; k < n; ++k) d[size_t(k)] = unitRandom(gen);
  d[0] = {0.0, 0.0, -1.0};
  d[1] = {0.0, 0.0, 1.0};
  for (int32_t k = 1; k <= n; ++k) director(k, d[size_t(k - 1)].data());
  NORFRM();
  for (int32_t k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    double det = 0.0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double rtr = 0.0;
        for (int m = 1; m <= 3; ++m) rtr += frame(k, m, i) * frame(k, m, j);
        EXPECT_NEAR(rtr, i == j ? 1.0 : 0.0, 1e-14);
      }
    const auto a = axis(k, 1), b = axis(k, 2), c = axis(k, 3);
    det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    EXPECT_NEAR(det, 1.0, 1e-14);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[size_t(i)], d[size_t(k - 1)][size_t(i)], 1e-14);
  }
  const double flip[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  for (int q = 0; q < 9; ++q) EXPECT_EQ(realField(rfld::NodeRotations)(1, q + 1), flip[q]);
  for (int q = 0; q < 9; ++q) EXPECT_EQ(realField(rfld::NodeRotations)(2, q + 1), q % 4 == 0 ? 1.0 : 0.0);
}

TEST_F(StepModes, BackwardRotationsTurnEveryFrameOntoTheBlockDirection) {
  std::mt19937 gen(9);
  const int32_t n = 30;
  shellMesh(n, 5);
  std::array<double, 3> g = unitRandom(gen);
  for (int32_t k = 1; k <= n; ++k) director(k, unitRandom(gen).data());
  const double opposite[3] = {-g[0], -g[1], -g[2]};
  director(1, g.data());
  director(2, opposite);
  NORFRM();
  BLKDIR(1, g.data());
  RUEROT();
  const std::vector<double> d13 = values(tfld::DofD13, true);
  for (int32_t k = 1; k <= n; ++k) {
    EXPECT_EQ(intField(ifld::DofI18)(5 * (k - 1) + 4), 0);
    EXPECT_EQ(intField(ifld::DofI18)(5 * (k - 1) + 5), 0);
    EXPECT_EQ(intField(ifld::DofI18)(5 * (k - 1) + 3), 1);
  }
  EXPECT_EQ(d13[3], 0.0) << "a director along g";
  EXPECT_EQ(d13[4], 0.0);
  EXPECT_EQ(d13[8], 0.0) << "a director against g";
  EXPECT_EQ(d13[9], 0.0);
  ROTAKT(d13.data(), int64_t(d13.size()), 1.0);
  for (int32_t k = 3; k <= n; ++k) {
    SCOPED_TRACE(k);
    const auto a3 = axis(k, 3), a1 = axis(k, 1), a2 = axis(k, 2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a3[size_t(i)], g[size_t(i)], 1e-12);
    EXPECT_NEAR(a1[0] * a2[0] + a1[1] * a2[1] + a1[2] * a2[2], 0.0, 1e-14);
    EXPECT_NEAR(a1[0] * a3[0] + a1[1] * a3[1] + a1[2] * a3[2], 0.0, 1e-14);
  }
}

TEST_F(StepModes, ABackwardBlockWithoutDirectionKeepsTheMeanDirector) {
  shellMesh(3, 5);
  const double a[3] = {0.0, 0.6, 0.8}, b[3] = {0.0, -0.6, 0.8}, c[3] = {0.0, 0.0, 1.0};
  director(1, a);
  director(2, b);
  director(3, c);
  double v[3] = {0.0, 0.0, 0.0};
  BLKDIR(1, v);
  BLKRUE();
  BLKDIR(2, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_DOUBLE_EQ(v[2], 1.0);
  // It is the data base's (a restart point carries it), and a later block keeps it.
  const arrays::RealArray blkric{arrays::arrayAt("ZUSTAND:BLKRIC")};
  EXPECT_DOUBLE_EQ(blkric.get(3), 1.0);
  director(3, a);
  BLKRUE();
  BLKDIR(2, v);
  EXPECT_DOUBLE_EQ(v[2], 1.0);
}

TEST_F(StepModes, AForwardBlockMovesTheMeshByTheStoredField) {
  for (int32_t inkanz : {5, 1}) {
    SCOPED_TRACE(inkanz);
    SetUp();
    shellMesh(3, 3, {{{1, 2, 3}}});
    place(2, 1.0, 0.0, 0.0);
    place(3, 0.0, 1.0, 0.0);
    FieldView<double> u = realField(rfld::DofR36);
    for (int64_t k = 1; k <= 9; ++k) u(k) = 0.0;
    u(9) = 1.0;  // node 3 lifted by 1: the sheet tilts about x
    INKANZ = inkanz;
    BLKVOR();
    EXPECT_EQ(realField(rfld::TrimR197)(9), 1.0);
    EXPECT_EQ(realField(rfld::NodeCoords)(3, 3), 1.0);
    if (inkanz != 1) {
      EXPECT_EQ(realField(rfld::DofR36)(9), 0.0);
      EXPECT_NEAR(axis(1, 3)[1], -std::sqrt(0.5), 1e-14) << "the moved sheet's normal";
    } else {
      EXPECT_EQ(realField(rfld::DofR36)(9), -1.0) << "translations negated in place";
      EXPECT_NEAR(axis(1, 3)[2], 1.0, 1e-14) << "the normal before the move";
    }
  }
}

TEST_F(StepModes, NormalsSkipDegenerateElementsAndFlipAgainstTheirSum) {
  // Element 1 and 2 flat in z = 0 with opposite orientation; element 3 has coincident
  // corners; node 5 lies on the degenerate element only.
  shellMesh(5, 5, {{{1, 2, 3}}, {{4, 2, 3}}, {{5, 5, 1}}});
  place(2, 1.0, 0.0, 0.0);
  place(3, 0.0, 1.0, 0.0);
  place(4, 1.0, 1.0, 0.0);
  place(5, 3.0, 3.0, 0.0);
  NORKNO();
  const FieldView<double> d = realField(rfld::NodeDirectors);
  for (int32_t n = 1; n <= 4; ++n) {
    EXPECT_TRUE(std::isfinite(d(n, 3))) << n;
    EXPECT_DOUBLE_EQ(std::abs(d(n, 3)), 1.0) << n;
  }
  EXPECT_EQ(d(2, 3), 1.0) << "the reversed element joins node 2's sum with its sign turned";
  EXPECT_EQ(d(4, 3), -1.0) << "alone it keeps its own side";
  EXPECT_EQ(d(5, 1), 0.0);
  EXPECT_EQ(d(5, 3), 0.0);
  NORFRM();
  for (int q = 0; q < 9; ++q) EXPECT_EQ(realField(rfld::NodeRotations)(5, q + 1), q % 4 == 0 ? 1.0 : 0.0);
  EXPECT_TRUE(contains(msg->text(), " Node      105 has no director")) << msg->text();
}

TEST_F(StepModes, TheLineSearchTurnsTheFramesWithTheStep) {
  // One node of five unknowns on springs; the rotational step turns the frame (LINES0
  // by the full step, LINES3 from the saved frame by the halved one).
  StopCapture stop;
  for (int32_t itlin : {0, 3}) {
    SCOPED_TRACE(itlin);
    SetUp();
    model(2, 1.0);  // six unknowns of springs, of which node 1 takes five
    IDAFL(2, ifld::NodeI5, 1, 1);
    intField(ifld::NodeI5)(1) = 5;
    NAKKN = 1;
    NSYSFR = 5;
    intField(ifld::NodeDofStart)(1) = 0;
    intField(ifld::NodeDofStart)(2) = 5;
    RDAFL(2, rfld::NodeRotations, 1, 9);
    for (int q = 0; q < 9; ++q) realField(rfld::NodeRotations)(1, q + 1) = q % 4 == 0 ? 1.0 : 0.0;
    vars::logVar("ELEMTYP:SHELLM").set(true);
    ITLIN = itlin;
    ITEI = 2;
    NLIN = 3;
    RESMAX = itlin == 3 ? 0.0 : 1e30;  // LINES3 halves while the residual grows
    FieldView<double> du = realField(rfld::DofIterDisp);
    for (int64_t k = 1; k <= du.size(); ++k) du(k) = 0.0;
    du(5) = 0.1;  // the second rotation: the director turns towards t1
    ASSERT_EQ(stopStatusOf([itlin] {
                if (itlin == 0)
                  LINES0();
                else
                  LINES3();
              }),
              -1)
        << msg->text();
    if (itlin == 3) EXPECT_EQ(BETA.get(), 0.125);
    const double phi = 0.1 * BETA.get();
    EXPECT_NEAR(axis(1, 3)[0], std::sin(phi), 1e-14);
    EXPECT_NEAR(axis(1, 3)[2], std::cos(phi), 1e-14);
  }
}

}  // namespace
}  // namespace kovran::test
