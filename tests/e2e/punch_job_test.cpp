// A whole job with a tool: a rigid flat frictionless punch pressed 1 % into a block of
// linear eight-node hexahedra (elastic, model 6) on sliding supports. The contact force
// is the closed form E·A·δ/H, the nodes in contact lie on the punch, the supports carry
// the same force, and the contact states do not depend on the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/point_text.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kE = 210000.0, kSide = 2.0, kHeight = 2.0, kStep = 0.01;
constexpr int kIncrements = 2;

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// The punch: one triangle over the whole top face at z = H, its normal down (towards the
// block).
std::string punch(const std::string& z = "2") {
  return "GEOMETRY OF RIGID BODIES\nBEGIN PUNCH\nCOORDINATES\n3\nLISTED\n1 -1 -1 " + z + "\n2 -1 6 " + z +
         "\n3 6 -1 " + z + "\nCONNECTIVITIES\n1\nLISTED\n1 1 1 2 3\nEND\n";
}

// The tool control's initial movement: none, or the punch down to first contact.
std::string job(const std::string& initial = "INITIAL MOVEMENT, 0\n") {
  return "TITLE\nFlat punch on a block\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\nWITH CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n"
         "    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n"
         "--------------------\nNUMBER OF INCREMENTS, " +
         std::to_string(kIncrements) +
         "\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\nCONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\n"
         "ITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.0001\nNEWTON\nWITHOUT LINE SEARCH\n---\n"
         "TOOL CONTROL\nUNLOADING, 0\n" + initial + "VELOCITY/LOADS, , 1\nPUNCH\n0, 0, 0, -0.01\n---\n"
         "BOUNDARY CONDITIONS, 3\nBLANK (0., , )\nR\n0.\nBLANK (, 0., )\n,R\n0., 0.\nBLANK (, , 0.)\n,,R\n0., 0., 0.\n"
         "---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n"
         "------\n";
}

struct Outcome {
  int status = -1;
  std::vector<int32_t> faces;      // first patch per node
  std::vector<double> z, reaction, zForce;  // per node: height, force along its first and third local direction
  std::string out, inf;
};

Outcome run(int threads, const std::string& punchZ = "2", const std::string& initial = "INITIAL MOVEMENT, 0\n") {
  TempDir dir;
  dir.write("t.dat", job(initial));
  dir.write("t.t51", bodyFile({hexBody(2, 2, 2, "BLANK", 7)}, {{"BLANK", "    6    1"}}));
  dir.write("t.t52", punch(punchZ));
  std::filesystem::create_directories(dir / "matlib");
  const JobRun r = runJob(dir, threads);
  Outcome o;
  o.status = r.status;
  o.out = r.out;
  o.inf = r.inf;
  if (!r.loaded) return o;
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), start = intField(ifld::NodeDofStart);
  const FieldView<double> x = realField(rfld::NodeCoords), total = realField(rfld::DofR36),
                          forces = realField(rfld::DofR45);
  for (int32_t n = 1; n <= x.rows(); ++n) {
    o.faces.push_back(faces(n, 1));
    o.z.push_back(x(n, 3) + total(start(n) + 3));
    o.reaction.push_back(forces(start(n) + 1));
    o.zForce.push_back(forces(start(n) + 3));
  }
  return o;
}

TEST(PunchJob, TheContactForceOfAFlatPunchIsTheClosedForm) {
  const Outcome one = run(1);
  ASSERT_EQ(one.status, 0) << one.inf;
  ASSERT_EQ(one.faces.size(), 27u);
  const double depth = kIncrements * kStep, plane = kHeight - depth, eps3 = 1e-3;
  double contact = 0.0;
  for (size_t n = 0; n < 27; ++n) {
    const bool top = n >= 18;
    EXPECT_EQ(one.faces[n], top ? 1 : 0) << n + 1;
    if (top) {
      EXPECT_NEAR(one.z[n], plane, eps3) << n + 1;
      contact -= one.reaction[n];
    }
  }
  const double closedForm = kE * kSide * kSide * depth / kHeight;
  EXPECT_NEAR(contact, closedForm, 1e-3 * closedForm);
  // The tool's load of the last increment and the reaction of the held unknowns balance.
  const std::vector<double> load = listingValues(one.out, " LAST  "),
                            held = listingValues(one.out, " REAKTIONSKRAFT IN FESSELN");
  ASSERT_EQ(load.size(), 3u) << one.out;
  ASSERT_EQ(held.size(), 3u) << one.out;
  EXPECT_NEAR(load[2], -closedForm, 1e-3 * closedForm);
  EXPECT_NEAR(held[2], closedForm, 1e-3 * closedForm);
  EXPECT_TRUE(contains(one.out, " ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG PUNCH            :             9\n"));
  const Outcome four = run(4);
  ASSERT_EQ(four.status, 0) << four.inf;
  EXPECT_EQ(four.faces, one.faces);
  EXPECT_EQ(four.z, one.z);
  EXPECT_EQ(four.reaction, one.reaction);
  EXPECT_EQ(four.zForce, one.zForce);
}

// The punch starts 1.5 above the block and is moved down to first contact before the
// first increment: the same contact force as a punch that starts on the block.
TEST(PunchJob, AnInitialMovementBringsAnOpenPunchToTheBlock) {
  const Outcome o = run(1, "3.5", "INITIAL MOVEMENT, 1\nPUNCH\n0., 0., -1.\n");
  ASSERT_EQ(o.status, 0) << o.inf;
  EXPECT_TRUE(contains(o.out, "\n\n DIE INITIALBEWEGUNG FUER WERKZEUG PUNCH\n BETRAEGT :                     "
                              "0.000000E+00  0.000000E+00 -1.500000E+00\n"))
      << o.out;
  ASSERT_EQ(o.faces.size(), 27u);
  double contact = 0.0;
  for (size_t n = 18; n < 27; ++n) {
    EXPECT_EQ(o.faces[n], 1) << n + 1;
    contact -= o.reaction[n];
  }
  const double closedForm = kE * kSide * kSide * kIncrements * kStep / kHeight;
  EXPECT_NEAR(contact, closedForm, 1e-3 * closedForm);
}

}  // namespace
}  // namespace kovran::test
