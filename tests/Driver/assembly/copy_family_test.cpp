// A new family is its record: a copy of IHEXA2's record under a free type code, added to
// the list of families, initialises, assembles and recovers a block of elements with the
// bits of IHEXA2 itself. (The derived results still choose their kernels by type code.)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/assembly/recovery.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

namespace kovran {
namespace {

constexpr int32_t kHexa2 = 7, kFree = test::kCopyTypeCode;

struct Result {
  std::vector<double> matrix, residual, state;
};

// A 2 x 2 x 2 block of TYPE (model 6) stretched by 1 %: the element loops' matrix and
// residual and the state the residual leaves.
Result run(int32_t type, int32_t threads) {
  test::AssemblyModelSpec s = test::hexBlock(2, 2, 2);
  s.groups = {test::GroupSpec{8, type, 3, 6, 8, 1, 8, 6}};
  s.threads = threads;
  test::buildAssemblyModel(s);
  ELTABI();
  vars::realVar("STOFFGB:HOOKE1").set(210000.0);
  vars::realVar("STOFFGB:HOOKE2").set(0.3);
  INIEL(2);
  auto u = realField(rfld::DofR36);
  for (int64_t i = 0; i < u.size(); ++i) u.span()[size_t(i)] = 0.01 * s.coords[size_t(i)];
  vars::logVar("AUFFLA").set(true);
  vars::logVar("LGETAD").set(true);
  vars::intVar("STOFFGB:SYMFLA").set(1);
  vars::intVar("ITEI").set(2);
  vars::realVar("DIAS1").set(0.0);
  vars::intVar("MOOFA").set(0);
  AUFBAU();
  Result r;
  const auto k = smemReals(smem::SYSMKB);
  r.matrix.assign(k.begin(), k.end());
  NACHLA();
  const auto f = realField(rfld::DofR41).span();
  r.residual.assign(f.begin(), f.end());
  const auto st = tempRealField(tfld::ElemGroupStateOld).span();
  r.state.assign(st.begin(), st.end());
  return r;
}

TEST(CopyFamily, RunsAsTheFamilyItCopies) {
  test::ScopedCopyFamily list("IHEXA2", "IHEXC2", kFree);
  ASSERT_NE(familyRecord(kFree), nullptr);
  EXPECT_EQ(elementTraits(kFree).name, "IHEXC2");
  for (int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const Result want = run(kHexa2, threads);
    ASSERT_FALSE(istop());
    const Result got = run(kFree, threads);
    ASSERT_FALSE(istop());
    auto norm = [](const std::vector<double>& v) {
      double n = 0.0;
      for (double x : v) n += std::fabs(x);
      return n;
    };
    EXPECT_GT(norm(want.matrix), 0.0);
    EXPECT_GT(norm(want.residual), 0.0);
    EXPECT_GT(norm(want.state), 0.0);
    EXPECT_EQ(got.matrix, want.matrix);
    EXPECT_EQ(got.residual, want.residual);
    EXPECT_EQ(got.state, want.state);
  }
}

}  // namespace
}  // namespace kovran
