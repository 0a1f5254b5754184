#include "datamanagement/database_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_store.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {
constexpr int kUnit = 41;
constexpr int64_t kCtimes = arrays::arrayAt("CPUTIME:CTIMES").first;

class DatabaseImage : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK("job", "out", "rst", "mat");
    ARRBLK();
    setPoolAllocLimit({});
    test::freshDataFields(200000);
    file = (dir / "image.rst").string();
  }
  void TearDown() override {
    rio::close(kUnit);
    Dms::word(hdr::AbortFlag) = 0;
  }
  void openUnit(rio::Status st = rio::Status::Replace, const std::string& f = "") {
    ASSERT_EQ(test::openImageUnit(kUnit, f.empty() ? file : f, st), 0) << rio::lastError();
  }
  // The records of the image file as byte strings.
  std::vector<std::string> records() {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> r;
    int32_t n;
    while (in.read(reinterpret_cast<char*>(&n), 4)) {
      std::string b(size_t(n), '\0');
      in.read(b.data(), n);
      in.read(reinterpret_cast<char*>(&n), 4);
      r.push_back(b);
    }
    return r;
  }
  void writeRecords(const std::vector<std::string>& recs) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& b : recs) {
      int32_t n = int32_t(b.size());
      out.write(reinterpret_cast<const char*>(&n), 4);
      out.write(b.data(), n);
      out.write(reinterpret_cast<const char*>(&n), 4);
    }
  }
  static std::string ints(std::initializer_list<int32_t> v) {
    std::string s(v.size() * 4, '\0');
    std::memcpy(s.data(), v.begin(), s.size());
    return s;
  }
  int dumpAndReopen() {
    openUnit();
    int st = test::stopStatusOf([] { DatDump(kUnit); });
    rio::close(kUnit);
    openUnit(rio::Status::Old);
    return st;
  }
  test::TempDir dir{"dbimage"};
  std::string file;
};

template <class F>
std::string stderrOf(F fn, int* status) {
  testing::internal::CaptureStderr();
  *status = test::stopStatusOf(fn);
  return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST_F(DatabaseImage, RecordLayout) {
  StoreRef s = dmsStore();
  int64_t D = int64_t(s.c(hdr::NEXT)) - s.c(hdr::IDATA), R = 280000 - int64_t(s.c(hdr::IDIR)) + 1;
  ASSERT_EQ(dumpAndReopen(), -1);
  EXPECT_EQ(Dms::word(55), 2);
  auto r = records();
  std::string title = r[0];
  ASSERT_EQ(title.size(), 80u);
  EXPECT_EQ(title.substr(0, 44), "Diroz Uvidovodar Udirer 4.3 dumped - DATE : ");
  EXPECT_EQ(title.substr(47, 1), ",");
  EXPECT_EQ(title.substr(60), " MACHINE : LINUX    ");
  EXPECT_EQ(r[1], ints({99, int32_t(D), int32_t(R), 280000}));
  size_t k = 2;
  EXPECT_EQ(r[k++].size(), 99u * 4);
  for (int64_t left = D; left > 0; left -= 32768) EXPECT_EQ(r[k++].size(), size_t(left < 32768 ? left : 32768) * 4);
  for (int64_t left = R; left > 0; left -= 32768) EXPECT_EQ(r[k++].size(), size_t(left < 32768 ? left : 32768) * 4);
  // Pool sizes, then IGLOB and RGLOB: sizes record, 29 control words, data, directory.
  EXPECT_EQ(r[k++].size(), 16u);
  for (PoolKind p : {PoolKind::I, PoolKind::R}) {
    const PoolControl& c = Pools::control(p);
    EXPECT_EQ(r[k++], ints({29, c[hdr::NEXT] - 31, c[hdr::MAXC] - c[hdr::IDIR] + 1, c[hdr::MAXC]}));
    EXPECT_EQ(r[k++].size(), 29u * 4);
    EXPECT_EQ(r[k++].size(), size_t(c[hdr::NEXT] - 31) * 4);
    EXPECT_EQ(r[k++].size(), size_t(c[hdr::MAXC] - c[hdr::IDIR] + 1) * 4);
  }
  EXPECT_EQ(k, r.size());
}

TEST_F(DatabaseImage, RangesAreRecordsOfLenrecWords) {
  openUnit();
  std::vector<word_t> w(10, 7);
  Dms::word(hdr::LENREC) = 4;
  int ierr = -1;
  DMWR(w.data(), 4, kUnit, "W-L", ierr);
  EXPECT_EQ(ierr, 0);
  DMWR(w.data(), 5, kUnit, "W-L", ierr);
  DMWR(w.data(), 0, kUnit, "W-L", ierr);
  rio::close(kUnit);
  auto r = records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].size(), 16u);
  EXPECT_EQ(r[1].size(), 16u);
  EXPECT_EQ(r[2].size(), 4u);
  EXPECT_EQ(r[3].size(), 0u);
  // Reading past the end is a failed record, never a partial read.
  openUnit(rio::Status::Old);
  std::vector<word_t> back(10, 0);
  DMWR(back.data(), 4, kUnit, "R-L", ierr);
  DMWR(back.data(), 5, kUnit, "R-L", ierr);
  EXPECT_EQ(ierr, 0);
  int st = 0;
  stderrOf([&] { DMWR(back.data(), 3, kUnit, "R-L", ierr); }, &st);
  EXPECT_EQ(ierr, 1) << "a record of 0 words read as 3";
  stderrOf([&] { DMWR(back.data(), 2, kUnit, "R-L", ierr); }, &st);
  EXPECT_EQ(ierr, 1);
}

