// Frames of the bending-membrane coupling, one row per case of the table: the frame is
// orthonormal, the prescribed values, second values, equation and full-model flags are
// the tabulated ones, a fully held node keeps its displacement, the raising cases are
// listed, and the threshold angle of contact nodes and the increment subtraction apply.
#include "Driver/constraints/director_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using V = std::array<double, 3>;
double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V scale(const V& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V add(const V& a, const V& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V unit(const V& a) { return scale(a, 1.0 / std::sqrt(dot(a, a))); }
const V ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};

constexpr double kTheta = 0.9553166181245092;

struct Director {
  V d1, d2, d3;
  Director(double a, double b)
      : d1{std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)},
        d2{std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b)},
        d3{0, std::cos(a), std::sin(a)} {}
};

// What one node ends with.
struct Result {
  std::array<V, 3> rows;
  V d13, r185;
  std::array<int32_t, 3> eqn, full;
};

struct Case {
  const char* name;
  double theta, a, b;
  std::array<V, 3> frame;  // current rows
  std::array<int32_t, 3> free;
  V p;  // prescribed local values
  int raised;  // 0, 1 (1 to 2), 2 (2 to 3)
  std::function<Result(const Director&, const Case&)> expect;
};

Result run(const Case& c, std::string* listing) {
  vars::realVar("BMDWRB").set(c.theta), vars::realVar("BMDWKO").set(c.theta);
  vars::logVar("BMARFB").set(false);
  std::vector<int32_t> start{0}, map{17}, i18(c.free.begin(), c.free.end()), eqn(3, 9), flags{0}, i184(3, 9), faces{0};
  std::vector<double> d13(c.p.begin(), c.p.end()), r185(3, 0.0), frames(9), angles{c.a, c.b}, incr(3, 0.0);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) frames[3 * k + j] = c.frame[k][j];
  DirectorFrameArrays A;
  A.dofStart = start.data(), A.numMapB = map.data(), A.i18 = i18.data(), A.eqn = eqn.data(), A.incr = incr.data();
  A.d13 = d13.data(), A.flags = flags.data(), A.frames = frames.data(), A.ldf = 1, A.contactFaces = faces.data();
  A.i184 = i184.data(), A.angles = angles.data(), A.lda = 1, A.r185 = r185.data(), A.nakkn = 1;
  {
    test::UnitFile out(96, "lst", "run.out");
    BMRBNK(A);
    *listing = out.text();
  }
  EXPECT_EQ(flags[0], 1);
  EXPECT_TRUE(vars::logVar("BMARFB").get());
  Result r;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) r.rows[k][j] = frames[3 * k + j];
    r.d13[k] = d13[k], r.r185[k] = r185[k], r.eqn[k] = eqn[k], r.full[k] = i184[k];
  }
  return r;
}

void expectVec(const V& a, const V& b, const char* what) {
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[j], b[j], 1e-14) << what << " " << j;
}

const std::array<V, 3> kId{ex, ey, ez};

}  // namespace

struct DirectorFrames : ::testing::Test {
  void SetUp() override {
    startupDataBase();
    vars::realVar("PI").set(3.14159265358979323846);
  }
};

