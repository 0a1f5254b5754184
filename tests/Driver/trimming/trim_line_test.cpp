// The trim line of an operation and the slit contour of a relief cut: straight, bent and
// S-shaped lines, a hairpin whose inner offset edges cross (repaired), a U-turn whose
// crossing cannot be repaired, the local numbering of a closed trim line, the chain order
// of a relief line, and the stops of a line off the plane and of missing work arrays.
#include "Driver/trimming/trim_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"
#include "datamanagement/variables/beschnit_arrays.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

struct XY {
  double x, y;
};

GeoPolyline line(const std::vector<std::array<double, 3>>& p) {
  GeoPolyline l;
  l.pointCount = int32_t(p.size());
  for (size_t k = 0; k < p.size(); ++k) l.points.push_back(GeoPoint{int32_t(k + 1), p[k][0], p[k][1], p[k][2], 0.0});
  return l;
}

std::string stdoutOf(const auto& fn) {
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

GeoPolyline contour(const std::vector<std::array<double, 3>>& p, std::string* out = nullptr) {
  GeoPolyline c;
  ContourStatus st = ContourStatus::Done;
  const std::string text = stdoutOf([&] { st = OFFSET_CONTOUR(line(p), geoVector(0, 0, 1), kSlitHalfWidth, c); });
  EXPECT_EQ(st, ContourStatus::Done);
  if (out) *out = text;
  return c;
}

void expectPoints(const GeoPolyline& c, const std::vector<XY>& want, double tol, const char* what) {
  ASSERT_EQ(c.pointCount, int32_t(want.size())) << what;
  for (int32_t k = 1; k <= c.pointCount; ++k) {
    EXPECT_NEAR(c.point(k).x, want[size_t(k - 1)].x, tol) << what << " point " << k;
    EXPECT_NEAR(c.point(k).y, want[size_t(k - 1)].y, tol) << what << " point " << k;
    EXPECT_EQ(c.point(k).number, k);
  }
}

// Segments (k, k + 1) and (K, 1).
void expectClosed(const GeoPolyline& c) {
  ASSERT_EQ(c.segmentCount, c.pointCount);
  for (int32_t k = 1; k <= c.segmentCount; ++k) {
    EXPECT_EQ(c.segment(k).A.number, k);
    EXPECT_EQ(c.segment(k).B.number, k < c.pointCount ? k + 1 : 1);
  }
}

}  // namespace

