// Whole runs of the nonlinear tetrahedra ITETA2, ITETA3 and the nonlinear 20-node
// hexahedron IHEXA4: a cube of 2 x 2 x 2 cells (each cell one hexahedron or six
// tetrahedra) of the example's steel pulled to the stretch 1.1 with the symmetry planes
// held, against IHEXA1 on the same cube and the closed form of uniaxial tension.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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

enum class Mesh { Hexa8, Hexa20, Tetra4, Tetra10 };

constexpr int kHexNatural[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1},
                                    {1, 1, 1},    {-1, 1, 1},  {0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1},
                                    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {0, -1, 1}, {1, 0, 1},
                                    {0, 1, 1},    {-1, 0, 1}};

// The body of the cube [0, 10]^3 in 2 x 2 x 2 cells, material model MODEL (group card
// "MODEL 1"). Nodes on the grid of spacing 2.5, numbered as first used; tetrahedra by the
// six paths along the cell's diagonal from (0, 0, 0), each turned to a positive volume.
std::string solidBody(Mesh mesh, int model) {
  std::map<std::array<int, 3>, int> id;
  std::vector<std::array<int, 3>> at;
  auto node = [&](int i, int j, int k) {
    auto [it, fresh] = id.try_emplace({i, j, k}, int(at.size()) + 1);
    if (fresh) at.push_back({i, j, k});
    return it->second;
  };
  const int type = mesh == Mesh::Hexa8 ? 6 : mesh == Mesh::Hexa20 ? 44 : mesh == Mesh::Tetra4 ? 32 : 33;
  std::vector<std::vector<int>> elems;
  for (int ck = 0; ck < 2; ++ck)
    for (int cj = 0; cj < 2; ++cj)
      for (int ci = 0; ci < 2; ++ci) {
        const int o[3] = {2 * ci, 2 * cj, 2 * ck};  // cell origin on the grid of half cells
        if (mesh == Mesh::Hexa8 || mesh == Mesh::Hexa20) {
          std::vector<int> e;
          for (int a = 0; a < (mesh == Mesh::Hexa8 ? 8 : 20); ++a)
            e.push_back(node(o[0] + kHexNatural[a][0] + 1, o[1] + kHexNatural[a][1] + 1, o[2] + kHexNatural[a][2] + 1));
          elems.push_back(e);
          continue;
        }
        const int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& p : perm) {
          std::array<std::array<int, 3>, 4> v{};
          v[0] = {o[0], o[1], o[2]};
          for (int s = 1; s <= 3; ++s) {
            v[size_t(s)] = v[size_t(s - 1)];
            v[size_t(s)][size_t(p[s - 1])] += 2;
          }
          auto d = [&](int a, int c) { return v[size_t(a)][size_t(c)] - v[0][size_t(c)]; };
          const int vol = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                          d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) +
                          d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
          if (vol < 0) std::swap(v[1], v[2]);
          std::vector<int> e;
          for (const auto& c : v) e.push_back(node(c[0], c[1], c[2]));
          if (mesh == Mesh::Tetra10) {
            const int edge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
            for (const auto& g : edge) {
              const auto& a = v[size_t(g[0])];
              const auto& b = v[size_t(g[1])];
              e.push_back(node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2));
            }
          }
          elems.push_back(e);
        }
      }
  std::ostringstream s;
  s << "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nBLOCK\n    " << model
    << "    1\nCROSS SECTION, 0\nBEGIN BLOCK\nCOORDINATES\n" << at.size() << ",\nLISTED\n";
  char line[96];
  for (size_t n = 0; n < at.size(); ++n) {
    std::snprintf(line, sizeof line, "%zu %.1f %.1f %.1f\n", n + 1, 2.5 * at[n][0], 2.5 * at[n][1], 2.5 * at[n][2]);
    s << line;
  }
  s << "CONNECTIVITIES\n" << elems.size() << ",\nLISTED\n";
  for (size_t e = 0; e < elems.size(); ++e) {
    s << e + 1 << " " << type;
    for (int n : elems[e]) s << " " << n;
    s << "\n";
  }
  return s.str() + "END\n";
}

