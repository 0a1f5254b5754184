#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_fixture.h"
#include "Model/block_modes.h"

namespace kovran::test {
namespace {

constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar DZEITA = vars::realVar("INCITER:DZEITA");
constexpr RealVar MINZEI = vars::realVar("INCITER:MINZEI");
constexpr RealVar MAXZEI = vars::realVar("INCITER:MAXZEI");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr RealVar AKVOL = vars::realVar("KONTAKT:AKVOL");
constexpr RealVar VOLNUG = vars::realVar("KONTAKT:VOLNUG");
constexpr RealVar LVFA = vars::realVar("KONTAKT:LVFA");
constexpr RealVar DLVFA = vars::realVar("KONTAKT:DLVFA");
constexpr IntVar ITEIS = vars::intVar("INCITER:ITEIS");
constexpr IntVar ITEISS = vars::intVar("INCITER:ITEISS");
constexpr IntVar ITEIK = vars::intVar("KONTAKT:ITEIK");
constexpr IntVar ITEIKS = vars::intVar("KONTAKT:ITEIKS");
constexpr IntVar ITBKS = vars::intVar("KONTAKT:ITBKS");
constexpr IntVar ITBKSS = vars::intVar("KONTAKT:ITBKSS");
constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");
constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");
constexpr IntVar BLOTYP = vars::intVar("INCITER:BLOTYP");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar BEDEVE = vars::intVar("GLSTEUR:BEDEVE");

class Commit : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    GZEIT = 1.0;
    DZEIT = 0.25;
    VOLNUG = 2.0;
    AKVOL = 10.0;
    LVFA = 3.0;
    DLVFA = 0.5;
    ITEIS = 4;
    ITEIK = 2;
    ITBKS = 1;
    fill(rfld::DofIncrDisp, 1.0);
    fill(rfld::DofR36, 100.0);
    fill(rfld::DofTotalDisp, -5.0);
    fill(rfld::ElemGroupState, 50.0);
    fillTemp(tfld::ElemGroupStateOld, 0.25);
  }
};

TEST_F(Commit, AcceptedIncrementBecomesTheNewStart) {
  const auto incr = values(rfld::DofIncrDisp), total = values(rfld::DofR36);
  const auto state = values(rfld::ElemGroupState), delta = tempValues(tfld::ElemGroupStateOld);
  WKLAST(true);
  EXPECT_EQ(GZEIT.get(), 1.25);
  EXPECT_EQ(DZEITA.get(), 0.25);
  EXPECT_EQ(AKVOL.get(), 10.5);
  EXPECT_EQ(LVFA.get(), 3.5);
  const auto now = values(rfld::DofR36), prev = values(rfld::DofTotalDisp), st = values(rfld::ElemGroupState);
  for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], total[i] + incr[i]) << i;
  EXPECT_EQ(prev, incr);
  EXPECT_EQ(values(rfld::DofIncrDisp), incr);  // the increment itself stays for the output
  for (size_t i = 0; i < st.size(); ++i) EXPECT_EQ(st[i], state[i] + delta[i]) << i;
  EXPECT_EQ(tempValues(tfld::ElemGroupStateOld), std::vector<double>(kState, 0.0));
  EXPECT_EQ(ITEISS.get(), 4);
  EXPECT_EQ(ITEIKS.get(), 2);
  EXPECT_EQ(ITBKSS.get(), 1);
  EXPECT_EQ(ITEIS.get(), 4);
}

TEST_F(Commit, LookAheadPassCommitsStateButNotTime) {
  WKLAST(false);
  EXPECT_EQ(GZEIT.get(), 1.0);
  EXPECT_EQ(AKVOL.get(), 10.0);
  EXPECT_EQ(LVFA.get(), 3.0);
  EXPECT_EQ(values(rfld::DofTotalDisp), values(rfld::DofIncrDisp));
  EXPECT_EQ(values(rfld::DofR36)[0], 101.0);
  EXPECT_EQ(ITEISS.get(), 4);
  EXPECT_EQ(vars::intVar("LAHITS").get(), 4);
  EXPECT_EQ(vars::intVar("LAHITK").get(), 2);
  EXPECT_EQ(vars::intVar("LAHITB").get(), 1);

  // The repetition after the restart point: its report covers both passes, the sums
  // count each pass once.
  vars::intVar("LAHRST").set(1);
  ITEIS = 3;
  ITEIK = 1;
  ITBKS = 0;
  WKLAST(true);
  EXPECT_EQ(ITEISS.get(), 7);
  EXPECT_EQ(ITEIKS.get(), 3);
  EXPECT_EQ(ITBKSS.get(), 1);
  EXPECT_EQ(ITEIS.get(), 7);
  EXPECT_EQ(ITEIK.get(), 3);
  EXPECT_EQ(ITBKS.get(), 1);
  EXPECT_EQ(GZEIT.get(), 1.25);
}

