// Initial data of the solid shell: the CrInit records, the per-element thickness and
// volume, the sampling-point state and the errors of bad elements.
#include "Element/layered/solid_shell_init.h"

#include <gtest/gtest.h>

#include "Element/layered/layered_block.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "solid_shell_block.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using namespace kovran::layered;
using kovran::test::SolidShellBlock;

namespace {

constexpr arrays::RealArray kDir1{arrays::arrayAt("STOFFGB:DIR1")};

class SolidShellInit : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    vars::intVar("STOFFGB:NWPAAR") = 0;
    direction(1, 0, 0);
  }
  static void direction(double x, double y, double z) { kDir1.set(1, x), kDir1.set(2, y), kDir1.set(3, z); }
};

const std::array<test::Vec3, 3> kRight = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
const std::array<test::Vec3, 3> kUp = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};

TEST_F(SolidShellInit, UnitRightTriangle) {
  SolidShellBlock b(4, 1);
  b.place(1, kRight, kUp, {1, 1, 1});
  crs_Init(b.call(1));
  const CrInit in{b.init(1)};
  EXPECT_EQ(in.X2(), 1.0);
  EXPECT_EQ(in.X3(), 0.0);
  EXPECT_EQ(in.Y3(), 1.0);
  EXPECT_EQ(in.X2_Det(), 1.0);
  EXPECT_EQ(in.X3_Det(), 0.0);
  EXPECT_EQ(in.Y3_Det(), 1.0);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(in.Thick0(n), 1.0);
  EXPECT_EQ(in.ThickM0(), 1.0);
  EXPECT_EQ(in.Vol0(), 0.5);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(in.R0(k), 0.0);
  EXPECT_EQ(in.CosM(), 1.0);
  EXPECT_EQ(in.SinM(), 0.0);
  EXPECT_EQ(b.th[0], 1.0);
  EXPECT_EQ(b.vol[0], 0.5);
}

TEST_F(SolidShellInit, MaterialDirectionNormalisedOrX) {
  const struct {
    double d[3];
    int model;
    double cosm, sinm;
  } cases[] = {{{0, 0, 0}, 7, 1, 0}, {{0, 2, 0}, 7, 0, 1}, {{0, 2, 0}, 6, 1, 0}, {{1, 1, 0}, 8, M_SQRT1_2, M_SQRT1_2}};
  for (const auto& c : cases) {
    direction(c.d[0], c.d[1], c.d[2]);
    SolidShellBlock b(4, 1);
    b.model = c.model;
    b.place(1, kRight, kUp, {1, 1, 1});
    crs_Init(b.call(1));
    const CrInit in{b.init(1)};
    EXPECT_NEAR(in.CosM(), c.cosm, 1e-15) << c.model;
    EXPECT_NEAR(in.SinM(), c.sinm, 1e-15) << c.model;
    EXPECT_NEAR(in.CosSinM(), c.cosm * c.sinm, 1e-15);
    EXPECT_NEAR(in.Cos2M(), c.cosm * c.cosm, 1e-15);
    // The group's direction is read, not written.
    EXPECT_EQ(kDir1.get(2), c.d[1]);
  }
}

TEST_F(SolidShellInit, TiltedTriangleWithSlantedFibres) {
  // A general triangle turned out of the x-y plane, fibres not along the normal, three
  // thicknesses: the local triangle keeps its edge lengths and area.
  const std::array<test::Vec3, 3> p = {{{1, 2, 3}, {3, 2.5, 3.5}, {1.5, 4, 2}}};
  const std::array<test::Vec3, 3> d = {{{0.1, 0.2, 0.9746794344808963}, {0, 0, 1}, {-0.3, 0, 0.9539392014169456}}};
  SolidShellBlock b(3, 2);
  b.place(2, p, d, {1.0, 1.2, 0.8});
  b.place(1, kRight, kUp, {1, 1, 1});
  crs_Init(b.call(1));
  const CrInit in{b.init(2)};
  auto dist = [](const test::Vec3& a, const test::Vec3& c) {
    return std::sqrt((a[0] - c[0]) * (a[0] - c[0]) + (a[1] - c[1]) * (a[1] - c[1]) + (a[2] - c[2]) * (a[2] - c[2]));
  };
  EXPECT_NEAR(in.X2(), dist(p[0], p[1]), 1e-14);
  EXPECT_NEAR(std::hypot(in.X3(), in.Y3()), dist(p[0], p[2]), 1e-14);
  EXPECT_NEAR(std::hypot(in.X3() - in.X2(), in.Y3()), dist(p[1], p[2]), 1e-14);
  EXPECT_GT(in.Y3(), 0.0);
  EXPECT_NEAR(in.ThickM0(), 1.0, 1e-15);
  EXPECT_NEAR(in.Vol0(), 0.5 * in.X2() * in.Y3(), 1e-15);
  EXPECT_EQ(b.vol[1], in.Vol0());
  // The in-plane parts of the unit fibres.
  for (int n = 1; n <= 3; ++n) EXPECT_LE(std::hypot(in.R0(2 * n - 1), in.R0(2 * n)), 1.0);
}

