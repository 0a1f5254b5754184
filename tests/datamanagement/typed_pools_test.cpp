#include "datamanagement/typed_pools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamanagement/pool_growth.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {
class TypedPools : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    setPoolAllocLimit({});
    for (PoolKind k : kAllPools)
      if (Pools::allocated(k)) poolRelease(poolDetach(k));
  }
  void TearDown() override {
    setPoolAllocLimit({});
    Dms::word(hdr::AbortFlag) = 0;
  }
  // Allocates and sets up pool K with LEN words.
  void make(PoolKind k, int64_t len) {
    int64_t size = len, min = 0;
    CMALOC(size, min, int(k));
    poolSetup(k, size, 1);
  }
  // Defines block BLK with integer arrays of the given value counts in pool K.
  std::vector<int64_t> arrays(PoolKind k, std::vector<int> counts, const char* type = "I") {
    poolBlock(k, "BLK", 2);
    poolBlock(k, "BLK", 1);
    std::vector<int64_t> addr;
    for (size_t i = 0; i < counts.size(); ++i) {
      int64_t a = 0;
      poolDefine(k, std::string("A").append(std::to_string(i + 1)), a, counts[i], 1, type);
      addr.push_back(a);
    }
    poolBlock(k, "BLK", 0);
    return addr;
  }
};

template <class F>
std::string stdoutOf(F fn, int* status = nullptr) {
  testing::internal::CaptureStdout();
  int s = test::stopStatusOf(fn);
  if (status) *status = s;
  return testing::internal::GetCapturedStdout();
}
template <class F>
std::string stderrOf(F fn, int* status = nullptr) {
  testing::internal::CaptureStderr();
  int s = test::stopStatusOf(fn);
  if (status) *status = s;
  return testing::internal::GetCapturedStderr();
}
const std::string kStars = " " + std::string(40, '*');
}  // namespace

TEST_F(TypedPools, AllocationRoundsAndStepsDown) {
  struct Case {
    int64_t size, min, limit;  // limit: largest length the allocator grants (-1 none)
    int64_t granted, minAfter;
    bool warning;
  } cases[] = {
      {2000001, 0, -1, 2001000, 0, false},
      {2000001, 0, 2000500, 2000000, 0, true},
      {500, 4200, -1, 5000, 5000, false},
      {-1, 0, 5000, 5000, 0, true},  // 2,000,000,000 first, then 1,000 less each time
      {3000, 0, -1, 3000, 0, false},
  };
  for (const auto& c : cases) {
    SetUp();
    setPoolAllocLimit({c.limit, -1});
    int64_t size = c.size, min = c.min;
    word_t memint = Dms::word(hdr::MEMINT);
    std::string out = stdoutOf([&] { CMALOC(size, min, 2); });
    EXPECT_EQ(size, c.granted) << c.size;
    EXPECT_EQ(min, c.minAfter);
    EXPECT_EQ(Pools::length(PoolKind::I), c.granted);
    EXPECT_EQ(Dms::word(hdr::MEMINT), memint + c.granted);
    EXPECT_EQ(out.find(" WARNING: Expected  memory") != std::string::npos, c.warning) << out;
  }
  SetUp();
  setPoolAllocLimit({2000500, -1});
  int64_t size = 2000001, min = 0;
  std::string out = stdoutOf([&] { CMALOC(size, min, 3); });
  EXPECT_EQ(out, "\n\n" + kStars + "\n WARNING: Expected  memory        2001000\n" +
                     "          Allocated memory        2000000\n" + kStars + "\n");
}

TEST_F(TypedPools, NothingToHaveEndsWithStatus20) {
  const std::string fatal = "\n\n" + kStars + "\n FATAL ERROR REPORTED BY MAIN PROGRAM\n" +
                            " Global data fields could not be allocated !\n" +
                            " Size of required memory space  =            1000\n" + kStars + "\n";
  setPoolAllocLimit({0, -1});
  int st = 0;
  std::string out = stdoutOf([] { int64_t s = 5000, m = 0; CMALOC(s, m, 1); }, &st);
  EXPECT_EQ(st, 20);
  EXPECT_EQ(out, fatal);
  // The countdown reaches the same path after one successful allocation.
  setPoolAllocLimit({-1, 1});
  make(PoolKind::L, 2000);
  out = stdoutOf([] { int64_t s = 2000, m = 0; CMALOC(s, m, 2); }, &st);
  EXPECT_EQ(st, 20);
  EXPECT_EQ(out, fatal);
}

