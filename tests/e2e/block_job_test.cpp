// Whole runs on the cube of the example job (examples/block): uniaxial tension against
// its closed form, the linear patch test, the convergence rate of the Newton iteration,
// restart equivalence, thread counts and exit statuses.
//
// Closed form of uniaxial tension (E 210000, nu 0.3, yield stress (A1 + A2 phi)^A3 of
// STEEL4.mbl): with s = yield stress at the plastic strain phi and phi + s/E = ln(lambda),
// the nominal stress is P = s exp(2 s/E) / lambda and the lateral stretch
// exp(-nu s/E - phi/2): P = 276.14, 292.31, 280.02 and lateral 0.953738, 0.913175,
// 0.816822 at lambda 1.1, 1.2, 1.5. An independent finite-element code (eight-node bricks
// at finite strain, plasticity sampled from the same law) gave P = 275.67, 291.74 and
// 279.33 offline, within 0.25 % of the closed form; no other code runs here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/steel_law.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "block";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// ---- The closed form -------------------------------------------------------------------

TEST(BlockClosedForm, ReproducesTheFiguresOfTheLaw) {
  const double lambda[3] = {1.1, 1.2, 1.5}, p[3] = {276.14, 292.31, 280.02}, lat[3] = {0.953738, 0.913175, 0.816822};
  for (int i = 0; i < 3; ++i) {
    const Uniaxial u = uniaxialSteel(lambda[i]);
    EXPECT_NEAR(u.nominal, p[i], 0.005) << lambda[i];
    EXPECT_NEAR(u.lateral, lat[i], 5e-7) << lambda[i];
  }
  EXPECT_NEAR(steelYieldStress(0.0), 153.0, 1e-5);
}

// ---- Jobs --------------------------------------------------------------------------------

// The control part of the example job with another material line (card of the MATERIAL
// LIBRARY block) and another output form of the result files.
std::string controlPart(const std::string& material = "    1, STEEL4", const std::string& post = "POST DATA, 2") {
  std::string d = fileText(kExample / "block.dat");
  d = d.substr(0, d.find("NUMBER OF INCREMENTS"));
  d.replace(d.find("    1, STEEL4"), std::string("    1, STEEL4").size(), material);
  d.replace(d.find("POST DATA, -2, 9"), std::string("POST DATA, -2, 9").size(), post);
  return d;
}

std::string iterationControl(const std::string& tolerance = "1.E-8", int maxIterations = 50) {
  std::string m = std::to_string(maxIterations);
  return "ITERATION CONTROL\n    1" + std::string(5 - m.size(), ' ') + m + "\nFORCE\nRELATIVE\n" + tolerance +
         "\nNEWTON\nWITHOUT LINE SEARCH\n---\n";
}

// Symmetry on x = 0, y = 0, z = 0; with RATE > 0 also the face x = 10 moves at RATE in x.
std::string supports(double rate = 0.0) {
  std::string s = std::string("BOUNDARY CONDITIONS, ") + (rate > 0 ? "4" : "3") +
                  "\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\n";
  if (rate > 0) {
    std::ostringstream v;
    v << rate;
    s += "BLOCK (10., , )\nR\n" + v.str() + ".\n";
  }
  return s + "---\n";
}

// Nodal loads in x on the face x = 10 whose total rate is TOTAL, in the consistent shares
// of its 4 x 4 bilinear faces: 1 inside, 1/2 on an edge, 1/4 at a corner. Positions are
// found in the current configuration: a later block names the face where it is now
// (AT, with the search radius RADIUS around the undeformed y and z of its edges).
std::string faceLoad(double total, const std::string& at = "10.", const std::string& radius = "") {
  const double unit = total / 16.0;
  auto value = [](double v) {
    std::ostringstream s;
    s.precision(10);
    s << v;
    std::string t = s.str();
    if (t.find('.') == std::string::npos && t.find('e') == std::string::npos) t += ".";
    return t;
  };
  auto card = [&](const char* y, const char* z) {
    return "BLOCK (" + at + ", " + y + ", " + z + (radius.empty() ? "" : ", " + radius) + ")\nK\n";
  };
  std::string s = "NODAL LOAD, 9\n" + card("", "") + value(unit) + "\n";
  for (auto [y, z] : {std::pair{"0.", ""}, {"10.", ""}, {"", "0."}, {"", "10."}}) s += card(y, z) + value(unit / 2) + "\n";
  for (auto [y, z] : {std::pair{"0.", "0."}, {"10.", "0."}, {"0.", "10."}, {"10.", "10."}})
    s += card(y, z) + value(unit / 4) + "\n";
  return s + "---\n";
}

std::string block(int increments, const std::string& cards, double step = 0.1) {
  std::ostringstream dt;
  dt << step;
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) + "\n---\n" + cards +
         "POST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + dt.str() + "\n---\n------\n";
}

RunResult run(const TempDir& dir, const std::string& job, int threads = 1, std::vector<std::string> extra = {}) {
  dir.write("t.dat", job);
  std::vector<std::string> args = {"-j", "t", "-c", std::to_string(threads)};
  args.insert(args.end(), extra.begin(), extra.end());
  return runKovran(dir.path(), args, {{"OMP_NUM_THREADS", std::to_string(threads)}});
}

// A directory holding the example's geometry and material library.
struct CubeDir : TempDir {
  CubeDir() {
    copyFrom(kExample);
    fs::copy_file(path() / "block.t51", path() / "t.t51");
  }
};

// ---- Result files --------------------------------------------------------------------------

// Node 125 is the corner (10, 10, 10) of the cube.
constexpr size_t kCorner = 124;

// ---- Uniaxial tension ------------------------------------------------------------------------

TEST(BlockUniaxial, DisplacementControlGivesTheLateralStretchOfTheClosedForm) {
  for (const std::string material : {"    1, STEEL4", "    1, STANDARD"}) {
    CubeDir dir;
    // 2 % of stretch per increment: 1.1, 1.2 and 1.5 at increments 5, 10 and 25.
    RunResult r = run(dir, controlPart(material) + block(25, iterationControl() + supports(2.0)));
    ASSERT_EQ(r.status, 0) << material << r.err << dir.read("t.inf");
    for (const auto& [inc, lambda] : {std::pair{5, 1.1}, std::pair{10, 1.2}, std::pair{25, 1.5}}) {
      const auto u = displacements(dir / incrementFile(inc));
      ASSERT_EQ(u.size(), 125u);
      const Uniaxial c = uniaxialSteel(lambda);
      EXPECT_NEAR(1 + u[kCorner][0] / 10, lambda, 1e-12) << material << inc;
      EXPECT_NEAR((1 + u[kCorner][1] / 10) / c.lateral, 1.0, 1e-5) << material << inc;
      EXPECT_NEAR((1 + u[kCorner][2] / 10) / c.lateral, 1.0, 1e-5) << material << inc;
      // Homogeneous: every node of the face y = 10 has the same lateral displacement.
      for (size_t k = 120; k < 125; ++k) EXPECT_NEAR(u[k][1], u[kCorner][1], 1e-9) << k;
    }
  }
}

