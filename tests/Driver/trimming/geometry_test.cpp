// The geometry records of the slit contour: exact-zero line test against the tolerance of
// the segment test, parallelism on unscaled vectors, intersections of crossing, skew and
// coinciding lines, the parameter bounds of a point on an edge, the widened tolerances.
#include "Driver/trimming/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace kovran::trim;

namespace {

GeoPoint pt(double x, double y, double z) { return geoVector(x, y, z); }

std::string stdoutOf(const auto& fn) {
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(TrimGeometry, TolerancesAreWidenedSinglePrecision) {
  EXPECT_EQ(GEO_TOL, 9.999999974752427E-7);
  EXPECT_EQ(GEO_TOL_PAR, 1.0000000116860974E-7);
}

TEST(TrimGeometry, LineTestsExactZeroSegmentTestsTolerance) {
  const GeoPoint a = pt(1.0, 2.0, 3.0), b = pt(1.0 + 1e-12, 2.0, 3.0);
  GeoLine l;
  bool ok = false;
  EXPECT_EQ(stdoutOf([&] { ok = INIT_LINE(a, b, l); }), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(l.Q.number, 0);
  GeoSegment s;
  s.number = 7;
  EXPECT_EQ(stdoutOf([&] { ok = INIT_LINESEGMENT(a, b, s); }), " ERROR @ INIT_LINESEGMENT : A = B\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(s.A.x, 0.0) << "untouched";
  EXPECT_EQ(stdoutOf([&] { ok = INIT_LINE(a, a, l); }), " ERROR @ INIT_LINE: Q = 0\n");
  EXPECT_FALSE(ok);
  GeoPlane e;
  EXPECT_EQ(stdoutOf([&] { ok = INIT_PLANE(a, b, pt(1.0, 2.0, 4.0), e); }), " ERROR @ INIT_PLANE\n");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(INIT_PLANE(pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0), e));
  EXPECT_EQ(e.N.z, 1.0);
}

TEST(TrimGeometry, ParallelTestDependsOnLengths) {
  const double phi = 1e-9;
  for (const double len : {1000.0, 1.0}) {
    const GeoPoint a = pt(len, 0, 0), b = pt(len * std::cos(phi), len * std::sin(phi), 0);
    EXPECT_EQ(IS_PARALLEL(a, b), len == 1.0) << len;
  }
  EXPECT_TRUE(IS_NORMAL(pt(0, 0, 2), pt(1, 0, 0), pt(0, 1, 0)));
  EXPECT_TRUE(IS_EQUAL(pt(1, 1, 1), pt(1 + 0.9e-6, 1, 1)));
  EXPECT_FALSE(IS_EQUAL(pt(1, 1, 1), pt(1, 1, 1 + 1.1e-6)));
}

TEST(TrimGeometry, IntersectionsOfCrossingSkewAndCoincidingLines) {
  GeoLine l1, l2, skew;
  ASSERT_TRUE(INIT_LINE(pt(0, 1, 0), pt(4, 1, 0), l1));
  ASSERT_TRUE(INIT_LINE(pt(3, -2, 0), pt(3, 5, 0), l2));
  GeoPoint x;
  x.number = 5;
  x.spare = 2.0;
  EXPECT_TRUE(INTERSECT_LINES(l1, l2, x));
  EXPECT_NEAR(x.x, 3.0, 1e-15);
  EXPECT_NEAR(x.y, 1.0, 1e-15);
  EXPECT_EQ(x.z, 0.0);
  EXPECT_EQ(x.number, 0);
  EXPECT_EQ(x.spare, 0.0);
  ASSERT_TRUE(INIT_LINE(pt(3, -2, 1e-5), pt(3, 5, 1e-5), skew));
  EXPECT_FALSE(INTERSECT_LINES(l1, skew, x));
  GeoPoint same = pt(-7, -7, -7);
  EXPECT_TRUE(INTERSECT_LINES(l1, l1, same));
  EXPECT_EQ(same.number, 999);
  EXPECT_EQ(same.x, -7.0) << "coordinates not set";
  GeoLine shifted;
  ASSERT_TRUE(INIT_LINE(pt(0, 2, 0), pt(4, 2, 0), shifted));
  EXPECT_FALSE(INTERSECT_LINES(l1, shifted, same));
}

TEST(TrimGeometry, PointOnEdgeWithinTheParameterBounds) {
  GeoSegment s;
  ASSERT_TRUE(INIT_LINESEGMENT(pt(0, 0, 0), pt(1, 0, 0), s));
  struct Case {
    double t;
    bool on;
  };
  const Case cases[] = {{-1.0000000116860974E-7, true}, {1.0000001192092896, true}, {0.5, true},
                        {-1e-6, false},                 {1.0 + 1e-6, false}};
  for (const Case& c : cases) EXPECT_EQ(IS_ON_EDGE(pt(c.t, 0, 0), s), c.on) << c.t;
  EXPECT_FALSE(IS_ON_EDGE(pt(0.5, 2e-6, 0), s)) << "off the line";
  GeoSegment vertical;
  ASSERT_TRUE(INIT_LINESEGMENT(pt(1, 1, 0), pt(1, 1, 2), vertical));
  EXPECT_TRUE(IS_ON_EDGE(pt(1, 1, 1.5), vertical));
  EXPECT_FALSE(IS_ON_EDGE(pt(1, 1, 2.1), vertical));
}

TEST(TrimGeometry, VectorOperationsAndMatrices) {
  GeoPoint r;
  r.number = 4;
  r.spare = 3.0;
  VEC_CROSS(r, pt(1, 0, 0), pt(0, 1, 0));
  EXPECT_EQ(r.z, 1.0);
  EXPECT_EQ(r.number, 4) << "the result keeps its number";
  GeoPoint a = pt(1, 2, 3);
  a.number = 9;
  VEC_NEG(r, a);
  EXPECT_EQ(r.number, 9);
  EXPECT_EQ(r.y, -2.0);
  const double m[9] = {2, 0, 0, 1, 3, 0, 0, 1, 4};  // column by column
  EXPECT_EQ(DET3(m), 24.0);
  const double v[3] = {1, 1, 1};
  double out[3];
  MAT_VEC(out, m, v);
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 4.0);
  EXPECT_EQ(out[2], 4.0);
}