TEST_F(TypedPools, ReleaseByLetters) {
  word_t before = Dms::word(hdr::MEMINT);
  make(PoolKind::L, 2000);
  make(PoolKind::R, 4000);
  EXPECT_EQ(Dms::word(hdr::MEMINT), before + 6000);
  POOLFR("R");
  EXPECT_FALSE(Pools::allocated(PoolKind::R));
  EXPECT_TRUE(Pools::allocated(PoolKind::L));
  EXPECT_EQ(Dms::word(hdr::MEMINT), before + 2000);
  // A pool that is not there cannot be released: the run ends.
  EXPECT_EQ(test::stopStatusOf([] { POOLFR("R"); }), 6);
}

TEST_F(TypedPools, SetupFillsTheControlRecord) {
  int64_t size = 5001, min = 0;
  CMALOC(size, min, 2);
  poolSetup(PoolKind::I, 5001, 1);  // made even
  const PoolControl& c = Pools::control(PoolKind::I);
  EXPECT_EQ(c[hdr::MAXC], 5000);
  EXPECT_EQ(Pools::word(PoolKind::I, 1), 5000);
  EXPECT_EQ(c[hdr::NEXT], 31);
  EXPECT_EQ(c[hdr::IDIR], 5001);
  EXPECT_EQ(c[hdr::ILAST], 4991);
  EXPECT_EQ(c[hdr::MAXUSE], 30);
  EXPECT_EQ(c[hdr::IGROW], 1);
  EXPECT_EQ(c[hdr::MSGDEV], Dms::word(hdr::MSGDEV));
  EXPECT_EQ(c[hdr::MACKEY], Dms::word(hdr::MACKEY));
  EXPECT_EQ(Dms::word(hdr::POOL_I_ACTIVE), 1);
}

TEST_F(TypedPools, DefinitionsAreOddAndKeyed) {
  make(PoolKind::R, 10000);
  auto a = arrays(PoolKind::R, {3, 5}, "R");
  EXPECT_EQ(a[0], 33);
  EXPECT_EQ(a[1], 33 + 6 + 4);
  for (int64_t x : a) EXPECT_EQ(x % 2, 1);
  StoreRef s = Pools::store(PoolKind::R);
  int64_t e = s.c(hdr::IDIR);  // newest: A2
  EXPECT_TRUE(poolEndMarksHold(PoolKind::R, e));
  EXPECT_EQ(s.e(e, ent::NUMSUB), 1);
  EXPECT_EQ(s.e(s.c(hdr::MAXC) - 9, ent::SIZE), 2) << "block counts its members";
}

struct RedimCase {
  const char* what;
  PoolKind pool;
  const char* type;
  std::vector<int> counts;  // value counts of the arrays, field 1 is re-dimensioned
  int rows, cols;
  int state;
  int64_t shift;  // words the arrays behind move
};

