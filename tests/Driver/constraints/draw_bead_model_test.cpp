// The draw-bead model on a flat blank of two three-node membranes (the square (0,0)-(2,2)
// in z = 0, split along its diagonal) under one bead line along y = 1 from x = -1 to 3
// whose restraining force grows from 10 to 30 per length: the nodal magnitudes against
// the line integral, the application point, codes and clamping, directions and normals,
// the run without cuts, the cut file and the output gathering.
#include "Driver/constraints/draw_bead_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/tools/grid_candidates.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/unit_files.h"

namespace kovran::test {
namespace {

constexpr IntVar NAKKN = vars::intVar("GLSTEUR:NAKKN");
constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
constexpr IntVar NSYSFR = vars::intVar("GLSTEUR:NSYSFR");
constexpr IntVar NASIL = vars::intVar("GLSTEUR:NASIL");
constexpr IntVar NAOBEL = vars::intVar("GLSTEUR:NAOBEL");
constexpr IntVar NAOKN = vars::intVar("KONTAKT:NAOKN");
constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET");
constexpr IntVar NCUT = vars::intVar("PROJLINE:NCUT");
constexpr IntVar PLKAUS = vars::intVar("PROJLINE:PLKAUS");
constexpr RealVar FKLEMM = vars::realVar("PROJLINE:FKLEMM");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr LogVar LASTPL = vars::logVar("GLSTEUR:LASTPL");
constexpr LogVar LKLEMM = vars::logVar("GLSTEUR:LKLEMM");
constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};

class DrawBeadModel : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    setup.job = setup.out = setup.rst = (dir / "t").string();
    startupDataBase(setup);
    freshDataFields(40000);
    std::filesystem::create_directory(dir / "t.erg");
    beads::resetSetup();
    NAKKN = 4, NAKEL = 2, NSYSFR = 12, NAKSET = 1, NAOKN = 4, NASIL = 1;
    const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
    topolo(1, 1) = 1, topolo(1, 2) = 4, topolo(1, 3) = 1, topolo(1, 4) = 2;
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    RDAFL(0, rfld::NodeCoords, 4, 3);
    RDAFL(0, rfld::DofR36, 12, 1);
    RDAFL(0, rfld::NodeFrames, 4, 9);
    IDAFL(0, ifld::NodeDofStart, 5, 1);
    IDAFL(0, ifld::NodeContactFaces, 4, 2);
    IDAFL(0, ifld::NodeI50, 4, 1);
    IDAFL(0, ifld::FieldI64, 4, 1);
    IDAFL(0, ifld::ElemNodes, 2, 3);
    IDAFL(0, ifld::ElemTypeCode, 2, 1);
    for (int32_t f : {ifld::NodeContactFaces, ifld::NodeI50})
      for (int32_t& v : intField(f).span()) v = 0;
    for (int32_t f : {rfld::DofR36, rfld::NodeFrames})
      for (double& v : realField(f).span()) v = 0.0;
    for (int32_t n = 1; n <= 4; ++n) {
      realField(rfld::NodeCoords)(n, 1) = xy[n - 1][0], realField(rfld::NodeCoords)(n, 2) = xy[n - 1][1];
      realField(rfld::NodeCoords)(n, 3) = 0.0;
      intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
      intField(ifld::FieldI64)(n) = n;
      for (int c : {1, 5, 9}) realField(rfld::NodeFrames)(n, c) = 1.0;
    }
    intField(ifld::NodeDofStart)(5) = 12;
    const int32_t tri[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (int32_t e = 1; e <= 2; ++e) {
      intField(ifld::ElemTypeCode)(e) = 8;  // ITRIA1
      for (int k = 1; k <= 3; ++k) intField(ifld::ElemNodes)(e, k) = tri[e - 1][k - 1];
    }
    // The bead line: set 1, one element from (-1, 1) to (3, 1), one segment.
    IDAFL(0, ifld::LineSegNodes, 1, 2);
    IDAFL(0, ifld::FieldI170, 1, 1);
    RDAFL(0, rfld::LinePointCoords, 2, 3);
    RDAFL(0, rfld::LineR175, 2, 2);
    RDAFL(0, rfld::LineR170, 2, 1);
    RDAFL(0, rfld::LineR176, 1, 1);
    RDAFL(0, rfld::LineR178, 1, 2);
    RDAFL(0, rfld::BeadR177, 2, 3);
    IDAFL(0, ifld::BeadI177, 1, 2);
    intField(ifld::LineSegNodes)(1, 1) = 1, intField(ifld::LineSegNodes)(1, 2) = 2;
    intField(ifld::FieldI170)(1) = -3;
    line(-1.0, 3.0);
    forces(10.0, 30.0, 2.0);
    realField(rfld::LineR170)(1) = 0.0, realField(rfld::LineR170)(2) = 1.0;
    realField(rfld::LineR176)(1) = 4.0;
    realField(rfld::LineR178)(1, 1) = 1.0, realField(rfld::LineR178)(1, 2) = 0.0;
    intField(ifld::BeadI177)(1, 1) = 1, intField(ifld::BeadI177)(1, 2) = 1;
    arrays::RealArray{arrays::arrayAt("PROJLINE:SIKDIR")}.set(1, 3, 1.0);
    LASTPL = true;
    LKLEMM = false;
    PLKAUS = 0;
    INKI = 3, INKA = 1;
  }
  void TearDown() override { Dms::word(hdr::AbortFlag) = 0; }
  static void line(double x0, double x1) {
    for (int32_t p = 1; p <= 2; ++p) {
      const double x = p == 1 ? x0 : x1;
      realField(rfld::LinePointCoords)(p, 1) = x, realField(rfld::LinePointCoords)(p, 2) = 1.0;
      realField(rfld::LinePointCoords)(p, 3) = 0.0;
      realField(rfld::BeadR177)(p, 1) = x, realField(rfld::BeadR177)(p, 2) = 1.0, realField(rfld::BeadR177)(p, 3) = 0.0;
    }
  }
  static void forces(double ra, double rb, double h) {
    realField(rfld::LineR175)(1, 1) = ra, realField(rfld::LineR175)(2, 1) = rb;
    realField(rfld::LineR175)(1, 2) = h, realField(rfld::LineR175)(2, 2) = h;
  }
  static double column(int32_t f, int c) {
    double s = 0.0;
    for (int32_t n = 1; n <= 4; ++n) s += realField(f)(n, c);
    return s;
  }
  static int32_t code(int32_t n) { return intField(ifld::NodeI178)(n, 1); }
  TempDir dir{"beads"};
};

