#include "Output/results/node_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/setup_actions.h"
#include "Model/tools/bead_sums.h"
#include "datamanagement/named_arrays.h"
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

namespace {

constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::RealArray FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
constexpr arrays::RealArray VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray PSTAR{arrays::arrayAt("WERKZEUG:PSTAR")};
constexpr arrays::RealArray WKZBEW{arrays::arrayAt("WERKZEUG:WKZBEW")};
constexpr arrays::RealArray ZEICL{arrays::arrayAt("WERKZEUG:ZEICL")};
constexpr arrays::RealArray EDSALP{arrays::arrayAt("BIEGOPT:EDSALP")};
constexpr arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
constexpr arrays::TextArray SIKNAM{arrays::arrayAt("SETINFO:SIKNAM")};
constexpr arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};

std::string pad(const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// One tool "STEMPEL" with loads, feeds, pressures and a required load of length 5.
class ToolSums : public NodeSums {
 protected:
  void SetUp() override {
    NodeSums::SetUp();
    vars::intVar("NASSET") = 1;
    SESNAM.set(1, "STEMPEL");
    for (int c = 1; c <= 3; ++c) FSTAR.set(1, c, double(c));
    WKZBEW.set(1, 3, -1.0);
    for (int c = 4; c <= 7; ++c) PSTAR.set(1, c, double(c));
    FSOLL.set(1, 4, 3.0);
    FSOLL.set(1, 6, 4.0);
    WSTAR.set(1, 3, -0.5);
    WSTAR.set(1, 6, -2.0);
    WSTAR.set(1, 7, 0.1);
    WSTAR.set(1, 8, 0.4);
    ZEICL.set(1, 2.0);
    vars::realVar("INCITER:GZEIT") = 0.5;
  }
  // The listing lines of TOOSUM.
  std::vector<std::string> tools() {
    TOOSUM();
    return split(read(96, "out.out"));
  }
  static std::string head(const std::string& ending) { return " STARRER KOERPER  " + pad("STEMPEL", 24) + ending; }
};

}  // namespace

