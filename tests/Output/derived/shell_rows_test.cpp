// The four-node shell's rows in the derived results through the group walks: TRASIG with
// Cauchy stresses gathers the current face nodes, widens the output's work array to the
// shell's geometry and writes the pushed stresses into the output copy; POSDIC takes the
// stored C33. Both as the block routines give them.
#include <gtest/gtest.h>

#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Output/derived/stress_transformation.h"
#include "Output/derived/thinning_values.h"
#include "Element/shell4/shell4_results.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_tables.h"
#include "support/shell_mesh.h"

using namespace kovran;

namespace {

TEST(ShellRows, WalksGiveTheBlockRoutinesValues) {
  test::shellDataBase();
  test::freshDataFields(400000);
  ELTABI();
  setIstop(false);
  vars::realVar("STOFFGB:HOOKE1") = 210000.0;
  vars::realVar("STOFFGB:HOOKE2") = 0.3;
  constexpr int32_t ne = 2, layers = 3;
  test::ShellBlock s(ne, ne, layers);
  for (int32_t e = 1; e <= ne; ++e)
    test::flatElement(s, e, {{{10.0 * e, 1}, {10.0 * e - 10, 1.2}, {10.0 * e - 10, -1}, {10.0 * e, -1}}}, 1.0, 0.5);
  ASSERT_FALSE(s.init().failed());
  const test::Mat3 q = test::rotation(0.9, {0.2, 0.1, 1});
  for (int32_t e = 1; e <= ne; ++e)
    for (int k = 1; k <= 8; ++k) {
      const double x[3] = {1.15 * s.ref(e, k, 1), 0.97 * s.ref(e, k, 2), 0.9 * s.ref(e, k, 3) + 0.01 * s.ref(e, k, 1)};
      for (int i = 0; i < 3; ++i)
        s.cur(e, k, i + 1) = q[size_t(i)][0] * x[0] + q[size_t(i)][1] * x[1] + q[size_t(i)][2] * x[2] + 0.3 * i;
    }
  ASSERT_FALSE(ELMRQ4(s.call(), test::elasticStandIn(210000.0, 0.3)));
  for (size_t i = 0; i < s.se.size(); ++i) s.se[i] += s.sd[i];

  // The same elements in the data base: one group, every element with its own nodes.
  const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")}, GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
  const int32_t nn = 8 * ne;
  vars::intVar("NAKEL") = ne;
  vars::intVar("NAKKN") = nn;
  vars::intVar("NAKBLK") = 1;
  for (int c = 1; c <= 21; ++c) TYPINF(1, c) = s.gr[size_t(c - 1)];
  TYPINF(1, 1) = 1, TYPINF(1, 2) = ne, TYPINF(1, 7) = ne, TYPINF(1, 8) = ne, TYPINF(1, 9) = 1, TYPINF(1, 15) = 8;
  GRPINF(1, 1) = vars::intVar("IQSHL1").get(), GRPINF(1, 2) = 1;
  vars::intVar("MXVREL") = ne;
  vars::intVar("MXKOEL") = 24;
  vars::intVar("MXELFR") = 24;
  vars::intVar("MXKNEL") = 8;
  vars::intVar("MXIWOK") = 8;
  vars::intVar("MXRWOK") = 459;
  vars::intVar("ANZPRZ") = 1;
  vars::logVar("DATPOST:LCAUOK") = true;
  IDAFL(1, ifld::ElemNodes, ne, 8);
  IDAFL(1, ifld::ElemI59, ne, 2);
  IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
  RDAFL(1, rfld::NodeCoords, nn, 3);
  RDAFL(1, rfld::DofR36, 3 * nn, 1);
  RDAFL(1, rfld::ElemThickness, ne, 1);
  RDAFL(1, rfld::ElemOutputData, int32_t(s.out.size()), 1);
  for (int32_t e = 1; e <= ne; ++e)
    for (int32_t k = 1; k <= 8; ++k) {
      const int32_t n = 8 * (e - 1) + k;
      intField(ifld::ElemNodes)(e, k) = n;
      for (int32_t c = 1; c <= 3; ++c) {
        realField(rfld::NodeCoords)(n, c) = s.ref(e, k, c);
        realField(rfld::DofR36)(3 * (n - 1) + c) = s.cur(e, k, c) - s.ref(e, k, c);
      }
    }
  for (int32_t n = 1; n <= nn + 1; ++n) intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
  for (int32_t e = 1; e <= ne; ++e) intField(ifld::ElemI59)(e, 2) = 4;
  std::copy(s.out.begin(), s.out.end(), realField(rfld::ElemOutputData).span().begin());
  VDAFL(vmem::VIWOK, 8 * ne);
  VDAFL(vmem::VUADR, 8 * ne);
  VDAFL(vmem::VKNGE, 24 * ne);
  VDAFL(vmem::EVRYY, 24 * ne);
  VDAFL(vmem::VRWOK, 459 * ne);
  VDAFL(vmem::OELGT, int64_t(s.se.size()));
  VDAFL(vmem::VRTMP, 8 * ne);
  std::copy(s.se.begin(), s.se.end(), vmemReals(vmem::OELGT).begin());

  // The thickness values: thinning4 of the stored C33.
  POSDIC(4);
  std::vector<double> want(size_t(ne) * 4);
  ElementBlock eb = s.call();
  shell4::thinning4(eb, want.data());
  for (int32_t e = 0; e < ne; ++e)
    for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(vmemReals(vmem::VRTMP)[size_t(e + ne * g)], want[size_t(e + ne * g)]);

  // The stresses: currentStresses4 of the block, written over the stored components.
  TRASIG();
  ASSERT_FALSE(istop());
  EXPECT_GE(int64_t(vmemReals(vmem::VRWOK).size()), int64_t(ne) * (shell4::kWorkColumns + 16 * layers));
  std::vector<double> pushed(size_t(ne) * 16 * layers);
  ASSERT_FALSE(shell4::currentStresses4(s.call(), pushed.data()));
  const auto o = vmemReals(vmem::OELGT);
  for (int32_t e = 1; e <= ne; ++e)
    for (int32_t k = 1; k <= layers; ++k)
      for (int32_t g = 1; g <= 4; ++g) {
        const size_t at = size_t(shell4::pointRecord(e, k, g, s.stateLength(), s.npv()));
        for (int32_t c = 0; c < 4; ++c)
          // The gathered positions are X + (x - X): the same to rounding.
          EXPECT_NEAR(o[at + size_t(c)], pushed[size_t(e - 1 + ne * (16 * (k - 1) + 4 * (g - 1) + c))], 1e-8)
              << e << k << g << c;
        for (size_t c = 4; c < size_t(s.npv()); ++c) EXPECT_EQ(o[at + c], s.se[at + c]);
      }
}

}  // namespace
