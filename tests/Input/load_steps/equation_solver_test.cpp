#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Input/load_steps/load_step_fixture.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/setup_actions.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar LSSODU = vars::intVar("GLSTEUR:LSSODU");
constexpr IntVar LSVERF = vars::intVar("GLSTEUR:LSVERF");
constexpr IntVar LSMEMO = vars::intVar("GLSTEUR:LSMEMO");
constexpr IntVar LSTSOL = vars::intVar("GLSTEUR:LSTSOL");
constexpr IntVar OPTASS = vars::intVar("GLSTEUR:OPTASS");
constexpr IntVar MOOFA = vars::intVar("GLSTEUR:MOOFA");
constexpr IntVar KONDI = vars::intVar("GLSTEUR:KONDI");
constexpr IntVar IVLLGS = vars::intVar("GLSTEUR:IVLLGS");
constexpr RealVar CEGEAB = vars::realVar("GLSTEUR:CEGEAB");
constexpr IntVar CEGEMA = vars::intVar("GLSTEUR:CEGEMA");
constexpr LogVar LOENEU = vars::logVar("GLSTEUR:LOENEU");
constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr CharVar SOLVER = vars::charVar(":SOLVER");
constexpr LogVar ASSINO = vars::logVar(":ASSINO");
constexpr IntVar SOLCPU = vars::intVar(":SOLCPU");
constexpr IntVar ANZPRZ = vars::intVar(":ANZPRZ");
constexpr IntVar ANZPRA = vars::intVar(":ANZPRA");
constexpr LogVar LDEVOL = vars::logVar("ELEMTYP:LDEVOL");
constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");

const std::string kDirect = "KOMPAKT\nKONDITIONSZAHL\nOHNE ITERATIVES VERFAHREN";

class EquationSolver : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    INKI = 3;
    ANZPRZ = 8;
    ANZPRA = 8;
    LSVERF = 1;
    LSMEMO = 3;
    LOENEU = false;
  }
  int read(const std::string& cards) {
    job("EQUATION SOLVER\n" + cards + "\n");
    return stopStatusOf([] { ARTOPN(96, 1); });
  }
};

TEST_F(EquationSolver, CholeskyChoosesTheOwnSolver) {
  LSTSOL = 0;
  ASSERT_EQ(read("CHOLESKY,1\n" + kDirect + ",4"), -1) << messages();
  EXPECT_EQ(LSTSOL.get(), 1);
  EXPECT_EQ(SOLCPU.get(), 4);
  EXPECT_EQ(LSSODU.get(), 1);
  EXPECT_EQ(IVLLGS.get(), 0);
  EXPECT_EQ(OPTASS.get(), 0);
  EXPECT_EQ(SOLVER.get(), "KOMLOS  ");
  EXPECT_FALSE(LOENEU.get());
  EXPECT_EQ(listing(), std::string("\n\n GLEICHUNGSLOESER\n ----------\n\n") +
                           " CHOLESKY-VERFAHREN FUER SYMMETRISCHE SYSTEMMATRIZEN\n MIT KOMPAKTSPEICHERTECHNIK.\n" +
                           " ZEITOPTIMIERTER ZUGRIFF AUF DIE SYSTEMMATRIX AUSGESCHALTET.\n" +
                           " ZUR LOESUNG DES LINEAREN GLEICHUNGSSYSTEMS WIRD DER\n" +
                           " DIREKTE PARISOL-LOESER ( 4 CPU) VERWENDET.\n");

  for (const char* method : {"CHOLESKY, 1", "CHOLESKY", "CHOLESKY,7"}) {
    SCOPED_TRACE(method);
    SetUp();
    LSTSOL = 1;
    ASSERT_EQ(read(std::string(method) + "\n" + kDirect), -1) << messages();
    EXPECT_EQ(LSTSOL.get(), 1);  // unchanged
    EXPECT_TRUE(contains(listing(), " DIREKTE PARISOL-LOESER ( 8 CPU) VERWENDET.\n")) << listing();
  }
  SetUp();
  LSTSOL = 1;
  ASSERT_EQ(read("CHOLESKY,0\n" + kDirect), -1) << messages();
  EXPECT_EQ(LSTSOL.get(), 0);
  EXPECT_TRUE(contains(listing(), " DIREKTE MKL PARDISO-LOESER ( 8 CPU) VERWENDET.\n"));
}

