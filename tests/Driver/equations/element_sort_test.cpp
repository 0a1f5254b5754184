// Element sort and its undo on the data fields: sort with state and back, the sort
// without state, no renumbering without a partition, the face table of plane runs, the
// stop on an element type without faces.
#include "Driver/equations/element_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/hex_mesh.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
constexpr int32_t kHex = 6;

word_t& typstd(int32_t t, int32_t m, int32_t k) { return TYPSTD(int64_t(t) + 50 * (m - 1) + 500 * int64_t(k - 1)); }

// State record length of one element of model m (type kHex).
int32_t recordLength(int32_t m) { return (typstd(kHex, m, 3) + 2 * typstd(kHex, m, 4)) * typstd(kHex, m, 2) * typstd(kHex, m, 10); }

struct Snapshot {
  std::vector<int32_t> nodes, type, m4, m9, stab, t105;
  std::vector<double> thick, r8, state;
};

Snapshot snapshot() {
  auto ci = [](FieldView<int32_t> f) { return std::vector<int32_t>(f.span().begin(), f.span().end()); };
  auto cr = [](FieldView<double> f) { return std::vector<double>(f.span().begin(), f.span().end()); };
  return {ci(intField(ifld::ElemNodes)), ci(intField(ifld::ElemTypeCode)), ci(intField(ifld::TrimI4)),
          ci(intField(ifld::TrimI9)),    ci(intField(ifld::StabI181)),     ci(intField(ifld::TrimI105)),
          cr(realField(rfld::ElemThickness)), cr(realField(rfld::ElemR8)), cr(realField(rfld::ElemGroupState))};
}

class ElementSort : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    test::freshDataFields(400000);
    TYPNOD(kHex) = 8;
    // Model 2: records of (3 + 2) * 2 * 1 = 10 values, model 3: (2 + 0) * 3 * 1 = 6.
    typstd(kHex, 2, 2) = 2, typstd(kHex, 2, 3) = 3, typstd(kHex, 2, 4) = 1, typstd(kHex, 2, 10) = 1;
    typstd(kHex, 3, 2) = 3, typstd(kHex, 3, 3) = 2, typstd(kHex, 3, 4) = 0, typstd(kHex, 3, 10) = 1;
    typstd(kHex, 2, 6) = 4;
    typstd(kHex, 3, 6) = 3;
    vars::intVar("ELGOOC").set(0);
    vars::logVar("ASSINO").set(false);
    vars::logVar("PLANE").set(false);
    vars::logVar("AXISYM").set(false);
  }

  // A hexahedral mesh: the first SPLIT elements of model 2, the rest of model 3; every
  // state value names its element and place; three stabilisation elements.
  void mesh(int nx, int ny, int nz, int32_t split) {
    int32_t nn = 0;
    auto el = test::hexElements(nx, ny, nz, nn);
    const int32_t n = int32_t(el.size());
    vars::intVar("NAKEL").set(n);
    vars::intVar("NAKKN").set(nn);
    IDAFL(1, ifld::ElemNodes, n, 8);
    IDAFL(1, ifld::ElemTypeCode, n, 1);
    IDAFL(1, ifld::TrimI4, n, 1);
    IDAFL(1, ifld::TrimI9, n, 1);
    IDAFL(1, ifld::TrimI105, n, 2);
    RDAFL(1, rfld::ElemThickness, n, 1);
    RDAFL(1, rfld::ElemR8, n, 1);
    int32_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t j = 1; j <= 8; ++j) intField(ifld::ElemNodes)(i, j) = el[size_t(i - 1)][size_t(j - 1)];
      intField(ifld::ElemTypeCode)(i) = kHex;
      intField(ifld::TrimI4)(i) = i <= split ? 2 : 3;
      intField(ifld::TrimI9)(i) = 1;
      intField(ifld::TrimI105)(i, 1) = intField(ifld::TrimI105)(i, 2) = i;
      realField(rfld::ElemThickness)(i) = 0.25 * i;
      realField(rfld::ElemR8)(i) = -1.0 * i;
      total += recordLength(i <= split ? 2 : 3);
    }
    RDAFL(1, rfld::ElemGroupState, total + 3, 1);
    int32_t at = 1;
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t k = 0; k < recordLength(i <= split ? 2 : 3); ++k) realField(rfld::ElemGroupState)(at++) = 1000.0 * i + k;
    vars::intVar("NSTAEL").set(3);
    IDAFL(1, ifld::StabI181, 3, 2);
    const int32_t refs[3][2] = {{1, 2}, {n, n - 1}, {split, split + 1}};
    for (int32_t e = 1; e <= 3; ++e)
      for (int32_t j = 1; j <= 2; ++j) intField(ifld::StabI181)(e, j) = refs[e - 1][j - 1];
  }
};