TEST(SlitContour, StraightBentAndSShapedLines) {
  std::string out;
  const GeoPolyline straight = contour({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, &out);
  EXPECT_EQ(out, "");
  expectPoints(straight, {{0, 0.25}, {1, 0.25}, {2, 0.25}, {2, -0.25}, {1, -0.25}, {0, -0.25}}, 1e-15, "straight");
  expectClosed(straight);
  const GeoPolyline two = contour({{0, 0, 0}, {1, 0, 0}});
  expectPoints(two, {{0, 0.25}, {1, 0.25}, {1, -0.25}, {0, -0.25}}, 1e-15, "two points");
  expectClosed(two);
  const GeoPolyline bent = contour({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  expectPoints(bent, {{0, 0.25}, {0.75, 0.25}, {0.75, 1}, {1.25, 1}, {1.25, -0.25}, {0, -0.25}}, 1e-15, "bent");
  EXPECT_NEAR(std::hypot(bent.point(2).x - 1.0, bent.point(2).y), 0.25 / std::sin(M_PI / 4), 1e-15);
  const GeoPolyline s = contour({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}});
  ASSERT_EQ(s.pointCount, 8);
  EXPECT_NEAR(s.point(4).x, 3.0, 1e-15);
  EXPECT_NEAR(s.point(4).y, 1.25, 1e-15);
  EXPECT_NEAR(s.point(5).x, 3.0, 1e-15);
  EXPECT_NEAR(s.point(5).y, 0.75, 1e-15);
  for (int k = 1; k <= 4; ++k) EXPECT_GT(s.point(k).y, s.point(9 - k).y) << "side A above the line at " << k;
}

TEST(SlitContour, HairpinIsRepairedAtItsNarrowPlace) {
  const double r = M_PI / 180.0;
  const std::array<double, 3> p2{2, 0, 0}, p3{2 + 0.2 * std::cos(80 * r), 0.2 * std::sin(80 * r), 0},
      p4{p3[0] + 2 * std::cos(160 * r), p3[1] + 2 * std::sin(160 * r), 0};
  std::string out;
  const GeoPolyline c = contour({{0, 0, 0}, p2, p3, p4}, &out);
  EXPECT_EQ(out, " For 0 errors the maximum width is 0.119175.\n");
  ASSERT_EQ(c.pointCount, 7);
  EXPECT_NEAR(c.point(2).x, 1.15806, 1e-5);
  EXPECT_NEAR(c.point(2).y, 0.25, 1e-12);
  EXPECT_EQ(c.point(2).z, 0.0);
  expectClosed(c);
}

TEST(SlitContour, UTurnWithParallelEdgesKeepsItsPoints) {
  std::string out;
  const GeoPolyline c = contour({{0, 0, 0}, {2, 0, 0}, {2, 0.3, 0}, {0, 0.3, 0}}, &out);
  EXPECT_EQ(out, " For 0 errors the maximum width is 0.150000.\n");
  EXPECT_EQ(c.pointCount, 8) << "no point replaced";
  expectClosed(c);
}

TEST(SlitContour, PlaneTestOnUnitVectors) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> p;
    GeoPoint d;
    ContourStatus st;
  };
  const Case cases[] = {
      {"1e-5 over 100", {{0, 0, 0}, {100, 0, 0}, {100, 100, 1e-5}}, geoVector(0, 0, 1), ContourStatus::Done},
      {"long direction", {{0, 0, 0}, {100, 0, 0}, {100, 100, 1e-5}}, geoVector(0, 0, 1000), ContourStatus::Done},
      {"off the plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}}, geoVector(0, 0, 1), ContourStatus::OffPlane},
      {"tilted direction", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, geoVector(0, 0.01, 1), ContourStatus::OffPlane},
      {"equal points", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, geoVector(0, 0, 1), ContourStatus::EqualPoints},
  };
  for (const Case& c : cases) {
    GeoPolyline out;
    ContourStatus st = ContourStatus::Done;
    stdoutOf([&] { st = OFFSET_CONTOUR(line(c.p), c.d, kSlitHalfWidth, out); });
    EXPECT_EQ(st, c.st) << c.what;
  }
}

namespace {

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
using var::BEOP;
using var::BESART;
using var::NDIRV;

// Set 2 of the projected lines: points from 101 on, segments from 11 on.
class TrimLineTable : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(1'000'000);
    msg_ = std::make_unique<test::MessageFile>("trimmsg");
  }
  // POINTS stored from 101, SEGMENTS as global point numbers from segment 11.
  void set(const std::vector<std::array<double, 3>>& points, const std::vector<std::array<int32_t, 2>>& segments,
           int32_t kind) {
    const int32_t np = int32_t(points.size()), ns = int32_t(segments.size());
    RDAFL(0, rfld::LinePointCoords, 100 + np, 3);
    IDAFL(0, ifld::LineSegNodes, 10 + ns, 2);
    for (int32_t i = 1; i <= np; ++i)
      for (int k = 1; k <= 3; ++k) realField(rfld::LinePointCoords)(100 + i, k) = points[size_t(i - 1)][size_t(k - 1)];
    for (int32_t e = 1; e <= ns; ++e)
      for (int c = 1; c <= 2; ++c) intField(ifld::LineSegNodes)(10 + e, c) = segments[size_t(e - 1)][size_t(c - 1)];
    TOPSIK(2, 1) = 101, TOPSIK(2, 2) = np, TOPSIK(2, 3) = 11, TOPSIK(2, 4) = ns;
    BEOP(3, 1) = 2;
    BEOP(3, 3) = kind;
    BESART(3) = kind == 2 ? 1 : 0;
    NDIRV.set(3, 1, 0.0), NDIRV.set(3, 2, 0.0), NDIRV.set(3, 3, 1.0), NDIRV.set(3, 4, 1e20);
  }
  std::unique_ptr<test::MessageFile> msg_;
};

}  // namespace

