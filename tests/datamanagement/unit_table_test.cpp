#include "datamanagement/unit_table.h"

#include <gtest/gtest.h>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "messages/card_reader.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

using test::MessageFile;

void freshTable(word_t capacity = 70) {
  Dms::clear();
  DMUINI(7, 32768, 64, capacity);
  TRCINI(7);
}

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

}  // namespace

TEST(UnitTable, InitialisationKeepsMemoryWordsAndSetsItsOwn) {
  Dms::clear();
  for (int i = 1; i <= 100; ++i) Dms::word(i) = 99;
  DMUINI(7, 32768, 64, 70);
  EXPECT_EQ(Dms::word(hdr::MEMINT), 99);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), 99);
  EXPECT_EQ(Dms::word(hdr::MAXC), 0);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(Dms::word(hdr::MSGDEV), 7);
  EXPECT_EQ(Dms::word(hdr::TRCDEV), 7);
  EXPECT_EQ(Dms::word(hdr::LENREC), 32768);
  EXPECT_EQ(Dms::word(hdr::TERM), 0);
  EXPECT_EQ(Dms::word(hdr::PRINT), 0);
  EXPECT_EQ(Dms::word(hdr::LENUNT), 1030);
  EXPECT_EQ(Dms::word(hdr::MAXUNT), 70);
  EXPECT_EQ(Dms::word(hdr::NUMUNT), 0);
  EXPECT_EQ(Dms::word(hdr::IUNTAB), 165);
  EXPECT_EQ(Dms::word(hdr::IDMINI), 1);
}

