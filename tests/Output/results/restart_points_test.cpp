#include "Output/results/restart_points.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Output/results/restart_list.h"
#include "datamanagement/database_image.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr RealVar PTIMER = vars::realVar("INCITER:PTIMER");
constexpr IntVar NEURES = vars::intVar(":NEURES");
constexpr IntVar ANZRES = vars::intVar("RESTART:ANZRES");
constexpr IntVar AUST30 = vars::intVar("RESTART:AUST30");
constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
constexpr IntVar MAXSET = vars::intVar("MAXSET");

bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

class RestartPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK(path("job"), path("out"), path("rst"), "mat");
    ARRBLK();
    setPoolAllocLimit({});
    test::freshDataFields(200000);
    setOpenerNames({path("job"), path("out"), path("rst"), "", ""});
    for (const char* n : {"IKAUS", "IKRES", "IKSRTN"}) PPOPEN(n);
    AKBLO = 1;
    INKA = 1;
    PTIMER = 0.5;
  }
  void TearDown() override {
    for (int u = 7; u <= 99; ++u)
      if (u != 5 && u != 6) rio::close(u);
    setOpenerNames({});
    Dms::word(hdr::AbortFlag) = 0;
  }
  std::string path(const std::string& f) const { return (dir_ / f).string(); }
  std::string read(int unit, const std::string& f) {
    rio::flush(unit);
    return dir_.read(f);
  }
  std::string res() { return read(18, "out.res"); }
  std::vector<std::string> resLines() {
    std::vector<std::string> v;
    std::istringstream in(res());
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  std::string listing() { return read(96, "out.out"); }
  void backup(int32_t incr, double ptimer = 0.5) {
    INKI = incr;
    PTIMER = ptimer;
    RESTOU(4);
  }
  // The increment record of the first point of FILE, and the image behind it loaded.
  int32_t loadPoint(const std::string& f) {
    rio::OpenSpec s;
    s.unit = 41;
    s.file = path(f);
    s.status = rio::Status::Old;
    s.form = rio::Form::Unformatted;
    s.checked = true;
    EXPECT_EQ(rio::open(s), 0);
    int32_t incr = -1;
    size_t got = 0;
    EXPECT_EQ(rio::readRecord(41, &incr, sizeof incr, got), 0);
    EXPECT_EQ(got, 4u);
    DatLoad(41, 3);
    rio::close(41);
    return incr;
  }
  test::TempDir dir_{"restartpts"};
};

}  // namespace

TEST_F(RestartPoints, BackUpRotationRewritesTheListNewestFirst) {
  NBCKRS = 2;
  backup(1, 0.9);
  backup(2, 0.8);
  backup(3, 0.7);
  EXPECT_TRUE(dir_.has("out.t31"));
  EXPECT_TRUE(dir_.has("out.t32"));
  for (const auto& f : dir_.files()) EXPECT_FALSE(contains(f, ".tmp")) << f;
  std::vector<std::string> want = {"$Step  Incr  Rest time(%)  Restart file",
                                   "  1       3  7.000000E-01  out.t31", "  1       2  8.000000E-01  out.t32"};
  EXPECT_EQ(resLines(), want) << "the old row of .t31 is replaced";
  EXPECT_EQ(ANZRES.get(), 2);
  EXPECT_EQ(NEURES.get(), 3);
  EXPECT_TRUE(contains(listing(), "\n RESTART DATEN   FUER DAS INKREMENT      3 IN out.t31 GESICHERT.\n"));
}

TEST_F(RestartPoints, PointIsTheIncrementRecordAndTheDataBaseImage) {
  NBCKRS = 1;
  MAXSET = 321;
  backup(7);
  MAXSET = 5;
  ANZRES = 0;
  EXPECT_EQ(loadPoint("out.t31"), 7);
  EXPECT_EQ(MAXSET.get(), 321);
  EXPECT_EQ(ANZRES.get(), 1) << "the list travels with the point";
  EXPECT_EQ(intField(ifld::RestartListI199)(1, 2), 7);
  EXPECT_EQ(intField(ifld::RestartListI199)(1, 3), 31);
}

TEST_F(RestartPoints, UserPointsAccumulateInT30AndWinOverABackUp) {
  NBCKRS = 3;
  INKI = 5;
  writeDuePoint(true, true);
  EXPECT_EQ(AUST30.get(), 5);
  EXPECT_FALSE(dir_.has("out.t31")) << "only the user point is written";
  writeDuePoint(true, false);  // the same increment again: no second row
  INKI = 6;
  writeDuePoint(false, false);  // nothing due: nothing at all
  EXPECT_EQ(NEURES.get(), 5);
  backup(6);
  EXPECT_TRUE(dir_.has("out.t31")) << "the rotation starts at .t31";
  INKI = 8;
  writeDuePoint(true, false);
  std::vector<std::string> want = {"$Step  Incr  Rest time(%)  Restart file", "  1       8  5.000000E-01  out.t30",
                                   "  1       6  5.000000E-01  out.t31", "  1       5  5.000000E-01  out.t30"};
  EXPECT_EQ(resLines(), want);
  EXPECT_TRUE(contains(listing(), " RESTART DATEN   FUER DAS INKREMENT      8 IN out.t30 GESICHERT."));
  // Three points follow each other in .t30.
  std::string t30 = read(30, "out.t30");
  size_t images = 0;
  for (size_t p = t30.find("Diroz Uvidovodar"); p != std::string::npos; p = t30.find("Diroz Uvidovodar", p + 1)) ++images;
  EXPECT_EQ(images, 3u);
}

