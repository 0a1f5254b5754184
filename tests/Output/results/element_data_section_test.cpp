// The scalar element and node sections: names and heads, values in both forms, the
// evaluation variables by layer, items a block does not carry, the wedge, the strain
// preparation, the contact area and the contact pressure.
#include "Output/results/element_data_section.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Model/element_group.h"
#include "Output/derived/derived_steps.h"
#include "Output/results/result_files.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "results_fixture.h"

namespace kovran {
namespace {

using test::ResultsTest;

const arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
const arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};
const arrays::IntArray NPOET{arrays::arrayAt("DATPOST:NPOET")};
const arrays::IntArray NMERK{arrays::arrayAt("DATPOST:NMERK")};
const arrays::IntArray NLTYP{arrays::arrayAt("DATPOST:NLTYP")};
const IntVar VARANZ = vars::intVar("DATPOST:VARANZ");
const IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
const IntVar INKI = vars::intVar("INCITER:INKI");
const IntVar LAYSKA = vars::intVar("DATPOST:LAYSKA");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }
std::string pad(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

std::string stream(double v, bool first) {
  if (v == 0.0) return " 0.0";
  char b[32];
  std::snprintf(b, sizeof b, first ? "%14.6e" : "%15.6e", v);
  return b;
}

// The yield stress of element k at corner c as the double of POSFLC leaves it.
double yield(int32_t layer, int32_t k, int32_t c) { return 100.0 * layer + 10.0 * k + c; }

struct Calls {
  std::vector<std::string> order;
};

// POSFLC marks the elements in MARKED (all when empty).
DerivedSteps doubles(Calls& calls, std::vector<int32_t> marked = {}) {
  DerivedSteps a = derivedSteps();
  a.stressTransformation = [&calls] { calls.order.push_back("TRASIG"); };
  a.yieldStresses = [&calls, marked](int32_t layer) {
    calls.order.push_back("POSFLC" + std::to_string(layer));
    const int32_t nakel = vars::intVar("NAKEL").get();
    TDAFL(0, tfld::FieldD6, nakel, 1);
    const auto mark = FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6);
    auto v = vmemReals(vmem::VRTMP);
    std::fill(v.begin(), v.end(), 0.0);
    for (int32_t k = 1; k <= nakel; ++k) {
      mark(k) = marked.empty() || std::find(marked.begin(), marked.end(), k) != marked.end();
      for (int32_t c = 1; c <= 4 && mark(k); ++c) v[size_t(k - 1 + nakel * (c - 1))] = yield(layer, k, c);
    }
  };
  // Principal values of element k, corner c, value i: kind 1000 + 100 i + 10 k + c (the
  // third of kind 2 is 0.5); element 2 unmarked.
  a.principalValues = [&calls](int32_t kind, int32_t layer, int32_t columns, bool, bool logarithmic, int32_t* marks) {
    calls.order.push_back("POSHWC" + std::to_string(kind) + "/" + std::to_string(layer) + "/" +
                          std::to_string(columns) + (logarithmic ? "/log" : "") +
                          (vars::logVar("DATPOST:EPSPRZ").get() ? "/%" : ""));
    const int32_t nakel = vars::intVar("NAKEL").get();
    auto v = vmemReals(vmem::VRTMP);
    std::fill(v.begin(), v.end(), -5.0);
    for (int32_t c = 1; c <= 4; ++c)
      for (int32_t i = 1; i <= 3; ++i)
        v[size_t(nakel * (3 * c - 4 + i))] = i == 3 && kind == 2 ? 0.5 : 1000.0 * kind + 100 * i + 10 + c;
    marks[0] = 1;
  };
  a.logStrains = [&calls] {
    calls.order.push_back("TLNEPS");
    auto o = vmemReals(vmem::OELGT);
    for (double& x : o) x = 0.5 * std::log(std::max(x, 1e-8));
  };
  return a;
}

