// The node links after a renumbering: kept links with their new nodes and equations (the
// coefficients they had, the unknowns of the new mesh), a link that lost a node dropped,
// codes without a tied direction, a four-node link, the row of a kept link moved onto a
// longer link's row, and every link dropped.
#include "Driver/constraints/node_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/variables/glsteur.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

struct Link {
  std::vector<int32_t> nodes;  // 2 to 4
  int32_t code;
};

// The links with their equations (coefficient 10 q + j for term j of equation q, the
// unknowns numbered from 100), and NodeDofStart of NNEW nodes (3 unknowns each).
void setLinks(const std::vector<Link>& links, int32_t nnew) {
  startupDataBase();
  test::freshDataFields(100'000);
  const int32_t n = int32_t(links.size());
  IDAFL(1, ifld::FieldI112, n, 4);
  IDAFL(1, ifld::FieldI75, n, 2);
  std::vector<int32_t> start{1};
  std::vector<double> coef;
  int32_t q = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const Link& l = links[size_t(i - 1)];
    for (int c = 1; c <= 4; ++c) intField(ifld::FieldI112)(i, c) = c <= int(l.nodes.size()) ? l.nodes[size_t(c - 1)] : 0;
    intField(ifld::FieldI75)(i, 1) = q;
    intField(ifld::FieldI75)(i, 2) = l.code;
    const std::string code = std::to_string(l.code);
    for (const char t : {'1', '2', '3'})
      if (l.code > 0 && l.code < 1000 && code.find(t) != std::string::npos) {
        ++q;
        for (size_t j = 1; j <= l.nodes.size(); ++j) coef.push_back(10.0 * q + double(j));
        start.push_back(start.back() + int32_t(l.nodes.size()));
      }
  }
  IDAFL(1, ifld::FieldI73, q + 1, 1);
  IDAFL(1, ifld::FieldI74, std::max<int32_t>(int32_t(coef.size()), 1), 1);
  RDAFL(1, rfld::FieldR74, std::max<int32_t>(int32_t(coef.size()), 1), 1);
  RDAFL(1, rfld::FieldR75, std::max(q, 1), 1);
  for (int32_t k = 0; k <= q; ++k) intField(ifld::FieldI73)(k + 1) = start[size_t(k)];
  for (size_t k = 0; k < coef.size(); ++k) {
    realField(rfld::FieldR74)(int64_t(k) + 1) = coef[k];
    intField(ifld::FieldI74)(int64_t(k) + 1) = 100 + int32_t(k);
  }
  IDAFL(1, ifld::NodeDofStart, nnew, 1);
  for (int32_t m = 1; m <= nnew; ++m) intField(ifld::NodeDofStart)(m) = 3 * (m - 1);
  var::NVERBE = n;
  var::BEDEVE = q;
}

std::vector<int32_t> ints(int32_t f) {
  const auto s = intField(f).span();
  return {s.begin(), s.end()};
}

}  // namespace

TEST(NodeLinks, KeptLinksTakeTheirNewNodesAndEquations) {
  // Old nodes 1..9; node 4 removed, the others one lower from 5 on.
  setLinks({{{1, 2}, 13}, {{3, 4, 5}, 2}, {{6, 7}, 123}, {{8, 9, 1, 2}, 3}}, 8);
  std::vector<int32_t> map = {1, 2, 3, 0, 4, 5, 6, 7, 8};
  AKTVRB(map);
  EXPECT_EQ(var::NVERBE.get(), 3);
  EXPECT_EQ(var::BEDEVE.get(), 6);
  // Link 1 (2 equations), link 3 (3) and the four-node link (1); the three-node link lost node 4.
  EXPECT_EQ(ints(ifld::FieldI112), (std::vector<int32_t>{1, 5, 7, 2, 6, 8, 0, 0, 1, 0, 0, 2}));
  EXPECT_EQ(ints(ifld::FieldI75), (std::vector<int32_t>{0, 2, 5, 13, 123, 3}));
  EXPECT_EQ(ints(ifld::FieldI73), (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 15}));
  // Term j of an equation in direction t: NodeDofStart(new node j) + t.
  const std::vector<int32_t> dof = ints(ifld::FieldI74);
  const std::vector<int32_t> want = {0 + 1, 3 + 1, 0 + 3, 3 + 3, 12 + 1, 15 + 1, 12 + 2, 15 + 2, 12 + 3, 15 + 3,
                                     18 + 3, 21 + 3, 0 + 3, 3 + 3};
  ASSERT_GE(dof.size(), want.size());
  EXPECT_EQ(std::vector<int32_t>(dof.begin(), dof.begin() + int64_t(want.size())), want);
  // The term capacity: 1 + 3 x (2 + 2 + 4); the coefficients of the old equations 1, 2,
  // 4, 5, 6 and 7.
  EXPECT_EQ(realField(rfld::FieldR74).size(), 25);
  const double coef[14] = {11, 12, 21, 22, 41, 42, 51, 52, 61, 62, 71, 72, 73, 74};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(realField(rfld::FieldR74)(k + 1), coef[k]) << k;
  EXPECT_EQ(realField(rfld::FieldR75).size(), 6);
}

TEST(NodeLinks, CodesWithoutADirectionAndLostLinks) {
  // Codes 0, 456 and 1234 keep their links without equations; a two-node link whose
  // second node is not set is dropped as one whose node went.
  setLinks({{{1, 2}, 0}, {{1, 3}, 456}, {{2, 3}, 1234}, {{3, 1}, 2}}, 3);
  intField(ifld::FieldI112)(4, 2) = 0;
  std::vector<int32_t> same = {1, 2, 3};
  AKTVRB(same);
  EXPECT_EQ(var::NVERBE.get(), 3);
  EXPECT_EQ(var::BEDEVE.get(), 0);
  EXPECT_EQ(ints(ifld::FieldI75), (std::vector<int32_t>{0, 0, 0, 0, 456, 1234}));
  // Every link gone: the fields released.
  setLinks({{{1, 2}, 1}, {{2, 3}, 12}}, 3);
  std::vector<int32_t> gone = {1, 0, 3};
  AKTVRB(gone);
  EXPECT_EQ(var::NVERBE.get(), 0);
  EXPECT_EQ(var::BEDEVE.get(), 0);
  for (const int32_t f : {ifld::FieldI73, ifld::FieldI74, ifld::FieldI75, ifld::FieldI112}) EXPECT_EQ(intField(f).size(), 1);
  EXPECT_EQ(realField(rfld::FieldR74).size(), 1);
}

TEST(NodeLinks, AKeptLinkMovedOntoALongerLinksRowIsItsOwn) {
  // The three-node link 1 goes (its node 2 removed); the two-node link 2 takes row 1 and
  // must not show link 1's third node there.
  setLinks({{{1, 2, 3}, 1}, {{4, 5}, 1}}, 5);
  std::vector<int32_t> map = {1, 0, 3, 4, 5};
  AKTVRB(map);
  ASSERT_EQ(var::NVERBE.get(), 1);
  EXPECT_EQ(ints(ifld::FieldI112), (std::vector<int32_t>{4, 5, 0, 0}));
}
