// Gather of a block and the group material: the gather modes and short blocks, the
// mid-increment coordinates of the dilatation modes, the fourth unknown of the triangular
// shells, the movers of GRPMAT by material model.
#include "ElementLoops/element_gather.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

using namespace kovran;
using test::GroupSpec;

namespace {

constexpr int32_t kHexa1 = 6, kHexa2 = 7;
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};
const arrays::RealArray DIR1{arrays::arrayAt("STOFFGB:DIR1")};

test::AssemblyModelSpec model() {
  test::AssemblyModelSpec s = test::hexBlock(11, 3, 1);
  s.groups = {GroupSpec{23, kHexa2, 5}, GroupSpec{10, kHexa2, 4}};
  return s;
}

void fillVectors() {
  auto du = realField(rfld::DofIncrDisp).span();
  auto u = realField(rfld::DofR36).span();
  for (size_t i = 0; i < du.size(); ++i) {
    du[i] = 0.5 + double(i);
    u[i] = 1000.0 + double(i);
  }
}

class ElementGather : public ::testing::Test {
 protected:
  void TearDown() override {
    vars::intVar("ELEMTYP:CDILAT").set(0);
    Dms::word(hdr::AbortFlag) = 0;
  }
};

}  // namespace

TEST_F(ElementGather, ModesAndShortBlocks) {
  test::buildAssemblyModel(model());
  auto du = realField(rfld::DofIncrDisp).span();
  auto u = realField(rfld::DofR36).span();
  for (size_t i = 0; i < du.size(); ++i) {
    du[i] = 0.5 + double(i);
    u[i] = 1000.0 + double(i);
  }
  vars::intVar("MXVREL").set(8);
  VECMEM(2);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const int64_t nv = 8, len = vars::intVar("MXELFR").get();
  auto nodeOf = [](int32_t e, int32_t a) { return intField(ifld::ElemNodes)(e, a); };
  auto start = [](int32_t node) { return intField(ifld::NodeDofStart)(node); };
  for (int32_t mode : {2, 3, 4}) {
    for (int32_t type : {kHexa1, kHexa2}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " type " << type);
      auto yy = vmemReals(vmem::EVRYY);
      auto xx = vmemReals(vmem::VERXX);
      std::fill(yy.begin(), yy.end(), -1.0);
      std::fill(xx.begin(), xx.end(), -1.0);
      ELGATH(8, 3, type, 5, 0, mode);  // five elements from 3, rows 6 to 8 stay
      yy = vmemReals(vmem::EVRYY);
      xx = vmemReals(vmem::VERXX);
      for (int32_t i = 1; i <= 8; ++i)
        for (int32_t a = 1; a <= 8; ++a)
          for (int32_t j = 1; j <= 3; ++j) {
            const int64_t at = (i - 1) + nv * (a - 1 + 8 * (j - 1));
            if (i > 5) {
              EXPECT_EQ(yy[at], -1.0);
              EXPECT_EQ(xx[at], -1.0);
              continue;
            }
            const int32_t eq = start(nodeOf(2 + i, a)) + j;
            const double inc = du[eq - 1], tot = u[eq - 1];
            EXPECT_EQ(xx[at], mode == 4 ? -1.0 : inc);
            const bool sum = mode != 4 && type == kHexa1;
            EXPECT_EQ(yy[at], sum ? tot + inc : tot);
          }
    }
  }
  (void)len;
  VECMEM(-2);
}

TEST_F(ElementGather, DilatationModesFormCurrentAndMidIncrementCoordinates) {
  test::buildAssemblyModel(model());
  fillVectors();
  vars::intVar("ELEMTYP:CDILAT").set(1);
  vars::intVar("MXVREL").set(8);
  VECMEM(2);
  ASSERT_GT(vmemControl().length[vmem::VKNGA], 0);
  ELGATH(8, 1, kHexa1, 8, 0, 3);
  auto xe = vmemReals(vmem::VKNGE), xa = vmemReals(vmem::VKNGA), xm = vmemReals(vmem::VKNGM);
  auto yy = vmemReals(vmem::EVRYY), xx = vmemReals(vmem::VERXX);
  for (int64_t k = 0; k < 8 * 24; ++k) {
    EXPECT_EQ(xa[size_t(k)], xe[size_t(k)] + yy[size_t(k)]);
    EXPECT_EQ(xm[size_t(k)], xa[size_t(k)] - 0.5 * xx[size_t(k)]);
  }
  // The linear element forms neither.
  std::fill(xa.begin(), xa.end(), -3.0);
  ELGATH(8, 1, kHexa2, 8, 0, 3);
  xa = vmemReals(vmem::VKNGA);
  EXPECT_TRUE(std::all_of(xa.begin(), xa.end(), [](double v) { return v == -3.0; }));
  VECMEM(-2);
}

