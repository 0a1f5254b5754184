// The look-ahead check on the strip of 180 face-node triangles: what it looks at (lists
// of criterion 10, other elements, a repeated increment, tools that do not move), what
// it predicts, the marks it keeps for the marking, an abort in the evaluation; the
// sorting axes of moving tools and the counts of lists and tools.
#include "Driver/rezoning/look_ahead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_sheet.h"
#include "Driver/rezoning/rezoning_services.h"
#include "Driver/rezoning/tool_search.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

class LookAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    ELTABI();
    test::freshDataFields(3'000'000);
    listing_ = std::make_unique<test::UnitFile>(96, "la", "listing.out");
    msg_ = std::make_unique<test::MessageFile>("lamsg");
    test::loadSheet(15, 6, var::ITSHL1);
    for (const int32_t f : {rfld::DofR36, rfld::DofIncrDisp}) {  // no displacement
      RDAFL(0, f, 3, 1);
      for (double& v : realField(f).span()) v = 0.0;
    }
    SETNAM.set(1, "STRIP");
    var::NREZLI = 1;
    list(1, 2, 0.9, "STRIP(1 TO 12)");  // every grid triangle has q = 0.83
    var::NAPAT = 0;
    var::NASSET = 0;
    var::INKI = 3;
    var::LREZO = true;
    var::LSFOUR = true;
  }
  static void list(int32_t i, int32_t crit, double adm, const char* text) {
    REZKRI(i) = crit;
    ADMKRI.set(i, adm);
    REZLIM.set(i, 1, 0.0);
    RELIST.set(i, text);
  }
  struct Result {
    bool coarsen, refine, armed;
    int32_t code;
  };
  static Result check(bool coarsen, bool refine, int32_t code) {
    bool armed = true;
    REZSEE(coarsen, refine, armed, code);
    return {coarsen, refine, armed, code};
  }
  std::unique_ptr<test::UnitFile> listing_;
  std::unique_ptr<test::MessageFile> msg_;
};

TEST_F(LookAhead, WhatItLooksAt) {
  // A list of criterion 10 anywhere: nothing evaluated.
  var::NREZLI = 2;
  list(2, 10, 3002.0, "STRIP(1)");
  Result r = check(true, true, 2);
  EXPECT_TRUE(r.coarsen && r.refine && !r.armed);
  EXPECT_EQ(r.code, 0);
  // Elements other than three- or six-node triangles: the same.
  var::NREZLI = 1;
  ElementGroup(1).set(GroupCol::Nodes, 4);
  r = check(true, false, 2);
  EXPECT_TRUE(r.coarsen && !r.refine && !r.armed);
  EXPECT_EQ(r.code, 0);
  ElementGroup(1).set(GroupCol::Nodes, 6);
  // A repeated increment with lists to look at: armed, the flags as they were.
  r = check(true, true, 2);
  EXPECT_TRUE(r.coarsen && r.refine && r.armed);
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(lookAheadKept());
  // Only a criterion-4 list and no tool that moves: nothing to look at.
  list(1, 4, 0.1, "STRIP(1 TO 12)");
  r = check(true, true, 0);
  EXPECT_TRUE(!r.coarsen && !r.refine && !r.armed);
  EXPECT_EQ(r.code, 0);
}

TEST_F(LookAhead, PredictionAndTheKeptMarks) {
  // Lists that mark nothing (q above 0.5; the coarsening list's nodes are not free): both off.
  var::NREZLI = 2;
  list(1, 2, 0.5, "STRIP(1 TO 12)");
  list(2, 7, 5.0, "STRIP");
  Result r = check(true, true, 0);
  EXPECT_TRUE(!r.coarsen && !r.refine && r.armed);
  EXPECT_FALSE(lookAheadKept());
  // Refinement predicted: the coarsening lists are not evaluated, the marks are kept.
  list(1, 2, 0.9, "STRIP(1 TO 12)");
  int32_t coarseCalls = 0;
  RezoningServices svc = standardRezoningServices();
  svc.coarsenCriterion = [&](int32_t, double) { return ++coarseCalls, 0; };
  bool coarsen = true, refine = true, armed = false;
  int32_t code = 0;
  REZSEE(coarsen, refine, armed, code, svc);
  EXPECT_TRUE(refine && coarsen && armed);  // coarsening not looked at: its pass stays asked for
  EXPECT_EQ(coarseCalls, 0);
  ASSERT_TRUE(lookAheadKept());
  std::vector<int32_t> marks(180, 0), four(180, 1);
  ASSERT_TRUE(restoreLookAhead(marks, four));
  std::vector<int32_t> want(180, 0);
  for (int e = 1; e <= 12; ++e) want[size_t(e - 1)] = 1;
  EXPECT_EQ(marks, want);
  EXPECT_EQ(four, std::vector<int32_t>(180, 1));
  EXPECT_EQ(intField(ifld::RezI81).rows(), 1);  // the look-ahead mesh released
}

