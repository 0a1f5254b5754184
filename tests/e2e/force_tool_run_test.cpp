// Whole jobs with a force-controlled tool: the block of the forming job (20 x 10 x 8,
// 5 x 5 x 4 linear hexahedra, E 210000, nu 0.3) on its flat DIE under a flat PUNCH that
// asks for the total load 2100 downwards (kind 1 with a total). Either a first block
// presses the punch in by 2e-4, so that it feels a load and stays force-controlled, or
// the punch starts without load, closes on the block and is switched to force control
// by the closing control (its feed steps are the same feed iteration). Both find the
// depth F H / (E A) = 4e-4: the load-control report, the tool sums and the block's shape
// are the closed form, the same on 1 and 3 threads. A punch pushed up by the lifted DIE
// reports where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/point_text.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kNu = 0.3, kL = 20.0, kB = 10.0, kH = 8.0, kLoad = 2100.0;
constexpr int kNx = 5, kNy = 5, kNz = 4;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string plate(const std::string& name, double z, int nz) {
  const std::string h = std::to_string(z);
  std::string s = "BEGIN " + name + "\nCOORDINATES\n4\nLISTED\n1 -5 -5 " + h + "\n2 25 -5 " + h +
                  "\n3 25 15 " + h + "\n4 -5 15 " + h + "\nCONNECTIVITIES\n2\nLISTED\n";
  s += nz > 0 ? "1 1 1 2 3\n2 1 1 3 4\n" : "1 1 1 3 2\n2 1 1 4 3\n";
  return s + "END\n";
}

const char* const kLoadCard =
    "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 2\nPUNCH\n1, 0, 0, -2100., 0, "
    "1\nDIE\n"
    "0, 0, 0, 0\n---\n";

// CONTACT_FIRST: a block of one increment that presses the punch in by PRESS before the load.
std::string job(bool contactFirst, double press = 2e-4, double lift = 0.0) {
  std::string first = contactFirst ? "1" : "3";
  std::string tools =
      contactFirst ? "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 2\nPUNCH\n0, 0, 0, " +
                         std::to_string(-press) + "\nDIE\n0, 0, 0, 0\n---\n"
                   : kLoadCard;
  std::string s =
      "TITLE\nBlock under a force-controlled punch\n--------------------\nTYPE OF "
      "ANALYSIS\nANALYSIS\nNEWSTART\n"
      "WITH CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL "
      "LIBRARY, 1\n"
      "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, 1, 9\nSCALAR, 1\nCONTACT_PRESSURE\nXYPLOT, 1\nPUNCH\n------\n"
      "RESTART DATA, 2\n---\n--------------------\nNUMBER OF INCREMENTS, " +
      first +
      "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
      "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.0001\nNEWTON\nWITHOUT LINE SEARCH\n---\n" +
      tools +
      "BOUNDARY CONDITIONS, 2\nBLANK (0., , )\nR\n0.\nBLANK (, 0., )\n,R\n0., 0.\n---\nPOST INCREMENT, 0, "
      "0., 1., 1\n---\n"
      "RESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n------\n";
  if (contactFirst)
    s += "NUMBER OF INCREMENTS, 3\n---\n" + std::string(kLoadCard) +
         "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, "
         "1.0\n---\n------\n";
  if (lift != 0.0) {
    std::string card = kLoadCard;
    card.replace(card.find("DIE\n0, 0, 0, 0"), 14, "DIE\n0, 0, 0, " + std::to_string(lift / 2));
    s += "NUMBER OF INCREMENTS, 2\n---\n" + card +
         "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, "
         "1.0\n---\n------\n";
  }
  return s;
}

struct Outcome {
  int status = -1;
  std::string out, inf, xyp, last;  // LAST: the last increment's result file
  std::vector<double> x, z;
};

Outcome run(int threads, bool contactFirst, double press = 2e-4, double lift = 0.0) {
  TempDir dir;
  dir.write("t.dat", job(contactFirst, press, lift));
  dir.write("t.t51", bodyFile({hexBody(kNx, kNy, kNz, "BLANK", 7, 0, 0, 0, kL / kNx, kB / kNy, kH / kNz)},
                              {{"BLANK", "    6    1"}}));
  dir.write("t.t52", "GEOMETRY OF RIGID BODIES\n" + plate("DIE", 0.0, 1) + plate("PUNCH", kH, -1));
  const RunResult r =
      runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)},
                {{"OMP_NUM_THREADS", std::to_string(threads)}, {"OMP_WAIT_POLICY", "passive"}});
  Outcome o;
  o.status = r.status;
  o.out = dir.read("t.out");
  o.inf = dir.read("t.inf");
  o.xyp = dir.read("t.xyp");
  std::string last;
  for (const auto& e : std::filesystem::directory_iterator(dir / "t.erg")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("ink") && name.ends_with(".asc")) last = std::max(last, name);
  }
  if (!last.empty()) o.last = dir.read("t.erg/" + last);
  std::string why;
  if (o.status != 0 || !pointText((dir / "t.t30").string(), why)) return o;
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const FieldView<double> x = realField(rfld::NodeCoords), total = realField(rfld::DofR36);
  for (int32_t n = 1; n <= x.rows(); ++n) {
    o.x.push_back(x(n, 1) + total(start(n) + 1));
    o.z.push_back(x(n, 3) + total(start(n) + 3));
  }
  return o;
}

