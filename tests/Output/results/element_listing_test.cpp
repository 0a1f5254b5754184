#include "Output/results/element_listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../Output/results/results_fixture.h"
#include "Model/setup_actions.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "startup/standard_setup_actions.h"

using namespace kovran;
using kovran::test::GRPINF;
using kovran::test::TYPINF;

namespace {

const arrays::IntArray ELVAUS{arrays::arrayAt("SETINFO:ELVAUS")};
const arrays::IntArray NSETEA{arrays::arrayAt("SETINFO:NSETEA")};
const arrays::TextArray ELLIST{arrays::arrayAt("SETINFO:ELLIST")};
const arrays::TextArray LAGEN{arrays::arrayAt("SETINFO:LAGEN")};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Lines of element values (they begin with the element number or 12 blanks and an IP).
std::vector<std::string> valueLines(const std::string& text) {
  std::vector<std::string> v;
  for (const auto& l : lines(text))
    if (l.size() > 15 && l[15] == ' ' && l.find("ELEMENT") == std::string::npos && l.find("J O B") == std::string::npos && l[1] != '-' && l[1] != '*' &&
        l[1] != '.' && (l[14] != ' ' || l.substr(0, 15) == std::string(15, ' ')))
      v.push_back(l);
  return v;
}

std::string values(std::initializer_list<double> v) {
  std::string s;
  for (double x : v) s += " " + fmt::PE(x, 13, 6);
  return s;
}

// The six numbers of a value line from column 16.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line.substr(15));
  for (double x; in >> x;) v.push_back(x);
  return v;
}
void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << k;
}

// The element listing over the result fixture's hexahedra: one request on body 1.
class ElementListing : public test::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    vars::intVar("NELAUS") = 1;
    vars::intVar("AKELVA") = 3;
    NSETEA(1) = 1;
  }
  // The group's state: NE elements of LAYERS x NIP points, NVAR state variables, NCOMP
  // components; FILL(element, layer, point, index) the stored values.
  void state(int32_t type, int32_t nip, int32_t layers, int32_t nvar,
             const std::function<double(int32_t, int32_t, int32_t, int32_t)>& fill) {
    const int32_t ne = vars::intVar("NAKEL").get();
    TYPINF(1, 3) = nip, TYPINF(1, 4) = nvar, TYPINF(1, 5) = 6, TYPINF(1, 13) = layers;
    GRPINF(1, 1) = type;
    IDAFL(1, ifld::ElemNumMapA, ne, 1);
    for (int32_t e = 1; e <= ne; ++e) intField(ifld::ElemNumMapA)(e) = e;
    const int32_t rec = (12 + nvar) * nip * layers;
    RDAFL(1, rfld::ElemGroupState, ne * rec, 1);
    auto s = realField(rfld::ElemGroupState);
    for (int32_t e = 1; e <= ne; ++e)
      for (int32_t l = 1; l <= layers; ++l)
        for (int32_t p = 1; p <= nip; ++p)
          for (int32_t j = 1; j <= 12 + nvar; ++j)
            s(int64_t(e - 1) * rec + ((l - 1) * nip + (p - 1)) * (12 + nvar) + j) = fill(e, l, p, j);
  }
  std::string show(int32_t code, const char* elements = "", const char* layers = "ALL") {
    for (int q = 1; q <= 3; ++q) ELVAUS(1, q) = q == code ? -1 : 0;
    ELLIST.set(1, elements);
    LAGEN.set(1, layers);
    rio::rewind(kListing);
    ELELST();
    return listing();
  }
  SetupActionsGuard actions{standardSetupActions()};
};

