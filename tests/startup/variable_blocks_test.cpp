#include "startup/variable_blocks.h"

#include <gtest/gtest.h>

#include "Driver/increment/closing_control.h"
#include "Driver/increment/increment_iterations.h"
#include "Element/common/element_warnings.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_output.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_store.h"
#include "messages/os_services.h"

using namespace kovran;

namespace {

struct Pos {
  const char* path;
  int32_t number;  // variable number
  int64_t valueWord;
};

// First and last variable of the globals and of every block, and a few more.
const Pos kPositions[] = {
    {":PRSNAME", 1, 274243},        {":ASSINO", 17, 274243 + 16 * 8},
    {":EXIERR", 15, 274243 + 14 * 8}, {":ISTOP", 16, 274243 + 15 * 8},
    {"MACHZAHL:PI", 18, 279995},    {"MACHZAHL:SLASH", 35, 0},
    {"GLSTEUR:LASTPL", 36, 0},      {"GLSTEUR:KONDI", 111, 0},
    {"GLSTEUR:MXRECL", 104, 0},     {"INCITER:KRITER", 112, 0},
    {"INCITER:PTIMER", 183, 0},     {"MEMBRAN:BMFLAG", 184, 0},
    {"MEMBRAN:EPS30", 221, 0},      {"KONTAKT:IXYZ", 222, 0},
    {"KONTAKT:WICHLM", 291, 0},     {"WERKZEUG:IFKCFL", 292, 0},
    {"WERKZEUG:NHLFLA", 314, 0},    {"STOFFGB:ENGFLG", 315, 0},
    {"STOFFGB:N0AL", 326, 0},       {"ELEMTYP:ETAD2", 327, 0},
    {"ELEMTYP:IHEXA4", 365, 277219}, {"SETINFO:NAKSET", 366, 0},
    {"SETINFO:KNOAUS", 390, 0},     {"REZONING:NXTNLI", 391, 0},
    {"REZONING:GEWINT", 434, 0},    {"PROJLINE:PLKAUS", 435, 0},
    {"PROJLINE:FTBEAD", 441, 0},    {"BESCHNIT:BESFLA", 442, 0},
    {"BESCHNIT:NEL5", 470, 0},      {"DATPOST:IKPFLG", 471, 0},
    {"DATPOST:FINKPO", 533, 0},     {"RESTART:NBCKRS", 534, 0},
    {"RESTART:LEINML", 545, 0},     {"RIGTRAN:RIGFLA", 546, 0},
    {"RIGTRAN:RIGDEL", 547, 0},     {"BIEGOPT:POSBIE", 548, 0},
    {"BIEGOPT:WINSTA", 554, 0},     {"REIBUNG:REITYP", 555, 0},
    {"REIBUNG:STADEF", 562, 0},     {"OPTMNOD:MINZGH", 563, 0},
    {"OPTMNOD:XDIV", 582, 0},       {"MATLIB:MATLES", 583, 0},
    {"MATLIB:A3", 592, 0},          {"MATST14:SA1", 593, 0},
    {"MATST14:SBS12", 602, 0},      {"MATZSTE:ZA1", 603, 0},
    {"MATZSTE:ZBS12", 614, 0},      {"MATALMG:SD11", 615, 0},
    {"MATALMG:NALU", 630, 0},       {"MATHIL48:R00", 631, 0},
    {"MATHIL48:R90", 633, 0},       {"MATBAR89:R00", 634, 0},
    {"MATBAR89:M", 637, 0},         {"MATBAN03:R00", 638, 0},
    {"MATBAN03:M", 646, 0},         {"CPUTIME:IASSEM", 647, 0},
    {"CPUTIME:CPUTIM", 660, 274859},
    // The block added last: every word above stays where it was.
    {"ZUSTAND:LAHRST", 661, 274851}, {"ZUSTAND:LMULER", 667, 274803},
    {"ZUSTAND:ERSTKI", 668, 274795},
};

// Value word of variable number n with the start-up layout.
int64_t valueWordOf(int32_t n) {
  return n <= 17 ? 274241 + 8 * (n - 1) + 2 : 280000 - 8 * (n - 17) + 1 + 2;
}

class StartupBlocks : public ::testing::Test {
 protected:
  void SetUp() override { startupDataBase(); }
};

}  // namespace