TEST_F(DatabaseImage, RoundTripRestoresVariablesArraysAndFields) {
  const IntVar maxset = vars::intVar("MAXSET");
  IDAFL(1, 5, 10, 1);  // odd identifier: survives the reset after a load
  RDAFL(1, 3, 4, 2);
  for (int i = 1; i <= 10; ++i) intField(5)(i) = 100 + i;
  for (int i = 1; i <= 8; ++i) realField(3)(i) = 0.25 * i;
  maxset = 321;
  Dms::setReal(kCtimes, 12.5);
  ASSERT_EQ(dumpAndReopen(), -1);

  maxset = 5;
  Dms::setReal(kCtimes, -1.0);
  for (int i = 1; i <= 10; ++i) intField(5)(i) = -1;
  RDAFL(1, 3, 40, 2);
  realField(3)(1) = -7.0;
  DMOSET("DEBUG", 3);
  word_t memint = Dms::word(hdr::MEMINT);

  ASSERT_EQ(test::stopStatusOf([] { DatLoad(kUnit, 3); }), -1);
  EXPECT_EQ(maxset.get(), 321);
  EXPECT_EQ(Dms::real(kCtimes), 12.5);
  ASSERT_EQ(intField(5).rows(), 10);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(intField(5)(i), 100 + i);
  ASSERT_EQ(realField(3).rows(), 4);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(realField(3)(i), 0.25 * i);
  word_t debug = 0;
  DMOGET("DEBUG", debug);
  EXPECT_EQ(debug, 3) << "the running options stay";
  EXPECT_EQ(Dms::word(hdr::MEMINT), memint);
  EXPECT_EQ(Dms::word(55), 1);
}

// The mesh generation is a word of the image: a point carries it, and a cache marked
// for one generation is stale once it moves on.
TEST_F(DatabaseImage, TheMeshGenerationTravelsWithThePoint) {
  EXPECT_EQ(meshGeneration(), 0);
  MeshMark grid;
  EXPECT_TRUE(grid.stale());  // never built
  grid.mark();
  EXPECT_FALSE(grid.stale());
  raiseMeshGeneration();
  raiseMeshGeneration();
  EXPECT_EQ(meshGeneration(), 2);
  EXPECT_TRUE(grid.stale());
  grid.mark();
  ASSERT_EQ(dumpAndReopen(), -1);
  raiseMeshGeneration();
  EXPECT_TRUE(grid.stale());
  ASSERT_EQ(test::stopStatusOf([] { DatLoad(kUnit, 3); }), -1);
  EXPECT_EQ(meshGeneration(), 2);
  EXPECT_FALSE(grid.stale());
  grid.clear();
  EXPECT_TRUE(grid.stale());
}