// The default plastic weight (0.5 rising with the convergence ratio, 1 below 1e-4) makes
// the plastic increments converge linearly at first: near the limit point up to about 400
// iterations, hence the iteration limit.
TEST(BlockUniaxial, NodalLoadsGiveTheNominalStressOfTheClosedForm) {
  CubeDir dir;
  // F / A0 = 276.14 after block 1 (time 1.0), 292.31 after block 2 (time 1.5).
  const double f1 = 27614.0, f2 = 29231.0;
  RunResult r = run(dir, controlPart() + block(10, iterationControl("1.E-8", 600) + supports() + faceLoad(f1)) +
                             block(5, faceLoad((f2 - f1) / 0.5, "11.", "1.")));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  for (const auto& [inc, force] : {std::pair{10, f1}, std::pair{15, f2}}) {
    const auto u = displacements(dir / incrementFile(inc));
    ASSERT_EQ(u.size(), 125u);
    const double lambda = 1 + u[kCorner][0] / 10;
    EXPECT_NEAR(uniaxialSteel(lambda).nominal / (force / 100.0), 1.0, 1e-4) << inc << " lambda " << lambda;
  }
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " KNOTENLASTEN")) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
}

// The face x = 10 in a nodal frame turned 30 degrees about z, prescribed along its local x
// axis (and held in its local y): the face slides along the turned axis.
TEST(BlockFrames, PrescribedMotionAlongATurnedNodalAxis) {
  CubeDir dir;
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  std::ostringstream axes;
  axes.precision(12);
  axes << c << ", " << s << ", 0., " << -s << ", " << c << ", 0.";
  const std::string cards = iterationControl() + "NODAL TRANSFORMATIONS, 1\nBLOCK (10., , )\n" + axes.str() + "\n---\n" +
                            "BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\n"
                            "BLOCK (, , 0.)\n,,R\n0., 0., 0.\nBLOCK (10., , )\nR,R\n0.5, 0.\n---\n";
  RunResult r = run(dir, controlPart() + block(2, cards));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
  EXPECT_TRUE(contains(dir.read("t.out"), " LOKALE X-Achse")) << dir.read("t.out");
  const auto u = displacements(dir / incrementFile(2));
  ASSERT_EQ(u.size(), 125u);
  // Every node of the face: 0.5 * 0.2 along the turned x axis, in global components.
  for (size_t k = 4; k < 125; k += 5) {
    EXPECT_NEAR(u[k][0], 0.1 * c, 1e-9) << k + 1;
    EXPECT_NEAR(u[k][1], 0.1 * s, 1e-9) << k + 1;
  }
}

// Material model 3 with an isotropic parameter set (the operator 1.5 dev, no initial back
// stress) on the cube, once as it is and once turned by Q (30 degrees about z, then 20
// about x) with every node in the nodal frame of Q's axes and the same supports and pull
// along the turned axes (the faces named by their node numbers): the law and the element
// are the same in any frame, so the turned cube's displacements are Q times the cube's.
TEST(BlockFrames, AnIsotropicModelThreeCubeTurnedIsTheCubeTurned) {
  const double a = M_PI / 6, b = M_PI / 9;
  const double rz[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
  const double rx[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
  double q[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) q[i][j] += rx[i][k] * rz[k][j];
  const std::string material =
      "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n72000., 0.3\n"
      "KESTO-MODEL WITH GENERAL DISTORTION HARDENING [3]\n1., 54647.407, -0.25, 173.383, 0.\n"
      "0., 0., 515.546, 115.882\n1., 1., -0.5, 0.75\n1.1, 9.992, 0.026, 4\nEND SIMULATION\n";
  std::string body = fileText(kExample / "block.t51");
  body.replace(body.find("BLOCK\n    4    1"), 15, "BLOCK\n    3    1");
  // The turned body: the same connectivity, the coordinates Q x in the listed form.
  std::string turned = body;
  {
    const size_t from = turned.find("COORDINATES\n"), to = turned.find("CONNECTIVITIES");
    std::istringstream in(turned.substr(from, to - from));
    std::string line;
    std::getline(in, line), std::getline(in, line), std::getline(in, line);
    std::ostringstream out;
    out.precision(17);
    out << "COORDINATES\n  125\nLISTED\n";
    int n;
    double x[3];
    while (in >> n >> x[0] >> x[1] >> x[2]) {
      out << n;
      for (int i = 0; i < 3; ++i) out << " " << q[i][0] * x[0] + q[i][1] * x[1] + q[i][2] * x[2];
      out << "\n";
    }
    turned.replace(from, to - from, out.str());
  }
  // Nodes i + 5 j + 25 k + 1 of the 5 x 5 x 5 grid on the face where index D is V, as
  // cards of five numbers each (the letters end in a comma: a list without a position
  // looks for one on the next card unless it holds a code and a comma).
  auto face = [](int d, int v, const std::string& letters, const std::string& values) {
    std::string s;
    for (int u = 0; u < 5; ++u) {
      s += "BLOCK (";
      for (int w = 0; w < 5; ++w) {
        int ijk[3];
        ijk[d] = v, ijk[(d + 1) % 3] = w, ijk[(d + 2) % 3] = u;
        s += (w ? " " : "") + std::to_string(1 + ijk[0] + 5 * ijk[1] + 25 * ijk[2]);
      }
      s += ")\n" + letters + "\n" + values + "\n";
    }
    return s;
  };
  std::ostringstream axes;
  axes.precision(17);
  axes << q[0][0] << ", " << q[1][0] << ", " << q[2][0] << ", " << q[0][1] << ", " << q[1][1] << ", " << q[2][1];
  const std::string turnedCards = iterationControl() + "NODAL TRANSFORMATIONS, 1\nBLOCK\n" + axes.str() + "\n---\n" +
                                  "BOUNDARY CONDITIONS, 20\n" + face(0, 0, "R,", "0.") + face(1, 0, ",R,", "0., 0.") +
                                  face(2, 0, ",,R,", "0., 0., 0.") + face(0, 4, "R,", "1.") + "---\n";
  std::vector<std::array<double, 3>> u[2];
  for (int t = 0; t < 2; ++t) {
    CubeDir dir;
    dir.write("matlib/KISO.mbl", material);
    dir.write("t.t51", t == 0 ? body : turned);
    RunResult r = run(dir, controlPart("    1, KISO") + block(5, t == 0 ? iterationControl() + supports(1.0) : turnedCards));
    ASSERT_EQ(r.status, 0) << t << r.err << dir.read("t.inf");
    u[t] = displacements(dir / incrementFile(5));
    ASSERT_EQ(u[t].size(), 125u) << t;
  }
  // Flowing at the end: the pull of 0.5 mm is 5 % of strain, the yield strain about 0.2 %.
  EXPECT_NEAR(u[0][kCorner][0], 0.5, 1e-12);
  EXPECT_LT(u[0][kCorner][1], -0.1);
  for (size_t n = 0; n < 125; ++n)
    for (int i = 0; i < 3; ++i) {
      const double want = q[i][0] * u[0][n][0] + q[i][1] * u[0][n][1] + q[i][2] * u[0][n][2];
      EXPECT_NEAR(u[1][n][i], want, 1e-6 * 0.5) << n + 1 << " " << i;
    }
}

// ---- Patch test and convergence ----------------------------------------------------------

// A body file of n x n x n eight-node elements of TYPE over the cube [0, EDGE]^3, whose
// inner nodes are moved by up to 0.3 of the spacing when DISTORT (the same moves every
// run), element-group card GROUP.
std::string cubeBody(int n, double edge, int type, const std::string& group, bool distort) {
  const double h = edge / n;
  std::ostringstream s;
  s << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n" << group << "\nCROSS SECTION, 0\nBEGIN BLOCK\n"
    << "COORDINATES\n" << (n + 1) * (n + 1) * (n + 1) << "\nFORMATTED\n";
  auto id = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  char line[128];
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        double x[3] = {i * h, j * h, k * h};
        const bool inner = i > 0 && i < n && j > 0 && j < n && k > 0 && k < n;
        if (distort && inner)
          for (int c = 0; c < 3; ++c) x[c] += 0.3 * h * std::sin(1.7 * id(i, j, k) + 2.1 * c);
        std::snprintf(line, sizeof line, "%5d%10.4f%10.4f%10.4f\n", id(i, j, k), x[0], x[1], x[2]);
        s << line;
      }
  s << "CONNECTIVITIES\n" << n * n * n << "\nFORMATTED\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int c[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        std::snprintf(line, sizeof line, "%5d%5d%5d%5d%5d%5d%5d%5d%5d%5d\n", ++e, type, c[0], c[1], c[2], c[3], c[4],
                      c[5], c[6], c[7]);
        s << line;
      }
  s << "END\n";
  return s.str();
}

