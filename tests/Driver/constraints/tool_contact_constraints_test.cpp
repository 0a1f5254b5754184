// Contact conditions of nodes on tool patches: the cases by free translations, patches
// and blank-holder hold, the stops 130-133 naming the node, the constraints met after the
// prescribed local values (random geometry), smoothed frames, mid-surface contact and
// clamping leaving the displacements and switches as they were.
#include "Driver/constraints/tool_contact_constraints.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/constraint_rebuild.h"
#include "Driver/contact/tool_projection.h"
#include "Model/tools/tool_prisms.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using Vec = std::array<double, 3>;
using Frame = std::array<double, 9>;

constexpr int32_t kNodes = 3, kDofs = 6, kPatches = 4;
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec unit(Vec v) {
  const double l = std::sqrt(dot(v, v));
  for (double& c : v) c /= l;
  return v;
}
Vec axisOf(const Frame& f, int j) { return {f[3 * j], f[3 * j + 1], f[3 * j + 2]}; }

// A turned frame: rows of the rotation about the unit axis N by T radians.
Frame turned(Vec n, double t) {
  n = unit(n);
  const double c = std::cos(t), s = std::sin(t), k = 1 - c;
  return {c + n[0] * n[0] * k,        n[0] * n[1] * k + n[2] * s, n[0] * n[2] * k - n[1] * s,
          n[1] * n[0] * k - n[2] * s, c + n[1] * n[1] * k,        n[1] * n[2] * k + n[0] * s,
          n[2] * n[0] * k + n[1] * s, n[2] * n[1] * k - n[0] * s, c + n[2] * n[2] * k};
}
const Frame kUnit{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Smoothed frames the projection hands back (NCONTP > 0), per node.
std::vector<Frame> gSmooth;
std::vector<Vec> gSeen;  // the positions the projection was asked about

// The projection of the flat patches: the signed distances of the current positions.
void flatProjection(const double* x, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
                    const double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, double* gap1,
                    int32_t nakkn, bool& any, double* gap2, bool second, double* frames, int32_t ldfr,
                    bool wantFrames) {
  any = false;
  gSeen.assign(size_t(nakkn), Vec{});
  for (int32_t w = 1; w <= nakkn; ++w) {
    Vec p;
    for (int c = 0; c < 3; ++c) p[c] = x[c * ldc + w - 1] + r36[start[w - 1] + c] + incr[start[w - 1] + c];
    gSeen[size_t(w - 1)] = p;
    for (int pass = 0; pass < (second ? 2 : 1); ++pass) {
      const int32_t f = faces[pass * ldf + w - 1];
      if (f == 0) continue;
      const Vec n{planes[f - 1], planes[ldp + f - 1], planes[2 * ldp + f - 1]};
      (pass == 0 ? gap1 : gap2)[w - 1] = dot(n, p) - planes[3 * ldp + f - 1];
      if (pass == 0) any = true;
      if (vars::intVar("NCONTP").get() > 0 && wantFrames && size_t(w) <= gSmooth.size())
        for (int c = 0; c < 9; ++c) frames[c * ldfr + w - 1] = gSmooth[size_t(w - 1)][c];
    }
  }
}

struct ToolContact : ::testing::Test {
  void SetUp() override {
    startupDataBase();
    test::freshDataFields(400'000);
    vars::intVar("NAKKN").set(kNodes);
    vars::intVar("NSYSFR").set(kDofs * kNodes);
    vars::intVar("NAPAT").set(kPatches);
    vars::intVar("NCONTP").set(-1);
    vars::intVar("MEMTYP").set(0);
    vars::intVar("SETINFO:NAKSET").set(1);
    TOPOLO(1, 1) = 1, TOPOLO(1, 2) = kNodes, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = 1;
    SETNAM.set(1, "BLANK");
    IDAFL(0, ifld::NodeNumMapB, kNodes, 1);
    IDAFL(0, ifld::NodeI107, kNodes, 1);
    IDAFL(0, ifld::NodeDofStart, kNodes + 1, 1);
    for (int32_t i = 1; i <= kNodes + 1; ++i) {
      intField(ifld::NodeDofStart)(i) = kDofs * (i - 1);
      if (i > kNodes) continue;
      intField(ifld::NodeNumMapB)(i) = i;
      intField(ifld::NodeI107)(i) = 100 + i;
    }
    RDAFL(1, rfld::NodeCoords, kNodes, 3);
    for (int32_t f : {ifld::DofI18, ifld::DofEqnNo}) IDAFL(1, f, kDofs * kNodes, 1);
    for (int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofR45, rfld::DofR182}) RDAFL(1, f, kDofs * kNodes, 1);
    TDAFL(1, tfld::DofD13, kDofs * kNodes, 1);
    IDAFL(1, ifld::NodeI50, kNodes, 1);
    IDAFL(1, ifld::NodeContactFaces, kNodes, 2);
    IDAFL(1, ifld::NodeI69, kNodes, 1);
    IDAFL(1, ifld::NodeI166, kNodes, 1);
    RDAFL(1, rfld::NodeR184, kNodes, 2);
    RDAFL(1, rfld::NodeRotations, kNodes, 9);
    RDAFL(1, rfld::NodeFrames, kNodes, 9);
    for (int32_t k = 1; k <= kDofs * kNodes; ++k) intField(ifld::DofI18)(k) = intField(ifld::DofEqnNo)(k) = 1;
    for (int32_t i = 1; i <= kNodes; ++i) {
      setFrame(i, kUnit);
      for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(i, c + 1) = 0.1 * i + 0.3 * c;
    }
    // Patch 1 facing +z, 2 at 60 degrees to it across the x axis, 3 parallel to 1,
    // 4 facing +x.
    const double s = std::sqrt(3.0) / 2;
    patches({{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}},
             {{{4, 0, 0}, {0, 0, 0}, {0, -2, -4 * s}}},
             {{{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}},
             {{{2, 0, 0}, {2, 4, 0}, {2, 0, 4}}}});
    gSmooth.assign(kNodes, Frame{});
    setToolProjectionSource(flatProjection);
  }
  void TearDown() override { setToolProjectionSource({}); }

  // Tool patches with their flat prisms, corner points of their own, code 1 (flat).
  static void patches(const std::vector<std::array<Vec, 3>>& tri) {
    const int32_t n = int32_t(tri.size());
    vars::intVar("NAPAT").set(n);
    RDAFL(1, rfld::FieldR62, 4 * n, 4);
    IDAFL(1, ifld::ToolFacetNodes, n, 3);
    RDAFL(1, rfld::ToolPointCoords, 3 * n, 3);
    IDAFL(1, ifld::PatchI100, n, 1);
    RDAFL(1, rfld::PointR20, 3 * n, 3);
    RDAFL(1, rfld::PointR21, 3 * n, 3);
    for (int32_t p = 1; p <= n; ++p) {
      const auto& t = tri[size_t(p - 1)];
      double pl[4][4];
      ASSERT_TRUE(PRSM3E(t[0].data(), t[1].data(), t[2].data(), pl[0], pl[1], pl[2], pl[3]));
      for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) realField(rfld::FieldR62)(p + k * n, c + 1) = pl[k][c];
      intField(ifld::PatchI100)(p) = 1;
      for (int j = 0; j < 3; ++j) {
        const int32_t q = 3 * (p - 1) + j + 1;
        intField(ifld::ToolFacetNodes)(p, j + 1) = q;
        for (int c = 0; c < 3; ++c) {
          realField(rfld::ToolPointCoords)(q, c + 1) = t[size_t(j)][size_t(c)];
          realField(rfld::PointR20)(q, c + 1) = realField(rfld::PointR21)(q, c + 1) = pl[0][c];
        }
      }
    }
  }
  static void setFrame(int32_t i, const Frame& f) {
    for (int c = 0; c < 9; ++c) realField(rfld::NodeFrames)(i, c + 1) = f[size_t(c)];
  }
  static Frame frameOf(int32_t i) {
    Frame f;
    for (int c = 0; c < 9; ++c) f[size_t(c)] = realField(rfld::NodeFrames)(i, c + 1);
    return f;
  }
  static Vec normal(int32_t p, int plane = 0) {
    const int32_t r = p + plane * vars::intVar("NAPAT").get();
    return {realField(rfld::FieldR62)(r, 1), realField(rfld::FieldR62)(r, 2), realField(rfld::FieldR62)(r, 3)};
  }
  static double offset(int32_t p) { return realField(rfld::FieldR62)(p, 4); }
  static int32_t dof(int32_t i, int j) { return kDofs * (i - 1) + j + 1; }
  static Vec position(int32_t i) {
    Vec x;
    for (int c = 0; c < 3; ++c)
      x[c] = realField(rfld::NodeCoords)(i, c + 1) + realField(rfld::DofR36)(dof(i, c)) +
             realField(rfld::DofIncrDisp)(dof(i, c));
    return x;
  }
  static void place(int32_t i, const Vec& x) {
    for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(i, c + 1) = x[c];
  }
  static void contact(int32_t i, int32_t f1, int32_t f2) {
    intField(ifld::NodeContactFaces)(i, 1) = f1;
    intField(ifld::NodeContactFaces)(i, 2) = f2;
  }
  // Prescribes translation J of node I (its frame's axis J) with the value Q.
  static void prescribe(int32_t i, int j, double q) {
    intField(ifld::DofI18)(dof(i, j)) = intField(ifld::DofEqnNo)(dof(i, j)) = 0;
    tempRealField(tfld::DofD13)(dof(i, j)) = q;
  }
  static std::array<int32_t, 3> switches(int32_t i) {
    return {intField(ifld::DofEqnNo)(dof(i, 0)), intField(ifld::DofEqnNo)(dof(i, 1)),
            intField(ifld::DofEqnNo)(dof(i, 2))};
  }
  // The global increment of node I for the local values of its frame, FREE in the
  // directions left free.
  static Vec increment(int32_t i, double free) {
    const Frame f = frameOf(i);
    Vec u{};
    for (int j = 0; j < 3; ++j) {
      const double v = intField(ifld::DofEqnNo)(dof(i, j)) == 0 ? tempRealField(tfld::DofD13)(dof(i, j)) : free;
      for (int c = 0; c < 3; ++c) u[c] += v * f[size_t(3 * j + c)];
    }
    return u;
  }
  static void expectOrthonormal(const Frame& f) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(dot(axisOf(f, a), axisOf(f, b)), a == b ? 1.0 : 0.0, 1e-14);
    EXPECT_NEAR(dot(cross(axisOf(f, 0), axisOf(f, 1)), axisOf(f, 2)), 1.0, 1e-14);
  }
};