TEST(ElementDataNames, NamesOfTheItems) {
  EXPECT_EQ(itemName(true, 2, 1), "FLIESS-S1");
  EXPECT_EQ(itemName(false, 3, 1), "STRESS33-S1");
  EXPECT_EQ(itemName(false, 8, 1), "STRAIN22-S1");
  EXPECT_EQ(itemName(false, 29, 1), "KAPPA1-S1");
  EXPECT_EQ(itemName(true, 2, 12), "FLIESS-S12");
  EXPECT_EQ(itemName(false, 12, 3), "STRAIN23-S3");
  EXPECT_EQ(itemName(true, 3, 1), "");
}

TEST_F(ResultsTest, LayerNamesOfTheEvaluationVariables) {
  const struct {
    int32_t layers, layer;
    const char* name;
  } cases[] = {{5, 1, "BOT"}, {5, 3, "MID"}, {5, 5, "TOP"}, {5, 2, ""}, {5, 4, ""}, {1, 1, "BOT"},
               {2, 2, "MID"}, {3, 3, "TOP"}, {0, 1, "BOT"}, {12, 12, "TOP"}};
  for (const auto& c : cases) {
    LAYSKA = c.layers;
    EXPECT_EQ(layerName(c.layer), c.name) << c.layers << " " << c.layer;
  }
}

class ElementData : public ResultsTest {
 protected:
  // Two bricks, stresses and C of every point of element e: S11 = 10 e + p, C11 = 1.21.
  void SetUp() override {
    ResultsTest::SetUp();
    mesh(2, 1, 1);
    vars::logVar("DATPOST:POSELE") = true;
    vars::intVar("MXDELG") = 256;
    RDAFL(1, rfld::ElemGroupState, 256, 1);
    auto s = realField(rfld::ElemGroupState);
    for (int32_t e = 0; e < 2; ++e)
      for (int32_t p = 0; p < 8; ++p) {
        const int64_t at = 128 * e + 16 * p + 1;
        s(at) = 10.0 * (e + 1) + p;
        s(at + 6) = 1.21, s(at + 7) = s(at + 8) = 0.9;
        s(at + 15) = 0.01 * (e + 1) + 0.001 * p;  // KAPPA1, the last further value
      }
    LAYSKA = 2;
    // The point records of the fixture's blocks: 4 further values, 6 components.
    const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
    TYPSTD(6 + 3 * vars::intVar("MXELTY").get(), 3) = 4;
  }
  void item(bool first, int32_t j, int32_t code, int32_t layer) {
    const arrays::IntArray& l = first ? NPOET : NMERK;
    l(j, 1) = code, l(j, 2) = layer;
    if (first) vars::intVar("DATPOST:NZPOET") = j;
    else vars::intVar("DATPOST:NZMERK") = j;
    if (!first) NLTYP(1, j) = code == 29 ? 16 : code;  // layer 1
  }
  std::string output(int32_t mode, Calls& calls, std::vector<int32_t> marked = {}) {
    DerivedStepsGuard guard(doubles(calls, marked));
    IKPFLG = mode;
    INKI = INKI.get() + 1;
    EXPECT_EQ(run([] { POSAUS(3); }), -1) << messages();
    char n[16];
    std::snprintf(n, sizeof n, "ink%04d", INKI.get());
    if (mode == 1) return result(std::string(n) + ".asc");
    if (mode == 2) return result(std::string(n) + ".bin");
    return inflate(std::string(n) + (mode == -1 ? ".agz" : ".bgz"));
  }
};

TEST_F(ElementData, YieldStressInBothFormsWithItsVariables) {
  vars::logVar("DATPOST:FLIEOK") = true;
  item(true, 1, 2, 1);
  Calls calls;
  for (int32_t mode : {1, -1}) {
    const std::string t = output(mode, calls);
    std::string want;
    if (mode == 1) {
      want = "SKALARE-ELEMENTGROESSE\n 1           8\nFLIESS-S1\n";
      for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t c = 1; c <= 4; ++c) want += fmt::PE(yield(1, k, c), 12, 4, 3) + " ";
        want += "\n";
      }
    } else {
      want = "SCALAR ELEMENT DATA\n1 8\nFLIESS-S1\n";
      for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t c = 1; c <= 4; ++c) want += stream(yield(1, k, c), c == 1);
        want += "\n";
      }
    }
    EXPECT_TRUE(contains(t, want)) << mode << "\n" << t;
    ASSERT_EQ(VARANZ.get(), 2);
    EXPECT_EQ(VARNAM.get(1), pad("YIELDSTRESS_BOT_MIN"));
    EXPECT_EQ(VARNAM.get(2), pad("YIELDSTRESS_BOT_MAX"));
    EXPECT_EQ(VARVAL.get(1), yield(1, 1, 1));
    EXPECT_EQ(VARVAL.get(2), yield(1, 2, 4));
  }
  EXPECT_EQ(calls.order, (std::vector<std::string>{"TRASIG", "POSFLC1", "TRASIG", "POSFLC1"}));
}

