// Increment start: the banner, the time step of a new increment, the first increment
// of a block without rezoning check, and the stops for what this build lacks.
#include "Driver/increment/increment_start.h"

#include "Driver/increment/newton_fixture.h"
#include "datamanagement/fortran_format.h"

namespace kovran::test {
namespace {

using namespace itv;

class IncrementStart : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    model(1);
    INKA = 1;
    INKE = 10;
    IZEITS = 0;
    DZEIT = 0.25;
    ZIEZEI = 10.0;
    setValues(rfld::DofIncrDisp, {1, 2, 3});
  }
  std::string banner(int32_t inki) const {
    std::string head = " S T A R T    D E S    I N K R E M E N T E S";
    head.resize(57, ' ');
    return "\n\n " + std::string(71, '=') + "\n" + head + ":      " + fmt::I(inki, 8) + "\n " +
           std::string(71, '-') + "\n\n";
  }
};

TEST_F(IncrementStart, TheFirstIncrementOfABlockPrintsTheBannerAndSkipsRezoning) {
  int32_t inki = 1, code = 2;
  LREZO = true;  // rezoning is never checked in a block's first increment
  BESFLA = true;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(listing(), banner(1));
  EXPECT_FALSE(BESFLA.get());
  EXPECT_EQ(DZEIT.get(), 0.25);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{1, 2, 3}));
}

TEST_F(IncrementStart, ALaterIncrementClearsTheIncrementAndTakesTheNewStep) {
  int32_t inki = 4, code = 0;
  INKI = 4;
  IZEITS = 1;
  FAKZEI = 2.0;
  MAXZEI = 1.0;
  MINZEI = 0.01;
  USIZEI = 3;
  OSIZEI = 9;
  ITEI1 = 2;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(DZEIT.get(), 0.5);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(contains(listing(), banner(4)));
}

TEST_F(IncrementStart, SkippedRezoningLeavesTheIncrementAlone) {
  int32_t inki = 4, code = 1;
  INKI = 4;
  SKIPRZ = true;
  LREZO = true;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{1, 2, 3}));
}

TEST_F(IncrementStart, RezoningAndTrimmingStopWhileTheyAreNotBuilt) {
  {
    int32_t inki = 4, code = 0;
    INKI = 4;
    LDREZO = true;
    EXPECT_EQ(stopStatusOf([&] { CPS01(inki, code); }), 6);
    EXPECT_TRUE(contains(msg->text(), "rezoning")) << msg->text();
  }
  SetUp();
  {
    int32_t inki = 2, code = 0;
    INKI = 2;
    NAKBES = 1;
    arrays::IntArray besch{arrays::arrayAt("BESCHNIT:BESCH")};
    arrays::IntArray besend{arrays::arrayAt("BESCHNIT:BESEND")};
    arrays::IntArray besink{arrays::arrayAt("BESCHNIT:BESINK")};
    besch(1) = 1;
    besend(1) = 1;
    besink(1) = 2;
    EXPECT_EQ(stopStatusOf([&] { CPS01(inki, code); }), 6);
    EXPECT_TRUE(contains(msg->text(), "trimming")) << msg->text();
  }
}

}  // namespace
}  // namespace kovran::test