TEST_F(ToolContact, CasesByFreeTranslationsPatchesAndHold) {
  // Node 1 above patch 1 (0.3) and beside patch 2; its input frame turned.
  struct Row {
    const char* name;
    std::array<int, 3> bc;  // 1 free, 0 prescribed by the input
    int32_t f1, f2, held;
    double r45;
    std::array<int32_t, 3> eq;  // equation switches after
    bool secondCleared;
  };
  const Row rows[] = {
      {"one patch, three free", {1, 1, 1}, 1, 0, 0, 0.0, {0, 1, 1}, false},
      {"the same patch twice", {1, 1, 1}, 1, 1, 0, 0.0, {0, 1, 1}, false},
      {"edge, three free", {1, 1, 1}, 1, 2, 0, 0.0, {0, 0, 1}, false},
      {"edge, one prescribed", {1, 0, 1}, 1, 2, 0, 0.0, {0, 0, 0}, false},
      {"one patch, one prescribed", {1, 1, 0}, 1, 0, 0, 0.0, {0, 0, 1}, false},
      {"one patch, two prescribed", {0, 1, 0}, 1, 0, 0, 0.0, {0, 0, 0}, false},
      {"held, three free", {1, 1, 1}, 0, 2, 1, 0.0, {1, 1, 1}, true},
      {"held, one prescribed, low DofR45", {1, 1, 0}, 0, 0, 1, 9.9, {0, 0, 1}, false},
      {"held, one prescribed, high DofR45", {1, 1, 0}, 0, 0, 1, 10.0, {1, 0, 1}, false},
      {"held on an edge, one prescribed", {0, 1, 1}, 0, 2, 1, 0.0, {0, 0, 0}, false},
  };
  const Frame input = turned({0.3, -0.2, 1.0}, 0.4);
  for (const Row& r : rows) {
    SetUp();
    SCOPED_TRACE(r.name);
    vars::intVar("WERKZEUG:IFKB").set(r.held != 0 ? 1 : 0);
    place(1, {1.0, 1.0, 0.3});
    realField(rfld::DofIncrDisp)(dof(1, 2)) = 0.01;  // the current position counts
    setFrame(1, input);
    for (int j = 0; j < 3; ++j)
      if (r.bc[j] == 0) prescribe(1, j, 0.02 * (j + 1));
    contact(1, r.f1, r.f2);
    intField(ifld::NodeI69)(1) = r.held;
    realField(rfld::DofR45)(dof(1, 0)) = r.r45;
    const std::vector<int32_t> bcBefore(intField(ifld::DofI18).span().begin(), intField(ifld::DofI18).span().end());
    const Vec x = position(1);
    toolContactStep();

    EXPECT_EQ(switches(1), r.eq);
    EXPECT_EQ(intField(ifld::NodeI50)(1), 1);
    EXPECT_EQ(intField(ifld::NodeI50)(2), 0);  // no patch, no hold
    EXPECT_EQ(frameOf(2), kUnit);
    EXPECT_EQ(intField(ifld::NodeContactFaces)(1, 2), r.secondCleared ? 0 : r.f2);
    const Frame f = frameOf(1);
    expectOrthonormal(f);
    const int32_t p = r.f1 != 0 ? r.f1 : r.held;
    EXPECT_EQ(axisOf(f, 0), normal(p));
    // Whatever the free directions do, the patches and the input conditions hold.
    for (const double free : {0.0, 0.7, -1.3}) {
      const Vec u = increment(1, free);
      Vec y;
      for (int c = 0; c < 3; ++c) y[c] = x[c] + u[c];
      if (r.f1 != 0) EXPECT_NEAR(dot(normal(r.f1), y) - offset(r.f1), 0.0, 1e-12);
      if (r.f2 != 0 && r.f2 != p && !r.secondCleared) EXPECT_NEAR(dot(normal(r.f2), y) - offset(r.f2), 0.0, 1e-12);
      // A held node free along the normal meets its input condition at the holder's
      // surface (the free normal part is the holder's to decide).
      if (r.eq[0] == 1 && free != 0.0) continue;
      for (int j = 0; j < 3; ++j)
        if (r.bc[j] == 0) EXPECT_NEAR(dot(axisOf(input, j), u), 0.02 * (j + 1), 1e-12) << j;
      if (r.held != 0 && r.eq[0] == 0) EXPECT_NEAR(dot(normal(p), u), 0.0, 1e-15);
    }
    EXPECT_EQ(std::vector<int32_t>(intField(ifld::DofI18).span().begin(), intField(ifld::DofI18).span().end()),
              bcBefore);
  }
}