TEST(ForceToolRun, APunchUnderATotalLoadFindsItsDepth) {
  for (bool contactFirst : {true, false}) {
    SCOPED_TRACE(contactFirst ? "in contact before the load" : "closing, then switched to force control");
    const Outcome one = run(1, contactFirst);
    ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 8000 ? one.out.size() - 8000 : 0);
    const std::string& out = one.out;
    const std::string last = out.substr(out.rfind(" S T A R T    D E S    I N K R E M E N T E S"));
    EXPECT_TRUE(
        contains(last, "\n GEFORDERTE    LAST AUF PUNCH                               2.100000E+03\n"))
        << last;
    EXPECT_TRUE(
        contains(last, "\n TATSAECHLICHE LAST AUF PUNCH                               2.100000E+03\n"));
    EXPECT_TRUE(contains(last, " DAS ABBRUCHKRITERIUM FUER PUNCH IST ERFUELLT."));
    EXPECT_TRUE(contains(last, " STARRER KOERPER  PUNCH                    IST KRAFTGESTEUERT :"));
    EXPECT_EQ(contains(out, " WERKZEUG PUNCH WIRD AUF KRAFTSTEUERUNG UMGESCHALTET."), !contactFirst);
    ASSERT_FALSE(one.z.empty());
    const double strain = kLoad / (kE * kL * kB);
    for (size_t n = 0; n < one.z.size(); ++n) {
      const double x0 = double(n % (kNx + 1)) * kL / kNx, z0 = double(n / ((kNx + 1) * (kNy + 1))) * kH / kNz;
      EXPECT_NEAR(one.z[n], z0 * (1.0 - strain), 1e-6 * kH * strain) << n + 1;
      EXPECT_NEAR(one.x[n], x0 * (1.0 + kNu * strain), 1e-6 * kL * strain) << n + 1;
    }
    // Three threads give the same positions, bit for bit.
    const Outcome three = run(3, contactFirst);
    ASSERT_EQ(three.status, 0) << three.inf;
    EXPECT_EQ(three.z, one.z);
    EXPECT_EQ(three.x, one.x);
  }
}

// The punch under its load in contact first (pressed 1.6e-3, so its load falls to the
// required one as it rises back to 4e-4) or closing and switched, then the DIE lifted by
// 0.01 in two increments: the punch rises with the block. Its total travel in the listing,
// the history file and the result file's transformation is where the block's top face is.
TEST(ForceToolRun, ARisingPunchReportsWhereItIs) {
  for (bool contactFirst : {true, false}) {
    SCOPED_TRACE(contactFirst ? "pressed in, then under its load" : "closing, then switched to force control");
    const Outcome o = run(1, contactFirst, 0.0016, 0.01);
    ASSERT_EQ(o.status, 0) << o.inf;
    ASSERT_FALSE(o.z.empty());
    double top = -1e30;
    for (double z : o.z) top = std::max(top, z);
    const double rise = top - kH;
    EXPECT_NEAR(rise, 0.01 - kLoad * kH / (kE * kL * kB), 1e-6);
    // The listing's last tool sums of the punch.
    const size_t block = o.out.rfind(" STARRER KOERPER  PUNCH");
    ASSERT_NE(block, std::string::npos);
    const size_t feed = o.out.find(" GESAMTER VORSCHUB", block);
    ASSERT_NE(feed, std::string::npos);
    std::istringstream listed(o.out.substr(feed + 18, o.out.find('\n', feed) - feed - 18));
    double lx = 1, ly = 1, lz = 0;
    listed >> lx >> ly >> lz;
    EXPECT_EQ(lx, 0.0);
    EXPECT_EQ(ly, 0.0);
    EXPECT_NEAR(lz, rise, 1e-6 * rise);
    // The history file's last travel W_Z_PUNCH.
    std::istringstream xyp(o.xyp);
    std::string line, values;
    while (std::getline(xyp, line))
      if (!line.empty() && line[0] != '$') values = line;
    std::istringstream last(values);
    double w[6] = {};
    for (double& v : w) last >> v;
    EXPECT_NEAR(w[5], rise, 1e-6 * rise);
    // The last result file's transformation of PUNCH: the translation's z.
    const size_t head = o.last.find("PUNCH_T");
    ASSERT_NE(head, std::string::npos) << o.last.substr(0, 2000);
    std::istringstream matrix(o.last.substr(o.last.find('\n', head) + 1));
    double m[16] = {};
    for (double& v : m) matrix >> v;
    EXPECT_NEAR(m[14], rise, 1e-8 * rise);
    EXPECT_EQ(m[12], 0.0);
    EXPECT_EQ(m[13], 0.0);
  }
}

}  // namespace
}  // namespace kovran::test