// The node coordinates of a body file written by cubeBody.
std::vector<std::array<double, 3>> coordinates(const std::string& body, int nodes) {
  std::istringstream in(body.substr(body.find("FORMATTED\n") + 10));
  std::vector<std::array<double, 3>> x(static_cast<size_t>(nodes));
  for (auto& p : x) {
    int id = 0;
    in >> id >> p[0] >> p[1] >> p[2];
  }
  return x;
}

TEST(BlockPatch, LinearElementFollowsALinearFieldInOneIteration) {
  const int n = 3, nodes = 64;
  // Edge 9: the boundary nodes lie at whole coordinates, so the prescribed values of the
  // field below are short decimals the value cards hold exactly.
  const std::string body = cubeBody(n, 9.0, 7, "    6    1", true);
  const auto x = coordinates(body, nodes);
  const double a[3] = {0.01, -0.02, 0.015};
  const double B[3][3] = {{1e-3, 2e-4, -3e-4}, {-1e-4, -5e-4, 4e-4}, {3e-4, 1e-4, 2e-3}};
  auto field = [&](const std::array<double, 3>& p, int c) {
    return a[c] + B[c][0] * p[0] + B[c][1] * p[1] + B[c][2] * p[2];
  };
  // Every boundary node prescribed with the field (one increment of time 1: rate = value).
  int groups = 0;
  std::ostringstream g;
  for (int k = 0; k < nodes; ++k) {
    const int i = k % 4, j = (k / 4) % 4, l = k / 16;
    if (i > 0 && i < 3 && j > 0 && j < 3 && l > 0 && l < 3) continue;
    ++groups;
    g << "BLOCK(" << k + 1 << ")\nR,R,R\n";
    for (int c = 0; c < 3; ++c) {
      char v[32];
      std::snprintf(v, sizeof v, "%.6g", field(x[size_t(k)], c));
      g << v << (c < 2 ? ", " : "\n");
    }
  }
  const std::string cards = iterationControl("1.E-8", 5) + "BOUNDARY CONDITIONS, " + std::to_string(groups) + "\n" +
                            g.str() + "---\n";
  TempDir dir;
  dir.write("t.t51", body);
  RunResult r = run(dir, controlPart("    1, NO_MBL_6\n210000., 0.3") + block(1, cards, 1.0));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  size_t reports = 0;
  for (size_t at = out.find(" QUOTIENT"); at != std::string::npos; at = out.find(" QUOTIENT", at + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << out;
  EXPECT_TRUE(contains(out, " DAS ABBRUCHKRITERIUM IST ERFUELLT."));
  const auto u = displacements(dir / incrementFile(1));
  ASSERT_EQ(u.size(), size_t(nodes));
  double umax = 0;
  for (const auto& p : u)
    for (double v : p) umax = std::max(umax, std::fabs(v));
  for (int k : {21, 22, 25, 26, 37, 38, 41, 42}) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(u[size_t(k)][c], field(x[size_t(k)], c), 1e-10 * umax) << "node " << k + 1 << " " << c;
  }
}

TEST(BlockConvergence, ElasticNewtonIterationConvergesQuadratically) {
  TempDir dir;
  // ENGFLG set (third field of the group card), a yield stress out of reach.
  dir.write("t.t51", cubeBody(4, 10.0, 6, "    4    1    1", false));
  std::filesystem::create_directories(dir / "matlib");
  std::string lib = fileText(kExample / "matlib" / "STEEL4.mbl");
  lib.replace(lib.find("3.981E9, 8.101E11, 0.227572209"), 30, "1.E30, 0., 0.5");
  dir.write("matlib/ELASTIC4.mbl", lib);
  // One increment to the stretch 1.2.
  RunResult r = run(dir, controlPart("    1, ELASTIC4") + block(1, iterationControl("1.E-13", 30) + supports(2.0), 1.0));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  const auto res = residuals(dir.read("t.out"));
  ASSERT_GE(res.size(), 3u) << dir.read("t.out");
  const auto q = convergenceRates(res);
  ASSERT_FALSE(q.empty()) << ::testing::PrintToString(res);
  for (double rate : q) EXPECT_GE(rate, 1.8) << ::testing::PrintToString(res);
}

// The hexahedra of one layer of NX x NY elements over nodes numbered x fastest, the layer
// z = 0 then z = 1, and the body's end.
std::string layerConnectivities(int nx, int ny) {
  const int mx = nx + 1, t = mx * (ny + 1);
  std::ostringstream s;
  s << "CONNECTIVITIES\n" << nx * ny << ",\nLISTED\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = 1 + i + mx * j;
      s << ++e << " 6 " << a << " " << a + 1 << " " << a + 1 + mx << " " << a + mx << " " << a + t << " "
        << a + 1 + t << " " << a + 1 + mx + t << " " << a + mx + t << "\n";
    }
  return s.str() + "END\n";
}

// A block of NX x NY x 1 hexahedra of 1 mm (IHEXA1, the example's group card), nodes x
// fastest, the layer z = 0 then z = 1.
std::string slabBody(int nx, int ny) {
  const int mx = nx + 1, my = ny + 1;
  std::ostringstream s;
  s << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n    4    1\nCROSS SECTION, 0\nBEGIN BLOCK\n"
    << "COORDINATES\n" << 2 * mx * my << ",\nLISTED\n";
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s << 1 + i + mx * (j + my * k) << " " << i << ". " << j << ". " << k << ".\n";
  return s.str() + layerConnectivities(nx, ny);
}

// Plane-strain compression of a 4 x 4 x 1 mm block under a force on its top face rising
// into plastic flow, the full plastic weight: with GAUSS/UNSYM the element matrices keep
// the unsymmetric tangent and the force ratio falls quadratically once below 1e-3, at most
// 5 iterations an increment; the Cholesky method takes the symmetric part and converges
// linearly there, with more iterations.
TEST(BlockConvergence, PlasticNewtonWithTheUnsymmetricSolveConvergesQuadratically) {
  const std::string material = "MATERIAL,1.0E-12,1,1.0,0.0\n---\n";
  const std::string unsym = "EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n";
  // 4 x 1126.84 N at time 1 (homogeneous flow at 50 %), 2 % of it per increment; the top
  // face's 2 x 5 nodes take a quarter of a quarter each, the edge nodes half of that.
  const std::string load =
      "BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\n"
      "BLOCK (, , 1.)\n,,R\n0., 0., 0.\n---\nNODAL LOAD, 3\nBLOCK (, 4., )\n,K\n0., -563.42\n"
      "BLOCK (0., 4., )\n,K\n0., -281.71\nBLOCK (4., 4., )\n,K\n0., -281.71\n---\n";
  int plastic[2] = {0, 0};
  for (int u = 0; u < 2; ++u) {
    CubeDir dir;
    dir.write("t.t51", slabBody(4, 4));
    RunResult r = run(dir, controlPart() + block(10, material + (u ? unsym : "") + iterationControl("1.E-8", 40) + load,
                                                  0.02));
    ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
    const std::string out = dir.read("t.out");
    const auto ratios = incrementRatios(out);
    ASSERT_EQ(ratios.size(), 10u);
    for (size_t i = 7; i < 10; ++i) {  // plastic from increment 8
      const auto& q = ratios[i];
      plastic[u] += int(q.size());
      if (!u) continue;
      EXPECT_LE(q.size(), 5u) << i + 1 << ::testing::PrintToString(q);
      for (size_t k = 0; k + 1 < q.size(); ++k)
        if (q[k] < 1e-3 && q[k + 1] > 1e-13)
          EXPECT_GE(std::log(q[k + 1]) / std::log(q[k]), 1.7) << i + 1 << ::testing::PrintToString(q);
    }
    if (u) EXPECT_TRUE(contains(out, " GAUSS-VERFAHREN FUER UNSYMMETRISCHE SYSTEMMATRIZEN"));
  }
  EXPECT_LT(plastic[1], plastic[0]);
}

