#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_sets_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar IMELDE = vars::intVar("KONTAKT:IMELDE");
constexpr IntVar MAXITK = vars::intVar("KONTAKT:MAXITK");
constexpr RealVar VORDIS = vars::realVar("KONTAKT:VORDIS");
constexpr RealVar VERKRI = vars::realVar("KONTAKT:VERKRI");
constexpr RealVar PATFES = vars::realVar("KONTAKT:PATFES");
constexpr RealVar ECKFES = vars::realVar("KONTAKT:ECKFES");
constexpr RealVar NAKLOS = vars::realVar("KONTAKT:NAKLOS");
constexpr RealVar NOKKRI = vars::realVar("KONTAKT:NOKKRI");
constexpr RealVar DISTLM = vars::realVar("KONTAKT:DISTLM");
constexpr LogVar KNTSWC = vars::logVar("KONTAKT:KNTSWC");
constexpr arrays::IntArray KONTAB{arrays::arrayAt("KONTAKT:KONTAB")};

class ContactCard : public ToolSetsTest {
 protected:
  int contact(const std::string& cards, int32_t given = 1) { return read(cards, KONTAP, given); }
  // The rows of the rigid/deformable table, one vector of tools per node.
  static std::vector<std::vector<int32_t>> rows() {
    std::vector<std::vector<int32_t>> r;
    const FieldView<int32_t> s = intField(ifld::FieldI62), t = intField(ifld::FieldI63);
    for (int64_t n = 1; n + 1 <= s.size(); ++n) {
      r.emplace_back();
      for (int32_t k = s(n); k < s(n + 1); ++k) r.back().push_back(t(k));
    }
    return r;
  }
};

TEST_F(ContactCard, FirstBlockDefaults) {
  struct Case {
    int32_t membrn, memtyp, maxitk;
    double nokkri;
  };
  for (const Case& c : {Case{0, 1, 10, 0.0}, Case{1, 1, 2, 5.0}, Case{1, 0, 10, 5.0}}) {
    SetUp();
    vars::intVar("ELEMTYP:MEMBRN").set(c.membrn);
    vars::intVar("MEMBRAN:MEMTYP").set(c.memtyp);
    KONTAB.fill(0);
    IDAFL(1, ifld::FieldI62, 5, 1);
    IDAFL(1, ifld::FieldI63, 3, 1);
    const int32_t starts[] = {1, 2, 2, 3, 3};
    for (int n = 1; n <= 5; ++n) intField(ifld::FieldI62)(n) = starts[n - 1];
    intField(ifld::FieldI63)(1) = 2, intField(ifld::FieldI63)(2) = 3;
    ASSERT_EQ(contact("", 0), -1) << messages();
    EXPECT_EQ(IMELDE.get(), 2);
    EXPECT_EQ(MAXITK.get(), c.maxitk);
    EXPECT_EQ(VORDIS.get(), 0.25);
    EXPECT_EQ(NOKKRI.get(), c.nokkri);
    EXPECT_EQ(VERKRI.get(), -0.25);
    EXPECT_DOUBLE_EQ(PATFES.get(), M_PI / 2);
    EXPECT_DOUBLE_EQ(ECKFES.get() * 180.0 / M_PI, 269.0);
    EXPECT_EQ(KONTAB(1, 1), 1);
    EXPECT_EQ(KONTAB(150, 7), 1) << "every pair of deformable sets is checked";
    EXPECT_EQ(rows(), (std::vector<std::vector<int32_t>>{{2}, {}, {3}, {}})) << "the rigid table is kept";
    EXPECT_TRUE(contains(listing(), " DIE KONTAKT-TABLES FUER STARR/DEF WERDEN NICHT MODIFIZIERT."));
  }
}

TEST_F(ContactCard, ConstraintData) {
  // A penetration of 0.5 is stored negative and echoed positive; blank fields keep.
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n0.5\n"), -1) << messages();
  EXPECT_EQ(VERKRI.get(), -0.5);
  EXPECT_TRUE(contains(listing(), std::string(" DURCHGEFUEHRT WIRD") + std::string(38, ' ') + ":  0.500000E+00"))
      << listing();
  EXPECT_DOUBLE_EQ(PATFES.get(), M_PI / 2);
  EXPECT_FALSE(KNTSWC.get());
  // The edge-contact switch reads DISTLM; without it DISTLM keeps.
  vars::intVar("INCITER:INKI").set(3);
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n,,, 1, 4.5\n"), -1) << messages();
  EXPECT_EQ(VERKRI.get(), -0.5);
  EXPECT_TRUE(KNTSWC.get());
  EXPECT_EQ(DISTLM.get(), 4.5);
  EXPECT_EQ(realField(rfld::NodeR163).rows(), 4);
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n,,,, 9.0\n"), -1) << messages();
  EXPECT_EQ(DISTLM.get(), 4.5);
}

