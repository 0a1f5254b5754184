#include "Dafeld/data_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

// The fixed table words are where the start-up definitions of block DAFELD put them.
constexpr bool tablesAtTheirArrays() {
  const char* names[kFieldFamilies][4] = {{"DAFELD:IDATLK", "DAFELD:IDATLA", "DAFELD:IDATLZ", "DAFELD:IDATLS"},
                                          {"DAFELD:IDATIK", "DAFELD:IDATIA", "DAFELD:IDATIZ", "DAFELD:IDATIS"},
                                          {"DAFELD:IDATRK", "DAFELD:IDATRA", "DAFELD:IDATRZ", "DAFELD:IDATRS"},
                                          {"DAFELD:IDATDK", "DAFELD:IDATDA", "DAFELD:IDATDZ", "DAFELD:IDATDS"}};
  for (int i = 0; i < kFieldFamilies; ++i) {
    const FieldTableWords& w = kFieldTableWords[i];
    int64_t words[4] = {w.k, w.a, w.z, w.s};
    for (int t = 0; t < 4; ++t) {
      arrays::ArrayPos p = arrays::arrayPos(names[i][t]);
      if (p.first != words[t] || p.rows != fieldCount(FieldFamily(i))) return false;
    }
  }
  return true;
}
static_assert(tablesAtTheirArrays());

// The data base of a start-up with small pools that can grow.
class Fields : public ::testing::Test {
 protected:
  void SetUp() override { bringUp(); }
  void TearDown() override { Dms::word(hdr::AbortFlag) = 0; }
  static void bringUp(int32_t debug = 0) {
    DataBaseSetup setup;
    setup.debug = debug;
    startupDataBase(setup);
    test::freshDataFields(20000);
  }
};

template <class F>
std::string messagesOf(F fn, int* status = nullptr) {
  testing::internal::CaptureStderr();
  int st = test::stopStatusOf(fn);
  if (status) *status = st;
  return testing::internal::GetCapturedStderr();
}

// Tables agree with the pool entries for every field of every family.
void expectTablesMatchEntries() {
  for (int i = 0; i < kFieldFamilies; ++i) {
    FieldFamily f = FieldFamily(i);
    for (int32_t n = 1; n <= fieldCount(f); ++n) {
      FieldEntry e = fieldEntry(f, n);
      ASSERT_EQ(fieldStart(f, n), e.address) << familyName(f) << " " << n;
      ASSERT_EQ(fieldRows(f, n), e.rows) << familyName(f) << " " << n;
      ASSERT_EQ(fieldCols(f, n), e.cols) << familyName(f) << " " << n;
    }
  }
}

}  // namespace

TEST_F(Fields, SetUpLeavesEveryFieldReleasedWithItsIdentifier) {
  expectTablesMatchEntries();
  for (int i = 0; i < kFieldFamilies; ++i) {
    FieldFamily f = FieldFamily(i);
    int32_t ident = (f == FieldFamily::Integer || f == FieldFamily::Real) ? 1 : 0;
    for (int32_t n = 1; n <= fieldCount(f); ++n) {
      EXPECT_EQ(fieldRows(f, n), 1);
      EXPECT_EQ(fieldCols(f, n), 1);
      EXPECT_EQ(fieldIdent(f, n), ident);
    }
  }
  // The tables are the DAFELD arrays at their fixed words.
  EXPECT_EQ(&fieldIdent(FieldFamily::Boolean, 1), &Dms::word(76421));
  EXPECT_EQ(&fieldStart(FieldFamily::Integer, 220), &Dms::word(77061 + 219));
  EXPECT_EQ(&fieldCols(FieldFamily::Temporary, 20), &Dms::word(78621 + 19));
  // Entries named by number and type, real temporaries 8-byte aligned in their words.
  EXPECT_EQ(fieldEntryName(12, "INT"), "  12 INT");
  EXPECT_EQ(fieldStart(FieldFamily::Temporary, 11) % 2, 1);
  int64_t s;
  int32_t r, c;
  TDALOC("R", 10, s, r, c);
  EXPECT_EQ(r * c, 1);
}