TEST_F(ToolContact, OnePatchGivesTheNormalTheEdgePlaneAndTheirCross) {
  place(1, {1.0, 1.0, 0.25});
  contact(1, 1, 0);
  toolContactStep();
  const Frame f = frameOf(1);
  EXPECT_EQ(axisOf(f, 0), normal(1));
  EXPECT_EQ(axisOf(f, 1), normal(1, 1));
  EXPECT_EQ(axisOf(f, 2), cross(normal(1), normal(1, 1)));
  EXPECT_EQ(tempRealField(tfld::DofD13)(dof(1, 0)), -0.25);
  // On the patch: still held, with an increment of zero.
  SetUp();
  place(1, {1.0, 1.0, 0.0});
  contact(1, 1, 0);
  toolContactStep();
  EXPECT_EQ(tempRealField(tfld::DofD13)(dof(1, 0)), 0.0);
  EXPECT_EQ(switches(1), (std::array<int32_t, 3>{0, 1, 1}));
}

TEST_F(ToolContact, PerpendicularPatchesTakeTheSecondDistanceAsItIs) {
  place(1, {2.2, 1.0, 0.3});  // 0.3 above patch 1, 0.2 outside patch 4
  contact(1, 1, 4);
  toolContactStep();
  EXPECT_EQ(tempRealField(tfld::DofD13)(dof(1, 0)), -0.3);
  EXPECT_NEAR(tempRealField(tfld::DofD13)(dof(1, 1)), -0.2, 1e-15);
}