TEST_F(ElementData, VariablesByLayerFullTableAndNoElements) {
  item(true, 1, 2, 1);
  item(true, 2, 2, 2);
  Calls calls;
  LAYSKA = 3;  // layer 2 is MID
  output(2, calls);
  ASSERT_EQ(VARANZ.get(), 4);
  EXPECT_EQ(VARNAM.get(3), pad("YIELDSTRESS_MID_MIN"));
  EXPECT_EQ(VARVAL.get(4), yield(2, 2, 4));
  LAYSKA = 4;  // layer 2 is none: the section is still written, nothing registered
  const std::string t = output(1, calls);
  EXPECT_TRUE(contains(t, "FLIESS-S2\n")) << t;
  EXPECT_EQ(VARANZ.get(), 2);
  // Only element 2 takes part; then none.
  output(2, calls, {2});
  EXPECT_EQ(VARVAL.get(1), yield(1, 2, 1));
  output(2, calls, {0});
  EXPECT_EQ(VARVAL.get(1), 1.0000000150474662E30);
  EXPECT_EQ(VARVAL.get(2), -1.0000000150474662E30);
}

TEST_F(ElementData, AFullTableStoresNeitherNamesNorExtremes) {
  item(true, 1, 2, 1);
  VDAFL(vmem::VRTMP, 2 * 27);
  ASSERT_EQ(rio::open({kResultAscUnit, (dir.path() / "x.asc").string(), rio::Status::Replace}), 0);
  for (int32_t k = 1; k <= 100; ++k) VARNAM.set(k, "X"), VARVAL.set(k, 7.0);
  Calls calls;
  DerivedStepsGuard guard(doubles(calls));
  for (int32_t n : {100, 99}) {
    VARANZ = n;
    ResultRecords r(1);
    POSSKE(r);
    EXPECT_EQ(VARANZ.get(), 100);
  }
  EXPECT_EQ(VARNAM.get(99), "X" + std::string(39, ' '));
  EXPECT_EQ(VARVAL.get(99), 7.0);
  EXPECT_EQ(VARNAM.get(100), pad("YIELDSTRESS_BOT_MIN"));
  EXPECT_EQ(VARVAL.get(100), yield(1, 1, 1));  // the minimum in its own entry
  rio::close(kResultAscUnit);
}

TEST_F(ElementData, SecondListComponentsZerosOfBlocksWithoutTheItemAndTheWedge) {
  item(false, 1, 1, 1);   // STRESS11
  item(false, 2, 7, 1);   // STRAIN11
  item(false, 3, 29, 1);  // KAPPA1
  Calls calls;
  std::string t = output(1, calls);
  auto line = [](double a, double b, double c, double d) {
    return fmt::PE(a, 12, 4, 3) + " " + fmt::PE(b, 12, 4, 3) + " " + fmt::PE(c, 12, 4, 3) + " " +
           fmt::PE(d, 12, 4, 3) + " \n";
  };
  EXPECT_TRUE(contains(t, "STRESS11-S1\n" + line(10, 11, 12, 13) + line(20, 21, 22, 23))) << t;
  EXPECT_TRUE(contains(t, "STRAIN11-S1\n" + line(1.21, 1.21, 1.21, 1.21))) << t;  // C as stored
  EXPECT_TRUE(contains(t, "KAPPA1-S1\n" + line(0.01, 0.011, 0.012, 0.013)));
  EXPECT_EQ(VARVAL.get(1), 0.01);
  EXPECT_EQ(VARVAL.get(2), 0.023);
  // The block carries no KAPPA1 in another layer: zeros, out of the extremes.
  NLTYP(1, 3) = 0;
  intField(ifld::ElemI59)(2, 1) = 1;  // element 2 a wedge: three values
  intField(ifld::ElemI59)(2, 2) = 3;
  const std::vector<double> state(realField(rfld::ElemGroupState).span().begin(),
                                  realField(rfld::ElemGroupState).span().end());
  t = output(1, calls);
  EXPECT_TRUE(contains(t, "STRESS11-S1\n" + line(10, 11, 12, 13) + fmt::PE(21, 12, 4, 3) + " " +
                              fmt::PE(21, 12, 4, 3) + " " + fmt::PE(23, 12, 4, 3) + " \n"))
      << t;
  EXPECT_TRUE(contains(t, "KAPPA1-S1\n 0.0 0.0 0.0 0.0\n 0.0 0.0 0.0\n")) << t;
  EXPECT_EQ(VARVAL.get(1), 1.0000000150474662E30);
  const auto after = realField(rfld::ElemGroupState).span();
  EXPECT_TRUE(std::equal(state.begin(), state.end(), after.begin()));  // the run's state unchanged
}

