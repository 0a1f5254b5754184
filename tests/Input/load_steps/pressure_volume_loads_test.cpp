#include <gtest/gtest.h>

#include <string>

#include "Input/load_steps/block_reader.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/node_fields_fixture.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar NAKEL = vars::intVar("GLSTEUR:NAKEL");
constexpr IntVar NAKDE = vars::intVar("GLSTEUR:NAKDE");
constexpr RealVar MAGICF = vars::realVar("GLSTEUR:MAGICF");
constexpr IntVar HIDVOL = vars::intVar("GLSTEUR:HIDVOL");
constexpr IntVar MOOVOL = vars::intVar("GLSTEUR:MOOVOL");
constexpr IntVar MOOLIT = vars::intVar("GLSTEUR:MOOLIT");
constexpr IntVar MOODL = vars::intVar("GLSTEUR:MOODL");
constexpr IntVar VFLAG = vars::intVar("GLSTEUR:VFLAG");
constexpr RealVar VOLNUG = vars::realVar("KONTAKT:VOLNUG");
constexpr arrays::RealArray kVwerk{arrays::arrayAt("WERKZEUG:VWERK")};

// The element file of the stand-in: NAKDE pressure elements.
int32_t gFileElements = 0;
void elementFile(int32_t m) {
  if (m == 1) NAKDE = gFileElements;
}
// The tool set named on the card: its number is the card's first integer.
void toolSet(int32_t&, int32_t& set, int32_t, int32_t) { set = std::stoi(std::string(cardState().text())); }

class Loads : public NodeFieldsTest {
 protected:
  void SetUp() override {
    NodeFieldsTest::SetUp();
    mesh({3, 3});
    NAKEL = 4;
    IDAFL(0, ifld::ElemTypeCode, 4, 1);
    gFileElements = 5;
    load_steps::listReaders().pressureElementFile = elementFile;
    load_steps::listReaders().setName = toolSet;
  }
  int volume(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { VOLUMP(96, given); });
  }
  int pressure(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { DRUCKP(96, given); });
  }
  static double rate(int32_t e, int j) { return realField(rfld::ElemVolumeLoadB)(e, j); }
  static double pressureValue(int32_t e) { return realField(rfld::PresElemLoadB)(e); }
};