TEST_F(ElementGather, TriangularShellsGetTheFourthUnknownAndCurrentCoordinates) {
  // Three-node elements with four unknowns at their nodes: the fourth of nodes 1 to 3
  // follows the 3 m columns; the shell's totals include the coordinates.
  std::vector<double> vec(40);
  for (size_t i = 0; i < vec.size(); ++i) vec[i] = double(i + 1);
  test::buildAssemblyModel(model());
  const int32_t itshl1 = vars::intVar("ELEMTYP:ITSHL1").get();
  vars::intVar("MXVREL").set(2);
  VECMEM(2);
  auto ua = vmemInts(vmem::VUADR);
  ua[0] = 0, ua[1] = 4, ua[2] = 8, ua[3] = 12, ua[4] = 16, ua[5] = 20;  // (i, j) at i + 2 (j - 1)
  std::vector<double> target(2 * 12, -1.0);
  ELGDOF(target.data(), vec.data(), ua.data(), 3, itshl1, 2);
  auto t = [&](int i, int c) { return target[size_t((i - 1) + 2 * (c - 1))]; };
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) {
      const int32_t a = ua[size_t((i - 1) + 2 * (j - 1))];
      EXPECT_EQ(t(i, j), vec[size_t(a)]);
      EXPECT_EQ(t(i, 3 + j), vec[size_t(a + 1)]);
      EXPECT_EQ(t(i, 6 + j), vec[size_t(a + 2)]);
      EXPECT_EQ(t(i, 9 + j), vec[size_t(a + 3)]);
    }
  VECMEM(-2);
}

TEST_F(ElementGather, GroupMaterialByModel) {
  test::AssemblyModelSpec s = model();
  s.groups = {GroupSpec{10, kHexa2, 5, 4}, GroupSpec{10, kHexa2, 5, 5}, GroupSpec{13, kHexa2, 5, 6}};
  test::buildAssemblyModel(s);
  auto r10 = realField(rfld::FieldR10);
  for (int32_t g = 1; g <= 3; ++g) {
    r10(GRPINF(g, 5)) = 1000.0 * g;
    r10(GRPINF(g, 5) + 1) = 0.1 * g;
  }
  r10(GRPINF(1, 5) + 2) = 7.5;  // A1 of model 4
  GRPINF(2, 6) = 3;             // points of the hardening table
  vars::intVar("ISOMST").set(-5);
  GRPMAT(1);
  EXPECT_EQ(vars::realVar("STOFFGB:HOOKE1").get(), 1000.0);
  EXPECT_EQ(vars::realVar("STOFFGB:HOOKE2").get(), 0.1);
  EXPECT_EQ(vars::realVar("A1").get(), 7.5);
  EXPECT_EQ(vars::intVar("ISOMST").get(), 1);
  GRPMAT(2);
  EXPECT_EQ(vars::intVar("ISOMST").get(), 0);
  EXPECT_EQ(vars::intVar("NWPAAR").get(), 3);
  vars::intVar("NWPAAR").set(-1);
  GRPMAT(3);  // model 6: the elastic constants, and no flow curve of the group before
  EXPECT_EQ(vars::realVar("STOFFGB:HOOKE1").get(), 3000.0);
  EXPECT_EQ(vars::intVar("ISOMST").get(), 0);
  EXPECT_EQ(vars::intVar("NWPAAR").get(), 0);
  // A layered triangular shell carries its direction vector, normalised here.
  GRPINF(3, 1) = vars::intVar("ELEMTYP:ITSHL3").get();
  for (int k = 0; k < 3; ++k) r10(GRPINF(3, 5) + 2 + k) = 0.25 * (k + 1);
  GRPMAT(3);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(DIR1.get(k), k / std::sqrt(14.0), 1e-15);
  for (int k = 0; k < 3; ++k) r10(GRPINF(3, 5) + 2 + k) = 0.0;
  GRPMAT(3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(DIR1.get(k), k == 1 ? 1.0 : 0.0);
}

// A layered group's direction stays with that group: the general-position triangle after
// it, and any other group, gets the MATERIAL card's direction back.
TEST_F(ElementGather, CardDirectionBackAfterLayeredGroup) {
  test::AssemblyModelSpec s = model();
  s.groups = {GroupSpec{10, kHexa2, 5, 5}, GroupSpec{10, kHexa2, 5, 5}, GroupSpec{13, kHexa2, 5, 5}};
  test::buildAssemblyModel(s);
  const arrays::RealArray card{arrays::arrayAt("ZUSTAND:CARDIR")};
  const double given[3] = {0.0, 0.6, 0.8};
  for (int k = 1; k <= 3; ++k) {
    card.set(k, given[k - 1]);
    DIR1.set(k, given[k - 1]);
  }
  auto r10 = realField(rfld::FieldR10);
  GRPINF(1, 1) = vars::intVar("ELEMTYP:ITSHL4").get();
  GRPINF(2, 1) = vars::intVar("ELEMTYP:ITSHL2").get();
  for (int k = 0; k < 3; ++k) r10(GRPINF(1, 5) + 2 + k) = k == 2 ? 1.0 : 0.0;
  const struct {
    int32_t group;
    double d[3];
  } order[] = {{1, {0.0, 0.0, 1.0}}, {2, {0.0, 0.6, 0.8}}, {1, {0.0, 0.0, 1.0}}, {3, {0.0, 0.6, 0.8}}};
  for (const auto& o : order) {
    GRPMAT(o.group);
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(DIR1.get(k), o.d[k - 1]) << "group " << o.group << " component " << k;
  }
  for (int k = 1; k <= 3; ++k) card.set(k, 0.0);
}
