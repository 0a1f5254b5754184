// Prisms of the deformable patches: a triangle's empty fifth plane, a warped
// quadrilateral's plane through the corners' mean, segments in 2D and the shortest
// accepted one, error 116 with the corners and the body's name.
#include "Driver/contact/deformable_prisms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Driver/contact/contact_fixture.h"
#include "Model/tools/tool_prisms.h"

namespace kovran::test {
namespace {

class DeformablePrisms : public ContactTest {};

struct Mesh {
  std::vector<double> coords, zero;
  std::vector<int32_t> start;
  explicit Mesh(const std::vector<Vec>& x) {
    const size_t n = x.size();
    coords.assign(3 * n, 0.0), zero.assign(3 * n, 0.0);
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < 3; ++c) coords[c * n + i] = x[i][c];
    for (size_t i = 0; i <= n; ++i) start.push_back(int32_t(3 * i));
  }
  std::vector<double> run(const std::vector<int32_t>& faces, int32_t nafla, bool twoD) {
    std::vector<double> planes(size_t(5 * std::max(nafla, 1) * 4), 7.0);
    const int32_t ld = 5 * std::max(nafla, 1);
    contact::PRIDEF(coords.data(), int32_t(coords.size() / 3), start.data(), zero.data(), zero.data(),
                    planes.data(), ld, faces.data(), std::max(nafla, 1), nafla, twoD);
    return planes;
  }
};

double at(const std::vector<double>& planes, int32_t ld, int32_t row, int32_t c) {
  return planes[size_t((c - 1) * ld + row - 1)];
}

TEST_F(DeformablePrisms, TrianglesAndWarpedQuadrilaterals) {
  // Patch 1 the triangle 1-2-3, patch 2 the warped quadrilateral 1-2-4-5.
  Mesh m({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.2}, {0, 1, -0.1}});
  m.zero[5] = 0.05;  // node 2 moved in z (by R36 and by the increment: the same array)
  const std::vector<int32_t> faces{1, 1, 2, 2, 3, 4, 0, 5};  // ld 2, columns 1-4
  const std::vector<double> planes = m.run(faces, 2, false);
  const int32_t ld = 10;
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(at(planes, ld, 8 + 1, c), 0.0);  // plane 5 of the triangle
  double want[4][4];
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0.1}, p3[3] = {0, 1, 0};
  ASSERT_TRUE(PRSM3E(p1, p2, p3, want[0], want[1], want[2], want[3]));
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(at(planes, ld, 2 * k + 1, c + 1), want[k][c]) << k;
  // The quadrilateral's plane passes through the mean of its corners, not through one.
  const Vec q[4] = {{0, 0, 0}, {1, 0, 0.1}, {1, 1, 0.2}, {0, 1, -0.1}};
  auto value = [&](int32_t k, const Vec& x) {
    return at(planes, ld, 2 * (k - 1) + 2, 1) * x[0] + at(planes, ld, 2 * (k - 1) + 2, 2) * x[1] +
           at(planes, ld, 2 * (k - 1) + 2, 3) * x[2] - at(planes, ld, 2 * (k - 1) + 2, 4);
  };
  const Vec mean = {0.5, 0.5, 0.05};
  EXPECT_NEAR(value(1, mean), 0.0, 1e-15);
  EXPECT_GT(std::abs(value(1, q[0])), 1e-3);
  // Each edge plane through its first corner, the centre inside all four.
  for (int32_t k = 2; k <= 5; ++k) {
    EXPECT_NEAR(value(k, q[k - 2]), 0.0, 1e-15) << k;
    EXPECT_LT(value(k, mean), 0.0) << k;
  }
}

TEST_F(DeformablePrisms, SegmentsInThePlane) {
  Mesh m({{0, 0, 0}, {3, 4, 0}, {3, 4 + 1e-6, 0}});
  const std::vector<int32_t> faces{1, 2, 2, 3};  // ld 2
  const std::vector<double> planes = m.run(faces, 2, true);
  const int32_t ld = 10;
  const std::array<double, 3> rows[] = {{-0.8, 0.6, 0}, {-1, 0, 0}, {0, 0, 0},
                                        {3, 4, 0},      {3, 4, 0},  {3, 4 + 1e-6, 0}};
  for (int32_t r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(planes, ld, r + 1, c + 1), rows[r][size_t(c)], 1e-9) << r;
  // Column 4 and the rows beyond are not written.
  for (int32_t r = 1; r <= 10; ++r) EXPECT_EQ(at(planes, ld, r, 4), 7.0);
  for (int32_t r = 7; r <= 10; ++r) EXPECT_EQ(at(planes, ld, r, 1), 7.0);
  // None with no patches.
  EXPECT_EQ(m.run(faces, 0, true), std::vector<double>(20, 7.0));
}

TEST_F(DeformablePrisms, ADegeneratePatchNamesItsCornersAndItsBody) {
  names(3, 1);
  struct Case {
    std::vector<Vec> x;
    bool twoD;
  };
  const Case cases[] = {{{{0, 0, 0}, {0, 0.5e-6, 0}, {1, 1, 0}}, true},
                        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false}};
  for (const Case& c : cases) {
    MessageFile msg;
    Mesh m(c.x);
    const std::vector<int32_t> faces{1, 2, 3, 0};
    EXPECT_EQ(stopStatusOf([&] { m.run(faces, 1, c.twoD); }), 6);
    EXPECT_NE(
        msg.text().find(" The rim edge:      101/     102 of set " + padded("BLANK") + " is degenerated."),
        std::string::npos)
        << msg.text();
  }
}

}  // namespace
}  // namespace kovran::test