TEST_F(Loads, VolumeFactor) {
  struct Case {
    int32_t type;
    const char* card;
    double magicf;
  };
  const Case cases[] = {
      {4, "VOLUME LOAD, 1", 80.0},       {4, "VOLUME LOAD, 1, 1, 2.5", 2.5}, {4, "VOLUME LOAD, 1, 1, 0.5", 80.0},
      {3, "VOLUME LOAD, 1", 70.0},       {9, "VOLUME LOAD, 1", 10.0},        {6, "VOLUME LOAD, 1", 1.0},
      {4, "VOLUME LOAD, 1, 0, 2.5", 1.0}, {4, "VOLUME LOAD, -2", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    INKI = 0;
    MAGICF = 7.0;
    intField(ifld::ElemTypeCode)(1) = c.type;
    const bool groups = std::string(c.card).ends_with("-2") == false;
    ASSERT_EQ(volume(std::string(c.card) + (groups ? "\n1\nV\n1.0\n" : "\n")), -1) << messages();
    EXPECT_EQ(MAGICF.get(), c.magicf);
  }
  // A later block: HIDVOL defaults to 0, the factor to 1.0.
  SetUp();
  INKI = 4;
  MAGICF = 80.0;
  ASSERT_EQ(stopStatusOf([] { VOLUMP(96, 0); }), -1);
  EXPECT_EQ(HIDVOL.get(), 0);
  EXPECT_EQ(MAGICF.get(), 1.0);
}

TEST_F(Loads, VolumeRatesPerElement) {
  INKI = 0;
  ASSERT_EQ(volume("VOLUME LOAD, 2\n1 2\n*,*,V\n0,0,-9.81\n3\nV,V\n1.0,2.0\n"), -1) << messages();
  EXPECT_EQ(MOOVOL.get(), 1);
  EXPECT_EQ(rate(1, 3), -9.81);
  EXPECT_EQ(rate(2, 3), -9.81);
  EXPECT_EQ(rate(1, 1), 0.0);
  EXPECT_EQ(rate(3, 1), 1.0);
  EXPECT_EQ(rate(3, 2), 2.0);
  EXPECT_EQ(rate(4, 3), 0.0);
  EXPECT_EQ(realField(rfld::ElemVolumeLoadA).rows(), 4);
  EXPECT_EQ(realField(rfld::DofVolumeLoad).rows(), 6);

  INKI = 3;
  ASSERT_EQ(volume("VOLUME LOAD, -1\n"), -1);
  EXPECT_EQ(MOOVOL.get(), 1);
  EXPECT_EQ(rate(1, 3), 0.0);
  ASSERT_EQ(volume("VOLUME LOAD, -2\n"), -1);
  EXPECT_EQ(MOOVOL.get(), 0);
  EXPECT_EQ(realField(rfld::ElemVolumeLoadB).size(), 1);

  for (const char* pattern : {",,,V", "V,X"}) {
    SCOPED_TRACE(pattern);
    SetUp();
    EXPECT_EQ(volume(std::string("VOLUME LOAD, 1\n1\n") + pattern + "\n1\n"), 6);
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       189")) << messages();
  }
  SetUp();
  EXPECT_EQ(volume("VOLUME LOAD, -3\n"), 6);
  EXPECT_TRUE(contains(messages(), "<VOLUME LOAD> is not correct.")) << messages();
}

TEST_F(Loads, PressureCardChecks) {
  struct Case {
    const char* card;
    int32_t moolit;
    int number;
  };
  const Case cases[] = {
      {"PRESSURE LOAD, 2", 0, 186},        // no elements read
      {"PRESSURE LOAD, 0, 1", 0, 187},     // elements read without loads
      {"PRESSURE LOAD, -1, 1", 1, 187},
      {"PRESSURE LOAD, -3", 1, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    INKI = 3;
    MOOLIT = c.moolit;
    EXPECT_EQ(pressure(std::string(c.card) + "\n"), 6);
    EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       " + std::to_string(c.number))) << messages();
  }
  // A new start forgets the elements of the last run.
  SetUp();
  INKI = 0;
  MOOLIT = 1;
  EXPECT_EQ(pressure("PRESSURE LOAD, 2\n"), 6);
  EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       186")) << messages();
  // The element file gives no elements.
  SetUp();
  gFileElements = 0;
  EXPECT_EQ(pressure("PRESSURE LOAD, 1, 1\n1\n1.0\n"), 6);
  EXPECT_TRUE(contains(messages(), "ERROR NUMBER --->       186")) << messages();
}

TEST_F(Loads, PressureValuesAndControl) {
  INKI = 0;
  kVwerk.set(3, 9.0);
  ASSERT_EQ(pressure("PRESSURE LOAD, 2, 1, 5, 0.25, 1\n1 2\n2.0\n5\n3.0\n3\n0.75\n"), -1) << messages();
  EXPECT_EQ(MOOLIT.get(), 1);
  EXPECT_EQ(MOODL.get(), 1);
  EXPECT_EQ(VFLAG.get(), 1);
  EXPECT_EQ(VOLNUG.get(), 0.25);
  EXPECT_EQ(pressureValue(1), 2.0);
  EXPECT_EQ(pressureValue(2), 2.0);
  EXPECT_EQ(pressureValue(3), 0.0);
  EXPECT_EQ(pressureValue(5), 3.0);
  EXPECT_EQ(kVwerk.get(3), 0.75);
  EXPECT_EQ(realField(rfld::DofPressureLoad).rows(), 6);
  EXPECT_EQ(intField(ifld::PresElemI164).rows(), 5);
  std::string l = " GEFORDERTER VOLUMENZUWACHS JE ZEITEINHEIT";
  l.resize(57, ' ');
  EXPECT_TRUE(contains(listing(), "\n\n DRUCKLASTEN MIT VOLUMENSTEUERUNG.\n" + l + ":      0.250000\n\n" +
                                      " VOLUMENAENDERUNGEN AUS WERKZEUGBEWEGUNGEN\n\n FUER DAS WERKZEUG3\n"))
      << listing();

  // A later block without the keyword keeps them and repeats the control lines.
  INKI = 4;
  ASSERT_EQ(stopStatusOf([] { DRUCKP(96, 0); }), -1);
  EXPECT_EQ(pressureValue(5), 3.0);
  EXPECT_EQ(VFLAG.get(), 1);
  // NGR -1 zeroes the values, -2 deletes them and returns to load control.
  ASSERT_EQ(pressure("PRESSURE LOAD, -1\n"), -1);
  EXPECT_EQ(pressureValue(5), 0.0);
  EXPECT_EQ(MOODL.get(), 1);
  ASSERT_EQ(pressure("PRESSURE LOAD, -2\n"), -1);
  EXPECT_EQ(MOODL.get(), 0);
  EXPECT_EQ(VFLAG.get(), 0);
  EXPECT_EQ(realField(rfld::PresElemLoadB).size(), 1);
  EXPECT_EQ(kVwerk.get(3), 0.75);  // kept
}

TEST_F(Loads, BlocksWithPressureOrVolumeLoadsPass) {
  for (const char* cards : {"PRESSURE LOAD, 1, 1\n1\n2.0\n-\nTIME STEP, 0.1\n-\n-\n",
                            "PRESSURE LOAD, 1, 1, 1, 0.5\n1\n2.0\n-\nTIME STEP, 0.1\n-\n-\n",
                            "VOLUME LOAD, 1\n1\nV\n1.0\n-\nTIME STEP, 0.1\n-\n-\n",
                            "PRESSURE LOAD, -2\n-\nVOLUME LOAD, -1\n-\nTIME STEP, 0.1\n-\n-\n"}) {
    SCOPED_TRACE(cards);
    SetUp();
    INKI = 3;
    job(cards);
    EXPECT_EQ(stopStatusOf([] { EININK(); }), -1) << messages();
    EXPECT_TRUE(contains(listing(), " ZEITSCHRITT")) << "the block was read to its end";
  }
}

}  // namespace
}  // namespace kovran::test