TEST_F(DatabaseImage, FirstRecordDecidesWhetherItIsAnImage) {
  ASSERT_EQ(dumpAndReopen(), -1);
  rio::close(kUnit);
  auto r = records();
  std::string good = r[0];
  r[0] = std::string(80, 'x');
  writeRecords(r);
  openUnit(rio::Status::Old);
  int st = 0;
  std::string out = stderrOf([] { DatLoad(kUnit, 3); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" >>> Not an Kovran Restart file !!!"), std::string::npos) << out;
  // Another machine: a warning, and the image loads.
  r[0] = good.substr(0, 71) + "CRAYX    ";
  writeRecords(r);
  openUnit(rio::Status::Old);
  out = stderrOf([] { DatLoad(kUnit, 3); }, &st);
  EXPECT_EQ(st, -1);
  EXPECT_NE(out.find(" >>> FILE NOT COMPATIBLE WITH CURRENT MACHINE"), std::string::npos) << out;
  // Another image revision is refused.
  r[0] = good;
  r[0].replace(24, 3, "4.0");
  writeRecords(r);
  openUnit(rio::Status::Old);
  out = stderrOf([] { DatLoad(kUnit, 3); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find(" holds an image of revision 4.0; this program reads revision 4.3 only."), std::string::npos)
      << out;
}

// On a checked unit (a restart point) a record that fails its sum refuses the image as
// damaged, read error 82, before the range it belongs to is used.
TEST_F(DatabaseImage, RecordThatFailsItsCheckSumIsReadErrorEightyTwo) {
  auto checked = [&](rio::Status st) { ASSERT_EQ(test::openImageUnit(kUnit, file, st, true), 0) << rio::lastError(); };
  checked(rio::Status::Replace);
  ASSERT_EQ(test::stopStatusOf([] { DatDump(kUnit); }), -1);
  rio::close(kUnit);
  const auto good = records();
  for (size_t rec : {size_t(1), size_t(2), good.size() - 1}) {
    auto r = good;
    r[rec][r[rec].size() / 2] ^= 1;
    writeRecords(r);
    checked(rio::Status::Old);
    int st = 0;
    std::string out = stderrOf([] { DatLoad(kUnit, 3); }, &st);
    EXPECT_EQ(st, 6) << rec;
    EXPECT_NE(out.find(" is damaged: a record fails its check sum."), std::string::npos) << rec << out;
    EXPECT_NE(out.find(" record fails its check sum"), std::string::npos) << rec;
  }
  writeRecords(good);
  checked(rio::Status::Old);
  EXPECT_EQ(test::stopStatusOf([] { DatLoad(kUnit, 3); }), -1);
}

TEST_F(DatabaseImage, DamagedImagesAreRefusedBeforeAnyWordIsWritten) {
  ASSERT_EQ(dumpAndReopen(), -1);
  rio::close(kUnit);
  const auto good = records();
  StoreRef s = dmsStore();
  const int32_t D = s.c(hdr::NEXT) - s.c(hdr::IDATA), R = 280000 - s.c(hdr::IDIR) + 1;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    bool areaUntouched;
  } cases[] = {
      {"negative data count", [&](auto& r) { r[1] = ints({99, -5, R, 280000}); }, true},
      {"other header length", [&](auto& r) { r[1] = ints({98, D, R, 280000}); }, true},
      {"larger than the area", [&](auto& r) { r[1] = ints({99, 279000, R, 280000}); }, true},
      {"data count against the header", [&](auto& r) { r[1] = ints({99, D - 2, R + 2, 280000}); }, true},
      {"short header record", [&](auto& r) { r[2].resize(50 * 4); }, true},
      {"other first data word", [&](auto& r) { int32_t v = 72267; std::memcpy(&r[2][(19 - 2) * 4], &v, 4); }, true},
      {"truncated inside the data", [&](auto& r) { r.resize(4); }, false},
      // The failure report lists the running unit table, whatever the image's header says.
      {"unit table words damaged, truncated inside the data",
       [&](auto& r) {
         int32_t v = 8700000;
         std::memcpy(&r[2][(hdr::IUNTAB - 2) * 4], &v, 4);
         std::memcpy(&r[2][(hdr::NUMUNT - 2) * 4], &v, 4);
         r.resize(4);
       },
       false},
      {"pool sizes negative", [&](auto& r) { size_t k = r.size() - 9; r[k] = ints({0, -1, 0, 0}); }, false},
      // A pool size beyond the pool image's own counts, or counts beyond the file,
      // never make the pool grow (it would ask for gigabytes).
      {"pool size against the pool image",
       [&](auto& r) {
         size_t k = r.size() - 9;
         int32_t v = 349000000;
         std::memcpy(&r[k][4], &v, 4);
       },
       false},
      {"pool image counts beyond the file",
       [&](auto& r) {
         size_t k = r.size() - 9;
         int32_t need = 349000000, data = need - 30;
         std::memcpy(&r[k][4], &need, 4);
         std::memcpy(&r[k + 1][4], &data, 4);
         std::memcpy(&r[k + 1][8], &(data = 0), 4);
       },
       false},
      {"pool image without its counts",
       [&](auto& r) {
         size_t k = r.size() - 9;
         int32_t v = 349000000;
         std::memcpy(&r[k][4], &v, 4);
         r.resize(k + 1);
       },
       false},
  };
  for (const auto& c : cases) {
    SetUp();
    auto r = good;
    c.damage(r);
    writeRecords(r);
    openUnit(rio::Status::Old);
    Dms::word(72267) = 4711;  // first word of JOBNAM
    int st = 0;
    stderrOf([] { DatLoad(kUnit, 3); }, &st);
    EXPECT_EQ(st, 6) << c.what;
    if (c.areaUntouched) EXPECT_EQ(Dms::word(72267), 4711) << c.what;
    EXPECT_LT(Pools::control(PoolKind::I)[hdr::MAXC], 1000000) << c.what;
    rio::close(kUnit);
  }
}