TEST_F(Fields, DefinitionMovesOnlyTheFieldsBehindIt) {
  IDAFL(-1, 5, 3, 2);
  auto f5 = intField(5);
  for (int i = 1; i <= 6; ++i) f5(i) = 10 * i;
  int64_t before5 = f5.start();
  int64_t before4 = fieldStart(FieldFamily::Integer, 4);
  IDAFL(-1, 3, 100, 1);
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 4), before4 + 100 - 2);  // 1 word grew to 100, even totals
  EXPECT_GT(f5.start(), before5);
  EXPECT_EQ(f5(2, 2), 50);  // the view reads the new start
  expectTablesMatchEntries();

  // The last field moves nothing else.
  int64_t b219 = fieldStart(FieldFamily::Integer, 219);
  IDAFL(-1, 220, 50, 4);
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 219), b219);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 220), 50);
  expectTablesMatchEntries();

  // The present size again: only the identifier changes.
  int64_t b6 = fieldStart(FieldFamily::Integer, 6);
  IDAFL(7, 5, 3, 2);
  EXPECT_EQ(fieldIdent(FieldFamily::Integer, 5), 7);
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 6), b6);
  EXPECT_EQ(f5(6), 60);

  // Release.
  IDAFL(-1, 5, 1, 1);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 5), 1);
  EXPECT_EQ(fieldIdent(FieldFamily::Integer, 5), 7);
  expectTablesMatchEntries();
}

TEST_F(Fields, FamiliesAndViews) {
  RDAFL(-1, rfld::NodeCoords, 4, 3);
  auto x = realField(rfld::NodeCoords);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) x(i, j) = i + 0.25 * j;
  EXPECT_EQ(x.column(2)[3], 4.5);
  EXPECT_EQ(x.row(3)[2], 3.75);
  EXPECT_EQ(x.span().size(), 12u);
  EXPECT_EQ(x.start() % 2, 1);  // reals start at odd words

  TDAFL(-1, tfld::ElemGroupStateOld, 5, 1);
  TDAFL(-1, tfld::ElemD1, 7, 1);  // in front of field 11: moves it
  auto t11 = tempRealField(tfld::ElemGroupStateOld);
  t11(5) = 2.5;
  TDAFL(-1, tfld::NodeD2, 9, 1);
  EXPECT_EQ(t11(5), 2.5);
  LDAFL(-1, 100, 380, 1);
  logicalField(100)(380) = 1;
  EXPECT_EQ(logicalField(100).size(), 380);
  expectTablesMatchEntries();

  EXPECT_EQ(test::stopStatusOf([] { tempRealField(3); }), 6);
  EXPECT_DEATH(x(5, 1), "RGLOB");
}

// A table that lost a field's dimensions (the temporary pool's tables after an image
// load) takes them back from the pool when the field is defined with them again.
TEST_F(Fields, DefinitionWithThePoolsDimensionsMendsTheTable) {
  TDAFL(-1, tfld::ElemD1, 7, 1);
  const int64_t start = fieldStart(FieldFamily::Temporary, tfld::ElemD1);
  fieldRows(FieldFamily::Temporary, tfld::ElemD1) = 1;
  fieldCols(FieldFamily::Temporary, tfld::ElemD1) = 1;
  TDAFL(-1, tfld::ElemD1, 7, 1);
  EXPECT_EQ(tempIntField(tfld::ElemD1).rows(), 7);
  EXPECT_EQ(tempIntField(tfld::ElemD1).cols(), 1);
  EXPECT_EQ(fieldStart(FieldFamily::Temporary, tfld::ElemD1), start);
  expectTablesMatchEntries();
}

