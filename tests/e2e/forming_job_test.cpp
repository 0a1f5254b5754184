// Whole jobs with tools against closed forms. A 20 x 10 x 8 block of 5 x 5 x 4 linear
// hexahedra (elastic, E 210000, nu 0.3) stands on a flat DIE with nothing else holding it
// in z, held in x on x = 0 and in y on y = 0, and a flat PUNCH on its top comes down by
// 0.01 in each of four increments: the tools carry -/+ E A d / H, the block shortens
// uniformly and widens by nu times its strain, and every node of both faces stays on its
// tool.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kNu = 0.3, kL = 20.0, kB = 10.0, kH = 8.0, kStep = 0.01;
constexpr int kIncrements = 4, kNx = 5, kNy = 5, kNz = 4;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// A tool of two triangles over [-5, 25] x [-5, 15] at height Z, its normal along NZ.
std::string plate(const std::string& name, double z, int nz) {
  const std::string h = std::to_string(z);
  std::string s = "BEGIN " + name + "\nCOORDINATES\n4\nLISTED\n1 -5 -5 " + h + "\n2 25 -5 " + h + "\n3 25 15 " + h +
                  "\n4 -5 15 " + h + "\nCONNECTIVITIES\n2\nLISTED\n";
  s += nz > 0 ? "1 1 1 2 3\n2 1 1 3 4\n" : "1 1 1 3 2\n2 1 1 4 3\n";
  return s + "END\n";
}

std::string tools() { return "GEOMETRY OF RIGID BODIES\n" + plate("DIE", 0.0, 1) + plate("PUNCH", kH, -1); }

// FRICTION: the friction card of the first block (empty: none); SLIDE: a second block of
// ten increments in which the punch slides by 0.5 along x in each.
std::string job(const std::string& friction = "", bool slide = false) {
  std::string second;
  if (slide)
    second =
        "NUMBER OF INCREMENTS, 10\n---\nFRICTION, 0\n---\nTOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\n"
        "VELOCITY/LOADS, , 2\nPUNCH\n0, 0.5, 0, 0\nDIE\n0, 0, 0, 0\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\n"
        "TIME STEP, 1.0\n---\n------\n";
  return "TITLE\nBlock between a die and a punch\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITH CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n"
         "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\nSCALAR, 1\nCONTACT_PRESSURE\n------\n"
         "RESTART DATA, 2\n---\n"
         "--------------------\nNUMBER OF INCREMENTS, " +
         std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n" + std::string(slide ? "1.0E-9" : "0.0001") +
         "\nNEWTON\nWITHOUT LINE SEARCH\n---\n" +
         friction +
         "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 2\nPUNCH\n0, 0, 0, -0.01\nDIE\n0, 0, 0, 0\n---\n"
         // Sliding: x held on the bottom edge x = 0 only, so every node under the punch
         // is free along the slide.
         "BOUNDARY CONDITIONS, 2\nBLANK (0., , " + std::string(slide ? "0." : "") + ")\nR\n0.\nBLANK (, 0., )\n,R\n0., 0.\n"
         "---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n"
         "------\n" +
         second;
}

struct Outcome {
  int status = -1;
  std::vector<double> x, y, z;
  std::string out, inf, last;  // listing, message file, the last result file
};

Outcome run(int threads, const std::string& text = job()) {
  TempDir dir;
  dir.write("t.dat", text);
  dir.write("t.t51", bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 7, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                              {{"BLANK", "    6    1"}}));
  dir.write("t.t52", tools());
  const JobRun r = runJob(dir, threads);
  Outcome o;
  o.status = r.status;
  o.out = r.out;
  o.inf = r.inf;
  if (o.status == 0) o.last = resultBytes(dir / incrementFile(kIncrements, ".bgz"));
  if (!r.loaded) return o;
  for (const auto& p : currentPositions()) o.x.push_back(p[0]), o.y.push_back(p[1]), o.z.push_back(p[2]);
  return o;
}