TEST_F(ToolContact, ImpossibleStatesStopNamingTheNode) {
  test::MessageFile msg;
  struct Row {
    const char* name;
    std::array<int, 3> bc;
    int32_t f1, f2;
    int32_t error;
    const char* text;
  };
  // Frame unit: prescribed axes x, y, z. Patch 1 faces +z, 3 is parallel to it, 4 faces +x.
  const Row rows[] = {
      {"all three prescribed", {0, 0, 0}, 1, 0, 130, "already has three boundary conditions"},
      {"two prescribed on an edge", {0, 1, 0}, 1, 2, 131, "already has two boundary conditions"},
      {"two prescribed, same patch twice", {0, 1, 0}, 1, 1, 131, "already has two boundary conditions"},
      {"parallel patches", {1, 1, 1}, 1, 3, 132, "two parallel patches"},
      {"prescribed along the normal", {1, 1, 0}, 1, 0, 133, "parallel to this B.C.!"},
      {"two prescribed spanning the normal", {0, 1, 0}, 1, 0, 133, "parallel to this B.C.!"},
      {"edge with a prescribed axis across it", {0, 1, 1}, 1, 4, 133, "parallel to this B.C.!"},
  };
  for (const Row& r : rows) {
    SetUp();
    SCOPED_TRACE(r.name);
    place(2, {1.0, 1.0, 0.3});
    for (int j = 0; j < 3; ++j)
      if (r.bc[j] == 0) prescribe(2, j, 0.0);
    contact(2, r.f1, r.f2);
    EXPECT_EQ(test::stopStatusOf([] { toolContactStep(); }), 6);
    const std::string t = msg.text();
    EXPECT_NE(t.find(" Node      102 of set BLANK"), std::string::npos) << t;
    EXPECT_NE(t.find(r.text), std::string::npos) << t;
    EXPECT_NE(t.find("RBKON"), std::string::npos);
    EXPECT_NE(t.find(std::to_string(r.error)), std::string::npos);
  }
}