TEST_F(EquationSolver, SolverThreadsAreLimitedToTheRun) {
  struct Case {
    const char* count;
    int32_t solcpu;
  };
  for (const Case& c : {Case{",64", 8}, Case{",0", 1}, Case{"", 8}, Case{",-3", 1}}) {
    SCOPED_TRACE(c.count);
    SetUp();
    ASSERT_EQ(read("CHOLESKY\n" + kDirect + c.count), -1) << messages();
    EXPECT_EQ(SOLCPU.get(), c.solcpu);
  }
}

TEST_F(EquationSolver, OrderedParallelAssembly) {
  struct Case {
    const char* name;
    int32_t threads;
    bool degenerate;
    bool assino;
    const char* line;
  };
  const Case cases[] = {
      {"several threads", 8, false, true,
       " ZEITOPTIMIERTER ZUGRIFF AUF DIE SYSTEMMATRIX EINGESCHALTET.\n"
       " IM PARALLELEN FALL WERDEN ELEMENTMATRIZEN IN GLEICHER REIHENFOLGE AUFGEBAUT.\n"
       " DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET.\n"},
      {"degenerate elements", 8, true, false,
       "\n DER DATENSATZ ENTHAELT EVTL. DEGENERIERTE ELEMENTE.\n IM PARALLELEN FALL WERDEN ELEMENTMATRIZEN\n"
       " NICHT IN GLEICHER REIHENFOLGE AUFGEBAUT!!!\n\n"},
      {"one thread", 1, false, false, " ZEITOPTIMIERTER ZUGRIFF AUF DIE SYSTEMMATRIX EINGESCHALTET.\n ZUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ANZPRZ = ANZPRA = c.threads;
    LDEVOL = c.degenerate;
    MOOFA = 1;
    ASSERT_EQ(read("CHOLESKY\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD"), -1) << messages();
    EXPECT_EQ(OPTASS.get(), 2);
    EXPECT_EQ(ASSINO.get(), c.assino);
    EXPECT_EQ(MOOFA.get(), c.assino ? 0 : 1);
    EXPECT_EQ(LOENEU.get(), c.assino);
    EXPECT_TRUE(contains(listing(), c.line)) << listing();
  }
}

TEST_F(EquationSolver, AnErrorPendingInTheRebuildEndsTheReader) {
  MOOFA = 1;
  Dms::word(hdr::AbortFlag) = -1;
  ASSERT_EQ(read("CHOLESKY\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD"), -1) << messages();
  EXPECT_EQ(MOOFA.get(), 0);
  EXPECT_TRUE(LOENEU.get());
  EXPECT_TRUE(contains(messages(), "ARTOPN")) << messages();
  EXPECT_FALSE(contains(listing(), "LOESER (")) << "card 5 is not read";
  EXPECT_EQ(cardState().lineCount[95], 3);
}

TEST_F(EquationSolver, TheRebuildIsTheDriversSetUpAction) {
  std::vector<std::pair<std::string, bool>> calls;
  SetupActions table = setupActions();
  table.rebuildEquationStructure = [&](std::string_view caller, bool thickness) {
    calls.emplace_back(std::string(caller), thickness);
    return false;
  };
  SetupActionsGuard guard(table);
  MOOFA = 1;
  ASSERT_EQ(read("CHOLESKY\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD"), -1) << messages();
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"ARTOPN", true}}));
  EXPECT_FALSE(contains(listing(), "LOESER (")) << "a failed rebuild ends the reader";
}

