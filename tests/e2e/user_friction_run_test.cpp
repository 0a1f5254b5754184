// Whole jobs with the user-defined friction models against closed forms. One linear
// hexahedron [0, 10]^3 (E 210000, nu 0.3), every node held in x and y and the bottom in z,
// is pressed by 1e-4 by a flat punch, which then slides by 0.5 along x in each increment.
// Each top node carries N = E (1 - nu) / ((1 + nu)(1 - 2 nu)) A d / (4 H) and the punch's
// drag is mu (2 / pi) atan(0.5 / 0.001) times its push, mu by the model:
//   3: 0.1 (1 + N / 100) / (1 + path), the node's force and slip path of the increments before
//   4: CREI (1 + 5 (1 - (x / 55)^2)), the mean over the top nodes at x = 0 and x = 10
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kNu = 0.3, kSide = 10.0, kPress = 1.0e-4, kSlide = 0.5, kVkon = 0.001;
constexpr int kSlides = 9;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

double nodeForce() {
  return kE * (1.0 - kNu) / ((1.0 + kNu) * (1.0 - 2.0 * kNu)) * kSide * kSide * kPress / (4.0 * kSide);
}
double smoothing() { return 2.0 / M_PI * std::atan(kSlide / kVkon); }

std::string block(int increments, const std::string& velocity, const std::string& extra) {
  return "NUMBER OF INCREMENTS, " + std::to_string(increments) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n1.0E-9\nNEWTON\nWITHOUT LINE SEARCH\n---\n" +
         extra + "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 1\nPUNCH\n" + velocity +
         "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n"
         "---\n------\n";
}

std::string job(const std::string& friction, int slides = kSlides, int more = 0) {
  return "TITLE\nUser friction on a block\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITH CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n"
         "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n"
         "--------------------\n" +
         block(1, "0, 0, 0, -0.0001",
               friction +
                   "---\nBOUNDARY CONDITIONS, 2\nBLANK\nR,R\n0., 0.\nBLANK (, , 0.)\n,,R\n0., 0., 0.\n---\n") +
         block(slides, "0, 0.5, 0, 0", "") + (more > 0 ? block(more, "0, 0.5, 0, 0", "") : "");
}

// The punch: one triangle far over the top face at z = 10, its normal down.
std::string punch() {
  return "GEOMETRY OF RIGID BODIES\nBEGIN PUNCH\nCOORDINATES\n3\nLISTED\n1 -20 -20 10\n2 -20 60 10\n3 60 -20 10\n"
         "CONNECTIVITIES\n1\nLISTED\n1 1 1 2 3\nEND\n";
}

struct Outcome {
  int status = -1;
  std::string out, inf, tim;
  std::vector<std::array<double, 2>> loads;  // the punch's (x, z) per increment
  std::vector<double> path;                  // NodeR122 at the end
};

Outcome run(int threads, const std::string& text) {
  TempDir dir;
  dir.write("t.dat", text);
  dir.write("t.t51", bodyFile({hexBody(1, 1, 1, "BLANK", 7, 0, 0, 0, kSide)}, {{"BLANK", "    6    1"}}));
  dir.write("t.t52", punch());
  const JobRun r = runJob(dir, threads);
  Outcome o;
  o.status = r.status;
  o.out = r.out;
  o.inf = r.inf;
  o.tim = dir.read("t.tim");
  o.loads = toolLoads(r.out, "PUNCH");
  if (r.loaded)
    for (double v : realField(rfld::NodeR122).span()) o.path.push_back(v);
  return o;
}

TEST(UserFrictionJob, ModelThreeFollowsTheNodesForceAndSlipPath) {
  const Outcome one = run(1, job("FRICTION, 1, 3\n0.001\n"));
  ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 8000 ? one.out.size() - 8000 : 0);
  EXPECT_TRUE(contains(one.tim, " DIE ANALYSE ENDET ERFOLGREICH."));
  ASSERT_EQ(one.loads.size(), size_t(1 + kSlides)) << one.out;
  const double n = nodeForce();  // 70.67308
  EXPECT_NEAR(std::abs(one.loads[0][1]), 4.0 * n, 1e-6 * n);
  for (int k = 2; k <= 1 + kSlides; ++k) {
    SCOPED_TRACE(k);
    const double mu = 0.1 * (1.0 + n / 100.0) / (1.0 + kSlide * (k - 2));
    const double got = std::abs(one.loads[size_t(k - 1)][0]) / std::abs(one.loads[size_t(k - 1)][1]);
    EXPECT_NEAR(got, mu * smoothing(), 1e-6);
  }
  // The table of the contact nodes every third increment: the four top nodes, the
  // pressure N over the node's share 25 of the contact face, the path after the increment.
  const std::string head = "\n\n\n AUSGABE DER USER-REIBROUTINE\n " + std::string(28, '-') +
                           "\n\n AUSGABE FUER KONTAKTKNOTEN\n\n    KNOTEN  SET            PATCH  WERKZEUG      "
                           "DRUCKSPANNUNG      REIBWEG\n\n";
  size_t at = 0;
  const char* paths[] = {"1.0000E+00", "2.5000E+00", "4.0000E+00"};
  for (const char* p : paths) {
    at = one.out.find(head, at);
    ASSERT_NE(at, std::string::npos) << p << "\n" << one.out;
    at += head.size();
    for (int node : {5, 6, 7, 8}) {
      const std::string line = std::string(9, ' ') + std::to_string(node) + "  BLANK            1  PUNCH" +
                               std::string(9, ' ') + " 2.8269E+00     " + p;
      EXPECT_EQ(one.out.substr(at, line.size()), line) << one.out.substr(at, 400);
      at = one.out.find('\n', at) + 1;
    }
  }
  EXPECT_EQ(one.out.find(head, at), std::string::npos);
  ASSERT_EQ(one.path.size(), 8u);
  for (size_t t = 0; t < 8; ++t) EXPECT_NEAR(one.path[t], t >= 4 ? kSlide * kSlides : 0.0, 1e-9) << t + 1;
  const Outcome four = run(4, job("FRICTION, 1, 3\n0.001\n"));
  ASSERT_EQ(four.status, 0) << four.inf;
  EXPECT_EQ(four.loads, one.loads);
  EXPECT_EQ(four.path, one.path);
}