TEST_F(ToolContact, RandomGeometryMeetsPatchesAndInputConditions) {
  std::mt19937 gen(52);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  auto rnd = [&] { return Vec{u(gen), u(gen), u(gen)}; };
  int tried = 0;
  for (int trial = 0; tried < 200 && trial < 5000; ++trial) {
    // Two patches through a common corner; the node near it.
    const Vec c0 = rnd(), a = rnd(), b = rnd(), e = rnd();
    const Vec ca{c0[0] + a[0], c0[1] + a[1], c0[2] + a[2]}, cb{c0[0] + b[0], c0[1] + b[1], c0[2] + b[2]},
        ce{c0[0] + e[0], c0[1] + e[1], c0[2] + e[2]};
    const std::array<Vec, 3> t1{c0, ca, cb}, t2{c0, cb, ce};
    const Vec n1 = unit(cross(a, b)), n2 = unit(cross(b, e));
    const Frame input = turned(rnd(), 3.0 * u(gen));
    const int kind = trial % 5;  // 0-2 one patch with 0-2 prescribed, 3-4 edge with 0-1
    const int fixed = kind < 3 ? kind : kind - 3;
    const bool edge = kind >= 3;
    const Vec pa = axisOf(input, 0), pb = axisOf(input, 2);  // prescribed axes 1 and 3
    // Well-conditioned draws only (the stops are tested apart).
    if (std::abs(dot(cross(a, b), cross(a, b))) < 0.01 || std::abs(dot(cross(b, e), cross(b, e))) < 0.01) continue;
    if (edge && std::abs(dot(n1, n2)) > 0.9) continue;
    if (edge && fixed == 1 && std::abs(dot(unit(cross(n1, n2)), pa)) < 0.2) continue;
    if (!edge && fixed >= 1 && std::abs(dot(n1, pa)) > 0.9) continue;
    if (!edge && fixed == 2 && std::abs(dot(unit(cross(n1, pa)), pb)) < 0.2) continue;
    ++tried;
    SetUp();
    patches({t1, t2});
    const Vec x0{c0[0] + 0.3 * a[0] + 0.3 * b[0] + 0.1 * u(gen), c0[1] + 0.3 * a[1] + 0.3 * b[1],
                 c0[2] + 0.3 * a[2] + 0.3 * b[2] + 0.1 * u(gen)};
    place(1, x0);
    realField(rfld::DofR36)(dof(1, 1)) = 0.05 * u(gen);
    setFrame(1, input);
    const double q1 = 0.1 * u(gen), q3 = 0.1 * u(gen);
    if (fixed >= 1) prescribe(1, 0, q1);
    if (fixed == 2) prescribe(1, 2, q3);
    contact(1, 1, edge ? 2 : 0);
    const Vec x = position(1);
    toolContactStep();
    expectOrthonormal(frameOf(1));
    const Vec du = increment(1, 0.5 * u(gen));
    Vec y;
    for (int c = 0; c < 3; ++c) y[c] = x[c] + du[c];
    EXPECT_NEAR(dot(normal(1), y) - offset(1), 0.0, 1e-12) << trial;
    if (edge) EXPECT_NEAR(dot(normal(2), y) - offset(2), 0.0, 1e-12) << trial;
    if (fixed >= 1) EXPECT_NEAR(dot(pa, du), q1, 1e-12) << trial;
    if (fixed == 2) EXPECT_NEAR(dot(pb, du), q3, 1e-12) << trial;
  }
  EXPECT_EQ(tried, 200);
}