// The three reals of the line beginning with HEAD in the last block of the tool sums of
// TOOL.
std::vector<double> toolValues(const std::string& out, const std::string& tool, const std::string& head) {
  const size_t named = out.rfind(" STARRER KOERPER  " + tool + " ");
  return named == std::string::npos ? std::vector<double>{} : listingValues(out, head, named);
}

TEST(FormingJob, ABlockBetweenDieAndPunchIsTheClosedForm) {
  const Outcome one = run(1);
  ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 8000 ? one.out.size() - 8000 : 0);
  const size_t nodes = size_t((kNx + 1) * (kNy + 1) * (kNz + 1));
  ASSERT_EQ(one.z.size(), nodes);
  const double depth = kIncrements * kStep, strain = depth / kH;
  for (size_t n = 0; n < nodes; ++n) {
    const double x0 = double(n % (kNx + 1)) * kL / kNx, y0 = double(n / (kNx + 1) % (kNy + 1)) * kB / kNy,
                 z0 = double(n / ((kNx + 1) * (kNy + 1))) * kH / kNz;
    EXPECT_NEAR(one.z[n], z0 * (1.0 - strain), 1e-8) << n + 1;
    EXPECT_NEAR(one.x[n], x0 * (1.0 + kNu * strain), 1e-8) << n + 1;
    EXPECT_NEAR(one.y[n], y0 * (1.0 + kNu * strain), 1e-8) << n + 1;
  }
  const double force = kE * kL * kB * strain;  // 210000
  const std::vector<double> punch = toolValues(one.out, "PUNCH", " LAST"), die = toolValues(one.out, "DIE", " LAST");
  ASSERT_EQ(punch.size(), 3u) << one.out;
  ASSERT_EQ(die.size(), 3u) << one.out;
  EXPECT_NEAR(punch[2], -force, 1e-6 * force);
  EXPECT_NEAR(die[2], force, 1e-6 * force);
  for (const char* t : {"DIE  ", "PUNCH"}) {
    const std::string line = " GESAMTANZAHL GEFESSELTER KNOTEN AUF WERKZEUG " + std::string(t) +
                             "                    :            36\n";
    EXPECT_TRUE(contains(one.out.substr(one.out.rfind(" STARRER KOERPER  DIE ")), line)) << t;
  }
  // The contact pressure E strain = 1050 at the interior nodes of both faces; a border
  // node's force is spread over its share of the whole surface (side faces too).
  const std::vector<double> p = scalarSection(one.last, "CONTACT_PRESSURE");
  ASSERT_EQ(p.size(), nodes);
  const double pressure = kE * strain;
  for (size_t n = 0; n < nodes; ++n) {
    const int i = int(n % (kNx + 1)), j = int(n / (kNx + 1) % (kNy + 1)), k = int(n / ((kNx + 1) * (kNy + 1)));
    const bool face = k == 0 || k == kNz, inner = i > 0 && i < kNx && j > 0 && j < kNy;
    if (face && inner)
      EXPECT_NEAR(p[n], pressure, 1e-6 * pressure) << n + 1;
    else if (!face)
      EXPECT_EQ(p[n], 0.0) << n + 1;
    else
      EXPECT_GT(p[n], 0.0) << n + 1;
  }
  const Outcome four = run(4);
  ASSERT_EQ(four.status, 0) << four.inf;
  EXPECT_EQ(four.x, one.x);
  EXPECT_EQ(four.z, one.z);
  EXPECT_EQ(four.last, one.last);
}

