#include "Output/results/restart_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Driver/assembly/element_framework.h"
#include "Model/element_group.h"
#include "Model/block_modes.h"
#include "Output/results/restart_points.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "messages/os_services.h"
#include "startup/array_blocks.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr RealVar PTIMER = vars::realVar("INCITER:PTIMER");
constexpr IntVar NEURES = vars::intVar(":NEURES");
constexpr IntVar ANZRES = vars::intVar("RESTART:ANZRES");
constexpr IntVar AUST30 = vars::intVar("RESTART:AUST30");
constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
// Marks each point: an iteration sum, which nothing sizes.
constexpr IntVar MARK = vars::intVar("INCITER:ITEISS");
constexpr IntVar REVNUM = vars::intVar(":REVNUM");
constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
constexpr arrays::TextArray JOBNAM{arrays::arrayAt("JOBINFO:JOBNAM")};
constexpr arrays::TextArray RESNAM{arrays::arrayAt("JOBINFO:RESNAM")};
constexpr arrays::TextArray MATDIR{arrays::arrayAt("JOBINFO:MATDIR")};

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Run A writes its points; the test then plays run B, which restarts from A.
class RestartInput : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK(path("A"), path("A"), path("A"), path("matA"));
    ARRBLK();
    setPoolAllocLimit({});
    test::freshDataFields(200000);
    setOpenerNames({path("A"), path("A"), path("A"), "", ""});
    for (const char* n : {"IKAUS", "IKRES", "IKSRTN"}) PPOPEN(n);
    AKBLO = 1;
    INKA = 1;
    PTIMER = 0.5;
    vars::intVar("SETINFO:NAKSET") = 1;  // a point has its body
  }
  void TearDown() override {
    for (int u = 7; u <= 99; ++u)
      if (u != 5 && u != 6) rio::close(u);
    setOpenerNames({});
    Dms::word(hdr::AbortFlag) = 0;
  }
  std::string path(const std::string& f) const { return (dir_ / f).string(); }
  // User points 2 and 4 in A.t30, back-up points 3 and 6 in A.t31 and A.t32; MARK (ITEISS)
  // marks each point with 100 times its increment.
  void runA() {
    NBCKRS = 2;
    for (int32_t k : {2, 3, 4, 6}) {
      INKI = k;
      MARK = 100 * k;
      if (k % 2 == 0 && k != 6) writeDuePoint(true, false);
      else RESTOU(4);
    }
    rio::close(30);
    rio::close(18);
    rio::close(96);
  }
  // Run B: its own names, its listing, a data base changed everywhere.
  void startB() {
    OUTNAM.set(1, path("B"));
    JOBNAM.set(1, path("B"));
    RESNAM.set(1, path("A"));
    MATDIR.set(1, path("matB"));
    setOpenerNames({path("B"), path("B"), path("A"), "", ""});
    PPOPEN("IKAUS");
    MARK = 1;
    INKE = 0;
  }
  std::string listing() {
    rio::flush(96);
    return dir_.read("B.out");
  }
  template <class F>
  int stopOf(F fn, std::string& err) {
    test::StopCapture stop;
    testing::internal::CaptureStderr();
    int st = test::stopStatusOf(fn);
    err = testing::internal::GetCapturedStderr();
    return st;
  }
  test::TempDir dir_{"restartin"};
};

}  // namespace

TEST_F(RestartInput, LastLoadsTheNewestPointOfAllFilesCompressedOnesToo) {
  runA();
  gzipFileByName(path("A.t32"));
  ASSERT_TRUE(dir_.has("A.t32.gz"));
  ASSERT_FALSE(dir_.has("A.t32"));
  const std::string gz = dir_.read("A.t32.gz");
  startB();
  NEURES = -999999999;
  RESTIN(1, path("A"));
  EXPECT_EQ(MARK.get(), 600);
  EXPECT_EQ(INKE.get(), 6);
  EXPECT_EQ(NEURES.get(), 6);
  std::string l = listing();
  EXPECT_TRUE(contains(l, " DER RESTART ERFOLGT BEI INKREMENT                       :             6")) << l;
  EXPECT_TRUE(contains(l, " RESTART DATEN FUER INKR.      4 AUS ")) << "the points of .t30 are examined";
  EXPECT_EQ(dir_.read("A.t32.gz"), gz) << "another run's file is never changed";
  for (const auto& f : dir_.files()) EXPECT_FALSE(contains(f, "B.rin")) << "no temporary copy is left: " << f;
  EXPECT_FALSE(dir_.has("A.t32"));
}

