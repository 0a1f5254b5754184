// A family that is only its record runs whole jobs: the program kovran_copy_family carries
// a copy of IHEXA2's record under a free type code. The block of linear hexahedra pressed
// between a die and a punch with friction, once of IHEXA2 and once of the copy, gives the
// same displacements, contact pressures, stresses and tool loads in every increment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/body_file.h"
#include "support/element_families.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr int kIncrements = 4;

std::string plate(const std::string& name, double z, bool up) {
  const std::string h = std::to_string(z);
  return "BEGIN " + name + "\nCOORDINATES\n4\nLISTED\n1 -5 -5 " + h + "\n2 25 -5 " + h + "\n3 25 15 " + h +
         "\n4 -5 15 " + h + "\nCONNECTIVITIES\n2\nLISTED\n" + (up ? "1 1 1 2 3\n2 1 1 3 4\n" : "1 1 1 3 2\n2 1 1 4 3\n") +
         "END\n";
}

std::string job() {
  return "TITLE\nA block of a copy family\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITH CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n"
         "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\nSCALAR, 4\nCONTACT_PRESSURE\nSTRESS11\nSTRESS33\nSTRESS13\n------\n"
         "RESTART DATA, 2\n---\n--------------------\nNUMBER OF INCREMENTS, " +
         std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.0001\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "FRICTION, 1, 1\nPUNCH\n0.1, 0.001\n---\n"
         "TOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 2\nPUNCH\n0, 0.05, 0, -0.01\nDIE\n0, 0, 0, "
         "0\n---\nBOUNDARY CONDITIONS, 2\nBLANK (0., , )\nR\n0.\nBLANK (, 0., )\n,R\n0., 0.\n---\n"
         "POST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n------\n";
}

struct Outcome {
  RunResult run;
  std::string out;
  std::vector<std::string> results;  // the increments' result files, uncompressed
};

Outcome runWith(int type, bool copy) {
  TempDir dir;
  dir.write("t.dat", job());
  dir.write("t.t51", bodyFile({hexBody(5, 5, 4, "BLANK", type, 0, 0, 0, 4.0, 2.0, 2.0)}, {{"BLANK", "    6    1"}}));
  dir.write("t.t52", "GEOMETRY OF RIGID BODIES\n" + plate("DIE", 0.0, true) + plate("PUNCH", 8.0, false));
  const std::vector<std::string> args = {"-j", "t", "-c", "2"};
  const std::map<std::string, std::string> env = {{"OMP_NUM_THREADS", "2"}};
  Outcome o;
  o.run = copy ? runProgram(KOVRAN_COPY_FAMILY_BINARY, dir.path(), args, env) : runKovran(dir.path(), args, env);
  o.out = dir.read("t.out");
  for (int inc = 1; inc <= kIncrements; ++inc) o.results.push_back(resultBytes(dir / incrementFile(inc, ".bgz")));
  return o;
}

TEST(CopyFamilyJob, RunsAsTheFamilyItCopies) {
  const Outcome want = runWith(7, false), got = runWith(kCopyTypeCode, true);
  ASSERT_EQ(want.run.status, 0) << want.run.out;
  ASSERT_EQ(got.run.status, 0) << got.run.out << got.run.err;
  // The copy's elements are of its own type; the listing says so and nothing else differs
  // but the times.
  EXPECT_NE(got.out.find(" ELEMENTTYPNUMMER                                        :            20"), std::string::npos);
  for (int inc = 1; inc <= kIncrements; ++inc) {
    SCOPED_TRACE(inc);
    const std::string &a = want.results[size_t(inc - 1)], &b = got.results[size_t(inc - 1)];
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0u);
  }
  EXPECT_EQ(toolLoads(got.out, "PUNCH"), toolLoads(want.out, "PUNCH"));
  EXPECT_EQ(toolLoads(got.out, "DIE"), toolLoads(want.out, "DIE"));
}

}  // namespace
}  // namespace kovran::test