TEST_F(DrawBeadModel, TheLineForceGoesToTheCornersOfTheCrossedFaces) {
  BEADGE();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(NCUT.get(), 2) << "(1,1)-(2,1) over the first triangle, (0,1)-(1,1) over the second";
  EXPECT_EQ(NAOBEL.get(), 2);
  // q = 10 + 20 (x + 1) / 4 on x from 0 to 2: 15, 20, 25; the integral 40.
  EXPECT_NEAR(column(rfld::NodeR180, 1), 40.0, 1e-12);
  EXPECT_NEAR(PRJDAT.get(1, 3), 40.0, 1e-12);
  EXPECT_NEAR(PRJDAT.get(1, 5), 2.0, 1e-12) << "S = 1 on ITRIA1";
  EXPECT_NEAR(column(rfld::NodeR180, 2), 2.0 * 2.0, 1e-12) << "the lifting force";
  // The second triangle's cut (0,1)-(1,1): q1 = 15, q2 = 20, lambda = 55/105, the point
  // (0.5238, 1) over nodes 1, 3, 4.
  const double lambda = (15.0 + 40.0) / (3.0 * 35.0), u = lambda, Q = 17.5;
  const double w4 = (1.0 - u) / 2.0;  // the weight of (0,2) in (0,0) (2,2) (0,2) at (u, 1)
  EXPECT_NEAR(realField(rfld::NodeR180)(4, 1), w4 * Q, 1e-12);
  for (int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(code(n), 1001);
    EXPECT_NEAR(realField(rfld::NodeR181)(n, 2), -1.0, 1e-12) << "across the bead, in the plane";
    EXPECT_NEAR(realField(rfld::NodeR188)(n, 3), 1.0, 1e-12);
    EXPECT_EQ(intField(ifld::NodeI178)(n, 2), 0) << "no tool";
  }
  EXPECT_EQ(realField(rfld::DofR183).rows(), 12);
  EXPECT_FALSE(dir.has("t.erg/beadcut_0003.t53"));
}