// The words the driver keeps between calls and the block direction are the data
// base's: a restart point carries them.
TEST_F(RestartInput, DriverStateAndBlockDirectionComeBackFromThePoint) {
  constexpr IntVar LAHRST = vars::intVar("LAHRST"), LAHITS = vars::intVar("LAHITS");
  constexpr RealVar DZEIT0 = vars::realVar("DZEIT0");
  constexpr LogVar DTAUFW = vars::logVar("DTAUFW"), LMULER = vars::logVar("LMULER");
  LAHRST = 1;
  LAHITS = 17;
  DZEIT0 = 0.125;
  DTAUFW = true;
  LMULER = true;
  double g[3] = {0.0, 0.0, -1.0};
  BLKDIR(1, g);
  runA();
  startB();
  LAHRST = -1;
  LAHITS = 0;
  DZEIT0 = 1.0;
  DTAUFW = false;
  LMULER = false;
  double h[3] = {1.0, 0.0, 0.0};
  BLKDIR(1, h);
  NEURES = -999999999;  // the newest point
  RESTIN(1, path("A"));
  ASSERT_EQ(MARK.get(), 600);
  EXPECT_EQ(LAHRST.get(), 1);
  EXPECT_EQ(LAHITS.get(), 17);
  EXPECT_EQ(DZEIT0.get(), 0.125);
  EXPECT_TRUE(DTAUFW.get());
  EXPECT_TRUE(LMULER.get());
  double v[3];
  BLKDIR(0, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{0.0, 0.0, -1.0}));
}

TEST_F(RestartInput, UserPointIsReadFromTheRestartInputFile) {
  runA();
  startB();
  NEURES = 4;
  RESTIN(1, path("A"));
  EXPECT_EQ(MARK.get(), 400);
  EXPECT_EQ(INKE.get(), 4);
  // The compressed restart input file is accepted as well.
  std::filesystem::rename(dir_ / "A.t30", dir_ / "A.t40");
  gzipFileByName(path("A.t40"));
  ASSERT_TRUE(dir_.has("A.t40.gz"));
  MARK = 1;
  NEURES = 2;
  RESTIN(1, path("A"));
  EXPECT_EQ(MARK.get(), 200);
}

TEST_F(RestartInput, MissingIncrementIsErrorFiftyOne) {
  runA();
  startB();
  NEURES = 99;
  std::string err;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), 6);
  EXPECT_TRUE(contains(err, " The restart data of increment      99 could not be found.")) << err;
  EXPECT_TRUE(contains(err, " Searched in file : ")) << err;
  // The newest point asked for where there is none: the word, not eight asterisks.
  NEURES = -999999999;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("none")); }, err), 6);
  EXPECT_TRUE(contains(err, " The restart data of increment    LAST could not be found.")) << err;
}

TEST_F(RestartInput, CutShortLastPointIsNotFound) {
  runA();
  auto size = std::filesystem::file_size(dir_ / "A.t30");
  std::filesystem::resize_file(dir_ / "A.t30", size - 1000);
  startB();
  NEURES = 4;
  std::string err;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), 6);
  EXPECT_TRUE(contains(err, " The restart data of increment       4 could not be found.")) << err;
  NEURES = 2;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), -1) << err;
  EXPECT_EQ(MARK.get(), 200);
}