TEST_F(TypedPools, RedimensionMovesWhatLiesBehind) {
  const RedimCase cases[] = {
      {"grow 1x1 to 3x1", PoolKind::I, "I", {1, 4, 2}, 3, 1, 1, 2},
      {"same total 2x1 to 1x2", PoolKind::I, "I", {2, 4}, 1, 2, 0, 0},
      {"same total 3x1 to 4x1", PoolKind::I, "I", {3, 4}, 4, 1, 0, 0},
      {"shrink 5 to 3 values", PoolKind::I, "I", {5, 4}, 3, 1, 1, -2},
      {"real 5 to 2 values", PoolKind::R, "R", {5, 3}, 2, 1, 1, -6},
      {"temporary real 3 to 1", PoolKind::T, "R", {3, 2}, 1, 1, 1, -4},
      {"logical 1 to 10 values", PoolKind::L, "L", {1, 1}, 10, 1, 1, 8},
  };
  for (const auto& c : cases) {
    SetUp();
    make(c.pool, 20000);
    auto a = arrays(c.pool, c.counts, c.type);
    StoreRef s = Pools::store(c.pool);
    // Mark the data behind the first array.
    for (size_t i = 1; i < a.size(); ++i) Pools::word(c.pool, a[i]) = 1000 + int(i);
    word_t datupd = s.c(hdr::DATUPD), next = s.c(hdr::NEXT);
    int64_t idx = poolFind(c.pool, "A1");
    ASSERT_EQ(idx, 0) << "a look-up outside the block does not find a member";
    poolBlock(c.pool, "BLK", 1);
    idx = poolFind(c.pool, "A1");
    ASSERT_NE(idx, 0);
    int64_t addr = 0;
    int state = -1;
    poolRedim(c.pool, "A1", addr, c.rows, c.cols, idx, state, 1);
    poolBlock(c.pool, "BLK", 0);
    EXPECT_EQ(state, c.state) << c.what;
    EXPECT_EQ(addr, a[0]) << c.what;
    EXPECT_EQ(s.c(hdr::NEXT), next + c.shift) << c.what;
    EXPECT_EQ(s.c(hdr::DATUPD), datupd + (c.state == 1 ? 1 : 0)) << c.what;
    EXPECT_EQ(s.e(idx, ent::ROWS), c.rows);
    EXPECT_EQ(s.e(idx, ent::COLUMNS), c.cols);
    EXPECT_TRUE(poolEndMarksHold(c.pool, idx)) << c.what;
    for (size_t i = 1; i < a.size(); ++i) {
      int64_t e = idx - 10 * int64_t(i);
      EXPECT_EQ(s.e(e, ent::ADDRESS), a[i] + c.shift) << c.what;
      EXPECT_EQ(Pools::word(c.pool, a[i] + c.shift), 1000 + int(i)) << c.what;
      EXPECT_TRUE(poolEndMarksHold(c.pool, e)) << c.what;
    }
  }
}

TEST_F(TypedPools, ShrinkClearsTheSpareWordAndGrowthClearsOnRequest) {
  make(PoolKind::I, 20000);
  auto a = arrays(PoolKind::I, {5, 2});
  for (int i = 0; i < 6; ++i) Pools::word(PoolKind::I, a[0] + i) = 7;
  poolBlock(PoolKind::I, "BLK", 1);
  int64_t idx = poolFind(PoolKind::I, "A1"), addr;
  int state;
  poolRedim(PoolKind::I, "A1", addr, 3, 1, idx, state, 0);
  EXPECT_EQ(Pools::word(PoolKind::I, a[0] + 2), 7);
  EXPECT_EQ(Pools::word(PoolKind::I, a[0] + 3), 0) << "fourth data word before the end mark";
  poolRedim(PoolKind::I, "A1", addr, 7, 1, idx, state, 1);
  for (int i = 3; i < 7; ++i) EXPECT_EQ(Pools::word(PoolKind::I, a[0] + i), 0) << i;
  EXPECT_EQ(Pools::word(PoolKind::I, a[0] + 2), 7);
  poolBlock(PoolKind::I, "BLK", 0);
}

