// Element blocks of the input mesh and their re-attachment, the vector-block split, the
// work-array limits and the solution-vector fields.
#include "Driver/equations/solution_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL"), NAKKN = vars::intVar("GLSTEUR:NAKKN"),
                 NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar MXVREL = vars::intVar("GLSTEUR:MXVREL"), MXRWOK = vars::intVar("GLSTEUR:MXRWOK"),
                 MXELFR = vars::intVar("GLSTEUR:MXELFR"), MXLWOK = vars::intVar("GLSTEUR:MXLWOK"),
                 MXIWOK = vars::intVar("GLSTEUR:MXIWOK"), MXLELG = vars::intVar("GLSTEUR:MXLELG"),
                 MXDELG = vars::intVar("GLSTEUR:MXDELG"), MXLGRF = vars::intVar("GLSTEUR:MXLGRF"),
                 MXKNEL = vars::intVar("GLSTEUR:MXKNEL"), ELGOOC = vars::intVar("GLSTEUR:ELGOOC");
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

struct Element {
  int32_t type, model, set;
};

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(200000);
    ELTABI();
  }
  // Elements given as runs of (count, type, model, set).
  void mesh(const std::vector<std::pair<int, Element>>& runs) {
    int32_t n = 0;
    for (const auto& r : runs) n += r.first;
    NAKEL = n;
    for (int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9}) IDAFL(1, f, n, 1);
    int32_t e = 0;
    for (const auto& r : runs)
      for (int k = 0; k < r.first; ++k) {
        ++e;
        intField(ifld::ElemTypeCode)(e) = r.second.type;
        intField(ifld::TrimI4)(e) = r.second.model;
        intField(ifld::TrimI9)(e) = r.second.set;
      }
  }
  void blocks() {
    VEKBLK1(intField(ifld::ElemTypeCode), intField(ifld::TrimI4), intField(ifld::TrimI9), NAKEL.get());
  }
  test::MessageFile messages_{"blocks_msg"};
};

TEST_F(Blocks, SplitAtEveryChangeOfTheKey) {
  mesh({{3, {6, 4, 4}}, {2, {6, 4, 7}}, {1, {6, 5, 7}}, {4, {4, 5, 7}}, {2, {6, 4, 4}}});
  blocks();
  ASSERT_EQ(NAKBLK.get(), 5);
  const int first[5] = {1, 4, 6, 7, 11}, count[5] = {3, 2, 1, 4, 2};
  const int key[5][3] = {{6, 4, 4}, {6, 4, 7}, {6, 5, 7}, {4, 5, 7}, {6, 4, 4}};
  // Material data: 5 reals for model 4, 3 * NPTMAT + 2 for model 5.
  const int start[5] = {1, 6, 11, 313, 615};
  for (int g = 1; g <= 5; ++g) {
    EXPECT_EQ(TYPINF(g, 1), first[g - 1]) << g;
    EXPECT_EQ(TYPINF(g, 2), count[g - 1]) << g;
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(GRPINF(g, c), key[g - 1][c - 1]) << g;
    EXPECT_EQ(GRPINF(g, 5), start[g - 1]) << g;
    const int64_t row = key[g - 1][0] + 50 * (key[g - 1][1] - 1);
    EXPECT_EQ(TYPINF(g, 7), TYPSTD(row, 6)) << g;
    EXPECT_EQ(TYPINF(g, 15), TYPSTD(row, 12)) << g;
    EXPECT_EQ(TYPINF(g, 16), TYPSTD(row, 17)) << g;
    EXPECT_EQ(TYPINF(g, 20), TYPSTD(row, 15)) << g;
    EXPECT_EQ(GRPINF(g, 4), TYPSTD(row, 18)) << g;
  }
  EXPECT_EQ(realField(rfld::FieldR10).rows(), 619);
}

TEST_F(Blocks, HundredBlocksPassTheNextStops) {
  std::vector<std::pair<int, Element>> runs;
  for (int g = 1; g <= 100; ++g) runs.push_back({1, {6, 4, g % 2 == 0 ? 4 : 5}});
  mesh(runs);
  blocks();
  EXPECT_EQ(NAKBLK.get(), 100);
  runs.push_back({1, {6, 5, 5}});
  mesh(runs);
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([&] { blocks(); }), 6);
  EXPECT_TRUE(test::contains(messages_.text(),
                             " was exceede! The maximum allowed number is MXEBLK =     100"))
      << messages_.text();
}