TEST_F(ToolSums, BlockOfEveryControlMode) {
  struct Case {
    int32_t mode, kind;
    std::string ending;                // "" for no control block
    std::vector<std::string> texts;    // the lines after the header, up to column 45
  };
  const std::string dir = " BEWEGUNGSRICHTUNG DES WERKZEUGES", avg = " DURCHSCHNITTLICHER DRUCK";
  const std::string total = " GESAMTER VORSCHUB", step = " INKREMENTELLER VORSCHUB";
  const std::string feed = " BETRAG GESAMTER / INKREMENTELLER VORSCHUB", turn = " BETRAG GESAMTER / INKREMENTELLER DREHWINKEL";
  const Case cases[] = {
      {-1, 1, " IST NICHT AKTIV.", {}},
      {0, 1, " IST WEGGESTEUERT :", {dir, " LAST", avg, total, step, feed}},
      {0, 8, " IST WEGGESTEUERT :", {dir, " LAST", avg, turn}},
      {1, 9, " IST MOMENTGESTEUERT :", {" SOLL/IST WERT DES MOMENTES", turn}},
      {1, 11, " IST DRUCKGESTEUERT :", {dir, " DRUCK", " LAST", avg, total, step, feed}},
      {1, 3, " IST KRAFTGESTEUERT :", {dir, " LAST", avg, total, step, feed}},
      {2, 12, " IST DRUCKGESTEUERT (ERSATZMODELL):", {dir, " DRUCK", " TATSAECHLICHE LAST", total, step, feed}},
      {2, 2, " IST KRAFTGESTEUERT (ERSATZMODELL):", {dir, " ERSATZLAST", " TATSAECHLICHE LAST", total, step, feed}},
      {3, 1, "", {total, step, feed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.kind));
    TearDown();
    SetUp();
    TSTAR(1) = c.mode;
    BSTAR(1) = c.kind;
    std::vector<std::string> l = tools();
    ASSERT_GE(l.size(), 1u);
    EXPECT_EQ(l[0], " ");
    std::vector<std::string> expected;
    if (!c.ending.empty()) expected = {"", head(c.ending)};
    for (const auto& t : c.texts) expected.push_back(t);
    std::vector<std::string> got;
    for (size_t i = 1; i < l.size(); ++i) {
      std::string s = l[i];
      if (s.rfind(" STARRER", 0) != 0) {
        // The texts end where the numbers begin: column 32 for the pressures, else 46.
        s = s.substr(0, std::min<size_t>(s.size(), s.rfind(" DURCHSCHNITTLICHER", 0) == 0 ? 31 : 45));
        while (!s.empty() && s.back() == ' ') s.pop_back();
      }
      got.push_back(s);
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ToolSums, ValueLines) {
  TSTAR(1) = 0;
  BSTAR(1) = 1;
  vars::logVar("LASTPL") = true;
  // The lift forces come from the tool's bead sums; VSTAR keeps the tool's own data.
  tools::defineBeadSums();
  realField(rfld::ToolBeadSums)(1, 6) = 0.5;
  VSTAR.set(1, 9, 7.0);
  std::vector<std::string> l = tools();
  auto line = [&](const std::string& head) {
    for (const auto& s : l)
      if (s.rfind(head, 0) == 0) return s;
    return std::string();
  };
  EXPECT_EQ(line(" LAST"), pad(" LAST", 45) + " 1.000000E+00  2.000000E+00  2.500000E+00 ") << "the bead force is taken off";
  EXPECT_EQ(line(" ERHEBUNGSKRAFT"), pad(" ERHEBUNGSKRAFT VON SICKEN AUFGEBRACHT", 45) +
                                        " 0.000000E+00  0.000000E+00  5.000000E-01 ");
  EXPECT_EQ(line(" DURCHSCHNITTLICHER DRUCK"),
            pad(" DURCHSCHNITTLICHER DRUCK", 31) + " 7.000000E+00  4.000000E+00  5.000000E+00  6.000000E+00 ");
  EXPECT_EQ(line(" BETRAG GESAMTER"), pad(" BETRAG GESAMTER / INKREMENTELLER VORSCHUB", 45) + " 2.000000E+00/ 5.000000E-01");

  // A moment-controlled tool; a closing tool with its percentage, before and after its
  // closing time.
  TearDown();
  SetUp();
  TSTAR(1) = 1;
  BSTAR(1) = 9;
  l = tools();
  EXPECT_EQ(line(" SOLL/IST"), pad(" SOLL/IST WERT DES MOMENTES", 45) + " 3.000000E+00/ 1.000000E+00");
  EXPECT_EQ(line(" BETRAG GESAMTER / INKREMENTELLER DREHWINKEL"),
            pad(" BETRAG GESAMTER / INKREMENTELLER DREHWINKEL", 45) + " 4.000000E-01/ 1.000000E-01");
  for (double closes : {2.0, 0.0}) {
    TearDown();
    SetUp();
    TSTAR(1) = 0;
    BSTAR(1) = 3;
    ZEICL.set(1, closes);
    l = tools();
    EXPECT_EQ(line(" BETRAG GESAMTER"), pad(" BETRAG GESAMTER / INKREMENTELLER VORSCHUB", 45) +
                                            " 2.000000E+00/ 5.000000E-01" +
                                            (closes > 0.0 ? " ( 25.000000%)" : " (100.000000%)"));
  }
}

TEST_F(ToolSums, BendingToolListsItsSections) {
  TSTAR(1) = 0;
  BSTAR(1) = 1;
  vars::intVar("DRNSET") = 1;
  vars::intVar("IDORA") = 2;
  vars::intVar("NDORA") = 4;
  const double pi = 3.14159265358979323846;
  EDSALP.set(1, pi / 4);
  EDSALP.set(2, pi / 2);
  vars::realVar("ADSALP") = pi / 4;
  std::vector<std::string> l = tools();
  const std::vector<std::string> table(l.end() - 7, l.end());
  EXPECT_EQ(table, (std::vector<std::string>{"", "", " ABSCHNITT   WINKEL        BIEGEGRAD", "",
                                             "      1        45.00      100.0 %", "      2        45.00       50.0 %",
                                             "      3         0.00        0.0 %"}));
}

TEST_F(ToolSums, OverflowAndHiddenTools) {
  TSTAR(1) = 0;
  BSTAR(1) = 1;
  struct Case {
    int column;
    bool load;
    const char* text;
  };
  for (const Case& c : {Case{2, true, "total tool loads"}, Case{1, false, "total tool displacement"}}) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    TSTAR(1) = 0;
    (c.load ? FSTAR : WSTAR).set(1, c.column, std::numeric_limits<double>::quiet_NaN());
    test::StopCapture stop;
    testing::internal::CaptureStderr();
    int st = test::stopStatusOf([] { TOOSUM(); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(st, 6);
    EXPECT_TRUE(contains(err, std::string(" A number overflow is occurred while computing ") + c.text + ".")) << err;
    // A tool whose name begins with "#" is not looked at.
    SESNAM.set(1, "#HILFE");
    EXPECT_EQ(test::stopStatusOf([] { TOOSUM(); }), -1);
  }
}

TEST_F(ToolSums, ContactCountsPerToolAndBody) {
  // Two tools of 2 and 5 facets; node 1 touches facet 3 (tool 2), node 2 facet 1.
  vars::intVar("NASSET") = 2;
  SESNAM.set(2, "MATRIZE");
  TSTAR(1) = 0;
  TSTAR(2) = 0;
  TOSOLO(1, 4) = 2;
  TOSOLO(2, 4) = 5;
  vars::intVar("MOOKO") = 1;
  vars::intVar("IMELDE") = 2;
  IDAFL(1, ifld::NodeContactFaces, 2, 1);
  intField(ifld::NodeContactFaces)(1, 1) = 3;
  intField(ifld::NodeContactFaces)(2, 1) = 1;
  // The tool loads are summed anew before the listing (here a double: tool 1 carries
  // (1, 2, 3)); the stale value goes.
  int refreshed = 0;
  SetupActions actions = setupActions();
  actions.toolLoads = [&refreshed] {
    ++refreshed;
    for (int c = 1; c <= 3; ++c) FSTAR.set(1, c, double(c));
  };
  SetupActionsGuard guard(actions);
  FSTAR.set(1, 1, 50.0);
  SUMAUS();
  EXPECT_EQ(refreshed, 1);
  std::string out = read(96, "out.out");
  EXPECT_TRUE(contains(out, pad(" GESAMTANZAHL GEFESSELTER KNOTEN AUF WERKZEUG STEMPEL", 71) + ":             1\n")) << out;
  EXPECT_TRUE(contains(out, pad(" GESAMTANZAHL GEFESSELTER KNOTEN AUF WERKZEUG MATRIZE", 71) + ":             1\n"));
  EXPECT_TRUE(contains(out, head(" IST WEGGESTEUERT :"))) << "the tool listing comes with contact";
  // With contact the tool loads enter the total: the bar balances, tool 1 adds (1, 2, 3).
  EXPECT_EQ(SUMX.get(), 1.0);
  EXPECT_EQ(SUMZ.get(), 3.0);
}

TEST_F(ToolSums, ProjectedLines) {
  vars::intVar("NASISE") = 2;
  SIKNAM.set(1, "LINIE1");
  SIKNAM.set(2, "LINIE2");
  TOPSIK(1, 3) = 1;
  TOPSIK(2, 3) = 2;
  IDAFL(1, ifld::FieldI170, 2, 1);
  intField(ifld::FieldI170)(1) = 1;
  intField(ifld::FieldI170)(2) = 1;
  const double line1[5] = {100.0, 50.0, 50.5, 49.0, 100.2}, line2[5] = {80.0, -1.0, 0.0, 0.0, 78.0};
  for (int c = 1; c <= 5; ++c) {
    PRJDAT.set(1, c, line1[c - 1]);
    PRJDAT.set(2, c, line2[c - 1]);
  }
  vars::intVar("NAKKN") = 3;
  IDAFL(1, ifld::NodeI178, 3, 1);
  RDAFL(1, rfld::NodeR180, 3, 1);
  const int32_t codes[3] = {1000, 2000, 1999};
  for (int i = 1; i <= 3; ++i) {
    intField(ifld::NodeI178)(i) = codes[i - 1];
    realField(rfld::NodeR180)(i) = std::pow(10.0, i - 1);
  }
  vars::realVar("FTBEAD") = 7.0;
  PRJSUM();
  const std::vector<std::string> expected = {
      "",
      pad(" PROJEZIERTE LINIE", 46) + " IST-LAST      SOLL-LAST     LAENGE",
      pad(" LINIE1", 45) + " 4.900000E+01  5.050000E+01  1.002000E+02 ",
      pad(pad(" LINIE2", 29) + "BENUTZER DEF. :", 61) + "ABGESPERRT   8.000000E+01 ",
      pad(pad("", 29) + "PROJEZIERTE   :", 61) + "ABGESPERRT   7.800000E+01 ",
      pad(" SUMME ALLER KRAEFTE AUS PROJEZIERTEN LINIEN", 45) + " 7.000000E+00  1.010000E+02 ",
  };
  EXPECT_EQ(split(read(96, "out.out")), expected);
  // A line moved by more than 1.0 from its user length lists both.
  PRJDAT.set(1, 5, 102.0);
  TearDown();
  rio::open({96, path("out2.out"), rio::Status::Replace});
  PRJSUM();
  std::vector<std::string> l = split(read(96, "out2.out"));
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[2], pad(pad(" LINIE1", 29) + "BENUTZER DEF. :", 45) + std::string(14, ' ') + " 5.000000E+01  1.000000E+02 ");
  EXPECT_EQ(l[3], pad(pad("", 29) + "PROJEZIERTE   :", 45) + " 4.900000E+01  5.050000E+01  1.020000E+02 ");
}