TEST_F(ElementListing, StoredStrainsOfTheNonlinearBrickWithLayersAndPoints) {
  mesh(2, 1, 1);
  // C = I at every point of the undeformed brick.
  state(6, 4, 2, 4, [](int32_t e, int32_t l, int32_t p, int32_t j) {
    return j >= 7 && j <= 9 ? 1.0 : j > 12 ? 100.0 * e + 10.0 * l + p : 0.0;
  });
  const std::string t = show(2);
  const auto l = lines(t);
  EXPECT_NE(t.find(" E L E M E N T G R O E S S E N   F U R   D A S I N K R E M E N T :       0\n " +
                   std::string(65, '-') + "\n"),
            std::string::npos);
  EXPECT_NE(t.find("\n D E H N U N G E N\n -----------------\n\n ELEMENT SCHICHT IP    C11           C22  "),
            std::string::npos);
  const auto v = valueLines(t);
  ASSERT_EQ(v.size(), 16u);  // 2 elements x 2 layers x 4 points
  EXPECT_EQ(v[0], "       1   1  1" + values({1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(v[1], std::string(12, ' ') + "  2" + values({1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(v[4].substr(0, 15), "       1   2  1");
  EXPECT_EQ(v[8].substr(0, 15), "       2   1  1");
  // Layer 2 only of element 2; the state variables as stored.
  const auto w = valueLines(show(3, "2", "2"));
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0], "       2   2  1" + values({221, 221, 221, 221}));
}

TEST_F(ElementListing, AllLayersAreEachBlocksOwnInAndOutOfCore) {
  mesh(2, 1, 1);
  // Element 1 in a block of 2 layers, element 2 in one of 3 layers; 1 point, 1 variable.
  state(6, 1, 2, 1, [](int32_t, int32_t, int32_t, int32_t) { return 0.0; });
  for (int c = 1; c <= 15; ++c) TYPINF(2, c) = TYPINF(1, c);
  TYPINF(1, 2) = 1, TYPINF(1, 7) = 1, TYPINF(1, 8) = 1, TYPINF(1, 9) = 1;
  TYPINF(2, 1) = 2, TYPINF(2, 2) = 1, TYPINF(2, 7) = 1, TYPINF(2, 8) = 1, TYPINF(2, 9) = 1, TYPINF(2, 13) = 3;
  GRPINF(2, 1) = 6;
  vars::intVar("NAKBLK") = 2;
  const int32_t point = 13;
  RDAFL(1, rfld::ElemGroupState, 5 * point, 1);
  for (int32_t l = 1; l <= 5; ++l) realField(rfld::ElemGroupState)(l * point) = 10.0 * l;  // the variable
  const std::string inCore = show(3);
  const auto v = valueLines(inCore);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[1], "       1   2  1" + values({20}));
  EXPECT_EQ(v[2], "       2   1  1" + values({30}));
  EXPECT_EQ(v[4], "       2   3  1" + values({50}));
  // The same from the unit: block 2's record follows block 1's.
  const std::vector<double> all(realField(rfld::ElemGroupState).span().begin(),
                                realField(rfld::ElemGroupState).span().end());
  ASSERT_EQ(rio::open({kStateUnitOdd, (dir.path() / "job.t60").string(), rio::Status::Replace, rio::Form::Unformatted}),
            0);
  RARRIO("TEST", 1, kStateUnitOdd, const_cast<double*>(all.data()), 2 * point);
  RARRIO("TEST", 1, kStateUnitOdd, const_cast<double*>(all.data()) + 2 * point, 3 * point);
  RDAFL(1, rfld::ElemGroupState, 3 * point, 1);
  vars::intVar("ELGOOC") = 1;
  EXPECT_EQ(show(3, "2 1"), [&] {
    // Element 2 first, then element 1: the earlier record read again.
    const auto l = lines(inCore);
    std::string t;
    size_t k = 0;
    for (; k < l.size() && l[k].rfind("       1   1", 0) != 0; ++k) t += l[k] + "\n";
    const size_t first = k;
    for (k = first + 2; k < l.size(); ++k) t += l[k] + "\n";
    for (k = first; k < first + 2; ++k) t += l[k] + "\n";
    return t;
  }());
}

TEST_F(ElementListing, ALayerBeyondTheElementStops) {
  mesh(1, 1, 1);
  state(6, 4, 5, 4, [](int32_t, int32_t, int32_t, int32_t) { return 0.0; });
  EXPECT_EQ(test::stopStatusOf([&] { show(1, "", "6"); }), 6);
  const std::string m = messages();
  EXPECT_NE(m.find(" The layer number       6"), std::string::npos) << m;
  EXPECT_NE(m.find(" is not valid for the type of element "), std::string::npos) << m;
}

TEST_F(ElementListing, ManyStateVariablesWrapAtColumnSixteen) {
  mesh(1, 1, 1);
  state(6, 1, 1, 40, [](int32_t, int32_t, int32_t, int32_t j) { return j > 12 ? double(j - 12) : 0.0; });
  const std::string t = show(3);
  const auto l = lines(t);
  std::string head;
  for (const auto& x : l)
    if (x.rfind(" ELEMENT SCHICHT IP", 0) == 0) head = x;
  EXPECT_EQ(head.size(), 19u + 40 * 14 - 6);
  EXPECT_EQ(head.substr(19, 14), "   VAR 1      ");
  const auto v = valueLines(t);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].size(), 15u + 35 * 14);
  EXPECT_EQ(v[1], std::string(15, ' ') + values({36, 37, 38, 39, 40}));
}

TEST_F(ElementListing, LinearBrickPushesStressesForwardAndLogsItsStrains) {
  mesh(1, 1, 1);
  // Stretch 2 in x: F = diag(2, 1, 1); S11 = 1 gives 4; E11 = 1.5 gives 1/2 ln 4.
  for (int32_t n = 1; n <= 8; ++n) realField(rfld::DofR36)(3 * (n - 1) + 1) = realField(rfld::NodeCoords)(n, 1);
  state(7, 8, 1, 0, [](int32_t, int32_t, int32_t, int32_t j) {
    return j == 1 ? 1.0 : j == 4 ? 0.5 : j == 7 ? 1.5 : 0.0;
  });
  const auto s = valueLines(show(1));
  ASSERT_EQ(s.size(), 8u);
  for (const auto& x : s) expectNear(numbers(x), {4, 0, 0, 1, 0, 0}, 1e-12);
  const auto e = valueLines(show(2));
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[7].substr(15), values({0.5 * std::log(4.0), 0, 0, 0, 0, 0}));
  // Undeformed: the identity frame and zero strains.
  for (int32_t d = 1; d <= 24; ++d) realField(rfld::DofR36)(d) = 0.0;
  state(7, 8, 1, 0, [](int32_t, int32_t, int32_t, int32_t j) { return j == 2 ? 3.0 : 0.0; });
  EXPECT_EQ(valueLines(show(1))[0].substr(15), values({0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(valueLines(show(2))[0].substr(15), values({0, 0, 0, 0, 0, 0}));
}

TEST_F(ElementListing, ShellOffTheXYPlaneTurnsItsStressesThroughItsOwnThickness) {
  mesh(1, 1, 1);
  // A triangular shell standing in the x-z plane: lower face nodes 1-3, upper face 4-6
  // one thickness further in y (so nodes 1 and 4 share their z).
  const double x[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}};
  for (int n = 0; n < 6; ++n) {
    intField(ifld::ElemNodes)(1, n + 1) = n + 1;
    for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(n + 1, c + 1) = x[n][c];
  }
  TYPINF(1, 14) = 6, TYPINF(1, 15) = 6, TYPINF(1, 16) = 0;
  RDAFL(1, rfld::ElemOutputData, 6, 1);
  const double a[6] = {-1, -1, 1, 0, 0, 1};  // in-plane derivatives of the corner functions
  for (int j = 0; j < 6; ++j) realField(rfld::ElemOutputData)(j + 1) = a[j];
  state(4, 1, 1, 0, [](int32_t, int32_t, int32_t, int32_t j) { return j <= 3 ? double(j) : 0.0; });
  // g1 = x, g2 = z, g3 = y: S11, S22, S33 land on x, z, y.
  const auto v = valueLines(show(1));
  ASSERT_EQ(v.size(), 1u);
  expectNear(numbers(v[0]), {1, 3, 2, 0, 0, 0}, 1e-14);
}

TEST_F(ElementListing, OutOfCoreEqualsInCore) {
  mesh(3, 1, 1);
  TYPINF(1, 7) = 1, TYPINF(1, 8) = 1, TYPINF(1, 9) = 3;  // one element per record
  state(6, 4, 2, 4, [](int32_t e, int32_t l, int32_t p, int32_t j) { return 1000.0 * e + 100.0 * l + 10.0 * p + j; });
  std::string inCore;
  ASSERT_EQ(test::stopStatusOf([&] { inCore = show(3, "3 1 2"); }), -1) << messages();
  const std::vector<double> all(realField(rfld::ElemGroupState).span().begin(),
                                realField(rfld::ElemGroupState).span().end());
  // The records of the even increment on unit 60, the state field a buffer of one.
  ASSERT_EQ(rio::open({kStateUnitOdd, (dir.path() / "job.t60").string(), rio::Status::Replace, rio::Form::Unformatted}),
            0);
  const int64_t rec = int64_t(all.size()) / 3;
  for (int k = 0; k < 3; ++k) RARRIO("TEST", 1, kStateUnitOdd, const_cast<double*>(all.data()) + k * rec, rec);
  RDAFL(1, rfld::ElemGroupState, rec, 1);
  vars::intVar("ELGOOC") = 1;
  std::string ooc;
  ASSERT_EQ(test::stopStatusOf([&] { ooc = show(3, "3 1 2"); }), -1) << messages();
  EXPECT_EQ(ooc, inCore);
}

// 1/2 ln C as the text of DEHTRA builds it: the isolated eigenvalue by Newton's method
// on the deviatoric cubic, the other two from it, then Sylvester's formula.
Tensor6 halfLogByCubic(const double c6[6]) {
  const double C[3][3] = {{c6[0], c6[3], c6[4]}, {c6[3], c6[1], c6[5]}, {c6[4], c6[5], c6[2]}};
  const double m = (C[0][0] + C[1][1] + C[2][2]) / 3.0;
  double D[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = C[i][j] - (i == j ? m : 0.0);
  double j2 = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) j2 += D[i][j] * D[i][j];
  const double j3 = D[0][0] * (D[1][1] * D[2][2] - D[1][2] * D[2][1]) - D[0][1] * (D[1][0] * D[2][2] - D[1][2] * D[2][0]) +
                    D[0][2] * (D[1][0] * D[2][1] - D[1][1] * D[2][0]);
  double x = 0.76 * std::sqrt(j2) * (j3 < 0 ? -1.0 : 1.0);
  for (int k = 0; k < 10; ++k) {
    const double step = (x * x * x - 0.5 * j2 * x - j3) / (3 * x * x - 0.5 * j2);
    if (x - step == x) break;
    x -= step;
  }
  const double q = std::max(0.0, j2 / 2 - 0.75 * x * x);
  const double l[3] = {m + x, m + std::sqrt(q) - x / 2, m - std::sqrt(q) - x / 2};
  Tensor6 out{};
  const int idx[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 6; ++k) {
    double s = 0.0;
    for (int a = 0; a < 3; ++a) {
      // Projection (C - lb I)(C - lc I) / ((la - lb)(la - lc)).
      const int b = (a + 1) % 3, c = (a + 2) % 3;
      double p = 0.0;
      for (int r = 0; r < 3; ++r)
        p += (C[idx[k][0]][r] - (idx[k][0] == r ? l[b] : 0.0)) * (C[r][idx[k][1]] - (r == idx[k][1] ? l[c] : 0.0));
      s += std::log(l[a]) * p / ((l[a] - l[b]) * (l[a] - l[c]));
    }
    out[size_t(k)] = 0.5 * s;
  }
  return out;
}

TEST_F(ElementListing, HalfLogOfCAgreesWithTheCubicToThePrintedDigits) {
  struct Case {
    int32_t type;
    std::vector<double> stored;
    std::vector<double> c;  // the C it stands for
  };
  const double e = std::exp(1.0);
  const std::vector<Case> cases = {
      {4, {e * e, std::pow(e, 4), 1, 0, 0, 0}, {}},
      {6, {1.3, 0.9, 1.1, 0.2, -0.1, 0.05}, {1.3, 0.9, 1.1, 0.2, -0.1, 0.05}},
      {7, {0.15, -0.05, 0.05, 0.2, -0.1, 0.05}, {1.3, 0.9, 1.1, 0.2, -0.1, 0.05}},
      {9, {2.0, 0.5, 1.2, 0.3, 0, 0}, {2.0, 0.5, 1.2, 0.3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Tensor6 got = DEHTRA(c.stored.data(), 6, c.type);
    if (c.c.empty()) {
      expectNear({got[0], got[1], got[2], got[3], got[4], got[5]}, {1, 2, 0, 0, 0, 0}, 1e-13);
      continue;
    }
    const Tensor6 want = halfLogByCubic(c.c.data());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fmt::PE(got[size_t(k)], 13, 6), fmt::PE(want[size_t(k)], 13, 6)) << k;
  }
}

}  // namespace
