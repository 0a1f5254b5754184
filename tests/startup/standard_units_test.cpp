#include "startup/standard_units.h"

#include <gtest/gtest.h>

#include <regex>

#include <filesystem>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// A data base as start-up leaves it, names in a temporary directory, message file open.
class Units : public ::testing::Test {
 protected:
  Units() : dir_("stdunits") {}
  void SetUp() override {
    startupDataBase();
    setOpenerNames({path("job"), path("out"), path("rst"), "", ""});
    rio::close(7);
    rio::OpenSpec s;
    s.unit = 7;
    s.file = path("out.inf");
    s.status = rio::Status::Replace;
    ASSERT_EQ(rio::open(s), 0);
  }
  void TearDown() override {
    for (int u = 7; u <= 96; ++u)
      if (u != 5 && u != 6) rio::close(u);
    setOpenerNames({});
  }
  std::string path(const std::string& f) const { return (dir_ / f).string(); }
  std::string msg() {
    rio::flush(7);
    return dir_.read("out.inf");
  }
  word_t opens(const char* name) { return Dms::word(unitEntryByName(name) + ute::OPEN); }
  word_t closes(const char* name) { return Dms::word(unitEntryByName(name) + ute::CLOSE); }
  test::TempDir dir_;
};

}  // namespace

TEST_F(Units, TableAndHeaderAfterStartUp) {
  EXPECT_EQ(Dms::word(hdr::NUMUNT), 63);
  EXPECT_EQ(Dms::word(hdr::IUNTAB), 165);
  EXPECT_EQ(Dms::word(hdr::MSGDEV), 7);
  EXPECT_EQ(Dms::word(hdr::LENREC), 32768);
  EXPECT_EQ(Dms::key(165).trimmed(), "ERRDEV");
  EXPECT_EQ(Dms::word(167), 7);
  EXPECT_EQ(Dms::key(165 + 62 * 1030).trimmed(), "IKREST");
  EXPECT_EQ(Dms::word(165 + 62 * 1030 + 2), 73);
  const std::pair<const char*, word_t> some[] = {{"IKLOG", 8},  {"IKEIN", 95},   {"IKAUS", 96},
                                                 {"IKHGEN", 81}, {"IKMEN1", 91}, {"IKSRT9", 39},
                                                 {"IKSRTA", 40}, {"SCRATCH", 67}, {"IKFFAT", 69}};
  for (const auto& [name, unit] : some) EXPECT_EQ(DMGET(name), unit) << name;
  for (int i = 0; i < 63; ++i) {
    EXPECT_EQ(Dms::key(165 + 1030 * i), Name8(kStandardUnits[i].name));
    EXPECT_EQ(Dms::word(165 + 1030 * i + 2), kStandardUnits[i].unit);
  }
  // The stores around the table.
  EXPECT_EQ(Dms::word(hdr::IDATA), 72265);
  EXPECT_EQ(Dms::word(vmw::DIRFIRST), 273841);
  EXPECT_EQ(Dms::word(vmw::VARFIRST), 274241);
  EXPECT_EQ(Dms::word(hdr::MAXUSE), 78424);
}

TEST_F(Units, RestartInputPrefersT40) {
  struct Case {
    bool t40, t30;
    word_t unit;
    const char* opened;
  };
  const Case cases[] = {{true, true, 40, "rst.t40"}, {false, true, 40, "rst.t30"}, {false, false, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t40) + std::to_string(c.t30));
    std::filesystem::remove(path("rst.t40"));
    std::filesystem::remove(path("rst.t30"));
    if (c.t40) dir_.write("rst.t40", "");
    if (c.t30) dir_.write("rst.t30", "");
    word_t u = -1;
    PPOPEN("IKSRTA", u);
    EXPECT_EQ(u, c.unit);
    if (c.opened) {
      EXPECT_EQ(UNTNAM(40, 0), path(c.opened));
      UNTCLS("IKSRTA", "KEEP");
    }
  }
}

TEST_F(Units, OptionalPolygonFile) {
  EXPECT_EQ(PPOPEN("IKFUN"), 0);
  EXPECT_EQ(opens("IKFUN"), 0);
  dir_.write("job.t56", "x\n");
  EXPECT_EQ(PPOPEN("IKFUN"), 56);
  EXPECT_EQ(opens("IKFUN"), 1);
  EXPECT_EQ(UNTNAM(56, 1), "job.t56");
}

