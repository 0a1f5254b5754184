// Element-group initialisation: state fields, output data of a kept state, and the mean
// Young's modulus of the groups.
#include "Driver/assembly/element_framework.h"

#include <gtest/gtest.h>

#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/equations/solution_fields.h"
#include "datamanagement/named_arrays.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL"), NAKKN = vars::intVar("GLSTEUR:NAKKN"),
                 NSYSFR = vars::intVar("GLSTEUR:NSYSFR"), MOOKO = vars::intVar("GLSTEUR:MOOKO"),
                 MXLELG = vars::intVar("GLSTEUR:MXLELG"), MXLGRF = vars::intVar("GLSTEUR:MXLGRF");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr LogVar ZUSFLG = vars::logVar("INCITER:ZUSFLG");
constexpr RealVar NHEEMD = vars::realVar("WERKZEUG:NHEEMD");
const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};

class Groups : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(200000);
    ELTABI();
    // Two groups of hexahedra of model 4: sets 4 and 6, with 2 and 3 elements.
    NAKEL = 5;
    for (int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9}) IDAFL(1, f, 5, 1);
    const int model[5] = {4, 4, 4, 4, 4}, set[5] = {4, 4, 6, 6, 6};
    for (int e = 1; e <= 5; ++e) {
      intField(ifld::ElemTypeCode)(e) = 6;
      intField(ifld::TrimI4)(e) = model[e - 1];
      intField(ifld::TrimI9)(e) = set[e - 1];
    }
    VEKBLK1(intField(ifld::ElemTypeCode), intField(ifld::TrimI4), intField(ifld::TrimI9), 5);
    NAKKN = 8;
    NSYSFR = 24;
    FLDGR();
  }
  test::MessageFile messages_{"groups_msg"};
  test::UnitFile listing_{96, "groups_out", "t.out"};
};

TEST_F(Groups, StateFieldsAndOffsets) {
  ASSERT_EQ(NAKBLK.get(), 2);
  ZUSFLG = true;
  INIEL(2);
  EXPECT_EQ(realField(rfld::ElemGroupState).rows(), MXLELG.get());
  EXPECT_EQ(realField(rfld::ElemOutputData).rows(), MXLGRF.get());
  EXPECT_EQ(tempRealField(tfld::ElemGroupStateOld).rows(), MXLELG.get());
  EXPECT_EQ(fieldIdent(FieldFamily::Temporary, tfld::ElemGroupStateOld), 2);
  EXPECT_FALSE(ZUSFLG.get());
  const GroupOffsets o = groupOffsets(2);
  const int64_t spe = int64_t(TYPINF(1, 4) + 2 * TYPINF(1, 5)) * TYPINF(1, 3) * TYPINF(1, 13);
  EXPECT_EQ(o.state, 1 + 2 * spe);
  EXPECT_EQ(o.output, 1 + 2 * TYPINF(1, 14));
  EXPECT_EQ(o.element, 3);
  EXPECT_EQ(o.points, 1 + int64_t(TYPINF(1, 3)) * TYPINF(1, 13));
}

TEST_F(Groups, KeptStateClearsOnlyTheOutput) {
  INIEL(2);
  for (double& v : realField(rfld::ElemGroupState).span()) v = 7.0;
  for (double& v : realField(rfld::ElemOutputData).span()) v = 7.0;
  INIEL(1);
  for (double v : realField(rfld::ElemGroupState).span()) EXPECT_EQ(v, 7.0);
  for (double v : realField(rfld::ElemOutputData).span()) EXPECT_EQ(v, 0.0);
}

TEST_F(Groups, MeanYoungsModulus) {
  MOOKO = 1;
  const FieldView<double> size = realField(rfld::ElemR8), params = realField(rfld::FieldR10);
  for (int e = 1; e <= 5; ++e) size(e) = e <= 2 ? 1.0 : 2.0;
  params(GRPINF(1, 5)) = 210000.0;
  params(GRPINF(2, 5)) = 70000.0;
  EMODMI();
  EXPECT_NEAR(NHEEMD.get(), (210000.0 * 2 + 70000.0 * 6) / 8, 1e-6);
  const std::string out = listing_.text();
  EXPECT_TRUE(test::contains(out, "\n\n INTERN BERECHNETE STOFFABHAENGIGE WERTE\n " + std::string(39, '-') +
                                      "\n\n MITTLERER E-MODUL ALLER DEFORMIERBAREN KOERPER FUER\n"
                                      " DICKENABHAENGIGES BLECHHALTER-ERSATZMODELL"))
      << out;
  // Without element sizes the mean stays and a warning says so.
  for (int e = 1; e <= 5; ++e) size(e) = 0.0;
  EMODMI();
  EXPECT_NEAR(NHEEMD.get(), 105000.0, 1e-6);
  EXPECT_TRUE(test::contains(messages_.text(), "EMODMI")) << messages_.text();
  // Another substitute model leaves it alone.
  MOOKO = 0;
  NHEEMD = 5.0;
  for (int e = 1; e <= 5; ++e) size(e) = 1.0;
  EMODMI();
  EXPECT_EQ(NHEEMD.get(), 5.0);
}

}  // namespace
}  // namespace kovran