TEST_F(ElementData, StrainPreparationRunsOnceBeforeTheSecondList) {
  vars::logVar("DATPOST:LEPSOK") = true;
  item(true, 1, 2, 1);
  item(false, 1, 7, 1);
  item(false, 2, 8, 1);
  Calls calls;
  const std::string t = output(-2, calls);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"POSFLC1", "TLNEPS"}));
  const std::string name = std::string("\x0c\0\0\0", 4) + "STRAIN11-S1 ";  // the stream pads to 4 bytes
  const size_t at = t.find(name);
  ASSERT_NE(at, std::string::npos);
  double v[8];
  std::memcpy(v, t.data() + at + name.size(), 64);
  for (double x : v) EXPECT_EQ(x, 0.5 * std::log(1.21));
}

TEST_F(ElementData, PrincipalValuesTheirNamesVariablesAndTheStrainPreparation) {
  vars::logVar("DATPOST:LEPSOK") = true;
  item(true, 1, 3, 1);
  item(true, 2, 6, -3);  // per cent, before the preparation
  item(true, 3, 6, 1);
  item(true, 4, 6, -1);  // per cent of the logarithmic strains
  LAYSKA = 3;
  Calls calls;
  const std::string t = output(1, calls);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"POSHWC1/1/81", "POSHWC2/3/81/%", "TLNEPS", "POSHWC2/1/81/log",
                                                   "POSHWC2/1/81/log/%"}));
  auto lines = [](int32_t kind) {
    std::string l;
    for (int32_t c = 1; c <= 4; ++c)
      for (int32_t i = 1; i <= 3; ++i)
        l += fmt::PE(i == 3 && kind == 2 ? 0.5 : 1000.0 * kind + 100 * i + 10 + c, 12, 4, 3) + " ";
    l += "\n";
    for (int32_t c = 1; c <= 12; ++c) l += fmt::PE(0.0, 12, 4, 3) + " ";  // not written: zeros
    return l + "\n";
  };
  EXPECT_TRUE(contains(t, "SKALARE-ELEMENTGROESSE\n 3          24\n1.HAUPTSPANNUNG-S1\n2.HAUPTSPANNUNG-S1\n"
                          "3.HAUPTSPANNUNG-S1\n" + lines(1)))
      << t;
  EXPECT_TRUE(contains(t, "1.HAUPTVERZERRUNG-S3 [%]\n2.HAUPTVERZERRUNG-S3 [%]\n3.HAUPTVERZERRUNG-S3 [%]\n" +
                              lines(2)))
      << t;
  EXPECT_TRUE(contains(t, "3.HAUPTVERZERRUNG-S1\n" + lines(2))) << t;
  // PSTRESS (BOT), PSTRAIN of layer 3 (TOP), layer 1 twice: 6 + 8 + 8 + 8 entries.
  ASSERT_EQ(VARANZ.get(), 30);
  const char* stress[6] = {"PSTRESS1_BOT_MIN", "PSTRESS1_BOT_MAX", "PSTRESS2_BOT_MIN",
                           "PSTRESS2_BOT_MAX", "PSTRESS3_BOT_MIN", "PSTRESS3_BOT_MAX"};
  const double sv[6] = {1111, 1114, 1211, 1214, 1311, 1314};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(VARNAM.get(i + 1), pad(stress[i]));
    EXPECT_EQ(VARVAL.get(i + 1), sv[i]);
  }
  EXPECT_EQ(VARNAM.get(7), pad("PSTRAIN1_TOP_MIN"));
  EXPECT_EQ(VARVAL.get(7), 2111);
  EXPECT_EQ(VARNAM.get(12), pad("PSTRAIN3_TOP_MAX"));
  EXPECT_EQ(VARVAL.get(12), 0.5);
  EXPECT_EQ(VARNAM.get(13), pad("FLCDIST_TOP_MIN"));
  EXPECT_EQ(VARNAM.get(14), pad("FLCDIST_TOP_MAX"));
  // No forming-limit points: 100 at every corner.
  EXPECT_EQ(VARVAL.get(13), 100.0);
  EXPECT_EQ(VARVAL.get(14), 100.0);
}

