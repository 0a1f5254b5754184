// The mesh view of a rezoning pass, as tables of small meshes: neighbours across sides,
// longest sides, normals and areas, node rings with their boundary flags, the pairs of
// corner and face node, linked boundary sides, the ring list that does not fit.
#include "Driver/rezoning/mesh_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "Driver/rezoning/rezoning_tables.h"

using namespace kovran;
using namespace kovran::rez;
using test::Coords;
using test::Triangles;

namespace {

// Neighbours of a triangle table by the two incidence passes and RZNACH.
std::vector<int32_t> neighbours(Triangles& t) {
  const int32_t nmax = MAXKNO(t.table(), 3, t.n);
  std::vector<int32_t> count(static_cast<size_t>(nmax)), first(static_cast<size_t>(nmax)), list;
  int32_t len = 0;
  NELTRI(t.table(), t.n, count, first, nmax, {}, len, 0);
  EXPECT_EQ(len, 3 * t.n + 1);
  list.assign(size_t(len), -7);
  NELTRI(t.table(), t.n, count, first, nmax, list, len, 1);
  std::vector<int32_t> nb(size_t(3 * t.n), 0);
  RZNACH(t.table(), t.n, nmax, count, first, list, IntTable{nb.data(), 3, t.n});
  return nb;
}

struct Rings {
  std::vector<int32_t> bound, size, first, ring, next;
  int32_t last = 0;
  int32_t slot(int32_t node, int32_t k) const { return ring[size_t(first[size_t(node - 1)] + k - 2)]; }
};

Rings rings(Triangles& t, int32_t nnode, int32_t cap) {
  Rings r;
  r.bound.assign(size_t(nnode), -1);
  r.size.assign(size_t(nnode), 0);
  r.first.assign(size_t(nnode), 0);
  r.ring.assign(size_t(cap), 0);
  r.next.assign(size_t(cap), 0);
  r.last = KNTOPO(t.table(), r.bound, r.size, r.first, r.ring, cap, r.next, t.n, nnode);
  return r;
}

}  // namespace

TEST(RezoningMeshView, NeighboursAcrossSides) {
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 3>> tri;
    std::vector<int32_t> expected;  // (s, e), s fastest
  };
  const Case cases[] = {
      {"one triangle", {{1, 2, 3}}, {0, 0, 0}},
      {"unit square", {{1, 2, 3}, {1, 3, 4}}, {0, 0, 2, 1, 0, 0}},
      {"opposite orientation", {{1, 2, 3}, {1, 2, 4}}, {0, 0, 0, 0, 0, 0}},
      {"strip of three", {{1, 2, 3}, {3, 2, 4}, {3, 4, 5}}, {0, 2, 0, 1, 0, 3, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    Triangles t(c.tri);
    EXPECT_EQ(neighbours(t), c.expected) << c.name;
  }
}

TEST(RezoningMeshView, GeometryOfTriangles) {
  // Unit square split along 1-3; a collinear triangle; a small one in metres.
  Coords x({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}});
  Triangles t({{1, 2, 3}, {1, 3, 4}, {1, 2, 5}, {1, 6, 7}});
  std::vector<double> area(4), sides(12), normal(12);
  std::vector<int32_t> longest(4);
  RZGEOM(t.table(), x.table(), area, RealTable{sides.data(), 4, 3}, RealTable{normal.data(), 4, 3}, longest, 4);
  EXPECT_EQ(longest, (std::vector<int32_t>{3, 1, 3, 2}));
  EXPECT_NEAR(area[0], 0.5, 1e-15);
  EXPECT_NEAR(area[1], 0.5, 1e-15);
  EXPECT_EQ(area[2], 0.0);
  EXPECT_EQ(sides[10], 2.0);  // element 3, side 3
  for (int e : {0, 1}) {
    EXPECT_EQ(normal[size_t(e)], 0.0);
    EXPECT_EQ(normal[size_t(4 + e)], 0.0);
    EXPECT_NEAR(normal[size_t(8 + e)], 1.0, 1e-15);
  }
  for (int j = 0; j < 3; ++j) EXPECT_EQ(normal[size_t(4 * j + 2)], 0.0) << "collinear";
  // |n|^2 = 1e-12 is below the old absolute bound; relative to its sides it is sound.
  EXPECT_NEAR(normal[size_t(8 + 3)], 1.0, 1e-12);
  EXPECT_NEAR(area[3], 5e-7, 1e-18);
}

