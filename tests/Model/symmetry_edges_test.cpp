// The symmetry edges of a coupled membrane: the elements with an edge between marked
// nodes, edges inside the sheet removed, the listing of marked nodes on no edge and of
// nodes whose prescribed translations do not fit the symmetry plane.
#include "Model/symmetry_edges.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/sheet_body.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

constexpr IntVar NAKSY = vars::intVar("MEMBRAN:NAKSY");
constexpr LogVar MITSYM = vars::logVar("MEMBRAN:MITSYM");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

class SymmetryEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    test::freshDataFields(40000);
    listing.reset();
    listing = std::make_unique<test::UnitFile>(96, "lst", "t.out");
  }
  // The triangles of SHEET (nodes from 1), every unknown free, the marks of MARKED.
  void mesh(const test::FlatSheet& sheet, const std::vector<int32_t>& marked) {
    const int32_t nn = int32_t(sheet.nodes.size()), ne = int32_t(sheet.triangles.size());
    vars::intVar("NAKKN").set(nn);
    vars::intVar("NAKEL").set(ne);
    vars::intVar("NSYSFR").set(3 * nn);
    RDAFL(1, rfld::NodeCoords, nn, 3);
    IDAFL(1, ifld::ElemNodes, ne, 3);
    IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
    IDAFL(1, ifld::DofI18, 3 * nn, 1);
    IDAFL(1, ifld::NodeI17, nn, 1);
    IDAFL(1, ifld::NodeI49, nn, 1);
    for (int32_t n = 1; n <= nn; ++n) {
      for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(n, c + 1) = sheet.nodes[size_t(n - 1)][size_t(c)];
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      for (int d = 1; d <= 3; ++d) intField(ifld::DofI18)(3 * (n - 1) + d) = 1;
    }
    for (int32_t e = 1; e <= ne; ++e)
      for (int c = 0; c < 3; ++c) intField(ifld::ElemNodes)(e, c + 1) = sheet.triangles[size_t(e - 1)][size_t(c)] + 1;
    for (int32_t n : marked) intField(ifld::NodeI17)(n) = 1;
    MITSYM = true;
    // One body SHEET of every node and element.
    vars::intVar("SETINFO:NAKSET").set(1);
    arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "SHEET");
    const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
    topolo(1, 1) = 1, topolo(1, 2) = nn, topolo(1, 3) = 1, topolo(1, 4) = ne;
    IDAFL(1, ifld::NodeNumMapB, nn, 1);
    IDAFL(1, ifld::NodeI107, nn, 1);
    for (int32_t n = 1; n <= nn; ++n) intField(ifld::NodeNumMapB)(n) = n, intField(ifld::NodeI107)(n) = 100 + n;
  }
  static void hold(int32_t n, int d) { intField(ifld::DofI18)(3 * (n - 1) + d) = 0; }
  static std::vector<std::array<int32_t, 6>> table() {
    std::vector<std::array<int32_t, 6>> t;
    for (int32_t i = 1; i <= NAKSY.get(); ++i) {
      std::array<int32_t, 6> r{};
      for (int c = 0; c < 6; ++c) r[size_t(c)] = intField(ifld::SymNodeData)(i, c + 1);
      t.push_back(r);
    }
    return t;
  }
  std::unique_ptr<test::UnitFile> listing;
};