// The example job's control part with the material line MATERIAL.
std::string controlPart(const std::string& material) {
  std::string d = fileText(kExample / "block.dat");
  d = d.substr(0, d.find("NUMBER OF INCREMENTS"));
  d.replace(d.find("    1, STEEL4"), std::string("    1, STEEL4").size(), material);
  d.replace(d.find("POST DATA, -2, 9"), std::string("POST DATA, -2, 9").size(),
            "POST DATA, 2\nVECTOR, 1\nREACTION FORCE");
  return d;
}

// Ten increments of 0.1 with the face x = 10 moving at RATE, the full plastic weight and
// the unsymmetric solve.
std::string tension(double rate) {
  std::ostringstream v;
  v << rate;
  return "NUMBER OF INCREMENTS, 10\n---\nMATERIAL,1.0E-12,1,1.0,0.0\n---\n"
         "EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n"
         "ITERATION CONTROL\n    1   40\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "BOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\nBLOCK (, , 0.)\n,,R\n"
         "0., 0., 0.\nBLOCK (10., , )\nR\n" +
         v.str() + "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, 0.1\n---\n------\n";
}

struct BarRun {
  int status = -1;
  std::string out, tim, inf, err;
  std::vector<std::array<double, 3>> u;    // the last increment's displacements
  std::vector<std::array<double, 3>> x;    // the nodes' coordinates
  double force = 0.0;                       // the x reactions of the face x = 10
};

// The reaction forces of a result file (3 per node), empty when it holds none.
std::vector<double> reactions(const std::string& bytes) {
  const std::string rec = std::string("\x10\0\0\0", 4) + "REAKTIONSKRAFT  ";
  const size_t at = bytes.find(rec);
  if (at == std::string::npos) return {};
  int32_t counts[2];  // 1, then 3 x the nodes
  std::memcpy(counts, bytes.data() + at - 8, 8);
  std::vector<double> r(static_cast<size_t>(counts[1]));
  std::memcpy(r.data(), bytes.data() + at + rec.size(), r.size() * 8);
  return r;
}

BarRun runBar(Mesh mesh, int model, const std::string& material, double rate, int threads) {
  TempDir dir;
  dir.copyFrom(kExample);
  const std::string body = solidBody(mesh, model);
  dir.write("t.t51", body);
  dir.write("t.dat", controlPart(material) + tension(rate));
  const RunResult r =
      runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)}, {{"OMP_NUM_THREADS", std::to_string(threads)}});
  BarRun out;
  out.status = r.status, out.err = r.err;
  out.out = dir.read("t.out"), out.tim = dir.read("t.tim"), out.inf = dir.read("t.inf");
  if (r.status == 0) out.u = displacements(dir / incrementFile(10));
  std::istringstream in(body.substr(body.find("LISTED\n") + 7));
  const std::vector<double> react = r.status == 0 ? reactions(resultBytes(dir / incrementFile(10))) : std::vector<double>{};
  for (size_t n = 0; n < out.u.size(); ++n) {
    int k = 0;
    std::array<double, 3> p{};
    in >> k >> p[0] >> p[1] >> p[2];
    out.x.push_back(p);
    if (p[0] == 10.0 && react.size() == 3 * out.u.size()) out.force += react[3 * n];
  }
  return out;
}

const char* nameOf(Mesh m) {
  return m == Mesh::Hexa8 ? "IHEXA1" : m == Mesh::Hexa20 ? "IHEXA4" : m == Mesh::Tetra4 ? "ITETA2" : "ITETA3";
}

