// A whole job with contact between deformable bodies (penalty form): a block UPPER of
// eight-node hexahedra stands on a wider block LOWER and is pressed down by a rigid flat
// punch. The bottom nodes of UPPER stay on LOWER's top face (within the accepted
// intersection), and the run does not depend on the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "support/body_file.h"
#include "support/point_text.h"
#include "support/result_reading.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

constexpr double kIntersection = 0.01;  // CONSTRAIN card

std::string punch() {
  return "GEOMETRY OF RIGID BODIES\nBEGIN PUNCH\nCOORDINATES\n3\nLISTED\n1 -1 -1 1.5\n2 -1 6 1.5\n3 6 -1 1.5\n"
         "CONNECTIVITIES\n1\nLISTED\n1 1 1 2 3\nEND\n";
}

std::string job() {
  return "TITLE\nTwo blocks pressed together\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
         "WITH CONTACT_DEF\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
         "MATERIAL LIBRARY, 1\n    1, NO_MBL_6\n210000., 0.3\n------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n"
         "--------------------\nNUMBER OF INCREMENTS, 2\n---\nEQUATION SOLVER\nCHOLESKY,1\nCOMPACT,2\n"
         "CONDITION NUMBER\nWITHOUT ITERATIVE METHOD,1\n---\nITERATION CONTROL\n    1   20\nFORCE\nRELATIVE\n0.0001\n"
         "NEWTON\nWITHOUT LINE SEARCH\n---\nCONTACT\nCONTROL, 1\n2, 10, 0.25\nRELEASE, 0\nCONSTRAIN, 1\n0.01, 90., 269.\n"
         "---\nTOOL CONTROL\nUNLOADING, 0\nINITIAL MOVEMENT, 0\nVELOCITY/LOADS, , 1\nPUNCH\n0, 0, 0, -0.005\n---\n"
         "BOUNDARY CONDITIONS, 5\nLOWER (0., , )\nR\n0.\nLOWER (, 0., )\n,R\n0., 0.\nLOWER (, , 0.)\n,,R\n0., 0., 0.\n"
         "UPPER (1., , )\nR\n0.\nUPPER (, 1., )\n,R\n0., 0.\n"
         "---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, 1.0\n---\n"
         "------\n";
}

struct Outcome {
  int status = -1;
  std::vector<double> x, y, z;  // current positions
  std::vector<int32_t> fixedOn;
  std::string out, inf;
};

Outcome run(int threads) {
  TempDir dir;
  dir.write("t.dat", job());
  // LOWER: 2 x 2 x 1 of side 1 (nodes 1-18); UPPER: 2 x 2 x 1 of side 0.5 over [0.5, 1.5]^2
  // from z = 1 to 1.5 (nodes 19-36 of the whole mesh).
  dir.write("t.t51", bodyFile({hexBody(2, 2, 1, "LOWER", 7), hexBody(2, 2, 1, "UPPER", 7, 0.5, 0.5, 1.0, 0.5)},
                              {{"LOWER", "    6    1"}, {"UPPER", "    6    1"}}));
  dir.write("t.t52", punch());
  const JobRun r = runJob(dir, threads);
  Outcome o;
  o.status = r.status;
  o.out = r.out;
  o.inf = r.inf;
  if (!r.loaded) return o;
  const FieldView<int32_t> on = intField(ifld::NodeI72);
  for (const auto& p : currentPositions()) {
    o.x.push_back(p[0]), o.y.push_back(p[1]), o.z.push_back(p[2]);
    const int32_t n = int32_t(o.x.size());
    o.fixedOn.push_back(on.rows() >= n ? on(n, 1) : 0);
  }
  return o;
}

TEST(DeformableContactRun, PressedBlocksStayOnEachOther) {
  const Outcome one = run(1);
  ASSERT_EQ(one.status, 0) << one.inf << one.out.substr(one.out.size() > 6000 ? one.out.size() - 6000 : 0);
  ASSERT_EQ(one.z.size(), size_t(36));
  // LOWER's top face, nodes 10-18 (3 x 3, x fastest), bilinear per quarter.
  auto top = [&](double px, double py) {
    const int i = std::min(int(px), 1), j = std::min(int(py), 1);
    const double s = px - i, t = py - j;
    auto z = [&](int a, int b) { return one.z[size_t(9 + a + 3 * b)]; };
    return (1 - s) * (1 - t) * z(i, j) + s * (1 - t) * z(i + 1, j) + s * t * z(i + 1, j + 1) + (1 - s) * t * z(i, j + 1);
  };
  int fixed = 0;
  for (int32_t n = 19; n <= 27; ++n) {  // UPPER's bottom nodes
    const size_t k = size_t(n - 1);
    EXPECT_LE(top(one.x[k], one.y[k]) - one.z[k], kIntersection) << n;
    fixed += one.fixedOn[k] != 0;
  }
  EXPECT_GT(fixed, 0);
  // The initial pass fixes the nine bottom nodes of UPPER on LOWER (and LOWER's middle
  // node, which UPPER's middle node touches, on UPPER); later checks find no intersection.
  EXPECT_NE(one.out.find(" ANZAHL GEFESSELTER KNOTEN AUF DEF. KOERPER LOWER        :             9\n"),
            std::string::npos);
  EXPECT_NE(one.out.find(" ES LIEGT KEINE VERSCHNEIDUNG MIT EINEM DEFORMIERBAREN  KOERPER VOR."), std::string::npos);
  // The punch has come down by 0.01: UPPER is compressed, LOWER's top pressed in.
  EXPECT_NEAR(one.z[35], 1.49, 1e-9);
  EXPECT_LT(one.z[13], 1.0);
  const Outcome four = run(4);
  ASSERT_EQ(four.status, 0);
  EXPECT_EQ(four.z, one.z);
  EXPECT_EQ(four.fixedOn, one.fixedOn);
}

}  // namespace
}  // namespace kovran::test
