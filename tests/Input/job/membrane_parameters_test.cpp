// Membrane parameter cards: defaults by membrane type, derived values, checks.
#include "Input/job/membrane_parameters.h"

#include <gtest/gtest.h>

#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar MEMTYP = vars::intVar("MEMBRAN:MEMTYP");
constexpr IntVar MXBMKO = vars::intVar("MEMBRAN:MXBMKO");
constexpr IntVar BMMODV = vars::intVar("MEMBRAN:BMMODV");
constexpr IntVar MAXIKP = vars::intVar("MEMBRAN:MAXIKP");
constexpr IntVar MINIKP = vars::intVar("MEMBRAN:MINIKP");
constexpr RealVar BMVERK = vars::realVar("MEMBRAN:BMVERK");
constexpr RealVar BMSIG = vars::realVar("MEMBRAN:BMSIG");
constexpr RealVar BMSIGF = vars::realVar("MEMBRAN:BMSIGF");
constexpr RealVar BMZUGF = vars::realVar("MEMBRAN:BMZUGF");
constexpr RealVar BMDTOL = vars::realVar("MEMBRAN:BMDTOL");
constexpr RealVar BMSIGP = vars::realVar("MEMBRAN:BMSIGP");
constexpr RealVar BMDWRB = vars::realVar("MEMBRAN:BMDWRB");
constexpr RealVar EPS30 = vars::realVar("MEMBRAN:EPS30");
constexpr RealVar CPSTAB = vars::realVar("STOFFGB:CPSTAB");

TEST(MembraneParameters, UncoupledCard) {
  struct Case {
    int memtyp;
    const char* card;
    double bmsig, bmdtol, bmsigf, bmsigp;
    int bmmodv;
  };
  const Case cases[] = {
      {1, "3, 0.5, 145., 300.\n", 300.0, 0.01, 145.0, 155.0, 3},
      {-1, "3, 0.5, 145., 300., 250., 1., 0.5, 7, 2\n", 250.0, 0.5, 145.0, 155.0, 7},
      {3, "2\n", 0.0, 1.0, 145.0, 155.0, 0},
      {2, "2\n", 0.0, 1.0, 140.0, 140.0 + 160.0 / 15.5, 0},  // standard values of type 2
  };
  for (const Case& c : cases) {
    CardInput in("unk");
    MEMTYP = c.memtyp;
    in.read(c.card);
    INPNUNK(CardInput::kListing);
    EXPECT_DOUBLE_EQ(BMSIG.get(), c.bmsig) << c.card;
    EXPECT_DOUBLE_EQ(BMDTOL.get(), c.bmdtol) << c.card;
    EXPECT_EQ(BMMODV.get(), c.bmmodv) << c.card;
    EXPECT_DOUBLE_EQ(BMSIGF.get(), c.bmsigf) << c.card;
    EXPECT_DOUBLE_EQ(BMSIGP.get(), c.bmsigp) << c.card;
    EXPECT_DOUBLE_EQ(BMVERK.get(), -0.5);
    EXPECT_DOUBLE_EQ(BMDWRB.get(), 0.9553166181245092);
    EXPECT_EQ(MINIKP.get(), 1);
    if (c.memtyp == 2) {
      EXPECT_DOUBLE_EQ(EPS30.get(), 0.3);
      EXPECT_DOUBLE_EQ(CPSTAB.get(), 0.1);
      EXPECT_TRUE(contains(in.listing(), " S T A N D A R D W E R T E FUER MEMBRANTYP 2  (NICHT MODIFIZIERBAR) :\n"));
    }
  }
  const std::string out = [] {
    CardInput in("unk2");
    MEMTYP = 1;
    in.read("3, 0.5, 145., 300.\n");
    INPNUNK(CardInput::kListing);
    return in.listing();
  }();
  EXPECT_TRUE(contains(out, "\n\n STEUERPARAMETER FUER EINE SIMULATION MIT ENTKOPPELTER MEMBRANE (FALLS VERWENDET) :\n"))
      << out;
  std::string line = " MAX. ANZAHL ZUSAETZL. BIEGE-KONTAKT-ITERATIONEN";
  line.resize(50, ' ');
  EXPECT_TRUE(contains(out, line + "MXBMKO :             3\n")) << out;
}