TEST_F(DatabaseImage, WriteErrorStopsTheRun) {
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
  openUnit(rio::Status::Old, "/dev/full");
  int st = 0;
  std::string out = stderrOf([] { DatDump(kUnit); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(Dms::word(55), 2) << "no image state of a complete dump";
  // The growth image of a pool returns instead; the pool keeps its contents.
  openUnit(rio::Status::Old, "/dev/full");
  IDAFL(1, 5, 10, 1);
  intField(5)(3) = 99;
  bool ok = true;
  stderrOf([&] { ok = AMSDMP(kUnit, PoolKind::I, "TEST", false); }, &st);
  EXPECT_FALSE(ok);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(intField(5)(3), 99);
  EXPECT_EQ(Pools::word(PoolKind::I, 1), Pools::control(PoolKind::I)[hdr::MAXC]);
}

TEST_F(DatabaseImage, PoolImageIntoALongerAndAShorterPool) {
  IDAFL(1, 7, 100, 1);
  for (int i = 1; i <= 100; ++i) intField(7)(i) = i;
  int64_t start = fieldStart(FieldFamily::Integer, 7);
  openUnit();
  ASSERT_TRUE(AMSDMP(kUnit, PoolKind::I, "TEST"));
  rio::close(kUnit);
  PoolControl before = Pools::control(PoolKind::I);

  openUnit(rio::Status::Old);
  poolRelease(poolDetach(PoolKind::I));
  int64_t size = 300000, min = 0;
  CMALOC(size, min, 2);
  poolReinit(PoolKind::I, size);
  AMSLOAD(kUnit, PoolKind::I, "TEST");
  const PoolControl& c = Pools::control(PoolKind::I);
  EXPECT_EQ(c[hdr::MAXC], 300000);
  EXPECT_EQ(c[hdr::IDIR], before[hdr::IDIR] + 100000);
  EXPECT_EQ(c[hdr::ILAST], before[hdr::ILAST] + 100000);
  EXPECT_EQ(c[hdr::NEXT], before[hdr::NEXT]);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(Pools::word(PoolKind::I, start + i - 1), i);
  DAFLOC(22);
  EXPECT_EQ(intField(7)(100), 100);

  rio::close(kUnit);
  openUnit(rio::Status::Old);
  poolRelease(poolDetach(PoolKind::I));
  size = 1000;
  CMALOC(size, min, 2);
  poolReinit(PoolKind::I, size);
  int st = 0;
  std::string out = stderrOf([] { AMSLOAD(kUnit, PoolKind::I, "TEST"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("ERROR NUMBER 17   PROGRAM UNIT AMSLOAD"), std::string::npos) << out;
}

TEST_F(DatabaseImage, LoadEnlargesAPoolThatIsTooShort) {
  IDAFL(1, 9, 150000, 1);
  intField(9)(150000) = 77;
  ASSERT_EQ(dumpAndReopen(), -1);
  // Shrink the field, then IGLOB itself to 50,000 words through its scratch image.
  IDAFL(1, 9, 1, 1);
  rio::OpenSpec spec{42, (dir / "glob.tmp").string(), rio::Status::Replace, rio::Form::Unformatted};
  ASSERT_EQ(rio::open(spec), 0);
  GlobDump(42, "I");
  rio::rewind(42);
  POOLFR("I");
  int64_t size = 50000, min = 0;
  CMALOC(size, min, 2);
  poolReinit(PoolKind::I, size);
  GlobLoad(42, "I");
  rio::close(42, false);
  ASSERT_EQ(Pools::control(PoolKind::I)[hdr::MAXC], 50000);
  ASSERT_EQ(test::stopStatusOf([] { DatLoad(kUnit, 3); }), -1);
  EXPECT_GE(Pools::control(PoolKind::I)[hdr::MAXC], 10000000);
  EXPECT_EQ(intField(9)(150000), 77);
}

TEST_F(DatabaseImage, GrowthThroughTheScratchUnitKeepsEveryStart) {
  struct {
    PoolKind k;
    int64_t length, need, first, fallback;
  } rules[] = {
      {PoolKind::I, 2000000, 10, 10000000, 2001000},
      {PoolKind::I, 9999500, 600, 20001000, 10001000},
      {PoolKind::L, 200000, 6, 1000000, 201000},
      {PoolKind::R, 8000000, 100, 20000000, 8001000},
      {PoolKind::T, 30000000, 5, 45000000, 30001000},
      {PoolKind::I, 100000000, 1000, 150002000, 100002000},
  };
  for (const auto& r : rules) {
    GrowthLengths g = growthLengths(r.k, r.length, r.need);
    EXPECT_EQ(g.first, r.first);
    EXPECT_EQ(g.fallback, r.fallback);
  }
  // A reader appending 50,000 words at a time up to 4e9 words of each pool: every growth
  // moves the pool's words through the image, and all growths together move fewer than four
  // times the final length (a fixed step would move about 2e5 times as much).
  for (PoolKind k : kAllPools) {
    int64_t length = 200000, used = 0, moved = 0, growths = 0;
    while (used < 4000000000) {
      const int64_t need = 50000;
      if (used + need > length) {
        moved += used;
        ++growths;
        const int64_t next = growthLengths(k, length, need).first;
        ASSERT_GE(next, used + need) << poolName(k);
        length = next;
      }
      used += need;
    }
    EXPECT_LT(moved, 4 * length) << poolName(k);
    EXPECT_LT(growths, 80) << poolName(k);
  }
  IDAFL(1, 4, 50, 1);
  intField(4)(50) = 5;
  int64_t s4 = fieldStart(FieldFamily::Integer, 4);
  int st = 0;
  std::string out = stderrOf([] { IDAFL(1, 8, 250000, 1); }, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Pools::control(PoolKind::I)[hdr::MAXC], 10000000);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 4), s4);
  EXPECT_EQ(intField(4)(50), 5);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 8), 250000);
  EXPECT_NE(out.find(" MELDUNG AUS DER SUBROUTINE CMIRALOC"), std::string::npos) << out;
  EXPECT_NE(out.find(" Der verfuegbare Speicher wurde erhoeht zu       10000000"), std::string::npos) << out;
}

