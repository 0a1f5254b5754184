#include "Output/results/node_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr RealVar SUMX = vars::realVar("INCITER:SUMX");
constexpr RealVar SUMY = vars::realVar("INCITER:SUMY");
constexpr RealVar SUMZ = vars::realVar("INCITER:SUMZ");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A bar of two nodes: node 1 fixed, node 2 free and loaded with F in x.
class NodeSums : public ::testing::Test {
 protected:
  static constexpr double F = 1000.0;
  void SetUp() override {
    startupDataBase();
    JOBBLK(path("job"), path("out"), path("rst"), "mat");
    ARRBLK();
    setPoolAllocLimit({});
    test::freshDataFields(200000);
    setOpenerNames({path("job"), path("out"), path("rst"), "", ""});
    for (const char* n : {"IKAUS", "IKLOG", "IKTIM"}) PPOPEN(n);
    resetNodeSums();
    vars::intVar("NAKKN") = 2;
    IDAFL(1, ifld::NodeDofStart, 2, 1);
    intField(ifld::NodeDofStart)(1) = 0;
    intField(ifld::NodeDofStart)(2) = 3;
    IDAFL(1, ifld::DofI18, 6, 1);
    for (int k = 4; k <= 6; ++k) intField(ifld::DofI18)(k) = 1;
    IDAFL(1, ifld::NodeI49, 2, 1);
    for (int32_t f : {rfld::DofR41, rfld::DofR42, rfld::DofDamping, rfld::DofIncrDisp, rfld::DofR9}) RDAFL(1, f, 6, 1);
    for (int32_t f : {rfld::DofPressureLoad, rfld::DofVolumeLoad, rfld::DofR70, rfld::DofR73}) RDAFL(1, f, 1, 1);
    RDAFL(1, rfld::FieldR49, 1, 9);
    realField(rfld::DofR41)(1) = -F;
    realField(rfld::DofR41)(4) = F;
    realField(rfld::DofR42)(4) = F;
    DZEIT = 0.5;
    AKBLO = 1;
    INKA = 1;
    INKE = 4;
    INKI = 1;
  }
  void TearDown() override {
    for (int u : {8, 19, 96}) rio::close(u);
    setOpenerNames({});
  }
  std::string path(const std::string& f) const { return (dir_ / f).string(); }
  std::string read(int unit, const std::string& f) {
    rio::flush(unit);
    return dir_.read(f);
  }
  std::string lineOf(const std::string& head) {
    for (const auto& l : split(read(96, "out.out")))
      if (l.rfind(head, 0) == 0) return l;
    return "";
  }
  test::TempDir dir_{"nodesums"};
};

}  // namespace

TEST_F(NodeSums, BarFixedAtOneEndBalances) {
  SUMAUS();
  EXPECT_EQ(lineOf(" REAKTIONSKRAFT IN FESSELN"),
            " REAKTIONSKRAFT IN FESSELN                   -1.000000E+03  0.000000E+00  0.000000E+00 ");
  EXPECT_EQ(lineOf(" KNOTENLASTEN").substr(45, 13), " 1.000000E+03");
  EXPECT_EQ(lineOf(" SUMME ALLER KRAEFTE").substr(45, 13), " 0.000000E+00");
  EXPECT_EQ(SUMX.get(), 0.0);
  EXPECT_EQ(lineOf(" VERSTRICHENE PROZESSZEIT NACH INKR."),
            " VERSTRICHENE PROZESSZEIT NACH INKR.     1 :  0.000000E+00 ( 25.000000%) ( 25.000000%)");
  EXPECT_EQ(lineOf(" ANZAHL DER ITERATIONEN FUER DAS INKREMENT"),
            " ANZAHL DER ITERATIONEN FUER DAS INKREMENT             1 :   0 /       0");
}

