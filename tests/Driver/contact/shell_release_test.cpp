// Release of doubly fixed shell nodes on hand-made fields: the two faces of a shell
// corner on one tool, the squeeze and turn-over test of the triangular shells, linked
// nodes, and LOEDOP over a four-node shell on a plate.
#include "Driver/contact/shell_release.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_fixture.h"
#include "Driver/contact/contact_records.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using contact::ShellBlock;

constexpr int32_t kQuad = 1, kTri = 4, kSolid = 2;

// One shell element over the unit square (or triangle): lower face z = 0, upper z = 0.1.
struct Shell {
  int32_t nodes;
  std::vector<double> coords, incr, r36;
  std::vector<int32_t> start, elem, faces;
  std::vector<double> planes;  // ld 4 patches: n1 n2 n3 d
  std::vector<int32_t> patchSet{1, 1, 2, 1};
  std::vector<double> thickness{0.1};
  std::vector<double> dist;
  std::vector<int32_t> mark;

  explicit Shell(bool quad) : nodes(quad ? 8 : 6) {
    const std::vector<std::array<double, 2>> xy =
        quad ? std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}
             : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {0, 1}};
    const int32_t k = int32_t(xy.size());
    coords.assign(size_t(3 * nodes), 0.0);
    for (int32_t f = 0; f < 2; ++f)
      for (int32_t i = 0; i < k; ++i) {
        const int32_t n = f * k + i;
        coords[size_t(n)] = xy[size_t(i)][0], coords[size_t(nodes + n)] = xy[size_t(i)][1];
        coords[size_t(2 * nodes + n)] = 0.1 * f;
      }
    incr.assign(size_t(3 * nodes), 0.0), r36 = incr;
    for (int32_t n = 0; n <= nodes; ++n) start.push_back(3 * n);
    for (int32_t n = 1; n <= nodes; ++n) elem.push_back(n);
    faces.assign(size_t(2 * nodes), 0);
    const double s = std::sqrt(0.5);
    // Patches 1, 2 (tool 1) facing +z, 3 (tool 2) facing +z, 4 (tool 1) along (1, 1, 0).
    planes = {0, 0, 0, s, 0, 0, 0, s, 1, 1, 1, 0, 0, 0, 0, 0};
    dist.assign(size_t(nodes), 0.0), mark.assign(size_t(nodes), -1);
  }
  void fix(int32_t n, int32_t p, double d, int32_t second = 0) {
    faces[size_t(n - 1)] = p, faces[size_t(nodes + n - 1)] = second, dist[size_t(n - 1)] = d;
  }
  int32_t p1(int32_t n) const { return faces[size_t(n - 1)]; }
  int32_t p2(int32_t n) const { return faces[size_t(nodes + n - 1)]; }
  int32_t run(int32_t type, int32_t imelde = 0) {
    contact::ShellReleaseFields f;
    f.coords = coords.data(), f.ldc = nodes, f.start = start.data(), f.incr = incr.data(), f.r36 = r36.data();
    f.planes = planes.data(), f.ldp = 4, f.faces = faces.data(), f.ldf = nodes, f.patchSet = patchSet.data();
    f.elemNodes = elem.data(), f.lde = 1, f.thickness = thickness.data(), f.nakkn = nodes;
    f.quadShell = kQuad, f.triShells[0] = kTri, f.triShells[1] = 5, f.triShells[2] = 6, f.imelde = imelde;
    const ShellBlock blocks[] = {{type, 1, 1}};
    int32_t count = -1;
    contact::LOESHL(f, blocks, dist.data(), mark.data(), count);
    return count;
  }
};

class ShellRelease : public ContactTest {};

