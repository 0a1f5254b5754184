// The membrane's layouts: the element-matrix position maps and the views of the three
// leading dimensions.
#include "Element/membrane/membrane_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

using namespace kovran::membrane;

namespace {

TEST(MembraneLayout, PositionMaps) {
  static_assert(kFullEntryPos.full() && kFullEntryPos.positions() == 81);
  static_assert(!kPackedEntryPos.full() && kPackedEntryPos.positions() == 45 && kPackedEntryPos.at(81) == 45);
  for (int n = 1; n <= 81; ++n) EXPECT_EQ(kFullEntryPos.at(n), n);
  EXPECT_EQ(kFullEntryPos(2, 1), 2);
  EXPECT_EQ(kFullEntryPos(1, 2), 10);
  // Packed: the lower triangle row by row, each of 1..45 once, nothing above the diagonal.
  struct Case {
    int i, j, pos;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{2, 2, 3}, Case{3, 1, 4}, Case{9, 1, 37}, Case{9, 9, 45}})
    EXPECT_EQ(kPackedEntryPos(c.i, c.j), c.pos) << c.i << " " << c.j;
  std::set<int> seen;
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= 9; ++i) {
      if (i < j) {
        EXPECT_EQ(kPackedEntryPos(i, j), 0);
        continue;
      }
      seen.insert(kPackedEntryPos(i, j));
      // The same position as the scatter's upper triangle by columns, (j, i) at i(i-1)/2 + j.
      EXPECT_EQ(kPackedEntryPos(i, j), i * (i - 1) / 2 + j);
    }
  EXPECT_EQ(seen.size(), 45u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 45);
}

TEST(MembraneLayout, IndexFormulas) {
  EXPECT_EQ(unknown(1, 1), 1);
  EXPECT_EQ(unknown(3, 3), 9);
  EXPECT_EQ(nodal(2, 1), 2);
  EXPECT_EQ(nodal(1, 3), 7);
  EXPECT_EQ(gradValue(1, 1, 1), 1);
  EXPECT_EQ(gradValue(1, 2, 3), 6);
  EXPECT_EQ(gradValue(9, 2, 3), 54);
  EXPECT_EQ(strainValue(3, 9), 27);
  EXPECT_EQ(tangentValue(1, 3), 7);
  EXPECT_EQ(kDataLinStrain.last() + 1, kDataGrad.first);
  EXPECT_EQ(kDataGrad.last(), kDataValuesOperators);
  EXPECT_EQ(kWorkGrad.last() + 1, kWorkLinStrain.first);
  EXPECT_EQ(kWorkLinStrain.last(), kWorkColumns);
  // The tangent's scratch lies between the tangent (22-36) and its per-element scale (110).
  EXPECT_EQ(kLawScratch.first, 37);
  EXPECT_EQ(kLawScratch.last(), 108);
  EXPECT_EQ(kPointValues, 19);
  EXPECT_EQ(cauchyGreenEntry(1), 7);
  EXPECT_EQ(historyEntry(7), 19);
  EXPECT_EQ(pointValue(2, 1, 19, 1, 19), 38);
}

// Each view steps its own leading dimension; at() and col() start at a column.
TEST(MembraneLayout, ViewsPerLeadingDimension) {
  std::vector<double> a(7 * 20);
  for (size_t k = 0; k < a.size(); ++k) a[k] = double(k);
  const WorkRows<double> w{a.data(), 7};
  const DataRows<double> d{a.data(), 3};
  const OperatorRows<double> o{a.data(), 5};
  EXPECT_EQ(w(2, 3), 1 + 7 * 2);
  EXPECT_EQ(d(2, 3), 1 + 3 * 2);
  EXPECT_EQ(o(2, 3), 1 + 5 * 2);
  EXPECT_EQ(w.at(4)(1, 1), 21);
  EXPECT_EQ(w.at(4)(2, 2), w(2, 5));
  EXPECT_EQ(d.col(2)[0], 3);
  EXPECT_EQ(o.col(2)[1], 6);
  static_assert(!std::is_same_v<WorkRows<double>, DataRows<double>> && !std::is_same_v<DataRows<double>, OperatorRows<double>>);
  const WorkRows<const double> wc = w;
  const DataRows<const double> dc = d;
  const OperatorRows<const double> oc = o;
  EXPECT_EQ(wc(1, 2), 7);
  EXPECT_EQ(dc(1, 2), 3);
  EXPECT_EQ(oc(1, 2), 5);
}

}  // namespace
