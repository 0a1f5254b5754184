// ELMID2: point states, flags, element data of flat and general elements, volumes, and
// the input errors with the element they name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "datamanagement/fortran_format.h"
#include "support/shell_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

using namespace kovran::shell3;

constexpr IntVar ITSHL1 = vars::intVar("ELEMTYP:ITSHL1"), ITSHL2 = vars::intVar("ELEMTYP:ITSHL2");
const std::array<std::array<double, 2>, 3> kUnit = {{{0, 0}, {1, 0}, {0, 1}}};

class Shell3Init : public ::testing::Test {
 protected:
  void SetUp() override {
    shellDataBase();
    freshDataFields(200000);
    triangleBodies({{"SHEET", 16, {1, 0, 0}}});
  }
};

void expectShapeDeriv(TriangleShellBlock& b, int32_t e, const std::array<double, 6>& want, double tol) {
  for (int c = 1; c <= 6; ++c) EXPECT_NEAR(b.output(e, c), want[size_t(c - 1)], tol) << "element " << e << " column " << c;
}

TEST_F(Shell3Init, FlatUnitTriangleOfBothTypes) {
  for (int32_t type : {ITSHL1.get(), ITSHL2.get()}) {
    TriangleShellBlock b(128, 1, type);
    b.flat(1, kUnit, 1.0);
    EXPECT_FALSE(b.init().failed());
    expectShapeDeriv(b, 1, {-1, -1, 1, 0, 0, 1}, 0.0);
    EXPECT_EQ(b.output(1, kOutArea.first), 0.5);
    EXPECT_EQ(b.output(1, kOutThickness.first), 1.0);
    EXPECT_DOUBLE_EQ(b.vol[0], 0.5);
    EXPECT_EQ(b.th[0], 1.0);
    for (int32_t k = 1; k <= b.nlage; ++k)
      for (int32_t v = 1; v <= b.lp; ++v) {
        const bool one = v == 7 || v == 8 || v == 9 || v == 13 || v == 14 || v == 15;
        EXPECT_EQ(b.state(1, k, 1, v), one ? 1.0 : 0.0) << "layer " << k << " value " << v;
      }
    for (int32_t f : b.ipf) EXPECT_EQ(f, 5);
  }
}

TEST_F(Shell3Init, StartingHistoryOfModelsTwoAndThree) {
  struct Case {
    int32_t model;
    bool fromMalu;
  };
  for (const Case& c : {Case{2, false}, Case{3, true}, Case{1, false}, Case{5, false}}) {
    TriangleShellBlock b(8, 2, ITSHL1.get(), c.model, 3, 2);
    for (int i = 0; i < 30; ++i) b.mzste[size_t(i)] = 100 + i + 1;
    for (int i = 0; i < 40; ++i) b.malu[size_t(i)] = 200 + i + 1;
    b.flat(1, kUnit, 1.0), b.flat(2, kUnit, 1.0);
    b.init(0);
    const double base = c.fromMalu ? 200 : 100;
    for (int32_t e = 1; e <= 2; ++e)
      for (int32_t k = 1; k <= 2; ++k)
        for (int32_t p = 1; p <= 3; ++p)
          for (int32_t v = 16; v <= b.lp; ++v) {
            double want = 0.0;
            if (c.model == 2 || c.model == 3) want = v == 23 ? base + 18 : v == 24 ? base + 19 : v == 25 ? base + 20 : v == 26 ? base + 17 : 0.0;
            EXPECT_EQ(b.state(e, k, p, v), want) << "model " << c.model << " value " << v;
          }
  }
}

TEST_F(Shell3Init, ModesWriteTheirPartsOnly) {
  TriangleShellBlock b(8, 1, ITSHL1.get());
  b.flat(1, kUnit, 1.0);
  std::fill(b.out.begin(), b.out.end(), -7.0);
  b.init(0);
  for (double v : b.out) EXPECT_EQ(v, -7.0);
  EXPECT_EQ(b.vol[0], -1.0);
  EXPECT_EQ(b.state(1, 1, 1, 7), 1.0);
  EXPECT_EQ(b.ipf[0], 5);
  TriangleShellBlock c(8, 1, ITSHL1.get());
  c.flat(1, kUnit, 1.0);
  std::fill(c.se.begin(), c.se.end(), -3.0);
  c.init(1);
  for (double v : c.se) EXPECT_EQ(v, -3.0);
  for (int32_t f : c.ipf) EXPECT_EQ(f, 0);
  EXPECT_EQ(c.output(1, kOutArea.first), 0.5);
  EXPECT_DOUBLE_EQ(c.vol[0], 0.5);
  // Any other mode acts as 1; a block of none only sets its flags in modes 0 and 2.
  TriangleShellBlock d(8, 1, ITSHL1.get());
  d.flat(1, kUnit, 1.0);
  d.init(7);
  EXPECT_EQ(d.state(1, 1, 1, 7), 0.0);
  EXPECT_EQ(d.output(1, kOutArea.first), 0.5);
  TriangleShellBlock z(8, 0, ITSHL1.get());
  EXPECT_FALSE(z.init(2).failed());
  for (int32_t f : z.ipf) EXPECT_EQ(f, 5);
  EXPECT_EQ(z.vol[0], -1.0);
}

