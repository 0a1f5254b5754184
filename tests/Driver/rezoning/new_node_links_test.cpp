// Links of the new nodes of a refinement: two linked edges both split (each new point
// linked to the other, the conditions' values from the current positions), one of them
// split only, a point with two candidate partners, and with node pairs the copies of a
// two-node and a three-node link (four-node links not copied).
#include "Driver/rezoning/new_node_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/variables/glsteur.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

struct OldLink {
  int32_t nodes[4];
};

// NODES nodes at x = n, y = 2 n, z = 0 with DofR36 0.5 in direction 1, 3 unknowns each;
// the old two- to four-node links (code 123, coefficients 1); mesh points' edge ends
// ENDS (0 for old points), their partners LINKED; with PAIRS mesh point m holds nodes
// 2m - 1 and 2m. Final numbers as they are.
void setUp(int32_t nodes, const std::vector<OldLink>& links, const std::vector<std::array<int32_t, 2>>& ends,
           const std::vector<int32_t>& linked, bool pairs) {
  startupDataBase();
  test::freshDataFields(100'000);
  RezoningControl::facePairs = pairs;
  var::NAKKN = nodes;
  RDAFL(1, rfld::NodeCoords, nodes, 3);
  IDAFL(1, ifld::NodeDofStart, nodes + 1, 1);
  var::NSYSFR = 3 * nodes;
  RDAFL(1, rfld::DofR36, 3 * nodes, 1);
  intField(ifld::NodeDofStart)(nodes + 1) = 3 * nodes;
  for (int32_t n = 1; n <= nodes; ++n) {
    realField(rfld::NodeCoords)(n, 1) = n, realField(rfld::NodeCoords)(n, 2) = 2.0 * n, realField(rfld::NodeCoords)(n, 3) = 0;
    intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
    realField(rfld::DofR36)(3 * (n - 1) + 1) = 0.5;
  }
  const int32_t nl = int32_t(links.size());
  IDAFL(1, ifld::FieldI112, std::max(nl, 1), 4);
  IDAFL(1, ifld::FieldI75, std::max(nl, 1), 2);
  std::vector<int32_t> start{1}, dof;
  for (int32_t l = 1; l <= nl; ++l) {
    int k = 0;
    for (int c = 1; c <= 4; ++c) {
      intField(ifld::FieldI112)(l, c) = links[size_t(l - 1)].nodes[c - 1];
      k += links[size_t(l - 1)].nodes[c - 1] != 0;
    }
    intField(ifld::FieldI75)(l, 1) = 3 * (l - 1), intField(ifld::FieldI75)(l, 2) = 123;
    for (int d = 1; d <= 3; ++d) {
      for (int j = 0; j < k; ++j) dof.push_back(3 * (links[size_t(l - 1)].nodes[j] - 1) + d);
      start.push_back(start.back() + k);
    }
  }
  IDAFL(1, ifld::FieldI73, int32_t(start.size()), 1);
  IDAFL(1, ifld::FieldI74, std::max<int32_t>(int32_t(dof.size()), 1), 1);
  RDAFL(1, rfld::FieldR74, std::max<int32_t>(int32_t(dof.size()), 1), 1);
  RDAFL(1, rfld::FieldR75, std::max<int32_t>(3 * nl, 1), 1);
  for (size_t k = 0; k < start.size(); ++k) intField(ifld::FieldI73)(int64_t(k) + 1) = start[k];
  for (size_t k = 0; k < dof.size(); ++k) intField(ifld::FieldI74)(int64_t(k) + 1) = dof[k], realField(rfld::FieldR74)(int64_t(k) + 1) = 1.0;
  var::NVERBE = nl;
  var::BEDEVE = 3 * nl;
  const int32_t points = int32_t(ends.size());
  IDAFL(0, ifld::RezI88, points, 2);
  IDAFL(0, ifld::RezI92, points, 1);
  for (int32_t m = 1; m <= points; ++m) {
    intField(ifld::RezI88)(m, 1) = ends[size_t(m - 1)][0], intField(ifld::RezI88)(m, 2) = ends[size_t(m - 1)][1];
    intField(ifld::RezI92)(m) = linked[size_t(m - 1)];
  }
  IDAFL(0, ifld::RezI82, 2 * points, 1);
  for (int32_t k = 1; k <= 2 * points; ++k) intField(ifld::RezI82)(k) = k;
  IDAFL(0, ifld::RezI94, nodes, 1);
  for (int32_t n = 1; n <= nodes; ++n) intField(ifld::RezI94)(n) = n;
}

std::vector<int32_t> ints(int32_t f, int64_t from, int64_t n) {
  std::vector<int32_t> v;
  for (int64_t k = from; k < from + n; ++k) v.push_back(intField(f)(k));
  return v;
}

}  // namespace

