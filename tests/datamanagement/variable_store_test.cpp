#include "datamanagement/variable_store.h"

#include <gtest/gtest.h>

#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using test::MessageFile;

// A bare area with a small variable store: 3 variables, 2 blocks.
void smallStore(word_t nvar, word_t nblk) {
  Dms::clear();
  Dms::word(hdr::MAXC) = (word_t)kDmsWords;
  Dms::word(hdr::LENHDR) = 100;
  Dms::word(hdr::MSGDEV) = 7;
  Dms::word(hdr::ParallelSwitch) = 1;
  VMINIT(nvar, nblk);
}

}  // namespace

TEST(VariableStore, DuplicateInOneBlockIsErrorSixButTwoBlocksMayShareAName) {
  MessageFile msg{"vmstore"};
  startupDataBase();
  EXPECT_NE(VMIDIR("MATHIL48:R00"), VMIDIR("MATBAR89:R00"));
  VMBLOK("EXTRA", 2);
  VMSETN("R00", 1.0);
  EXPECT_EQ(test::stopStatusOf([] { VMSETN("R00", 2.0); }), 6);
  std::string t = msg.text();
  EXPECT_NE(t.find(">>> VM-SYSTEM : ERROR NUMBER  6   PROGRAM UNIT VMSETN\n\n VARIABLE R00 ALREADY DEFINED\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find(">> VM-SYSTEM STATUS REPORT : LIST OF VARIABLES AFTER AT ERROR VMS006"), std::string::npos);
  EXPECT_NE(t.find("\n VMSETN\n"), std::string::npos);  // the stop text
}

TEST(VariableStore, BlockErrorsNameTheRightBlock) {
  struct Case {
    const char* what;
    void (*run)();
    const char* line;
  };
  const Case cases[] = {
      {"define while open", [] { VMBLOK("FIRST", 2); VMBLOK("SECOND", 2); }, " BLOCK FIRST    MUST BE CLOSED FIRST"},
      {"define twice", [] { VMBLOK("FIRST", 2); VMBLOK("FIRST", 0); VMBLOK("FIRST", 2); }, " BLOCK FIRST ALREADY DEFINED"},
      {"close none", [] { VMBLOK("NONE", 0); }, " THERE IS NO OPEN BLOCK NONE"},
      {"open unknown", [] { VMBLOK("NONE", 1); }, " CANNOT TRACE PATH : NONE"},
      {"unknown mode", [] { VMBLOK("X", 5); }, " UNDEFINED OPERATION - OP=       5"},
      {"trace unknown block", [] { VBTRAC("NOBLOCK", 1); }, " CANNOT TRACE PATH : NOBLOCK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageFile msg{"vmstore"};
    smallStore(10, 4);
    EXPECT_EQ(test::stopStatusOf(c.run), 6);
    EXPECT_NE(msg.text().find(std::string(c.line) + "\n"), std::string::npos) << msg.text();
  }
}

TEST(VariableStore, LookupByNamePathAndGlobal) {
  startupDataBase();
  word_t eps1 = VMIDIR("MACHZAHL:EPS1");
  EXPECT_EQ(eps1, 280000 - 8 * 2 + 1);
  EXPECT_EQ(VMIDIR("EPS1"), 0);  // serial code: an unqualified name finds only globals
  EXPECT_EQ(VMIDIR(":EXIERR"), 274241 + 8 * 14);
  EXPECT_EQ(VMIDIR("EXIERR"), 274241 + 8 * 14);
  EXPECT_EQ(VMIDIR("NOBLOCK:EPS1"), 0);
  EXPECT_EQ(VMIDIR("GLSTEUR:EPS1"), 0);
  Dms::word(hdr::ParallelSwitch) = 4;
  EXPECT_EQ(VMIDIR("EPS1"), eps1);
  EXPECT_EQ(VMIDIR("R00"), VMIDIR("MATHIL48:R00"));  // the first block that has it
  Dms::word(hdr::ParallelSwitch) = 1;
}

TEST(VariableStore, TraceFlags) {
  MessageFile msg{"vmstore"};
  startupDataBase();
  auto flag = [](const char* path) { return Dms::word(VMIDIR(path) + vme::TRACE); };
  VARTRC("NOSUCHVAR", 1);
  EXPECT_EQ(msg.text(), "");
  VARTRC("MACHZAHL:PI", 1);
  EXPECT_EQ(flag("MACHZAHL:PI"), 1);
  VBTRAC("MACHZAHL", 0);
  EXPECT_EQ(flag("MACHZAHL:PI"), 0);

  DMSPAR(2, 0);
  EXPECT_EQ(flag(":PRSNAME"), 1);
  EXPECT_EQ(flag("MACHZAHL:PI"), 0);
  DMSPAR(2, 1);
  EXPECT_EQ(flag("MACHZAHL:SLASH"), 1);
  EXPECT_EQ(flag("GLSTEUR:LASTPL"), 0);
  DMSPAR(3, 660);
  EXPECT_EQ(flag("CPUTIME:CPUTIM"), 1);
  DMSPAR(2, 999);
  EXPECT_EQ(flag("INCITER:ITEI"), 1);
  DMSPAR(0, 5);
  DMSPAR(1, 7);
  EXPECT_EQ(Dms::word(vmw::TRCBLK), 5);
  EXPECT_EQ(Dms::word(vmw::TRCVAR), 7);
}

TEST(VariableStore, StatusReportLines) {
  MessageFile msg{"vmstore"};
  smallStore(10, 4);
  VMSETN("GINT", (word_t)-42);
  VMSETL("GLOG", -1);  // stored as 1, printed T
  VMBLOK("BLK", 2);
  VMSETN("R", 2.5);
  VMSETN("C", "ABCDEFGHIJ");
  VMBLOK("BLK", 0);
  VMBLOK("EMPTY", 2);
  VMBLOK("EMPTY", 0);
  EXPECT_EQ(Dms::word(VMIDIR("GLOG") + 2), 1);
  VMLIST("TEST");
  std::string t = msg.text();
  int64_t g = 280000 - 80 + 1;  // first global slot
  int64_t b = 280000 - 80 - 40 + 1;
  std::string expect =
      "\n" + std::string(65, '=') + "\n>> VM-SYSTEM STATUS REPORT : LIST OF VARIABLES AFTER TEST\n" +
      std::string(65, '=') + "\n\n   G L O B A L     V A R I A B L E S\n" + std::string(48, '-') +
      "\n COUNT    NAME          TYPE               VALUE         1         0\n" + std::string(48, '.') +
      "\n     1  GINT       INTEGER*4                 -42         0    " + std::to_string(g + 2) +
      "\n     2  GLOG         logical                   T         0    " + std::to_string(g + 10) + "\n\n" +
      std::string(48, '=') + "\n           BLOCK    BLK      NR.:  1   GLOBAL\n" + std::string(48, '-') +
      "\n COUNT    NAME          TYPE               VALUE         0    " + std::to_string(b) + "\n" +
      std::string(48, '.') + "\n     3  R             DOUBLE      2.50000000E+00         0    279995" +
      "\n     4  C             CHAR*8            ABCDEFGH         0    279987\n\n" + std::string(48, '=') +
      "\n           BLOCK    EMPTY    NR.:  2   GLOBAL\n \n";
  EXPECT_EQ(t, expect);
}

TEST(VariableStore, AddingToAnEarlierBlockMovesTheLaterOnes) {
  smallStore(10, 4);
  VMBLOK("A", 2);
  VMSETN("A1", (word_t)11);
  VMBLOK("A", 0);
  VMBLOK("B", 2);
  VMSETN("B1", (word_t)21);
  VMSETN("B2", (word_t)22);
  VMBLOK("B", 0);
  VMBLOK("A", 1);
  VMSETN("A2", (word_t)12);
  VMBLOK("A", 0);
  EXPECT_EQ(VMIDIR("A:A1"), 279993);
  EXPECT_EQ(VMIDIR("A:A2"), 279985);
  EXPECT_EQ(Dms::word(VMIDIR("B:B1") + 2), 21);
  EXPECT_EQ(Dms::word(VMIDIR("B:B2") + 2), 22);
  EXPECT_EQ(Dms::word(VMIDIR("A:A2") + 2), 12);
  EXPECT_EQ(VMIDIR("B:B2"), 279969);
  EXPECT_EQ(Dms::word(vmw::BOTTOM), 279968);
  EXPECT_EQ(Dms::word(VMIDIR("B:B1") + vme::NUMBER), 2);
  EXPECT_EQ(Dms::word(VMIDIR("A:A2") + vme::NUMBER), 4);
}

TEST(VariableStore, FullStoreStopsWithErrorElevenAndWritesNothingBeyond) {
  MessageFile msg{"vmstore"};
  smallStore(3, 2);
  int64_t first = Dms::word(vmw::DIRFIRST);
  ASSERT_EQ(first, 280000 - 24 - 20 + 1);
  Dms::word(first - 1) = 0x5A5A5A5A;  // just below the store
  VMSETN("G1", (word_t)1);
  VMBLOK("B", 2);
  VMSETN("B1", (word_t)2);
  VMSETN("B2", (word_t)3);  // the region is now full: 3 entries of 8 words
  EXPECT_EQ(test::stopStatusOf([] { VMSETN("B3", (word_t)4); }), 6);
  EXPECT_EQ(Dms::word(first - 1), 0x5A5A5A5A);
  EXPECT_EQ(Dms::word(VMIDIR(":G1") + 2), 1);
  std::string t = msg.text();
  EXPECT_NE(t.find(" Please enlarge the number of VARIABLES and BLOCKS\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" CONTINUE OPERATION VASHFT\n"), std::string::npos);
  EXPECT_NE(t.find("\n VMSETN\n"), std::string::npos);

  // A full block directory stops as well instead of trying again for ever.
  MessageFile msg2;
  smallStore(2, 1);  // 10 directory words: room for one block
  VMBLOK("B1", 2);
  VMBLOK("B1", 0);
  EXPECT_EQ(test::stopStatusOf([] { VMBLOK("B2", 2); }), 6);
  EXPECT_NE(msg2.text().find(" CONTINUE OPERATION VMSHFT\n"), std::string::npos);
  EXPECT_EQ(Dms::word(vmw::NBLK) <= 2, true);
}

TEST(VariableStore, InitialisationWordsAndNoRoom) {
  Dms::clear();
  Dms::word(hdr::MAXC) = (word_t)kDmsWords;
  Dms::word(hdr::LENHDR) = 100;
  Dms::word(hdr::IDATA) = 72264;  // even: made odd
  Dms::word(hdr::IAMINI) = 1;
  Dms::word(hdr::IDIR) = 280001;
  VMINIT(720, 40);
  EXPECT_EQ(Dms::word(hdr::IDATA), 72265);
  EXPECT_EQ(Dms::word(vmw::DIRFIRST), 273841);
  EXPECT_EQ(Dms::word(vmw::VARFIRST), 274241);
  EXPECT_EQ(Dms::word(vmw::BOTTOM), 280000);
  EXPECT_EQ(Dms::word(vmw::TRCBLK), -1);
  EXPECT_EQ(Dms::word(vmw::LABEL), 2);
  EXPECT_EQ(Dms::word(hdr::IDIR), 273841);
  EXPECT_EQ(Dms::word(hdr::MAXUSE), 78424);

  MessageFile msg{"vmstore"};
  Dms::clear();
  Dms::word(hdr::MAXC) = 1000;
  Dms::word(hdr::LENHDR) = 100;
  Dms::word(hdr::IDATA) = 501;
  Dms::word(hdr::MSGDEV) = 7;
  EXPECT_EQ(test::stopStatusOf([] { VMINIT(100, 10); }), 6);
  EXPECT_NE(msg.text().find(" ABSOLUTELY NO SPACE IN BLANK COMMON\n LENGTH SHOULD BE FAR MORE THAN"),
            std::string::npos);
}

TEST(VariableStore, OpenAfterDefineKeepsTheNewBlockAndAnOpenAfterCloseLooksItUp) {
  smallStore(10, 4);
  VMBLOK("FIRST", 2);
  VMSETN("F1", (word_t)1);
  VMBLOK("FIRST", 0);
  VMBLOK("SECOND", 2);
  VMBLOK("FIRST", 1);  // right after the define: SECOND stays open
  EXPECT_EQ(Dms::word(vmw::OPENBLK), VMBIDX("SECOND"));
  VMSETN("S1", (word_t)2);
  EXPECT_EQ(VMIDIR("S1"), VMIDIR("SECOND:S1"));  // unqualified: searched in the open block
  VMBLOK("X", 0);  // close does not compare the name
  VMBLOK("THIRD", 2);
  VMBLOK("THIRD", 0);
  VMBLOK("FIRST", 1);  // defined, closed, then opened: an ordinary open
  EXPECT_EQ(Dms::word(vmw::OPENBLK), VMBIDX("FIRST"));
  EXPECT_EQ(VMIDIR("F1"), VMIDIR("FIRST:F1"));
  EXPECT_EQ(VMIDIR("S1"), 0);
  VMBLOK("FIRST", 0);
}
