// Whole runs of a square sheet of triangular membranes (model 1) stretched equibiaxially to
// 1.2: the sheet thins uniformly to 1/1.2^2, 1 and 10 increments agree, threads agree bit
// for bit, and an unreachable material tolerance ends the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/shell_mesh.h"

namespace kovran::test {
namespace {

constexpr int kN = 4;
constexpr double kL = 100.0, kT = 1.0;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string num(double v) { return cardNumber(v); }

const std::string kControl =
    "TITLE\nmembrane stretch\n--------------------\nTYPE OF ANALYSIS, 0\nANALYSIS\nNEWSTART\nWITHOUT CONTACT\n"
    "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n    1, HILL1\n"
    "------\nPOST DATA, -2, 9\nSCALAR, 1\nDDICK\n------\n--------------------\n";

// uz = 0 everywhere, the edges x = 0 and y = 0 held normal, x = L and y = L moved by 0.2 L.
std::string block(int increments, const std::string& ftol) {
  const double step = 1.0 / increments, rate = 0.2 * kL;
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, " + ftol + ", 1, 1.0, 5.0\n---\n"
         "BOUNDARY CONDITIONS, 5\nSHEET (, , 0.)\n,,R\n0., 0., 0.\nSHEET (0., , )\nR\n0.\nSHEET (, 0., )\n,R\n0., 0.\n"
         "SHEET (" + num(kL) + ", , )\nR\n" + num(rate) + "\nSHEET (, " + num(kL) + ", )\n,R\n0., " + num(rate) +
         "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(step) + "\n---\n------\n";
}

// The edge x = 0 clamped in the plane, x = L pulled by 0.1 L: a stretch that is not uniform.
std::string clampedBlock(int increments) {
  const double step = 1.0 / increments;
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-10\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "MATERIAL, 1.0E-12, 1, 1.0, 5.0\n---\n"
         "BOUNDARY CONDITIONS, 3\nSHEET (, , 0.)\n,,R\n0., 0., 0.\nSHEET (0., , )\nR,R\n0., 0.\n"
         "SHEET (" + num(kL) + ", , )\nR\n" + num(0.1 * kL) +
         "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nTIME STEP, " + num(step) + "\n---\n------\n";
}

RunResult run(const TempDir& dir, int increments, int threads = 1, const std::string& ftol = "1.0E-10",
              const std::string& job = "") {
  const FlatSheet s = gridSheet(kN, kN, kL / kN, kL / kN);
  dir.write("t.dat", job.empty() ? kControl + block(increments, ftol) : job);
  dir.write("t.t51", bodyFile({sheetBody(s, kMembraneType, 0.0)}, {{"SHEET", "    1    1"}},
                              {{"SHEET", "       " + num(kT)}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/HILL1.mbl", hillModel1Library());
  return runKovran(dir.path(), {"-j", "t", "-mab", "matlib", "-c", std::to_string(threads)},
                   {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
}

std::vector<double> thinning(const TempDir& dir, int increment) {
  return scalarSection(resultBytes(dir / incrementFile(increment, ".bgz")), "THINNING [%]");
}

// Ten increments: uniform thinning to 1/1.2^2 (within 0.3 %: the elastic thickness strain
// of the flow stress alone is about 0.13 %); one increment gives the same to 1e-5; four
// threads give the same bits.
TEST(MembraneStretchRun, EquibiaxialStretchThinsUniformly) {
  TempDir dir;
  RunResult r = run(dir, 10);
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_TRUE(contains(dir.read("t.out"), "GEKOPPELTE MEMBRAN-SIMULATION."));
  EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE ENDET ERFOLGREICH."));
  const std::vector<double> thin = thinning(dir, 10);
  ASSERT_EQ(thin.size(), size_t(2 * kN * kN));
  for (double v : thin) EXPECT_NEAR(v, thin[0], 1e-6 * std::fabs(thin[0]));
  const double ratio = 1.0 + thin[0] / 100.0;
  EXPECT_NEAR(ratio, 1.0 / 1.44, 3e-3 / 1.44);
  TempDir one;
  ASSERT_EQ(run(one, 1).status, 0) << dir.read("t.inf");
  const std::vector<double> t1 = thinning(one, 1);
  ASSERT_EQ(t1.size(), thin.size());
  for (size_t k = 0; k < thin.size(); ++k) EXPECT_NEAR(1.0 + t1[k] / 100.0, 1.0 + thin[k] / 100.0, 1e-5);
  TempDir four;
  ASSERT_EQ(run(four, 10, 4).status, 0);
  EXPECT_EQ(resultBytes(four / incrementFile(10, ".bgz")), resultBytes(dir / incrementFile(10, ".bgz")));
}

// The decoupled simulation (TYPE OF ANALYSIS without a value): its recovery before the
// first assembly sets the groups up while no element matrix has a length yet; the sheet
// runs and thins uniformly.
TEST(MembraneStretchRun, TheDecoupledSheetRuns) {
  TempDir dir;
  std::string control = kControl;
  control.replace(control.find("TYPE OF ANALYSIS, 0\n"), 20, "TYPE OF ANALYSIS\n");
  RunResult r = run(dir, 10, 1, "", control + block(10, "1.0E-10"));
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  EXPECT_TRUE(contains(dir.read("t.out"), "ENTKOPPELTE MEMBRAN-SIMULATION:"));
  const std::vector<double> thin = thinning(dir, 10);
  ASSERT_EQ(thin.size(), size_t(2 * kN * kN));
  for (double v : thin) EXPECT_NEAR(v, thin[0], 1e-6 * std::fabs(thin[0]));
  EXPECT_LT(thin[0], 0.0);
}

// A stretch that is not uniform: the Newton iterations converge superlinearly once the
// residual is small. The tangent is the derivative of the forces (plastic points too); the
// symmetric solver takes its symmetrised part (SYMFLA 1), so the order stays below 2 (the
// quotients go 0.17, 0.025, 2.6e-4, 7.9e-7, 3e-10: orders 1.4 to 1.6).
TEST(MembraneStretchRun, ClampedStretchConvergesSuperlinearly) {
  TempDir dir;
  RunResult r = run(dir, 4, 1, "", kControl + clampedBlock(4));
  ASSERT_EQ(r.status, 0) << r.out << r.err << dir.read("t.inf");
  const std::string out = dir.read("t.out");
  const std::string start = " S T A R T    D E S    I N K R E M E N T E S", key = " QUOTIENT";
  int increments = 0, checked = 0;
  for (size_t at = out.find(start); at != std::string::npos; ++increments) {
    const size_t next = out.find(start, at + 1);
    std::vector<double> q;
    for (size_t k = out.find(key, at); k != std::string::npos && k < next; k = out.find(key, k + 1))
      q.push_back(std::stod(out.substr(k + key.size(), 80)));
    EXPECT_GE(q.size(), 2u) << "increment " << increments + 1;
    for (size_t k = 0; k + 1 < q.size(); ++k)
      if (q[k] < 1e-2 && q[k + 1] > 1e-13) {
        EXPECT_GE(std::log(q[k + 1]) / std::log(q[k]), 1.2) << "increment " << increments + 1 << " " << k;
        ++checked;
      }
    if (!q.empty()) EXPECT_LT(q.back(), 1e-10);
    EXPECT_LE(q.size(), 8u);
    at = next;
  }
  EXPECT_EQ(increments, 4);
  EXPECT_GE(checked, 1);
  EXPECT_FALSE(contains(out, "STOFFGESETZ-ITERATION NICHT KONVERGENT."));
}

// A material tolerance below reach: the return mapping fails with its warning, the
// increment is tried again and the analysis ends with the law's stop pending (status 5, as
// for the four-node shell), with no value that is not finite written.
TEST(MembraneStretchRun, UnreachableToleranceEndsTheRun) {
  TempDir dir;
  RunResult r = run(dir, 10, 1, "1.0E-17");
  const std::string inf = dir.read("t.inf"), out = dir.read("t.out");
  EXPECT_EQ(r.status, 5) << r.err << inf;
  const std::string w = " WARNUNG: AUS DER SUBROUTINE VNE14M IM INKREMENT       1";
  for (const std::string& t : {inf, out}) {
    EXPECT_TRUE(contains(t, w)) << t;
    EXPECT_NE(t.find(w, t.find(w) + 1), std::string::npos) << "tried again";
    EXPECT_TRUE(contains(t, " STOFFGESETZ-ITERATION NICHT KONVERGENT."));
  }
  EXPECT_TRUE(contains(out, " DAS INKREMENT    1 WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT.")) << out;
  EXPECT_TRUE(contains(dir.read("t.tim"), " DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !")) << dir.read("t.tim");
  for (const auto& f : std::filesystem::directory_iterator(dir / "t.erg")) {
    const std::string name = f.path().filename().string();
    if (!name.starts_with("ink") || !name.ends_with(".bgz")) continue;
    for (double v : scalarSection(resultBytes(f.path()), "THINNING [%]")) EXPECT_TRUE(std::isfinite(v)) << name;
    for (const auto& u : displacements(f.path()))
      for (double c : u) EXPECT_TRUE(std::isfinite(c)) << name;
  }
}

}  // namespace
}  // namespace kovran::test