TEST_F(TypedPools, NewestArrayMovesNothingElse) {
  make(PoolKind::I, 20000);
  auto a = arrays(PoolKind::I, {2, 2});
  StoreRef s = Pools::store(PoolKind::I);
  int64_t first = s.e(s.c(hdr::IDIR) + 10, ent::ADDRESS);
  poolBlock(PoolKind::I, "BLK", 1);
  int64_t idx = poolFind(PoolKind::I, "A2"), addr;
  int state;
  poolRedim(PoolKind::I, "A2", addr, 50, 1, idx, state, 1);
  poolBlock(PoolKind::I, "BLK", 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(addr, a[1]);
  EXPECT_EQ(s.e(s.c(hdr::IDIR) + 10, ent::ADDRESS), first);
  EXPECT_EQ(s.c(hdr::NEXT), a[1] - 2 + 54);
}

TEST_F(TypedPools, LocateFindsTopLevelEntriesWhateverBlockIsOpen) {
  make(PoolKind::I, 20000);
  int64_t top = 0;
  poolDefine(PoolKind::I, "TOP", top, 4, 1, "I");
  arrays(PoolKind::I, {1});
  poolBlock(PoolKind::I, "BLK", 1);
  EXPECT_EQ(poolFind(PoolKind::I, "TOP"), 0);
  int64_t ref;
  word_t r, c;
  poolLocate(PoolKind::I, "TOP", ref, r, c);
  EXPECT_EQ(Pools::word(PoolKind::I, ref), top);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(Pools::control(PoolKind::I)[hdr::IBLOPN], 2) << "block stays open";
  poolLocate(PoolKind::I, "BLK", ref, r, c);
  poolBlock(PoolKind::I, "BLK", 0);
  // A damaged end mark is error 11 while the name check is on.
  Pools::word(PoolKind::I, top + 4) = 0;
  EXPECT_EQ(test::stopStatusOf([&] { poolLocate(PoolKind::I, "TOP", ref, r, c); }), 6);
  AMSSET("NAME_OFF", Pools::store(PoolKind::I));
  poolLocate(PoolKind::I, "TOP", ref, r, c);
}

TEST_F(TypedPools, DuplicateNamesFollowTheCheckSwitch) {
  make(PoolKind::I, 20000);
  int64_t a;
  poolDefine(PoolKind::I, "X", a, 1, 1, "I");
  std::string out = stderrOf([] { int64_t b; poolDefine(PoolKind::I, "X", b, 1, 1, "I"); });
  EXPECT_NE(out.find("ERROR NUMBER  7   PROGRAM UNIT AMSIDEF"), std::string::npos) << out;
  AMSSET("CHECK_OFF", Pools::store(PoolKind::I));
  int64_t b = 0;
  poolDefine(PoolKind::I, "X", b, 1, 1, "I");
  EXPECT_GT(b, a);
}

TEST_F(TypedPools, ErrorsCarryTheMembersNames) {
  make(PoolKind::R, 20000);
  make(PoolKind::L, 20000);
  struct {
    std::function<void()> fn;
    const char* text;
  } cases[] = {
      {[] { poolBlock(PoolKind::R, "NONE", 1); }, "ERROR NUMBER 14   PROGRAM UNIT AMRBLOC"},
      {[] { poolBlock(PoolKind::L, "NONE", 0); }, "ERROR NUMBER 22   PROGRAM UNIT AMLBLOC"},
      {[] { poolClear(PoolKind::R, "NONE"); }, "ERROR NUMBER  9   PROGRAM UNIT AMSRNUL"},
      {[] { int64_t a; poolDefine(PoolKind::L, "Z", a, 0, 1, "L"); }, "ERROR NUMBER  3   PROGRAM UNIT AMSLDEF"},
      {[] { int64_t r; word_t a, b; poolLocate(PoolKind::R, "NONE", r, a, b); }, "ERROR NUMBER  9   PROGRAM UNIT ADRLOC"},
  };
  for (auto& c : cases) {
    int st = 0;
    std::string out = stderrOf(c.fn, &st);
    EXPECT_EQ(st, 6);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
}

TEST_F(TypedPools, SizesBeyondAWordIndexAreStorageErrors) {
  make(PoolKind::R, 20000);
  auto a = arrays(PoolKind::R, {1});
  int st = 0;
  std::string out = stderrOf([] { int64_t x; poolDefine(PoolKind::R, "BIG", x, 100000, 100000, "R"); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("STORAGE EXCEEDED DEFINING ARRAY BIG"), std::string::npos);
  poolBlock(PoolKind::R, "BLK", 1);
  int64_t idx = poolFind(PoolKind::R, "A1");
  out = stderrOf([&] { int64_t x; int s; poolRedim(PoolKind::R, "A1", x, 70000, 70000, idx, s, 0); }, &st);
  EXPECT_EQ(st, 6);
  EXPECT_NE(out.find("ERROR NUMBER  6   PROGRAM UNIT AMSRUDEF"), std::string::npos) << out;
}

TEST_F(TypedPools, DefinitionThatFitsByDataButNotByEntryGrowsThePool) {
  make(PoolKind::I, 2000);
  poolSetup(PoolKind::I, 1000, 1);  // a pool of 1,000 words in a larger array
  StoreRef s = Pools::store(PoolKind::I);
  // A total of 950 words leaves room for the data of a 1 x 1 array (6 words and one
  // word per entry plus one) but not for its 10-word entry.
  int64_t first = 0;
  poolDefine(PoolKind::I, "FIRST", first, 946, 1, "I");
  Pools::word(PoolKind::I, first) = 4711;
  s = Pools::store(PoolKind::I);
  ASSERT_EQ(s.c(hdr::MAXC), 1000);
  int64_t a = 0;
  poolDefine(PoolKind::I, "SECOND", a, 1, 1, "I");
  s = Pools::store(PoolKind::I);
  EXPECT_EQ(s.c(hdr::MAXC), 10000000);
  EXPECT_EQ(Pools::word(PoolKind::I, 1), 10000000);
  EXPECT_EQ(Pools::word(PoolKind::I, first), 4711) << "data keep their words";
  EXPECT_EQ(s.e(s.c(hdr::MAXC) - 9, ent::ADDRESS), first) << "directory moved to the new top";
  EXPECT_NE(a, 0);
}

TEST_F(TypedPools, FailedGrowthLeavesTheFieldUnchanged) {
  make(PoolKind::I, 3000);
  auto a = arrays(PoolKind::I, {10, 3});
  StoreRef s = Pools::store(PoolKind::I);
  setPoolAllocLimit({3000, -1});
  poolBlock(PoolKind::I, "BLK", 1);
  int64_t idx = poolFind(PoolKind::I, "A1"), addr = -1;
  int state = -1;
  word_t next = s.c(hdr::NEXT);
  poolRedim(PoolKind::I, "A1", addr, 5000, 1, idx, state, 1);
  EXPECT_EQ(addr, 0);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), -4);
  s = Pools::store(PoolKind::I);
  EXPECT_EQ(s.c(hdr::NEXT), next);
  EXPECT_EQ(s.e(s.c(hdr::IDIR) + 10, ent::ROWS), 10) << "entry unchanged";
  EXPECT_EQ(s.c(hdr::MAXC), 3000);
  // LGLOB swaps the codes.
  Dms::word(hdr::AbortFlag) = 0;
  make(PoolKind::L, 3000);
  arrays(PoolKind::L, {10}, "L");
  poolBlock(PoolKind::L, "BLK", 1);
  idx = poolFind(PoolKind::L, "A1");
  poolRedim(PoolKind::L, "A1", addr, 5000, 1, idx, state, 1);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), -3);
}