TEST_F(DrawBeadModel, LockingLinesAndNegativeForcesClampTheCorners) {
  struct Case {
    int32_t kind;
    double ra, rb;
  };
  for (const Case& c : {Case{-2, 0.0, 0.0}, Case{-3, -5.0, -5.0}}) {
    SCOPED_TRACE(c.kind);
    SetUp();
    intField(ifld::FieldI170)(1) = c.kind;
    forces(c.ra, c.rb, 2.0);
    LKLEMM = true;
    FKLEMM = 1e8;
    intField(ifld::NodeContactFaces)(1, 1) = 7;  // node 1 touches a tool
    BEADGE();
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(code(n), 2001);
    if (c.kind == -3) EXPECT_EQ(column(rfld::NodeR180, 2), 0.0) << "a negative force drops the lifting force";
    EXPECT_EQ(intField(ifld::NodeI178)(1, 2), 7);
    // The clamp of node 1 along the direction, nothing on the normal axis z.
    EXPECT_NEAR(realField(rfld::DofR182)(2), 1e8, 1e-4);
    EXPECT_EQ(realField(rfld::DofR182)(3), 0.0);
    EXPECT_EQ(realField(rfld::DofR182)(5), 0.0) << "node 2 is not in contact";
  }
}

TEST_F(DrawBeadModel, WithoutCutsEverythingIsZeroAndTheSetUpFollowsTheBlocksFirstIncrement) {
  BEADGE();
  ASSERT_GT(column(rfld::NodeR180, 1), 0.0);
  line(5.0, 9.0);  // beside the blank
  realField(rfld::DofR183)(2) = 3.0;
  BEADGE();
  EXPECT_EQ(NCUT.get(), 0);
  EXPECT_EQ(column(rfld::NodeR180, 1), 0.0);
  EXPECT_EQ(column(rfld::NodeR181, 2), 0.0);
  EXPECT_EQ(code(1), 0);
  EXPECT_EQ(realField(rfld::DofR183)(2), 0.0);
  // Later increments keep the surface faces; the block's first increment builds them anew,
  // and so does a new mesh generation.
  const int32_t onSurface = intField(ifld::FieldI64)(4);
  intField(ifld::FieldI64)(4) = 2;  // node 4 leaves the surface
  BEADGE();
  EXPECT_EQ(NAOBEL.get(), 2);
  INKI = 1;
  BEADGE();
  EXPECT_EQ(NAOBEL.get(), 1);
  INKI = 2;
  intField(ifld::FieldI64)(4) = onSurface;  // node 4 back on the surface
  BEADGE();
  EXPECT_EQ(NAOBEL.get(), 1);
  raiseMeshGeneration();
  BEADGE();
  EXPECT_EQ(NAOBEL.get(), 2);
}

TEST_F(DrawBeadModel, TheCutFileOfTheIncrement) {
  PLKAUS = 1;
  INKI = 12;
  BEADGE();
  EXPECT_EQ(dir.read("t.erg/beadcut_0012.t53"),
            "GEOMETRIE PROJEZIERTER LINIEN\nBEGINN beadcut\nKNOTENGEOMETRIE\n       4\nLISTENGESTEUERT\n"
            "      1,     1.000,     1.000,     0.000,\n      2,     2.000,     1.000,     0.000,\n"
            "      3,     0.000,     1.000,     0.000,\n      4,     1.000,     1.000,     0.000,\n"
            "INZIDENZTAFEL\n       2\nLISTENGESTEUERT\n"
            "      1,     39,      1,      2,      1,      1,      1,\n"
            "      2,     39,      3,      4,      1,      1,      1,\n"
            "ENDE beadcut\n");
  // A second call of the increment replaces the file; beyond 9999 every digit.
  line(-1.0, 0.5);
  BEADGE();
  EXPECT_NE(dir.read("t.erg/beadcut_0012.t53").find("       1\nLISTENGESTEUERT\n      1,     39,"), std::string::npos);
  INKI = 10000;
  BEADGE();
  EXPECT_TRUE(dir.has("t.erg/beadcut_10000.t53"));
}