TEST_F(NodeSums, TransformedNodeKeepsItsFixedLocalComponents) {
  // Node 2 in a frame turned by 90 degrees about z; local x fixed, local y and z free.
  intField(ifld::NodeI49)(2) = 1;
  const double T[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // row by row
  for (int c = 1; c <= 9; ++c) realField(rfld::FieldR49)(1, c) = T[c - 1];
  intField(ifld::DofI18)(4) = 0;
  realField(rfld::DofR41)(1) = 0.0;
  realField(rfld::DofR41)(4) = 1.0;
  realField(rfld::DofR41)(5) = 2.0;
  realField(rfld::DofR41)(6) = 3.0;
  realField(rfld::DofR42)(4) = 10.0;
  realField(rfld::DofR42)(5) = 20.0;
  realField(rfld::DofR42)(6) = 30.0;
  NODSUM();
  // T r = (2, -1, 3): the fixed local x keeps 2, back to global (0, 2, 0).
  // T p = (20, -10, 30): the free local y and z keep (0, -10, 30), back to (10, 0, 30).
  EXPECT_DOUBLE_EQ(SUMX.get(), 10.0);
  EXPECT_DOUBLE_EQ(SUMY.get(), 2.0);
  EXPECT_DOUBLE_EQ(SUMZ.get(), 30.0);
}

TEST_F(NodeSums, DampingForceAndAZeroTimeStep) {
  realField(rfld::DofDamping)(4) = 2.0;
  realField(rfld::DofIncrDisp)(4) = 0.1;
  realField(rfld::DofR9)(4) = 1.0;
  NODSUM();
  EXPECT_EQ(lineOf(" DAEMPFUNGSKRAEFTE").substr(45, 13), "-4.000000E-01");
  EXPECT_NEAR(SUMX.get(), -0.4, 1e-15);
  DZEIT = 0.0;
  test::StopCapture stop;
  EXPECT_EQ(test::stopStatusOf([] { NODSUM(); }), -1) << "no overflow for a time step of 0";
  EXPECT_EQ(SUMX.get(), 0.0);
}

TEST_F(NodeSums, NotANumberIsAnOverflow) {
  realField(rfld::DofR41)(1) = std::numeric_limits<double>::quiet_NaN();
  test::StopCapture stop;
  testing::internal::CaptureStderr();
  int st = test::stopStatusOf([] { NODSUM(); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(st, 6);
  EXPECT_TRUE(contains(err, " A number overflow is occurred while computing reaction/residual forces.")) << err;
}

TEST_F(NodeSums, ProgressLinesPerIncrementAndPerBlock) {
  vars::intVar("INCITER:ITEIS") = 2;
  for (int32_t k : {1, 2}) {
    INKI = k;
    NODSUM();
  }
  EXPECT_DOUBLE_EQ(vars::realVar("INCITER:PTIMER").get(), 50.0);
  AKBLO = 2;
  INKA = 3;
  INKE = 3;
  INKI = 3;
  NODSUM();
  EXPECT_DOUBLE_EQ(vars::realVar("INCITER:PTIMER").get(), 0.0) << "a block of one increment";
  std::vector<std::string> tim = split(read(19, "out.tim"));
  ASSERT_EQ(tim.size(), 3u);
  EXPECT_EQ(tim[0], "  1       1  5.000000E-01   25.000000000   25.000000000  1.500000E+00");
  EXPECT_EQ(tim[1], "  1       2  5.000000E-01   50.000000000   50.000000000  1.000000E+00");
  EXPECT_EQ(tim[2], "  2       3  5.000000E-01  100.000000000  100.000000000  0.000000E+00");
  std::vector<std::string> log = split(read(8, "out.log"));
  ASSERT_EQ(log.size(), 2u) << "one line per block";
  EXPECT_EQ(log[0], " BLOCK :  1, ENDE DES INKREMENTES      2, VERBLEIBENDE PROZESSZEIT :  1.00E+00 ( 50.00% ERLEDIGT), NAME : ");
  EXPECT_TRUE(contains(log[1], " BLOCK :  2, ENDE DES INKREMENTES      3,"));
}

TEST_F(NodeSums, BlockByTimeWithoutTargetIsComplete) {
  vars::intVar("IZEITS") = 1;
  vars::realVar("INCITER:ZIEZEI") = 0.0;
  vars::realVar("INCITER:GZEIT") = 2.0;
  NODSUM();
  EXPECT_EQ(lineOf(" VERSTRICHENE PROZESSZEIT NACH INKR."),
            " VERSTRICHENE PROZESSZEIT NACH INKR.     1 :  2.000000E+00 (100.000000%) (100.000000%)");
  EXPECT_EQ(lineOf(" VERBLEIBENDE PROZESSZEIT NACH INKR."),
            " VERBLEIBENDE PROZESSZEIT NACH INKR.     1 :  0.000000E+00 (  0.000000%) (  0.000000%)");
  EXPECT_EQ(split(read(19, "out.tim"))[0], "  1       1  5.000000E-01  100.000000000  100.000000000  0.000000E+00");
}