// The same block of linear hexahedra of model 4 (a yield stress out of reach) between the
// frictionless tools and without tools, its base held in z and its top moved by the
// punch's travel: the same displacements.
TEST(FormingJob, TheToolsActAsTheTravelPrescribedWithoutThem) {
  auto positions = [](bool withTools) {
    TempDir dir;
    std::string text = job();
    text.replace(text.find("NO_MBL_6\n210000., 0.3"), 21, "ELASTIC4");
    if (!withTools) {
      text.replace(text.find("WITH CONTACT"), 12, "WITHOUT CONTACT");
      const size_t tc = text.find("TOOL CONTROL");
      text.erase(tc, text.find("---\n", tc) + 4 - tc);
      const size_t bc = text.find("BOUNDARY CONDITIONS, 2\n");
      text.replace(bc, 23, "BOUNDARY CONDITIONS, 4\nBLANK (, , 0.)\n,,R\n0., 0., 0.\nBLANK (, , 8.)\n,,R\n0., 0., -0.01\n");
    }
    dir.write("t.dat", text);
    dir.write("t.t51", bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 6, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                                {{"BLANK", "    4    1"}}));
    if (withTools) dir.write("t.t52", tools());
    std::string lib = fileText(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "block" / "matlib" / "STEEL4.mbl");
    lib.replace(lib.find("3.981E9, 8.101E11, 0.227572209"), 30, "1.E30, 0., 0.5");
    std::filesystem::create_directories(dir / "matlib");
    dir.write("matlib/ELASTIC4.mbl", lib);
    const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
    EXPECT_EQ(r.status, 0) << dir.read("t.inf") << r.err;
    return r.status == 0 ? displacements(dir / incrementFile(kIncrements, ".bgz"))
                         : std::vector<std::array<double, 3>>{};
  };
  const auto tools = positions(true), free = positions(false);
  ASSERT_EQ(tools.size(), size_t((kNx + 1) * (kNy + 1) * (kNz + 1)));
  ASSERT_EQ(free.size(), tools.size());
  for (size_t n = 0; n < tools.size(); ++n)
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(tools[n][c], free[n][c], 1e-6 * kIncrements * kStep) << n + 1 << " " << c;
  EXPECT_NEAR(tools.back()[2], -kIncrements * kStep, 1e-12);
}

// The block is pressed with Coulomb friction (mu 0.1, regularising speed 0.001), then the
// punch slides over it: from the first sliding increment on its x load is mu (2/pi)
// atan(v / VKON) times its z load, and the x supports carry it.
TEST(FormingJob, ASlidingPunchDragsByTheRegularisedCoulombLaw) {
  const Outcome r = run(1, job("FRICTION, 1, 1\nPUNCH\n0.1, 0.001\n---\n", true));
  ASSERT_EQ(r.status, 0) << r.inf << r.out.substr(r.out.size() > 8000 ? r.out.size() - 8000 : 0);
  EXPECT_TRUE(contains(r.out, "\n ANALYSE WIRD MIT  REIBUNG DURCHGEFUEHRT.\n"));
  EXPECT_TRUE(contains(r.out, "\n COULOMBSCHES REIBMODELL.\n"));
  std::string mu = " COULOMBSCHER REIBKOEFFIZIENT", vk = " GLAETTUNGSPARAMETER";
  mu.resize(57, ' '), vk.resize(57, ' ');
  EXPECT_TRUE(contains(r.out, mu + ":  1.000000E-01\n")) << r.out.substr(0, 20000);
  EXPECT_TRUE(contains(r.out, vk + ":  1.000000E-03\n"));
  EXPECT_TRUE(contains(r.out, "\n DIE WERTE FUER \"REIBUNG\" WERDEN NICHT MODIFIZIERT.\n"));
  const std::vector<std::array<double, 2>> loads = toolLoads(r.out, "PUNCH");
  ASSERT_EQ(loads.size(), size_t(kIncrements + 10)) << r.out;
  const double ratio = 0.1 * 2.0 / M_PI * std::atan(0.5 / 0.001);  // 0.0998727
  for (size_t k = kIncrements; k < loads.size(); ++k) {
    SCOPED_TRACE(k);
    const double got = std::abs(loads[k][0]) / std::abs(loads[k][1]);
    // The first sliding increment shears the block (its top follows by about 0.014, the
    // slip is a little below 0.5); then the slip is the punch's 0.5.
    EXPECT_NEAR(got / ratio, 1.0, k == kIncrements ? 2e-4 : k == kIncrements + 1 ? 1e-4 : 1e-6);
  }
  // The supports carry the drag of the last increment.
  const std::vector<double> held = toolValues(r.out, "PUNCH", " REAKTIONSKRAFT IN FESSELN");
  ASSERT_EQ(held.size(), 3u);
  EXPECT_NEAR(held[0], -loads.back()[0], 1e-6 * std::abs(loads.back()[0]));
}