TEST_F(ShellRelease, BothFacesOfAQuadrilateralShellCornerOnOneTool) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  names(8, 4);
  struct Case {
    const char* what;
    int32_t pa, pu;
    double da, du;
    int32_t second;                // second patch of node 5
    std::array<int32_t, 4> after;  // p1, p2 of nodes 1 and 5
    int32_t released;
  };
  const Case cases[] = {
      {"equal distances", 1, 2, 0.02, 0.02, 0, {1, 0, 0, 0}, 5},
      {"lower face farther", 1, 2, 0.05, 0.02, 0, {0, 0, 2, 0}, 1},
      {"two tools", 1, 3, 0.02, 0.02, 0, {1, 0, 3, 0}, 0},
      {"an edge node keeps its second patch", 1, 2, 0.0, 0.0, 4, {1, 0, 4, 0}, 5},
  };
  for (const Case& c : cases) {
    Shell s(true);
    s.fix(1, c.pa, c.da);
    s.fix(5, c.pu, c.du, c.second);
    const size_t from = listing().size();
    EXPECT_EQ(s.run(kQuad, 3), 8) << c.what;
    EXPECT_EQ((std::array<int32_t, 4>{s.p1(1), s.p2(1), s.p1(5), s.p2(5)}), c.after) << c.what;
    EXPECT_EQ(s.mark, std::vector<int32_t>(8, kQuad)) << c.what;
    const std::string text = listing().substr(from);
    if (c.released == 0) {
      EXPECT_EQ(text, "") << c.what;
    } else {
      EXPECT_EQ(text, "\n " + padded("BLANK") + " KNOTEN " + fmt::I(100 + c.released, 8) +
                          " WIRD GELOEST, DA GLEICHZEITIG DIE OBER- UND\n"
                          " UNTERSEITE EINES SCHALENELEMENTES GEFESSELT WURDEN.\n")
          << c.what;
    }
  }
  // Below level 3 the release is silent; a solid block is not examined.
  Shell s(true);
  s.fix(1, 1, 0.0), s.fix(5, 2, 0.0);
  const size_t from = listing().size();
  s.run(kQuad, 2);
  EXPECT_EQ(s.p1(5), 0);
  EXPECT_EQ(listing().substr(from), "");
  Shell solid(true);
  solid.fix(1, 1, 0.0), solid.fix(5, 2, 0.0);
  EXPECT_EQ(solid.run(kSolid, 3), 0);
  EXPECT_EQ(solid.p1(5), 2);
  EXPECT_EQ(solid.mark, std::vector<int32_t>(8, 0));
}

TEST_F(ShellRelease, TriangularShellsOnlyWhenTheShiftSqueezesOrTurnsThem) {
  struct Case {
    const char* what;
    int32_t pa, pu;
    double da, du;
    int32_t released;
  };
  const Case cases[] = {
      {"thickness kept", 1, 2, 0.03, 0.03, 0},
      {"thinner by 15 %", 1, 2, 0.0, -0.015, 0},
      {"thinner by 30 %", 1, 2, 0.0, -0.03, 1},
      {"thicker by 25 %", 1, 2, 0.0, 0.025, 4},
      {"corner moved past the opposite edge", 4, 4, 2 * std::sqrt(2.0), 2 * std::sqrt(2.0), 4},
      {"two tools", 1, 3, 0.0, -0.05, 0},
  };
  for (const Case& c : cases) {
    Shell s(false);
    s.fix(1, c.pa, c.da);
    s.fix(4, c.pu, c.du);
    EXPECT_EQ(s.run(kTri), 6) << c.what;
    EXPECT_EQ(s.p1(1) == 0, c.released == 1) << c.what;
    EXPECT_EQ(s.p1(4) == 0, c.released == 4) << c.what;
  }
}

