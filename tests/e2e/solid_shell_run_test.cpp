// Whole runs of sheets of solid-shell triangles (ITSHL3, linear elastic, 5 layers): an
// irregular flat patch stretched along x with its sides free has the uniaxial stress
// E ln(lambda) in every layer; a cantilever strip under a tip couple of face-node forces
// bends by the beam's closed form; both at 1 and 4 threads, the same bits with the
// ordered assembly (COMPACT,2; without it the sums of a node's forces come in the order
// the threads finish, which a loaded host changes); the patch stretched to 10 % in ten
// increments converges quadratically.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/steel_law.h"
#include "support/strip_cards.h"

namespace kovran::test {
namespace {

constexpr int kSolidShellType = 9, kLayers = 5, kPointValues = 23;
constexpr double kL = 100.0, kB = 10.0, kT = 1.0;
// Model 5's material: the polygon 200 + 1000 eps_p.
constexpr const char* kPoly5 =
    "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n"
    "MIDDLE YIELD CURVE\n2\n0.0, 200.\n0.5, 700.\nEND SIMULATION\n";

std::string num(double v) { return cardNumber(v); }

std::string control(double E, double nu, int ishear) {
  return "TITLE\nsolid shell sheet\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nELEMENT INTEGRATION, 1, , , " +
         std::to_string(ishear) + "\n    9    6    " + std::to_string(kLayers) +
         "\nGAUSS\n------\nMATERIAL LIBRARY, 1\n    1, NO_MBL_6\n" + num(E) + ", " + num(nu) +
         "\n------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n--------------------\n";
}

std::string block(const std::string& cards) {
  return "NUMBER OF INCREMENTS, 1\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\n"
         "WITHOUT ITERATIVE METHOD,1\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\n"
         "WITHOUT LINE SEARCH\n---\n" +
         cards + "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n------\n";
}

// A strip of NX x NY cells over L x B with the inner nodes moved at random by up to
// PERTURB of a cell.
FlatSheet strip(int nx, int ny, double perturb, unsigned seed = 3) {
  FlatSheet s = gridSheet(nx, ny, kL / nx, kB / ny);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  for (int j = 1; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      Point3& p = s.nodes[size_t(s.grid(i, j))];
      p[0] += perturb * u(rng) * kL / nx;
      p[1] += perturb * u(rng) * kB / ny;
    }
  return s;
}

JobRun run(const TempDir& dir, const std::string& job, const FlatSheet& s, int threads) {
  dir.write("t.dat", job);
  dir.write("t.t51", bodyFile({sheetBody(s, kSolidShellType, kT, "STRIP")}, {{"STRIP", "    6    1"}}));
  std::filesystem::create_directories(dir / "matlib");
  return runJob(dir, threads);
}

constexpr double kE = 210000.0;

// The patch stretched to lambda = 1.001 along x, nu 0.3.
TEST(SolidShellRun, StretchedPatchHasTheUniaxialStressInEveryLayer) {
  const double lambda = 1.001, S = kE * std::log(lambda);
  const FlatSheet s = strip(5, 2, 0.4);
  const std::string job = control(kE, 0.3, 0) + block(stripSupports(kL, (lambda - 1.0) * kL, -kT / 2));
  std::vector<double> first;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    const JobRun r = run(dir, job, s, threads);
    ASSERT_EQ(r.status, 0) << r.out << r.inf;
    EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
    ASSERT_TRUE(r.loaded);
    const FieldView<double> x = realField(rfld::NodeCoords), se = realField(rfld::ElemGroupState);
    const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
    const int32_t nel = nodes.rows();
    ASSERT_EQ(nel, 20);
    ASSERT_GE(se.size(), int64_t(nel) * kLayers * kPointValues);
    std::vector<double> all;
    for (int32_t e = 1; e <= nel; ++e) {
      // The element frame of the unrotated stretch: e1 along edge 1-2 of the initial
      // triangle, e3 = z.
      const int32_t a = nodes(e, 1), b = nodes(e, 2);
      double dx = x(b, 1) - x(a, 1), dy = x(b, 2) - x(a, 2);
      const double l = std::hypot(dx, dy);
      dx /= l, dy /= l;
      for (int layer = 1; layer <= kLayers; ++layer) {
        const int64_t at = (int64_t(e) - 1) * kLayers * kPointValues + (layer - 1) * kPointValues;
        const double s11 = se(at + 1), s22 = se(at + 2), s33 = se(at + 3), s12 = se(at + 4), s13 = se(at + 5),
                     s23 = se(at + 6);
        for (int k = 1; k <= 6; ++k) all.push_back(se(at + k));
        // Global xx, yy, xy.
        const double sxx = dx * dx * s11 + dy * dy * s22 - 2 * dx * dy * s12;
        const double syy = dy * dy * s11 + dx * dx * s22 + 2 * dx * dy * s12;
        const double sxy = dx * dy * (s11 - s22) + (dx * dx - dy * dy) * s12;
        EXPECT_NEAR(sxx / S, 1.0, 1e-8) << e << " " << layer;
        for (double v : {syy, sxy, s33, s13, s23}) EXPECT_LE(std::fabs(v), 1e-8 * S) << e << " " << layer;
      }
    }
    if (first.empty())
      first = all;
    else
      EXPECT_EQ(all, first);
  }
}

// The patch stretched to 10 % in ten increments, nu 0.3, every transverse-shear set-up:
// each increment converges quadratically (the stiffness is the derivative of the forces
// at a finite stretch) and the stress is E ln(1.1).
TEST(SolidShellRun, TenPerCentStretchConvergesQuadratically) {
  const double S = kE * std::log(1.1);
  const FlatSheet s = strip(5, 2, 0.4);
  std::string cards = block(stripSupports(kL, 0.01 * kL, -kT / 2));
  cards.replace(cards.find("NUMBER OF INCREMENTS, 1\n"), 24, "NUMBER OF INCREMENTS, 10\n");
  for (int ishear : {0, 1, 2, 3}) {
    SCOPED_TRACE(ishear);
    TempDir dir;
    const JobRun r = run(dir, control(kE, 0.3, ishear) + cards, s, 1);
    ASSERT_EQ(r.status, 0) << r.out << r.inf;
    const auto ratios = incrementRatios(dir.read("t.out"));
    ASSERT_EQ(ratios.size(), 10u);
    expectQuadratic(ratios, 3, 1e-2);
    ASSERT_TRUE(r.loaded);
    const FieldView<double> se = realField(rfld::ElemGroupState);
    const int32_t nel = intField(ifld::ElemNodes).rows();
    for (int32_t e = 1; e <= nel; ++e)
      for (int layer = 1; layer <= kLayers; ++layer) {
        const int64_t at = (int64_t(e) - 1) * kLayers * kPointValues + (layer - 1) * kPointValues;
        // The first invariant of the in-plane stress: the uniaxial stress.
        EXPECT_NEAR((se(at + 1) + se(at + 2)) / S, 1.0, 1e-8) << e << " " << layer;
      }
  }
}

// The patch of the block laws pulled to lambda 1.1 in ten increments: models 4 (the
// example's STEEL4, isotropic hardening by function) and 5 (a polygon) contract in width
// and thickness by the closed form of uniaxial tension, the one that the volume elements
// meet; the default materials of models 1-3 (kinematic and
// distortional hardening) run to the end with the default plastic weight, model 1 with
// the stress of the iterate in its initial-stress stiffness (with the increment-start
// stress the first increment diverged); 1 and 4 threads the same bits.
// The job of the patch S of model MODEL of the block laws pulled to lambda 1.1 in ten
// increments, written to DIR with its body and material library.
void writeBlockLawPatch(const TempDir& dir, const FlatSheet& s, int model) {
  std::string cards = block(stripSupports(kL, 0.01 * kL, -kT / 2));
  cards.replace(cards.find("NUMBER OF INCREMENTS, 1\n"), 24, "NUMBER OF INCREMENTS, 10\n");
  const std::string material = model == 4 ? "STEEL4" : model == 5 ? "POLY5" : "STANDARD";
  std::string job = control(kE, 0.3, 2);
  job.replace(job.find("    9    6    "), 14, "    9    " + std::to_string(model) + "    ");
  job.replace(job.find("    1, NO_MBL_6\n" + num(kE) + ", " + num(0.3) + "\n"),
              16 + (num(kE) + ", " + num(0.3) + "\n").size(), "    1, " + material + "\n");
  dir.write("t.dat", job + cards);
  dir.write("t.t51", bodyFile({sheetBody(s, kSolidShellType, kT, "STRIP")}, {{"STRIP", "    " + std::to_string(model) + "    1"}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/STEEL4.mbl", fileText(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples/block/matlib/STEEL4.mbl"));
  dir.write("matlib/POLY5.mbl", kPoly5);
}

TEST(SolidShellRun, PatchesOfTheBlockLawsRunAndModels4And5ContractByTheClosedForm) {
  const FlatSheet s = strip(5, 2, 0.4);
  // Model 5: the polygon 200 + 1000 eps_p; uniaxial: phi + s / E = ln(lambda).
  const double phi5 = (std::log(1.1) - 200.0 / kE) / (1.0 + 1000.0 / kE), s5 = 200.0 + 1000.0 * phi5;
  const double lateral5 = std::exp(-0.3 * s5 / kE - 0.5 * phi5);
  for (int model : {4, 5, 1, 2, 3}) {
    std::vector<std::array<double, 3>> first;
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "model " << model << ", threads " << threads);
      TempDir dir;
      writeBlockLawPatch(dir, s, model);
      const JobRun r = runJob(dir, threads);
      ASSERT_EQ(r.status, 0) << r.out << r.inf;
      EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
      const auto ratios = incrementRatios(dir.read("t.out"));
      EXPECT_EQ(ratios.size(), 10u);
      // Models 1-3 hand on the upper triangle of their unsymmetric tangents.
      for (const auto& q : ratios) EXPECT_LE(q.size(), model >= 4 ? 6u : 15u) << ::testing::PrintToString(q);
      const auto u = displacements(dir / incrementFile(10, ".bgz"));
      const size_t n = s.nodes.size();
      ASSERT_EQ(u.size(), 2 * n);
      if (model >= 4) {
        const double lateral = model == 4 ? uniaxialSteel(1.1).lateral : lateral5;
        for (int i = 0; i <= 5; ++i) {
          const size_t lo0 = size_t(s.grid(i, 0)), lo1 = size_t(s.grid(i, 2));
          EXPECT_NEAR((kB + u[lo1][1] - u[lo0][1]) / kB, lateral, 5e-6) << i;
          EXPECT_NEAR((kT + u[lo0 + n][2] - u[lo0][2]) / kT, lateral, 5e-6) << i;
        }
      }
      if (first.empty())
        first = u;
      else
        EXPECT_EQ(u, first);
    }
  }
}

