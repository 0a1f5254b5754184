// Whole runs of the linear solids: the patch test of the 20-node hexahedron IHEXA3 on a
// 2 x 2 x 2 mesh and of the four-node tetrahedron ITETA1 on the same cube cut into six
// tetrahedra per cell, interior nodes moved, every boundary node on u = A x; the jobs with
// an element turned inside out end with the volume errors 249-251.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

using Point = std::array<double, 3>;
const double kA[3][3] = {{0.001, 0.002, 0.003}, {0.004, 0.005, 0.006}, {0.007, 0.0085, 0.0095}};
// E 1000, nu 0.25: stresses 11, 22, 33, 12, 13, 23 and strains (engineering shears).
const double kSigma[6] = {7.0, 10.2, 13.8, 2.4, 4.0, 5.8};
const double kEps[6] = {0.001, 0.005, 0.0095, 0.006, 0.01, 0.0145};
// The move of the cube's centre node.
const Point kMove = {0.3, -0.2, 0.25};

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

struct Mesh {
  std::vector<Point> x;
  std::vector<std::vector<int>> elements;
  int type = 0;
  std::vector<bool> boundary;
};

// Grid points (i, j, k) of the cube [0, 4]^3 at spacing STEP, the centre (2, 2, 2) moved.
Point gridPoint(int i, int j, int k, double step) {
  Point p = {i * step, j * step, k * step};
  return p;
}

// IHEXA3 on 2 x 2 x 2 cells of edge 2: corner and mid-edge nodes of the grid at spacing 1;
// the inner mid-edge nodes halfway to the moved centre (straight edges).
Mesh hexa20Mesh() {
  Mesh m;
  m.type = 43;
  std::map<std::array<int, 3>, int> id;
  for (int k = 0; k <= 4; ++k)
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i) {
        if ((i % 2) + (j % 2) + (k % 2) > 1) continue;
        Point p = gridPoint(i, j, k, 1.0);
        const bool inner = i > 0 && i < 4 && j > 0 && j < 4 && k > 0 && k < 4;
        const double f = i == 2 && j == 2 && k == 2 ? 1.0 : 0.5;
        if (inner)
          for (int c = 0; c < 3; ++c) p[size_t(c)] += f * kMove[size_t(c)];
        id[{i, j, k}] = int(m.x.size()) + 1;
        m.x.push_back(p);
        m.boundary.push_back(!inner);
      }
  const int nat[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                          {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
                          {1, 1, 0},    {-1, 1, 0},  {0, -1, 1}, {1, 0, 1},  {0, 1, 1},   {-1, 0, 1}};
  for (int K = 0; K < 2; ++K)
    for (int J = 0; J < 2; ++J)
      for (int I = 0; I < 2; ++I) {
        std::vector<int> e;
        for (const auto& n : nat) e.push_back(id.at({2 * I + 1 + n[0], 2 * J + 1 + n[1], 2 * K + 1 + n[2]}));
        m.elements.push_back(e);
      }
  return m;
}

// ITETA1: the 3 x 3 x 3 grid of spacing 2, each cell in the six tetrahedra around its
// diagonal, the centre moved.
Mesh tetraMesh() {
  Mesh m;
  m.type = 31;
  auto node = [](int i, int j, int k) { return 1 + i + 3 * (j + 3 * k); };
  for (int k = 0; k <= 2; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) {
        Point p = gridPoint(i, j, k, 2.0);
        const bool inner = i == 1 && j == 1 && k == 1;
        if (inner)
          for (int c = 0; c < 3; ++c) p[size_t(c)] += kMove[size_t(c)];
        m.x.push_back(p);
        m.boundary.push_back(!inner);
      }
  const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        for (int p = 0; p < 6; ++p) {
          int at[3] = {i, j, k};
          std::vector<int> e = {node(at[0], at[1], at[2])};
          for (int s = 0; s < 3; ++s) {
            ++at[perms[p][s]];
            e.push_back(node(at[0], at[1], at[2]));
          }
          if (p >= 3) std::swap(e[1], e[2]);  // odd permutations: right-handed
          m.elements.push_back(e);
        }
  return m;
}