// The cube with the default materials of the kinematic-hardening models 1 and 2 (St14,
// ZStE340), of the distortional model 3 (AlMg5Mn) and of model 4, pulled 10 % in 10
// increments, the full plastic weight,
// GAUSS/UNSYM: update and tangent agree, so every increment takes at most 6 iterations
// and the force ratio falls quadratically once below 1e-3; the displacements are the same
// bits at 1 and 4 threads (the unsymmetric solve runs on one thread).
TEST(BlockConvergence, KinematicHardeningModelsConvergeQuadratically) {
  const std::string cards =
      "MATERIAL,1.0E-12,1,1.0,0.0\n---\nEQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n" +
      iterationControl("1.E-8", 40) + supports(1.0);
  for (int model : {4, 1, 2, 3}) {
    std::vector<std::array<double, 3>> first;
    for (int threads : {1, 4}) {
      CubeDir dir;
      std::string body = fileText(kExample / "block.t51");
      body.replace(body.find("BLOCK\n    4    1"), 15, "BLOCK\n    " + std::to_string(model) + "    1");
      dir.write("t.t51", body);
      RunResult r = run(dir, controlPart("    1, STANDARD") + block(10, cards), threads);
      ASSERT_EQ(r.status, 0) << model << r.err << dir.read("t.inf");
      EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE ENDET ERFOLGREICH.")) << model;
      const std::string out = dir.read("t.out");
      if (model < 4)
        EXPECT_TRUE(contains(out, model == 1   ? " HILL-MODELL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG:"
                                  : model == 2 ? " HILL-MODELL MIT VARIABLER KINEMATISCHER VERFESTIGUNG:"
                                               : " KESTO-MODELL MIT ALLGEMEINER DISTORSIONSVERFESTIGUNG:"));
      const auto ratios = incrementRatios(out);
      ASSERT_EQ(ratios.size(), 10u) << model;
      expectQuadratic(ratios, 6, 1e-3, std::to_string(model));
      const auto u = displacements(dir / incrementFile(10));
      ASSERT_EQ(u.size(), 125u);
      EXPECT_NEAR(u[kCorner][0], 1.0, 1e-12);
      // Plastic flow: the lateral contraction beyond the elastic one (nu 0.3).
      EXPECT_LT(u[kCorner][1], -0.03 * 10) << model;
      if (threads == 1)
        first = u;
      else
        EXPECT_TRUE(std::memcmp(u.data(), first.data(), u.size() * 24) == 0) << model;
    }
  }
}

// A quarter of a 20 x 20 x 1 mm plate with a hole of radius 2.5 at the origin, NR elements
// from the hole to the edge (finer near the hole), NT around the quarter: the plate of
// bench/newton_rate.sh (keep the two in step).
std::string holePlateBody(int nr, int nt) {
  const double pi = std::acos(-1.0), r0 = 2.5, w = 10.0;
  const int mr = nr + 1, mt = nt + 1;
  std::ostringstream s;
  s.precision(12);
  s << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n    4    1\nCROSS SECTION, 0\nBEGIN BLOCK\n"
    << "COORDINATES\n" << 2 * mr * mt << ",\nLISTED\n";
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= nt; ++j)
      for (int i = 0; i <= nr; ++i) {
        const double th = 0.5 * pi * j / nt, f = std::pow(double(i) / nr, 1.5);
        double ox = 2 * j <= nt ? w : w * std::cos(th) / std::sin(th), oy = 2 * j <= nt ? w * std::tan(th) : w;
        if (j == nt) ox = 0;
        const double x = j == nt ? 0.0 : (1 - f) * r0 * std::cos(th) + f * ox, y = (1 - f) * r0 * std::sin(th) + f * oy;
        s << 1 + i + mr * (j + mt * k) << " " << x << " " << y << " " << k << ".\n";
      }
  return s.str() + layerConnectivities(nr, nt);
}

// The plate pulled by its edge past the limit load (the ligament yields through at about
// 0.1 %), 0.04 % per increment, the full plastic weight, GAUSS/UNSYM: from the third
// increment on at most 5 iterations each. The first iteration of an increment starts from the
// tangent of continued loading at the points on their yield surface (from the elastic one
// these took 6-7, and the 50 increments of bench/newton_rate.sh stopped in the 16th).
TEST(BlockConvergence, PlateWithAHolePastItsLimitLoadTakesAtMostFiveIterations) {
  CubeDir dir;
  dir.write("t.t51", holePlateBody(8, 12));
  const std::string cards =
      "MATERIAL,1.0E-12,1,1.0,0.0\n---\nEQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n" +
      iterationControl("1.E-8", 40) +
      "BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n0., 0., 0.\n"
      "BLOCK (10., , )\nR\n0.2\n---\n";
  RunResult r = run(dir, controlPart() + block(10, cards, 0.02));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  const auto ratios = incrementRatios(dir.read("t.out"));
  ASSERT_EQ(ratios.size(), 10u);
  for (size_t i = 2; i < 10; ++i) EXPECT_LE(ratios[i].size(), 5u) << i + 1 << ::testing::PrintToString(ratios[i]);
}

// A cantilever of 2 x 2 x 20 hexahedra (0.5 mm, length 10 along z), clamped at z = 0, its
// tip moved 2e-4 mm in x (strains of about 1e-6): the residual floor is round-off, so a
// relative force tolerance of 1e-10 is met in two iterations per increment (it stagnated
// at 1e-10 when C carried the strain as its difference from 1).
TEST(BlockConvergence, SmallStrainCantileverMeetsATightTolerance) {
  TempDir dir;
  std::ostringstream b;
  const int nx = 2, nz = 20, mx = nx + 1;
  auto id = [&](int i, int j, int k) { return 1 + i + mx * (j + mx * k); };
  b << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n    4    1\nCROSS SECTION, 0\nBEGIN BLOCK\n"
    << "COORDINATES\n" << mx * mx * (nz + 1) << "\nFORMATTED\n";
  char line[128];
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= nx; ++j)
      for (int i = 0; i <= nx; ++i) {
        std::snprintf(line, sizeof line, "%5d%10.4f%10.4f%10.4f\n", id(i, j, k), 0.5 * i, 0.5 * j, 0.5 * k);
        b << line;
      }
  b << "CONNECTIVITIES\n" << nx * nx * nz << "\nFORMATTED\n";
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < nx; ++j)
      for (int i = 0; i < nx; ++i) {
        std::snprintf(line, sizeof line, "%5d%5d%5d%5d%5d%5d%5d%5d%5d%5d\n", ++e, 6, id(i, j, k), id(i + 1, j, k),
                      id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                      id(i, j + 1, k + 1));
        b << line;
      }
  b << "END\n";
  dir.write("t.t51", b.str());
  std::filesystem::create_directories(dir / "matlib");
  std::filesystem::copy(kExample / "matlib", dir / "matlib");
  const std::string bc = "BOUNDARY CONDITIONS, 2\nBLOCK (, , 0.)\nR,R,R\n0., 0., 0.\nBLOCK (, , 10.)\nR\n0.0002\n---\n";
  RunResult r = run(dir, controlPart() + block(2, iterationControl("1.0E-10", 60) + bc, 0.5));
  ASSERT_EQ(r.status, 0) << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, "ANZAHL DER ITERATIONEN FUER DAS INKREMENT             1 :   2 /")) << out;
  EXPECT_TRUE(contains(out, "ANZAHL DER ITERATIONEN FUER DAS INKREMENT             2 :   2 /")) << out;
}

