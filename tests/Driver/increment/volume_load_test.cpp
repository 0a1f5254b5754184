#include "Driver/increment/volume_load.h"

#include <gtest/gtest.h>

#include <string>

#include "Driver/increment/increment_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar MOOVOL = vars::intVar("GLSTEUR:MOOVOL"), HIDVOL = vars::intVar("GLSTEUR:HIDVOL");
constexpr RealVar MAGICF = vars::realVar("GLSTEUR:MAGICF");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar INKA = vars::intVar("INCITER:INKA"), INKE = vars::intVar("INCITER:INKE"),
                 IZEITS = vars::intVar("INCITER:IZEITS"), AKBLO = vars::intVar("INCITER:AKBLO");
constexpr RealVar GEAINK = vars::realVar("INCITER:GEAINK"), GEVINK = vars::realVar("INCITER:GEVINK"),
                  MAXVSB = vars::realVar("INCITER:MAXVSB"), DZEIT = vars::realVar("INCITER:DZEIT"),
                  PTIMER = vars::realVar("INCITER:PTIMER"), GZEIT = vars::realVar("INCITER:GZEIT"),
                  ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr arrays::IntArray kTypinf{arrays::arrayAt("ELEMTYP:TYPINF")};

// Two element blocks on the four nodes: block 1 empty, block 2 a triangle (1, 2, 3) and
// a quadrilateral (1, 2, 3, 4) stored with four node columns.
class VolumeLoad : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    MOOVOL = 1;
    NAKBLK = 2;
    kTypinf(1, 2) = 0;
    kTypinf(1, 15) = 8;
    kTypinf(2, 2) = 2;
    kTypinf(2, 15) = 3;
    IDAFL(1, ifld::ElemNodes, 2, 4);
    RDAFL(1, rfld::ElemR8, 2, 1);
    RDAFL(1, rfld::ElemVolumeLoadA, 2, 3);
    RDAFL(1, rfld::ElemVolumeLoadB, 2, 3);
    RDAFL(1, rfld::DofVolumeLoad, kDofs, 1);
    const int32_t nodes[2][4] = {{1, 2, 3, 0}, {2, 3, 4, 0}};
    for (int e = 1; e <= 2; ++e)
      for (int j = 1; j <= 4; ++j) intField(ifld::ElemNodes)(e, j) = nodes[e - 1][j - 1];
    realField(rfld::ElemR8)(1, 1) = 3.0;
    realField(rfld::ElemR8)(2, 1) = 6.0;
    for (int c = 1; c <= 3; ++c) {
      realField(rfld::ElemVolumeLoadA)(1, c) = double(c);
      realField(rfld::ElemVolumeLoadA)(2, c) = -0.5 * double(c);
      realField(rfld::ElemVolumeLoadB)(1, c) = 10.0 * double(c);
      realField(rfld::ElemVolumeLoadB)(2, c) = 20.0 * double(c);
    }
    fill(rfld::DofVolumeLoad, 7.0);  // cleared first
  }
  static double load(int32_t node, int c) { return realField(rfld::DofVolumeLoad)(3 * (node - 1) + c); }
};

TEST_F(VolumeLoad, ElementShareIsSplitEquallyOverItsNodes) {
  VOLAUF();
  // Element 1: (1,2,3) * 3 / 3 on nodes 1-3; element 2: -(0.5,1,1.5) * 6 / 3 on nodes 2-4.
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(load(1, c), double(c));
    EXPECT_EQ(load(2, c), double(c) - double(c));
    EXPECT_EQ(load(3, c), 0.0);
    EXPECT_EQ(load(4, c), -double(c));
  }
  double sum = 0.0;
  for (int32_t n = 1; n <= 4; ++n) sum += load(n, 3);
  EXPECT_EQ(sum, 3.0 * 3.0 - 1.5 * 6.0);  // the load times ElemR8 over the elements
}

TEST_F(VolumeLoad, EndTestOfTheDampedLoad) {
  struct Case {
    const char* what;
    double magicf;
    int32_t inki;
    double now, before;
    bool ends, line;
  };
  const Case cases[] = {
      {"factor 1", 1.0, 5, 1.0, 1.0, false, false},
      {"first increment of the block", 4.0, 3, 1.0, 1.0, false, false},
      {"exactly 5 %", 4.0, 5, 21.0, 20.0, true, true},
      {"5.1 %", 4.0, 5, 21.02, 20.0, false, true},
      {"no speed before", 4.0, 5, 1.0, 0.0, false, true},
      {"too fast", 4.0, 5, 50.0, 50.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HIDVOL = 1;
    MAGICF = c.magicf;
    AKBLO = 1;
    INKA = 3;
    INKE = 20;
    IZEITS = 1;
    GZEIT = 0.5;
    ZIEZEI = 1.0;
    DZEIT = 0.1;
    PTIMER = 40.0;
    MAXVSB = 5.0;
    GEAINK = c.now;
    GEVINK = c.before;
    VOLEND(c.inki, 1);
    const std::string msg = " DER INKREMENTBLOCK  1 WIRD BEENDET, DA DIE VOLUMENLAST VOLLSTAENDIG AUFGEBRACHT IST.";
    EXPECT_EQ(INKE.get(), c.ends ? c.inki + 1 : 20);
    EXPECT_EQ(DZEIT.get(), c.ends ? 0.001 : 0.1);
    EXPECT_EQ(IZEITS.get(), c.ends ? 0 : 1);
    EXPECT_EQ(contains(listing(), msg), c.ends) << listing();
    EXPECT_EQ(contains(debug(), msg), c.ends) << debug();
    EXPECT_EQ(contains(debug(), " INKI      5,  VOLUMENLAST  60.00%,  GESCHWINDIGKEIT"), c.line) << debug();
    EXPECT_FALSE(contains(debug(), "NaN") || contains(debug(), "Inf")) << debug();
  }
}

TEST_F(VolumeLoad, BlockEndPutsTheTrueLoadBack) {
  HIDVOL = 2;
  MAGICF = 4.0;
  VOLEND(5, 2);
  EXPECT_EQ(MAGICF.get(), 1.0);
  for (int e = 1; e <= 2; ++e)
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(realField(rfld::ElemVolumeLoadA)(e, c), realField(rfld::ElemVolumeLoadB)(e, c));
  EXPECT_EQ(load(1, 2), 20.0 * 3.0 / 3.0);  // assembled again from the true load
  EXPECT_TRUE(contains(debug(), " Correct Gravity Load.\n")) << debug();

  SetUp();
  HIDVOL = 1;
  MAGICF = 4.0;
  VOLEND(5, 2);
  EXPECT_EQ(MAGICF.get(), 4.0);
  EXPECT_EQ(realField(rfld::ElemVolumeLoadA)(1, 1), 1.0);
}

}  // namespace
}  // namespace kovran::test
