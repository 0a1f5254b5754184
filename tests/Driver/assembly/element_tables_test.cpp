// Element-type property tables filled by ELTABI.
#include "Driver/assembly/element_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Driver/assembly/element_framework.h"
#include "Model/element_family.h"
#include "Model/material_models.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"

namespace kovran {
namespace {

constexpr IntVar REFMEM = vars::intVar("ELEMTYP:REFMEM");
constexpr IntVar IQUAD1 = vars::intVar("ELEMTYP:IQUAD1");

const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
const arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
const arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};

int typstd(int type, int model, int k) { return TYPSTD(type + 50 * (model - 1), k); }

void freshTables() {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  ELTABI();
}

TEST(ElementTables, PropertyRows) {
  freshTables();
  EXPECT_EQ(REFMEM.get(), 1);
  const int shell1[18] = {1, 4, 6, 4, 24, 63, 770, 2, 1, 5, 34, 8, 5, 0, 8, 0, 0, 1};
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(typstd(1, 1, k), shell1[k - 1]) << k;
  EXPECT_EQ(typstd(1, 2, 3), 10);
  EXPECT_EQ(typstd(1, 2, 14), 4);
  for (int k = 1; k <= 21; ++k) {
    EXPECT_EQ(typstd(5, 1, k), 0) << k;   // IQUAD1 with model 1 is not admissible
    EXPECT_EQ(typstd(44, 6, k), 0) << k;  // nor IHEXA4 with model 6
  }
  struct Case {
    int type, model, k, value;
  };
  const Case cases[] = {
      {3, 2, 3, 17}, {3, 4, 3, 10}, {3, 2, 14, 6}, {4, 1, 7, 450}, {6, 3, 10, 2}, {7, 6, 17, 1},
      {8, 1, 11, 16}, {9, 7, 3, 11}, {9, 5, 3, 10}, {10, 9, 5, 15}, {11, 7, 2, 3}, {31, 6, 11, 97},
      {32, 2, 15, 8}, {32, 4, 15, 1}, {33, 1, 12, 10}, {43, 6, 13, 0}, {44, 5, 2, 27}, {5, 5, 6, 63},
  };
  for (const Case& c : cases) EXPECT_EQ(typstd(c.type, c.model, c.k), c.value) << c.type << " " << c.model << " " << c.k;
  // Columns 16 and 19-21 stay 0, model 10 has no row.
  for (int t = 1; t <= 50; ++t)
    for (int m = 1; m <= 10; ++m) {
      for (int k : {16, 19, 20, 21}) EXPECT_EQ(typstd(t, m, k), 0);
      if (m == 10) EXPECT_EQ(typstd(t, m, 1), 0);
    }
}

// ITETA3 (33) pairs with models 2-5 as well, but their rows stay out of the start table
// (which every restart point stores) until a group asks for them: then model 1's row with
// the model's history and back stress; a second request and a filled row change nothing.
TEST(ElementTables, RowsAdmittedOnDemand) {
  freshTables();
  for (int m = 2; m <= 5; ++m) {
    EXPECT_TRUE(admits(m, 33)) << m;
    for (int k = 1; k <= 21; ++k) EXPECT_EQ(typstd(33, m, k), 0) << m << " " << k;
  }
  std::vector<int> before;
  for (int64_t i = 1; i <= 50 * 10; ++i)
    for (int k = 1; k <= 21; ++k) before.push_back(TYPSTD(i, k));
  storeTypeRow(33, 2);
  storeTypeRow(33, 2);
  storeTypeRow(33, 1);   // a stored row: left as it is
  storeTypeRow(31, 2);   // not admitted: nothing
  for (int k = 1; k <= 18; ++k) {
    const int want = k == 3 ? 17 : k == 14 ? 6 : typstd(33, 1, k);
    EXPECT_EQ(typstd(33, 2, k), want) << k;
  }
  size_t at = 0, changed = 0;
  for (int64_t i = 1; i <= 50 * 10; ++i)
    for (int k = 1; k <= 21; ++k) changed += TYPSTD(i, k) != before[at++];
  EXPECT_EQ(changed, 16u);  // the new row's non-zero words
  storeTypeRow(33, 4);
  EXPECT_EQ(typstd(33, 4, 3), 10);
  EXPECT_EQ(typstd(33, 4, 14), 0);
}

TEST(ElementTables, NodesAndDegreesOfFreedom) {
  freshTables();
  const int types[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31, 32, 33, 43, 44};
  const int nodes[16] = {8, 4, 6, 6, 4, 8, 8, 3, 6, 3, 3, 4, 4, 10, 20, 20};
  for (int i = 0; i < 16; ++i) {
    const int t = types[i];
    EXPECT_EQ(TYPNOD(t), nodes[i]) << t;
    int sum = 0;
    for (int j = 1; j <= 20; ++j) sum += NKNDOF(j, t);
    for (int m = 1; m <= 10; ++m)
      if (typstd(t, m, 1) == 1) EXPECT_EQ(sum, typstd(t, m, 5)) << t << " " << m;
  }
  EXPECT_EQ(NKNDOF(1, 3), 4);
  EXPECT_EQ(NKNDOF(4, 3), 3);
  EXPECT_EQ(NKNDOF(3, 10), 5);
  EXPECT_EQ(TYPNOD(12), 0);  // no type code
}

TEST(ElementTables, MovedTypeCode) {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  REFMEM = 0;
  IQUAD1 = 12;
  ELTABI();
  EXPECT_EQ(typstd(12, 4, 1), 1);
  EXPECT_EQ(typstd(5, 4, 1), 0);
  EXPECT_EQ(TYPNOD(12), 4);
  EXPECT_EQ(TYPNOD(5), 0);
  EXPECT_EQ(NKNDOF(4, 12), 3);
  EXPECT_EQ(REFMEM.get(), 1);
}

}  // namespace
}  // namespace kovran