std::string bodyText(const Mesh& m) {
  std::string s = "BEGIN BLANK\nCOORDINATES\n" + std::to_string(m.x.size()) + "\nFORMATTED\n";
  char line[128];
  for (size_t n = 0; n < m.x.size(); ++n) {
    std::snprintf(line, sizeof line, "%5d%10.4f%10.4f%10.4f\n", int(n + 1), m.x[n][0], m.x[n][1], m.x[n][2]);
    s += line;
  }
  s += "CONNECTIVITIES\n" + std::to_string(m.elements.size()) + "\nLISTED\n";
  for (size_t e = 0; e < m.elements.size(); ++e) {
    s += std::to_string(e + 1) + " " + std::to_string(m.type);
    for (int n : m.elements[e]) s += " " + std::to_string(n);
    s += "\n";
  }
  return bodyFile({s + "END\n"}, {{"BLANK", "    6    1"}});
}

double field(const Point& p, int c) {
  return kA[c][0] * p[0] + kA[c][1] * p[1] + kA[c][2] * p[2];
}

std::string job(const Mesh& m, const std::string& solver, const std::string& blockLength) {
  std::string bc;
  int groups = 0;
  char v[96];
  for (size_t n = 0; n < m.x.size(); ++n) {
    if (!m.boundary[n]) continue;
    ++groups;
    std::snprintf(v, sizeof v, "%.6g, %.6g, %.6g\n", field(m.x[n], 0), field(m.x[n], 1), field(m.x[n], 2));
    bc += "BLANK(" + std::to_string(n + 1) + ")\nR,R,R\n" + v;
  }
  return "TITLE\nsolid patch\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n" +
         blockLength +
         "MATERIAL LIBRARY, 1\n    1, NO_MBL_6\n1000., 0.25\n------\n"
         "POST DATA, 2\n------\nRESTART DATA, 2\n---\n--------------------\nNUMBER OF INCREMENTS, 1\n---\n" +
         solver +
         "ITERATION CONTROL\n    1    5\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "BOUNDARY CONDITIONS, " +
         std::to_string(groups) + "\n" + bc +
         "---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.\n---\n"
         "------\n";
}

const std::string kCholesky = "EQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n";
const std::string kUnsym = "EQUATION SOLVER\nGAUSS/UNSYM\nCOMPACT,2\nCONDITION NUMBER\n---\n";

struct Patch {
  const char* what;
  Mesh mesh;
  const char* title;
  int points;
};

// Runs the patch job; the point states of the restart point and the displacements of
// the result file hold the linear field.
void checkPatch(const Patch& c, const std::string& solver, int threads,
                std::vector<std::pair<std::string, std::string>>* results) {
  TempDir dir;
  dir.write("t.t51", bodyText(c.mesh));
  dir.write("t.dat", job(c.mesh, solver, threads > 1 ? "BLOCK LENGTH, 1\n    8    1    2\n------\n" : ""));
  const JobRun r = runJob(dir, threads);
  ASSERT_EQ(r.status, 0) << c.what << r.inf;
  EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n")) << c.what;
  EXPECT_TRUE(contains(r.out, c.title)) << c.what;
  ASSERT_TRUE(r.loaded);
  const auto u = displacements(dir / incrementFile(1));
  ASSERT_EQ(u.size(), c.mesh.x.size());
  for (size_t n = 0; n < u.size(); ++n)
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(u[n][size_t(i)], field(c.mesh.x[n], i), 1e-10 * 0.06) << c.what << " node " << n + 1 << " " << i;
  const FieldView<double> state = realField(rfld::ElemGroupState);
  const int64_t records = int64_t(c.mesh.elements.size()) * c.points;
  ASSERT_GT(records, 0);
  const int64_t lp = state.size() / records;
  ASSERT_GE(lp, 12) << c.what;
  for (int64_t p = 0; p < records; ++p)
    for (int w = 0; w < 6; ++w) {
      ASSERT_NEAR(state(p * lp + w + 1), kSigma[w], 1e-10 * 13.8) << c.what << " record " << p << " word " << w + 1;
      ASSERT_NEAR(state(p * lp + w + 7), kEps[w], 1e-10 * 0.0145) << c.what << " record " << p << " word " << w + 7;
    }
  if (results) *results = incrementResults(dir / "t.erg");
}

TEST(SolidPatchRun, LinearSolidsFollowALinearFieldAtEveryPoint) {
  const Patch cases[] = {
      {"IHEXA3", hexa20Mesh(), " LINEARES HEXAHEDRAL ELEMENT MIT 20 KNOTEN", 27},
      {"ITETA1", tetraMesh(), " LINEARES TETRAHEDRAL ELEMENT MIT 4 KNOTEN", 1},
  };
  for (const Patch& c : cases) {
    std::vector<std::pair<std::string, std::string>> one, four;
    checkPatch(c, kCholesky, 1, &one);
    checkPatch(c, kCholesky, 4, &four);
    EXPECT_TRUE(one == four) << c.what;
    checkPatch(c, kUnsym, 1, nullptr);
  }
}