// A material tolerance below what double precision reaches: the message file warns at the
// card, the return mapping then fails as before (its stop texts, status 5).
TEST(BlockConvergence, UnreachableMaterialToleranceIsWarnedAboutAndStops) {
  CubeDir dir;
  RunResult r = run(dir, controlPart() + block(1, "MATERIAL,1.0E-14,1,0.5,5.0\n---\n" + iterationControl() + supports(2.0)));
  EXPECT_EQ(r.status, 5) << r.err;
  const std::string inf = dir.read("t.inf");
  const size_t warned = inf.find("the material tolerance FTOL = 1.000000E-14 is below what double");
  ASSERT_NE(warned, std::string::npos) << inf;
  EXPECT_GT(inf.find("STOFFGESETZ-ITERATION NICHT KONVERGENT", warned), warned) << inf;
  EXPECT_TRUE(contains(inf, "FATALER FEHLER WAEHREND DER NACHLAUFRECHNUNG")) << inf;
}

// ---- The example job: statuses, restarts, threads ---------------------------------------

struct ExampleDir : TempDir {
  ExampleDir() { copyFrom(kExample); }
};

RunResult runExample(const TempDir& dir, int threads, std::vector<std::string> args = {"-j", "block"}) {
  args.push_back("-c");
  args.push_back(std::to_string(threads));
  // Idle threads sleep: the runs share the machine with the rest of the suite.
  return runKovran(dir.path(), args, {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

TEST(BlockExample, RunsToTheEndWithItsResultsAndRestartPoints) {
  ExampleDir dir;
  RunResult r = runExample(dir, 1);
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("block.inf");
  EXPECT_TRUE(dir.read("block.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n")) << dir.read("block.tim");
  const auto u = displacements(dir / "block.erg/ink0010.bgz");
  ASSERT_EQ(u.size(), 125u);
  EXPECT_NEAR(1 + u[kCorner][0] / 10, 1.2, 1e-12);
  EXPECT_NEAR((1 + u[kCorner][1] / 10) / uniaxialSteel(1.2).lateral, 1.0, 1e-4);
  EXPECT_TRUE(dir.has("block.t30"));  // the user point of block 1
  EXPECT_TRUE(contains(dir.read("block.res"), "      5")) << dir.read("block.res");
}

TEST(BlockExample, RestartFromTheUserPointGivesTheSameResults) {
  for (int threads : {1, 4}) {
    ExampleDir dir;
    ASSERT_EQ(runExample(dir, threads).status, 0) << dir.read("block.inf");
    std::string job = fileText(kExample / "block.dat");
    job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, 5");
    const size_t second = job.find("NUMBER OF INCREMENTS", job.find("NUMBER OF INCREMENTS") + 1);
    const size_t first = job.find("NUMBER OF INCREMENTS");
    job.erase(first, second - first);
    dir.write("b.dat", job);
    RunResult b = runExample(dir, threads, {"-j", "b", "-r", "block", "-o", "B"});
    ASSERT_EQ(b.status, 0) << b.out << dir.read("B.inf");
    auto a = incrementResults(dir / "block.erg");
    const auto rb = incrementResults(dir / "B.erg");
    for (const auto& [name, bytes] : rb) {
      const auto it = std::find_if(a.begin(), a.end(), [&](const auto& x) { return x.first == name; });
      ASSERT_NE(it, a.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << " differs at " << threads << " threads";
    }
    EXPECT_TRUE(std::any_of(rb.begin(), rb.end(), [](const auto& x) { return x.first == "ink0010.bgz"; }));
    EXPECT_EQ(progressLines(dir.read("B.out")), progressLines(fromIncrement(dir.read("block.out"), 6))) << threads;
  }
}

TEST(BlockExample, QuitInBlockTwoThenBackContinuesAsTheWholeRun) {
  ExampleDir whole;
  ASSERT_EQ(runExample(whole, 1).status, 0);
  ExampleDir dir;
  dir.write("block.sig", "QUIT 7\n");
  RunResult a = runExample(dir, 1);
  ASSERT_EQ(a.status, 2) << a.out << dir.read("block.inf");
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("NEWSTART"), 8, "RESTART\nBACK, 7");
  const size_t second = job.find("NUMBER OF INCREMENTS", job.find("NUMBER OF INCREMENTS") + 1);
  job.erase(job.find("NUMBER OF INCREMENTS"), second - job.find("NUMBER OF INCREMENTS"));
  job.replace(job.find("NUMBER OF INCREMENTS, 5"), 23, "NUMBER OF INCREMENTS, 3");
  dir.write("b.dat", job);
  RunResult b = runExample(dir, 1, {"-j", "b", "-r", "block", "-o", "B"});
  ASSERT_EQ(b.status, 0) << b.out << dir.read("B.inf");
  // The rest of block 2 is block 3 of the restarted run: its result heads name that
  // block and its progress, the displacements are those of the whole run bit for bit.
  for (int inc : {8, 9, 10}) {
    const auto u = displacements(dir / ("B.erg/ink00" + std::to_string(inc / 10) + std::to_string(inc % 10) + ".bgz"));
    const auto w = displacements(whole / ("block.erg/ink00" + std::to_string(inc / 10) + std::to_string(inc % 10) + ".bgz"));
    ASSERT_EQ(u.size(), 125u) << inc;
    ASSERT_EQ(w.size(), 125u) << inc;
    EXPECT_TRUE(std::memcmp(u.data(), w.data(), u.size() * 24) == 0) << inc;
  }
  EXPECT_EQ(progressLines(dir.read("B.out")), progressLines(fromIncrement(whole.read("block.out"), 8)));
}

// A restart under the job's own output name (-r X -o X) reads its point before it opens
// its own user point, keeps the earlier results and restart points, and gives the
// results of the same restart under another output name.
TEST(BlockExample, RestartUnderTheOwnOutputNameGivesTheResultsOfAnotherName) {
  struct Card {
    const char* text;
    bool quitAtSeven;  // the first run ends with QUIT 7; the rest of block 2 has 3 increments
  };
  for (const Card card : {Card{"USER, 5", false}, Card{"LAST, 0", true}, Card{"BACK, 7", true}}) {
    ExampleDir own;
    if (card.quitAtSeven) own.write("block.sig", "QUIT 7\n");
    ASSERT_EQ(runExample(own, 1).status, card.quitAtSeven ? 2 : 0) << card.text << own.read("block.inf");
    fs::remove(own / "block.sig");
    std::string job = fileText(kExample / "block.dat");
    job.replace(job.find("NEWSTART"), 8, "RESTART\n" + std::string(card.text));
    const size_t second = job.find("NUMBER OF INCREMENTS", job.find("NUMBER OF INCREMENTS") + 1);
    job.erase(job.find("NUMBER OF INCREMENTS"), second - job.find("NUMBER OF INCREMENTS"));
    if (card.quitAtSeven) job.replace(job.find("NUMBER OF INCREMENTS, 5"), 23, "NUMBER OF INCREMENTS, 3");
    own.write("b.dat", job);
    TempDir other;
    other.copyFrom(own.path());
    const auto before = incrementResults(own / "block.erg");
    RunResult a = runExample(own, 1, {"-j", "b", "-r", "block", "-o", "block"});
    ASSERT_EQ(a.status, 0) << card.text << a.out << own.read("block.inf");
    RunResult b = runExample(other, 1, {"-j", "b", "-r", "block", "-o", "B"});
    ASSERT_EQ(b.status, 0) << card.text << b.out << other.read("B.inf");
    const auto got = incrementResults(own / "block.erg"), ref = incrementResults(other / "B.erg");
    ASSERT_FALSE(ref.empty()) << card.text;
    for (const auto& [name, bytes] : ref) {
      const auto it = std::find_if(got.begin(), got.end(), [&](const auto& x) { return x.first == name; });
      ASSERT_NE(it, got.end()) << card.text << " " << name;
      EXPECT_TRUE(it->second == bytes) << card.text << " " << name;
    }
    // The increments before the restart keep their results; the first run's user point stays.
    for (const auto& [name, bytes] : before)
      if (std::none_of(ref.begin(), ref.end(), [&](const auto& x) { return x.first == name; }))
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const auto& x) { return x == std::pair(name, bytes); }))
            << card.text << " " << name;
    EXPECT_TRUE(own.has("block.t30")) << card.text;
  }
}