// IDAFLU / RDAFLU: values kept at (row, column) or in linear order.
TEST_F(Fields, RedimensionKeepingContents) {
  struct Case {
    int32_t r, c;
    std::vector<int32_t> expect;
  };
  // Start 3 x 2 with 1..6 (column-major).
  const Case cases[] = {
      {4, 3, {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}},
      {3, 5, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {6, 1, {1, 2, 3, 4, 5, 6}},
      {2, 2, {1, 2, 4, 5}},
      {2, 1, {1, 2}},
  };
  for (const Case& c : cases) {
    IDAFL(-1, 40, 1, 1);
    IDAFL(-1, 40, 3, 2);
    IDAFL(-1, 41, 2, 2);  // a field behind, to be moved
    auto f = intField(40);
    for (int i = 1; i <= 6; ++i) f(i) = i;
    intField(41)(4) = 99;
    IDAFLU(-1, 40, c.r, c.c);
    ASSERT_EQ(f.rows(), c.r);
    ASSERT_EQ(f.cols(), c.c);
    std::vector<int32_t> got(f.span().begin(), f.span().end());
    EXPECT_EQ(got, c.expect) << c.r << " x " << c.c;
    EXPECT_EQ(intField(41)(4), 99);
  }
  RDAFL(-1, 50, 2, 2);
  auto r = realField(50);
  for (int i = 1; i <= 4; ++i) r(i) = i + 0.5;
  RDAFLU(-1, 50, 3, 3);
  EXPECT_EQ(r(2, 2), 4.5);
  EXPECT_EQ(r(3, 2), 0.0);
  EXPECT_EQ(r(1, 3), 0.0);
  expectTablesMatchEntries();
}

TEST_F(Fields, GrowthOfThePoolKeepsFieldsAndTables) {
  IDAFL(-1, 2, 10, 1);
  auto f2 = intField(2);
  for (int i = 1; i <= 10; ++i) f2(i) = i * i;
  int64_t len = Pools::length(PoolKind::I);
  IDAFL(-1, 1, 30000, 2);  // beyond the 20,000 words
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_GT(Pools::length(PoolKind::I), len);
  EXPECT_EQ(f2(10), 100);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 1), 30000);
  expectTablesMatchEntries();
  intField(1)(60000) = 5;
  IDAFLU(-1, 1, 30001, 3);
  EXPECT_EQ(intField(1)(30000, 2), 5);
  expectTablesMatchEntries();

  // Scratch fields behind the temporary block follow a growth of TGLOB too.
  int64_t s;
  TDADEF("I", 8, s, 4, 1);
  Pools::word(PoolKind::T, s + 3) = 44;
  TDAFL(-1, 16, 30000, 1);
  int32_t r, c;
  TDALOC("I", 8, s, r, c);
  EXPECT_EQ(Pools::word(PoolKind::T, s + 3), 44);
  TDADEF("I", 8, s, 1, 1);
}

// A non-zero identifier (or DEBUG above 3) clears the words a field gains; the words
// there held the end marks and data of the field behind it before.
TEST_F(Fields, GainedWordsClearedByIdentifier) {
  for (int32_t debug : {0, 4}) {
    bringUp(debug);
    for (int32_t ident : {1, 0}) {
      IDAFL(ident, 60, 2, 1);
      IDAFL(ident, 61, 4, 1);
      for (int i = 1; i <= 4; ++i) intField(61)(i) = 9;
      IDAFL(-1, 60, 8, 1);
      auto f = intField(60);
      bool zero = true;
      for (int i = 3; i <= 8; ++i) zero = zero && f(i) == 0;
      if (ident != 0 || debug > 3) EXPECT_TRUE(zero) << ident << " " << debug;
      IDAFL(-1, 60, 1, 1);
      IDAFL(-1, 61, 1, 1);
    }
  }
}

TEST_F(Fields, PendingErrorOnlyReleases) {
  IDAFL(-1, 9, 4, 4);
  Dms::word(hdr::AbortFlag) = -1;
  std::string m = messagesOf([] {
    IDAFL(-1, 9, 8, 8);
    IDAFL(-1, 10, 5, 1);
  });
  EXPECT_NE(m.find("IDAFL "), std::string::npos);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 9), 4);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 10), 1);
  messagesOf([] { IDAFL(-1, 9, 1, 1); });
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 9), 1);
  Dms::word(hdr::AbortFlag) = 0;
  expectTablesMatchEntries();
}

TEST_F(Fields, ScratchFields) {
  int64_t s1, s2;
  TDADEF("R", 8, s1, 3, 3);
  TDADEF("R", 9, s2, 2, 1);
  EXPECT_EQ(s1 % 2, 1);
  EXPECT_GT(s2, s1);
  int64_t s;
  int32_t r, c;
  TDALOC("R", 8, s, r, c);
  EXPECT_EQ(s, s1);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 3);
  {
    ScratchField w('I', 10, 6, 1);
    auto v = w.view<int32_t>();
    v(6) = 3;
    TDADEF("I", 7, s, 5, 1);  // in front: the view locates it again
    EXPECT_EQ(v(6), 3);
    TDADEF("I", 7, s, 1, 1);
  }
  TDALOC("I", 10, s, r, c);
  EXPECT_EQ(r * c, 1);
  TDADEF("R", 9, s, 1, 1);
  TDADEF("R", 8, s, 1, 1);
}