// With four threads the blocks are partitioned and renumbered; every table, the state
// records and the stabilisation references follow; the undo restores all of it.
TEST_F(ElementSort, SortWithStateAndBackRestoresEverything) {
  mesh(6, 4, 3, 40);
  const int32_t n = vars::intVar("NAKEL").get();
  vars::intVar("ANZPRZ").set(4);
  vars::intVar("MOOFA").set(1);
  const Snapshot before = snapshot();
  VSOREL1();
  EXPECT_EQ(vars::intVar("MOOFA").get(), 1);
  EXPECT_EQ(intField(ifld::FieldI40).rows(), 2);
  EXPECT_EQ(intField(ifld::FieldI40).cols(), 36);
  EXPECT_EQ(vars::intVar("NAFLA").get(), 2 * (6 * 4 + 6 * 3 + 4 * 3));
  EXPECT_EQ(intField(ifld::FaceI68).rows(), vars::intVar("NAFLA").get());

  bool moved = false;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t o = intField(ifld::TrimI105)(i, 1);
    moved |= o != i;
    EXPECT_EQ(intField(ifld::TrimI105)(o, 2), i);
    EXPECT_EQ(intField(ifld::ElemNodes)(i, 1), before.nodes[size_t(o - 1)]);
    EXPECT_EQ(intField(ifld::TrimI4)(i), before.m4[size_t(o - 1)]);
    EXPECT_EQ(realField(rfld::ElemThickness)(i), before.thick[size_t(o - 1)]);
    EXPECT_EQ(realField(rfld::ElemR8)(i), before.r8[size_t(o - 1)]);
    EXPECT_EQ((o <= 40), (i <= 40)) << "elements stay inside their block";
    const int32_t s = intField(ifld::TrimI57)(i);
    for (int32_t k = 0; k < recordLength(intField(ifld::TrimI4)(i)); ++k)
      EXPECT_EQ(realField(rfld::ElemGroupState)(s + k), 1000.0 * o + k) << "position " << i;
  }
  EXPECT_TRUE(moved);
  for (int32_t e = 1; e <= 3; ++e)
    for (int32_t j = 1; j <= 2; ++j)
      EXPECT_EQ(intField(ifld::StabI181)(e, j), intField(ifld::TrimI105)(before.stab[size_t((j - 1) * 3 + e - 1)], 2));
  FieldView<double> old(FieldFamily::Temporary, tfld::ElemGroupStateOld);
  for (double v : old.span()) EXPECT_EQ(v, 0.0);

  RSOREL1();
  const Snapshot after = snapshot();
  EXPECT_EQ(after.nodes, before.nodes);
  EXPECT_EQ(after.type, before.type);
  EXPECT_EQ(after.m4, before.m4);
  EXPECT_EQ(after.m9, before.m9);
  EXPECT_EQ(after.thick, before.thick);
  EXPECT_EQ(after.r8, before.r8);
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.stab, before.stab);
  EXPECT_EQ(after.t105, before.t105) << "both columns the identity";
  int32_t start = 1;
  for (int32_t i = 1; i <= n; ++i) {
    EXPECT_EQ(intField(ifld::TrimI57)(i), start) << "state starts follow the restored order";
    start += recordLength(intField(ifld::TrimI4)(i));
  }
}