TEST_F(ToolContact, SmoothedFramesFromTheProjectionOrFromTheVertexNormals) {
  const Frame given = turned({1.0, 2.0, 3.0}, 0.2);
  struct Row {
    const char* name;
    int32_t ncontp;
    bool handed;  // the projection hands a frame back
    bool kept;
  };
  const Row rows[] = {
      {"distance correction, frame handed", 1, true, true},
      {"distance correction, no frame", 1, false, false},
      {"direction correction only", 0, true, false},
  };
  for (const Row& r : rows) {
    SetUp();
    SCOPED_TRACE(r.name);
    vars::intVar("NCONTP").set(r.ncontp);
    // Vertex normals of patch 1 tilted towards +x at corner 2.
    const Vec tilt = unit({0.4, 0.0, 1.0});
    for (int c = 0; c < 3; ++c) realField(rfld::PointR21)(2, c + 1) = tilt[c];
    intField(ifld::PatchI100)(1) = 2;
    place(1, {1.0, 1.0, 0.3});
    contact(1, 1, 0);
    if (r.handed) gSmooth[0] = given;
    toolContactStep();
    const Frame f = frameOf(1);
    if (r.kept) {
      EXPECT_EQ(f, given);
      continue;
    }
    Frame g{};
    double e1[3], e2[3], e3[3];
    const Vec x = position(1);
    GLANOR(1, x.data(), e1, e2, e3, 2);
    for (int c = 0; c < 3; ++c) g[c] = e1[c], g[3 + c] = e2[c], g[6 + c] = e3[c];
    EXPECT_EQ(f, g);
    expectOrthonormal(f);
    EXPECT_GT(f[0], 0.0);  // leans towards the tilted corner
  }
}