// ---- Volume errors ----------------------------------------------------------------------

// The ten-node tetrahedron of the unit corners, mirrored (corners 2, 3 and the nodes that
// follow them exchanged).
Mesh mirroredTetra10() {
  Mesh m;
  m.type = 33;
  m.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int edge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  for (const auto& e : edge) {
    Point p;
    for (int c = 0; c < 3; ++c) p[size_t(c)] = 0.5 * (m.x[size_t(e[0])][size_t(c)] + m.x[size_t(e[1])][size_t(c)]);
    m.x.push_back(p);
  }
  m.elements = {{1, 3, 2, 4, 7, 6, 5, 8, 10, 9}};
  m.boundary.assign(m.x.size(), true);
  return m;
}

struct VolumeRun {
  int status = -1;
  std::string inf;
};

VolumeRun runVolumeJob(const Mesh& m, const std::string& group, int threads, const std::string& blockLength = "") {
  TempDir dir;
  dir.write("t.t51", bodyFile({bodyText(m).substr(bodyText(m).find("BEGIN"))}, {{"BLANK", group}}));
  std::string j = job(m, kCholesky, blockLength);
  if (group.find("    1") == 0) j.replace(j.find("    1, NO_MBL_6\n1000., 0.25"), 27, "    1, HILL1");
  dir.write("t.dat", j);
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/HILL1.mbl", hillModel1Library());
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                                {{"OMP_NUM_THREADS", std::to_string(threads)}});
  return {r.status, dir.read("t.inf")};
}

TEST(SolidVolumeRun, InvertedElementsEndWithTheirVolumeError) {
  Mesh tet = tetraMesh();
  std::swap(tet.elements[4][1], tet.elements[4][2]);
  Mesh hex = hexa20Mesh();
  for (int a : {0, 1, 2, 3, 8, 9, 10, 11}) std::swap(hex.elements[5][size_t(a)], hex.elements[5][size_t(a + (a < 8 ? 4 : 8))]);
  const struct {
    const char* what;
    Mesh mesh;
    std::string group;
    const char *nr, *routine, *text;
    int element;
  } cases[] = {
      {"ITETA1", tet, "    6    1", "249", "ELMT4NINI", "Negative volume encountered for Tetra4 Element.", 5},
      {"ITETA3", mirroredTetra10(), "    1    1", "250", "ELMT10INI", "Negative volume encountered for Tetra10 Element.", 1},
      {"IHEXA3", hex, "    6    1", "251", "ELMC20INI", "Negative volume encountered for Hexa20 Element.", 6},
  };
  for (const auto& c : cases) {
    const VolumeRun r = runVolumeJob(c.mesh, c.group, 1);
    EXPECT_EQ(r.status, 6) << c.what << r.inf;
    EXPECT_TRUE(contains(r.inf, "ERROR NUMBER --->")) << c.what << r.inf;
    EXPECT_TRUE(contains(r.inf, c.nr)) << c.what;
    EXPECT_TRUE(contains(r.inf, c.routine)) << c.what;
    EXPECT_TRUE(contains(r.inf, c.text)) << c.what;
    EXPECT_TRUE(contains(r.inf, "Please check Element Connectivities.")) << c.what;
    char note[64];
    std::snprintf(note, sizeof note, " Element%8d  Setname = BLANK", c.element);
    EXPECT_TRUE(contains(r.inf, note)) << c.what << r.inf;
  }
}

// Two inverted tetrahedra in different blocks of eight: the lower one is reported at one
// and at eight threads.
TEST(SolidVolumeRun, TheLowestInvertedElementIsReportedAtEveryThreadCount) {
  Mesh tet = tetraMesh();
  for (int e : {12, 44}) std::swap(tet.elements[size_t(e)][1], tet.elements[size_t(e)][2]);
  for (int threads : {1, 8}) {
    const VolumeRun r = runVolumeJob(tet, "    6    1", threads, "BLOCK LENGTH, 1\n    8    1    2\n------\n");
    EXPECT_EQ(r.status, 6) << threads << r.inf;
    EXPECT_TRUE(contains(r.inf, " Element      13  Setname = BLANK")) << threads << r.inf;
    EXPECT_FALSE(contains(r.inf, "      45  Setname")) << threads << r.inf;
  }
}

}  // namespace
}  // namespace kovran::test