TEST_F(DirectorFrames, EveryCaseOfTheTable) {
  const V p{0.1, -0.2, 0.3};
  const Case cases[] = {
      {"all fixed", kTheta, 0.2, 0.1, {ey, ez, ex}, {0, 0, 0}, p, 0,
       [](const Director& d, const Case& c) {
         const V g = add(add(scale(c.frame[0], c.p[0]), scale(c.frame[1], c.p[1])), scale(c.frame[2], c.p[2]));
         return Result{{d.d1, d.d2, d.d3}, {dot(d.d1, g), 0, 0}, {0, dot(d.d2, g), dot(d.d3, g)}, {0, 0, 0}, {0, 0, 0}};
       }},
      {"all free", kTheta, 0.2, 0.1, kId, {1, 1, 1}, p, 0,
       [](const Director& d, const Case&) {
         return Result{{d.d1, d.d2, d.d3}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 1}};
       }},
      {"one constraint near the director", kTheta, 0.2, 0.1, kId, {1, 1, 0}, p, 0,
       [](const Director&, const Case& c) {  // q = ez: angles 0, 0
         return Result{{ez, ex, ey}, {c.p[2], 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}};
       }},
      {"one constraint in between", 0.0, 0.2, 0.1, kId, {1, 1, 0}, p, 1,
       [](const Director& d, const Case& c) {
         const V u = unit(cross(d.d1, ez)), v = cross(u, d.d1);
         return Result{{d.d1, v, u}, {dot(d.d1, ez) * c.p[2], 0, 0}, {0, c.p[2] * dot(v, ez), 0}, {0, 0, 0}, {0, 0, 1}};
       }},
      {"one constraint near the sheet plane", kTheta, 0.2, 0.1, kId, {0, 1, 1}, p, 0,
       [](const Director& d, const Case& c) {
         const V u = unit(cross(d.d1, ex));
         return Result{{cross(ex, u), ex, u}, {0, 0, 0}, {0, c.p[0], 0}, {1, 0, 0}, {1, 0, 1}};
       }},
      {"first constraint near the director", kTheta, 0.2, 0.1, {ez, ex, ey}, {0, 0, 1}, p, 0,
       [](const Director&, const Case& c) {
         return Result{{ez, ex, cross(ez, ex)}, {c.p[0], 0, 0}, {0, c.p[1], 0}, {0, 0, 0}, {0, 0, 1}};
       }},
      {"second constraint near the director", kTheta, 0.2, 0.1, kId, {0, 1, 0}, p, 0,
       [](const Director&, const Case& c) {
         return Result{{ez, ex, cross(ez, ex)}, {c.p[2], 0, 0}, {0, c.p[0], 0}, {0, 0, 0}, {0, 0, 1}};
       }},
      {"free direction near the director", kTheta, 0.2, 0.1, kId, {0, 0, 1}, p, 0,
       [](const Director&, const Case& c) {
         return Result{{ez, ex, ey}, {0, 0, 0}, {0, c.p[0], c.p[1]}, {1, 0, 0}, {1, 0, 0}};
       }},
      {"free direction against the director", kTheta, 0.2, 0.1, {ey, ex, scale(ez, -1)}, {0, 0, 1}, p, 0,
       [](const Director&, const Case& c) {  // w = ey x ex = -ez
         return Result{{scale(ez, -1), ex, ey}, {0, 0, 0}, {0, c.p[1], c.p[0]}, {1, 0, 0}, {1, 0, 0}};
       }},
      {"constraints raised from 2 to 3", 0.0, 0.2, 0.1, kId, {0, 0, 1}, p, 2,
       [](const Director& d, const Case& c) {
         const V g = add(scale(ex, c.p[0]), scale(ey, c.p[1]));
         const V u = unit(cross(d.d1, ex)), v = cross(u, d.d1);
         return Result{{d.d1, v, u}, {dot(d.d1, g), 0, 0}, {0, dot(v, g), dot(u, g)}, {0, 0, 0}, {0, 0, 0}};
       }},
      {"director projected into the constraint plane", 0.3, 0.0, 0.5, kId, {0, 1, 0}, p, 0,
       [](const Director& d, const Case& c) {
         const V w = cross(ex, ez), g = add(scale(ex, c.p[0]), scale(ez, c.p[2]));
         const V v = unit(cross(d.d1, w)), x = cross(w, v);
         return Result{{x, w, v}, {dot(x, g), 0, 0}, {0, 0, dot(v, g)}, {0, 0, 0}, {0, 1, 0}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing;
    const Result r = run(c, &listing);
    const Result e = c.expect(Director(c.a, c.b), c);
    for (int k = 0; k < 3; ++k) {
      expectVec(r.rows[k], e.rows[k], "row");
      for (int m = 0; m < 3; ++m) EXPECT_NEAR(dot(r.rows[k], r.rows[m]), k == m ? 1.0 : 0.0, 1e-14);
    }
    // Right-handed but where the rows are exchanged against the director.
    EXPECT_NEAR(dot(cross(r.rows[0], r.rows[1]), r.rows[2]), std::string(c.name).find("against") == std::string::npos ? 1.0 : -1.0, 1e-14);
    expectVec(r.d13, e.d13, "DofD13");
    expectVec(r.r185, e.r185, "DofR185");
    EXPECT_EQ(r.eqn, e.eqn);
    EXPECT_EQ(r.full, e.full);
    const std::string line = std::string(" FUER KNOTEN       17 WURDE DIE ANZAHL DER RANDBEDINGUNGEN VON") +
                             (c.raised == 1 ? " 1 AUF 2 ERHOEHT." : " 2 AUF 3 ERHOEHT.");
    if (c.raised)
      EXPECT_EQ(listing, "\n\n" + line + "\n");
    else
      EXPECT_EQ(listing, "");
  }
}

TEST_F(DirectorFrames, AFullyHeldNodeKeepsItsDisplacement) {
  const std::array<V, 3> frame{unit(V{1, 1, 0}), unit(V{-1, 1, 1}), unit(cross(V{1, 1, 0}, V{-1, 1, 1}))};
  const Case c{"held", kTheta, -0.4, 0.7, frame, {0, 0, 0}, {0.3, -0.1, 0.25}, 0, nullptr};
  std::string listing;
  const Result r = run(c, &listing);
  const V g = add(add(scale(frame[0], c.p[0]), scale(frame[1], c.p[1])), scale(frame[2], c.p[2]));
  const V back = add(add(scale(r.rows[0], r.d13[0]), scale(r.rows[1], r.r185[1])), scale(r.rows[2], r.r185[2]));
  expectVec(back, g, "g");
}

TEST_F(DirectorFrames, ThresholdZeroRaisesEveryPartlyHeldNodeAndTheCubeAngleNone) {
  // One and two constraints in many directions; at theta 0 each is raised, at the cube
  // angle none. Exactly along the director the cross product has no length.
  const std::array<V, 3> frames[] = {kId, {ez, ex, ey}, {unit(V{1, 2, 3}), unit(V{-2, 1, 0}), unit(cross(V{1, 2, 3}, V{-2, 1, 0}))}};
  const std::array<int32_t, 3> frees[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (double theta : {0.0, kTheta})
    for (const auto& fr : frames)
      for (const auto& f : frees)
        for (double a : {0.0, 0.3, -1.1}) {
          const Case c{"sweep", theta, a, 0.4 * a, fr, f, {0.1, 0.2, 0.3}, 0, nullptr};
          std::string listing;
          const Result r = run(c, &listing);
          const int m = f[0] + f[1] + f[2];
          SCOPED_TRACE(std::to_string(theta) + " " + std::to_string(a) + " m " + std::to_string(m));
          for (int k = 0; k < 3; ++k)
            for (int q = 0; q < 3; ++q) EXPECT_NEAR(dot(r.rows[k], r.rows[q]), k == q ? 1.0 : 0.0, 1e-13);
          if (theta == 0.0)
            EXPECT_NE(listing.find(m == 2 ? " 1 AUF 2 ERHOEHT." : " 2 AUF 3 ERHOEHT."), std::string::npos);
          else
            EXPECT_EQ(listing, "");
        }
}

TEST_F(DirectorFrames, ContactNodesUseTheirAngleTheEquationFlagsAndLoseTheirIncrement) {
  // Node 1 on a tool patch: freedom from DofEqnNo, BMDWKO. Node 2 free of contact: DofI18,
  // BMDWRB; in the first contact iteration with BMSWCH its increment is taken off D13.
  vars::realVar("BMDWKO").set(kTheta), vars::realVar("BMDWRB").set(0.0);
  vars::intVar("IFKB").set(0), vars::intVar("ITEIK").set(1), vars::logVar("BMSWCH").set(true);
  std::vector<int32_t> start{0, 3}, i18{1, 1, 0, 1, 1, 0}, eqn{0, 1, 1, 1, 1, 0}, flags{0, 0}, i184(6), faces{5, 0};
  std::vector<double> d13{0.5, 0, 0, 0, 0, 0.2}, r185(6), frames(18), angles{0, 0, 0, 0}, incr{0, 0, 0.05, 0, 0, 0.03};
  for (int i = 0; i < 2; ++i) frames[0 + i] = frames[8 + i] = frames[16 + i] = 1.0;
  DirectorFrameArrays A;
  A.dofStart = start.data(), A.i18 = i18.data(), A.eqn = eqn.data(), A.incr = incr.data(), A.d13 = d13.data();
  A.flags = flags.data(), A.frames = frames.data(), A.ldf = 2, A.contactFaces = faces.data(), A.i184 = i184.data();
  A.angles = angles.data(), A.lda = 2, A.r185 = r185.data(), A.nakkn = 2;
  test::UnitFile out(96, "lst", "run.out");
  BMRBKO(A);
  // Node 1: constraint along x (sheet plane) by the equation flags: near the plane.
  EXPECT_EQ(eqn[0], 1);
  EXPECT_EQ(r185[1], 0.5);
  // Node 2: held along z = director, theta 0: in between (raised), value 0.2 - 0.03.
  EXPECT_NEAR(d13[3], 0.17, 1e-15);
  EXPECT_NE(out.text().find(" FUER KNOTEN        2 WURDE"), std::string::npos);
}

TEST_F(DirectorFrames, EqualityAtTheThresholdsGoesInBetween) {
  // Director ez, one constraint q = (0.6, 0, 0.8) or (0.8, 0, 0.6) with |d1.q| exactly cos
  // theta or exactly sin theta: neither near the director nor near the plane.
  struct Edge {
    V q;
    double t;
    bool cosine;
  };
  const Edge edges[] = {{{0.6, 0, 0.8}, 0.8, true}, {{0.8, 0, 0.6}, 0.6, false}};
  for (const Edge& e : edges) {
    double theta = e.cosine ? std::acos(e.t) : std::asin(e.t);
    for (int k = 0; k < 8 && (e.cosine ? std::cos(theta) : std::sin(theta)) != e.t; ++k)
      theta = std::nextafter(theta, (e.cosine ? std::cos(theta) > e.t : std::sin(theta) < e.t) ? 4.0 : -4.0);
    ASSERT_EQ(e.cosine ? std::cos(theta) : std::sin(theta), e.t);
    const V r2 = ey, r3 = cross(e.q, ey);
    const Case c{"edge", theta, 0.0, 0.0, {r2, r3, e.q}, {1, 1, 0}, {0, 0, 0.5}, 1, nullptr};
    std::string listing;
    const Result r = run(c, &listing);
    EXPECT_EQ(r.full, (std::array<int32_t, 3>{0, 0, 1})) << e.t;
    EXPECT_NEAR(r.d13[0], e.t * 0.5, 1e-15);
    EXPECT_NE(listing.find(" 1 AUF 2 ERHOEHT."), std::string::npos);
  }
}