TEST_F(ToolContact, VertexNormalFrames) {
  // Patch 1: corners (0,0,0), (4,0,0), (0,4,0); unit vertex normals apart from corner 2.
  const Vec tilt = unit({0.4, 0.0, 1.0});
  for (int c = 0; c < 3; ++c) realField(rfld::PointR21)(2, c + 1) = tilt[c];
  double e1[3], e2[3], e3[3];
  // A flat patch takes its own normal whatever the vertex normals say.
  GLANOR(1, Vec{1.0, 1.0, 0.5}.data(), e1, e2, e3, 3);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(e1[c], normal(1)[c], 1e-15);
  intField(ifld::PatchI100)(1) = 2;
  // At corner 2 (height does not count) the normal is the corner's.
  GLANOR(1, Vec{4.0, 0.0, 0.7}.data(), e1, e2, e3, 3);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(e1[c], tilt[c], 1e-15);
  // The edge near the point: on edge 1-2 (y = 0) the second axis runs across it.
  struct Row {
    const char* name;
    Vec x;
    Vec edge;  // direction of the edge found
  };
  const Row rows[] = {
      {"on edge 1-2", {2.0, 0.0, 0.1}, {1, 0, 0}},
      {"on edge 2-3", {2.0, 2.0, 0.1}, {-1, 1, 0}},
      {"on edge 3-1", {0.0, 2.0, 0.1}, {0, 1, 0}},
      {"inside, nearest edge 3-1", {0.5, 1.5, 0.1}, {0, 1, 0}},
      {"inside, nearest edge 1-2", {1.5, 0.5, 0.1}, {1, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GLANOR(1, r.x.data(), e1, e2, e3, 4);
    const Frame f{e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], e3[0], e3[1], e3[2]};
    expectOrthonormal(f);
    for (const Vec& edge : {Vec{1, 0, 0}, Vec{-1, 1, 0}, Vec{0, 1, 0}}) {
      const double across = std::abs(dot(axisOf(f, 1), unit(edge)));  // second axis across the edge found
      if (edge == r.edge)
        EXPECT_LT(across, 1e-15);
      else
        EXPECT_GT(across, 0.1);
    }
  }
}

TEST_F(ToolContact, MidSurfaceContactAndClampingLeaveTheStateAsItCame) {
  vars::logVar("MKMITF").set(true);
  vars::realVar("MBDICK").set(0.8);
  vars::intVar("MOOSI").set(1);
  vars::logVar("LKLEMM").set(true);
  vars::logVar("SHELLM").set(true);
  // Node 1 on patch 1, upper side, director +z; node 3 clamped in y, no contact.
  place(1, {1.0, 1.0, 0.5});
  contact(1, 1, 0);
  intField(ifld::NodeI166)(1) = -1;
  realField(rfld::NodeRotations)(1, 9) = 1.0;
  realField(rfld::DofR182)(dof(3, 1)) = 1.0;
  realField(rfld::DofR182)(dof(1, 1)) = 1.0;  // clamped node on the patch: one prescribed
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1e-3, 1e-3);
  for (double& v : realField(rfld::DofIncrDisp).span()) v = u(gen);
  const std::vector<double> incr(realField(rfld::DofIncrDisp).span().begin(),
                                 realField(rfld::DofIncrDisp).span().end());
  const Vec x = position(1);
  toolContactStep();
  // The projection saw the node at the sheet's face.
  EXPECT_NEAR(gSeen[0][2], x[2] - 0.4, 1e-15);
  EXPECT_EQ(gSeen[1], position(2));
  EXPECT_NEAR(tempRealField(tfld::DofD13)(dof(1, 0)), -(x[2] - 0.4), 1e-15);
  EXPECT_EQ(switches(1), (std::array<int32_t, 3>{0, 0, 1}));  // clamped y held for the call
  EXPECT_EQ(std::vector<double>(realField(rfld::DofIncrDisp).span().begin(),
                                realField(rfld::DofIncrDisp).span().end()),
            incr);
  for (int32_t k = 1; k <= kDofs * kNodes; ++k) EXPECT_EQ(intField(ifld::DofI18)(k), 1) << k;
  EXPECT_EQ(tempRealField(tfld::DofD13)(dof(3, 1)), 0.0);
  // No node in contact: nothing moves at all.
  SetUp();
  vars::logVar("MKMITF").set(true);
  vars::realVar("MBDICK").set(0.8);
  for (double& v : realField(rfld::DofIncrDisp).span()) v = u(gen);
  const std::vector<double> before(realField(rfld::DofIncrDisp).span().begin(),
                                   realField(rfld::DofIncrDisp).span().end());
  toolContactStep();
  EXPECT_EQ(std::vector<double>(realField(rfld::DofIncrDisp).span().begin(),
                                realField(rfld::DofIncrDisp).span().end()),
            before);
  for (int32_t i = 1; i <= kNodes; ++i) EXPECT_EQ(intField(ifld::NodeI50)(i), 0);
}