TEST_F(Blocks, VectorBlocksAndLimits) {
  // Hexahedra of model 4 have the vector length 63.
  mesh({{126, {6, 4, 4}}, {64, {6, 5, 5}}, {5, {4, 4, 4}}});
  blocks();
  NAKKN = 10;
  NSYSFR = 30;
  FLDGR();
  EXPECT_EQ(TYPINF(1, 9), 2);
  EXPECT_EQ(TYPINF(1, 8), 63);  // a full last vector block
  EXPECT_EQ(TYPINF(2, 9), 2);
  EXPECT_EQ(TYPINF(2, 8), 1);
  EXPECT_EQ(TYPINF(3, 9), 1);
  EXPECT_EQ(TYPINF(3, 8), 5);
  EXPECT_EQ(MXVREL.get(), 63);
  int64_t l10 = 0, states = 0, largest = 0, output = 0;
  int32_t rwok = 0, elfr = 0, lwok = 0, iwok = 0;
  for (int g = 1; g <= 3; ++g) {
    l10 += int64_t(TYPINF(g, 3)) * TYPINF(g, 13) * TYPINF(g, 9);
    const int64_t s = int64_t(TYPINF(g, 2)) * TYPINF(g, 13) * TYPINF(g, 3) * (TYPINF(g, 4) + 2 * TYPINF(g, 5));
    states += s;
    largest = std::max(largest, s);
    output += int64_t(TYPINF(g, 2)) * TYPINF(g, 14);
    rwok = std::max<int32_t>(rwok, TYPINF(g, 10));
    elfr = std::max<int32_t>(elfr, TYPINF(g, 6));
    lwok = std::max<int32_t>(lwok, TYPINF(g, 12));
    iwok = std::max<int32_t>(iwok, TYPINF(g, 11));
  }
  EXPECT_EQ(MXRWOK.get(), rwok);
  EXPECT_EQ(MXELFR.get(), elfr);
  EXPECT_EQ(MXLWOK.get(), lwok);
  EXPECT_EQ(MXIWOK.get(), std::max(iwok, MXKNEL.get()));
  EXPECT_EQ(MXDELG.get(), states);
  EXPECT_EQ(MXLELG.get(), states);
  EXPECT_EQ(MXLGRF.get(), output);
  EXPECT_EQ(intField(ifld::FieldI10).rows(), l10);
  ELGOOC = 1;
  FLDGR();
  EXPECT_EQ(MXLELG.get(), largest);
}

TEST_F(Blocks, BlockArraysOfSixteenRowMultiplesGetEightRowsMore) {
  // The longest vector block sets the rows of the block arrays; a multiple of 16 (from 32)
  // would put their columns on a fraction of the cache sets.
  struct Case {
    int elements, length, rows;
  } cases[] = {{300, 128, 136}, {600, 256, 264}, {48, 63, 56}, {63, 63, 63}, {20, 63, 20}, {16, 63, 16}, {130, 120, 120}};
  for (const Case& c : cases) {
    mesh({{c.elements, {6, 4, 4}}});
    blocks();
    TYPINF(1, 7) = c.length;
    NAKKN = 10;
    NSYSFR = 30;
    FLDGR();
    EXPECT_EQ(TYPINF(1, 8), c.elements - (TYPINF(1, 9) - 1) * std::min(c.length, c.elements)) << c.elements;
    EXPECT_EQ(MXVREL.get(), c.rows) << c.elements << " " << c.length;
  }
}

TEST_F(Blocks, NoBlocksGiveZeroLimits) {
  NAKBLK = 0;
  NAKEL = 0;
  NAKKN = 0;
  NSYSFR = 0;
  FLDGR();
  for (IntVar v : {MXVREL, MXRWOK, MXELFR, MXLWOK, MXLGRF, MXLELG, MXDELG}) EXPECT_EQ(v.get(), 0);
  EXPECT_EQ(MXIWOK.get(), MXKNEL.get());
}