TEST_F(StartupBlocks, VariablesStandAtTheirFixedWords) {
  for (const Pos& p : kPositions) {
    SCOPED_TRACE(p.path);
    word_t entry = VMIDIR(p.path);
    ASSERT_NE(entry, 0);
    EXPECT_EQ(Dms::word(entry + vme::NUMBER), p.number);
    EXPECT_EQ(entry + 2, valueWordOf(p.number));
    if (p.valueWord) EXPECT_EQ(entry + 2, p.valueWord);
  }
  EXPECT_EQ(VMIDIR("ELEMTYP:IHEXA4"), 277217);
  EXPECT_EQ(Dms::word(277217 + 2), 44);
  EXPECT_EQ(Dms::chars(274243, 8), "KOVRAN  ");
  EXPECT_DOUBLE_EQ(Dms::real(279995), 3.141592653589793);
  EXPECT_EQ(Dms::key(279993).trimmed(), "PI");
}

TEST_F(StartupBlocks, CompileTimeHandlesAgreeWithTheStore) {
  // Every variable of every table, found by the store at the handle's word.
  int64_t n = 0;
  auto check = [&](std::string_view block, const vars::VarDef& v) {
    ++n;
    std::string path = std::string(block) + ":" + std::string(v.name);
    word_t entry = VMIDIR(path);
    ASSERT_EQ(entry + 2, valueWordOf((int32_t)n)) << path;
    int type = Dms::word(entry + vme::TYPE);
    switch (v.type) {
      case vars::VarType::Int: EXPECT_EQ(type, 1) << path; EXPECT_EQ(Dms::word(entry + 3), 0); break;
      case vars::VarType::Log: EXPECT_EQ(type, 1) << path; EXPECT_EQ(Dms::word(entry + 3), 1); break;
      case vars::VarType::Real: EXPECT_EQ(type, 2) << path; break;
      case vars::VarType::Char: EXPECT_EQ(type, 3) << path; break;
    }
  };
  for (const auto& v : vars::kGlobals) check("", v);
  for (const auto& b : vars::kBlocks)
    for (const auto& v : b.vars) check(b.name, v);
  EXPECT_EQ(n, 690);

  static constexpr IntVar ihexa4 = vars::intVar("IHEXA4");
  static_assert(ihexa4.valueWord() == 277219);
  static constexpr RealVar pi = vars::realVar("MACHZAHL:PI");
  static_assert(pi.valueWord() == 279995);
  static_assert(vars::charVar(":PRSNAME").valueWord() == 274243);
  static_assert(vars::realVar("CPUTIM").valueWord() == 274859);
  static_assert(vars::realVar("MATBAR89:R00").valueWord() != vars::realVar("MATHIL48:R00").valueWord());
  EXPECT_EQ(ihexa4.get(), 44);
}

TEST_F(StartupBlocks, DefaultsAndStoreCounts) {
  EXPECT_EQ(vars::charVar("SLASH").get(), "/       ");
  EXPECT_EQ(vars::charVar("SOLVER").get(), "Unknown ");
  EXPECT_EQ(vars::charVar("VERSION").get(), "1.0.3   ");
  EXPECT_EQ(vars::charVar("MACHINE").get(), "LINUX   ");
  EXPECT_EQ(vars::intVar("REVNUM").get(), 432);
  EXPECT_EQ(vars::intVar("MAX_V").get(), 128);
  EXPECT_EQ(vars::intVar("NCONTP").get(), -1);
  EXPECT_EQ(vars::intVar("LEVZIP").get(), 6);
  EXPECT_EQ(vars::intVar("MAXBES").get(), 100);
  EXPECT_DOUBLE_EQ(vars::realVar("FNKREZ").get(), 1.0);
  EXPECT_DOUBLE_EQ(vars::realVar("EPSDQ").get(), 1.0E-6 * 1.0E-6);
  EXPECT_DOUBLE_EQ(vars::realVar("ZAHLMX").get(), 1.0E308);
  EXPECT_TRUE(vars::logVar("LEFLIP").get());
  EXPECT_TRUE(vars::logVar("LSFOUR").get());
  EXPECT_TRUE(vars::logVar("LEINML").get());
  EXPECT_TRUE(vars::logVar("SYSCMD").get());
  EXPECT_FALSE(vars::logVar("ISTOP").get());
  word_t v[4], b[4];
  VMVSTA(v);
  VMBSTA(b);
  EXPECT_EQ(v[0], 720);
  EXPECT_EQ(v[2], 690);
  EXPECT_EQ(b[0], 40);
  EXPECT_EQ(b[2], 27);
  EXPECT_EQ(Dms::word(vmw::NEXTBLK), 28);
  // CPUTIME is block 26, ZUSTAND block 27, and the last block variable meets the block
  // bottom.
  EXPECT_EQ(Dms::word(VMBIDX("CPUTIME") + vme::B_NUMBER), 26);
  EXPECT_EQ(Dms::word(VMBIDX("ZUSTAND") + vme::B_NUMBER), 27);
  EXPECT_EQ(Dms::word(vmw::BOTTOM), 274617 - 1);
}