TEST_F(ToolContact, TheRebuildSharesLinkedContactsThenHoldsTheNodes) {
  // Node 3 linked to node 1 on patch 1; node 2 free. Stale frames and switches go.
  vars::intVar("MOOKO").set(1);
  vars::intVar("MEMTYP").set(1);
  vars::intVar("NVERBE").set(1);
  IDAFL(1, ifld::FieldI112, 1, 4);
  intField(ifld::FieldI112)(1, 1) = 1;
  intField(ifld::FieldI112)(1, 2) = 3;
  place(1, {1.0, 1.0, 0.2});
  place(3, {1.0, 1.0, 0.2});
  contact(1, 1, 0);
  setFrame(2, turned({1, 0, 0}, 0.3));
  intField(ifld::NodeI50)(2) = 1;
  intField(ifld::DofEqnNo)(dof(2, 0)) = 0;
  NEUTRA();
  EXPECT_EQ(intField(ifld::NodeContactFaces)(3, 1), 1);
  for (int32_t i : {1, 3}) {
    EXPECT_EQ(intField(ifld::NodeI50)(i), 1);
    EXPECT_EQ(axisOf(frameOf(i), 0), normal(1));
    EXPECT_EQ(switches(i), (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(tempRealField(tfld::DofD13)(dof(i, 0)), -0.2);
  }
  EXPECT_EQ(intField(ifld::NodeI50)(2), 0);
  EXPECT_EQ(frameOf(2), kUnit);
  EXPECT_EQ(switches(2), (std::array<int32_t, 3>{1, 1, 1}));
}

TEST_F(ToolContact, SmoothedContactWithoutTheSmoothingFieldsStops) {
  test::MessageFile msg;
  setToolProjectionSource({});
  vars::intVar("NCONTP").set(1);
  contact(1, 1, 0);
  EXPECT_EQ(test::stopStatusOf([] { toolContactStep(); }), 6);
  EXPECT_NE(msg.text().find("KNPROJ"), std::string::npos);
}

}  // namespace
