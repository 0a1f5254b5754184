// The thickness section of a result file: its head, value lines and extremes in the
// formatted and stream forms, the 20-node hexahedra and elements without values, and the
// order of the derived steps of POSSEC (out of core as in core).
#include "Output/results/thinning_section.h"

#include <cstdio>
#include <vector>

#include "Output/derived/derived_steps.h"
#include "Output/evaluation/evaluation_variables.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "results_fixture.h"

namespace kovran {
namespace {

using test::ResultsTest;

const arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
const arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};
const IntVar VARANZ = vars::intVar("DATPOST:VARANZ");
const IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
const IntVar INKI = vars::intVar("INCITER:INKI");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string stream(double v, bool first) {
  if (v == 0.0) return " 0.0";
  char b[32];
  std::snprintf(b, sizeof b, first ? "%14.6e" : "%15.6e", v);
  return b;
}

// Thinning of element k at corner c as the double of POSDIC leaves it.
double value(int32_t k, int32_t c) { return -(k + 0.1 * c); }

struct Calls {
  std::vector<std::string> order;
};

DerivedSteps doubles(Calls& calls, bool failTransformation = false) {
  DerivedSteps a = derivedSteps();
  a.thinningValues = [&calls](int32_t m) {
    calls.order.push_back("POSDIC" + std::to_string(m));
    auto v = vmemReals(vmem::VRTMP);
    const int32_t nakel = vars::intVar("NAKEL").get();
    for (int32_t k = 1; k <= nakel; ++k)
      for (int32_t c = 1; c <= m; ++c) v[size_t(k - 1 + nakel * (c - 1))] = value(k, c);
  };
  a.stressTransformation = [&calls, failTransformation] {
    calls.order.push_back("TRASIG");
    if (failTransformation) setIstop(true);
  };
  return a;
}

TEST_F(ResultsTest, ThinningSectionInBothForms) {
  mesh(2, 1, 1);
  vars::logVar("DATPOST:DICKOK") = true;
  Calls calls;
  DerivedStepsGuard guard(doubles(calls));
  for (int32_t mode : {1, -1}) {
    IKPFLG = mode;
    INKI = mode == 1 ? 1 : 2;
    ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
    const std::string t = mode == 1 ? result("ink0001.asc") : inflate("ink0002.agz");
    std::string want;
    if (mode == 1) {
      want = "SKALARE-ELEMENTGROESSE\n 1           8\nDICKENAENDERUNG [%]\n";
      for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t c = 1; c <= 4; ++c) want += fmt::PE(value(k, c), 14, 6, 3) + " ";
        want += "\n";
      }
    } else {
      want = "SCALAR ELEMENT DATA\n1 8\nTHINNING [%]\n";
      for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t c = 1; c <= 4; ++c) want += stream(value(k, c), c == 1);
        want += "\n";
      }
    }
    EXPECT_TRUE(contains(t, want)) << mode << "\n" << t;
    EXPECT_EQ(VARANZ.get(), 2);
    EXPECT_EQ(VARNAM.get(1), "THINNING_MIN" + std::string(28, ' '));
    EXPECT_EQ(VARNAM.get(2), "THINNING_MAX" + std::string(28, ' '));
    EXPECT_EQ(VARVAL.get(1), value(2, 4));
    EXPECT_EQ(VARVAL.get(2), value(1, 1));
  }
  EXPECT_EQ(calls.order, (std::vector<std::string>{"POSDIC4", "POSDIC4"}));
}

TEST_F(ResultsTest, TwentyNodeHexahedraAndElementsWithoutValues) {
  mesh(3, 1, 1);
  intField(ifld::ElemTypeCode)(2) = vars::intVar("IHEXA3").get();
  intField(ifld::ElemI59)(3, 2) = 0;
  vars::logVar("DATPOST:DICKOK") = true;
  Calls calls;
  DerivedStepsGuard guard(doubles(calls));
  IKPFLG = 1;
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  const std::string t = result("ink0001.asc");
  std::string want = " 1           8\nDICKENAENDERUNG [%]\n";
  for (int32_t c = 1; c <= 4; ++c) want += fmt::PE(value(1, c), 14, 6, 3) + " ";
  want += "\n 0.0 0.0 0.0 0.0\n\n";
  EXPECT_TRUE(contains(t, want)) << t;
  // The zeros of the 20-node hexahedron take part in the extremes.
  EXPECT_EQ(VARVAL.get(1), value(1, 4));
  EXPECT_EQ(VARVAL.get(2), 0.0);
}

TEST_F(ResultsTest, ValuesNothingComputesStayOutOfTheExtremes) {
  mesh(3, 1, 1);
  intField(ifld::ElemTypeCode)(1) = vars::intVar("IQUAD1").get();
  intField(ifld::ElemTypeCode)(3) = vars::intVar("ITSHL4").get();
  vars::logVar("DATPOST:DICKOK") = true;
  Calls calls;
  DerivedSteps a = doubles(calls);
  a.thinningValues = [](int32_t m) {
    auto v = vmemReals(vmem::VRTMP);
    for (int32_t c = 1; c <= m; ++c) {
      v[size_t(0 + 3 * (c - 1))] = 0.0;                // the quadrilateral's zeros
      v[size_t(1 + 3 * (c - 1))] = -5.0 - c;           // a brick: -6 .. -9
      v[size_t(2 + 3 * (c - 1))] = c == 1 ? -2.0 : 0;  // the Mindlin shell: column 1 only
    }
  };
  DerivedStepsGuard guard(a);
  IKPFLG = 2;
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_EQ(VARVAL.get(1), -9.0);
  EXPECT_EQ(VARVAL.get(2), -2.0);
}