TEST_F(TypedPools, ViewsReadTheStartAgainOnEveryUse) {
  make(PoolKind::R, 20000);
  auto a = arrays(PoolKind::R, {2, 3}, "R");
  const int64_t slot = 79000;  // a DmsArea word holding the start of A2
  Dms::word(slot) = (word_t)a[1];
  auto v = RealPoolArray::fromSlot(PoolKind::R, slot, 3);
  for (int i = 1; i <= 3; ++i) v(i) = 0.5 * i;
  poolBlock(PoolKind::R, "BLK", 1);
  int64_t idx = poolFind(PoolKind::R, "A1"), addr;
  int state;
  poolRedim(PoolKind::R, "A1", addr, 20, 1, idx, state, 1);
  poolBlock(PoolKind::R, "BLK", 0);
  StoreRef s = Pools::store(PoolKind::R);
  Dms::word(slot) = s.e(idx - 10, ent::ADDRESS);
  EXPECT_EQ(v.start(), a[1] + 36);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(v(i), 0.5 * i);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % 8, 0u);
  EXPECT_EQ(test::stopStatusOf([&] { v(4); }), 6) << "outside the view: an orderly stop";
}

TEST_F(TypedPools, StatisticsOfThePools) {
  make(PoolKind::R, 20000);
  auto a = arrays(PoolKind::R, {100}, "R");
  int64_t used, mx, size;
  AMSTAT(33, used, mx, size);
  EXPECT_EQ(size, 20000);
  const PoolControl& c = Pools::control(PoolKind::R);
  EXPECT_EQ(used, int64_t(c[hdr::MAXC]) - c[hdr::IDIR] + c[hdr::NEXT] + c[hdr::NENTRY]);
  int64_t u3, m3, s3;
  AMSTAT(3, u3, m3, s3);
  EXPECT_EQ(s3, 10000) << "in 8-byte reals";
  EXPECT_EQ(u3, used / 2);
  // Shrink the array: the high-water mark stays until -3 restarts it at the present use.
  poolBlock(PoolKind::R, "BLK", 1);
  int64_t idx = poolFind(PoolKind::R, "A1"), addr;
  int state;
  poolRedim(PoolKind::R, "A1", addr, 1, 1, idx, state, 0);
  poolBlock(PoolKind::R, "BLK", 0);
  AMSTAT(33, used, mx, size);
  EXPECT_GT(mx, used);
  AMSTAT(-3, used, mx, size);
  AMSTAT(33, used, mx, size);
  EXPECT_EQ(mx, used);
  // An inactive pool leaves USED and MAX as they were.
  used = mx = -9;
  AMSTAT(1, used, mx, size);
  EXPECT_EQ(used, -9);
  EXPECT_EQ(size, 0);
}
