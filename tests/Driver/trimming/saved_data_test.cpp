// The data saved around a cut: the re-interpolation of moved nodes (weights, frames,
// node pairs) and the renumbering maps.
#include "Driver/trimming/saved_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "Driver/trimming/cut_files.h"
#include "Driver/trimming/debug_decks.h"
#include "Driver/trimming/mesh_update.h"
#include "Driver/trimming/mid_surface.h"
#include "datamanagement/fortran_format.h"
#include "Driver/trimming/trimming_fixture.h"

namespace kovran::trim {
namespace {

using rez::CIntTable;
using rez::CRealTable;
using rez::IntTable;
using rez::RealTable;
using V3 = std::array<double, 3>;
using test::FlatSheet;
using test::gridSheet;
using test::Point3;

TEST(InterpolationWeights, VertexEdgeInsideAndDegenerate) {
  const V3 x1{0, 0, 0}, x2{2, 0, 0}, x3{0, 2, 0};
  struct Case {
    const char* what;
    V3 p;
    std::array<double, 3> w;
  } cases[] = {
      {"on vertex 2", {2, 0, 0}, {0, 1, 0}},
      {"on edge 1-2: opposite node 3 weight 0", {0.5, 0, 0}, {0.75, 0.25, 0}},
      {"inside", {0.5, 0.5, 0}, {0.5, 0.25, 0.25}},
      {"lifted off the plane", {0.5, 0.5, 1e-14}, {0.5, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    const auto w = interpolationWeights(c.p, x1, x2, x3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[size_t(k)], c.w[size_t(k)], 1e-12) << c.what << k;
  }
  // A triangle without area: the nearest vertex's values.
  const auto w = interpolationWeights({1.9, 0, 0}, x1, x2, {1, 0, 0});
  EXPECT_EQ(w, (std::array<double, 3>{0, 1, 0}));
}

// One uncut triangle 1-2-3 and a node 4 moved into it (working copy: 4 nodes, 1 triangle).
struct OneTriangle {
  std::vector<double> uncutX{0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};  // 4 x 3: (0,0), (3,0), (0,3)
  std::vector<int32_t> uncutTri{1, 2, 3};
  std::vector<double> x{0, 3, 0, 1, 0, 0, 3, 1, 0, 0, 0, 0};  // node 4 at (1, 1, 0)
  std::vector<int32_t> state{1, 1, 1, -1}, triangle{0, 0, 0, 1};
  std::vector<int32_t> cutTri{1, 2, 4};
  MovedNodes m() const {
    return {CRealTable{uncutX.data(), 4, 3}, CIntTable{uncutTri.data(), 1, 3}, CRealTable{x.data(), 4, 3},
            state, triangle, 4, 1, CIntTable{cutTri.data(), 1, 3}};
  }
};

// A frame rotated about z by A (columns: axis 1, axis 2, axis 3 = director).
std::array<double, 9> frame(double a) { return {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}; }

TEST(SavedData, ShellFramesOfAMovedNodeAreOrthonormalAndRightHanded) {
  const OneTriangle t;
  std::vector<int32_t> elem{1, 2, 3}, elemCopy(3), dof{0, 6, 12, 18, 24};
  std::vector<double> coords(12, 0.0), coordsCopy(12), total(24, 0.0), disp(24, 0.0), totalCopy(24), dispCopy(24);
  const SavedBlank b{CIntTable{elem.data(), 1, 3}, CRealTable{coords.data(), 4, 3}, total, disp, dof,
                     IntTable{elemCopy.data(), 1, 3}, RealTable{coordsCopy.data(), 4, 3}, totalCopy, dispCopy};
  std::vector<double> rot(36, 0.0), dir(12, 0.0);
  const double tilt[3] = {0.1, 0.7, -0.4};
  for (int32_t k = 1; k <= 3; ++k) {
    const auto f = frame(tilt[k - 1]);
    for (int c = 0; c < 9; ++c) rot[size_t(c * 4 + k - 1)] = f[size_t(c)];
    for (int c = 0; c < 3; ++c) dir[size_t(c * 4 + k - 1)] = c == 2 ? 1.0 + k : 0.2 * k;
  }
  std::vector<double> rotW = rot, dirW = dir;
  VD4ROT(t.m(), b, CRealTable{rot.data(), 4, 9}, CRealTable{dir.data(), 4, 3}, RealTable{rotW.data(), 4, 9},
         RealTable{dirW.data(), 4, 3});
  auto col = [&](int j) { return V3{rotW[size_t((3 * j) * 4 + 3)], rotW[size_t((3 * j + 1) * 4 + 3)], rotW[size_t((3 * j + 2) * 4 + 3)]}; };
  const V3 g1 = col(0), f2 = col(1), f3 = col(2);
  auto dot = [](const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  EXPECT_NEAR(dot(g1, g1), 1.0, 1e-12);
  EXPECT_NEAR(dot(f2, f2), 1.0, 1e-12);
  EXPECT_NEAR(dot(f3, f3), 1.0, 1e-12);
  EXPECT_NEAR(dot(g1, f2), 0.0, 1e-12);
  EXPECT_NEAR(dot(g1, f3), 0.0, 1e-12);
  EXPECT_NEAR(dot(f2, f3), 0.0, 1e-12);
  const V3 c{g1[1] * f2[2] - g1[2] * f2[1], g1[2] * f2[0] - g1[0] * f2[2], g1[0] * f2[1] - g1[1] * f2[0]};
  EXPECT_NEAR(dot(c, f3), 1.0, 1e-12) << "right-handed";
  const V3 d{dirW[3], dirW[7], dirW[11]};
  EXPECT_NEAR(dot(d, d), 1.0, 1e-12);
  for (int j = 0; j < 12; ++j)
    if (j % 4 != 3) EXPECT_EQ(dirW[size_t(j)], dir[size_t(j)]) << "unmoved nodes keep theirs";
  EXPECT_EQ(elemCopy, (std::vector<int32_t>{1, 2, 4}));

  // Frames whose interpolation has no length: the nearest vertex's (node 1 at (0, 0)).
  std::fill(rot.begin(), rot.end(), 0.0);
  std::fill(dir.begin(), dir.end(), 0.0);
  for (int32_t k = 1; k <= 3; ++k) rot[size_t(k - 1)] = double(k);  // axis 1 only: no axis 3
  rotW = rot, dirW = dir;
  const OneTriangle near = [] {
    OneTriangle o;
    o.x[3] = 0.1, o.x[7] = 0.1;
    return o;
  }();
  VD4ROT(near.m(), b, CRealTable{rot.data(), 4, 9}, CRealTable{dir.data(), 4, 3}, RealTable{rotW.data(), 4, 9},
         RealTable{dirW.data(), 4, 3});
  for (int c = 0; c < 9; ++c) EXPECT_EQ(rotW[size_t(c * 4 + 3)], rot[size_t(c * 4)]) << c;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(dirW[size_t(c * 4 + 3)], 0.0) << c;
}

// Two-layer shells: the vertex node of a moved pair takes four interpolated unknowns,
// its partner three; the copied connectivity is the pairs' blank nodes.
TEST(SavedData, NodePairsTakeFourAndThreeUnknowns) {
  const OneTriangle t;
  // Blank nodes 1..4 vertex nodes (4 unknowns), 5..8 partners (3 unknowns).
  std::vector<int32_t> pairs{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int32_t> elem{1, 2, 3, 5, 6, 7}, elemCopy(6), dof{0, 4, 8, 12, 16, 19, 22, 25, 28};
  std::vector<double> coords(24), total(28), disp(28);
  for (size_t i = 0; i < coords.size(); ++i) coords[i] = 0.5 * double(i);
  for (size_t i = 0; i < disp.size(); ++i) disp[i] = 1.0 + double(i), total[i] = -double(i);
  std::vector<double> coordsCopy = coords, totalCopy = total, dispCopy = disp;
  const SavedBlank b{CIntTable{elem.data(), 1, 6}, CRealTable{coords.data(), 8, 3}, total, disp, dof,
                     IntTable{elemCopy.data(), 1, 6}, RealTable{coordsCopy.data(), 8, 3}, totalCopy, dispCopy};
  VD4KNP(t.m(), b, CIntTable{pairs.data(), 4, 2});
  EXPECT_EQ(elemCopy, (std::vector<int32_t>{1, 2, 4, 5, 6, 8}));
  const std::array<double, 3> w{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};  // (1, 1) in (0,3), (3,0), (0,0)
  auto at = [&](std::span<const double> v, int32_t n, int c) { return v[size_t(dof[size_t(n - 1)] + c - 1)]; };
  for (int c = 1; c <= 4; ++c)
    EXPECT_NEAR(at(dispCopy, 4, c), w[0] * at(disp, 1, c) + w[1] * at(disp, 2, c) + w[2] * at(disp, 3, c), 1e-12)
        << c;
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(at(totalCopy, 8, c), w[0] * at(total, 5, c) + w[1] * at(total, 6, c) + w[2] * at(total, 7, c), 1e-12)
        << c;
    EXPECT_NEAR(coordsCopy[size_t((c - 1) * 8 + 7)],
                (coords[size_t((c - 1) * 8 + 4)] + coords[size_t((c - 1) * 8 + 5)] + coords[size_t((c - 1) * 8 + 6)]) / 3,
                1e-12);
  }
  for (int32_t n : {1, 2, 3, 5, 6, 7})
    for (int c = 1; c <= dof[size_t(n)] - dof[size_t(n - 1)]; ++c) EXPECT_EQ(at(dispCopy, n, c), at(disp, n, c)) << n;
}

TEST(SavedData, RenumberingMaps) {
  // Three triangles of five nodes (node 5 in none), the second removed.
  std::vector<int32_t> elem{1, 2, 1, 2, 3, 3, 3, 4, 4};  // rows (1,2,3) (2,3,4) (1,3,4)
  std::vector<int32_t> kept{1, 0, 1}, emap(6), nmap(10), flags(5);
  const auto c = VD5NUM(CIntTable{elem.data(), 3, 3}, kept, 3, IntTable{emap.data(), 3, 2},
                        IntTable{nmap.data(), 5, 2}, flags, false, 5);
  EXPECT_EQ(c, (std::array<int32_t, 2>{4, 2}));
  EXPECT_EQ(emap, (std::vector<int32_t>{1, 0, 2, 1, 3, 0}));
  EXPECT_EQ(nmap, (std::vector<int32_t>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
  // Only the third kept: node 2 goes too.
  kept = {0, 0, 1};
  const auto d = VD5NUM(CIntTable{elem.data(), 3, 3}, kept, 3, IntTable{emap.data(), 3, 2},
                        IntTable{nmap.data(), 5, 2}, flags, false, 5);
  EXPECT_EQ(d, (std::array<int32_t, 2>{3, 1}));
  EXPECT_EQ(nmap, (std::vector<int32_t>{1, 0, 2, 3, 0, 1, 3, 4, 0, 0}));
  for (int32_t n = 1; n <= d[0]; ++n) EXPECT_EQ(nmap[size_t(nmap[size_t(5 + n - 1)] - 1)], n);
}

class SavedDataJob : public test::TrimmingTest {
 protected:
  // A 4 x 4 sheet of membranes with a displacement field; node 7 (interior) moved into
  // triangle E of the uncut mesh at P.
  void cut(int32_t e, const V3& p, bool shells = false) {
    const FlatSheet s = gridSheet(4, 4, 1.0, 1.0);
    std::vector<Point3> u;
    for (const Point3& x : s.nodes) u.push_back({0.1 * x[0] + 0.02 * x[1], 0.05 * x[1] * x[0], 0.01 * x[0]});
    load(s, false, u);
    const int32_t n = var::NAKKN;
    RDAFL(0, rfld::DofTotalDisp, 3 * n, 1);
    for (int32_t i = 1; i <= 3 * n; ++i) realField(rfld::DofTotalDisp)(i) = 0.001 * i;
    if (shells) {
      var::ELEBES = var::ITSHL4.get();
      RDAFL(1, rfld::NodeRotations, n, 9);
      RDAFL(1, rfld::NodeDirectors, n, 3);
      for (int32_t k = 1; k <= n; ++k) {
        const auto f = frame(0.05 * k);
        for (int c = 1; c <= 9; ++c) realField(rfld::NodeRotations)(k, c) = f[size_t(c - 1)];
        realField(rfld::NodeDirectors)(k, 3) = 1.0;
      }
    }
    BAUMF2();
    BAUMF3();
    intField(ifld::TrimI205)(7) = -1;
    intField(ifld::TrimI208)(7) = e;
    for (int c = 1; c <= 3; ++c) realField(rfld::TrimR193)(7, c) = p[size_t(c - 1)];
  }
};

TEST_F(SavedDataJob, MovedNodeSitsAtItsNewPlace) {
  // Triangle 1 of the uncut sheet and a point inside it (current positions).
  cut(1, {0.0, 0.0, 0.0});
  V3 p{0, 0, 0};
  const double w[3] = {0.2, 0.3, 0.5};
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 3; ++c) p[size_t(c - 1)] += w[k - 1] * realField(rfld::TrimR191)(intField(ifld::TrimI201)(1, k), c);
  for (int c = 1; c <= 3; ++c) realField(rfld::TrimR193)(7, c) = p[size_t(c - 1)];
  BAUVD4();
  EXPECT_EQ(var::NKN4.get(), 25);
  EXPECT_EQ(var::NEL4.get(), 32);
  const int32_t s = intField(ifld::NodeDofStart)(7);
  for (int c = 1; c <= 3; ++c)
    EXPECT_NEAR(realField(rfld::TrimR198)(7, c) + realField(rfld::TrimR199)(s + c), p[size_t(c - 1)], 1e-12) << c;
  double expect = 0.0;
  for (int k = 1; k <= 3; ++k)
    expect += w[k - 1] * realField(rfld::DofTotalDisp)(intField(ifld::NodeDofStart)(intField(ifld::TrimI201)(1, k)) + 2);
  EXPECT_NEAR(realField(rfld::TrimR197)(s + 2), expect, 1e-15);
  EXPECT_EQ(realField(rfld::NodeCoords)(7, 1), 1.0) << "the blank's own values stay";
  for (int32_t k = 1; k <= 25; ++k)
    if (k != 7)
      for (int c = 1; c <= 3; ++c) EXPECT_EQ(realField(rfld::TrimR198)(k, c), realField(rfld::NodeCoords)(k, c));
}

TEST_F(SavedDataJob, MovedNodeWithoutTriangleKeepsItsValues) {
  cut(0, {9.0, 9.0, 0.0});
  BAUVD4();
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(realField(rfld::TrimR198)(7, c), realField(rfld::NodeCoords)(7, c));
  for (int32_t i = 1; i <= realField(rfld::DofR36).rows(); ++i)
    EXPECT_EQ(realField(rfld::TrimR199)(i), realField(rfld::DofR36)(i));
}

TEST_F(SavedDataJob, NothingKeptIsError93) {
  cut(0, {0, 0, 0});
  BAUVD4();
  for (int32_t& v : intField(ifld::TrimI204).span()) v = 0;
  test::StopCapture capture;
  EXPECT_EQ(test::stopStatusOf([] { BAUVD5(); }), 6);
  EXPECT_NE(messages().find(" ERROR REPORTED BY SUBROUTINE <BAUVD5> :\n"
                            " The trim step leads to an empty mesh. Such an operation\n is not meaningful!."),
            std::string::npos)
      << messages();
}

TEST_F(SavedDataJob, ShellFramesFollowAndTheirWorkArraysFailLoudly) {
  cut(1, {0.0, 0.0, 0.0}, true);
  const V3 p{0.25, 0.25, 0.0};
  for (int c = 1; c <= 3; ++c) realField(rfld::TrimR193)(7, c) = p[size_t(c - 1)];
  const double before = realField(rfld::NodeRotations)(7, 1);
  BAUVD4();
  EXPECT_NE(realField(rfld::NodeRotations)(7, 1), before);
  EXPECT_NEAR(realField(rfld::NodeDirectors)(7, 3), 1.0, 1e-15);
  BAUVD5();
  EXPECT_EQ(var::NKN5.get(), 25);
  EXPECT_EQ(var::NEL5.get(), 32);
  LOEBES();
  EXPECT_EQ(intField(ifld::TrimI216).rows(), 1);
  EXPECT_EQ(realField(rfld::TrimR191).rows(), 1);
  EXPECT_EQ(intField(ifld::TrimI206).rows(), 25) << "TrimI206 stays";

  cut(1, {0.25, 0.25, 0.0}, true);
  test::StopCapture capture;
  setFrameWorkFailure(true);
  const int status = test::stopStatusOf([] { BAUVD4(); });
  setFrameWorkFailure(false);
  EXPECT_GT(status, 0);
  EXPECT_NE(messages().find(" Die Datenbasis ist inconsistent! PROGRAMM BEENDET !"), std::string::npos);
}

}  // namespace
}  // namespace kovran::trim

namespace kovran::trim {
namespace {

// The debug deck of the renumbered mesh: the current places, the elements whose nodes
// are all kept, counted as listed.
TEST_F(SavedDataJob, DebugDeckOfTheRenumberedMesh) {
  cut(0, {0, 0, 0});
  intField(ifld::TrimI204)(32) = 0;
  BAUVD4();
  BAUVD5();
  ASSERT_EQ(var::NEL5.get(), 31);
  // A node the maps drop although an element uses it: that element is left out.
  intField(ifld::TrimI213)(intField(ifld::TrimI216)(1, 1), 1) = 0;
  int32_t withNode = 0;
  for (int32_t e = 1; e <= 31; ++e)
    for (int c = 1; c <= 3; ++c) withNode += intField(ifld::TrimI216)(e, c) == intField(ifld::TrimI216)(1, 1) ? 1 : 0;
  test::TempDir dir;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  WRTVD5();
  std::filesystem::current_path(cwd);
  std::vector<std::string> out;
  {
    std::istringstream in(dir.read("trimmvd5.t51"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
  }
  const int32_t nkn5 = var::NKN5, listed = 31 - withNode;
  ASSERT_EQ(out.size(), size_t(11 + nkn5 + 3 + listed + 1 + 7));
  EXPECT_EQ(out[2], "VD5_VOR_AKTCUT");
  EXPECT_EQ(out[4], "CROSS SECTION,1,");
  EXPECT_EQ(out[7], "BEGIN VD5_VOR_AKTCUT");
  EXPECT_EQ(out[9], fmt::I(nkn5, 8));
  const int32_t o = intField(ifld::TrimI213)(1, 2), s = intField(ifld::NodeDofStart)(o);
  EXPECT_EQ(out[11], nodeLine(1, realField(rfld::TrimR198)(o, 1) + realField(rfld::TrimR199)(s + 1),
                              realField(rfld::TrimR198)(o, 2) + realField(rfld::TrimR199)(s + 2),
                              realField(rfld::TrimR198)(o, 3) + realField(rfld::TrimR199)(s + 3)));
  EXPECT_EQ(out[size_t(12 + nkn5)], fmt::I(listed, 8));
  EXPECT_EQ(out[size_t(14 + nkn5 + listed - 1)].substr(0, 8), fmt::I(listed, 8)) << "numbered without gaps";
  EXPECT_EQ(out[size_t(14 + nkn5 + listed)], "END VD5_VOR_AKTCUT");
  const size_t sep = size_t(15 + nkn5 + listed);
  EXPECT_EQ(out[sep] + out[sep + 1] + out[sep + 2], "");
  EXPECT_EQ(out[sep + 3], std::string(80, '-'));
  EXPECT_EQ(out[sep + 4] + out[sep + 5] + out[sep + 6], "");
}

}  // namespace
}  // namespace kovran::trim

namespace kovran::trim {
namespace {

// Two-layer triangles: the renumbering core writes all six connectivity columns in the
// new node numbers; the unknowns of the kept nodes follow them.
TEST_F(SavedDataJob, TwoLayerMeshRenumbersAllSixColumns) {
  const FlatSheet s = gridSheet(4, 4, 1.0, 1.0);
  load(s, true);
  const int32_t n = var::NAKKN, nel = var::NAKEL;
  RDAFL(0, rfld::DofTotalDisp, 3 * n, 1);
  for (int32_t i = 1; i <= 3 * n; ++i) realField(rfld::DofR36)(i) = 0.01 * i;
  IDAFL(0, ifld::NodeI5, n, 1);
  for (int32_t k = 1; k <= n; ++k) intField(ifld::NodeI5)(k) = 3;
  for (const int32_t f : {ifld::NodeI42, ifld::NodeI107, ifld::NodeNumMapA}) IDAFL(0, f, n, 1);
  IDAFL(0, ifld::NodeI102, n, 2);
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI109, ifld::ElemNumMapA,
                          ifld::ElemNumMapB})
    IDAFL(0, f, nel, 1);
  IDAFL(0, ifld::TrimI105, nel, 2);
  RDAFL(0, rfld::ElemThickness, nel, 1);
  for (int32_t e = 1; e <= nel; ++e) intField(ifld::TrimI9)(e) = 100 + e;
  IDAFL(0, ifld::ElemI220, 150, 5);
  for (int j = 1; j <= 5; ++j) intField(ifld::ElemI220)(1, j) = test::topolo()(1, j);
  BAUMF2();
  BAUMF3();
  // The last row of cells removed.
  for (int32_t e = 25; e <= 32; ++e) intField(ifld::TrimI204)(e) = 0;
  BAUVD4();
  BAUVD5();
  ASSERT_EQ(var::NEL5.get(), 24);
  ASSERT_EQ(var::NKN5.get(), 40);
  const std::vector<int32_t> saved(intField(ifld::TrimI216).span().begin(), intField(ifld::TrimI216).span().end());
  const std::vector<double> disp(realField(rfld::DofR36).span().begin(), realField(rfld::DofR36).span().end());
  AKCUTN();
  const auto nodeNew = intField(ifld::TrimI213).column(1), nodeOld = intField(ifld::TrimI213).column(2);
  for (int32_t e = 1; e <= 24; ++e)
    for (int c = 1; c <= 6; ++c) {
      const int32_t k = intField(ifld::ElemNodes)(e, c);
      ASSERT_GE(k, 1);
      ASSERT_LE(k, 40);
      EXPECT_EQ(k, nodeNew[size_t(saved[size_t((c - 1) * nel + e - 1)] - 1)]) << e << " " << c;
    }
  EXPECT_EQ(intField(ifld::TrimI9)(24), 124);
  EXPECT_EQ(var::NSYSFR.get(), 120);
  for (int32_t k = 1; k <= 40; ++k)
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(realField(rfld::DofR36)(3 * (k - 1) + c), disp[size_t(3 * (nodeOld[size_t(k - 1)] - 1) + c - 1)]);
  EXPECT_EQ(test::topolo()(1, 2), 40);
  EXPECT_EQ(test::topolo()(1, 4), 24);
}

}  // namespace
}  // namespace kovran::trim