TEST_F(SolidShellInit, ModesWriteRecordsAndStateApart) {
  for (int model : {6, 4, 1}) {
    SolidShellBlock b(4, 2, 3);
    b.model = model;
    b.place(1, kRight, kUp, {1, 1, 1});
    b.place(2, kRight, kUp, {1, 1, 1});
    crs_Init(b.call(1));
    for (double v : b.se) EXPECT_EQ(v, 0.0);
    const std::vector<double> records = b.out;
    for (double& v : b.out) v = -7.0;
    crs_Init(b.call(0));
    for (double v : b.out) EXPECT_EQ(v, -7.0);
    b.out = records;
    const double v = model <= 5 ? 1.0 : 0.0;
    for (int e = 0; e < 2; ++e)
      for (int l = 0; l < 3; ++l)
        for (int j = 0; j < SolidShellBlock::kLp; ++j) {
          const double want = (j >= 6 && j < 9) || (j >= 12 && j < 15) ? v : 0.0;
          EXPECT_EQ(b.se[size_t((e * 3 + l) * SolidShellBlock::kLp + j)], want) << model << " " << e << l << j;
        }
    for (int l = 0; l < 3; ++l) EXPECT_EQ(b.ipf[size_t(l)], 5);
  }
  // Model 1 with a polygon initialises like the anisotropic laws.
  vars::intVar("STOFFGB:NWPAAR") = 3;
  SolidShellBlock b(4, 1, 1);
  b.model = 1;
  b.place(1, kRight, kUp, {1, 1, 1});
  crs_Init(b.call(2));
  EXPECT_EQ(b.se[6], 0.0);
}

TEST_F(SolidShellInit, HardeningStartValuesOfModels2And3) {
  for (int model : {2, 3}) {
    SolidShellBlock b(2, 1, 2);
    // 35 values a point: 6 + 6 + 23.
    b.se.assign(70, 0.0);
    b.gr[3] = 23;
    b.model = model;
    double param[40] = {};
    for (int k = 0; k < 40; ++k) param[k] = 100 + k + 1;
    b.place(1, kRight, kUp, {1, 1, 1});
    ElementBlock eb = b.call(0);
    eb.LP = 35;
    eb.SE = b.se.data();
    eb.PARAM = param;
    crs_Init(eb);
    for (int l = 0; l < 2; ++l) {
      EXPECT_EQ(b.se[size_t(35 * l + 23)], 118.0) << model;
      EXPECT_EQ(b.se[size_t(35 * l + 24)], 119.0);
      EXPECT_EQ(b.se[size_t(35 * l + 25)], 120.0);
      EXPECT_EQ(b.se[size_t(35 * l + 26)], 117.0);
    }
  }
}

TEST_F(SolidShellInit, BadElementsAreErrors171And49) {
  const struct {
    const char* what;
    std::array<test::Vec3, 3> p;
    std::array<double, 3> t;
    int nr;
  } cases[] = {
      {"zero thickness", kRight, {1, 0, 1}, 171},
      {"NaN thickness", kRight, {1, std::nan(""), 1}, 171},
      {"coincident corners", {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}}, {1, 1, 1}, 49},
      {"collinear corners", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, {1, 1, 1}, 49},
  };
  for (const auto& c : cases) {
    SolidShellBlock b(4, 3);
    b.iel1 = 11;
    b.vol.assign(20, 0.0);
    b.place(1, kRight, kUp, {1, 1, 1});
    b.place(2, c.p, kUp, c.t);
    b.place(3, c.p, kUp, c.t);
    InitFailure f;
    ElementBlock eb = b.call(2);
    eb.INITFAIL = &f;
    crs_Init(eb);
    EXPECT_EQ(f.nr, c.nr) << c.what;
    EXPECT_EQ(f.element, 12) << c.what;
    EXPECT_EQ(f.routine, "crs_Init");
    EXPECT_EQ(b.th[0], 1.0) << c.what;
    EXPECT_EQ(b.th[1], 0.0) << c.what;
  }
}

}  // namespace
