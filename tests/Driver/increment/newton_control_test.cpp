// Convergence test and its report, the Newton update of the first iteration, the
// limitation of the iterative displacements and the tool condition of the recovery.
#include "Driver/increment/newton_control.h"

#include "Driver/increment/newton_fixture.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace itv;

std::string at60(std::string label, double v) {
  label.resize(59, ' ');
  return label + fmt::PE(v, 13, 6) + "\n";
}

class NewtonControl : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    ITVERF = 1;
    RABKR = 0.01;
    DZEIT = 0.5;
    RESMAX = 2e-4;
    REAMAX = 0.1;
    RXMAX = 0.2;
    RBMAX = 1e-3;
  }
};

TEST_F(NewtonControl, WithoutIterationEveryStateCountsAsConvergedSilently) {
  ITVERF = 0;
  GEAINK = 7.0;
  MRXINK = 8.0;
  KRITLM = false;
  ABBKRI();
  EXPECT_TRUE(KRITER.get());
  EXPECT_FALSE(KRITLM.get());
  EXPECT_EQ(GEAINK.get(), 7.0);
  EXPECT_EQ(MRXINK.get(), 8.0);
  EXPECT_EQ(listing(), "");
}

TEST_F(NewtonControl, TheCriteriaAndTheirReports) {
  const std::string r1 = "\n" + at60(" MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN", 0.2) +
                         at60(" MAXIMALER ABSOLUTWERT DER ITERATIVEN     VERSCHIEBUNGEN", 1e-3) +
                         at60(" MAXIMALER ABSOLUTWERT DER REAKTIONSKRAEFTE", 0.1) +
                         at60(" MAXIMALER ABSOLUTWERT DER RESTKRAEFTE", 2e-4);
  const std::string r6 = at60(" MAXIMALER ABSOLUTWERT DER RESTKRAEFTE", 2e-4) +
                         at60(" MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN", 0.2) +
                         at60(" MAXIMALER ABSOLUTWERT DER ITERATIVEN VERSCHIEBUNGEN", 1e-3);
  const std::string met = " DAS ABBRUCHKRITERIUM IST ERFUELLT.\n";
  const std::string unmet = " DAS ABBRUCHKRITERIUM IST NICHT ERFUELLT.\n";
  struct Case {
    const char* what;
    int32_t kind, test;
    double rabkr;
    bool kriter;
    std::string report;
  };
  const Case cases[] = {
      {"force, absolute", 1, 1, 1e-3, true, r1 + met},
      {"force, absolute, unmet", 1, 1, 1e-4, false, r1 + unmet},
      {"force, relative", 1, 2, 1e-2, true, r1 + at60(" QUOTIENT", 2e-3) + met},
      {"force, relative, unmet", 1, 2, 1e-3, false, r1 + at60(" QUOTIENT", 2e-3) + unmet},
      {"displacement, absolute", 2, 1, 1e-3, true,
       "\n" + at60(" MAXIMALER ABSOLUTWERT DER REAKTIONSKRAEFTE", 0.1) + r6 + met},
      {"displacement, relative", 2, 2, 1e-3, false,
       "\n" + at60(" MAXIMALER ABSOLUTWERT DER REAKTIONSKRAEFTE", 0.1) + r6 + at60(" QUOTIENT", 5e-3) + unmet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    IABKR1 = c.kind;
    IABKR2 = c.test;
    RABKR = c.rabkr;
    ABBKRI();
    EXPECT_EQ(KRITER.get(), c.kriter);
    EXPECT_EQ(listing(), c.report);
    EXPECT_DOUBLE_EQ(GEAINK.get(), 0.4);
    EXPECT_DOUBLE_EQ(MRXINK.get(), 0.2);
    EXPECT_TRUE(KRITLM.get());
  }
}

TEST_F(NewtonControl, ASmallReactionHandsTheDecisionToTheDisplacements) {
  IABKR1 = 1;
  IABKR2 = 2;
  REAMAX = 5e-4;
  RABKR = 1e-2;
  ABBKRI();
  const std::string r3 = "\n DER MAXIMALE ABSOLUTWERT DER REAKTIONSKRAEFTE    REAMAX = " + fmt::PE(5e-4, 13, 6) +
                         "\n IST KLEINER ALS" + std::string(34, ' ') + "EPS3   = " + fmt::PE(1e-3, 13, 6) +
                         "\n DESHALB WIRD EIN ABBRUCHKRITERIUM FUER VERSCHIEBUNGEN VERWENDET.\n";
  const std::string r7 = "\n\n" + at60(" MAXIMALER ABSOLUTWERT DER RESTKRAEFTE", 2e-4) +
                         at60(" MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN", 0.2) +
                         at60(" MAXIMALER ABSOLUTWERT DER ITERATIVEN VERSCHIEBUNGEN", 1e-3) +
                         at60(" QUOTIENT", 5e-3) + " DAS ABBRUCHKRITERIUM IST ERFUELLT.\n";
  EXPECT_EQ(listing(), r3 + r7);
  EXPECT_TRUE(KRITER.get());
}

TEST_F(NewtonControl, NoIncrementalDisplacementCountsAsConvergedWithoutVerdict) {
  IABKR1 = 1;
  IABKR2 = 2;
  REAMAX = 5e-4;
  RXMAX = 5e-7;
  RBMAX = 1.0;
  GEAINK = 7.0;
  MRXINK = 8.0;
  KRITLM = false;
  ABBKRI();
  EXPECT_TRUE(KRITER.get());
  EXPECT_TRUE(KRITLM.get());
  EXPECT_EQ(GEAINK.get(), 7.0);
  EXPECT_EQ(MRXINK.get(), 8.0);
  const std::string l = listing();
  const std::string r4 = "\n DER MAXIMALE ABSOLUTWERT DER INKREMENTELLEN\n VERSCHIEBUNGEN" + std::string(35, ' ') +
                         "RXMAX  = " + fmt::PE(5e-7, 13, 6) + "\n IST KLEINER ALS" + std::string(34, ' ') +
                         "EPSDS  = " + fmt::PE(1e-6, 13, 6) + "\n DAS ABBRUCHKRITERIUM WIRD ALS ERFUELLT ANGENOMMEN.\n";
  ASSERT_GE(l.size(), r4.size());
  EXPECT_EQ(l.substr(l.size() - r4.size()), r4);
  EXPECT_FALSE(contains(l, "IST ERFUELLT"));
  EXPECT_FALSE(contains(l, "NICHT ERFUELLT"));
}

TEST_F(NewtonControl, ANonFiniteResidualIsNeverConverged) {
  IABKR1 = 1;
  IABKR2 = 1;
  RABKR = 1e30;
  RESMAX = std::nan("");
  ABBKRI();
  EXPECT_FALSE(KRITER.get());
}

TEST_F(NewtonControl, PrescribedMotionEntersInFullInTheFirstIteration) {
  model(2);
  prescribe(4, 0.0);
  ITEI = 1;
  ITLIN = 1;
  NLIN = 2;
  XLIA = 0.5;
  XLIE = 0.5;
  IABKR1 = 2;
  setValues(rfld::DofIterDisp, {2, 2, 2, 9, 2, 2});  // the solved value at unknown 4 is dropped
  setValues(tfld::DofD13, {0, 0, 0, 0.3, 0, 0}, true);
  ITSTEU();
  EXPECT_DOUBLE_EQ(BETA.get(), 0.5);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{1, 1, 1, 0.3, 1, 1}));
  EXPECT_EQ(values(rfld::DofIterDisp), (std::vector<double>{1, 1, 1, 0, 1, 1}));
  // From the second iteration on the prescribed part is not added again.
  ITEI = 2;
  ITLIN = 0;
  ITSTEU();
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{2, 2, 2, 0.3, 2, 2}));
}

