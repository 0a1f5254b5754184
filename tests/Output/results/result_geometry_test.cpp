// Geometry file of the deformable bodies.
#include "Output/results/result_geometry.h"

#include <gtest/gtest.h>

#include "results_fixture.h"

namespace kovran {
namespace {

using test::ResultsTest;

constexpr IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

class Geometry : public ResultsTest {
 protected:
  // The deformable geometry of one full output in text stream form.
  std::string geometryText() {
    IKPFLG = -1;
    INKI = 1;
    EXPECT_EQ(run([] { POSAUS(3); }), -1) << messages();
    return inflate("ndf0001.agz");
  }
  void collapse(int32_t e, std::initializer_list<std::pair<int, int>> same) {
    for (auto [a, b] : same) intField(ifld::ElemNodes)(e, a) = intField(ifld::ElemNodes)(e, b);
  }
};

TEST_F(Geometry, BodiesCoordinatesAndConstraintCodes) {
  mesh(1, 1, 1);
  const auto free = intField(ifld::DofI18);
  free(4) = 0, free(6) = 0;                 // node 2: directions 1 and 3
  free(7) = 0, free(8) = 0, free(9) = 0;    // node 3: all
  realField(rfld::ElemThickness)(1) = 1.25;
  const std::string t = geometryText();
  EXPECT_EQ(t.substr(0, t.find("COORDINATES")),
            std::string("1 5\nZwei Wuerfel\n1\n64 4\n0 0 0 0\n") +
            "GEOMETRY OF DEFORMABLE BODIES\n1\n" +
            "BLECH_B" + std::string(24, ' ') + "1.2500  DC04" + std::string(41, ' ') + "0.0000\n" +
                "1 1\n1 8\n");
  EXPECT_TRUE(contains(t, "COORDINATES\n8\n3\n"
                          " 0.0 0.0 0.0 0 0\n"
                          "  1.000000e+00 0.0 0.0 0 13\n"
                          " 0.0   1.000000e+00 0.0 0 123\n"))
      << t;
  EXPECT_TRUE(contains(t, "CONNECTIVITIES\n1\n64 1 2 4 3 5 6 8 7\n")) << t;
  for (const char* absent : {"TRANSFORMATION MATRIX", "TYING CONDITIONS", "NODAL LOAD", "DAMPING"})
    EXPECT_FALSE(contains(t, absent)) << absent;
  EXPECT_EQ(t.substr(t.size() - 4), "END\n");
}

TEST_F(Geometry, FormattedFileUsesItsEditDescriptors) {
  mesh(1, 1, 1);
  IKPFLG = 1;
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  const std::string t = result("ndf0001.asc");
  EXPECT_TRUE(contains(t, "GEOMETRIE DEFORMIERBARER KOERPER\n    1\n")) << t;
  EXPECT_TRUE(contains(t, "KNOTENGEOMETRIE\n        8\n    3\n"
                          " 0.000000E+000  0.000000E+000  0.000000E+000 0   0\n"))
      << t;
  EXPECT_TRUE(contains(t, "INZIDENZTAFEL\n        1\n 64 1 2 4 3 5 6 8 7\n")) << t;
  EXPECT_EQ(t.substr(t.size() - 5), "ENDE\n");
}

// The transformation number's field is two wider than the digits of the matrix count, so a
// blank stays between it and z with and without matrices.
struct NodeLineCase {
  int32_t matrices, number;
  const char* tail;
};

class NodeLine : public Geometry, public ::testing::WithParamInterface<NodeLineCase> {};

TEST_P(NodeLine, KeepsABlankBeforeTheTransformationNumber) {
  const NodeLineCase c = GetParam();
  mesh(1, 1, 1);
  if (c.matrices > 0) RDAFL(1, rfld::FieldR49, c.matrices, 9);
  intField(ifld::NodeI49)(1) = c.number;
  IKPFLG = 1;
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  const std::string t = result("ndf0001.asc");
  EXPECT_TRUE(contains(t, std::string("KNOTENGEOMETRIE\n        8\n    3\n"
                                      " 0.000000E+000  0.000000E+000  0.000000") +
                              c.tail))
      << t;
}

INSTANTIATE_TEST_SUITE_P(Geometry, NodeLine,
                         ::testing::Values(NodeLineCase{0, 0, "E+000 0   0\n"}, NodeLineCase{1, 1, "E+000 1   0\n"},
                                           NodeLineCase{9, 9, "E+000 9   0\n"},
                                           NodeLineCase{12, 12, "E+000 12   0\n"},
                                           NodeLineCase{12, 3, "E+000  3   0\n"}));

TEST(ResultRecords, FieldWidthIsTwoMoreThanTheWholePartOfTheLogarithm) {
  const std::pair<int64_t, int32_t> cases[] = {{0, 2}, {1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {12345, 6}};
  for (auto [n, w] : cases) EXPECT_EQ(fieldWidth(n), w) << n;
}

TEST_F(Geometry, WedgesHaveTheirOwnGroupAndConnectivity) {
  mesh(2, 1, 1);
  collapse(1, {{4, 1}, {8, 5}});
  collapse(2, {{4, 1}, {8, 5}});
  AKTABR(2);
  std::string t = geometryText();
  EXPECT_TRUE(contains(t, "Zwei Wuerfel\n1\n34 3\n0 0 0 0\n")) << t;
  const auto& e = elements[0];
  EXPECT_TRUE(contains(t, "CONNECTIVITIES\n2\n34 " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " +
                              std::to_string(e[2]) + " " + std::to_string(e[4]) + " " + std::to_string(e[5]) +
                              " " + std::to_string(e[6]) + "\n"))
      << t;
  // One plain element besides the wedge: both lines, one group more.
  mesh(2, 1, 1);
  collapse(1, {{4, 1}, {8, 5}});
  AKTABR(2);
  resultSwitches() = ResultSwitches{};
  t = geometryText();
  EXPECT_TRUE(contains(t, "Zwei Wuerfel\n2\n34 3\n64 4\n0 0 0 0\n")) << t;
}

TEST_F(Geometry, LongBodyNamesEndInB) {
  mesh(1, 1, 1);
  test::SETNAM.set(1, "ABCDEFGHIJKLMNOPQRSTUVWX");
  std::string t = geometryText();
  EXPECT_TRUE(contains(t, "\nABCDEFGHIJKLMNOPQRSTUV_B  ")) << t;
  test::SETNAM.set(1, "ABCDEFGHIJKLMNOPQRSTUVW");
  resultSwitches() = ResultSwitches{};
  t = geometryText();
  EXPECT_TRUE(contains(t, "\nABCDEFGHIJKLMNOPQRSTUV_B  ")) << t;  // a blank at 24 only: cut as well
}

TEST_F(Geometry, OptionalSectionsWhenUsed) {
  mesh(1, 1, 1);
  RDAFL(1, rfld::FieldR49, 1, 9);
  for (int c = 1; c <= 9; ++c) realField(rfld::FieldR49)(1, c) = c == 1 || c == 5 || c == 9 ? 1.0 : 0.0;
  intField(ifld::NodeI49)(2) = 1;
  vars::intVar("NVERBE") = 1;
  IDAFL(1, ifld::FieldI112, 1, 4);
  IDAFL(1, ifld::FieldI75, 1, 2);
  intField(ifld::FieldI112)(1, 1) = 3, intField(ifld::FieldI112)(1, 2) = 4;
  intField(ifld::FieldI75)(1, 2) = 7;
  realField(rfld::DofR43)(6) = -2.5;  // node 2, direction 3
  const std::string t = geometryText();
  EXPECT_TRUE(contains(t, "  1.000000e+00 0.0 0.0 1 0\n")) << t;
  EXPECT_TRUE(contains(t, "TRANSFORMATION MATRIX\n1\n  1.000000e+00 0.0 0.0 0.0   1.000000e+00 0.0 0.0 0.0   "
                          "1.000000e+00\n"))
      << t;
  EXPECT_TRUE(contains(t, "TYING CONDITIONS\n1\n3 4 0 0 7\n")) << t;
  EXPECT_TRUE(contains(t, "NODAL LOAD\n1\n2 1  0.0 0.0  -2.500000e+00\n")) << t;
  EXPECT_FALSE(contains(t, "DAMPING"));
}

}  // namespace
}  // namespace kovran

namespace kovran {
namespace {

// One tool of two facets stored as halves of a quadrilateral, moved by a translation.
TEST_F(Geometry, RigidBodiesAndTheirTransformation) {
  mesh(1, 1, 1);
  vars::intVar("NASSET") = 1;
  arrays::TextArray{arrays::arrayAt("SETINFO:SESNAM")}.set(1, "STEMPEL");
  const arrays::IntArray tosolo{arrays::arrayAt("SETINFO:TOSOLO")}, toloin{arrays::arrayAt("SETINFO:TOLOIN")};
  tosolo(1, 1) = 1, tosolo(1, 2) = 4, tosolo(1, 3) = 1, tosolo(1, 4) = 2;
  toloin(1, 1) = 1, toloin(1, 2) = 1;
  const arrays::RealArray wstar{arrays::arrayAt("WERKZEUG:WSTAR")};
  wstar.set(1, 4, 1.5), wstar.set(1, 5, 2.0), wstar.set(1, 6, 3.0);
  vars::intVar("NAPNT") = 4, vars::intVar("NAPAT") = 2, vars::intVar("NAPATV") = 1;
  IDAFL(1, ifld::ToolFacetNodes, 2, 3);
  IDAFL(1, ifld::FieldI101, 2, 1);
  RDAFL(1, rfld::PointR65, 4, 3);
  const int32_t facets[2][3] = {{1, 2, 3}, {3, 4, 1}};
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < 3; ++c) intField(ifld::ToolFacetNodes)(f + 1, c + 1) = facets[f][c];
  intField(ifld::FieldI101)(1) = 1, intField(ifld::FieldI101)(2) = 3;
  realField(rfld::PointR65)(2, 1) = 2.0;
  geometryText();
  EXPECT_EQ(inflate("nst0001.agz"),
            "1 5\nGEOMETRY OF RIGID BODIES\n1\nSTEMPEL_T\n1 1\n1 4\n"
            "COORDINATES\n4\n3\n 0.0 0.0 0.0\n  2.000000e+00 0.0 0.0\n 0.0 0.0 0.0\n 0.0 0.0 0.0\n"
            "CONNECTIVITIES\n1\n2 1 2 3 4\nEND\n");
  const std::string head = inflate("ink0001.agz");
  EXPECT_TRUE(contains(head, "\nTRANSFORMATION\nFILENAME\nnst0001.agz\nSTEMPEL_T\n"
                             " 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0"
                             "   1.50000000e+00   2.00000000e+00   3.00000000e+00 1.0\n"))
      << head;
  EXPECT_TRUE(contains(listing(), " STARRE  KOERPER FUER DAS INKREMENT      1 IN job.erg/nst0001.agz GESICHERT."));
  // Bending output: identity for every tool.
  vars::logVar("POSBIE") = true;
  RDAFL(1, rfld::ToolPointCoords, 4, 3);
  INKI = 2;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_TRUE(contains(inflate("ink0002.agz"),
                       "nst0002.agz\nSTEMPEL_T\n 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0\n"));
}

}  // namespace
}  // namespace kovran
