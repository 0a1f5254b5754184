// Constraint rebuild of a coupling iteration without contact: equation switches, frames
// from the input transformations, the rigid-body step, the displacement-limitation flag,
// DofR67 between frames, the stabilisation switch-off, and the steps not in this version.
#include "Driver/constraints/constraint_rebuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/unit_table.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr double kC = 0.8660254037844386, kS = 0.5;  // 30 degrees about z
const double kRotZ[9] = {kC, kS, 0.0, -kS, kC, 0.0, 0.0, 0.0, 1.0};

struct ConstraintRebuild : ::testing::Test {
  // Three nodes of three unknowns; node 2 carries transformation 1.
  void SetUp() override {
    startupDataBase();
    test::freshDataFields(400'000);
    vars::intVar("NAKKN").set(3);
    vars::intVar("NSYSFR").set(9);
    vars::intVar("ITEIK").set(1);
    IDAFL(0, ifld::NodeDofStart, 4, 1);
    for (int32_t i = 1; i <= 4; ++i) intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
    IDAFL(0, ifld::DofI18, 9, 1);
    IDAFL(0, ifld::DofEqnNo, 9, 1);
    for (int32_t k = 1; k <= 9; ++k) {
      intField(ifld::DofI18)(k) = k % 4 == 0 ? 0 : 1;
      intField(ifld::DofEqnNo)(k) = 7;
    }
    IDAFL(1, ifld::NodeI49, 3, 1);
    intField(ifld::NodeI49)(2) = 1;
    RDAFL(1, rfld::FieldR49, 1, 9);
    for (int c = 0; c < 9; ++c) realField(rfld::FieldR49)(1, c + 1) = kRotZ[c];
    RDAFL(1, rfld::NodeFrames, 3, 9);
    IDAFL(1, ifld::NodeI50, 3, 1);
    RDAFL(1, rfld::DofR67, 9, 1);
    TDAFL(1, tfld::DofD13, 9, 1);
  }
  double frame(int32_t n, int c) { return realField(rfld::NodeFrames)(n, c); }
};

TEST_F(ConstraintRebuild, BendingMembraneFramesFollowTheDirectors) {
  // Shell mesh with face nodes (MEMBRN 0): the angles stand; node 1 fully held, node 3
  // free; every node ends with a frame, DofR185 holds the in-plane values.
  vars::logVar("BMFLAG").set(true);
  vars::intVar("MEMBRN").set(0);
  vars::realVar("BMDWRB").set(0.9553166181245092), vars::realVar("BMDWKO").set(0.9553166181245092);
  vars::realVar("RABKRB").set(0.25);
  RDAFL(1, rfld::NodeR184, 3, 2);
  for (int32_t i = 1; i <= 3; ++i) realField(rfld::NodeR184)(i, 1) = 0.1 * i, realField(rfld::NodeR184)(i, 2) = -0.05 * i;
  for (int32_t k = 1; k <= 3; ++k) intField(ifld::DofI18)(k) = 0;
  tempRealField(tfld::DofD13)(1) = 0.01, tempRealField(tfld::DofD13)(2) = 0.02, tempRealField(tfld::DofD13)(3) = 0.03;
  RDAFL(1, rfld::DofR185, 9, 1);
  realField(rfld::DofR185)(9) = 5.0;  // cleared first
  NEUTRA();
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(intField(ifld::NodeI50)(i), 1);
  EXPECT_TRUE(vars::logVar("BMARFB").get());
  EXPECT_TRUE(vars::logVar("BMSWCH").get());
  EXPECT_EQ(vars::realVar("RABKR").get(), 0.25);
  // Node 1 keeps its displacement (0.01, 0.02, 0.03) split over the director frame.
  double g[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j)
    g[j] = frame(1, 1 + j) * tempRealField(tfld::DofD13)(1) + frame(1, 4 + j) * realField(rfld::DofR185)(2) +
           frame(1, 7 + j) * realField(rfld::DofR185)(3);
  EXPECT_NEAR(g[0], 0.01, 1e-15);
  EXPECT_NEAR(g[1], 0.02, 1e-15);
  EXPECT_NEAR(g[2], 0.03, 1e-15);
  // Node 3 (free but for its third unknown of DofI18 = k % 4) and the cleared vector.
  EXPECT_EQ(realField(rfld::DofR185)(9), 0.0);
  EXPECT_EQ(intField(ifld::DofI184)(1), 0);
}

TEST(DeformableLinks, OneRowPerSlaveInNodeOrder) {
  // Faces (1, 2, 3, 0) and (4, 5, 6, 7); slaves 9 and 8 on them, node 2 none.
  const int32_t faces[2][4] = {{1, 2, 3, 0}, {4, 5, 6, 7}};
  std::vector<int32_t> f(8);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) f[size_t(c * 2 + r)] = faces[r][c];
  std::vector<int32_t> i72(9, 0);
  i72[8] = 1, i72[7] = 2;
  EXPECT_EQ(ANZUNG(i72.data(), 9), 2);
  EXPECT_EQ(ANZUNG(i72.data(), 0), 0);
  for (int32_t cols : {3, 5}) {
    std::vector<int32_t> links(size_t(2 * cols), -1);
    VERKLI(links.data(), 2, cols, f.data(), 2, i72.data(), 9);
    const int32_t want[2][5] = {{8, 4, 5, 6, 7}, {9, 1, 2, 3, 0}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < cols; ++c) EXPECT_EQ(links[size_t(c * 2 + r)], want[r][c]) << cols << " " << r << " " << c;
  }
}