TEST_F(ElementData, FormingLimitDistanceOnTheCurve) {
  const arrays::IntArray FLCPTS{arrays::arrayAt("DATPOST:FLCPTS")};
  const arrays::RealArray FLCP1{arrays::arrayAt("DATPOST:FLCP1")}, FLCP2{arrays::arrayAt("DATPOST:FLCP2")};
  const int32_t mat = ElementGroup(1).materialSet() >= 1 ? ElementGroup(1).materialSet() : 1;
  ElementGroup(1).set(GroupInfo::MaterialSet, mat);
  item(true, 1, 6, 1);
  // e1 = 2111 + ..., e2 = 2211 + ... at the corners of element 1; curve points (X, Y).
  struct Row {
    const char* what;
    std::vector<std::pair<double, double>> curve;
    double lo, hi;
  };
  // On the segment (2000, 1000)-(3000, 3000): Y = 2 e2 - 3000.
  auto dist = [](double e1, double e2, double y) { (void)e2; return 100.0 * e1 / y; };
  const std::vector<Row> rows = {
      {"two points", {{2000, 1000}, {3000, 3000}}, dist(2114, 2214, 2 * 2214 - 3000), dist(2111, 2211, 2 * 2211 - 3000)},
      {"below the curve's start: the first segment extrapolated",
       {{2300, 1600}, {2400, 1800}, {2500, 2000}},
       dist(2114, 2214, 2 * 2214 - 3000), dist(2111, 2211, 2 * 2211 - 3000)},
      {"one point: its major strain", {{0, 4000}}, 100.0 * 2111 / 4000, 100.0 * 2114 / 4000},
      {"a limit at or below 0", {{0, 0}}, 100.0, 100.0},
  };
  for (const Row& r : rows) {
    FLCPTS(mat) = int32_t(r.curve.size());
    for (size_t j = 0; j < r.curve.size(); ++j) {
      FLCP2.set(int64_t(j + 1), mat, r.curve[j].first);
      FLCP1.set(int64_t(j + 1), mat, r.curve[j].second);
    }
    Calls calls;
    output(2, calls);
    ASSERT_EQ(VARANZ.get(), 8) << r.what;
    EXPECT_NEAR(VARVAL.get(7), r.lo, 1e-9) << r.what;
    EXPECT_NEAR(VARVAL.get(8), r.hi, 1e-9) << r.what;
  }
}

TEST_F(ElementData, ContactAreaInBothForms) {
  vars::logVar("DATPOST:KONTOK") = true;
  IDAFL(1, ifld::NodeContactFaces, 12, 2);
  IDAFL(1, ifld::NodeI72, 12, 1);
  intField(ifld::NodeContactFaces)(3, 1) = 5;
  intField(ifld::NodeI72)(4, 1) = 1;  // counts only with MKDEF
  Calls calls;
  std::string t = output(1, calls);
  std::string want = "SKALARE-KNOTENGROESSE\n 1       12\nKONTAKTZONEN\n0\n0\n2\n";
  for (int i = 4; i <= 12; ++i) want += "0\n";
  EXPECT_TRUE(contains(t, want)) << t;
  vars::intVar("GLSTEUR:MKDEF") = 1;
  t = output(-1, calls);
  want = "SCALAR NODE DATA\n1 12\nCONTACT AREA\n 0.0\n 0.0\n" + stream(2.0, true) + "\n" + stream(2.0, true) + "\n 0.0\n";
  EXPECT_TRUE(contains(t, want)) << t;
}