TEST_F(ShellRelease, LinkedNodes) {
  vars::intVar("KONTAKT:IMELDE").set(3);
  names(4, 2);
  // Rows: a two-node link 1-2, a three-node link 3-(4, 2), a link of more nodes.
  struct Case {
    const char* what;
    std::array<int32_t, 4> fixed;  // first patches of nodes 1..4
    std::array<double, 4> dist;
    std::array<int32_t, 4> mark;
    std::array<int32_t, 4> after;
    std::string text;
  };
  const std::string two =
      " WIRD GELOEST, DA GLEICHZEITIG VON " + padded("BLANK") + "\n DER VERKNUEPFTE KNOTEN ";
  const Case cases[] = {
      {"two, apart",
       {1, 1, 0, 0},
       {0.05, 0.02, 0, 0},
       {1, 1, 0, 0},
       {0, 1, 0, 0},
       "\n " + padded("BLANK") + " KNOTEN      101" + two + "     102 GEFESSELT WURDE.\n"},
      {"two, within EPS2", {1, 1, 0, 0}, {0.0, 0.01, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, ""},
      {"two, one unmarked", {1, 1, 0, 0}, {0.05, 0.02, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, ""},
      // Three: node 3 with b = 4 free and c = 2 fixed (b's distance unset): the partner
      // named is the fixed one.
      {"three, c fixed",
       {0, 2, 1, 0},
       {0, 0.01, 0.01, 99.0},
       {0, 1, 1, 1},
       {0, 2, 0, 0},
       "\n " + padded("BLANK") + " KNOTEN      103" + two + "     102 GEFESSELT WURDE.\n"},
      {"three, a unmarked", {0, 2, 1, 0}, {0, 0.01, 0.01, 0}, {0, 1, 0, 1}, {0, 2, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> links{1, 3, 2, 2, 4, 1, 0, 2, 3, 0, 0, 1};  // ld 3, 4 columns
    std::vector<int32_t> faces{c.fixed[0], c.fixed[1], c.fixed[2], c.fixed[3], 0, 0, 0, 0};
    const size_t from = listing().size();
    contact::LOEVER(links.data(), 3, faces.data(), 4, c.dist.data(), c.mark.data(), 4, 3, 0.01, 3);
    EXPECT_EQ((std::array<int32_t, 4>{faces[0], faces[1], faces[2], faces[3]}), c.after) << c.what;
    EXPECT_EQ(listing().substr(from), c.text) << c.what;
  }
}

TEST_F(ShellRelease, LoedopOverAFourNodeShellOnAPlate) {
  // Both faces of corner 1 of one four-node shell on the plate, the upper one farther.
  blank(8);
  Shell s(true);
  std::vector<Vec> x;
  for (int32_t n = 0; n < 8; ++n)
    x.push_back({s.coords[size_t(n)], s.coords[size_t(8 + n)], s.coords[size_t(16 + n)]});
  x[0][0] = x[4][0] = 0.2, x[0][1] = x[4][1] = 0.1;
  placeNodes(x);
  toolSet({plate("PLATE")});
  names(8, 2);
  IDAFL(1, ifld::ElemNodes, 1, 8);
  for (int32_t k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(1, k) = k;
  RDAFL(1, rfld::ElemThickness, 1, 1);
  realField(rfld::ElemThickness)(1) = 0.1;
  vars::intVar("ELEMTYP:NAKBLK").set(1);
  const ElementGroup g(1);
  g.set(GroupCol::FirstElement, 1), g.set(GroupCol::ElementCount, 1);
  g.set(GroupInfo::Type, vars::intVar("ELEMTYP:IQSHL1").get());
  contact::ToolContact().fix(1, 1);
  contact::ToolContact().fix(5, 1);
  contact::LOEDOP();
  EXPECT_EQ(contact::ToolContact().p1(1), 1);
  EXPECT_EQ(contact::ToolContact().p1(5), 0);
  // A solid block: nothing released.
  contact::ToolContact().fix(5, 1);
  g.set(GroupInfo::Type, vars::intVar("ELEMTYP:IHEXA2").get());
  contact::LOEDOP();
  EXPECT_EQ(contact::ToolContact().p1(5), 1);
}

}  // namespace
}  // namespace kovran::test