TEST_F(RestartInput, FileWithoutMachineIsNotARestartFile) {
  std::ofstream out(path("A.t30"), std::ios::binary);
  auto rec = [&](const std::string& b) {
    int32_t n = int32_t(b.size());
    out.write(reinterpret_cast<const char*>(&n), 4);
    out.write(b.data(), n);
    out.write(reinterpret_cast<const char*>(&n), 4);
  };
  int32_t inc = 5;
  rec(std::string(reinterpret_cast<const char*>(&inc), 4));
  rec(std::string(80, 'x'));
  out.close();
  rio::close(30);
  startB();
  NEURES = 5;
  std::string err;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), 6);
  EXPECT_TRUE(contains(err, ">>> Not an Kovran Restart file !!!")) << err;
}

TEST_F(RestartInput, IncrementStartWithoutAListedPointIsErrorFiftyOne) {
  startB();
  NEURES = 0;
  INKI = 3;
  std::string err;
  EXPECT_EQ(stopOf([&] { RESTIN(3, path("B")); }, err), 6);
  EXPECT_TRUE(contains(err, " The restart data of increment       3 could not be found.")) << err;
}

TEST_F(RestartInput, RestartRunKeepsTheRunningProgramsNames) {
  REVNUM = 400;
  vars::intVar("REITAU") = 0;
  runA();
  startB();
  REVNUM = 432;
  NEURES = 4;
  std::string err;
  EXPECT_EQ(stopOf([&] { INPRES(96); }, err), -1) << err;
  EXPECT_TRUE(contains(err, "WARNING: YOU HAVE STARTED A RESTART WITH REVISION  432 ON REVISION  400.\n"
                            "REVISIONS MIGHT BE INCOMPATIBLE !!"))
      << err;
  EXPECT_EQ(MARK.get(), 400);
  EXPECT_EQ(REVNUM.get(), 432);
  EXPECT_EQ(trimmed(OUTNAM.get(1)), path("B"));
  EXPECT_EQ(trimmed(JOBNAM.get(1)), path("B"));
  EXPECT_EQ(trimmed(MATDIR.get(1)), path("matB")) << "materials come from this run's directory";
  EXPECT_EQ(ANZRES.get(), 0) << "the list of the new run starts empty";
  EXPECT_EQ(AUST30.get(), 0);
}

TEST_F(RestartInput, UserFrictionRoutineCannotRestart) {
  vars::intVar("REITAU") = 3;
  runA();
  startB();
  NEURES = 2;
  std::string err;
  EXPECT_EQ(stopOf([&] { INPRES(96); }, err), 6);
  EXPECT_TRUE(contains(err, " A restart using a user-defined friction routine is not yet possible.")) << err;
}

namespace {

constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr arrays::TextArray TOPASC{arrays::arrayAt("DATPOST:TOPASC")};
constexpr LogVar LREZO = vars::logVar("REZONING:LREZO");

// The running analysis after its point: later increment, other step and settings.
void moveOn() {
  INKI = 7;
  INKE = 9;
  DZEIT = 0.25;
  MARK = 1;
  NBCKRS = 5;
  TOPASC.set(1, "later");
  LREZO = true;
}

}  // namespace

TEST_F(RestartInput, ReturnToTheLatestBackupPointKeepsTheRunningAnalysis) {
  NBCKRS = 2;
  INKI = 3;
  MARK = 300;
  RESTOU(4);
  ASSERT_EQ(NEURES.get(), 3);
  moveOn();
  std::string err;
  EXPECT_EQ(stopOf([] { RDDUMP(); }, err), -1) << err;
  EXPECT_EQ(MARK.get(), 300) << "the data base of the point";
  EXPECT_EQ(NEURES.get(), 3);
  EXPECT_EQ(INKI.get(), 7);
  EXPECT_EQ(INKE.get(), 9);
  EXPECT_EQ(DZEIT.get(), 0.25);
  EXPECT_EQ(NBCKRS.get(), 5);
  EXPECT_EQ(trimmed(TOPASC.get(1)), "later");
  EXPECT_TRUE(LREZO.get());
  EXPECT_EQ(trimmed(OUTNAM.get(1)), path("A"));
  rio::flush(96);
  const std::string l = dir_.read("A.out");
  EXPECT_TRUE(contains(l, " DER RESTART ERFOLGT BEI INKREMENT                       :             3\n " +
                              std::string(71, '-')))
      << l;
}