// Contact pressure: one body of 120 nodes, node 3 with force -5 on area 2.
class ContactPressure : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    nodes({120});
  }
  void nodes(std::vector<int32_t> bodies) {
    int32_t n = 0;
    for (size_t b = 0; b < bodies.size(); ++b) test::TOPOLO(int32_t(b + 1), 2) = bodies[b], n += bodies[b];
    vars::intVar("NAKSET") = int32_t(bodies.size());
    vars::intVar("NAKKN") = n;
    IDAFL(1, ifld::NodeContactFaces, n, 2);
    IDAFL(1, ifld::NodeDofStart, n + 1, 1);
    RDAFL(1, rfld::NodeR7, n, 1);
    RDAFL(1, rfld::DofR45, 3 * n, 1);
    for (int32_t k = 1; k <= n + 1; ++k) intField(ifld::NodeDofStart)(k) = 3 * (k - 1);
  }
  std::string write(int32_t mode) {
    ASSERT_OPEN();
    {
      ResultRecords rec(mode);
      POSKDR(rec);
    }
    rio::close(kResultAscUnit);
    return dir.read("p.asc");
  }
  void ASSERT_OPEN() {
    ASSERT_EQ(rio::open({kResultAscUnit, (dir.path() / "p.asc").string(), rio::Status::Replace}), 0);
  }
};

TEST_F(ContactPressure, FormattedRecord) {
  intField(ifld::NodeContactFaces)(3, 1) = 4;
  realField(rfld::NodeR7)(3) = 2.0;
  realField(rfld::DofR45)(7) = -5.0;
  vars::realVar("KONTAKT:NAKLOS") = 0.1;
  const std::string t = write(1);
  std::string want = "SKALARE-KNOTENGROESSE\n 1      120\nKONTAKT-DRUCKSPANNUNG\n";
  for (int32_t k = 1; k <= 120; ++k) want += k == 3 ? " 0.25000000E+01\n" : fmt::E(0.0, 15, 8) + "\n";
  EXPECT_EQ(t, want);
}

TEST_F(ContactPressure, FreeNodesZeroAreaAndTheLowerBound) {
  for (int32_t k = 1; k <= 4; ++k) intField(ifld::NodeContactFaces)(k, 1) = 1;
  realField(rfld::NodeR7)(1) = 0.0, realField(rfld::DofR45)(1) = -5.0;  // no division
  realField(rfld::NodeR7)(2) = 1.0, realField(rfld::DofR45)(4) = 3.0;   // tensile force
  realField(rfld::NodeR7)(3) = 0.5, realField(rfld::DofR45)(7) = -0.01;
  realField(rfld::NodeR7)(5) = 1.0, realField(rfld::DofR45)(13) = -9.0;  // free node
  const struct {
    double low;
    double p[5];
  } cases[] = {{0.0, {0, 0, 0.02, 0, 0}}, {0.1, {0, 0.1, 0.1, 0, 0}}};
  for (const auto& c : cases) {
    vars::realVar("KONTAKT:NAKLOS") = c.low;
    const std::string t = write(1);
    std::string want = "SKALARE-KNOTENGROESSE\n 1      120\nKONTAKT-DRUCKSPANNUNG\n";
    for (int32_t k = 1; k <= 120; ++k) want += fmt::E(k <= 5 ? c.p[k - 1] : 0.0, 15, 8) + "\n";
    EXPECT_EQ(t, want) << c.low;
    EXPECT_FALSE(contains(t, "-0.")) << t;
  }
}

TEST_F(ContactPressure, CountsOfTwoBodies) {
  nodes({120, 80});
  const std::string t = write(1);
  const std::string head = "SKALARE-KNOTENGROESSE\n 1      120       80\nKONTAKT-DRUCKSPANNUNG\n";
  EXPECT_EQ(t.substr(0, head.size()), head);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 203);
}

}  // namespace
}  // namespace kovran