TEST(RezoningMeshView, EqualSidesPreferTheFirst) {
  // Three equal sides: side 1; sides 2 and 3 equal and longest: side 2.
  Coords x({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0.2, 0, 0}, {0.1, 1, 0}});
  Triangles t({{1, 2, 3}, {4, 5, 6}});
  std::vector<double> area(2), sides(6), normal(6);
  std::vector<int32_t> longest(2);
  RZGEOM(t.table(), x.table(), area, RealTable{sides.data(), 2, 3}, RealTable{normal.data(), 2, 3}, longest, 2);
  EXPECT_EQ(longest[0], 1);
  EXPECT_EQ(longest[1], 2);
}

TEST(RezoningMeshView, RingsOfOneTriangleAndOfAClosedFan) {
  {
    Triangles t({{1, 2, 3}});
    const Rings r = rings(t, 3, 60);
    for (int32_t n = 1; n <= 3; ++n) {
      EXPECT_EQ(r.bound[size_t(n - 1)], 1);
      EXPECT_EQ(r.size[size_t(n - 1)], 2);
    }
    EXPECT_EQ(r.slot(1, 1), 2);
    EXPECT_EQ(r.slot(1, 2), 3);
    EXPECT_EQ(r.slot(2, 1), 3);
    EXPECT_EQ(r.slot(2, 2), 1);
  }
  // Node 1 at the centre, 2..7 around it.
  Triangles t({{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 6}, {1, 6, 7}, {1, 7, 2}});
  const Rings r = rings(t, 7, 200);
  EXPECT_EQ(r.bound[0], 0);
  EXPECT_EQ(r.size[0], 6);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(r.slot(1, k), k + 1);
  EXPECT_EQ(r.slot(1, 7), 2) << "the slot after the chain repeats the first neighbour";
  // The chain: six slots, the last ends it.
  const int32_t f = r.first[0];
  for (int32_t s = f; s < f + 5; ++s) EXPECT_EQ(r.next[size_t(s - 1)], s + 1);
  EXPECT_EQ(r.next[size_t(f + 5 - 1)], -1);
  // A rim node: two elements, three neighbours, boundary.
  EXPECT_EQ(r.bound[2], 1);
  EXPECT_EQ(r.size[2], 3);
  EXPECT_EQ(r.slot(3, 1), 4);
  EXPECT_EQ(r.slot(3, 2), 1);
  EXPECT_EQ(r.slot(3, 3), 2);
  EXPECT_EQ(r.last, r.first[6] + 2);
}