TEST_F(TrimLineTable, ClosedLinesGetLocalNumbers) {
  for (const int32_t kind : {0, 1}) {
    set({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{101, 102}, {102, 103}, {103, 101}}, kind);
    TrimLine l;
    BESLIN(3, l);
    EXPECT_EQ(l.n1, 3);
    ASSERT_EQ(l.n2, 3);
    EXPECT_EQ(l.a(1), 1);
    EXPECT_EQ(l.b(1), 2);
    EXPECT_EQ(l.a(3), 3);
    EXPECT_EQ(l.b(3), 1);
    EXPECT_EQ(l.x(3, 2), 1.0);
    EXPECT_EQ(BEOP(3, 3), kind) << "unchanged";
  }
}

TEST_F(TrimLineTable, ReliefCutBecomesTheSlitAlongTheChain) {
  // Stored out of order: the chain runs 101, 103, 102, a straight line.
  set({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {{101, 103}, {103, 102}}, 2);
  TrimLine l;
  BESLIN(3, l);
  ASSERT_EQ(l.n1, 6);
  ASSERT_EQ(l.n2, 6);
  const double want[6][2] = {{0, 0.25}, {1, 0.25}, {2, 0.25}, {2, -0.25}, {1, -0.25}, {0, -0.25}};
  for (int32_t i = 1; i <= 6; ++i) {
    EXPECT_NEAR(l.x(i, 1), want[i - 1][0], 1e-15) << i;
    EXPECT_NEAR(l.x(i, 2), want[i - 1][1], 1e-15) << i;
    EXPECT_EQ(l.a(i), i);
    EXPECT_EQ(l.b(i), i < 6 ? i + 1 : 1);
  }
  EXPECT_EQ(BEOP(3, 3), 0);
  EXPECT_EQ(BESART(3), 0);
}

TEST_F(TrimLineTable, ReliefLineOffThePlaneIsAnError) {
  set({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}}, {{101, 102}, {102, 103}}, 2);
  test::StopCapture capture;
  TrimLine l;
  EXPECT_EQ(test::stopStatusOf([&] { BESLIN(3, l); }), 6);
  const std::string m = msg_->text();
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE <BESLIN> :"), std::string::npos) << m;
  EXPECT_NE(m.find(" The trim line of trim step       3 does not lie in a plane normal to the cut direction."),
            std::string::npos)
      << m;
}

TEST_F(TrimLineTable, MissingWorkArraysStopTheRun) {
  set({{0, 0, 0}, {1, 0, 0}}, {{101, 102}}, 2);
  test::StopCapture capture;
  setContourWorkFailure(true);
  TrimLine l;
  const int status = test::stopStatusOf([&] { BESLIN(3, l); });
  setContourWorkFailure(false);
  EXPECT_GT(status, 0);
  EXPECT_NE(msg_->text().find(" Die Datenbasis ist inconsistent! PROGRAMM BEENDET !"), std::string::npos);
  EXPECT_EQ(BEOP(3, 3), 2) << "the operation is not turned into a cut of its stale copy";
}

TEST_F(TrimLineTable, SegmentEndOutsideItsLineStops) {
  set({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{101, 102}, {102, 104}}, 0);
  test::StopCapture capture;
  TrimLine l;
  EXPECT_EQ(test::stopStatusOf([&] { BESLIN(3, l); }), 6);
  EXPECT_NE(msg_->text().find(" Internal error : segment       2 of trim step       3 leaves its line"),
            std::string::npos)
      << msg_->text();
}