TEST_F(NewtonControl, TheLimitationActsInTheFirstIterationsAndNeverEnlarges) {
  model(2);
  IBGMAX = 2;
  VBGMAX = 1.0;
  struct Case {
    int32_t itei;
    std::vector<double> du, after;
    double rbmax2;
    const char* line;
  };
  const Case cases[] = {
      {1, {3, 4, 0, 0, 0, 1}, {0.6, 0.8, 0, 0, 0, 0.2}, 5.0, " SKALIERUNGSFAKTOR DER ITERATIVEN VERSCHIEBUNGEN: "},
      {2, {0.3, 0.4, 0, 0, 0, 0}, {0.3, 0.4, 0, 0, 0, 0}, 0.5, " DIE ITERATIVEN VERSCHIEBUNGEN WERDEN NICHT SKALIERT."},
      {3, {3, 4, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itei);
    ITEI = c.itei;
    RBMAX2 = 9.0;
    setValues(rfld::DofIterDisp, c.du);
    const size_t before = listing().size();
    VERBEG();
    const std::vector<double> got = values(rfld::DofIterDisp);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.after[i], 1e-15);
    EXPECT_DOUBLE_EQ(RBMAX2.get(), c.rbmax2);
    const std::string added = listing().substr(before);
    if (c.line) {
      EXPECT_TRUE(contains(added, c.line)) << added;
    } else {
      EXPECT_EQ(added, "");
    }
  }
  const std::string l = listing();
  EXPECT_TRUE(contains(l, at60(" SKALIERUNGSFAKTOR DER ITERATIVEN VERSCHIEBUNGEN: ", 0.2)));
}

TEST_F(NewtonControl, ToolConditionOfTheRecovery) {
  struct Case {
    int32_t ifkd, ifkc, ifka;
    bool fkwklm;
    int32_t itei, flag;
  };
  const Case cases[] = {{0, 0, 0, false, 1, -1}, {0, 0, 1, false, 1, 0},  {1, 1, 1, false, 1, -1},
                        {1, 0, 1, false, 1, -1}, {1, 0, 0, true, 2, -1},  {1, 0, 0, true, 1, 0},
                        {1, 0, 1, true, 2, 0}};
  for (const Case& c : cases) {
    IFKD = c.ifkd;
    IFKC = c.ifkc;
    IFKA = c.ifka;
    FKWKLM = c.fkwklm;
    ITEI = c.itei;
    int32_t flag = 7;
    NACMOD(flag);
    EXPECT_EQ(flag, c.flag) << c.ifkd << c.ifkc << c.ifka << c.fkwklm << c.itei;
  }
}

}  // namespace
}  // namespace kovran::test
