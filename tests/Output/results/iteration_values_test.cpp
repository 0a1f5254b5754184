#include "Output/results/iteration_values.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Output/results/restart_points.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

class IterationValues : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK(path("job"), path("out"), path("rst"), "mat");
    ARRBLK();
    setPoolAllocLimit({});
    test::freshDataFields(200000);
    setOpenerNames({path("job"), path("out"), path("rst"), "", ""});
    vars::intVar("GLSTEUR:NSYSFR") = 3;
    IDAFL(1, ifld::DofEqnNo, 3, 1);
    IDAFL(1, ifld::NodeContactFaces, 2, 2);
    for (int i = 1; i <= 3; ++i) intField(ifld::DofEqnNo)(i) = 10 + i;
    for (int i = 1; i <= 4; ++i) intField(ifld::NodeContactFaces)(i) = i;
    for (int32_t f : {rfld::DofIncrDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR67}) {
      RDAFL(1, f, 3, 1);
      for (int i = 1; i <= 3; ++i) realField(f)(i) = f + 0.5 * i;
    }
    vars::intVar("INCITER:INKI") = 4;
    vars::intVar("INCITER:ITEI") = 3;
    vars::logVar("INCITER:KRITER") = true;
    vars::realVar("INCITER:DZEIT") = 0.25;
    vars::realVar("INCITER:SUMX") = -1.5;
  }
  void TearDown() override {
    rio::close(15);
    setOpenerNames({});
    vars::intVar("DATPOST:IFPINP") = 0;
  }
  std::string path(const std::string& f) const { return (dir_ / f).string(); }
  std::vector<std::string> lines() {
    rio::flush(15);
    std::vector<std::string> v;
    std::istringstream in(dir_.read("out.t15"));
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  test::TempDir dir_{"itervalues"};
};

}  // namespace

TEST_F(IterationValues, HeaderCountsTheItemsOfEveryBlock) {
  vars::intVar("DATPOST:IFPINP") = 1;
  STWAUS(0);
  STWAUS(1);
  auto v = lines();
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[0], "      21");
  EXPECT_EQ(v[1], "*");
  EXPECT_EQ(v[2], "       4");
  std::vector<std::string> tags;
  for (const auto& l : v)
    if (l.size() >= 9 && (l.rfind("I: ", 0) == 0 || l.rfind("R: ", 0) == 0)) tags.push_back(l.substr(0, 9));
  std::vector<std::string> want = {"I: ITEI  ", "I: ITEIK ", "I: KRITER", "I: KRITEK", "R: REAMAX", "R: RESMAX",
                                   "R: RBMAX ", "R: RXMAX ", "R: DZEIT ", "I: ARFB  ", "I: LSKO  ", "R: FSTAR ",
                                   "R: WSTAR ", "R: RX    ", "R: RR    ", "R: RP    ", "R: RL    ", "R: REIB  ",
                                   "R: SUMX  ", "R: SUMY  ", "R: SUMZ  "};
  EXPECT_EQ(tags, want);
  EXPECT_EQ(tags.size(), size_t(kIterationValueItems));
  auto at = [&](const std::string& tag) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].rfind(tag, 0) == 0) return i;
    return v.size();
  };
  size_t k = at("I: KRITER");
  EXPECT_EQ(v[k + 1], "       1");
  EXPECT_EQ(v[at("I: KRITEK") + 1], "       0") << "a false flag is 0";
  EXPECT_EQ(v[at("R: DZEIT ") + 1], " 0.250000E+00");
  EXPECT_EQ(v[at("R: FSTAR ")], "R: FSTAR        0       3");
  EXPECT_EQ(v[at("R: WSTAR ")], "R: WSTAR        0       8");
  EXPECT_EQ(v[at("R: WSTAR ") + 1].substr(0, 3), "R: ") << "no values without sets";
  EXPECT_EQ(v[at("I: LSKO  ")], "I: LSKO         2       2");
  EXPECT_EQ(v[at("I: LSKO  ") + 1], "       1       2") << "column by column";
  EXPECT_EQ(v[at("I: LSKO  ") + 2], "       3       4");
  size_t rr = at("R: RR    ");
  EXPECT_EQ(v[rr], "R: RR           3");
  EXPECT_EQ(v[rr + 1], " 4.150000E+01");
  EXPECT_EQ(v[rr + 3], " 4.250000E+01");
  EXPECT_EQ(v[at("R: SUMX  ") + 1], "-0.150000E+01");
  // A second block begins with its own star line.
  STWAUS(1);
  auto w = lines();
  EXPECT_EQ(w.size(), 2 * v.size() - 1);
  EXPECT_EQ(w[v.size()], "*");
}

TEST_F(IterationValues, NothingWithoutTheSwitch) {
  STWAUS(0);
  STWAUS(1);
  EXPECT_FALSE(rio::isOpen(15));
  EXPECT_FALSE(dir_.has("out.t15"));
}

TEST_F(IterationValues, EndClosesTheFileForEverySetting) {
  vars::intVar("DATPOST:IFPINP") = 1;
  STWAUS(0);
  ASSERT_TRUE(rio::isOpen(15));
  UNTEND();
  EXPECT_FALSE(rio::isOpen(15));
  EXPECT_EQ(dir_.read("out.t15"), "      21\n");
}
