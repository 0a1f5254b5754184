// The vector sections: nodal vectors by code with their heads and the entries that leave
// no trace, the tying forces, the uplift forces by node, and the passes of the principal
// vectors with the third vector.
#include "Output/results/vector_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Model/element_group.h"
#include "Model/setup_actions.h"
#include "Output/derived/derived_steps.h"
#include "Output/results/result_files.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "results_fixture.h"

namespace kovran {
namespace {

using test::ResultsTest;

const arrays::IntArray PVEK{arrays::arrayAt("DATPOST:PVEK")};
const arrays::IntArray PTRI{arrays::arrayAt("DATPOST:PTRI")};
const IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }
std::string three(double a, double b, double c) {
  return fmt::PE(a, 12, 4, 3) + " " + fmt::PE(b, 12, 4, 3) + " " + fmt::PE(c, 12, 4, 3) + "\n";
}

class VectorSections : public ResultsTest {
 protected:
  // The sections of POSVKN alone in a formatted file.
  std::string write() {
    const std::string p = (dir.path() / "v.asc").string();
    EXPECT_EQ(rio::open({kResultAscUnit, p, rio::Status::Replace}), 0);
    {
      ResultRecords rec(1);
      POSVKN(rec, false);
    }
    rio::close(kResultAscUnit);
    return dir.read("v.asc");
  }
  void entries(std::vector<int32_t> codes) {
    vars::intVar("DATPOST:NPOVEK") = int32_t(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) PVEK(int64_t(i + 1)) = codes[i];
  }
};

TEST_F(VectorSections, NodeVectorsByCodeAndTheEntriesWithoutData) {
  mesh(1, 1, 1);  // 8 nodes
  auto r41 = realField(rfld::DofR41), r42 = realField(rfld::DofR42);
  for (int32_t d = 1; d <= 24; ++d) r41(d) = 10.0 * d, r42(d) = d;
  intField(ifld::DofI18)(4) = 0;  // node 2, x: no support, the force as it stands
  RDAFL(0, rfld::DofPressureLoad, 1, 1);  // no pressure loads
  // Contact forces in global axes as the frames leave them; node 1 alone in contact.
  SetupActions a = setupActions();
  a.globalNodalVector = [](int32_t field, double* t) {
    for (int32_t d = 1; d <= 24; ++d) t[d - 1] = field == rfld::DofR45 ? 100.0 + d : 0.0;
  };
  SetupActionsGuard guard(a);
  IDAFL(0, ifld::NodeContactFaces, 8, 1);
  intField(ifld::NodeContactFaces)(1) = 5;
  entries({6, 1, 3});
  const std::string t = write();
  EXPECT_FALSE(contains(t, "DRUCKLAST")) << t;
  std::string want = "VEKTOR-KNOTENGROESSE\n 1" + fmt::I(24, 9) + "\nREAKTIONSKRAFT\n" + three(9, 18, 27) +
                     three(40, 45, 54);
  EXPECT_TRUE(contains(t, want)) << t;
  want = "KONTAKTKRAFT\n" + three(101, 102, 103) + "0.0 0.0 0.0\n";
  EXPECT_TRUE(contains(t, want)) << t;
}

TEST_F(VectorSections, TyingForceOfASingleEntryAtItsOwnFreedom) {
  mesh(1, 1, 1);
  vars::intVar("GLSTEUR:NVERBE") = 1;
  vars::intVar("GLSTEUR:BEDEVE") = 2;
  vars::realVar("GLSTEUR:VMODUL") = 2.0;
  IDAFL(0, ifld::FieldI73, 3, 1);
  IDAFL(0, ifld::FieldI74, 3, 1);
  RDAFL(0, rfld::FieldR74, 3, 1);
  RDAFL(0, rfld::DofR9, 24, 1);
  auto first = intField(ifld::FieldI73), dof = intField(ifld::FieldI74);
  auto coef = realField(rfld::FieldR74), u = realField(rfld::DofR36), s = realField(rfld::DofR9);
  // Condition 1: the single entry at freedom 5; condition 2: freedoms 7 and 8 into 7.
  first(1) = 1, first(2) = 2, first(3) = 4;
  dof(1) = 5, dof(2) = 7, dof(3) = 8;
  coef(1) = 0.5, coef(2) = 1.5, coef(3) = -1.0;
  for (int32_t d = 1; d <= 24; ++d) u(d) = 0.1 * d, s(d) = 10.0 + d;
  const std::vector<double> w = tyingForces();
  ASSERT_EQ(w.size(), 24u);
  for (int32_t d = 1; d <= 24; ++d) {
    double want = 0.0;
    if (d == 5) want = 15.0 * 2.0 * 0.5 * 0.5;
    if (d == 7) want = 17.0 * 2.0 * (1.5 * 0.7 - 1.0 * 0.8);
    EXPECT_NEAR(w[size_t(d - 1)], want, 1e-12) << d;
  }
}

TEST_F(VectorSections, UpliftForcesAreReadNodeByNode) {
  mesh(1, 1, 1, {8, 7, 6, 5, 4, 3, 2, 1});
  vars::logVar("GLSTEUR:LASTPL") = true;
  RDAFL(0, rfld::BeadR187, 8, 3);
  auto f = realField(rfld::BeadR187);
  for (int32_t n = 1; n <= 8; ++n)
    for (int32_t c = 1; c <= 3; ++c) f(n, c) = 10.0 * n + c;
  entries({10});
  const std::string t = write();
  EXPECT_TRUE(contains(t, "ERHEBUNGSKRAFT\n" + three(81, 82, 83) + three(71, 72, 73))) << t;
}

TEST_F(VectorSections, PassesByElementType) {
  mesh(1, 1, 1);
  const struct {
    int32_t type, stresses, strains;
  } rows[] = {{1, 2, 2}, {5, 3, 2}, {2, 3, 2}, {8, 2, 3}, {6, 3, 3}, {33, 3, 3}};
  for (const auto& r : rows) {
    ElementGroup(1).set(GroupInfo::Type, r.type);
    EXPECT_EQ(vectorPasses(1), r.stresses) << r.type;
    EXPECT_EQ(vectorPasses(2), r.strains) << r.type;
  }
}

TEST_F(VectorSections, PrincipalVectorsInTheirPasses) {
  mesh(2, 1, 1);  // two bricks, four corners each
  VDAFL(vmem::VRTMP, 2 * 27);
  VDAFL(vmem::VETMP, 2 * 27);
  VDAFL(vmem::VBRKB, 2 * 81);
  vars::intVar("DATPOST:NPOTRI") = 1;
  PTRI(1, 1) = 1, PTRI(1, 2) = 2;
  int32_t calls = 0;
  DerivedSteps a = derivedSteps();
  // Element 1: corner c first vector (c, 0, 0), second (0, 2c, 0), values (10c, 20c, 30c);
  // corner 4 has parallel vectors. Element 2 not written.
  a.principalValues = [&calls](int32_t kind, int32_t layer, int32_t columns, bool vector, bool, int32_t* marks) {
    ++calls;
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(columns, 27);
    EXPECT_TRUE(vector);
    auto v1 = vmemReals(vmem::VRTMP), v2 = vmemReals(vmem::VETMP), b = vmemReals(vmem::VBRKB);
    std::fill(v1.begin(), v1.end(), 9.0);
    std::fill(v2.begin(), v2.end(), 9.0);
    std::fill(b.begin(), b.end(), 9.0);
    for (int32_t c = 1; c <= 4; ++c)
      for (int32_t k = 0; k < 3; ++k) {
        v1[size_t(2 * (3 * c - 3 + k))] = k == 0 ? c : 0.0;
        v2[size_t(2 * (3 * c - 3 + k))] = c == 4 ? (k == 0 ? 1.0 : 0.0) : (k == 1 ? 2.0 * c : 0.0);
        b[size_t(2 * (3 * c - 3 + k))] = 10.0 * (k + 1) * c;
      }
    marks[0] = 1;
  };
  DerivedStepsGuard guard(a);
  const std::string t = write();
  EXPECT_EQ(calls, 1);
  std::string want = "MULTI-VEKTOR-ELEMENTGROESSE\n 3" + fmt::I(32, 12) + "\nHAUPTSPANNUNGEN-S2\n";
  auto line = [](const std::vector<double>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += fmt::PE(v[i], 12, 4, 3) + (i + 1 < v.size() ? " " : "");
    return s + "\n";
  };
  const std::vector<double> zeros(16, 0.0);
  want += line({1, 0, 0, 10, 2, 0, 0, 20, 3, 0, 0, 30, 4, 0, 0, 40}) + line(zeros);
  want += line({0, 2, 0, 20, 0, 4, 0, 40, 0, 6, 0, 60, 1, 0, 0, 80}) + line(zeros);
  // The third vector: the unit normal of the first two times the third value; parallel
  // vectors give the undivided (zero) cross product.
  want += line({0, 0, 30, 30, 0, 0, 60, 60, 0, 0, 90, 90, 0, 0, 0, 120}) + line(zeros);
  EXPECT_TRUE(contains(t, want)) << t;
}

}  // namespace
}  // namespace kovran
