// The mid-surface mesh of a blank: node pairs of two-layer triangles halfway between
// their faces in reference and current position, numbered by first appearance; the one
// layer check in both directions and on the count of pairs; boundary flags of a flat
// grid; the set of every node; the working copy.
#include "Driver/trimming/mid_surface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Driver/trimming/trimming_fixture.h"

using namespace kovran;
using namespace kovran::trim;
using kovran::test::topolo;

namespace {

class MidSurface : public test::TrimmingTest {};

}  // namespace

TEST_F(MidSurface, TwoLayerNodesHalfwayNumberedByFirstAppearance) {
  test::FlatSheet g = test::gridSheet(2, 1);
  std::reverse(g.triangles.begin(), g.triangles.end());  // the last cell's triangles first
  std::vector<test::Point3> u;
  for (const auto& x : g.nodes) u.push_back({0.01 * x[0], -0.02 * x[1], 0.003});
  load(g, true, u);
  BAUMF2();
  ASSERT_EQ(var::NKN2.get(), 6);
  EXPECT_EQ(var::NEL2.get(), 4);
  EXPECT_EQ(var::NKN3.get(), 6);
  const int32_t n = 6;
  std::vector<int32_t> order;  // blank nodes in order of first appearance
  for (const auto& t : g.triangles)
    for (int c : t)
      if (std::find(order.begin(), order.end(), c + 1) == order.end()) order.push_back(c + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t a = intField(ifld::TrimI202)(i, 1), b = intField(ifld::TrimI202)(i, 2);
    EXPECT_EQ(a, order[size_t(i - 1)]);
    EXPECT_EQ(b, a + n);
    for (int k = 1; k <= 3; ++k) {
      const double ref = 0.5 * (realField(rfld::NodeCoords)(a, k) + realField(rfld::NodeCoords)(b, k));
      EXPECT_EQ(realField(rfld::TrimR192)(i, k), ref);
      EXPECT_EQ(realField(rfld::TrimR191)(i, k), ref + u[size_t(a - 1)][size_t(k - 1)]);
    }
    EXPECT_EQ(intField(ifld::TrimI206)(i), 1);
  }
  for (int32_t e = 1; e <= 4; ++e)
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(order[size_t(intField(ifld::TrimI201)(e, c) - 1)], g.triangles[size_t(e - 1)][size_t(c - 1)] + 1);
}

TEST_F(MidSurface, OnlyOneLayerOfElements) {
  // Two stacked layers: nodes 1..6 bottom, 7..12 middle, 13..18 top; the upper layer's
  // elements first, or the lower layer's first (the face node then already belongs to a
  // pair); one layer with a node of no element (fewer pairs than NAKKN / 2).
  const test::FlatSheet g = test::gridSheet(2, 1);
  struct Case {
    const char* what;
    bool upperFirst;
    bool stacked;
  };
  const Case cases[] = {{"upper layer first", true, true}, {"lower layer first", false, true},
                        {"a node of no element", false, false}};
  for (const Case& c : cases) {
    load(g, true);
    if (c.stacked) {
      const int32_t nel = 4, n = 6;
      var::NAKKN = 3 * n;
      var::NAKEL = 2 * nel;
      RDAFL(0, rfld::NodeCoords, 3 * n, 3);
      IDAFL(0, ifld::NodeDofStart, 3 * n + 1, 1);
      RDAFL(0, rfld::DofR36, 9 * n, 1);
      IDAFL(0, ifld::ElemNodes, 2 * nel, 6);
      for (int32_t e = 1; e <= nel; ++e)
        for (int k = 1; k <= 3; ++k) {
          const int32_t v = g.triangles[size_t(e - 1)][size_t(k - 1)] + 1;
          const int32_t lower = c.upperFirst ? e + nel : e, upper = c.upperFirst ? e : e + nel;
          intField(ifld::ElemNodes)(lower, k) = v;
          intField(ifld::ElemNodes)(lower, k + 3) = v + n;
          intField(ifld::ElemNodes)(upper, k) = v + n;
          intField(ifld::ElemNodes)(upper, k + 3) = v + 2 * n;
        }
    } else {
      var::NAKKN = 14;  // nodes 13 and 14 in no element
      RDAFL(0, rfld::NodeCoords, 14, 3);
    }
    test::StopCapture capture;
    EXPECT_EQ(test::stopStatusOf([] { BAUMF2(); }), 6) << c.what;
    const std::string m = messages();
    EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE <MITFL2> :\n"
                     " While cutting a shell structure, just one layer of elements is allowed."),
              std::string::npos)
        << c.what << m;
  }
}

TEST_F(MidSurface, BoundaryNodesOfAFlatGrid) {
  const test::FlatSheet g = test::gridSheet(4, 3, 2.0, 1.5);
  load(g, false);
  BAUMF2();
  ASSERT_EQ(var::NKN2.get(), 20);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) {
      const bool boundary = i == 0 || j == 0 || i == 4 || j == 3;
      EXPECT_EQ(intField(ifld::TrimI214)(g.grid(i, j) + 1), boundary ? 0 : 1) << i << " " << j;
    }
}

TEST_F(MidSurface, SetsOfTheNodes) {
  const test::FlatSheet g = test::gridSheet(2, 2);
  load(g, false);
  topolo()(1, 2) = 0;  // one body: no look-up of the table
  BAUMF2();
  for (int32_t v : intField(ifld::TrimI206).span()) EXPECT_EQ(v, 1);
  var::NAKSET = 2;
  topolo()(1, 1) = 1, topolo()(1, 2) = 4, topolo()(2, 1) = 5, topolo()(2, 2) = 5;
  topolo()(2, 3) = 5, topolo()(2, 4) = 4;
  topolo()(1, 4) = 4;
  BAUMF2();
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(intField(ifld::TrimI206)(k), k <= 4 ? 1 : 2) << k;
}

TEST_F(MidSurface, WorkingCopyIsBitwise) {
  const test::FlatSheet g = test::gridSheet(3, 2, 0.3, 0.7);
  std::vector<test::Point3> u;
  for (const auto& x : g.nodes) u.push_back({1.0 / 3.0 * x[0], std::sqrt(2.0) * x[1], 1e-7});
  load(g, false, u);
  BAUMF2();
  BAUMF3();
  EXPECT_EQ(var::NEL3.get(), 12);
  auto same = [](auto a, auto b) {
    const auto x = a.span();
    const auto y = b.span();
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size_bytes()) == 0;
  };
  EXPECT_TRUE(same(intField(ifld::TrimI201), intField(ifld::TrimI203)));
  EXPECT_TRUE(same(realField(rfld::TrimR191), realField(rfld::TrimR193)));
  EXPECT_TRUE(same(realField(rfld::TrimR192), realField(rfld::TrimR194)));
  for (int32_t v : intField(ifld::TrimI204).span()) EXPECT_EQ(v, 1);
  for (int32_t v : intField(ifld::TrimI205).span()) EXPECT_EQ(v, 1);
  for (int32_t v : intField(ifld::TrimI208).span()) EXPECT_EQ(v, 0);
  EXPECT_EQ(intField(ifld::TrimI209).rows(), 12);
}