TEST_F(RestartPoints, FifteenthEntryGrowsTheListWithoutLoss) {
  for (int32_t k = 1; k <= 15; ++k) {
    INKI = k;
    PTIMER = 1.0 - 0.05 * k;
    writeDuePoint(true, false);
  }
  EXPECT_EQ(ANZRES.get(), 15);
  EXPECT_EQ(intField(ifld::RestartListI199).rows(), 29);
  for (int32_t r = 1; r <= 15; ++r) EXPECT_EQ(intField(ifld::RestartListI199)(r, 2), 16 - r);
  auto lines = resLines();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[15], "  1       1  9.500000E-01  out.t30");
}

TEST_F(RestartPoints, RewrittenFileDropsItsOlderRows) {
  NBCKRS = 2;
  backup(1);
  backup(2);
  INKI = 3;
  writeDuePoint(true, false);
  backup(3);  // .t31 now holds increment 3; the row of the user point comes first
  std::vector<std::string> want = {"$Step  Incr  Rest time(%)  Restart file", "  1       3  5.000000E-01  out.t30",
                                   "  1       2  5.000000E-01  out.t32"};
  EXPECT_EQ(resLines(), want) << "no row may name .t31 for increment 1";
}

TEST_F(RestartPoints, DumpsBeforeTrimmingAndRezoning) {
  struct Case {
    int mode;
    const char* file;
  };
  for (Case c : {Case{1, "out.t71"}, Case{2, "out.t72"}}) {
    SCOPED_TRACE(c.file);
    ANZRES = 0;
    NEURES = 0;
    INKA = 1;
    INKI = 4;
    PTIMER = 0.25;
    RESTOU(c.mode);
    EXPECT_TRUE(dir_.has(c.file));
    EXPECT_EQ(ANZRES.get(), 1);
    EXPECT_EQ(NEURES.get(), 4);
    // Before the first increment of a block: written, set NEURES, not listed.
    INKA = 6;
    INKI = 5;
    RESTOU(c.mode);
    EXPECT_EQ(NEURES.get(), 5);
    EXPECT_EQ(ANZRES.get(), 0) << "the older row of the rewritten file goes";
  }
  // The increment-start point touches neither the list nor NEURES.
  INKI = 9;
  RESTOU(0);
  EXPECT_TRUE(dir_.has("out.t73"));
  EXPECT_EQ(NEURES.get(), 5);
  EXPECT_EQ(loadPoint("out.t73"), 9);
}

TEST_F(RestartPoints, TrimmingDumpKeepsTheRowOfItsIncrement) {
  NBCKRS = 1;
  backup(4, 0.3);
  INKI = 4;
  PTIMER = 0.3;
  RESTOU(1);
  std::vector<std::string> want = {"$Step  Incr  Rest time(%)  Restart file", "  1       4  3.000000E-01  out.t31"};
  EXPECT_EQ(resLines(), want);
  RESTOU(2);  // rezoning replaces it
  want[1] = "  1       4  3.000000E-01  out.t72";
  EXPECT_EQ(resLines(), want);
}

TEST_F(RestartPoints, FailedWriteKeepsThePreviousPointAndListsNothing) {
  NBCKRS = 1;
  backup(1);
  std::string before = dir_.read("out.t31"), resBefore = res();
  rio::setCreateRedirect("out.t31.tmp", "/dev/full");
  test::StopCapture stop;
  testing::internal::CaptureStderr();
  int st = test::stopStatusOf([&] { backup(2); });
  std::string err = testing::internal::GetCapturedStderr();
  rio::setCreateRedirect("", "");
  EXPECT_EQ(st, 6);
  EXPECT_TRUE(contains(err, "Write error for") || contains(err, "An error occurred while writing.")) << err;
  EXPECT_TRUE(contains(err, "out.t31.tmp")) << err;
  EXPECT_EQ(dir_.read("out.t31"), before);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.t31.tmp"));  // the part written is removed
  EXPECT_EQ(res(), resBefore);
  EXPECT_FALSE(contains(listing(), "INKREMENT      2"));
}

TEST_F(RestartPoints, TenthBackUpFileIsAnInternalError) {
  NBCKRS = 10;
  for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(PPOPWR(), 30 + k);
  test::StopCapture stop;
  testing::internal::CaptureStderr();
  EXPECT_EQ(test::stopStatusOf([] { PPOPWR(); }), 6);
  testing::internal::GetCapturedStderr();
}

TEST(RestartListLine, Format) {
  EXPECT_EQ(restartListLine(2, 120, 12345678, "a.t31"), "  2     120  1.234568E+00  a.t31");
  EXPECT_EQ(restartListLine(1, 5, 0, "a.t30"), "  1       5  0.000000E+00  a.t30");
}