// Status 0, at most 5 iterations an increment and the force ratio falling quadratically
// once below 1e-3, a homogeneous field whose lateral stretch and nominal stress are
// IHEXA1's on the same cube and the closed form's; the same bits at 1 and 4 threads.
TEST(SolidTypesRun, UniaxialTensionOfTheSteelAsIhexa1AndTheClosedForm) {
  const BarRun ref = runBar(Mesh::Hexa8, 4, "    1, STEEL4", 1.0, 1);
  ASSERT_EQ(ref.status, 0) << ref.err << ref.inf;
  ASSERT_EQ(ref.u.size(), 27u);
  double lateral = 0.0;
  for (size_t n = 0; n < ref.u.size(); ++n)
    if (ref.x[n][0] == 10.0 && ref.x[n][1] == 10.0 && ref.x[n][2] == 10.0) lateral = 1 + ref.u[n][1] / 10;
  EXPECT_NEAR(lateral / uniaxialSteel(1.1).lateral, 1.0, 1e-5);
  // The nominal stress: the face's reaction over the cross-section of 100.
  EXPECT_NEAR(std::fabs(ref.force) / 100 / uniaxialSteel(1.1).nominal, 1.0, 1e-4) << ref.force;
  for (Mesh mesh : {Mesh::Hexa20, Mesh::Tetra4, Mesh::Tetra10}) {
    SCOPED_TRACE(nameOf(mesh));
    const BarRun r = runBar(mesh, 4, "    1, STEEL4", 1.0, 1);
    ASSERT_EQ(r.status, 0) << r.err << r.inf;
    EXPECT_TRUE(contains(r.tim, " DIE ANALYSE ENDET ERFOLGREICH."));
    if (mesh == Mesh::Hexa20) EXPECT_TRUE(contains(r.out, " NICHTLINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN"));
    const auto ratios = incrementRatios(r.out);
    ASSERT_EQ(ratios.size(), 10u);
    expectQuadratic(ratios, 5, 1e-3);
    // Homogeneous to 1e-6: u = (0.1 x, (l - 1) y, (l - 1) z) at every node, l from the
    // corner (10, 10, 10); l is IHEXA1's to 1e-4.
    ASSERT_EQ(r.u.size(), r.x.size());
    double l = 0.0;
    for (size_t n = 0; n < r.u.size(); ++n)
      if (r.x[n][0] == 10.0 && r.x[n][1] == 10.0 && r.x[n][2] == 10.0) l = 1 + r.u[n][1] / 10;
    EXPECT_NEAR(l / lateral, 1.0, 1e-4);
    EXPECT_NEAR(r.force / ref.force, 1.0, 1e-4) << r.force << " " << ref.force;
    for (size_t n = 0; n < r.u.size(); ++n) {
      EXPECT_NEAR(r.u[n][0], 0.1 * r.x[n][0], 1e-6 * 10) << n + 1;
      EXPECT_NEAR(r.u[n][1], (l - 1) * r.x[n][1], 1e-6 * 10) << n + 1;
      EXPECT_NEAR(r.u[n][2], (l - 1) * r.x[n][2], 1e-6 * 10) << n + 1;
    }
    const BarRun four = runBar(mesh, 4, "    1, STEEL4", 1.0, 4);
    ASSERT_EQ(four.status, 0) << four.err;
    ASSERT_EQ(four.u.size(), r.u.size());
    EXPECT_EQ(std::memcmp(four.u.data(), r.u.data(), r.u.size() * sizeof r.u[0]), 0);
  }
}

// The ten-node tetrahedron with the default materials of models 1, 2 and 3 to 1.05.
TEST(SolidTypesRun, TenNodeTetrahedraWithTheKinematicAndDistortionalModels) {
  for (int model : {1, 2, 3}) {
    const BarRun r = runBar(Mesh::Tetra10, model, "    1, STANDARD", 0.5, 1);
    ASSERT_EQ(r.status, 0) << model << r.err << r.inf;
    EXPECT_TRUE(contains(r.tim, " DIE ANALYSE ENDET ERFOLGREICH.")) << model;
    ASSERT_FALSE(r.u.empty());
    double umax = 0.0;
    for (const auto& p : r.u) umax = std::max(umax, p[0]);
    EXPECT_NEAR(umax, 0.5, 1e-12) << model;
  }
}

// The face pushed through the cube in one step: the first iteration turns the elements
// inside out (det F <= 0), the element warns (warning 4) and the increment is repeated; the
// run ends in order, its warning stop pending.
TEST(SolidTypesRun, AnInvertedElementRepeatsTheIncrement) {
  TempDir dir;
  dir.copyFrom(kExample);
  dir.write("t.t51", solidBody(Mesh::Tetra4, 4));
  std::string job = controlPart("    1, STEEL4") + tension(-150.0);
  job.replace(job.find("NUMBER OF INCREMENTS, 10"), 24, "NUMBER OF INCREMENTS, 1");
  dir.write("t.dat", job);
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  EXPECT_EQ(r.status, 5) << r.err << dir.read("t.tim");
  const std::string out = dir.read("t.out");
  EXPECT_TRUE(contains(out, " WARNUNG: AUS DER SUBROUTINE ELMT4NRHS IM INKREMENT")) << out;
  EXPECT_TRUE(contains(out, " WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT."));
  EXPECT_TRUE(contains(out, " DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.")) << out;
}

}  // namespace
}  // namespace kovran::test
