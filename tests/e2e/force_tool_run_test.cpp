// Whole jobs with a force-controlled tool: the block of the forming job (20 x 10 x 8,
// 5 x 5 x 4 linear hexahedra, E 210000, nu 0.3) on its flat DIE under a flat PUNCH that
// asks for the total load 2100 downwards (kind 1 with a total). Either a first block
// presses the punch in by 2e-4, so that it feels a load and stays force-controlled, or
// the punch starts without load, closes on the block and is switched to force control
// by the closing control (its feed steps are the same feed iteration). Both find the
// depth F H / (E A) = 8e-4: the load-control report, the tool sums and the block's shape
// are the closed form, the same on 1 and 3 threads.
#include <gtest/gtest.h>

#include <cmath>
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

// CONTACT_FIRST: a block of one increment that presses the punch in before the load.
std::string job(bool contactFirst) {
  std::string first = contactFirst ? "1" : "3";
  std::string tools =
      contactFirst ? "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 2\nPUNCH\n0, 0, 0, "
                     "-0.0002\nDIE\n0, 0, 0, 0\n---\n"
                   : kLoadCard;
  std::string s =
      "TITLE\nBlock under a force-controlled punch\n--------------------\nTYPE OF "
      "ANALYSIS\nANALYSIS\nNEWSTART\n"
      "WITH CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL "
      "LIBRARY, 1\n"
      "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\nSCALAR, 1\nCONTACT_PRESSURE\n------\n"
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
  return s;
}

struct Outcome {
  int status = -1;
  std::string out, inf;
  std::vector<double> x, z;
};

Outcome run(int threads, bool contactFirst) {
  TempDir dir;
  dir.write("t.dat", job(contactFirst));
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

}  // namespace
}  // namespace kovran::test