TEST_F(DatabaseImage, MemoryStatistics) {
  for (int mode : {0, 4}) {
    int st = 0;
    EXPECT_EQ(stderrOf([&] { MEMSTA(mode); }, &st), "");
  }
  int st = 0;
  std::string out = stderrOf([] { MEMSTA(2); }, &st);
  std::string want = "\n DER GESAMTE ANGEFORDERTE SPEICHER BETRAEGT:\n               IN INTEGER     IN DOUBLE\n"
                     " LGLOB             200000\n IGLOB             200000\n"
                     " RGLOB             200000\n TGLOB             200000\n";
  EXPECT_EQ(out.substr(0, want.size()), want) << out;
  EXPECT_NE(out.find(" LENSOL     "), std::string::npos);
  EXPECT_NE(out.find(" " + std::string(38, '-') + "\n BELEGT     "), std::string::npos);
  EXPECT_NE(out.find(" ANGEFORDERT"), std::string::npos);
}

TEST_F(DatabaseImage, ReorganisationGivesThePoolsTheirUse) {
  IDAFL(1, 5, 3000, 1);
  RDAFL(1, 2, 500, 1);
  for (int i = 1; i <= 3000; ++i) intField(5)(i) = i;
  realField(2)(500) = 2.5;
  int64_t s5 = fieldStart(FieldFamily::Integer, 5);
  int st = 0;
  stderrOf([] { SPREOR(0); }, &st);
  ASSERT_EQ(st, -1);
  for (PoolKind k : kAllPools) {
    int64_t used, mx, dim;
    AMSTAT(k == PoolKind::R ? 33 : int(k), used, mx, dim);
    EXPECT_LT(Pools::control(k)[hdr::MAXC], 200000) << poolName(k);
    EXPECT_EQ(Pools::control(k)[hdr::MAXC] % 1000, 0) << poolName(k);
    EXPECT_GE(int64_t(Pools::control(k)[hdr::MAXC]), used) << poolName(k);
  }
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 5), s5);
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ(intField(5)(i), i);
  EXPECT_EQ(realField(2)(500), 2.5);
  // The fields can still grow afterwards.
  IDAFL(1, 6, 100, 1);
  EXPECT_EQ(intField(5)(3000), 3000);
}

