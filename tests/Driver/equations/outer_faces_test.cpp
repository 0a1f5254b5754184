// Outer face list: shared faces vanish, shells keep their side faces, partial matches of
// quadrilaterals, plane meshes, the graph it leaves, and the stops on bad element data.
#include "Driver/equations/outer_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ElementLoops/element_partition.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

using Face = std::array<int32_t, 5>;

struct FaceList {
  std::vector<Face> faces;
  int32_t nafla = 0;
};

int32_t code(const char* name) {
  if (std::string(name) == "IHEXA1") return vars::intVar("IHEXA1").get();
  if (std::string(name) == "IQSHL1") return vars::intVar("IQSHL1").get();
  if (std::string(name) == "ITRIA1") return vars::intVar("ITRIA1").get();
  if (std::string(name) == "IQUAD1") return vars::intVar("IQUAD1").get();
  if (std::string(name) == "ITETA1") return vars::intVar("ITETA1").get();
  return 99;
}

// Nodes per type code as the element tables give them.
std::vector<int32_t> typnod() {
  std::vector<int32_t> t(50, 0);
  for (const char* n : {"IHEXA1", "IQSHL1"}) t[size_t(code(n) - 1)] = 8;
  t[size_t(code("ITRIA1") - 1)] = 3;
  t[size_t(code("IQUAD1") - 1)] = 4;
  t[size_t(code("ITETA1") - 1)] = 4;
  return t;
}

FaceList beltop(const std::vector<std::vector<int32_t>>& el, const std::vector<int32_t>& types,
                int32_t nfrow = 0) {
  const int32_t n = int32_t(el.size()), ncols = 8;
  int32_t nnodes = 0;
  std::vector<int32_t> nodes(size_t(n) * ncols, 0);
  for (int32_t i = 0; i < n; ++i)
    for (size_t j = 0; j < el[size_t(i)].size(); ++j) {
      nodes[j * n + size_t(i)] = el[size_t(i)][j];
      nnodes = std::max(nnodes, el[size_t(i)][j]);
    }
  vars::intVar("NAKEL").set(n);
  vars::intVar("NAKKN").set(nnodes);
  if (nfrow == 0) nfrow = int32_t(faceTableRows(types.data(), n));
  std::vector<int32_t> f(size_t(nfrow) * 6, 0);
  const auto tn = typnod();
  BELTOP(nodes.data(), n, ncols, types.data(), f.data(), nfrow, tn.data(), 50);
  FaceList r;
  r.nafla = vars::intVar("NAFLA").get();
  for (int32_t k = 0; k < r.nafla; ++k)
    r.faces.push_back({f[size_t(k)], f[size_t(nfrow + k)], f[size_t(2 * nfrow + k)], f[size_t(3 * nfrow + k)],
                       f[size_t(4 * nfrow + k)]});
  return r;
}

class OuterFaces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { startupDataBase(); }
  void TearDown() override { GRFFRE(); }
};

TEST_F(OuterFaces, TwoHexahedraLoseTheirSharedFace) {
  int32_t nn = 0;
  auto el = test::hexElements(2, 1, 1, nn);
  FaceList r = beltop(el, {code("IHEXA1"), code("IHEXA1")});
  EXPECT_EQ(r.nafla, 10);
  for (const Face& f : r.faces) {
    EXPECT_GT(f[3], 0) << "every outer face is a whole quadrilateral";
    const std::vector<int32_t> corners = {f[0], f[1], f[2], f[3]};
    const bool shared =
        std::is_permutation(corners.begin(), corners.end(), std::vector<int32_t>{2, 5, 8, 11}.begin());
    EXPECT_FALSE(shared);
  }
  EXPECT_EQ(graphNeighbours(1), (std::vector<int32_t>{2}));
  EXPECT_EQ(graphNeighbours(2), (std::vector<int32_t>{1}));
}

TEST_F(OuterFaces, CasesOfSingleElementsAndPlaneMeshes) {
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> el;
    std::vector<int32_t> types;
    int32_t nafla;
  };
  int32_t nn = 0;
  auto shell = test::hexElements(1, 1, 1, nn);
  auto plane = test::quadElements(3, 2, nn);
  std::vector<Case> cases = {
      {"quadrilateral shell", shell, {code("IQSHL1")}, 6},
      {"membrane", {{4, 9, 2}}, {code("ITRIA1")}, 1},
      {"plane mesh", plane, std::vector<int32_t>(6, code("IQUAD1")), 6},
  };
  for (const Case& c : cases) {
    FaceList r = beltop(c.el, c.types);
    EXPECT_EQ(r.nafla, c.nafla) << c.name;
    GRFFRE();
  }
  FaceList r = beltop(shell, {code("IQSHL1")});
  // Top and bottom carry the element, the four side faces its negative number.
  for (const Face& f : r.faces) {
    const int32_t lo = std::min({f[0], f[1], f[2], f[3]}), hi = std::max({f[0], f[1], f[2], f[3]});
    const bool side = lo <= 4 && hi >= 5;  // nodes 1-4 the bottom, 5-8 the top
    EXPECT_EQ(f[4], side ? -1 : 1) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
  }
  EXPECT_EQ(std::count_if(r.faces.begin(), r.faces.end(), [](const Face& f) { return f[4] == 1; }), 2);
  FaceList m = beltop({{4, 9, 2}}, {code("ITRIA1")});
  EXPECT_EQ(m.faces[0], (Face{2, 4, 9, 0, 1}));
}

// A tetrahedron on one triangle of a hexahedron's quadrilateral: an unmatched first row
// stays as the whole quadrilateral, an unmatched second row is dropped.
TEST_F(OuterFaces, PartlyMatchedQuadrilaterals) {
  const std::vector<std::vector<int32_t>> hex = {
      {1, 2, 3, 4, 5, 6, 7, 8}};  // bottom rows (1, 4, 3, 2), (1, 3, 2, -1)
  FaceList second = beltop({hex[0], {1, 3, 2, 9}}, {code("IHEXA1"), code("ITETA1")});
  EXPECT_EQ(second.nafla, 9);
  EXPECT_NE(std::find(second.faces.begin(), second.faces.end(), Face{1, 4, 3, 2, 1}), second.faces.end());
  GRFFRE();
  FaceList first = beltop({hex[0], {1, 4, 3, 9}}, {code("IHEXA1"), code("ITETA1")});
  EXPECT_EQ(first.nafla, 8);
  for (const Face& f : first.faces) EXPECT_FALSE(f[0] == 1 && f[4] == 1) << "the bottom face is gone";
}

TEST_F(OuterFaces, BadElementDataStops) {
  int32_t nn = 0;
  auto hex = test::hexElements(1, 1, 1, nn);
  test::StopCapture capture;
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> el;
    std::vector<int32_t> types;
    int32_t nfrow;
    std::vector<std::string> texts;
  };
  for (const Case& c :
       {Case{"type without builder",
             {{1, 2, 3, 4}},
             {99},
             4,
             {" The element type ", "      99", " is not adapted for simulations with contact."}},
        Case{"face table too short", hex, {code("IHEXA1")}, 6, {"face table of 6 rows too short"}},
        Case{"node out of range", {{1, 2, 0}}, {code("ITRIA1")}, 0, {"names node 0"}}}) {
    testing::internal::CaptureStderr();
    int status = test::stopStatusOf([&] { beltop(c.el, c.types, c.nfrow); });
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 6) << c.name;
    for (const auto& t : c.texts) EXPECT_NE(out.find(t), std::string::npos) << c.name << ": " << out;
    GRFFRE();
  }
}

}  // namespace
