// Trim stabilisation: number of runs and levels from the largest diagonal entry, the
// damping of each run, the fixed first level and the recovery at the first run.
#include "Driver/assembly/trim_stabilisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/unit_files.h"
#include "datamanagement/variables/beschnit_arrays.h"

using namespace kovran;

namespace {

using var::DAESFC;

void model() {
  auto s = test::hexBlock(2, 1, 1);
  s.groups = {test::GroupSpec{2, 7, 2}};
  test::buildAssemblyModel(s);
  vars::logVar("FLGSFC").set(true);
  vars::logVar("BMFLAG").set(false);
  vars::logVar("BMSWCH").set(false);
  vars::realVar("DZEIT").set(0.5);
  vars::intVar("NAKSFC").set(0);
  vars::logVar("ASSINO").set(false);
  vars::intVar("OPTASS").set(1);
  vars::intVar("MOOFA").set(0);
}

// The largest diagonal entry C, the others smaller.
void diagonal(double c) {
  auto d = smemInts(smem::SIDAG);
  auto a = smemReals(smem::SYSMKB);
  for (size_t i = 0; i < d.size(); ++i) a[size_t(d[i] - 1)] = i == 3 ? -c : 0.5 * c * double(i % 3) / 3.0;
}

std::vector<double> diag() {
  auto d = smemInts(smem::SIDAG);
  auto a = smemReals(smem::SYSMKB);
  std::vector<double> v;
  for (int32_t p : d) v.push_back(a[size_t(p - 1)]);
  return v;
}

}  // namespace

TEST(TrimStabilisation, RunsAndLevelsFromTheLargestDiagonalEntry) {
  model();
  struct Case {
    int32_t level;
    double c;
    int32_t runs;
  };
  for (Case c :
       {Case{4, 75.0, 7}, Case{2, 1.0e8, 6}, Case{3, 75.0 * 500, 7}, Case{4, 1.0e7, 20}, Case{6, 75.0, 7}}) {
    SCOPED_TRACE(c.level);
    vars::intVar("EINSFC").set(c.level);
    diagonal(c.c);
    STBLEV();
    EXPECT_EQ(vars::intVar("NAKSFC").get(), c.runs);
  }
}

TEST(TrimStabilisation, EachRunDampsWithTheNextLowerLevelAndTheLastNone) {
  model();
  vars::intVar("EINSFC").set(4);
  diagonal(75.0);
  STBLEV();
  ASSERT_EQ(vars::intVar("NAKSFC").get(), 7);
  auto r9 = realField(rfld::DofR9).span();
  for (size_t i = 0; i < r9.size(); ++i) r9[i] = 1.0 + 0.5 * double(i % 2);
  const double levels[] = {100.0, 50.0, 10.0, 1.0, 0.1, 0.01, 0.0};
  for (int32_t run = 1; run <= 7; ++run) {
    vars::intVar("IAKSFC").set(run);
    const auto before = diag();
    BSTINI(2);
    const auto after = diag();
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(after[i], before[i] + levels[run - 1] / 0.5 * r9[i]) << run << " " << i;
  }
  // Off while no sequence runs or at level 0.
  vars::intVar("IAKSFC").set(1);
  for (auto off : {std::pair{4, false}, std::pair{0, true}, std::pair{-1, true}}) {
    vars::intVar("EINSFC").set(off.first);
    vars::logVar("FLGSFC").set(off.second);
    const auto before = diag();
    BSTINI(2);
    EXPECT_EQ(diag(), before);
  }
}

TEST(TrimStabilisation, WeakLevelIsFixedAndClearsOlderLevels) {
  model();
  vars::intVar("EINSFC").set(4);
  diagonal(1.0e7);
  STBLEV();
  ASSERT_EQ(DAESFC.get(3), 0.1);
  vars::intVar("EINSFC").set(1);
  vars::logVar("BMFLAG").set(true);
  STBLEV();
  EXPECT_EQ(vars::intVar("NAKSFC").get(), 2);
  EXPECT_EQ(DAESFC.get(2), 0.01);  // the first of the two runs
  vars::logVar("BMFLAG").set(false);
  STBLEV();
  EXPECT_EQ(vars::intVar("NAKSFC").get(), 3);
  EXPECT_EQ(DAESFC.get(2), 0.5);
  EXPECT_EQ(DAESFC.get(3), 0.0);  // nothing of the earlier sequence
}

TEST(TrimStabilisation, FirstRunSetsUpRecoversAndReports) {
  model();
  ScopedElementFamily fam("IHEXA2", test::syntheticFamily(24));
  test::UnitFile listing(96, "trim", "trim.out");
  vars::intVar("EINSFC").set(4);
  vars::intVar("IAKSFC").set(1);
  vars::intVar("ITEI").set(1);
  vars::intVar("ITEIK").set(1);
  diagonal(75.0);
  auto f = realField(rfld::DofR41).span();
  std::fill(f.begin(), f.end(), 9.0);
  BSTINI(1);
  EXPECT_EQ(vars::intVar("NAKSFC").get(), 7);
  EXPECT_EQ(listing.text(),
            "\n DIE BESCHNITT-STABILISIERUNG WURDE INITIALISIERT\n ES WERDEN    7 STABILISIERUNGSLAEUFE "
            "DURCHGEFUEHRT.\n");
  EXPECT_NE(realField(rfld::DofR41)(1), 9.0);  // the recovery ran
  // Not at a later run or iteration, nor in the bending phase of the coupling.
  vars::intVar("NAKSFC").set(0);
  for (auto set : {+[] { vars::intVar("IAKSFC").set(2); }, +[] { vars::intVar("ITEI").set(2); },
                   +[] { vars::logVar("BMFLAG").set(true), vars::logVar("BMSWCH").set(true); }}) {
    model();
    vars::intVar("EINSFC").set(4);
    vars::intVar("IAKSFC").set(1);
    vars::intVar("ITEI").set(1);
    vars::intVar("ITEIK").set(1);
    set();
    BSTINI(1);
    EXPECT_EQ(vars::intVar("NAKSFC").get(), 0);
  }
}