TEST_F(ConstraintRebuild, SwitchesAndFramesFromTheInput) {
  NEUTRA();
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(intField(ifld::DofEqnNo)(k), intField(ifld::DofI18)(k)) << k;
  EXPECT_EQ(intField(ifld::NodeI50)(1), 0);
  EXPECT_EQ(intField(ifld::NodeI50)(2), 1);
  EXPECT_EQ(intField(ifld::NodeI50)(3), 0);
  for (int c = 1; c <= 9; ++c) {
    const double unit = (c == 1 || c == 5 || c == 9) ? 1.0 : 0.0;
    EXPECT_EQ(frame(1, c), unit);
    EXPECT_EQ(frame(2, c), kRotZ[c - 1]);
    EXPECT_EQ(frame(3, c), unit);
  }
}

TEST_F(ConstraintRebuild, RigidBodyStepSolvesForNothing) {
  vars::logVar("RIGFLA").set(true);
  NEUTRA();
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(intField(ifld::DofEqnNo)(k), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(intField(ifld::NodeI50)(n), 0);
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(frame(n, c), (c == 1 || c == 5 || c == 9) ? 1.0 : 0.0);
  }
}

TEST_F(ConstraintRebuild, PrescribedIncrementLongerThanTheLimitClearsTheFlag) {
  struct C {
    double len;
    bool kept;
  };
  for (const C c : {C{1.0e-6, true}, C{1.0000001e-6, false}, C{0.0, true}}) {
    vars::logVar("LBGFLG").set(true);
    auto d = tempRealField(tfld::DofD13);
    for (int32_t k = 1; k <= 9; ++k) d(k) = 0.0;
    d(7) = c.len * 0.6;  // node 3
    d(8) = c.len * 0.8;
    NEUTRA();
    EXPECT_EQ(vars::logVar("LBGFLG").get(), c.kept) << c.len;
  }
}