TEST(BlockExample, CompressedRestartInputGivesTheSameResults) {
  ExampleDir dir;
  ASSERT_EQ(runExample(dir, 1, {"-j", "block", "-kg", "2"}).status, 0) << dir.read("block.inf");
  ASSERT_TRUE(dir.has("block.t30.gz")) << ::testing::PrintToString(dir.files());
  ExampleDir plain;
  ASSERT_EQ(runExample(plain, 1).status, 0);
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, 5");
  const size_t second = job.find("NUMBER OF INCREMENTS", job.find("NUMBER OF INCREMENTS") + 1);
  job.erase(job.find("NUMBER OF INCREMENTS"), second - job.find("NUMBER OF INCREMENTS"));
  dir.write("b.dat", job);
  RunResult b = runExample(dir, 1, {"-j", "b", "-r", "block", "-o", "B"});
  ASSERT_EQ(b.status, 0) << b.out << dir.read("B.inf");
  EXPECT_TRUE(dir.has("block.t30.gz"));  // the other run's file is left as it was
  const auto ref = incrementResults(plain / "block.erg");
  for (const auto& [name, bytes] : incrementResults(dir / "B.erg")) {
    const auto it = std::find_if(ref.begin(), ref.end(), [&](const auto& x) { return x.first == name; });
    ASSERT_NE(it, ref.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name;
  }
}

// A point written with the element state out of core is read by an in-core run and the
// reverse: the increments of block 2 are those of the run in one piece, byte for byte.
TEST(BlockExample, PointsTravelBetweenOutOfCoreAndInCoreRuns) {
  ExampleDir whole;
  ASSERT_EQ(runExample(whole, 1).status, 0);
  const auto reference = incrementResults(whole / "block.erg");
  for (bool outOfCoreFirst : {true, false}) {
    ExampleDir dir;
    std::string a = fileText(kExample / "block.dat"), b = a;
    (outOfCoreFirst ? a : b).replace(a.find("ELEMENT VARIABLES IN-CORE"), 25, "ELEMENT VARIABLES OUT-OF-CORE");
    dir.write("block.dat", a);
    ASSERT_EQ(runExample(dir, 1).status, 0) << dir.read("block.inf");
    b.replace(b.find("NEWSTART"), 8, "RESTART\nUSER, 5");
    const size_t second = b.find("NUMBER OF INCREMENTS", b.find("NUMBER OF INCREMENTS") + 1);
    b.erase(b.find("NUMBER OF INCREMENTS"), second - b.find("NUMBER OF INCREMENTS"));
    dir.write("b.dat", b);
    RunResult r = runExample(dir, 1, {"-j", "b", "-r", "block", "-o", "B"});
    ASSERT_EQ(r.status, 0) << r.out << dir.read("B.inf");
    const auto got = incrementResults(dir / "B.erg");
    ASSERT_FALSE(got.empty());
    for (const auto& [name, bytes] : got) {
      const auto it = std::find_if(reference.begin(), reference.end(), [&](const auto& x) { return x.first == name; });
      ASSERT_NE(it, reference.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << (outOfCoreFirst ? " out of core to in core" : " in core to out of core");
    }
  }
}

// The example's own solver with the ordered parallel assembly (COMPACT,2) gives the
// results of one thread bit for bit at eight; the default solver path agrees to 1e-10.
TEST(BlockExample, ThreadCountsAgree) {
  std::vector<std::string> bytes;
  for (int threads : {1, 8}) {
    ExampleDir dir;
    RunResult r = runExample(dir, threads);
    ASSERT_EQ(r.status, 0) << threads << r.out << dir.read("block.inf");
    bytes.push_back(resultBytes(dir / "block.erg/ink0010.bgz"));
  }
  EXPECT_TRUE(bytes[0] == bytes[1]);
  ExampleDir def;
  std::string job = fileText(kExample / "block.dat");
  const size_t card = job.find("EQUATION SOLVER");
  job.erase(card, job.find("ITERATION CONTROL") - card);
  def.write("block.dat", job);
  ASSERT_EQ(runExample(def, 8).status, 0) << def.read("block.inf");
  const auto d = displacements(def / "block.erg/ink0010.bgz");
  ExampleDir ordered;
  ASSERT_EQ(runExample(ordered, 1).status, 0);
  const auto u = displacements(ordered / "block.erg/ink0010.bgz");
  ASSERT_EQ(d.size(), 125u);
  ASSERT_EQ(u.size(), 125u);
  for (size_t k = 0; k < d.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[k][c], u[k][c], 2e-10) << k << " " << c;
}

// The B-bar modes (ELEMENT INTEGRATION 1, averaged, and 2, selective-reduced), whose tangent
// is the derivative of their residual: the example converges in four iterations per
// increment as the standard element does, with the same results at 1 and 4 threads.
TEST(BlockExample, BbarModesConvergeAndAgreeAcrossThreadCounts) {
  for (const char* mode : {"1", "2"}) {
    std::vector<std::string> bytes;
    for (int threads : {1, 4}) {
      ExampleDir dir;
      std::string job = fileText(kExample / "block.dat");
      job.insert(job.find("MATERIAL LIBRARY"), std::string("ELEMENT INTEGRATION, 0, , ") + mode + "\n---\n");
      dir.write("block.dat", job);
      RunResult r = runExample(dir, threads);
      ASSERT_EQ(r.status, 0) << mode << " " << threads << r.out << dir.read("block.inf");
      const std::string out = dir.read("block.out");
      EXPECT_TRUE(contains(out, "B-BAR") || contains(out, "MEAN-DILATATION")) << mode;
      EXPECT_TRUE(contains(out, "ANZAHL DER ITERATIONEN FUER DAS INKREMENT            10 :   4 /      40")) << mode;
      bytes.push_back(resultBytes(dir / "block.erg/ink0010.bgz"));
    }
    EXPECT_TRUE(bytes[0] == bytes[1]) << mode;
  }
}

TEST(BlockExample, ExitStatuses) {
  {
    // Two iterations cannot reach 1e-12: the increment is repeated once, then given up.
    ExampleDir dir;
    std::string job = fileText(kExample / "block.dat");
    job.replace(job.find("    1   20\nFORCE\nRELATIVE\n0.0001"), 32, "    1    2\nFORCE\nRELATIVE\n1.E-12");
    dir.write("block.dat", job);
    RunResult r = runExample(dir, 1);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(dir.read("block.tim").ends_with(
        "\nENDE  1\n\n DIE ANALYSE WIRD AUFGRUND VON KONVERGENZPROBLEMEN ABGEBROCHEN.\n\n"))
        << dir.read("block.tim");
    EXPECT_TRUE(contains(dir.read("block.out"), " DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT."));
  }
  {
    ExampleDir dir;
    dir.write("block.sig", "STOP 3\n");
    RunResult r = runExample(dir, 1);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(contains(dir.read("block.tim"), "\nENDE  2\n"));
  }
  {
    ExampleDir dir;
    fs::remove_all(dir / "matlib");
    RunResult r = runExample(dir, 1);
    EXPECT_EQ(r.status, 6) << r.out;
    EXPECT_TRUE(contains(r.out, " An error occurred. Please see \".inf\" file.")) << r.out;
    EXPECT_TRUE(contains(dir.read("block.inf"), "STEEL4")) << dir.read("block.inf");
  }
  {
    ExampleDir dir;
    RunResult r = runKovran(dir.path(), {"-j", "block", "-szi", "many"}, {{"OMP_NUM_THREADS", "1"}});
    EXPECT_EQ(r.status, 20) << r.out << r.err;
  }
}

// ---- The thickness section ---------------------------------------------------------------

// The values of "THINNING [%]" of a binary result file: the counts (1 and the body's
// count) before the name, then the values, element by element.
std::vector<double> thinningSection(const std::string& bytes) {
  const std::string name = std::string("\x0c\0\0\0", 4) + "THINNING [%]";
  const size_t at = bytes.find(name);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos || at < 8) return {};
  int32_t counts[2];
  std::memcpy(counts, bytes.data() + at - 8, 8);
  EXPECT_EQ(counts[0], 1);
  std::vector<double> v(size_t(std::max(counts[1], 0)));
  if (at + name.size() + 8 * v.size() > bytes.size()) return {};
  std::memcpy(v.data(), bytes.data() + at + name.size(), 8 * v.size());
  return v;
}

// The example job with the thickness selected: at every corner of every element the
// lateral stretch of the closed form, the same with eight threads and out of core.
TEST(BlockExample, ThinningIsTheLateralStretchOfTheClosedForm) {
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("POST DATA, -2, 9\n------"), 23, "POST DATA, -2, 9\nSCALAR, 1\nDDICK\n------");
  std::vector<std::string> files[3];
  for (int run = 0; run < 3; ++run) {
    ExampleDir dir;
    std::string j = job;
    if (run == 2) j.replace(j.find("ELEMENT VARIABLES IN-CORE"), 25, "ELEMENT VARIABLES OUT-OF-CORE");
    dir.write("block.dat", j);
    RunResult r = runExample(dir, run == 1 ? 8 : 1);
    ASSERT_EQ(r.status, 0) << r.out << dir.read("block.inf");
    for (int inc : {5, 10}) {
      files[run].push_back(resultBytes(dir / ("block.erg/ink" + std::string(inc == 5 ? "0005" : "0010") + ".bgz")));
      const std::vector<double> v = thinningSection(files[run].back());
      ASSERT_EQ(v.size(), 256u);
      const double want = 100.0 * (uniaxialSteel(inc == 5 ? 1.1 : 1.2).lateral - 1.0);
      EXPECT_NEAR(want, inc == 5 ? -4.6262 : -8.6825, 5e-5);
      for (double t : v) ASSERT_NEAR(t, want, 1e-3) << inc;
    }
  }
  EXPECT_TRUE(files[0] == files[1]);  // one and eight threads
  EXPECT_TRUE(files[0] == files[2]);  // in core and out of core
}


