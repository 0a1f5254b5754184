// The nodal terms of the recovery taken out of DofR41 at the increment start: exactly
// the damping terms of the switches that are on, and the springs as the recovery adds
// them.
#include "Driver/assembly/nodal_forces.h"

#include <gtest/gtest.h>

#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/recovery.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {
namespace {

constexpr int32_t kDofs = 6;

class NodalForces : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(20000);
    vars::intVar("GLSTEUR:NSYSFR").set(kDofs);
    vars::intVar("GLSTEUR:NAKKN").set(2);
    vars::realVar("INCITER:DZEIT").set(0.375);
    for (int32_t f :
         {rfld::DofR41, rfld::DofTotalDisp, rfld::DofR9, rfld::DofDamping, rfld::DofR182, rfld::DofR36})
      RDAFL(1, f, kDofs, 1);
    RDAFL(1, rfld::NodeCoords, 2, 3);
    IDAFL(1, ifld::NodeDofStart, 3, 1);
    for (int32_t i = 1; i <= kDofs; ++i) {
      realField(rfld::DofR41)(i) = 1.5 * i - 2.0;
      realField(rfld::DofTotalDisp)(i) = 0.1 * i - 0.25;
      realField(rfld::DofR9)(i) = 0.5 + 0.125 * i;
      realField(rfld::DofDamping)(i) = 3.0 / i;
      realField(rfld::DofR182)(i) = 0.7 * i;
    }
    for (int32_t n = 1; n <= 3; ++n) intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
    realField(rfld::NodeCoords)(2, 1) = 1.0;
  }
  static std::vector<double> forces() {
    auto s = realField(rfld::DofR41).span();
    return {s.begin(), s.end()};
  }
  // F less D du w / DZEIT, in the recovery's order of operations.
  static std::vector<double> without(std::vector<double> f, int32_t damping) {
    const double r = 1.0 / vars::realVar("INCITER:DZEIT").get();
    for (int32_t i = 1; i <= kDofs; ++i)
      f[size_t(i - 1)] = f[size_t(i - 1)] - realField(rfld::DofTotalDisp)(i) * realField(damping)(i) *
                                                realField(rfld::DofR9)(i) * r;
    return f;
  }
};

TEST_F(NodalForces, TheNodalDampingIsTakenOutExactly) {
  const std::vector<double> want = without(forces(), rfld::DofDamping);
  NACKRF();
  EXPECT_EQ(forces(), want);
}

TEST_F(NodalForces, TheClampingDampingOnlyAfterTheBlocksFirstIncrement) {
  vars::intVar("GLSTEUR:MOOSI").set(1);
  vars::logVar("GLSTEUR:LKLEMM").set(true);
  struct Case {
    int32_t inki;
    bool shells, removed;
  };
  for (const Case& k : {Case{3, false, false}, Case{4, false, true}, Case{4, true, false}}) {
    vars::intVar("INCITER:INKA").set(3);
    vars::intVar("INCITER:INKI").set(k.inki);
    vars::logVar("ELEMTYP:SHELLS").set(k.shells);
    std::vector<double> want = without(forces(), rfld::DofDamping);
    if (k.removed) {
      const std::vector<double> base = want;
      std::vector<double> clamped = base;
      const double r = 1.0 / vars::realVar("INCITER:DZEIT").get();
      for (int32_t i = 1; i <= kDofs; ++i)
        clamped[size_t(i - 1)] = base[size_t(i - 1)] - realField(rfld::DofTotalDisp)(i) *
                                                           realField(rfld::DofR182)(i) *
                                                           realField(rfld::DofR9)(i) * r;
      want = clamped;
    }
    NACKRF();
    EXPECT_EQ(forces(), want) << k.inki << " " << k.shells;
  }
}

TEST_F(NodalForces, TheSpringsGoAsTheRecoveryAddsThem) {
  vars::intVar("INCITER:SPFLAG").set(1);
  vars::logVar("INCITER:LAFLAG").set(true);
  const arrays::IntArray knotsb{arrays::arrayAt("INCITER:KNOTSB")};
  const arrays::RealArray fhaupt{arrays::arrayAt("INCITER:FHAUPT")};
  knotsb(1) = 1;
  knotsb(2) = 2;
  fhaupt.set(3, 1.0);
  for (int32_t i = 1; i <= kDofs; ++i) realField(rfld::DofDamping)(i) = 0.0;  // the springs alone
  TDAFL(0, tfld::ElemD16, kDofs, 1);
  std::vector<double> added(kDofs, 0.0);
  const std::vector<double> u(realField(rfld::DofTotalDisp).span().begin(),
                              realField(rfld::DofTotalDisp).span().end());
  nodalSpringForces(added.data(), kDofs, u.data(), u.data(), 1, "TEST");
  const std::vector<double> before = forces();
  NACKRF();
  bool any = false;
  for (int32_t i = 0; i < kDofs; ++i) {
    EXPECT_EQ(forces()[size_t(i)], before[size_t(i)] - added[size_t(i)]) << i;
    any = any || added[size_t(i)] != 0.0;
  }
  EXPECT_TRUE(any);
}

}  // namespace
}  // namespace kovran::test