TEST(UnitTable, DefinitionAndLookupErrors) {
  struct Case {
    const char* what;
    void (*run)();
    word_t nr;
    const char* routine;
    const char* line;
    bool lists;
  };
  const Case cases[] = {
      {"nine characters", [] { DMDEF("ABCDEFGHI", 1); }, 3, "DMDEF ", " NAME GIVEN IS ABCDEFGHI", false},
      {"same name before same unit", [] { DMDEF("IKEIN", 95); DMDEF("IKEIN", 95); }, 4, "DMDEF ",
       " DEVICE NAME ALREADY DEFINED - IKEIN", true},
      {"same unit", [] { DMDEF("IKEIN", 95); DMDEF("IKNEW", 95); }, 5, "DMDEF ",
       " UNIT NUMBER ALREADY DEFINED - IKNEW", true},
      {"unknown name", [] { DMGET("IKNONE"); }, 6, "DMGET", " DEVICE NAME NOT YET DEFINED - IKNONE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageFile msg{"units"};
    freshTable();
    EXPECT_EQ(test::stopStatusOf(c.run), 6);
    std::string t = msg.text();
    EXPECT_TRUE(contains(t, std::string(80, '=') + "\n DM-SYSTEM  : MESSAGE NUMBER" + fmt::I(c.nr, 3) +
                                "  PROGRAM UNIT " + c.routine + "\n"))
        << t;
    EXPECT_TRUE(contains(t, std::string(c.line) + "\n")) << t;
    EXPECT_EQ(contains(t, " LIST  OF  ALL  UNIT  NUMBERS  AFTER  " + std::string(c.routine) + "\n"), c.lists) << t;
  }
}

TEST(UnitTable, FullTableStopsWithSevenAndKeepsItsEntries) {
  MessageFile msg{"units"};
  freshTable(3);
  DMDEF("U1", 1);
  DMDEF("U2", 2);
  DMDEF("U3", 3);
  int64_t after = 165 + 3 * 1030;
  Dms::word(after) = 4711;
  EXPECT_EQ(test::stopStatusOf([] { DMDEF("U4", 4); }), 6);
  EXPECT_TRUE(contains(msg.text(), " NO MEMORY TO DEFINE UNIT NUMBER - U4\n"));
  EXPECT_EQ(Dms::word(hdr::NUMUNT), 3);
  EXPECT_EQ(Dms::word(after), 4711);
  EXPECT_EQ(DMGET("U3"), 3);
}

TEST(UnitTable, ErrdevFallsBackToStandardOutput) {
  freshTable();
  word_t u = 0;
  DMGET("ERRDEV", u);
  EXPECT_EQ(u, 6);
}

TEST(UnitTable, FileNamesByMode) {
  freshTable();
  DMDEF("IKA", 41);
  struct Case {
    const char* file;
    const char* mode1;
    const char* mode2;
  };
  const Case cases[] = {
      {"/home/job/erg/result.dat", "result.dat", "erg/result.dat"},
      {"plain.dat", "plain.dat", "plain.dat"},
      {"dir/file.dat", "file.dat", "dir/file.dat"},
      {"C:\\runs\\out\\a.res", "a.res", "out\\a.res"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string f = c.file;
    UNTNAM(-2, 41, f);
    EXPECT_EQ(UNTNAM(41, 0), c.file);
    EXPECT_EQ(UNTNAM(41, 1), c.mode1);
    EXPECT_EQ(UNTNAM(41, 2), c.mode2);
  }
  std::string name = "keep";
  UNTNAM(0, 99, name);
  EXPECT_EQ(name, "unknown");
  name = "keep";
  UNTNAM(-2, 99, name);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(Dms::word(unitEntryByName("IKA") + ute::OPEN), 4);  // each recorded name counts
}

TEST(UnitTable, OpenCloseCountAndListing) {
  MessageFile msg{"units"};
  freshTable();
  DMDEF("IKA", 41);
  DMDEF("IKOUT", 6);
  std::string file = (msg.dir() / "a.txt").string();
  DMOPEN(41, file, "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  EXPECT_TRUE(rio::isOpen(41));
  rio::writeLine(41, "x");
  cardState().lineCount[41] = 12;
  DMCLOSE(41, "KEEP");
  DMCLOSE(6, "KEEP");  // standard output is never closed and not counted
  EXPECT_EQ(Dms::word(unitEntryByName("IKOUT") + ute::CLOSE), 0);
  EXPECT_TRUE(msg.dir().has("a.txt"));
  DMOPEN(41, file, "OLD", "F", "S", 0);
  DMCLOSE(41, "DELETE");
  EXPECT_FALSE(msg.dir().has("a.txt"));
  UNTLST("TEST");
  cardState().lineCount[41] = 0;
  std::string t = msg.text();
  std::string expect = "\n" + std::string(48, '=') + "\n LIST  OF  ALL  UNIT  NUMBERS  AFTER  TEST\n" +
                       std::string(48, '-') + "\n COUNT  NAME    UNIT  OPEN CLOSE   ICALL POINTER  FILE\n" +
                       std::string(48, '.') + "\n     1  IKA       41     2     2       0      12  " + file +
                       "\n     2  IKOUT      6     0     0       0       0   \n\n";
  EXPECT_EQ(t, expect);
}

TEST(UnitTable, OpenOfAMissingOldFileIsRefusedBeforeTheOpen) {
  MessageFile msg{"units"};
  freshTable();
  DMDEF("IKEIN", 95);
  std::string file = (msg.dir() / "missing.dat").string();
  EXPECT_EQ(test::stopStatusOf([&] { DMOPEN(95, file, "OLD", "FORMATTED", "SEQUENTIAL", 0); }), 6);
  EXPECT_FALSE(rio::isOpen(95));
  std::string t = msg.text();
  EXPECT_TRUE(contains(t, "\n\n " + std::string(78, '*') + "\n FATAL ERROR REPORTED BY SUBROUTINE DMOPEN\n" +
                              "The following required file does not exist :\n " + file + "\n " +
                              std::string(78, '*') + "\n"))
      << t;
  EXPECT_EQ(Dms::word(unitEntryByName("IKEIN") + ute::OPEN), 0);
}

TEST(UnitTable, ScratchOpenRecordsTheSymbolicName) {
  freshTable();
  DMDEF("SCRATCH", 67);
  DMOPEN(67, "SCRATCH", "SCRATCH", "UNFORMATTED", "SEQUENTIAL", 0);
  EXPECT_TRUE(rio::isOpen(67));
  EXPECT_EQ(UNTNAM(67, 0), "SCRATCH");
  DMCLOSE(67, "DELETE");
}