TEST_F(Shell3Init, ShortBlockSectionHasTheStrideOfItsElements) {
  // NEL 5 at MXVREL 128: element e is the unit triangle scaled by e.
  TriangleShellBlock b(128, 5, ITSHL1.get());
  for (int32_t e = 1; e <= 5; ++e) {
    const double s = e;
    b.flat(e, {{{0, 0}, {s, 0}, {0, s}}}, 0.5 * e);
  }
  EXPECT_FALSE(b.init().failed());
  ASSERT_EQ(b.out.size(), 5u * 8u);
  for (int32_t e = 1; e <= 5; ++e) {
    expectShapeDeriv(b, e, {-1.0 / e, -1.0 / e, 1.0 / e, 0, 0, 1.0 / e}, 1e-15);
    EXPECT_DOUBLE_EQ(b.output(e, kOutArea.first), 0.5 * e * e);
    EXPECT_EQ(b.output(e, kOutThickness.first), 0.5 * e);
    EXPECT_DOUBLE_EQ(b.vol[size_t(e - 1)], 0.25 * e * e * e);
  }
}

// The unit triangle turned by ANGLE about AXIS, directors turned with it and scaled by
// the factors F (so the face-node distances are t F_c).
void turned(TriangleShellBlock& b, int32_t e, double angle, std::array<double, 3> axis, double t,
            const std::array<double, 3>& f = {1, 1, 1}) {
  const Mat3 m = rotation(angle, axis);
  auto apply = [&](const std::array<double, 3>& x) {
    std::array<double, 3> y{};
    for (size_t i = 0; i < 3; ++i) y[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
    return y;
  };
  const std::array<double, 3> n = apply({0, 0, 1});
  for (int c = 1; c <= 3; ++c) {
    const double k = f[size_t(c - 1)];
    b.corner(e, c, apply({kUnit[size_t(c - 1)][0], kUnit[size_t(c - 1)][1], 0.0}), {n[0] * k, n[1] * k, n[2] * k}, t);
  }
}

TEST_F(Shell3Init, GeneralPositionUsesTheProjectedAxis) {
  // Turned 25 degrees about y: the body's x axis leaves the plane; its projection gives
  // the flat element's coordinates. Face-node distances 0.9, 1, 1.1: t = their mean.
  TriangleShellBlock b(16, 1, ITSHL1.get());
  turned(b, 1, 25.0 * M_PI / 180.0, {0, 1, 0}, 1.0, {0.9, 1.0, 1.1});
  b.th[0] = 2.0;
  EXPECT_FALSE(b.init().failed());
  expectShapeDeriv(b, 1, {-1, -1, 1, 0, 0, 1}, 1e-14);
  EXPECT_NEAR(b.output(1, kOutArea.first), 0.5, 1e-14);
  EXPECT_NEAR(b.output(1, kOutThickness.first), 1.0, 1e-15);
  EXPECT_EQ(b.th[0], b.output(1, kOutThickness.first));
  EXPECT_GT(b.vol[0], 0.0);
  // The type-3 shell writes no element data off the plane, but its volume.
  TriangleShellBlock c(16, 1, ITSHL2.get());
  turned(c, 1, 25.0 * M_PI / 180.0, {0, 1, 0}, 1.0);
  EXPECT_FALSE(c.init().failed());
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(c.output(1, k), 0.0);
  EXPECT_NEAR(c.vol[0], 0.5, 1e-12);
  EXPECT_EQ(c.th[0], 1.0);
}

TEST_F(Shell3Init, FlatnessIsDecidedPerElement) {
  // A tilt of 8 degrees about x with the face nodes of corner 1 a thickness apart in z
  // is not flat: the element gets its own in-plane coordinates, the true area 0.5.
  TriangleShellBlock b(16, 2, ITSHL1.get());
  b.flat(1, kUnit, 1.0);
  turned(b, 2, 8.0 * M_PI / 180.0, {1, 0, 0}, 1.0);
  for (int c : {1, 2, 3}) b.ref(2, c + 3, 3) = b.ref(2, c, 3) + 1.0;  // exactly t apart in z
  EXPECT_FALSE(b.init().failed());
  EXPECT_NEAR(b.output(2, kOutArea.first), 0.5, 1e-14);
  expectShapeDeriv(b, 2, {-1, -1, 1, 0, 0, 1}, 1e-14);
  // The same element alone in a block, or behind another: the same bits.
  TriangleShellBlock c(16, 1, ITSHL1.get());
  for (int k = 1; k <= 6; ++k)
    for (int d = 1; d <= 3; ++d) c.ref(1, k, d) = b.ref(2, k, d);
  EXPECT_FALSE(c.init().failed());
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(c.output(1, k), b.output(2, k));
  // A flat element keeps the x-y path: the formula's bits from x and y.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  TriangleShellBlock f(16, 1, ITSHL1.get());
  const std::array<std::array<double, 2>, 3> p = {{{u(rng), u(rng)}, {2 + u(rng), u(rng)}, {u(rng), 2 + u(rng)}}};
  f.flat(1, p, 0.3, 1.7);
  EXPECT_FALSE(f.init().failed());
  double xi[3], eta[3];
  for (int c2 = 0; c2 < 3; ++c2) {
    xi[c2] = f.ref(1, c2 + 1, 1) + f.ref(1, c2 + 4, 1);
    eta[c2] = f.ref(1, c2 + 1, 2) + f.ref(1, c2 + 4, 2);
  }
  const double P = 0.5 * ((xi[0] - xi[2]) * (eta[1] - eta[0]) - (xi[1] - xi[0]) * (eta[0] - eta[2])), Q = 1.0 / P;
  EXPECT_EQ(f.output(1, 1), (eta[1] - eta[2]) * Q);
  EXPECT_EQ(f.output(1, 4), (xi[0] - xi[2]) * Q);
  EXPECT_EQ(f.output(1, 7), std::fabs(P) / 4.0);
  EXPECT_EQ(f.output(1, 8), 0.3);
}

TEST_F(Shell3Init, InputErrorsNameTheFirstFailingElement) {
  struct Case {
    const char* what;
    int32_t nr;
    std::function<void(TriangleShellBlock&)> spoil;  // on element 3
    std::string text, note;
  };
  const Case cases[] = {
      {"collinear corners", 49,
       [](TriangleShellBlock& b) { b.flat(3, {{{0, 0}, {1, 1}, {2, 2}}}, 1.0); }, "       3", " Setname = SHEET"},
      {"zero thickness", 171, [](TriangleShellBlock& b) { b.th[2] = 0.0; }, "       3SHEET", ""},
      {"thickness not a number", 171,
       [](TriangleShellBlock& b) { b.th[2] = std::numeric_limits<double>::quiet_NaN(); }, "       3SHEET", ""},
      {"axis along the normal", 163,
       [](TriangleShellBlock& b) { turned(b, 3, 50.0 * M_PI / 180.0, {0, 1, 0}, 1.0); }, " ",
       " Element       3  Setname = SHEET"},
  };
  for (const Case& c : cases) {
    TriangleShellBlock b(16, 5, ITSHL1.get());
    for (int32_t e = 1; e <= 5; ++e) b.flat(e, kUnit, 1.0);
    c.spoil(b);
    if (c.nr == 171) b.th[3] = -1.0;  // a later fault is not the one reported
    const InitFailure f = b.init();
    EXPECT_EQ(f.element, 3) << c.what;
    EXPECT_EQ(f.nr, c.nr) << c.what;
    EXPECT_EQ(f.routine, "ELMID2") << c.what;
    EXPECT_EQ(f.text, c.text) << c.what;
    EXPECT_EQ(f.note, c.note) << c.what;
    // The elements before it have their data.
    EXPECT_EQ(b.output(2, kOutArea.first), 0.5) << c.what;
    EXPECT_EQ(b.output(4, kOutArea.first), 0.0) << c.what;
  }
}

TEST_F(Shell3Init, TheBodysAxisIsTakenPerElement) {
  // Two bodies: the second's axis lies along the normal of its elements (error 163 for
  // its first element), and a zero axis is error 49.
  triangleBodies({{"FIRST", 2, {1, 0, 0}}, {"SECOND", 2, {std::sin(0.4), 0, std::cos(0.4)}}});
  TriangleShellBlock b(16, 4, ITSHL1.get());
  for (int32_t e = 1; e <= 4; ++e) turned(b, e, 0.4, {0, 1, 0}, 1.0);
  InitFailure f = b.init();
  EXPECT_EQ(f.nr, 163);
  EXPECT_EQ(f.element, 3);
  EXPECT_EQ(f.note, " Element       1  Setname = SECOND");
  EXPECT_NEAR(b.output(2, kOutArea.first), 0.5, 1e-14);
  triangleBodies({{"FIRST", 2, {1, 0, 0}}, {"SECOND", 2, {0, 0, 0}}});
  TriangleShellBlock c(16, 4, ITSHL1.get());
  for (int32_t e = 1; e <= 4; ++e) turned(c, e, 0.4, {0, 1, 0}, 1.0);
  f = c.init();
  EXPECT_EQ(f.nr, 49);
  EXPECT_EQ(f.element, 3);
  EXPECT_EQ(f.text, "       1");
  EXPECT_EQ(f.note, " Setname = SECOND");
}

TEST_F(Shell3Init, RecordLayoutThatCannotHoldTheStateIsError112) {
  TriangleShellBlock b(8, 1, ITSHL1.get(), 2);
  b.flat(1, kUnit, 1.0);
  b.lp = 20;
  const InitFailure f = b.init(2);
  EXPECT_EQ(f.nr, 112);
  EXPECT_EQ(f.text, "      20      26");
}

// Group set-up: ITSHL1 takes models 4 and 5 (26 otherwise, naming type and model), the
// in-plane rules of 1, 3 and 4 points (111), the counts of its thickness rule (1) and a
// layout that holds its phases (112); ITSHL2 one in-plane point and at most 11 layers.
TEST_F(Shell3Init, GroupSetUpChecksModelRulesAndLayout) {
  struct Case {
    const char* what;
    int32_t type, model, ngaus, layers, rule, mxrwok, nr;
    const char* line;
  };
  const Case cases[] = {
      {"model 1", 4, 1, 1, 5, 0, 450, 0, ""},
      {"model 6", 4, 6, 1, 5, 0, 450, 26, " ELEMENT TYPE=       4  MATERIAL MODEL=       6"},
      {"model 3 of ITSHL2", 3, 3, 1, 5, 0, 962, 0, ""},
      {"model 7 of ITSHL2", 3, 7, 1, 5, 0, 962, 26, " ELEMENT TYPE=       3  MATERIAL MODEL=       7"},
      {"five in-plane points", 4, 4, 5, 5, 0, 450, 111, " The number of Gauss points:  5 is not correct."},
      {"Gauss layers", 4, 5, 1, 11, 0, 450, 1, " Uknown operation: NLAGE=    11"},
      {"even Simpson", 4, 4, 3, 4, 1, 450, 1, " Uknown operation: NLAGE=     4"},
      {"Simpson of one", 4, 4, 3, 1, 1, 450, 1, " Uknown operation: NLAGE=     1"},
      {"work area", 4, 4, 4, 5, 0, 449, 112, " The dimension of the element matrix:      449"},
      {"ITSHL2 with three in-plane points", 3, 4, 3, 5, 0, 962, 111, " The number of Gauss points:  3 is not correct."},
      {"ITSHL2 with 13 layers", 3, 4, 1, 13, 1, 962, 111, " The number of Gauss points: 13 is not correct."},
      {"ITSHL2 work area", 3, 5, 1, 5, 0, 961, 112, " The dimension of the element matrix:      961"},
      {"sound ITSHL2", 3, 5, 1, 5, 0, 962, 0, ""},
      {"sound ITSHL1", 4, 5, 4, 7, 1, 450, 0, ""},
  };
  const arrays::IntArray blkinf{arrays::arrayAt("ELEMTYP:BLKINF")};
  for (const Case& c : cases) {
    vars::intVar("GLSTEUR:MXRWOK") = c.mxrwok;
    vars::intVar("GLSTEUR:MXELFR") = 21;
    vars::intVar("GLSTEUR:LENELM") = 441;
    vars::intVar("GLSTEUR:MXIWOK") = 2;
    vars::intVar("GLSTEUR:LSSODU") = 1;
    vars::intVar("GLSTEUR:LENELM") = 231;
    blkinf(3) = c.ngaus, blkinf(4) = c.model == 5 || c.model == 4 ? 10 : 17, blkinf(5) = 6, blkinf(13) = c.layers;
    blkinf(14) = 8, blkinf(16) = c.rule;
    MessageFile msg;
    StopCapture cap;
    const int status = stopStatusOf([&] { checkShell3Group(c.type, c.model); });
    EXPECT_EQ(status, c.nr ? 6 : -1) << c.what << msg.text();
    if (!c.nr) continue;
    EXPECT_NE(msg.text().find("ERROR MESSAGE --->" + fmt::I(c.nr, 10)), std::string::npos) << c.what << msg.text();
    EXPECT_NE(msg.text().find(c.line), std::string::npos) << c.what << msg.text();
  }
}

}  // namespace
}  // namespace kovran::test