TEST_F(StartupBlocks, HandlesWriteInPlace) {
  constexpr IntVar itei = vars::intVar("INCITER:ITEI");
  constexpr LogVar istopVar = vars::logVar(":ISTOP");
  constexpr CharVar solver = vars::charVar("SOLVER");
  itei = 7;
  ++itei;
  EXPECT_EQ(Dms::word(VMIDIR("INCITER:ITEI") + 2), 8);
  Dms::word(istopVar.valueWord()) = -1;  // only the lowest bit counts
  EXPECT_TRUE(istopVar.get());
  Dms::word(istopVar.valueWord()) = 2;
  EXPECT_FALSE(istopVar.get());
  solver = "PARDISO-SOLVER";
  EXPECT_EQ(solver.get(), "PARDISO-");
  setExitStatus(3);
  EXPECT_EQ(vars::intVar("EXIERR").get(), 3);
  setIstop(true);
  EXPECT_TRUE(istop());
  EXPECT_EQ(Dms::word(istopVar.valueWord()), 1);
}

TEST(BuildStamp, DayMonthYear) {
  EXPECT_EQ(buildStamp("Jun 16 2021"), "16.06.21");
  EXPECT_EQ(buildStamp("Dec 01 2026"), "01.12.26");
  EXPECT_EQ(VERSYS(0), "1.0.3");
}

// The one reset of the process state: startupDataBase() leaves every part as a new run
// finds it, whatever the test before did.
TEST(RunStateReset, StartupDataBaseGivesEveryPartItsFreshState) {
  startupDataBase();
  RunState& s = runState();
  s.fileServiceFailures = 3;
  s.restartBackup = 2;
  s.dumpCalled = s.restartWalkListing = true;
  s.nodeSumsLogBlock = 4;
  s.elementTablesPending = false;
  s.resultSwitches = {false, false, false, true, true};
  s.ownSolverFirst = s.vendorSolverFirst = false;
  s.ownFactor = s.cgConverged = true;
  s.elementsWithoutSet += 5;
  s.savedStructureFailure = 1;
  s.stabCapFirst = 7;
  contact::closingControl().switchReady = true;
  s.drawBeads.mark();
  s.contactGrid.mark();
  s.incrementAttempt = 3;
  s.principalLayerWarned = true;
  startupDataBase();
  const RunState& f = runState();
  EXPECT_EQ(fileServiceFailures(), 0);
  EXPECT_TRUE(elementTablesPending());
  EXPECT_FALSE(lastCgConverged());
  EXPECT_EQ(elementsWithoutSet(), 0);
  EXPECT_TRUE(resultSwitches().deformGeometryPending && resultSwitches().headerPending);
  EXPECT_FALSE(resultSwitches().fullGeometryPending || resultSwitches().currentGeometryPending);
  vars::intVar("NBCKRS").set(3);
  EXPECT_EQ(PPOPWR(), 31);  // the rotation begins again
  EXPECT_FALSE(f.dumpCalled || f.restartWalkListing);
  EXPECT_EQ(f.nodeSumsLogBlock, 0);
  EXPECT_TRUE(f.ownSolverFirst && f.vendorSolverFirst);
  EXPECT_EQ(f.ownFactorGeneration, -1);
  EXPECT_EQ(f.savedStructureFailure, 0);
  EXPECT_EQ(f.stabCapFirst, 2);
  EXPECT_FALSE(contact::closingControl().switchReady || f.principalLayerWarned);
  EXPECT_TRUE(f.contactGrid.neverBuilt() && f.drawBeads.stale() && f.contactGrid.stale());
  EXPECT_EQ(incrementAttempt(), 0);
}