TEST_F(Commit, ShellRotationsNeverReachTheTotals) {
  // Two nodes of five unknowns: translations 1-3 and 6-8.
  IDAFL(1, ifld::NodeDofStart, 3, 1);
  intField(ifld::NodeDofStart)(1) = 0;
  intField(ifld::NodeDofStart)(2) = 5;
  intField(ifld::NodeDofStart)(3) = 10;
  NAKKN = 2;
  SHELLM = true;
  const auto total = values(rfld::DofR36), incr = values(rfld::DofIncrDisp);
  WKLAST(true);
  const auto now = values(rfld::DofR36);
  for (size_t i = 0; i < now.size(); ++i) {
    const bool translation = i < 3 || (i >= 5 && i < 8);
    EXPECT_EQ(now[i], translation ? total[i] + incr[i] : total[i]) << i;
  }
  EXPECT_EQ(values(rfld::DofTotalDisp), incr);  // the previous increment keeps all unknowns
}

TEST_F(Commit, TrimmingIncrementAdvancesEverythingByTheStepTaken) {
  BESFLA = true;
  IZEITS = 1;
  MINZEI = 0.1;
  MAXZEI = 1.1;
  WKLAST(true);
  EXPECT_EQ(DZEIT.get(), 0.1 + (1.1 - 0.1) / 10.0);  // the next increment's step
  EXPECT_EQ(GZEIT.get(), 1.25);
  EXPECT_EQ(AKVOL.get(), 10.5);
  EXPECT_EQ(DZEITA.get(), 0.25);
}

class BackwardEnd : public Commit {
 protected:
  void SetUp() override {
    Commit::SetUp();
    BLOTYP = 1;
    INKI = 3;
    INKE = 9;
    double g[3] = {0.0, 0.0, 1.0};
    BLKDIR(1, g);
    RDAFL(1, rfld::NodeCoords, kNodes, 3);
    RDAFL(1, rfld::NodeRotations, kNodes, 9);
    for (int f : {rfld::DofIncrDisp, rfld::DofR36, rfld::NodeCoords})
      for (double& v : realField(f).span()) v = 0.0;
    auto x = realField(rfld::NodeCoords);
    auto r = realField(rfld::NodeRotations);
    for (int t = 1; t <= kNodes; ++t) {
      x(t, 1) = 10.0 * t;
      x(t, 3) = 0.5 * t;  // heights 0.5 .. 2.0: flat within 2
      r(t, 9) = 1.0;
    }
  }
};

TEST_F(BackwardEnd, FlatSheetAlongTheBlockDirectionEndsTheBlock) {
  WKLAST(true);
  EXPECT_EQ(INKE.get(), 3);
}

TEST_F(BackwardEnd, TiltedFrameOrUnevenSheetGoesOn) {
  realField(rfld::NodeRotations)(2, 9) = 0.9999;
  WKLAST(true);
  EXPECT_EQ(INKE.get(), 9);
  SetUp();
  realField(rfld::DofR36)(3 * 3 + 3) = 1.0;  // node 4 lifted to 3.0
  WKLAST(true);
  EXPECT_EQ(INKE.get(), 9);
}

TEST_F(BackwardEnd, MeshWithoutNodesEndsAtOnce) {
  NAKKN = 0;
  WKLAST(true);
  EXPECT_EQ(INKE.get(), 3);
}

TEST_F(Commit, TyingValuesTakeTheIncrement) {
  // Rows u(2) - 0.5 u(4) - 0.5 u(7) and -u(3) + u(12): each value grows by its row of
  // the increment; a row whose terms cancel stays.
  IDAFL(0, ifld::FieldI73, 3, 1);
  IDAFL(0, ifld::FieldI74, 5, 1);
  RDAFL(0, rfld::FieldR74, 5, 1);
  RDAFL(0, rfld::FieldR75, 2, 1);
  const int32_t first[3] = {1, 4, 6}, unknown[5] = {2, 4, 7, 3, 12};
  const double weight[5] = {1.0, -0.5, -0.5, -1.0, 1.0};
  for (int i = 0; i < 3; ++i) intField(ifld::FieldI73)(i + 1) = first[i];
  for (int i = 0; i < 5; ++i) {
    intField(ifld::FieldI74)(i + 1) = unknown[i];
    realField(rfld::FieldR74)(i + 1) = weight[i];
  }
  realField(rfld::FieldR75)(1) = 0.25;
  realField(rfld::FieldR75)(2) = -1.0;
  BEDEVE = 2;
  FieldView<double> du = realField(rfld::DofIncrDisp);
  for (int64_t k = 1; k <= du.size(); ++k) du(k) = 0.0;
  du(2) = 1.0, du(4) = 0.5, du(7) = 0.25, du(3) = 2.0, du(12) = 2.0;
  WKLAST(true);
  EXPECT_DOUBLE_EQ(realField(rfld::FieldR75)(1), 0.25 + 1.0 - 0.25 - 0.125);
  EXPECT_EQ(realField(rfld::FieldR75)(2), -1.0);
}

}  // namespace
}  // namespace kovran::test