// Model 5 in a solid-shell plate and in a block of eight-node hexahedra (the example's
// cube), both pulled by 1 % of their length per increment to lambda 1.1: the same
// stress-strain curve, the lateral stretch of every increment and the axial stress at
// the end (that one to 1e-12 in a run; the law's yield stress is that of its
// intermediate state, 0.28 % below the pulled state's).
TEST(SolidShellRun, APlateAndABlockOfModelFiveHaveTheSameStressStrainCurve) {
  const FlatSheet s = strip(5, 2, 0.0);
  TempDir plate;
  writeBlockLawPatch(plate, s, 5);
  const JobRun r = runJob(plate, 1);
  ASSERT_EQ(r.status, 0) << r.out << r.inf;
  ASSERT_TRUE(r.loaded);
  const FieldView<double> se = realField(rfld::ElemGroupState);
  const double plateStress = se(1);
  TempDir cube;
  cube.copyFrom(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples/block");
  std::string body = cube.read("block.t51");
  body.replace(body.find("BLOCK\n    4    1\n"), 16, "BLOCK\n    5    1\n");
  cube.write("t.t51", body);
  cube.write("matlib/POLY5.mbl", kPoly5);
  std::string job = cube.read("block.dat");
  job = job.substr(0, job.find("NUMBER OF INCREMENTS"));
  job.replace(job.find("    1, STEEL4"), 13, "    1, POLY5");
  job.replace(job.find("POST DATA, -2, 9\n"), 17, "POST DATA, -2, 9\nSCALAR, 1\nSTRESS11\n");
  job += "NUMBER OF INCREMENTS, 10\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\n"
         "WITHOUT ITERATIVE METHOD,1\n---\nITERATION CONTROL\n    1   50\nFORCE\nRELATIVE\n1.E-8\nNEWTON\n"
         "WITHOUT LINE SEARCH\n---\nBOUNDARY CONDITIONS, 4\nBLOCK (0., , )\nR\n0.\nBLOCK (, 0., )\n,R\n0., 0.\n"
         "BLOCK (, , 0.)\n,,R\n0., 0., 0.\nBLOCK (10., , )\nR\n0.1\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\n"
         "TIME STEP, 1.0\n---\n------\n";
  cube.write("t.dat", job);
  const RunResult b = runKovran(cube.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(b.status, 0) << b.out << cube.read("t.inf");
  const size_t n = s.nodes.size(), corner = 124;
  for (int inc = 1; inc <= 10; ++inc) {
    SCOPED_TRACE(inc);
    const auto u = displacements(plate / incrementFile(inc, ".bgz"));
    const auto v = displacements(cube / incrementFile(inc, ".bgz"));
    ASSERT_EQ(u.size(), 2 * n);
    ASSERT_EQ(v.size(), 125u);
    const size_t lo0 = size_t(s.grid(3, 0)), lo1 = size_t(s.grid(3, 2));
    const double lateral = 1 + v[corner][1] / 10;
    EXPECT_NEAR((kB + u[lo1][1] - u[lo0][1]) / kB / lateral, 1.0, 1e-6);
    EXPECT_NEAR((kT + u[lo0 + n][2] - u[lo0][2]) / kT / lateral, 1.0, 1e-6);
    if (inc == 10) {
      const std::vector<double> s11 = scalarSection(resultBytes(cube / incrementFile(inc, ".bgz")), "STRESS11-S1");
      ASSERT_FALSE(s11.empty());
      // The layer's value is the law's stress of the reference (second Piola-Kirchhoff),
      // the block's item that stress of the stretched state: lambda^2 S11.
      EXPECT_NEAR(1.1 * 1.1 * plateStress / s11[0], 1.0, 1e-6);
    }
  }
}

// A cantilever strip (nu 0) clamped at x = 0 with a tip couple of total moment 1: the
// upper face nodes at x = L pulled along x, the lower ones pushed, in the consistent
// shares of the end.
TEST(SolidShellRun, CantileverUnderATipCoupleBendsAsTheBeam) {
  constexpr int nx = 20, ny = 2;
  const double EI = kE * kB * kT * kT * kT / 12.0, M = 1.0;
  const double rotation = M * kL / EI, deflection = M * kL * kL / (2.0 * EI);
  std::string loads = "NODAL LOAD, " + std::to_string(2 * (ny + 1)) + "\n";
  for (int j = 0; j <= ny; ++j) {
    const double share = (j == 0 || j == ny ? 0.5 : 1.0) / ny * M / kT;
    for (double z : {kT / 2, -kT / 2})
      loads += "STRIP (" + num(kL) + ", " + num(j * kB / ny) + ", " + num(z) + ")\nK\n" + num(z > 0 ? share : -share) + "\n";
  }
  loads += "---\n";
  const std::string supports = "BOUNDARY CONDITIONS, 2\nSTRIP (0., , )\nR,,R\n0., 0., 0.\nSTRIP (0., 0., )\n,R\n0., 0.\n---\n";
  const FlatSheet s = strip(nx, ny, 0.0);
  for (int ishear : {1, 2, 3}) {
    SCOPED_TRACE(ishear);
    std::vector<std::array<double, 3>> first;
    for (int threads : {1, 4}) {
      TempDir dir;
      const JobRun r = run(dir, control(kE, 0.0, ishear) + block(supports + loads), s, threads);
      ASSERT_EQ(r.status, 0) << r.out << r.inf;
      EXPECT_TRUE(dir.read("t.tim").ends_with("\nENDE  0\n\n DIE ANALYSE ENDET ERFOLGREICH.\n"));
      const auto u = displacements(dir / incrementFile(1, ".bgz"));
      ASSERT_EQ(u.size(), 2 * s.nodes.size());
      const size_t n = s.nodes.size();
      for (int j = 0; j <= ny; ++j) {
        const size_t lo = size_t(s.grid(nx, j)), up = lo + n;
        const double w = 0.5 * (u[lo][2] + u[up][2]), turn = (u[up][0] - u[lo][0]) / kT;
        EXPECT_NEAR(std::fabs(w) / deflection, 1.0, 0.005) << "w " << w << " at " << j;
        EXPECT_NEAR(std::fabs(turn) / rotation, 1.0, 0.005) << "rotation " << turn << " at " << j;
      }
      if (first.empty())
        first = u;
      else
        EXPECT_EQ(u, first);
    }
  }
}

}  // namespace
}  // namespace kovran::test