TEST_F(EquationSolver, ASetUpOfAnotherThreadCountIsRenewed) {
  ANZPRA = 4;
  ASSERT_EQ(read("CHOLESKY\n" + kDirect), -1) << messages();
  EXPECT_TRUE(LOENEU.get());
  SetUp();
  LSMEMO = 0;  // a job whose solver was never chosen
  ASSERT_EQ(read("CHOLESKY\n" + kDirect), -1) << messages();
  EXPECT_TRUE(LOENEU.get());
  EXPECT_EQ(LSMEMO.get(), 3);
}

TEST_F(EquationSolver, DefaultCalls) {
  INKI = 0;
  LSMEMO = LSVERF = LSSODU = 0;
  OPTASS = 0;
  LSTSOL = 1;
  IVLLGS = 1;
  KONDI = 2;
  SOLCPU = 5;
  ASSERT_EQ(stopStatusOf([] { ARTOPN(96, 0); }), -1);
  EXPECT_EQ(LSSODU.get(), 1);
  EXPECT_EQ(LSVERF.get(), 1);
  EXPECT_EQ(LSMEMO.get(), 3);
  EXPECT_EQ(OPTASS.get(), 1);
  EXPECT_EQ(LSTSOL.get(), 0);
  EXPECT_EQ(IVLLGS.get(), 0);
  EXPECT_EQ(KONDI.get(), 0);
  EXPECT_EQ(SOLCPU.get(), 5);
  EXPECT_EQ(SOLVER.get(), "KOMLOS  ");
  EXPECT_TRUE(LOENEU.get());
  EXPECT_EQ(listing(), std::string("\n\n GLEICHUNGSLOESER\n ----------\n\n") +
                           " DIE LOESER-PARAMETER WERDEN AUF DEFAULT GESETZT.\n\n" +
                           " CHOLESKY-VERFAHREN FUER SYMMETRISCHE SYSTEMMATRIZEN\n MIT KOMPAKTSPEICHERTECHNIK.\n" +
                           " ZEITOPTIMIERTER ZUGRIFF AUF DIE SYSTEMMATRIX EINGESCHALTET.\n");

  SetUp();
  LSTSOL = 1;
  OPTASS = 2;
  ASSERT_EQ(stopStatusOf([] { ARTOPN(96, 0); }), -1);
  EXPECT_EQ(LSTSOL.get(), 1);
  EXPECT_EQ(OPTASS.get(), 2);
  EXPECT_FALSE(LOENEU.get());
  EXPECT_TRUE(contains(listing(), "\n\n DIE LOESER-PARAMETER WERDEN NICHT VERAENDERT.\n"));
}

TEST_F(EquationSolver, UnsymmetricGaussKeepsTheFullRows) {
  ASSERT_EQ(read("GAUSS/UNSYM\nCOMPACT\nCONDITION NUMBER, 2"), -1) << messages();
  EXPECT_EQ(LSSODU.get(), 2);
  EXPECT_EQ(LSVERF.get(), 3);
  EXPECT_EQ(KONDI.get(), 0);
  const std::string out = listing();
  EXPECT_TRUE(contains(out, "\n GAUSS-VERFAHREN FUER UNSYMMETRISCHE SYSTEMMATRIZEN\n")) << out;
  EXPECT_TRUE(contains(out, "\n\n BEI VERWENDUNG EINER KOMPAKTSPEICHERTECHNIK IST EINE ABSCHAETZUNG\n"
                            " DER KONDITIONSZAHL ZUR ZEIT NICHT MOEGLICH.\n"))
      << out;
  EXPECT_FALSE(contains(out, "LOESER ("));
}

