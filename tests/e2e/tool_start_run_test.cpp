// Whole runs of the strip example whose blank holder starts inside the blank: a depth
// beyond the admitted initial penetration (0.25 in the job) is named with the tool, the
// node and the depth in the listing and, as warning 26, in the message file; the initial
// movement takes the holder out and the run goes on. A die raised into the blank, which
// no initial movement takes out, ends the run for convergence problems naming the last
// contact state. A punch that passes through the blank in one increment stops the run
// with error 173 naming the tool and a node in its path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KOVRAN_SOURCE_DIR) / "examples" / "strip";

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// The example with the holder's four points at height Z (the blank fills z 0 to 1).
void holderAt(const TempDir& dir, double z) {
  std::string tools = dir.read("strip.t52");
  const size_t from = tools.find("BEGIN HOLDER");
  ASSERT_NE(from, std::string::npos);
  char h[32];
  std::snprintf(h, sizeof h, " %.6f\n", z);
  for (size_t at = tools.find(" 3.000000\n", from); at != std::string::npos; at = tools.find(" 3.000000\n", at))
    tools.replace(at, 10, h);
  dir.write("strip.t52", tools);
}

// The example with every point of the die raised by DZ.
void dieRaisedBy(const TempDir& dir, double dz) {
  std::string tools = dir.read("strip.t52");
  const size_t from = tools.find("BEGIN DIE"), to = tools.find("BEGIN PUNCH");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::istringstream in(tools.substr(from, to - from));
  std::string die, line;
  while (std::getline(in, line)) {
    int n = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %c", &n, &x, &y, &z, &rest) == 4) {
      char b[96];
      std::snprintf(b, sizeof b, "%d %.6f %.6f %.6f", n, x, y, z + dz);
      line = b;
    }
    die += line + "\n";
  }
  dir.write("strip.t52", tools.substr(0, from) + die + tools.substr(to));
}

TEST(ToolStart, AHolderInsideTheBlankIsNamedWithNodeAndDepth) {
  struct Case {
    double z;
    bool named;
  } cases[] = {{0.5, true}, {0.8, false}};
  for (const Case& c : cases) {
    TempDir dir{"toolstart"};
    dir.copyFrom(kExample);
    holderAt(dir, c.z);
    const RunResult r = runKovran(dir.path(), {"-j", "strip", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
    const std::string out = dir.read("strip.out"), inf = dir.read("strip.inf");
    SCOPED_TRACE("holder at " + std::to_string(c.z));
    EXPECT_EQ(r.status, 0) << inf;
    EXPECT_TRUE(contains(out, " DIE INITIALBEWEGUNG FUER WERKZEUG HOLDER\n"));
    EXPECT_EQ(contains(out, "\n ANFANGSDURCHDRINGUNG VON WERKZEUG HOLDER                :  5.000000E-01\n"
                            " AM KNOTEN IN STRIP                                      :           722\n"),
              c.named);
    EXPECT_EQ(contains(inf, "\n WARNUNG AUS DER SUBROUTINE NULLI\n"
                            " Tool HOLDER penetrates the blank at the start of the block:\n"
                            " node     722 lies 5.000000E-01 deep inside the tool.\n"),
              c.named)
        << inf;
    EXPECT_EQ(contains(out, "ANFANGSDURCHDRINGUNG VON"), c.named);
  }
}

TEST(ToolStart, AnEndForConvergenceProblemsNamesTheLastContactState) {
  TempDir dir{"toolstart"};
  dir.copyFrom(kExample);
  dieRaisedBy(dir, 0.5);
  const RunResult r = runKovran(dir.path(), {"-j", "strip", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  const std::string out = dir.read("strip.out"), inf = dir.read("strip.inf");
  EXPECT_EQ(r.status, 1) << inf;
  for (const std::string& text : {out, inf}) {
    const size_t at = text.find("\n LETZTER KONTAKTZUSTAND IM INKREMENT                     :             1\n"
                                " ERREICHTE KONTAKT ITERATION                             :     ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find(" ANZAHL DER KNOTEN IN KONTAKT MIT WERKZEUGEN             :     ", at), std::string::npos);
    EXPECT_NE(text.find(" MAXIMALE VERSCHNEIDUNG                                  :  ", at), std::string::npos);
    EXPECT_LT(at, text.find(" DIE ANALYSE WIRD AUFGRUND VON KONVERGENZPROBLEMEN ABGEBROCHEN."));
  }
}

TEST(ToolStart, APunchThatPassesThroughTheBlankInOneIncrementStopsTheRun) {
  TempDir dir{"toolstart"};
  dir.copyFrom(kExample);
  std::string job = dir.read("strip.dat");
  const std::string slow = "PUNCH\n0, 0, 0, -1\n";
  const size_t at = job.rfind(slow);
  ASSERT_NE(at, std::string::npos);
  job.replace(at, slow.size(), "PUNCH\n0, 0, 0, -1E6\n");
  dir.write("strip.dat", job);
  const RunResult r = runKovran(dir.path(), {"-j", "strip", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  const std::string inf = dir.read("strip.inf");
  EXPECT_EQ(r.status, 6) << inf;
  EXPECT_TRUE(contains(inf, " ERROR REPORTED BY SUBROUTINE <WKZSTP> :\n The move of tool PUNCH in one increment\n"
                            " passes through the blank at node ")) << inf;
  EXPECT_TRUE(contains(inf, "ERROR MESSAGE --->       173")) << inf;
  EXPECT_FALSE(dir.has("strip.erg/ink0003.bgz"));
}

}  // namespace
}  // namespace kovran::test