// A mesh without an order record gets one when the sort renumbers it, so the state
// records still reach their elements and the undo finds its way back.
TEST_F(ElementSort, SortStartsAMissingOrderRecord) {
  mesh(5, 4, 2, 17);
  const Snapshot before = snapshot();
  IDAFL(1, ifld::TrimI105, 1, 1);
  vars::intVar("ANZPRZ").set(3);
  vars::intVar("MOOFA").set(1);
  VSOREL1();
  ASSERT_EQ(intField(ifld::TrimI105).rows(), vars::intVar("NAKEL").get());
  for (int32_t i = 1; i <= vars::intVar("NAKEL").get(); ++i) {
    const int32_t o = intField(ifld::TrimI105)(i, 1);
    EXPECT_EQ(realField(rfld::ElemGroupState)(intField(ifld::TrimI57)(i)), 1000.0 * o) << "position " << i;
  }
  RSOREL1();
  const Snapshot after = snapshot();
  EXPECT_EQ(after.nodes, before.nodes);
  EXPECT_EQ(after.state, before.state);
}

// The sort without state and its undo; the element tables only.
TEST_F(ElementSort, SortWithoutStateAndBack) {
  mesh(5, 4, 2, 17);
  vars::intVar("ANZPRZ").set(3);
  vars::intVar("MOOFA").set(1);
  const Snapshot before = snapshot();
  VSOREL2();
  EXPECT_EQ(vars::intVar("MOOFA").get(), 1);
  EXPECT_NE(snapshot().t105, before.t105);
  EXPECT_EQ(realField(rfld::ElemGroupState).span()[0], before.state[0]) << "state stays where it is";
  RSOREL2();
  const Snapshot after = snapshot();
  EXPECT_EQ(after.nodes, before.nodes);
  EXPECT_EQ(after.m4, before.m4);
  EXPECT_EQ(after.stab, before.stab);
  EXPECT_EQ(after.t105, before.t105);
}

// One thread, MOOFA 0 or ASSINO set: no partition, MOOFA ends 0, no FieldI40, the order
// stays and the undo has nothing to do; one element block alike.
TEST_F(ElementSort, NoRenumberingWithoutAPartition) {
  struct Case {
    const char* name;
    int32_t threads, moofa;
    bool assino;
    int32_t split;
  };
  for (const Case& c : {Case{"one thread", 1, 1, false, 30}, Case{"MOOFA 0", 4, 0, false, 30},
                        Case{"ordered assembly", 4, 1, true, 30}, Case{"one block, one thread", 1, 1, false, 1000}}) {
    SetUp();
    mesh(5, 4, 2, c.split);
    vars::intVar("ANZPRZ").set(c.threads);
    vars::intVar("MOOFA").set(c.moofa);
    vars::logVar("ASSINO").set(c.assino);
    const Snapshot before = snapshot();
    VSOREL1();
    EXPECT_EQ(vars::intVar("MOOFA").get(), 0) << c.name;
    EXPECT_EQ(intField(ifld::FieldI40).size(), 1) << c.name;
    const Snapshot sorted = snapshot();
    EXPECT_EQ(sorted.t105, before.t105) << c.name;
    EXPECT_EQ(sorted.nodes, before.nodes) << c.name;
    EXPECT_EQ(sorted.state, before.state) << c.name;
    RSOREL1();
    EXPECT_EQ(snapshot().state, before.state) << c.name;
  }
}

// Plane runs: the face table is sized from the element types, not from a fixed count.
TEST_F(ElementSort, FaceTableFitsTheElementTypesInPlaneRuns) {
  mesh(2, 1, 1, 5);
  vars::logVar("PLANE").set(true);
  vars::intVar("ANZPRZ").set(1);
  VSOREL2();
  EXPECT_EQ(vars::intVar("NAFLA").get(), 10);
}

TEST_F(ElementSort, ElementTypeWithoutFacesStops) {
  mesh(2, 1, 1, 5);
  intField(ifld::ElemTypeCode)(2) = 49;
  test::StopCapture capture;
  testing::internal::CaptureStderr();
  EXPECT_EQ(test::stopStatusOf([] { VSOREL2(); }), 6);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("is not adapted for simulations with contact."), std::string::npos) << out;
}

}  // namespace