TEST_F(DatabaseImage, FailedGrowthUnwindsAndKeepsTheFieldTables) {
  IDAFL(1, 4, 50, 1);
  intField(4)(50) = 5;
  word_t rows8 = fieldRows(FieldFamily::Integer, 8), start8 = fieldStart(FieldFamily::Integer, 8);
  // No length above 250,000 words can be had: the growth ends below its fallback.
  setPoolAllocLimit({250000, -1});
  int st = 0;
  std::string out = stderrOf([] { IDAFL(1, 8, 400000, 1); }, &st);
  setPoolAllocLimit({});
  EXPECT_EQ(st, -1) << out;
  EXPECT_EQ(Dms::word(hdr::AbortFlag), -4);
  EXPECT_EQ(fieldRows(FieldFamily::Integer, 8), rows8);
  EXPECT_EQ(fieldStart(FieldFamily::Integer, 8), start8);
  Dms::word(hdr::AbortFlag) = 0;
  EXPECT_EQ(intField(4)(50), 5) << "the pool was reloaded into the length it got";
  EXPECT_EQ(Pools::control(PoolKind::I)[hdr::MAXC], 250000);
}

TEST_F(DatabaseImage, ResizeOfOnePoolAndRoomRequests) {
  IDAFL(1, 5, 3000, 1);
  intField(5)(3000) = 31;
  int st = 0;
  stderrOf([] { poolResize(PoolKind::I, 0); }, &st);
  ASSERT_EQ(st, -1);
  int64_t used, mx, dim;
  AMSTAT(2, used, mx, dim);
  EXPECT_LT(dim, 200000);
  EXPECT_GE(dim, used);
  EXPECT_EQ(intField(5)(3000), 31);
  int pool = -1;
  AMSMEM(10, "TR", pool);
  EXPECT_EQ(pool, 6);
  AMSMEM(1000000, "I", pool);  // does not fit: IGLOB grows
  EXPECT_EQ(pool, 2);
  EXPECT_GE(Pools::control(PoolKind::I)[hdr::MAXC], 1000000);
  EXPECT_EQ(intField(5)(3000), 31);
  EXPECT_EQ(test::stopStatusOf([&] { AMSMEM(1, "X", pool); }), 6);
}