TEST_F(ContactCard, ChecksOfTheDataCards) {
  struct Case {
    const char* cards;
    int number;  // 0: accepted
  };
  const Case cases[] = {
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n, , 180.0\n", 137},
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n, , 360.0\n", 0},
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n, 361.0\n", 136},
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n-0.1\n", 131},
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 1\n,,, 2\n", 135},
      {"CONTROL, 1\n5\nRELEASE, 0\nCONSTRAIN, 0\n", 0},
      {"CONTROL, 1\n7\nRELEASE, 0\nCONSTRAIN, 0\n", 130},
      {"CONTROL, 1\n, 0\nRELEASE, 0\nCONSTRAIN, 0\n", 131},
      {"CONTROL, 1\n,, 6.0\nRELEASE, 0\nCONSTRAIN, 0\n", 132},
      {"CONTROL, 1\n,, -1.0\nRELEASE, 0\nCONSTRAIN, 0\n", 53},
      {"CONTROL, 2\n", 129},
      {"CONTROL, 0\nRELEASE, 1\n-1.0\nCONSTRAIN, 0\n", 131},
      {"CONTROL, 0\nRELEASE, 1\n, 1.5\nCONSTRAIN, 0\n", 133},
      {"CONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, -2\n", 134},
      {"KONTROL, 0\n", 5},
      {"CONTROL, 0\nLOESE, 0\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    const int st = contact(std::string("CONTACT\n") + c.cards);
    if (c.number == 0) {
      EXPECT_EQ(st, -1) << messages();
    } else {
      EXPECT_EQ(st, 6);
      EXPECT_EQ(number(), c.number) << messages();
    }
  }
}

TEST_F(ContactCard, RigidDeformableRows) {
  // Two tools, each with its node list; a node listed twice gets its tool twice, the
  // later tool stands first in a row.
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, 2\nSTEMPEL\n1 3 3\nMATRIZE DIE\n3 4\n"), -1)
      << messages();
  EXPECT_EQ(rows(), (std::vector<std::vector<int32_t>>{{1}, {}, {2, 1, 1}, {2}}));
  EXPECT_TRUE(contains(listing(), " KEINE KONTAKTPRUEFUNG ZWISCHEN 1 3 3\n UND DAS STARRE WERKZEUG STEMPEL\n"))
      << listing();
  // NBLOC1 -1 empties the rows, 0 keeps them.
  vars::intVar("INCITER:INKI").set(2);
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, 0\n"), -1);
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_EQ(rows()[2].size(), 3u);
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, -1\n"), -1);
  EXPECT_EQ(rows(), (std::vector<std::vector<int32_t>>(4)));
  EXPECT_EQ(intField(ifld::FieldI63).size(), 1);
  // An unknown tool name is input error 56.
  EXPECT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, 1\nHAMMER\n1\n"), 6);
  EXPECT_EQ(number(), 56);
}

TEST_F(ContactCard, RowsOfOnePassMatchInsertingOneByOne) {
  // The rows of the one-pass build against the rows of inserting node after node.
  const int32_t nodes = 7;
  IDAFL(1, ifld::FieldI62, nodes + 1, 1);
  for (int32_t& v : intField(ifld::FieldI62).span()) v = 1;
  std::vector<int32_t> entries;
  std::vector<std::vector<int32_t>> expect(nodes + 1);
  const std::vector<std::vector<int32_t>> lists = {{3, 1, 3, 7}, {2, 3}, {7, 7, 1}};
  for (size_t p = 0; p < lists.size(); ++p) {
    const int32_t tool = int32_t(p) + 4;
    for (int32_t n : lists[p]) expect[size_t(n)].insert(expect[size_t(n)].begin(), tool);
    load_steps::addToolRows(intField(ifld::FieldI62), entries, lists[p], tool);
  }
  const FieldView<int32_t> s = intField(ifld::FieldI62);
  for (int32_t n = 1; n <= nodes; ++n) {
    std::vector<int32_t> row(entries.begin() + (s(n) - 1), entries.begin() + (s(n + 1) - 1));
    EXPECT_EQ(row, expect[size_t(n)]) << "node " << n;
  }
}

TEST_F(ContactCard, DeformablePairs) {
  vars::intVar("NAKSET").set(2);
  kBodyNames.set(2, "ZWEITES");
  ASSERT_EQ(contact("CONTACT\nCONTROL, 0\nRELEASE, 0\nCONSTRAIN, 0, 0, 1\nBLECH\nZWEITES\n"), -1) << messages();
  EXPECT_EQ(KONTAB(1, 2), 0);
  EXPECT_EQ(KONTAB(2, 1), 0);
  EXPECT_EQ(KONTAB(1, 1), 1);
  EXPECT_TRUE(vars::logVar("SETINFO:DEFTAB").get());
  EXPECT_TRUE(contains(listing(), " KEINE KONTAKTPRUEFUNG ZWISCHEN BLECH\n UND ZWEITES\n")) << listing();
  // A later block without the table keeps it.
  vars::intVar("INCITER:INKI").set(5);
  ASSERT_EQ(contact("", 0), -1);
  EXPECT_EQ(KONTAB(1, 2), 0);
  EXPECT_TRUE(vars::logVar("SETINFO:DEFTAB").get());
}

}  // namespace
}  // namespace kovran::test