// Restart in contact: the sliding job's user point at the end of the pressing block (every
// node of both faces on its tool, friction acting), restarted with the sliding block on 1
// and 4 threads: every result file of the sliding increments equals the whole run's, as
// every result file of the whole run on 8 threads does.
TEST(FormingJob, ARestartInContactContinuesTheRun) {
  TempDir dir;
  const std::string whole = job("FRICTION, 1, 1\nPUNCH\n0.1, 0.001\n---\n", true);
  dir.write("t.dat", whole);
  dir.write("t.t51", bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 7, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                              {{"BLANK", "    6    1"}}));
  dir.write("t.t52", tools());
  const RunResult a = runKovran(dir.path(), {"-j", "t", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(a.status, 0) << dir.read("t.inf");
  // The whole job on 8 threads writes the same result files (the ordered assembly).
  {
    TempDir eight;
    eight.write("t.dat", whole);
    eight.write("t.t51", dir.read("t.t51"));
    eight.write("t.t52", dir.read("t.t52"));
    const RunResult e = runKovran(eight.path(), {"-j", "t", "-c", "8"}, {{"OMP_NUM_THREADS", "8"}});
    ASSERT_EQ(e.status, 0) << eight.read("t.inf");
    for (int inc = 1; inc <= kIncrements + 10; ++inc)
      EXPECT_TRUE(resultBytes(eight / incrementFile(inc, ".bgz")) == resultBytes(dir / incrementFile(inc, ".bgz")))
          << inc;
  }
  // The restart job: RESTART, USER, 4 and the second block alone.
  std::string again = whole;
  again.replace(again.find("NEWSTART"), 8, "RESTART\nUSER, " + std::to_string(kIncrements));
  const size_t first = again.find("NUMBER OF INCREMENTS");
  again.erase(first, again.find("NUMBER OF INCREMENTS", first + 1) - first);
  dir.write("b.dat", again);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const std::string out = "B" + std::to_string(threads);
    const RunResult b = runKovran(dir.path(), {"-j", "b", "-r", "t", "-o", out, "-c", std::to_string(threads)},
                                  {{"OMP_NUM_THREADS", std::to_string(threads)}});
    ASSERT_EQ(b.status, 0) << dir.read(out + ".inf");
    // The restart run's directory holds its own copy of the tools' geometry, written at
    // its first increment: its result files name that copy.
    const std::string tools = "nst" + std::string(incrementFile(kIncrements + 1, "")).substr(9);
    EXPECT_TRUE(resultBytes(dir / (out + ".erg/" + tools + ".bgz")) == resultBytes(dir / "t.erg/nst0001.bgz"));
    for (int inc = kIncrements + 1; inc <= kIncrements + 10; ++inc) {
      std::string name = incrementFile(inc, ".bgz");
      const std::string mine = resultBytes(dir / name);
      name.replace(0, 1, out);
      std::string theirs = resultBytes(dir / name);
      const size_t at = theirs.find(tools + ".bgz");
      ASSERT_NE(at, std::string::npos) << inc;
      theirs.replace(at, tools.size(), "nst0001");
      EXPECT_TRUE(theirs == mine) << inc << " " << name;
    }
  }
  // The same restart reading the tools again (WITH CONTACT, 3) from the same file: both
  // are recognised, keep the positions they reached and the run goes on as before.
  std::string reread = again;
  reread.replace(reread.find("WITH CONTACT\n"), 13, "WITH CONTACT, 3\n");
  dir.write("c.dat", reread);
  dir.write("c.t52", tools());
  const RunResult c = runKovran(dir.path(), {"-j", "c", "-r", "t", "-o", "C", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}});
  ASSERT_EQ(c.status, 0) << dir.read("C.inf");
  const std::string listed = dir.read("C.out");
  for (std::string tool : {" WERKZEUG : DIE", " WERKZEUG : PUNCH"}) {
    tool.resize(57, ' ');
    EXPECT_TRUE(contains(listed, tool + ": UNVERAENDERT\n")) << tool;
  }
  for (int inc = kIncrements + 1; inc <= kIncrements + 10; inc += 9) {
    std::string name = incrementFile(inc, ".bgz");
    const auto mine = displacements(dir / name);
    name.replace(0, 1, "C");
    const auto theirs = displacements(dir / name);
    ASSERT_EQ(theirs.size(), mine.size()) << inc;
    for (size_t n = 0; n < mine.size(); ++n)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(theirs[n][size_t(k)], mine[n][size_t(k)], 1e-10) << inc << " " << n;
  }
}