TEST(MembraneParameters, Defaults) {
  CardInput in("def");
  MEMTYP = 2;
  DEFNUNK();
  EXPECT_DOUBLE_EQ(BMSIG.get(), 0.0);
  EXPECT_EQ(BMMODV.get(), 0);
  EXPECT_DOUBLE_EQ(BMDTOL.get(), 1.0);
  EXPECT_EQ(MAXIKP.get(), 1);
  EXPECT_EQ(MXBMKO.get(), 3);
  EXPECT_DOUBLE_EQ(BMVERK.get(), -0.5);
  EXPECT_DOUBLE_EQ(BMSIGP.get(), 0.0);  // derived values come later
  MEMTYP = -1;
  DEFNUNK();
  EXPECT_DOUBLE_EQ(BMSIG.get(), 300.0);
  DEFNGEK();
  EXPECT_DOUBLE_EQ(BMSIGF.get(), 140.0);
  EXPECT_DOUBLE_EQ(EPS30.get(), 30.0);  // divided by the membrane report
  EXPECT_DOUBLE_EQ(CPSTAB.get(), 0.1);
}

TEST(MembraneParameters, CoupledCard) {
  CardInput in("ngek");
  in.read("150., 320., 25., 0.2\n");
  INPNGEK(CardInput::kListing);
  EXPECT_DOUBLE_EQ(BMSIGF.get(), 150.0);
  EXPECT_DOUBLE_EQ(BMZUGF.get(), 320.0);
  EXPECT_DOUBLE_EQ(EPS30.get(), 0.25);
  EXPECT_DOUBLE_EQ(CPSTAB.get(), 0.2);
  EXPECT_TRUE(contains(in.listing(), " STEUERPARAMETER FUER EINE SIMULATION MIT GEKOPPELTER MEMBRANE (FALLS VERWENDET) :\n"));
}

TEST(MembraneParameters, InputErrors) {
  struct Case {
    bool coupled;
    int memtyp;
    const char* card;
    int number;
    const char* text;
  };
  const Case cases[] = {
      {false, 1, "-1\n", 16, "<MXBMKO>"},
      {false, 1, "3, -0.2\n", 16, "<BMVERK>"},
      {false, 1, "3, 0.5, -1.\n", 16, "<BMSIGF>"},
      {false, 1, "3, 0.5, 310., 300.\n", 17, " be greater than the elastic limit <BMSIGF>."},
      {false, 1, "3, 0.5, 145., 300., -1.\n", 18, "<BMSIG>"},
      {false, 1, "3, 0.5, 145., 300., , 1.5\n", 19, "<BMVORS>"},
      {false, 1, "3, 0.5, 145., 300., , , -1.\n", 20, "<BMDTOL>"},
      {false, 1, "3, 0.5, 145., 300., , , , -1\n", 21, "<BMMODV>"},
      {false, 1, "3, 0.5, 145., 300., , , , , 0\n", 22, "<MAXIKP>"},
      {true, 0, "-1.\n", 23, "<BMSIGF>"},
      {true, 0, "200., 150.\n", 24, " Coupled membrane:"},
      {true, 0, "140., 300., -30.\n", 23, "<EPS30>"},
      {true, 0, "140., 300., 0.\n", 23, "<EPS30>"},
      {false, 2, "3, 0.5, 145., 300., , , , , , 0.\n", 16, "<EPS30>"},
      {true, 0, "140., 300., 30., 1.5\n", 26, " Actual value =      1.500000"},
  };
  for (const Case& c : cases) {
    CardInput in("memerr");
    MEMTYP = c.memtyp;
    in.read(c.card);
    EXPECT_EQ(test::stopStatusOf([&] {
                if (c.coupled)
                  INPNGEK(CardInput::kListing);
                else
                  INPNUNK(CardInput::kListing);
              }),
              6)
        << c.card;
    const std::string m = in.messages();
    EXPECT_TRUE(contains(m, c.text)) << m;
    EXPECT_TRUE(contains(m, std::string(c.coupled ? "INPNGEK" : "INPNUNK"))) << m;
    const std::string nr = std::to_string(c.number);
    EXPECT_TRUE(contains(m, "ERROR NUMBER --->" + std::string(10 - nr.size(), ' ') + nr)) << m;
  }
}

}  // namespace
}  // namespace kovran