TEST_F(EquationSolver, ConjugateGradients) {
  NSYSFR = 12;
  ASSERT_EQ(read("CHOLESKY\nCOMPACT,1\nCONDITION NUMBER\nWITH PCG-METHOD, 1.0E-4, 40"), -1) << messages();
  EXPECT_EQ(IVLLGS.get(), 1);
  EXPECT_EQ(CEGEAB.get(), 1.0e-4);
  EXPECT_EQ(CEGEMA.get(), 40);
  EXPECT_EQ(tempRealField(tfld::DofD17).size(), 12);
  std::string l1 = " ABBRUCHKRITERIUM IM PCG-LOESER", l2 = " DEN DIREKTEN LOESER UMGESCHALTET WIRD";
  l1.resize(57, ' ');
  l2.resize(57, ' ');
  EXPECT_TRUE(contains(listing(), "\n\n ZUR LOESUNG DES LINEAREN GLEICHUNGSSYSTEMS WIRD EIN\n"
                                  " ITERATIVER MKL PARDISO-LOESER VERWENDET.\n" +
                                      l1 + ":  1.000000E-04\n ANZAHL ITERATIONEN, AB WELCHER VOM ITERATIVEN AUF\n" +
                                      l2 + ":            40\n"))
      << listing();

  SetUp();
  ASSERT_EQ(read("CHOLESKY\nCOMPACT\nCONDITION NUMBER\nMIT PCG-VERFAHREN"), -1) << messages();
  EXPECT_EQ(CEGEAB.get(), 0.001);
  EXPECT_EQ(CEGEMA.get(), 25);

  SetUp();
  BMFLAG = true;
  ASSERT_EQ(read("CHOLESKY\nCOMPACT\nCONDITION NUMBER\nMIT PCG-VERFAHREN"), -1) << messages();
  EXPECT_EQ(IVLLGS.get(), 0);
  EXPECT_TRUE(contains(listing(), " ZUR ZEIT NICHT MOEGLICH. DAHER WIRD KEIN ITERATIVES VERFAHREN VERWENDET.\n"));
}

TEST_F(EquationSolver, Errors) {
  struct Case {
    const char* cards;
    const char* routine;
    int number;
    const char* line;
  };
  const Case cases[] = {
      {"LU", "ARTOPN", 96, " ---> LU"},
      {"CHOLESKY\nHUELLE", "ARTOPN", 97, " The envelope memory technology"},
      {"CHOLESKY\nENVELOPE", "ARTOPN", 97, " The envelope memory technology"},
      {"CHOLESKY\nKOMPAKT/CRAY", "ARTOPN", 98, " The CRAY equation solver"},
      {"CHOLESKY\nSKYLINE", "ARTOPN", 99, " ---> SKYLINE"},
      {"GAUSS/SYM\nCOMPACT", "ARTOPN", 100, " The process according to Gauss for symmetric"},
      {"CHOLESKY\nCOMPACT\nCONDITION", "ARTOPN", 5, "CONDITION NUMBER"},
      {"CHOLESKY\nCOMPACT\nCONDITION NUMBER, 4", "ARTOPN", 102, " KONDI=       4"},
      {"CHOLESKY\nCOMPACT\nCONDITION NUMBER\nWITH PCG-METHOD, -1.0", "ARITER", 103, " CEGEAB=-1.000000E+00"},
      {"CHOLESKY\nCOMPACT\nCONDITION NUMBER\nWITH PCG-METHOD, , 0", "ARITER", 104, " CEGEMA=       0"},
      {"CHOLESKY\nCOMPACT\nCONDITION NUMBER\nDIRECT", "ARITER", 105, " ---> DIRECT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    EXPECT_EQ(read(c.cards), 6);
    EXPECT_TRUE(contains(messages(), std::string(" ERROR REPORTED BY SUBROUTINE ") + c.routine)) << messages();
    EXPECT_TRUE(contains(messages(), c.line)) << messages();
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       " + std::string(c.number < 10 ? "  " : c.number < 100 ? " " : "") +
                                         std::to_string(c.number)))
        << messages();
  }
}

}  // namespace
}  // namespace kovran::test