TEST(RezoningMeshView, BowTieNodeIsABoundaryNodeWithoutHoles) {
  // Two triangles meet at node 1 only; then two closed fans meeting at node 1.
  {
    Triangles t({{1, 2, 3}, {1, 4, 5}});
    const Rings r = rings(t, 5, 40);
    EXPECT_EQ(r.bound[0], 1);
    EXPECT_EQ(r.size[0], 3);
    EXPECT_EQ(r.slot(1, 1), 2);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_GT(r.slot(1, k), 0);
  }
  Triangles t({{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {1, 5, 6}, {1, 6, 7}, {1, 7, 5}});
  const Rings r = rings(t, 7, 80);
  EXPECT_EQ(r.bound[0], 1) << "two fans are no closed ring";
  EXPECT_EQ(r.slot(1, 1), 2);
  for (int32_t k = 1; k <= r.size[0]; ++k) EXPECT_GT(r.slot(1, k), 0);
}

TEST(RezoningMeshView, RingListThatDoesNotFitStops) {
  startupDataBase();
  test::StopCapture capture;
  Triangles t({{1, 2, 3}, {1, 3, 4}});
  EXPECT_EQ(test::stopStatusOf([&] { rings(t, 4, 5); }), 6);
}

TEST(RezoningMeshView, FaceNodePairsAreOneMeshNode) {
  // Two six-node triangles over the unit square: corners 1..4, face nodes 5..8 (node k + 4
  // the face node of corner k).
  std::vector<int32_t> en = {1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8};
  const CIntTable elemNodes{en.data(), 2, 6};
  std::vector<int32_t> corners(6), pairs(16), map(8), flags(8);
  const int32_t nmesh = RZPAAR(elemNodes, IntTable{corners.data(), 2, 3}, pairs, map, flags, 2);
  EXPECT_EQ(nmesh, 4);  // NAKKN / 2
  EXPECT_EQ(corners, (std::vector<int32_t>{1, 1, 2, 3, 3, 4}));
  EXPECT_EQ(std::vector<int32_t>(pairs.begin(), pairs.begin() + 8), (std::vector<int32_t>{1, 5, 2, 6, 3, 7, 4, 8}));
  for (int32_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(map[size_t(n - 1)], n);
    EXPECT_EQ(map[size_t(n + 3)], n);
  }
  // Corner at z = -0.05, face node at +0.05: the mesh node is the mid-point.
  Coords x({{0, 0, -0.05}, {1, 0, -0.05}, {1, 1, -0.05}, {0, 1, -0.05}, {0, 0, 0.05}, {1, 0, 0.05}, {1, 1, 0.05},
            {0, 1, 0.05}});
  std::vector<double> u(24, 0.0);
  u[0] = 0.2, u[4] = 0.4;  // x of node 1 and of its face node 5
  std::vector<double> ref(12), cur(12);
  RZKOOR(x.table(), CRealTable{u.data(), 8, 3}, pairs, 4, RealTable{ref.data(), 4, 3}, RealTable{cur.data(), 4, 3});
  EXPECT_EQ(ref[8], 0.0);
  EXPECT_EQ(ref[1], 1.0);
  EXPECT_DOUBLE_EQ(cur[0], 0.30000000000000004);
}

TEST(RezoningMeshView, LinkedBoundarySidesTieTheirElements) {
  // Element 1 (1, 2, 3); nodes 1, 2 linked to 4, 5, both boundary sides (4, 5) of elements
  // 2 and 3 (same orientation: no neighbours); 3 linked to 6, side (5, 6) of element 4.
  Triangles t({{1, 2, 3}, {4, 5, 7}, {4, 5, 8}, {5, 6, 9}});
  std::vector<int32_t> nb = neighbours(t);
  std::vector<int32_t> links = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};  // 3 conditions x 4
  std::vector<int32_t> tied(8, 0), partner(9, 0);
  RZVERB(CIntTable{links.data(), 3, 4}, 3, {}, t.table(), 4, IntTable{nb.data(), 3, 4}, IntTable{tied.data(), 4, 2},
         partner);
  EXPECT_EQ(partner, (std::vector<int32_t>{4, 5, 6, 1, 2, 3, 0, 0, 0}));
  // At most two tied elements: (2, 3) from the first linked side, element 4 has no column.
  EXPECT_EQ(tied[0], 2);
  EXPECT_EQ(tied[4], 3);
  EXPECT_EQ(tied[1], 1) << "element 2's own row is left alone";
  EXPECT_EQ(nb[0], -2) << "side 1 of element 1";
  EXPECT_EQ(nb[1], 0) << "side 2 of element 1 is tied to element 4, which has no column";
  EXPECT_EQ(nb[3], -1) << "side 1 of element 2";
}