TEST_F(ConstraintRebuild, DofR67MovesFromTheOldFramesToTheNewOnes) {
  // Node 1 had the 30-degree frame; now node 2 has it. With friction DofR67 is held
  // in local components across the rebuild.
  for (int c = 0; c < 9; ++c) realField(rfld::NodeFrames)(1, c + 1) = kRotZ[c];
  for (int c = 0; c < 9; ++c) realField(rfld::NodeFrames)(2, c + 1) = (c % 4 == 0) ? 1.0 : 0.0;
  intField(ifld::NodeI50)(1) = 1;
  vars::intVar("REITYP").set(1);
  auto v = realField(rfld::DofR67);
  // Global (1, 0, 0) at nodes 1 and 2: node 1 holds it locally as (c, -s, 0).
  v(1) = kC, v(2) = -kS, v(3) = 0.0, v(4) = 1.0, v(5) = 0.0, v(6) = 0.0;
  v(7) = 3.0, v(8) = 4.0, v(9) = 5.0;
  NEUTRA();
  EXPECT_NEAR(v(1), 1.0, 1e-15);
  EXPECT_NEAR(v(2), 0.0, 1e-15);
  EXPECT_NEAR(v(4), kC, 1e-15);
  EXPECT_NEAR(v(5), -kS, 1e-15);
  EXPECT_EQ(v(7), 3.0);
  EXPECT_EQ(v(9), 5.0);
  // Without friction or projected lines DofR67 is not touched.
  vars::intVar("REITYP").set(0);
  const double before = v(4);
  NEUTRA();
  EXPECT_EQ(v(4), before);
}

// One block of 2 elements, 1 layer, 1 point, records of 3 values.
void oneBlock(double last1, double last2) {
  vars::intVar("NAKBLK").set(1);
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")};
  typinf(1, 2) = 2;
  typinf(1, 3) = 1;
  typinf(1, 13) = 1;
  typinf(1, 4) = 1;
  typinf(1, 5) = 1;
  RDAFL(1, rfld::ElemGroupState, 6, 1);
  auto st = realField(rfld::ElemGroupState);
  st(1) = st(2) = st(4) = st(5) = 0.9;  // only the last value of a record counts
  st(3) = last1;
  st(6) = last2;
}

TEST_F(ConstraintRebuild, StabilisationSwitchesOffAboveTheLimit) {
  test::UnitFile listing(kListing, "stab", "stab.out");
  struct C {
    double value;
    bool off;
  };
  for (const C c : {C{0.05, false}, C{0.0500001, true}}) {
    vars::intVar("MOOKO").set(1);
    vars::intVar("SPFLAG").set(1);
    vars::intVar("IFKC").set(1);
    vars::intVar("IMELDE").set(2);
    vars::logVar("FHFLAG").set(true);
    vars::logVar("LAFLAG").set(true);
    vars::realVar("SPNLOS").set(3.0);
    oneBlock(0.01, c.value);
    STABAU();
    EXPECT_EQ(vars::logVar("FHFLAG").get(), !c.off) << c.value;
    EXPECT_EQ(vars::realVar("SPNLOS").get(), c.off ? 0.0 : 3.0);
    EXPECT_EQ(listing.text().find("STABILISIERUNG: AUSGESCHALTET") != std::string::npos, c.off);
  }
  // Inert without contact.
  vars::intVar("MOOKO").set(0);
  vars::logVar("FHFLAG").set(true);
  oneBlock(1.0, 1.0);
  STABAU();
  EXPECT_TRUE(vars::logVar("FHFLAG").get());
}

TEST_F(ConstraintRebuild, StepsNotInThisVersionStopWithTheirName) {
  test::MessageFile msg;
  struct C {
    const char* text;
    void (*set)();
  };
  const C cases[] = {
      {"without the smoothing fields of the tool patches",
       [] {
         vars::intVar("MOOKO").set(1);
         vars::intVar("NCONTP").set(1);
       }},
  };
  for (const C& c : cases) {
    SetUp();
    c.set();
    EXPECT_EQ(test::stopStatusOf([] { NEUTRA(); }), 6) << c.text;
    EXPECT_NE(msg.text().find(c.text), std::string::npos) << c.text;
  }
}

}  // namespace