TEST_F(RestartInput, ReturnToTheLastUserPointReadsTheOpenUserFile) {
  for (int32_t k : {2, 4}) {
    INKI = k;
    MARK = 100 * k;
    writeDuePoint(true, false);
  }
  ASSERT_EQ(AUST30.get(), 4);
  moveOn();
  std::string err;
  EXPECT_EQ(stopOf([] { RDDUMP(); }, err), -1) << err;
  EXPECT_EQ(MARK.get(), 400);
  EXPECT_TRUE(rio::isOpen(30)) << "the user file stays open for the run";
  // The run goes on writing user points behind the one it read.
  INKI = 8;
  MARK = 800;
  writeDuePoint(true, false);
  rio::close(30);
  for (int32_t k : {2, 4, 8}) {
    NEURES = k;
    MARK = 1;
    EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), -1) << err;
    EXPECT_EQ(MARK.get(), 100 * k);
  }
}

TEST_F(RestartInput, ReturnWithoutAListedPointIsErrorFiftyOne) {
  NEURES = 0;
  INKI = 5;
  std::string err;
  EXPECT_EQ(stopOf([] { RDDUMP(); }, err), 6);
  EXPECT_TRUE(contains(err, " The restart data of increment       4 could not be found.")) << err;
  EXPECT_TRUE(contains(err, " Searched in file : " + path("A"))) << err;
}

TEST_F(RestartInput, RestartRunNamesTheRunningMachine) {
  vars::intVar("REITAU") = 0;
  Dms::setKey(hdr::MACKEY, Name8("MACHA"));
  runA();
  startB();
  Dms::setKey(hdr::MACKEY, Name8("MACHB"));
  vars::charVar(":MACHINE") = "MACHB";
  NEURES = 4;
  std::string err;
  EXPECT_EQ(stopOf([&] { INPRES(96); }, err), -1) << err;
  EXPECT_EQ(MARK.get(), 400);
  EXPECT_EQ(Dms::key(hdr::MACKEY).trimmed(), "MACHB");
  EXPECT_FALSE(vars::logVar("LOENEU").get()) << "the same thread count rebuilds nothing";
}

TEST_F(RestartInput, AnotherThreadCountRebuildsTheAssemblyData) {
  vars::intVar("REITAU") = 0;
  vars::intVar(":ANZPRZ") = 1;
  // The routine trace shows the calls; its options are words of the data base, so the
  // point carries them.
  DMOSET("DEBUG", 1);
  DMOSET("TRACE", 1);
  DMOSET("LEVEL", 20);
  DMOSET("PRINT", 1);
  testing::internal::CaptureStderr();
  runA();
  testing::internal::GetCapturedStderr();
  startB();
  vars::intVar(":ANZPRZ") = 2;
  NEURES = 4;
  std::string err;
  EXPECT_EQ(stopOf([&] { INPRES(96); }, err), -1) << err;
  DMOSET("NOTRACE", 0);
  EXPECT_TRUE(vars::logVar("LOENEU").get()) << "the solver is set up anew";
  EXPECT_EQ(vars::intVar(":ANZPRZ").get(), 2);
  EXPECT_EQ(vars::intVar(":ANZPRA").get(), 1) << "the thread count of the point";
  // Solution vectors, vector blocks, element groups and contact data, in this order.
  size_t at = 0;
  for (const char* r : {"START: RSOREL1", "START: VSOREL1", "START: INIEL", "START: NUKGE2"}) {
    const size_t next = err.find(r, at);
    EXPECT_NE(next, std::string::npos) << r << "\n" << err;
    if (next != std::string::npos) at = next;
  }
}