// ---- The scalar element items ------------------------------------------------------------

// The 256 values (64 bricks, four corners) of section NAME: binary forms after the name's
// text record (padded to four bytes), text forms after the name's line.
std::vector<double> scalarSection(const std::string& file, const std::string& name, bool binary, size_t count = 256) {
  std::vector<double> v(count);
  if (binary) {
    const int32_t len = int32_t((name.size() + 3) / 4 * 4);
    std::string rec(4, '\0');
    std::memcpy(rec.data(), &len, 4);
    rec += name + std::string(size_t(len) - name.size(), ' ');
    const size_t at = file.find(rec);
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos || at + rec.size() + 8 * v.size() > file.size()) return {};
    std::memcpy(v.data(), file.data() + at + rec.size(), 8 * v.size());
    return v;
  }
  const size_t at = file.find("\n" + name + "\n");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return {};
  std::istringstream in(file.substr(at + name.size() + 2));
  for (double& x : v) in >> x;
  EXPECT_TRUE(bool(in)) << name;
  return v;
}

// The example job with the yield stress, two stress and two strain components selected
// (Cauchy stresses, logarithmic strains) in the four output forms: under uniaxial tension
// the yield stress and the axial stress are lambda times the nominal stress of the closed
// form, the lateral stresses vanish, the strains are ln lambda and ln of the lateral
// stretch; one and eight threads write the same bytes.
TEST(BlockExample, ScalarItemsAreTheCauchyStressAndLogarithmicStrainOfTheClosedForm) {
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("POST DATA, -2, 9\n------"), 23,
              "POST DATA, MODE, 9\nSCALAR, 5\nFLIESS\nSTRESS11\nSTRESS22\nSTRAIN11\nSTRAIN22\n------");
  job.replace(job.find("\n0.0001\n"), 8, "\n1.0E-9\n");  // equilibrium far below the checks
  const struct {
    int mode, threads;
    const char* ext;
    double tol;
  } runs[] = {{-2, 1, ".bgz", 1e-5}, {-2, 8, ".bgz", 1e-5}, {2, 1, ".bin", 1e-5}, {-1, 1, ".agz", 1e-5},
              {1, 1, ".asc", 2e-4}};
  std::vector<std::pair<std::string, std::string>> files[2];
  for (int i = 0; i < 5; ++i) {
    const auto& run = runs[i];
    ExampleDir dir;
    std::string j = job;
    j.replace(j.find("MODE"), 4, std::to_string(run.mode));
    dir.write("block.dat", j);
    RunResult r = runExample(dir, run.threads);
    ASSERT_EQ(r.status, 0) << r.out << dir.read("block.inf");
    if (i < 2) files[i] = incrementResults(dir / "block.erg");
    for (int inc : {5, 10}) {
      const fs::path p = dir / ("block.erg/ink" + std::string(inc == 5 ? "0005" : "0010") + run.ext);
      const std::string t = run.mode == 1 ? fileText(p) : resultBytes(p);
      const bool binary = run.mode == 2 || run.mode == -2;
      const double lambda = inc == 5 ? 1.1 : 1.2;
      const Uniaxial c = uniaxialSteel(lambda);
      const double cauchy = lambda * c.nominal;
      EXPECT_NEAR(cauchy, inc == 5 ? 303.754 : 350.777, 5e-4);
      for (const char* layer : {"-S1", "-S2"}) {
        const std::vector<double> fl = scalarSection(t, std::string("FLIESS") + layer, binary);
        const std::vector<double> s11 = scalarSection(t, std::string("STRESS11") + layer, binary);
        const std::vector<double> s22 = scalarSection(t, std::string("STRESS22") + layer, binary);
        const std::vector<double> e11 = scalarSection(t, std::string("STRAIN11") + layer, binary);
        const std::vector<double> e22 = scalarSection(t, std::string("STRAIN22") + layer, binary);
        ASSERT_EQ(fl.size() + s11.size() + s22.size() + e11.size() + e22.size(), 5 * 256u) << run.mode;
        for (size_t k = 0; k < 256; ++k) {
          ASSERT_NEAR(fl[k] / cauchy, 1.0, run.tol) << run.mode << " " << inc << " " << k;
          ASSERT_NEAR(s11[k] / cauchy, 1.0, run.tol) << run.mode << " " << inc << " " << k;
          ASSERT_NEAR(s22[k] / cauchy, 0.0, run.tol) << run.mode << " " << inc << " " << k;
          ASSERT_NEAR(e11[k] / std::log(lambda), 1.0, run.tol) << run.mode << " " << inc << " " << k;
          ASSERT_NEAR(e22[k] / std::log(c.lateral), 1.0, run.tol) << run.mode << " " << inc << " " << k;
        }
      }
      if (inc == 5) {
        EXPECT_NEAR(std::log(lambda), 0.0953102, 1e-7);
        EXPECT_NEAR(std::log(c.lateral), -0.0473666, 1e-7);
      }
    }
  }
  EXPECT_TRUE(files[0] == files[1]);  // one and eight threads
}

