// INIEL: the mean modulus of the groups and its listing lines, the one-shot flag.
#include "Driver/assembly/element_framework.h"

#include <gtest/gtest.h>

#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/unit_files.h"

using namespace kovran;
using test::GroupSpec;

namespace {

constexpr int32_t kHexa2 = 7;
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};

void twoMaterials() {
  test::AssemblyModelSpec s = test::hexBlock(3, 2, 2);
  s.groups = {GroupSpec{4, kHexa2, 4, 6, 8, 6, 6}, GroupSpec{8, kHexa2, 5, 6, 8, 6, 6}};
  test::buildAssemblyModel(s);
  realField(rfld::FieldR10)(GRPINF(1, 5)) = 1000.0;
  realField(rfld::FieldR10)(GRPINF(2, 5)) = 2000.0;
}

}  // namespace

TEST(ElementFramework, MeanModulusWeightedByTheElementVolumesOnce) {
  twoMaterials();
  vars::intVar("MOOKO").set(1);
  vars::logVar("ZUSFLG").set(true);
  test::UnitFile listing(96, "listing", "out");
  INIEL(2);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_NEAR(vars::realVar("NHEEMD").get(), (4 * 1000.0 + 8 * 2000.0) / 12, 1e-9);
  EXPECT_FALSE(vars::logVar("ZUSFLG").get());
  const std::string text = listing.text();
  EXPECT_NE(text.find("\n\n INTERN BERECHNETE STOFFABHAENGIGE WERTE\n " + std::string(39, '-') + "\n\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" DICKENABHAENGIGES BLECHHALTER-ERSATZMODELL: "), std::string::npos);
  // The flag is cleared: a second INIEL computes nothing.
  vars::realVar("NHEEMD").set(-1.0);
  INIEL(1);
  EXPECT_EQ(vars::realVar("NHEEMD").get(), -1.0);
}

TEST(ElementFramework, WithoutTheBlankHolderModelNothingIsComputedButTheFlagClears) {
  twoMaterials();
  vars::intVar("MOOKO").set(0);
  vars::logVar("ZUSFLG").set(true);
  vars::realVar("NHEEMD").set(5.0);
  test::UnitFile listing(96, "listing", "out");
  INIEL(2);
  EXPECT_EQ(vars::realVar("NHEEMD").get(), 5.0);
  EXPECT_FALSE(vars::logVar("ZUSFLG").get());
  EXPECT_EQ(listing.text().find("INTERN BERECHNETE"), std::string::npos);
}