TEST(UserFrictionJob, ModelFourRaisesTheCoefficientNearTheMiddle) {
  const Outcome one = run(1, job("FRICTION, 1, 4\nPUNCH\n0.01, 0.001\n", 9));
  ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 8000 ? one.out.size() - 8000 : 0);
  ASSERT_EQ(one.loads.size(), 10u) << one.out;
  const double factor = (6.0 + 1.0 + 5.0 * (1.0 - (10.0 / 55.0) * (10.0 / 55.0))) / 2.0;  // 5.917355
  for (size_t k = 1; k < one.loads.size(); ++k)
    EXPECT_NEAR(std::abs(one.loads[k][0]) / std::abs(one.loads[k][1]), 0.01 * factor * smoothing(), 1e-7) << k + 1;
  const std::string head = "\n\n\n AUSGABE USER-DEFINIERTE REIBUNG FUER INKREMENT : ";
  for (int k : {5, 10}) {
    std::string inc = std::to_string(k);
    EXPECT_TRUE(contains(one.out, head + std::string(8 - inc.size(), ' ') + inc + "\n " + std::string(49, '-') +
                                      "\n\n    KNOTEN  SET            PATCH  WERKZEUG      DRUCKSPANNUNG      REIBWEG\n\n"))
        << k;
  }
  size_t count = 0;
  for (size_t at = one.out.find(head); at != std::string::npos; at = one.out.find(head, at + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

// A restart from the user point after increment 5 (the end of the second block) runs the
// third block as the whole run does: the same tool loads and result files.
TEST(UserFrictionJob, AModelFourRestartEqualsTheRunThrough) {
  TempDir dir;
  const std::string whole = job("FRICTION, 1, 4\nPUNCH\n0.01, 0.001\n", 4, 5);
  dir.write("t.dat", whole);
  dir.write("t.t51", bodyFile({hexBody(1, 1, 1, "BLANK", 7, 0, 0, 0, kSide)}, {{"BLANK", "    6    1"}}));
  dir.write("t.t52", punch());
  const RunResult a = runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(a.status, 0) << dir.read("t.inf");
  std::string again = whole;
  again.replace(again.find("NEWSTART"), 8, "RESTART\nUSER, 5");
  const size_t first = again.find("NUMBER OF INCREMENTS");
  again.erase(first, again.find("NUMBER OF INCREMENTS", again.find("NUMBER OF INCREMENTS", first + 1) + 1) - first);
  dir.write("b.dat", again);
  const RunResult b = runKovran(dir.path(), {"-j", "b", "-r", "t", "-o", "B", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(b.status, 0) << dir.read("B.inf") << again;
  const auto loadsWhole = toolLoads(dir.read("t.out"), "PUNCH"), loadsAgain = toolLoads(dir.read("B.out"), "PUNCH");
  ASSERT_EQ(loadsWhole.size(), 10u);
  ASSERT_EQ(loadsAgain.size(), 5u);
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(loadsAgain[k], loadsWhole[5 + k]) << k + 6;
  for (int inc = 6; inc <= 10; ++inc) {
    std::string name = incrementFile(inc, ".bgz");
    const std::string mine = resultBytes(dir / name);
    name.replace(0, 1, "B");
    std::string theirs = resultBytes(dir / name);
    const std::string tools = "nst0006";
    const size_t at = theirs.find(tools + ".bgz");
    ASSERT_NE(at, std::string::npos) << inc;
    theirs.replace(at, tools.size(), "nst0001");
    EXPECT_TRUE(theirs == mine) << inc;
  }
}

}  // namespace
}  // namespace kovran::test