// The example job with the post data items POST, equilibrium far below the checks.
// The example JOB on one and on four threads: CHECK(dir) on each run (its assertions end
// it), then both runs must have written the same result files.
template <class Check>
void onOneAndFourThreads(const std::string& job, Check check) {
  std::vector<std::pair<std::string, std::string>> files[2];
  for (int run = 0; run < 2; ++run) {
    ExampleDir dir;
    dir.write("block.dat", job);
    RunResult r = runExample(dir, run == 0 ? 1 : 4);
    ASSERT_EQ(r.status, 0) << r.out << dir.read("block.inf");
    files[run] = incrementResults(dir / "block.erg");
    check(dir);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_TRUE(files[0] == files[1]);  // one and four threads
}

std::string exampleWithPostItems(const std::string& post) {
  std::string job = fileText(kExample / "block.dat");
  job.replace(job.find("POST DATA, -2, 9\n------"), 23, "POST DATA, -2, 9\n" + post + "------");
  job.replace(job.find("\n0.0001\n"), 8, "\n1.0E-9\n");
  return job;
}

// Principal stresses and (logarithmic) strains of the example under uniaxial tension: per
// corner the in-plane pair and the normal value, lambda times the nominal stress and 0, 0;
// ln lambda and ln of the lateral stretch twice; one and four threads write the same bytes.
TEST(BlockExample, PrincipalValuesOfTheClosedForm) {
  onOneAndFourThreads(exampleWithPostItems("SCALAR, 2\nPSTRESS\nPSTRAIN\n"), [](const ExampleDir& dir) {
    const std::string t = resultBytes(dir / "block.erg/ink0005.bgz");
    const double lambda = 1.1;
    const Uniaxial c = uniaxialSteel(lambda);
    const double cauchy = lambda * c.nominal;
    EXPECT_NEAR(cauchy, 303.754, 5e-4);
    for (const char* layer : {"-S1", "-S2"}) {
      const std::vector<double> s = scalarSection(t, std::string("3.HAUPTSPANNUNG") + layer, true, 768);
      const std::vector<double> e = scalarSection(t, std::string("3.HAUPTVERZERRUNG") + layer, true, 768);
      ASSERT_EQ(s.size() + e.size(), 2 * 768u);
      for (size_t k = 0; k < 256; ++k) {
        ASSERT_NEAR(s[3 * k] / cauchy, 1.0, 1e-5) << k;
        ASSERT_NEAR(s[3 * k + 1] / cauchy, 0.0, 1e-5) << k;
        ASSERT_NEAR(s[3 * k + 2] / cauchy, 0.0, 1e-5) << k;
        ASSERT_NEAR(e[3 * k] / std::log(lambda), 1.0, 1e-5) << k;
        ASSERT_NEAR(e[3 * k + 1] / std::log(c.lateral), 1.0, 1e-5) << k;
        ASSERT_NEAR(e[3 * k + 2] / std::log(c.lateral), 1.0, 1e-5) << k;
      }
    }
  });
}

// The principal stresses as vectors and the reaction forces of the example: per corner the
// first vector is lambda times the nominal stress along x with that value, the second and
// third vanish; the reaction forces sum to the listing's reaction in the supports of the
// last increment; one and four threads write the same bytes.
TEST(BlockExample, PrincipalVectorsAndReactionForces) {
  onOneAndFourThreads(exampleWithPostItems("VECTOR, 2\nPRINCIPAL STRESS\nREACTION FORCE\n"), [](const ExampleDir& dir) {
    const std::string t = resultBytes(dir / "block.erg/ink0005.bgz");
    const double cauchy = 1.1 * uniaxialSteel(1.1).nominal;
    for (const char* layer : {"-S1", "-S2"}) {
      const std::vector<double> v = scalarSection(t, std::string("HAUPTSPANNUNGEN") + layer, true, 3 * 1024);
      ASSERT_EQ(v.size(), 3 * 1024u);
      for (size_t k = 0; k < 256; ++k) {
        const double* a = v.data() + 4 * k;
        ASSERT_NEAR(std::fabs(a[0]) / cauchy, 1.0, 1e-5) << k;
        ASSERT_NEAR(a[1] / cauchy, 0.0, 1e-5) << k;
        ASSERT_NEAR(a[2] / cauchy, 0.0, 1e-5) << k;
        ASSERT_NEAR(a[3] / cauchy, 1.0, 1e-5) << k;
        for (int pass = 1; pass <= 2; ++pass)
          for (int c = 0; c < 4; ++c) ASSERT_NEAR(v[1024 * size_t(pass) + 4 * k + size_t(c)] / cauchy, 0.0, 1e-5) << k;
      }
    }
    // The reaction forces of the last increment against the listing's sum.
    const std::string last = resultBytes(dir / "block.erg/ink0010.bgz");
    const std::string name = "REAKTIONSKRAFT";
    const std::string rec = std::string("\x10\0\0\0", 4) + name + "  ";
    const size_t at = last.find(rec);
    ASSERT_NE(at, std::string::npos);
    const std::string out = dir.read("block.out");
    const size_t line = out.rfind(" REAKTIONSKRAFT IN FESSELN");
    ASSERT_NE(line, std::string::npos);
    std::istringstream in(out.substr(line + 46, 60));
    double sum[3] = {}, want[3], magnitude = 0.0;
    in >> want[0] >> want[1] >> want[2];
    // The count record before the name: 1, then 3 x the nodes of the body.
    int32_t counts[2];
    std::memcpy(counts, last.data() + at - 8, 8);
    ASSERT_EQ(counts[0], 1);
    const size_t nodes = size_t(counts[1] / 3);
    for (size_t i = 0; i < nodes; ++i)
      for (int c = 0; c < 3; ++c) {
        double x;
        std::memcpy(&x, last.data() + at + rec.size() + 8 * (3 * i + size_t(c)), 8);
        sum[c] += x;
        magnitude += std::fabs(x);
      }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sum[c], want[c], 1e-6 * magnitude) << c;
    // Pulled at one face and held at the other: the supports balance, the forces do not vanish.
    EXPECT_GT(magnitude, 100.0);
  });
}

}  // namespace
}  // namespace kovran::test