TEST_F(LookAhead, KeptMarksFollowTheElementsBackToTheOrderOfInput) {
  // The elements sorted: element e now stands at input position 181 - e. The check marks
  // elements 1..12; back in the order of input they are elements 169..180.
  IDAFL(0, ifld::TrimI105, 180, 2);
  for (int32_t e = 1; e <= 180; ++e) intField(ifld::TrimI105)(e, 1) = 181 - e, intField(ifld::TrimI105)(e, 2) = 181 - e;
  for (const int32_t threads : {1, 4}) {
    var::ANZPRZ = threads;
    Result r = check(false, true, 0);
    EXPECT_TRUE(r.refine) << threads;
  }
  var::ANZPRZ = 1;
  for (int32_t e = 1; e <= 180; ++e) intField(ifld::TrimI105)(e, 1) = e, intField(ifld::TrimI105)(e, 2) = e;
  std::vector<int32_t> marks(180, 0), four(180, 1);
  ASSERT_TRUE(restoreLookAhead(marks, four));
  std::vector<int32_t> want(180, 0);
  for (int e = 169; e <= 180; ++e) want[size_t(e - 1)] = 1;
  EXPECT_EQ(marks, want);
}

TEST_F(LookAhead, AnAbortInTheEvaluation) {
  list(1, 5, 0.1, "STRIP(1 TO 12)");
  RezoningServices svc = standardRezoningServices();
  svc.criterion = [](int32_t, int32_t, const double*, const double*) {
    Dms::setHdr(hdr::AbortFlag, 1);
    return 0;
  };
  bool coarsen = true, refine = true, armed = false;
  int32_t code = 0;
  REZSEE(coarsen, refine, armed, code, svc);
  EXPECT_FALSE(coarsen || refine);
  EXPECT_FALSE(var::LREZO.get());
  EXPECT_EQ(Dms::hdr(hdr::AbortFlag), 0);
  const std::string msg = msg_->text();
  EXPECT_NE(msg.find(" NOT ENOUGH MEMORY FOR MORE REZONING STEPS.\n MESH REFINEMENT WILL BE SWITCHED OFF DURING\n"),
            std::string::npos)
      << msg;
  EXPECT_NE(listing_->text().find(" NOT ENOUGH MEMORY FOR MORE REZONING STEPS."), std::string::npos);
}

TEST_F(LookAhead, SortingAxesAndCounts) {
  var::NREZLI = 2;
  list(2, 4, 0.1, "STRIP(1)");
  var::NASSET = 3;
  struct Case {
    int32_t dir;
    std::array<double, 3> v;
    int32_t after;
    bool sort;
  };
  const Case cases[] = {
      {-1, {0, 0, -1}, -1, false},
      {-1, {1, 1, 0}, -3, true},
      {3, {0, 0, -1}, -1, true},
  };
  for (const Case& c : cases) {
    for (int32_t i = 1; i <= 3; ++i) {
      tools::TSTAR(i) = i == 1 ? 0 : -1;
      tools::BSTAR(i) = 0;
      for (int d = 1; d <= 3; ++d) tools::VSTAR.set(i, d, 0.0), tools::WKZBEW.set(i, d, c.v[size_t(d - 1)]);
    }
    TSDIR(1) = c.dir;
    var::LNSORT = false;
    WZRICH();
    EXPECT_EQ(TSDIR(1), c.after) << c.dir;
    EXPECT_EQ(var::LNSORT.get(), c.sort) << c.dir;
  }
  // Two tools of three, one not moving: one moving tool; without one the criterion-4
  // list does not count.
  tools::TSTAR(2) = 0;
  for (int d = 1; d <= 3; ++d) tools::WKZBEW.set(2, d, 0.0);
  EXPECT_EQ(WZBEWG(0), 1);
  EXPECT_EQ(tools::TSCOPY(1), 0);
  EXPECT_EQ(tools::TSCOPY(2), -1);
  var::NREZLI = 3;
  list(3, 7, 5.0, "STRIP");
  int32_t nc = 0, nr = 0;
  LISZAE(nc, nr, 1);
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(nr, 2);
  LISZAE(nc, nr, 0);
  EXPECT_EQ(nr, 1);
}

}  // namespace