TEST_F(ResultsTest, NoElementsRegisterTheStartingExtremes) {
  mesh(1, 1, 1);
  vars::intVar("NAKEL") = 0;
  VARANZ = 0;
  ResultRecords rec(2);
  DAEBER(rec, 4);
  EXPECT_EQ(VARANZ.get(), 2);
  EXPECT_EQ(VARVAL.get(1), 1.0000000150474662E30);
  EXPECT_EQ(VARVAL.get(2), -1.0000000150474662E30);
}

TEST_F(ResultsTest, CountLineRepeatsItsLayoutAfterOneHundredAndOneIntegers) {
  mesh(1, 1, 1);
  vars::intVar("NAKSET") = 150;
  for (int32_t b = 2; b <= 150; ++b) test::TOPOLO(b, 3) = 2, test::TOPOLO(b, 4) = 0;
  ASSERT_EQ(rio::open({kResultAscUnit, (dir.path() / "counts.asc").string(), rio::Status::Replace}), 0);
  ResultRecords rec(1);
  EXPECT_EQ(POSDAE(rec, 1), 4);
  rio::close(kResultAscUnit);
  const std::string t = dir.read("counts.asc");
  std::string want = "SKALARE-ELEMENTGROESSE\n 1" + fmt::I(4, 12);
  for (int32_t b = 2; b <= 100; ++b) want += fmt::I(0, 12);
  want += "\n 0";
  for (int32_t b = 102; b <= 150; ++b) want += fmt::I(0, 12);
  want += "\nDICKENAENDERUNG [%]\n";
  EXPECT_EQ(t, want);
}

TEST_F(ResultsTest, DerivedStepsInOrderAndAFailedTransformationEndsTheSections) {
  mesh(1, 1, 1);
  IKPFLG = -1;
  vars::logVar("DATPOST:DICKOK") = true;
  vars::logVar("DATPOST:FLIEOK") = true;
  vars::logVar("DATPOST:POSELE") = true;
  vars::intVar("DATPOST:NZPOET") = 1;  // principal stresses
  vars::logVar("DATPOST:POSVKG") = true;  // vector node data, an empty list
  arrays::IntArray{arrays::arrayAt("DATPOST:NPOET")}(1, 1) = 3;
  arrays::IntArray{arrays::arrayAt("DATPOST:NPOET")}(1, 2) = 1;
  Calls calls;
  {
    DerivedStepsGuard guard(doubles(calls, true));
    INKI = 1;
    ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  }
  EXPECT_EQ(calls.order, (std::vector<std::string>{"POSDIC4", "TRASIG"}));
  EXPECT_FALSE(contains(listing(), "IS NOT AVAILABLE")) << listing();
  EXPECT_TRUE(contains(listing(), "SIND UNVOLLSTAENDIG")) << listing();
  // Without the failure every section is written.
  setIstop(false);
  DerivedStepsGuard guard(doubles(calls, false));
  INKI = 2;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_FALSE(contains(listing(), "NOT AVAILABLE")) << listing();
  EXPECT_TRUE(contains(listing(), "ink0002.agz GESICHERT.")) << listing();
}

TEST_F(ResultsTest, OutOfCoreStateReachesTheOutputCopyAsInCore) {
  mesh(2, 2, 1);
  const int64_t spe = 128, ne = 4;
  vars::intVar("MXDELG") = int32_t(spe * ne);
  RDAFL(1, rfld::ElemGroupState, int32_t(spe * ne), 1);
  std::vector<double> state(size_t(spe * ne));
  for (size_t i = 0; i < state.size(); ++i) state[i] = 0.25 * double(i) - 3.0;
  vars::logVar("DATPOST:DICKOK") = true;
  std::vector<double> copies[2];
  DerivedSteps a = derivedSteps();
  int which = 0;
  a.thinningValues = [&](int32_t) {
    auto o = vmemReals(vmem::OELGT);
    copies[which].assign(o.begin(), o.begin() + int64_t(state.size()));
  };
  DerivedStepsGuard guard(a);
  IKPFLG = -2;
  // In core: the state field itself.
  std::copy(state.begin(), state.end(), realField(rfld::ElemGroupState).span().begin());
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  // Out of core: the records of an odd increment on unit 61, the field holding other values.
  which = 1;
  vars::intVar("ELGOOC") = 1;
  ASSERT_EQ(rio::open({kStateUnitEven, (dir.path() / "job.t61").string(), rio::Status::Replace, rio::Form::Unformatted}), 0);
  RARRIO("TEST", 1, kStateUnitEven, state.data(), int64_t(state.size()));
  std::fill(realField(rfld::ElemGroupState).span().begin(), realField(rfld::ElemGroupState).span().end(), 9.0);
  INKI = 3;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_EQ(copies[0], state);
  EXPECT_EQ(copies[1], state);
}

}  // namespace
}  // namespace kovran