TEST_F(Fields, ResetAfterADataBaseLoad) {
  RDAFL(-1, 174, 2, 1);
  RDAFL(-1, 175, 2, 1);
  RDAFL(2, 176, 2, 1);
  RDAFL(4, 177, 2, 1);
  RDAFL(3, 178, 2, 1);
  IDAFL(0, 20, 2, 1);
  for (int32_t n = 174; n <= 178; ++n) realField(n)(1) = n;
  intField(20)(2) = 7;
  fieldIdent(FieldFamily::Real, 175) = 0;

  // REDUMP 1: even identifiers cleared, except real fields 175 and 176.
  IDAINI(-2);
  RDAINI(-2);
  EXPECT_EQ(realField(174)(1), 174.0);  // odd
  EXPECT_EQ(realField(175)(1), 175.0);
  EXPECT_EQ(realField(176)(1), 176.0);
  EXPECT_EQ(realField(177)(1), 0.0);
  EXPECT_EQ(realField(178)(1), 178.0);
  EXPECT_EQ(intField(20)(2), 0);
  // REDUMP 0: 175 and 176 cleared too.
  RDAINI(-1);
  EXPECT_EQ(realField(175)(1), 0.0);
  EXPECT_EQ(realField(176)(1), 0.0);
  EXPECT_EQ(realField(174)(1), 174.0);

  // The logical pool came back 1 x 1: DAFSYN(-1) defines it again from the tables.
  fieldRows(FieldFamily::Boolean, 4) = 6;
  fieldCols(FieldFamily::Boolean, 4) = 2;
  fieldRows(FieldFamily::Temporary, 13) = 9;
  // A temporary field defined in the run after the image was written (5 x 1 in the pool,
  // 1 x 1 in the image's tables) keeps its size, and its tables say so.
  TDAFL(0, 12, 5, 1);
  fieldRows(FieldFamily::Temporary, 12) = 1;
  DAFSYN(-1);
  EXPECT_EQ(fieldRows(FieldFamily::Temporary, 12), 5);
  EXPECT_EQ(fieldEntry(FieldFamily::Boolean, 4).rows, 6);
  EXPECT_EQ(fieldEntry(FieldFamily::Boolean, 4).cols, 2);
  EXPECT_EQ(fieldEntry(FieldFamily::Temporary, 13).rows, 9);
  expectTablesMatchEntries();
}