// The strip example: block 1 closes the holder and switches it to force control, block 2
// draws the strip under the held holder. Every drawing increment the holder carries its
// 2000 N, the tools' loads balance each other and the supports, the XY history file holds
// the listing's loads and feeds, and no node stays inside a tool.
TEST(FormingJob, TheStripIsDrawnUnderAForceControlledHolder) {
  TempDir dir;
  dir.copyFrom(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "strip");
  const RunResult r = runKovran(dir.path(), {"-j", "strip", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  const std::string out = dir.read("strip.out");
  ASSERT_EQ(r.status, 0) << dir.read("strip.inf") << out.substr(out.size() > 8000 ? out.size() - 8000 : 0);
  const size_t generated = out.find(" INTERN GENERIERTE INITIALBEWEGUNG FUER WERKZEUG HOLDER");
  ASSERT_NE(generated, std::string::npos);
  EXPECT_NE(out.find(" WERKZEUG HOLDER WIRD AUF KRAFTSTEUERUNG UMGESCHALTET.", generated), std::string::npos);
  // The tool sums of every increment of the drawing block: a node released in a status
  // update takes another contact iteration, so no increment settled within the contact
  // limit leaves a released node's force out. The holder meets its load within MAXWE (the
  // first value of the VELOCITY/LOADS card, 0.001); the loads balance within 1e-3 of the
  // largest. An increment that reaches the limit of 10 contact iterations (nodes released
  // in stages while the holder settles) goes on with the state it has: those few are left
  // out and counted.
  constexpr double kMaxwe = 0.001;
  const std::string head = " STARRER KOERPER  HOLDER                   IST KRAFTGESTEUERT :";
  const std::string limit = " DIE MAXIMALE ANZAHL DER KONTAKT ITERATIONEN ERREICHT";
  const size_t drawing = out.find(" S T A R T    D E S    I N K R E M E N T E S             :             2");
  ASSERT_NE(drawing, std::string::npos);
  int increments = 0, atLimit = 0;
  for (size_t at = out.find(head, drawing), from = drawing; at != std::string::npos;
       from = at, at = out.find(head, at + 1)) {
    ++increments;
    SCOPED_TRACE(increments);
    if (out.substr(from, at - from).find(limit) != std::string::npos) {
      ++atLimit;
      continue;
    }
    const std::vector<double> holder = listingValues(out, " LAST", at);
    ASSERT_EQ(holder.size(), 3u);
    EXPECT_NEAR(holder[2], -2000.0, kMaxwe * 2000.0);
    const size_t block = out.rfind(" STARRER KOERPER  DIE ", at);
    const std::vector<double> die = listingValues(out, " LAST", block),
                              punch = listingValues(out, " LAST", out.find(" STARRER KOERPER  PUNCH ", block)),
                              held = listingValues(out, " REAKTIONSKRAFT IN FESSELN", at);
    ASSERT_EQ(die.size(), 3u);
    ASSERT_EQ(punch.size(), 3u);
    ASSERT_EQ(held.size(), 3u);
    const double largest = std::max({std::abs(die[2]), std::abs(punch[2]), std::abs(holder[2])});
    EXPECT_NEAR(die[2] + punch[2] + holder[2], 0.0, 1e-3 * largest);
    EXPECT_NEAR(die[0] + punch[0] + holder[0], -held[0], 1e-3 * largest);
  }
  EXPECT_EQ(increments, 40);
  EXPECT_LE(atLimit, 4);
  // The end of the run names the increments accepted at the contact limit: those whose
  // criterion was unmet, and those whose last contact iteration met it but fixed or
  // released nodes; every one took the limit's 10 contact iterations.
  const size_t named = out.find(" INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM        :");
  if (atLimit > 0) ASSERT_NE(named, std::string::npos);
  if (named != std::string::npos) {
    const int count = std::stoi(out.substr(named + 59, 13));
    EXPECT_GE(count, atLimit);
    EXPECT_LE(count, 5);
    std::istringstream list(out.substr(out.find(" INKREMENT   MAXIMALE VERSCHNEIDUNG", named)));
    std::string l;
    std::getline(list, l);
    for (int k = 0; k < count && std::getline(list, l); ++k) {
      char want[64];
      std::snprintf(want, sizeof want, "%6d :  10 /", std::stoi(l.substr(0, 10)));
      EXPECT_NE(out.find(std::string(" ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT") + want), std::string::npos)
          << l;
    }
  }
  // The last contact report (the summary after the run time names the unsettled increments).
  const size_t last = out.rfind("VERSCHNEIDUNG", out.rfind(" GESAMTE LAUFZEIT"));
  ASSERT_NE(last, std::string::npos);
  const size_t line = out.rfind('\n', last) + 1;
  const std::string report = out.substr(line, out.find('\n', line) - line);
  if (report != " ES LIEGT KEINE VERSCHNEIDUNG MIT EINEM STARREN KOERPER VOR.") {
    ASSERT_EQ(report.rfind(" MAXIMALE VERSCHNEIDUNG IN ", 0), 0u) << report;
    EXPECT_LE(std::stod(report.substr(59)), 1e-2) << report;
  }
  // The XY history file: per increment a line of increment, step, time and CPU time, then
  // per listed tool (PUNCH, HOLDER) its load and feed as the listing has them.
  std::istringstream xy(dir.read("strip.xyp"));
  std::vector<std::vector<double>> rows;
  for (std::string l; std::getline(xy, l);) {
    if (l.empty() || l[0] == '$') continue;
    std::istringstream in(l);
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    rows.push_back(v);
  }
  ASSERT_EQ(rows.size(), size_t(3 * 41));
  size_t at = 0;
  for (size_t k = 0; k < 41; ++k) {
    at = out.find(" STARRER KOERPER  PUNCH ", at + 1);
    ASSERT_NE(at, std::string::npos);
    for (int t = 0; t < 2; ++t) {
      const size_t tool = t == 0 ? at : out.find(" STARRER KOERPER  HOLDER ", at);
      const std::vector<double> load = listingValues(out, " LAST", tool), feed = listingValues(out, " GESAMTER VORSCHUB", tool);
      const std::vector<double>& row = rows[3 * k + 1 + size_t(t)];
      ASSERT_EQ(row.size(), 6u);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(row[size_t(c)], load[size_t(c)], 1e-5 * std::abs(load[size_t(c)]) + 1e-9) << k << " " << t << " " << c;
        EXPECT_NEAR(row[size_t(3 + c)], feed[size_t(c)], 1e-5 * std::abs(feed[size_t(c)]) + 1e-9) << k << " " << t;
      }
    }
  }
}

// The strip with a draw bead under the holder (regression case strip_beads) and a spring
// of 50 on the load-controlled holder: the spring constant is the tool's own (VSTAR
// column 10), apart from the bead sums, so every feed of the holder in every drawing
// increment works with it, and the run draws to its end.
TEST(FormingJob, ASpringHolderWithBeadsKeepsItsSpring) {
  TempDir dir;
  const std::filesystem::path source(KOVRAN_SOURCE_DIR);
  dir.copyFrom(source / "examples" / "strip");
  dir.copyFrom(source / "tests" / "regression" / "strip_beads" / "input");
  std::string job = dir.read("strip.dat");
  const std::string card = "HOLDER\n1, 0, 0, -2000, 0, 1\n";
  const size_t at = job.rfind(card);
  ASSERT_NE(at, std::string::npos);
  job.replace(at, card.size(), "HOLDER\n1, 0, 0, -2000, 0, 1, 2, 50.\n");
  dir.write("strip.dat", job);
  const RunResult r = runKovran(dir.path(), {"-j", "strip", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  const std::string out = dir.read("strip.out");
  ASSERT_EQ(r.status, 0) << dir.read("strip.inf");
  EXPECT_NE(out.find(" SPIRALFEDER-MODELL MIT FEDERKONSTANTE     :  5.000000E+01"), std::string::npos);
  const std::string spring = "  KRASTB : VSTAR10:    0.5000E+02";
  const std::string start = " S T A R T    D E S    I N K R E M E N T E S";
  int drawing = 0;
  for (size_t from = out.find(start + "             :             2"); from != std::string::npos; ++drawing) {
    const size_t next = out.find(start, from + 1);
    const std::string increment = out.substr(from, next == std::string::npos ? std::string::npos : next - from);
    EXPECT_NE(increment.find(spring), std::string::npos) << increment.substr(0, 80);
    from = next;
  }
  EXPECT_EQ(drawing, 6);
  auto count = [&](const std::string& s) {
    int n = 0;
    for (size_t p = out.find(s); p != std::string::npos; p = out.find(s, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("  KRASTB : VSTAR10: "), count(spring)) << "no other spring constant";
}

// Stopped in mid-block by the signal file (QUIT after increment 9, status 2) and restarted
// from that back-up point in the old block (BACK, -9, the block's cards for its last five
// increments): displacements, tool transformations and contact pressures of increments 10
// to 14 are the uninterrupted run's, bit for bit, apart from the names of the geometry
// copies the restart run writes.
TEST(FormingJob, AQuitInMidBlockRestartsFromItsBackUpPoint) {
  const std::string whole = job("FRICTION, 1, 1\nPUNCH\n0.1, 0.001\n---\n", true);
  const std::string body = bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 7, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                                    {{"BLANK", "    6    1"}});
  TempDir dir;
  dir.write("t.dat", whole);
  dir.write("t.t51", body);
  dir.write("t.t52", tools());
  const RunResult w = runKovran(dir.path(), {"-j", "t", "-o", "W", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  ASSERT_EQ(w.status, 0) << dir.read("W.inf");
  dir.write("t.sig", "QUIT 9\n");
  const RunResult q = runKovran(dir.path(), {"-j", "t", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  EXPECT_EQ(q.status, 2) << dir.read("t.inf");
  std::string again = whole.substr(0, whole.find("NUMBER OF INCREMENTS"));
  again.replace(again.find("NEWSTART"), 8, "RESTART\nBACK, -9");
  std::string block = whole.substr(whole.find("NUMBER OF INCREMENTS, 10"));
  block.replace(0, 24, "NUMBER OF INCREMENTS, 5");
  dir.write("r.dat", again + block);
  const RunResult r = runKovran(dir.path(), {"-j", "r", "-r", "t", "-o", "R", "-c", "2"}, {{"OMP_NUM_THREADS", "2"}});
  ASSERT_EQ(r.status, 0) << dir.read("R.inf");
  EXPECT_NE(dir.read("R.out").find(" RESTART-ANALYSE STARTED AUF DEM ALTEN BLOCK."), std::string::npos);
  for (int inc = 10; inc <= kIncrements + 10; ++inc) {
    std::string name = incrementFile(inc, ".bgz");
    const std::string mine = resultBytes(dir / ("W" + name.substr(1)));
    std::string theirs = resultBytes(dir / ("R" + name.substr(1)));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ndf0010", "ndf0005"}, {"nst0010", "nst0001"}}) {
      const size_t at = theirs.find(from);
      ASSERT_NE(at, std::string::npos) << inc << " " << from;
      theirs.replace(at, from.size(), to);
    }
    EXPECT_TRUE(theirs == mine) << inc;
  }
}

// Broken tool input: each case stops with status 6, the pointer to the message file on
// standard output and its message there.
TEST(FormingJob, BrokenToolInputStopsWithItsMessage) {
  auto replaced = [](std::string t, const std::string& from, const std::string& to) {
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  const std::string t52 = tools();
  struct Case {
    const char* what;
    std::string tools, job;
    std::vector<std::string> inf;
  } cases[] = {
      {"header", replaced(t52, "GEOMETRY OF RIGID BODIES", "RIGID BODIES"), job(), {" ERROR REPORTED BY SUBROUTINE INPRIG", " <RIGID BODIES            >", "ERROR NUMBER --->        27"}},
      {"facet numbers 1, 3", replaced(t52, "2 1 1 3 4", "3 1 1 3 4"), job(), {" beginning at element number        1,", "ERROR NUMBER --->        38"}},
      {"no END before BEGIN", replaced(t52, "END\nBEGIN PUNCH", "BEGIN PUNCH"), job(),
       {" ---> DIE ", "ERROR NUMBER --->        40"}},
      {"no END at the end", t52.substr(0, t52.rfind("END")), job(), {" Expected Format : A3", "ERROR NUMBER --->         1"}},
      {"no COORDINATES", replaced(t52, "BEGIN DIE\nCOORDINATES", "BEGIN DIE"), job(),
       {" The option <COORDINATES> is missing! Please check syntax.", "ERROR NUMBER --->         4"}},
      {"facet type 3", replaced(t52, "1 1 1 2 3", "1 3 1 2 3"), job(), {" ---> ETYP =        3", "ERROR NUMBER --->        39"}},
      {"point 9 of 4", replaced(t52, "2 1 1 3 4", "2 1 1 3 9"), job(),
       {" ERROR REPORTED BY SUBROUTINE <RINZRIG> :", " has a node number that is out of the admissible range.",
        "ERROR MESSAGE --->        16"}},
      {"collinear triangle", replaced(t52, "3 25 15 0.000000", "3 55 -5 0.000000"), job(),
       {" The patch        1 of tool (rigid body) is degenerated.", " Setname = DIE", "ERROR MESSAGE --->        43"}},
      {"group card PUNCH2", t52, replaced(job(), "PUNCH\n0, 0, 0, -0.01", "PUNCH2\n0, 0, 0, -0.01"),
       {" The setname <PUNCH2> does not exist.", " Current File    : t.dat", "ERROR NUMBER --->        56"}},
      {"CONTACT cards in a job WITHOUT CONTACT", t52,
       replaced(replaced(job(), "WITH CONTACT\n", "WITHOUT CONTACT\n"), "TOOL CONTROL\n",
                "CONTACT\nCONTROL, 1\n2, 10, 0.25\nRELEASE, 0\nCONSTRAIN, 0\n---\nTOOL CONTROL\n"),
       {"ERROR NUMBER --->         4"}},
      {"no tool file", "", job(), {" FATAL ERROR REPORTED BY SUBROUTINE DMOPEN", "The following required file does not exist :\n t.t52\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("t.dat", c.job);
    dir.write("t.t51", bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 7, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                                {{"BLANK", "    6    1"}}));
    if (!c.tools.empty()) dir.write("t.t52", c.tools);
    const RunResult r = runKovran(dir.path(), {"-j", "t"});
    const std::string inf = dir.read("t.inf");
    EXPECT_EQ(r.status, 6) << inf;
    EXPECT_TRUE(contains(r.out, " An error occurred. Please see \".inf\" file.")) << r.out;
    for (const std::string& m : c.inf) EXPECT_TRUE(contains(inf, m)) << m << "\n" << inf;
  }
}

}  // namespace
}  // namespace kovran::test