namespace {

constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr IntVar ELGOOC = vars::intVar("GLSTEUR:ELGOOC");

// One element block of 5 elements in vector blocks of 2, 2 and 1; a record holds
// 2 points x (1 + 2 x 2) values per element: 10 values per element, 50 in all.
constexpr int32_t kStateValues = 50;

void stateBlocks() {
  vars::intVar("ELEMTYP:NAKBLK") = 1;
  const int32_t row[] = {1, 5, 2, 1, 2, 0, 2, 1, 3, 0, 0, 0, 1};
  for (int c = 0; c < 13; ++c) TYPINF(1, c + 1) = row[c];
  ELTABI();
  ElementGroup(1).set(GroupInfo::Type, vars::intVar("ELEMTYP:IHEXA1").get());
  // The group's five elements, on no nodes.
  vars::intVar("GLSTEUR:NAKEL") = 5;
  IDAFL(1, ifld::ElemNodes, 5, vars::intVar("GLSTEUR:MXKNEL").get());
}

void openStateUnit(int32_t unit, const std::string& file) {
  rio::OpenSpec s;
  s.unit = unit;
  s.file = file;
  s.status = rio::Status::Replace;
  s.form = rio::Form::Unformatted;
  ASSERT_EQ(rio::open(s), 0);
}

// The state records of UNIT from its start, one after the other.
std::vector<double> stateOnUnit(int32_t unit) {
  rio::rewind(unit);
  std::vector<double> all;
  for (int32_t n : {20, 20, 10}) {
    std::vector<double> r(static_cast<size_t>(n), 0.0);
    size_t got = 0;
    EXPECT_EQ(rio::readRecord(unit, r.data(), r.size() * 8, got), 0);
    EXPECT_EQ(got, r.size() * 8);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

std::vector<double> stateValues(double base) {
  std::vector<double> v(kStateValues);
  for (int32_t i = 0; i < kStateValues; ++i) v[size_t(i)] = base + i;
  return v;
}

}  // namespace

// A back-up point of a run that keeps the element state out of core (after increment
// 3 on unit 61): a run in core reads it into the field, a return to it in an
// out-of-core run puts it back on the unit.
TEST_F(RestartInput, ElementStateOutOfCoreTravelsWithThePoint) {
  stateBlocks();
  openStateUnit(61, path("A.t61"));
  RDAFL(-1, rfld::ElemGroupState, kStateValues + 1, 1);
  const std::vector<double> atPoint = stateValues(100.0);
  for (int32_t i = 1; i <= kStateValues; ++i) realField(rfld::ElemGroupState)(i) = atPoint[size_t(i - 1)];
  WRELGT(61, 0, 0);  // the state goes out of core
  ELGOOC = 1;
  NBCKRS = 1;
  INKI = 3;
  MARK = 300;
  RESTOU(4);

  // The increment after the point changed the state on the unit; the run goes back.
  for (int32_t i = 1; i <= kStateValues; ++i) realField(rfld::ElemGroupState)(i) = 900.0 + i;
  WRELGT(61, 0, 0);
  INKI = 4;
  std::string err;
  EXPECT_EQ(stopOf([] { RDDUMP(); }, err), -1) << err;
  EXPECT_EQ(MARK.get(), 300);
  EXPECT_EQ(ELGOOC.get(), 1);
  EXPECT_EQ(stateOnUnit(61), atPoint) << "the out-of-core state is that of the point";

  // A run that keeps the state in core reads the records into the field.
  rio::close(61);
  startB();
  ELGOOC = 0;
  NEURES = -3;
  EXPECT_EQ(stopOf([&] { RESTIN(1, path("A")); }, err), -1) << err;
  EXPECT_EQ(ELGOOC.get(), 0);
  FieldView<double> st = realField(rfld::ElemGroupState);
  ASSERT_GE(st.size(), kStateValues);
  EXPECT_EQ(std::vector<double>(st.span().begin(), st.span().begin() + kStateValues), atPoint);
}