// The numbered reports: head, body, and whether the run stops.
TEST_F(Fields, Reports) {
  struct Case {
    std::function<void()> call;
    int status;
    std::string text;
  };
  const Case cases[] = {
      {[] { int64_t s; TDADEF("I", 11, s, 2, 1); }, 6,
       "\n FEHLER  AUS DER SUBROUTINE TDADEF\n Die gewaehlte Feldnummer darf nicht verwendet werden!\n"
       " --> NUMF =    11\n ERROR NUMBER --->         1"},
      {[] { int64_t s; TDADEF("X", 1, s, 2, 1); }, 6,
       " FEHLER  AUS DER SUBROUTINE TDADEF\n Die gewaehlte Kennnummer ist nicht erlaubt!\n --> KENNU =    88\n"},
      {[] { int64_t s; int32_t r, c; TDALOC("I", 0, s, r, c); }, 6, " FEHLER  AUS DER SUBROUTINE TDALOC\n"},
      {[] { IDAFL(-1, 0, 2, 2); }, 6, " FEHLER  AUS DER SUBROUTINE IDAFL\n Die gewaehlte Feldnummer"
                                      " darf nicht verwendet werden!\n --> NUMF =     0\n"},
      {[] { RDAFL(-1, -4, 2, 2); }, 6, " --> NUMF =    -4\n"},
      {[] { LDAFL(-1, 101, 2, 2); }, 6, " --> NUMF =   101\n"},
      {[] { TDAFL(-1, 21, 2, 2); }, 6, " FEHLER  AUS DER SUBROUTINE TDAFL\n"},
      {[] { IDAFLU(-1, 221, 2, 2); }, 6, " FEHLER  AUS DER SUBROUTINE IDAFLU\n"},
      {[] { IDAFL(16, 3, 2, 2); }, 6, " Die gewaehlte Kennnummer ist nicht erlaubt!\n --> KENNU =    16\n"},
      {[] { DAFFEH(13, "XYZ", 5); }, 6, " FEHLER  AUS DER SUBROUTINE XYZ\n Die gewaehlte Feldnummer darf"
                                        " nicht verwendet werden!\n --> NUMF =     5\n ERROR NUMBER --->        13"},
      {[] { DAFFEH(7, "CMIRALOC", 12000000); }, -1,
       "\n MELDUNG AUS DER SUBROUTINE CMIRALOC\n Der verfuegbare Speicher wurde erhoeht zu       12000000\n"
       " Die Analyse wird fortgesetzt.\n"},
      {[] { DAFFEH(6, "CMIRALOC", 5); }, -1, " WARNUNG AUS DER SUBROUTINE CMIRALOC\n Der erforderliche Speicher"
                                             " konnte nicht angelegt werden!\n Laenge des erforderlichen Speichers ="
                                             "              5\n"},
      {[] { DAFFEH(9, "CHK", 12); }, 6, " Fehler im Datenfeld    12\n Moeglicherweise wurden Feldgrenzen"
                                        " ueberschritten.\n Die Datenbasis ist inconsistent! PROGRAMM BEENDET !\n"},
      {[] { DAFFEH(10, "IGLOB", 3); }, 6, " Der angegebene Speicher konnte nicht freigegeben werden!\n"
                                          " Laenge des freizugebenden Speichers =              3\n"},
      {[] { DAFFEH(8, "X", 3); }, -1, " Das eventuell naechste verfuegbare Datenfeld ist :     3\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    std::string m = messagesOf(c.call, &status);
    EXPECT_EQ(status, c.status) << m;
    EXPECT_NE(m.find(c.text), std::string::npos) << m;
  }
}

TEST_F(Fields, WorkCopyThatCannotBeHadIsReport11) {
  IDAFL(-1, 30, 3, 2);
  setFieldWorkCopyFailure(true);
  int status = 0;
  std::string m = messagesOf([] { IDAFLU(-1, 30, 4, 4); }, &status);
  setFieldWorkCopyFailure(false);
  EXPECT_EQ(status, 6);
  EXPECT_NE(m.find(" FEHLER  AUS DER SUBROUTINE IDAFLU\n Der erforderliche Speicher konnte nicht angelegt werden!\n"
                   " Laenge des erforderlichen Speichers =              6\n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("ERROR NUMBER --->        11"), std::string::npos);
}

TEST(FieldTable, NamesAndLookups) {
  EXPECT_EQ(ifld::ElemNodes, 1);
  EXPECT_EQ(rfld::DofIterDisp, 33);
  EXPECT_EQ(tfld::NodeFramesOld, 18);
  EXPECT_EQ(fieldName(FieldFamily::Integer, 111), "StabElemNodes");
  EXPECT_EQ(fieldName(FieldFamily::Integer, 13), "integer field 13");
  const FieldInfo* e = fieldInfo(FieldFamily::Real, 62);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->nominalRows, "4*NAPAT");
  EXPECT_STREQ(e->nominalCols, "MXPRIS");
  EXPECT_STREQ(e->condition, "MOOKO");
  for (int i = 0; i < kFieldFamilies; ++i) {
    int32_t last = 0;
    for (const FieldInfo& f : fieldTable(FieldFamily(i))) {
      EXPECT_GT(f.number, last);
      EXPECT_LE(f.number, fieldCount(FieldFamily(i)));
      last = f.number;
    }
  }
}

// An index outside a view names the field, the index and the size, then stops (status 6).
TEST_F(Fields, IndexOutsideAViewNamesTheField) {
  IDAFL(-1, 5, 5, 2);
  RDAFL(-1, 7, 3, 1);
  struct Case {
    std::function<void()> touch;
    const char* line;
  } cases[] = {
      {[] { intField(5)(11); }, " FIELD    5 INT (IGLOB): index 11 outside 1..10"},
      {[] { intField(5)(0); }, " FIELD    5 INT (IGLOB): index 0 outside 1..10"},
      {[] { realField(7)(4); }, " FIELD    7 DBL (RGLOB): index 4 outside 1..3"},
      {[] { intField(5).column(3); }, " FIELD    5 INT (IGLOB): index 3 outside 1..10"},
  };
  for (const Case& c : cases) {
    int st = -1;
    const std::string msg = messagesOf(c.touch, &st);
    EXPECT_EQ(st, 6) << c.line;
    EXPECT_NE(msg.find(std::string(c.line) + "\n"), std::string::npos) << msg;
  }
}