TEST_F(DrawBeadModel, TheOutputTakesClampsAndBeadForcesInTheNodeFrame) {
  IDAFL(0, ifld::NodeI178, 4, 2);
  RDAFL(0, rfld::DofR182, 12, 1);
  RDAFL(0, rfld::DofR183, 12, 1);
  for (int32_t k = 1; k <= 12; ++k) realField(rfld::DofR182)(k) = 100.0 + k, realField(rfld::DofR183)(k) = k;
  const int32_t codes[4] = {2003, 1002, 1002, 0};
  for (int32_t n = 1; n <= 4; ++n) intField(ifld::NodeI178)(n, 1) = codes[n - 1];
  // Node 3 has a frame turned by 90 degrees about z: rows (0, 1, 0), (-1, 0, 0), (0, 0, 1).
  intField(ifld::NodeI50)(3) = 1;
  auto f = realField(rfld::NodeFrames);
  for (int c = 1; c <= 9; ++c) f(3, c) = 0.0;
  f(3, 4) = 1.0, f(3, 2) = -1.0, f(3, 9) = 1.0;
  const std::vector<int32_t> list = {1, 2, 3, 4};
  std::vector<double> out(12, -1.0);
  VEKKNO(list, out);
  auto row = [&](int i) { return std::vector<double>{out[size_t(i)], out[size_t(4 + i)], out[size_t(8 + i)]}; };
  EXPECT_EQ(row(0), (std::vector<double>{101, 102, 103}));
  EXPECT_EQ(row(1), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(row(2), (std::vector<double>{8, -7, 9}));
  EXPECT_EQ(row(3), (std::vector<double>{0, 0, 0}));
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

// Two bead nodes at (0.5, 0.5, 0) and (1.5, 0.5, 0) with normals along z, a node off the
// beads, and three tools of one patch each over the whole blank: patch 1 the plane z = 0.5,
// patch 2 at exactly 60 degrees to z (cosine 0.5), 0.3 from node 1 and 0.566 from node 2,
// patch 3 at a cosine of 0.49, 0.1 from both.
class BeadPatches : public ::testing::Test {
 protected:
  std::vector<double> planes;
  std::vector<int32_t> list = {1, 2, 3}, ptr = {1, 2, 2, 3, 3, 4};
  SearchGrid grid;
  static constexpr int32_t kPatches = 3;

  void SetUp() override { build(1); }
  // NODES bead nodes: the three above, then nodes over the blank at heights and normals that
  // make their choices differ.
  void build(int32_t threads, int32_t nodes = 3) {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    setup.threads = threads;
    startupDataBase(setup);
    freshDataFields(40000);
    vars::intVar("ANZPRZ").set(threads);
    NAKKN = nodes;
    vars::intVar("NAPAT").set(kPatches);
    vars::intVar("NASSET").set(3);
    vars::realVar("DIST").set(1.0), vars::realVar("MBDICK").set(0.2);
    vars::logVar("MKMITF").set(false);
    IDAFL(0, ifld::NodeI178, nodes, 2);
    RDAFL(0, rfld::BeadR187, nodes, 3);
    RDAFL(0, rfld::NodeR188, nodes, 3);
    for (int32_t& v : intField(ifld::NodeI178).span()) v = 0;
    for (double& v : realField(rfld::NodeR188).span()) v = 0.0;
    for (int32_t n = 1; n <= nodes; ++n) {
      intField(ifld::NodeI178)(n, 1) = n < 3 || (n > 3 && n % 7 != 0) ? 1001 : 0;
      realField(rfld::BeadR187)(n, 1) = n <= 3 ? n - 0.5 : std::fmod(0.37 * n, 8.0) - 4.0;
      realField(rfld::BeadR187)(n, 2) = n <= 3 ? 0.5 : std::fmod(0.61 * n, 6.0) - 3.0;
      realField(rfld::BeadR187)(n, 3) = n <= 3 ? 0.0 : std::fmod(0.13 * n, 0.8) - 0.4;
      const double tilt = n <= 3 ? 0.0 : std::fmod(0.29 * n, 2.4) - 1.2;
      realField(rfld::NodeR188)(n, 1) = std::sin(tilt);
      realField(rfld::NodeR188)(n, 3) = n % 5 == 4 ? -std::cos(tilt) : std::cos(tilt);
    }
    planes.assign(size_t(16 * kPatches), 0.0);
    const double big[3][3] = {{-10, -10, 0}, {10, -10, 0}, {0, 10, 0}};
    for (int32_t f = 1; f <= kPatches; ++f) {
      double pl[4][4];
      ASSERT_TRUE(PRSM3E(big[0], big[1], big[2], pl[0], pl[1], pl[2], pl[3]));
      for (int k = 0; k < 4; ++k)
        for (int col = 0; col < 4; ++col) planes[size_t(col * 4 * kPatches + f - 1 + k * kPatches)] = pl[k][col];
      tools::TSTAR(f) = 0;
      tools::BSTAR(f) = 0;
    }
    patch(1, 0.0, 1.0, 0.5);
    patch(2, std::sqrt(0.75), 0.5, std::sqrt(0.75) * 0.5 + 0.3);
    patch(3, std::sqrt(1.0 - 0.49 * 0.49), 0.49, std::sqrt(1.0 - 0.49 * 0.49) * 0.5 + 0.1);
    grid = SearchGrid{};
    grid.planes = planes;
    grid.planeRows = 4 * kPatches;
    grid.hidcon = 1;
    grid.origin[0] = -50, grid.width[0] = 100;
    grid.ptrRows[0] = 2;
    grid.list[0] = list, grid.ptr[0] = ptr;
    indexRuns(grid, kPatches);
  }
  // The plane of patch F: normal (nx, 0, nz), constant D.
  void patch(int32_t f, double nx, double nz, double d) {
    planes[size_t(f - 1)] = nx;
    planes[size_t(4 * kPatches + f - 1)] = 0.0;
    planes[size_t(8 * kPatches + f - 1)] = nz;
    planes[size_t(12 * kPatches + f - 1)] = d;
  }
  static std::vector<int32_t> chosen() { return {intField(ifld::NodeI178)(1, 2), intField(ifld::NodeI178)(2, 2)}; }
  void TearDown() override { Dms::word(hdr::AbortFlag) = 0; }
};

TEST_F(BeadPatches, TheNearestFacingPatchOfTheSearchedTools) {
  KNGPAT(grid);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(chosen(), (std::vector<int32_t>{2, 1})) << "a cosine of 0.5 is taken, 0.49 is not";
  EXPECT_EQ(intField(ifld::NodeI178)(3, 2), 0);
  // A node in contact keeps its contact face without MKMITF.
  intField(ifld::NodeI178)(1, 2) = 9;
  KNGPAT(grid);
  EXPECT_EQ(chosen(), (std::vector<int32_t>{9, 1}));
  // With MKMITF only the tools of type 2 are searched, nodes in contact too, and the node
  // normals turn to them.
  vars::logVar("MKMITF").set(true);
  tools::TSTAR(3) = 2;
  patch(3, 0.0, 1.0, 0.1);
  grid.planes = planes;
  realField(rfld::NodeR188)(2, 3) = -1.0;
  tools::TSCOPY(1) = -1;
  KNGPAT(grid);
  EXPECT_EQ(chosen(), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(realField(rfld::NodeR188)(2, 3), 1.0);
  EXPECT_EQ(tools::TSCOPY(1), -1) << "the tools' copies of TSTAR stay";
}

TEST_F(BeadPatches, OneAndEightThreadsChooseTheSame) {
  // 1,000 nodes, without and with MKMITF (the nodes' normals turn to the tool of type 2).
  for (const bool facing : {false, true}) {
    SCOPED_TRACE(facing);
    std::vector<int32_t> chosenBy[2];
    std::vector<double> normals[2];
    for (int32_t threads : {1, 8}) {
      build(threads, 1000);
      vars::logVar("MKMITF").set(facing);
      if (facing) tools::TSTAR(3) = 2;
      KNGPAT(grid);
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      const auto c = intField(ifld::NodeI178).column(2);
      const auto v = realField(rfld::NodeR188).span();
      chosenBy[threads == 8] = std::vector<int32_t>(c.begin(), c.end());
      normals[threads == 8] = std::vector<double>(v.begin(), v.end());
    }
    EXPECT_EQ(chosenBy[0], chosenBy[1]);
    EXPECT_EQ(normals[0], normals[1]);
    // Every patch searched is chosen by some node, and some nodes choose none.
    for (int32_t p : facing ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{0, 1, 2, 3})
      EXPECT_NE(std::find(chosenBy[0].begin(), chosenBy[0].end(), p), chosenBy[0].end()) << p;
  }
}

}  // namespace
}  // namespace kovran::test