TEST(NewNodeLinks, TwoLinkedEdgesBothSplitLinkTheirNewPoints) {
  // Edge 1-2 linked to 3-4 (node 3 follows 1, 4 follows 2, and back), both split: points
  // 5 (ends 1, 2) and 6 (ends 3, 4); point 7 halves 2-3, whose ends' partners 4-1 no
  // point halves.
  setUp(7, {{{3, 1, 0, 0}}, {{4, 2, 0, 0}}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 4}, {2, 3}},
        {3, 4, 1, 2, 0, 0, 0}, false);
  VKNNE0();
  EXPECT_EQ(var::NVERBE.get(), 4);
  EXPECT_EQ(var::BEDEVE.get(), 12);
  EXPECT_EQ(intField(ifld::FieldI112)(3, 1), 5);
  EXPECT_EQ(intField(ifld::FieldI112)(3, 2), 6);
  EXPECT_EQ(intField(ifld::FieldI112)(4, 1), 6);
  EXPECT_EQ(intField(ifld::FieldI112)(4, 2), 5);
  EXPECT_EQ(intField(ifld::FieldI112)(4, 3), 0);
  EXPECT_EQ(intField(ifld::FieldI75)(3, 1), 6);
  EXPECT_EQ(intField(ifld::FieldI75)(4, 1), 9);
  EXPECT_EQ(intField(ifld::FieldI75)(4, 2), 123);
  EXPECT_EQ(ints(ifld::FieldI73, 7, 7), (std::vector<int32_t>{13, 15, 17, 19, 21, 23, 25}));
  EXPECT_EQ(ints(ifld::FieldI74, 13, 4), (std::vector<int32_t>{12 + 1, 15 + 1, 12 + 2, 15 + 2}));
  EXPECT_EQ(realField(rfld::FieldR74)(13), -1.0);
  EXPECT_EQ(realField(rfld::FieldR74)(14), 1.0);
  // -u5 + u6 of the current positions: x 6 - 5 (the 0.5 alike), y 12 - 10, z 0.
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR75)(7), 1.0);
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR75)(8), 2.0);
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR75)(9), 0.0);
  EXPECT_EQ(intField(ifld::RezI92).size(), 1);  // released
}

TEST(NewNodeLinks, OneEdgeSplitOrTwoCandidatesTakeNoneOrTheFirst) {
  // Only edge 1-2 split: nothing changes, RezI92 stays.
  setUp(5, {{{3, 1, 0, 0}}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}}, {3, 4, 0, 0, 0}, false);
  VKNNE0();
  EXPECT_EQ(var::NVERBE.get(), 1);
  EXPECT_EQ(var::BEDEVE.get(), 3);
  EXPECT_EQ(intField(ifld::RezI92).size(), 5);
  // Points 6 and 7 both halve 3-4: point 5 is linked to 6 alone.
  setUp(7, {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 4}, {4, 3}}, {3, 4, 0, 0, 0, 0, 0}, false);
  VKNNE0();
  ASSERT_EQ(var::NVERBE.get(), 1);
  EXPECT_EQ(intField(ifld::FieldI112)(1, 1), 5);
  EXPECT_EQ(intField(ifld::FieldI112)(1, 2), 6);
}

TEST(NewNodeLinks, NodePairsCopyTwoAndThreeNodeLinks) {
  // Mesh points 1..6 of nodes 2m - 1, 2m. Node 1 (node 1 of point 1) follows node 5 and
  // the point between 5 and 7; node 2 has a four-node link. Points 5 (ends 1, 2) and 6
  // (ends 3, 4) are the new ones, 1 and 2 linked to 3 and 4.
  setUp(12, {{{1, 5, 0, 0}}, {{1, 5, 7, 0}}, {{2, 6, 8, 10}}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 4}},
        {3, 4, 0, 0, 0, 0}, true);
  var::NAKKN = 12;
  VKNNE0();
  // Point 5's node 1 (9) follows point 6's node 1 (11); and 11 with 12 (the other node).
  ASSERT_EQ(var::NVERBE.get(), 5);
  EXPECT_EQ(var::BEDEVE.get(), 15);
  EXPECT_EQ(ints(ifld::FieldI112, 4, 2), (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(intField(ifld::FieldI112)(4, 2), 11);
  EXPECT_EQ(intField(ifld::FieldI112)(5, 2), 11);
  EXPECT_EQ(intField(ifld::FieldI112)(5, 3), 12);
  // The three-node link's s: the foot of node 9 (9.5, 18) on 11 (11.5, 22) - 12 (12.5, 24).
  const double s = ((9.5 - 11.5) * 1.0 + (18.0 - 22.0) * 2.0) / (1.0 + 4.0);
  const int32_t p = intField(ifld::FieldI73)(13);
  EXPECT_EQ(realField(rfld::FieldR74)(p), -1.0);
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR74)(p + 1), 1.0 - s);
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR74)(p + 2), s);
}