// A quarter sheet of 4 x 4 cells with its symmetry edges on x = 0 (x held) and y = 0
// (y held): eight edge elements of one edge each, every node on an edge and fitting.
TEST_F(SymmetryEdges, AQuarterSheetWithBothEdgesBuilt) {
  const test::FlatSheet s = test::gridSheet(4, 4);
  std::vector<int32_t> marked;
  for (int i = 0; i <= 4; ++i) {
    marked.push_back(s.grid(0, i) + 1);
    if (i > 0) marked.push_back(s.grid(i, 0) + 1);
  }
  mesh(s, marked);
  for (int i = 0; i <= 4; ++i) hold(s.grid(0, i) + 1, 1), hold(s.grid(i, 0) + 1, 2);
  BAUSYM(1);
  EXPECT_EQ(NAKSY.get(), 8);
  for (const auto& r : table()) {
    EXPECT_EQ(r[1], 1);
    const auto& a = s.nodes[size_t(r[2] - 1)], &b = s.nodes[size_t(r[3] - 1)];
    EXPECT_TRUE((a[0] == 0 && b[0] == 0) || (a[1] == 0 && b[1] == 0)) << r[0];
    EXPECT_LT(r[2], r[3]);
  }
  EXPECT_TRUE(MITSYM.get());
  const std::string t = listing->text();
  EXPECT_TRUE(contains(t, "\n ANZAHL DER SYMMETRIE-ELEMENTE                           :             8\n")) << t;
  EXPECT_TRUE(contains(t, "\n\n BIEGEWIRKUNG DER SYMMETRIE-RANDBEDINGUNGEN VOLLSTAENDIG EINGEBAUT.\n")) << t;
  EXPECT_TRUE(contains(t, "\n\n ALLE SYMMETRIEKNOTEN HABEN SINNVOLLE RANDBEDINGUNGEN.\n")) << t;
}

// The corner triangle with three marked corners and its neighbour across the diagonal:
// the diagonal lies inside the sheet, the corner keeps its two outer edges, the
// neighbour has none left.
TEST_F(SymmetryEdges, AnEdgeTwoElementsShareLeavesBoth) {
  const test::FlatSheet s = test::cellSheet({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
  test::FlatSheet t = s;
  t.triangles = {{0, 1, 3}, {1, 2, 3}};
  mesh(t, {1, 2, 4});
  hold(1, 1), hold(1, 2), hold(2, 2), hold(4, 1);
  BAUSYM(1);
  ASSERT_EQ(NAKSY.get(), 1);
  EXPECT_EQ(table()[0], (std::array<int32_t, 6>{1, 2, 1, 2, 1, 4}));
}

TEST_F(SymmetryEdges, NodesOnNoEdgeAndTranslationsThatDoNotFitAreListedOnce) {
  // No element with two marked corners: nothing at all.
  const test::FlatSheet s = test::gridSheet(2, 1);
  mesh(s, {1, 3});
  BAUSYM(1);
  EXPECT_EQ(NAKSY.get(), 0);
  EXPECT_FALSE(MITSYM.get());
  EXPECT_EQ(listing->text(), "");
  // The edge x = 0 of a 2 x 2 sheet (nodes 1, 4, 7) and a lone mark at node 9: node 9 is
  // on no edge; node 4, on two edges, holds y only and is listed once.
  SetUp();
  const test::FlatSheet u = test::gridSheet(2, 2);
  mesh(u, {1, 4, 7, 9});
  hold(1, 1), hold(4, 2), hold(7, 1);
  BAUSYM(1);
  EXPECT_EQ(NAKSY.get(), 2);
  const std::string t = listing->text();
  EXPECT_TRUE(contains(t, "\n\n FUER FOLGENDE KNOTEN KONNTE KEINE SYMMETRIE- RANDBEDINGUNG EINGEBAUT WERDEN:\n"
                          "\n   KNOTEN    109 DES SETS SHEET"))
      << t;
  EXPECT_TRUE(contains(t, "\n\n FUER FOLGENDE SYMMETRIEKNOTEN WURDE KEINE SINNVOLLE\n"
                          " VERSCHIEBUNGSRANDBEDINGUNG BENUTZERSEITIG DEFINIERT:\n\n   KNOTEN    104 DES SETS SHEET"))
      << t;
  size_t lines = 0;
  for (size_t at = t.find("   KNOTEN "); at != std::string::npos; at = t.find("   KNOTEN ", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << t;
  // MODE 0: the table and its count, no check.
  SetUp();
  mesh(u, {1, 4, 7, 9});
  BAUSYM(0);
  EXPECT_GT(NAKSY.get(), 0);
  const std::string m = listing->text();
  EXPECT_TRUE(contains(m, " ANZAHL DER SYMMETRIE-ELEMENTE")) << m;
  EXPECT_FALSE(contains(m, "KNOTEN")) << m;
}

}  // namespace
}  // namespace kovran