TEST_F(Blocks, SolutionFieldsOfTheTable) {
  mesh({{4, {6, 4, 4}}});
  blocks();
  NAKKN = 18;
  NSYSFR = 54;
  FLDGR();
  struct Field {
    FieldFamily family;
    int32_t number, ident, rows, cols;
  };
  const Field fields[] = {
      {FieldFamily::Real, rfld::ElemR8, 1, 4, 1},       {FieldFamily::Real, rfld::DofR9, 1, 54, 1},
      {FieldFamily::Real, rfld::DofIterDisp, 0, 54, 1}, {FieldFamily::Real, rfld::DofTotalDisp, 1, 54, 1},
      {FieldFamily::Real, rfld::DofIncrDisp, 2, 54, 1}, {FieldFamily::Real, rfld::DofR36, 1, 54, 1},
      {FieldFamily::Real, rfld::DofR41, 1, 54, 1},      {FieldFamily::Real, rfld::DofR42, 1, 54, 1},
      {FieldFamily::Real, rfld::DofR43, 1, 54, 1},      {FieldFamily::Real, rfld::DofR45, 1, 54, 1},
      {FieldFamily::Real, rfld::DofDamping, 1, 54, 1},  {FieldFamily::Real, rfld::NodeFrames, 1, 18, 9},
      {FieldFamily::Integer, ifld::DofI18, 1, 54, 1},   {FieldFamily::Integer, ifld::DofEqnNo, 0, 54, 1},
      {FieldFamily::Integer, ifld::NodeI49, 1, 18, 1},  {FieldFamily::Integer, ifld::NodeI50, 1, 18, 1},
      {FieldFamily::Temporary, tfld::FieldD6, 0, 54, 1}, {FieldFamily::Temporary, tfld::DofD12, 0, 54, 1},
      {FieldFamily::Temporary, tfld::DofD14, 0, 54, 1}, {FieldFamily::Temporary, tfld::ElemD16, 0, 54, 1},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(fieldRows(f.family, f.number), f.rows) << f.number;
    EXPECT_EQ(fieldCols(f.family, f.number), f.cols) << f.number;
    EXPECT_EQ(fieldIdent(f.family, f.number), f.ident) << f.number;
  }
  // Fields under a condition that does not hold stay undefined.
  for (int32_t n : {rfld::DofR91, rfld::NodeRotations, rfld::NodeR180, rfld::DofR185})
    EXPECT_EQ(fieldRows(FieldFamily::Real, n) * fieldCols(FieldFamily::Real, n), 1) << n;
  vars::logVar("ELEMTYP:SHELLM") = true;
  vars::intVar("GLSTEUR:MOOSI") = 1;
  FELDEF(1);
  EXPECT_EQ(fieldRows(FieldFamily::Real, rfld::NodeRotations), 18);
  EXPECT_EQ(fieldCols(FieldFamily::Real, rfld::NodeDirectors), 3);
  EXPECT_EQ(fieldCols(FieldFamily::Real, rfld::NodeR180), 2);
  EXPECT_EQ(fieldIdent(FieldFamily::Temporary, tfld::NodeFramesOld), 1);
}

TEST_F(Blocks, ReattachmentAfterACut) {
  mesh({{3, {6, 4, 4}}, {2, {6, 5, 5}}, {2, {6, 4, 4}}, {1, {4, 4, 4}}});
  blocks();
  ASSERT_EQ(NAKBLK.get(), 4);
  // The blocks of model 5 and the shells are cut away.
  mesh({{3, {6, 4, 4}}, {1, {6, 4, 4}}});
  mesh({{3, {6, 4, 4}}});
  VEKBLR(false, false);
  EXPECT_EQ(TYPINF(1, 1), 1);
  EXPECT_EQ(TYPINF(1, 2), 3);
  for (int g = 2; g <= 4; ++g) EXPECT_EQ(TYPINF(g, 2), 0) << g;
  // A run that skips block 2 goes to block 3; block 2 gets no elements.
  mesh({{2, {6, 4, 4}}, {2, {6, 4, 4}}, {1, {4, 4, 4}}});
  VEKBLR(true, false);
  EXPECT_EQ(TYPINF(1, 2), 4);
  EXPECT_EQ(TYPINF(2, 2), 0);
  EXPECT_EQ(TYPINF(2, 1), 5);
  EXPECT_EQ(TYPINF(3, 2), 0);
  EXPECT_EQ(TYPINF(4, 1), 5);
  EXPECT_EQ(TYPINF(4, 2), 1);
}

TEST_F(Blocks, RunWithoutABlockStops) {
  mesh({{3, {6, 4, 4}}, {2, {6, 5, 5}}});
  blocks();
  mesh({{2, {6, 5, 5}}, {3, {6, 4, 4}}});
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([] { VEKBLR(false, false); }), 6);
  EXPECT_TRUE(test::contains(messages_.text(), "Internal error : ")) << messages_.text();
}

}  // namespace
}  // namespace kovran