TEST_F(Units, FileNamesFromBaseNamesAndResultDirectory) {
  std::filesystem::create_directory(path("out.erg"));
  constexpr IntVar hisplt = vars::intVar("HISPLT");
  hisplt = 2;
  EXPECT_EQ(PPOPEN("IKHGEN"), 81);
  EXPECT_EQ(UNTNAM(81, 0), path("out.erg/HistoryGeneral.dat"));
  hisplt = 1;
  EXPECT_EQ(PPOPEN("IKHTRO"), 85);
  EXPECT_EQ(UNTNAM(85, 2), "out.erg/HistoryToolRot.csv");
  EXPECT_EQ(PPOPEN("IKMEN1"), 91);
  EXPECT_EQ(UNTNAM(91, 1), "out.t21");
  EXPECT_EQ(PPOPEN("IKRES"), 18);
  EXPECT_EQ(UNTNAM(18, 1), "out.res");
  setOpenerNames({path("job"), path("out"), path("rst"), "ABCDEFGHIJKLMNO ", ""});
  EXPECT_EQ(PPOPEN("IKPFO1"), 13);
  EXPECT_EQ(UNTNAM(13, 1), "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(dir_.has("out.erg/ABCDEFGHIJKLMNO"));
  EXPECT_EQ(PPOPEN("SCRATCH"), 67);
  EXPECT_EQ(UNTNAM(67, 0), "SCRATCH");
  constexpr IntVar mxrecl = vars::intVar("MXRECL");
  mxrecl = 16;
  EXPECT_EQ(PPOPEN("IKOOL"), 23);
  EXPECT_EQ(UNTNAM(23, 1), "out.t23");
}

TEST_F(Units, BaseNamesComeFromTheArraysOfJobInfo) {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  setup.job = path("fromarray");
  setup.out = path("outarray");
  startupDataBase(setup);
  dir_.write("fromarray.t56", "x\n");
  EXPECT_EQ(PPOPEN("IKFUN"), 56);
  EXPECT_EQ(UNTNAM(56, 1), "fromarray.t56");
  EXPECT_EQ(PPOPEN("IKLOG"), 8);
  EXPECT_EQ(UNTNAM(8, 1), "outarray.log");
}

TEST_F(Units, MissingJobFileStopsInTheOpen) {
  EXPECT_EQ(test::stopStatusOf([] { PPOPEN("IKEIN"); }), 6);
  EXPECT_TRUE(contains(msg(), "The following required file does not exist :\n " + path("job.dat") + "\n"));
}

TEST_F(Units, UnitsWithTheirOwnOpenAreRefused) {
  for (const auto& [name, unit] : {std::pair{"ERRDEV", 7}, std::pair{"IKSRT1", 31}, std::pair{"IKMAT", 57},
                                   std::pair{"IKFFAT", 69}}) {
    SCOPED_TRACE(name);
    SetUp();
    EXPECT_EQ(test::stopStatusOf([n = name] { PPOPEN(n); }), 6);
    std::string t = msg();
    EXPECT_TRUE(contains(t, "\n\n " + std::string(78, '*') + "\n FATALER FEHLER IN DER SUBROUTINE PPOPEN\n" +
                                " EIN FEHLER IST ENTSTANDEN BEIM OEFFNEN DER DATEI IUNIT = " + fmt::I(unit, 5) +
                                "\n " + std::string(78, '*') + "\n"))
        << t;
    EXPECT_TRUE(contains(t, "\n PPOPEN\n"));
  }
}

TEST_F(Units, EndClosesByTheSteeringVariables) {
  struct Case {
    word_t wselkn;
    bool nodKept, eleKept, nodClosed, eleClosed;
  };
  const Case cases[] = {{0, false, false, true, true}, {1, true, false, true, true}, {2, false, true, true, true},
                        {4, true, true, true, true},   {3, true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wselkn);
    SetUp();
    PPOPEN("IKKNOG");
    PPOPEN("IKELEG");
    PPOPEN("IKSTAB");
    vars::intVar("WSELKN") = c.wselkn;
    UNTEND();
    EXPECT_EQ(closes("IKKNOG"), c.nodClosed ? 1 : 0);
    EXPECT_EQ(closes("IKELEG"), c.eleClosed ? 1 : 0);
    EXPECT_EQ(rio::isOpen(10), !c.nodClosed);
    if (c.nodClosed) EXPECT_EQ(dir_.has("out.nod"), c.nodKept);
    if (c.eleClosed) EXPECT_EQ(dir_.has("out.ele"), c.eleKept);
    EXPECT_FALSE(dir_.has("out.t28"));  // IKSTAB always deleted
    EXPECT_FALSE(rio::isOpen(7));       // the message file is closed
    std::string t = dir_.read("out.inf");
    EXPECT_EQ(t.substr(0, 28), "\n Ende  der Berechnung am : ") << t;
    EXPECT_EQ(t.size(), 28u + 24 + 1) << t;  // the date text has 24 characters
    // The operating system's date text, e.g. "Wed Dec 16 01:12:01 2026".
    EXPECT_TRUE(std::regex_match(t.substr(28, 24), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")))
        << t;
    rio::close(10);
    rio::close(9);
  }
}

TEST_F(Units, EndKeepsTheFilesItsVariablesAskFor) {
  PPOPEN("IKSRTN");
  PPOPEN("IKXYP");
  PPOPEN("IKPOST");
  vars::intVar("AUST30") = 1;  // the user restart file stays open and kept
  vars::logVar("XYPLOT") = true;
  vars::intVar("IFPINP") = 0;
  UNTEND();
  EXPECT_TRUE(rio::isOpen(30));
  EXPECT_FALSE(rio::isOpen(16));
  EXPECT_TRUE(rio::isOpen(15));
  EXPECT_TRUE(dir_.has("out.xyp"));
}
