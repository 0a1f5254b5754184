// Solver matrix and vector arrays: resize rules, counters, swap, reports, the
// out-of-memory paths; contact work arrays.
#include "SystemArrays/solver_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr int kMsg = 7;

// Allocator that refuses after a countdown (-1: never) and can refuse releases.
struct TestMemory {
  static inline int allocsLeft = -1;
  static inline bool refuseRelease = false;
  static inline int reorganisations = 0;
  static inline int reorgAnswer = 1;  // fail flag the reorganisation gives back
  static inline int allocsAfterReorg = -2;  // -2: the countdown goes on unchanged
  static void* allocate(size_t bytes) {
    if (allocsLeft == 0) return nullptr;
    if (allocsLeft > 0) --allocsLeft;
    void* p = std::malloc(bytes ? bytes : 1);
    std::memset(p, 0xA5, bytes);  // no array may rely on fresh memory being zero
    return p;
  }
  static bool release(void* p) {
    if (refuseRelease) return false;
    std::free(p);
    return true;
  }
  static void reorganise(int64_t, std::string_view, int32_t& fail) {
    ++reorganisations;
    fail = reorgAnswer;
    if (allocsAfterReorg != -2) allocsLeft = allocsAfterReorg;
  }
};

class SolverArrays : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    test::freshDataFields(20000);
    releaseAll();
    TestMemory::allocsLeft = -1;
    TestMemory::refuseRelease = false;
    TestMemory::reorganisations = 0;
    TestMemory::reorgAnswer = 1;
    TestMemory::allocsAfterReorg = -2;
    setSolverMemory({TestMemory::allocate, TestMemory::release});
    setMemoryReorganisation(TestMemory::reorganise);
    smemControl().clear();
    SOLNUL();
    Dms::word(hdr::MEMINT) = 0;
    Dms::word(hdr::MEMDBL) = 0;
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    TestMemory::refuseRelease = false;
    TestMemory::allocsLeft = -1;
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
    releaseAll();
    setSolverMemory({});
    setMemoryReorganisation(nullptr);
    rio::close(kMsg);
  }
  static void releaseAll() {
    Dms::word(hdr::AbortFlag) = 0;
    for (int32_t n = 1; n <= 15; ++n)
      if (n <= 7 || n >= 11) SDAFL(n, 0);
    for (int32_t n = 1; n <= 22; ++n)
      if (n <= 6 || n >= 11) VDAFL(n, 0);
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"solver_arrays"};
};

void fillInts(int32_t n) {
  auto s = smemInts(n);
  std::iota(s.begin(), s.end(), 1);
}

}  // namespace

// Resize rules of one array, for an integer and a real matrix array and a vector array.
TEST_F(SolverArrays, ResizeKeepsCommonValuesAndCountsRequests) {
  struct Case {
    bool vec;
    int32_t n;
  };
  for (Case c : {Case{false, smem::FSRTB}, Case{false, smem::SYSMTX}, Case{true, vmem::VBRKB}}) {
    auto resize = [&](int64_t len) { c.vec ? VDAFL(c.n, len) : SDAFL(c.n, len); };
    auto& ctl = c.vec ? vmemControl() : smemControl();
    auto values = [&]() -> std::vector<double> {
      if (c.vec) {
        auto s = vmemReals(c.n);
        return {s.begin(), s.end()};
      }
      if (c.n <= 10) {
        auto s = smemInts(c.n);
        return {s.begin(), s.end()};
      }
      auto s = smemReals(c.n);
      return {s.begin(), s.end()};
    };
    auto fill = [&]() {
      if (c.vec) {
        auto s = vmemReals(c.n);
        std::iota(s.begin(), s.end(), 1.0);
      } else if (c.n <= 10) {
        fillInts(c.n);
      } else {
        auto s = smemReals(c.n);
        std::iota(s.begin(), s.end(), 1.0);
      }
    };
    resize(0);  // unallocated: counts NCALL only
    EXPECT_EQ(ctl.ncall[c.n], 1);
    EXPECT_EQ(ctl.length[c.n], 0);
    resize(100);
    fill();
    EXPECT_EQ(ctl.reallo[c.n], 0) << "first allocation keeps nothing";
    resize(100);  // same length: NCALL only
    EXPECT_EQ(ctl.ncall[c.n], 3);
    EXPECT_EQ(ctl.reallo[c.n], 0);
    resize(150);
    auto v = values();
    ASSERT_EQ(v.size(), 150u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(v[i], i + 1.0) << "grow keeps value " << i + 1;
    EXPECT_EQ(ctl.reallo[c.n], 1);
    fill();
    resize(100);
    v = values();
    ASSERT_EQ(v.size(), 100u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(v[i], i + 1.0) << "shrink keeps value " << i + 1;
    EXPECT_EQ(ctl.reallo[c.n], 2);
    resize(-100);  // same length, discard requested: contents stay
    v = values();
    EXPECT_EQ(v[99], 100.0);
    resize(-60);  // fresh array, no REALLO
    EXPECT_EQ(ctl.length[c.n], 60);
    EXPECT_EQ(ctl.reallo[c.n], 2);
    EXPECT_EQ(ctl.ncall[c.n], 7);
    resize(0);
    EXPECT_EQ(ctl.length[c.n], 0);
  }
  EXPECT_EQ(Dms::word(hdr::MEMINT), 0);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), 0);
}

TEST_F(SolverArrays, TotalsFollowAllocationsAndReleases) {
  SDAFL(smem::SCOLS, 11);
  SDAFL(smem::FSRTP, 30);
  SDAFL(smem::SYSMKB, 40);
  VDAFL(vmem::RHSADR, 5);
  VDAFL(vmem::VETMP, 7);
  EXPECT_EQ(Dms::word(hdr::MEMINT), 11 + 30 + 5);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), 40 + 7);
  int64_t s[2], v[2];
  SMEMLN(s);
  VMEMLN(v);
  EXPECT_EQ(s[0], 41);
  EXPECT_EQ(s[1], 40);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 7);
  SDAFL(smem::FSRTP, 0);
  EXPECT_EQ(Dms::word(hdr::MEMINT), 16);
}

// Numbers the table leaves unassigned (and numbers outside it) stop with report 1.
TEST_F(SolverArrays, UnassignedNumbersAreRefusedWithReportOne) {
  struct Case {
    bool vec;
    int32_t n;
  };
  for (Case c : {Case{false, 8}, Case{false, 10}, Case{false, 16}, Case{false, 0}, Case{true, 7},
                 Case{true, 10}, Case{true, 23}, Case{true, -1}}) {
    int st = test::stopStatusOf([&] { c.vec ? VDAFL(c.n, 5) : SDAFL(c.n, 5); });
    EXPECT_EQ(st, 6) << c.n;
    EXPECT_NE(messages().find(" --> NUMF = " + fmt::I(c.n, 5)), std::string::npos) << c.n;
  }
  EXPECT_NE(messages().find(" FEHLER  AUS DER SUBROUTINE SDAFL"), std::string::npos);
  EXPECT_NE(messages().find(" FEHLER  AUS DER SUBROUTINE VDAFL"), std::string::npos);
}

TEST_F(SolverArrays, SwapOutAndInKeepsEverything) {
  SDAFL(smem::SCOLS, 21);
  fillInts(smem::SCOLS);
  SDAFL(smem::SYSMTX, 50);
  SDAFL(smem::SYSMTX, 33);  // one re-allocation
  for (size_t i = 0; i < 33; ++i) smemReals(smem::SYSMTX)[i] = 0.5 * i;
  VDAFL(vmem::VRWOK, 9);
  vmemReals(vmem::VRWOK)[8] = -3.25;
  SolverArrayControl s0 = smemControl(), v0 = vmemControl();
  const word_t mi = Dms::word(hdr::MEMINT), md = Dms::word(hdr::MEMDBL);

  ASSERT_EQ(rio::open({67, "", rio::Status::Scratch, rio::Form::Unformatted}), 0);
  SMEMSW(67, 1);
  VMEMSW(67, 1);
  EXPECT_EQ(Dms::word(hdr::MEMINT), 0);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), 0);
  EXPECT_TRUE(smemReals(smem::SYSMTX).empty()) << "released while out";
  EXPECT_EQ(smemControl().length[smem::SYSMTX], 33) << "lengths are kept";
  rio::rewind(67);
  SMEMSW(67, 2);
  VMEMSW(67, 2);
  rio::close(67, false);

  EXPECT_EQ(Dms::word(hdr::MEMINT), mi);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), md);
  EXPECT_EQ(std::memcmp(&smemControl(), &s0, sizeof s0), 0);
  EXPECT_EQ(std::memcmp(&vmemControl(), &v0, sizeof v0), 0);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(smemInts(smem::SCOLS)[i], i + 1);
  for (size_t i = 0; i < 33; ++i) EXPECT_EQ(smemReals(smem::SYSMTX)[i], 0.5 * i);
  EXPECT_EQ(vmemReals(vmem::VRWOK)[8], -3.25);
}

TEST_F(SolverArrays, StatusReportsHaveTheirLayout) {
  SDAFL(smem::FSRTB, 1234);
  SDAFL(smem::FSRTB, 99);
  SMEMRP("KOMOPT", smem::FSRTB);
  VMEMRP("ALOVMEM", 0);
  const std::string m = messages();
  std::istringstream in(m);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 2u * 6 + 12 + 18);
  EXPECT_EQ(lines[0], std::string(78, '='));
  EXPECT_EQ(lines[1], ">> SOLVER-DATA STATUS REPORT : LIST OF ARRAYS AFTER KOMOPT");
  EXPECT_EQ(lines[2], std::string(78, '-'));
  EXPECT_EQ(lines[3], "  Nr.  NAME   TYPE   LENGTH   NCALL  REALLO");
  EXPECT_EQ(lines[4], std::string(78, '.'));
  EXPECT_EQ(lines[5], "   1  SCOLS   INT         0       0       0");
  EXPECT_EQ(lines[10], "   6* FSRTB   INT        99       2       1");
  EXPECT_EQ(lines[12], "  11  SYSMKB  REA         0       0       0");
  EXPECT_EQ(lines[16], "  15  SYSMTP  REA         0       0       0");
  EXPECT_EQ(lines[17], "");
  EXPECT_EQ(lines[19], ">> VECTOR-DATA STATUS REPORT : LIST OF ARRAYS AFTER ALOVMEM");
  std::vector<std::string> vec(lines.begin() + 23, lines.begin() + 23 + 18);
  EXPECT_EQ(vec[0].substr(0, 18), "   1  EIADR   INT ");
  EXPECT_EQ(vec[5].substr(0, 18), "   6  RHSADR  INT ");
  EXPECT_EQ(vec[6].substr(0, 18), "  11  OELGT   REA ");
  EXPECT_EQ(vec[17].substr(0, 18), "  22  VETMP   REA ");
  EXPECT_EQ(lines[23 + 18], "");
}

// A refused allocation: one reorganisation, then message 12 with the reports in their
// order, ISTOP and AbortFlag; the array stays unallocated and the call returns.
TEST_F(SolverArrays, AllocationFailureReorganisesOnceThenReportsTwelve) {
  TestMemory::allocsLeft = 0;
  int st = test::stopStatusOf([] { SDAFL(smem::SYSMTX, 4000); });
  EXPECT_EQ(st, -1) << "message 12 returns";
  EXPECT_EQ(TestMemory::reorganisations, 1);
  EXPECT_TRUE(istop());
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 4000);
  EXPECT_EQ(smemControl().length[smem::SYSMTX], 0);
  const std::string m = messages();
  const size_t head = m.find(" MELDUNG AUS DER SUBROUTINE ALOSMEM");
  ASSERT_NE(head, std::string::npos) << m;
  EXPECT_NE(m.find(" Laenge des erforderlichen Speichers =" + fmt::I(4000, 15)), std::string::npos);
  const size_t fld = m.find("FELDGRENZEN UND BELEGUNG DER GLOBALEN DATENFELDER", head);
  const size_t vrep = m.find(">> VECTOR-DATA STATUS REPORT : LIST OF ARRAYS AFTER ALOVMEM", head);
  const size_t srep = m.find(">> SOLVER-DATA STATUS REPORT : LIST OF ARRAYS AFTER ALOSMEM", head);
  ASSERT_NE(fld, std::string::npos);
  ASSERT_NE(vrep, std::string::npos);
  ASSERT_NE(srep, std::string::npos);
  EXPECT_LT(fld, vrep);
  EXPECT_LT(vrep, srep) << "the failed family's report comes last";
  EXPECT_NE(m.find("  14* SYSMTX  REA", srep), std::string::npos) << "failed array marked";

  // While the error is pending nothing but a release is done.
  TestMemory::allocsLeft = -1;
  SDAFL(smem::SCOLS, 10);
  EXPECT_EQ(smemControl().length[smem::SCOLS], 0);
  Dms::word(hdr::AbortFlag) = 0;
  SDAFL(smem::SCOLS, 10);
  Dms::word(hdr::AbortFlag) = 1;
  SDAFL(smem::SCOLS, 0);
  EXPECT_EQ(smemControl().length[smem::SCOLS], 0) << "a release goes on while an error unwinds";
}

TEST_F(SolverArrays, ReorganisationThatFreesMemoryLetsTheSecondAttemptSucceed) {
  TestMemory::allocsLeft = 0;
  TestMemory::reorgAnswer = 0;
  TestMemory::allocsAfterReorg = -1;
  VDAFL(vmem::VRWOK, 64);
  EXPECT_EQ(TestMemory::reorganisations, 1);
  EXPECT_EQ(vmemControl().length[vmem::VRWOK], 64);
  EXPECT_FALSE(istop());
  for (double x : vmemReals(vmem::VRWOK)) ASSERT_EQ(x, 0.0) << "VRWOK is zero at allocation";
}

TEST_F(SolverArrays, VectorWorkArraysAreZeroAtAllocation) {
  for (int32_t n : {vmem::VRWOK, vmem::VERXX, vmem::EVRYY}) {
    VDAFL(n, 17);
    for (double x : vmemReals(n)) ASSERT_EQ(x, 0.0) << n;
  }
}

TEST_F(SolverArrays, FailedReleaseAndFatalAllocationStopTheRun) {
  SDAFL(smem::SIDAG, 12);
  TestMemory::refuseRelease = true;
  EXPECT_EQ(test::stopStatusOf([] { SDAFL(smem::SIDAG, 0); }), 6);
  TestMemory::refuseRelease = false;
  std::string m = messages();
  EXPECT_NE(m.find(">> SOLVER-DATA STATUS REPORT : LIST OF ARRAYS AFTER DELSMEM"), std::string::npos);
  EXPECT_NE(m.find("   3* SIDAG "), std::string::npos);
  EXPECT_NE(m.find(" Der angegebene Speicher konnte nicht freigegeben werden!"), std::string::npos);
  EXPECT_NE(m.find(" Laenge des freizugebenden Speichers =" + fmt::I(12, 15)), std::string::npos);

  // Even flag (re-creation after a swap): a failure is report 11, fatal.
  TestMemory::allocsLeft = 0;
  EXPECT_EQ(test::stopStatusOf([] { ALOVMEM(vmem::VIWOK, 8, 0); }), 6);
  EXPECT_EQ(TestMemory::reorganisations, 0);
  EXPECT_NE(messages().find(" FEHLER  AUS DER SUBROUTINE ALOVMEM"), std::string::npos);
}

TEST_F(SolverArrays, DirectAllocationsAndCounterReset) {
  EXSMEM(25);
  EXPECT_EQ(smemControl().length[smem::SYSMST], 25);
  EXPECT_EQ(Dms::word(hdr::MEMDBL), 25);
  TestMemory::allocsLeft = 0;
  EXSMEM(30);  // the old array is released, the new one cannot be had
  EXPECT_EQ(smemControl().length[smem::SYSMST], 0);
  EXRMEM(40);
  EXPECT_EQ(vmemControl().length[vmem::VBRKB], 0);
  EXPECT_EQ(TestMemory::reorganisations, 0);
  EXPECT_FALSE(istop()) << "direct allocations report nothing";
  TestMemory::allocsLeft = -1;
  EXRMEM(40);
  EXPECT_EQ(vmemControl().length[vmem::VBRKB], 40);
  EXPECT_EQ(vmemControl().ncall[vmem::VBRKB], 0);
  VDAFL(vmem::VBRKB, 0);
  SOLNUL();
  EXPECT_EQ(vmemControl().ncall[vmem::VBRKB], 0);
  EXPECT_EQ(smemControl().ncall[smem::SYSMST], 2) << "SOLNUL leaves the matrix table alone";
}

// ---- contact work arrays ----

namespace {
void setContact(int32_t threads, int32_t napat, int32_t imelde) {
  vars::intVar("ANZPRZ").set(threads);
  vars::intVar("NAPAT").set(napat);
  vars::intVar("IMELDE").set(imelde);
}
struct Held {
  size_t p1, p2, m1, m2, m3, m4, mr;
  bool operator==(const Held&) const = default;
};
Held held() {
  const ContactWork& w = contactWork();
  auto sz = [](auto s) { return s.data() ? s.size() : size_t(-1); };
  return {sz(w.kwpat1), sz(w.kwpat2), sz(w.kwmel1), sz(w.kwmel2),
          sz(w.kwmel3), sz(w.kwmel4), sz(w.kwmelr)};
}
constexpr size_t no = size_t(-1);
}  // namespace

TEST_F(SolverArrays, ContactArraysFollowMessageLevelAndMode) {
  struct Case {
    int32_t n, mode, imelde;
    Held expect;
  };
  const Case cases[] = {
      {0, 1, 3, {12, 12, no, no, no, no, no}},  // N = 0: only the patch arrays
      {5, 1, 2, {12, 12, no, no, no, no, 15}},  // level 2: the real column only
      {5, 1, 3, {12, 12, 15, 15, no, no, 15}},  // MODE 1: two integer columns
      {5, 2, 3, {12, 12, 15, 15, 15, 15, 15}},  // MODE 2: all four
      {5, 3, 1, {12, 12, no, no, no, no, no}},  // level 1: no report arrays
  };
  setContact(3, 4, 0);
  for (const Case& c : cases) {
    vars::intVar("IMELDE").set(c.imelde);
    CONMEM(c.n, c.mode);
    EXPECT_EQ(held(), c.expect) << "N " << c.n << " MODE " << c.mode << " IMELDE " << c.imelde;
    for (int32_t x : contactWork().kwpat1) ASSERT_EQ(x, 0);
    CONMEM(c.n, -c.mode);
    EXPECT_EQ(held(), (Held{no, no, no, no, no, no, no})) << "released again";
  }
  setContact(2, 0, 3);  // no tool patches: two valid empty arrays
  CONMEM(0, 1);
  EXPECT_EQ(held(), (Held{0, 0, no, no, no, no, no}));
  CONMEM(0, -1);
  EXPECT_EQ(held(), (Held{no, no, no, no, no, no, no}));
  // Large enough for the team to clear the slices: a block given back with marks in it
  // comes again cleared, every slice of it.
  for (const int32_t threads : {2, 7, 8}) {
    setContact(threads, 40000, 0);
    CONMEM(0, 1);
    ASSERT_EQ(contactWork().kwpat1.size(), size_t(40000) * size_t(threads));
    for (int32_t& x : contactWork().kwpat1) x = 7;
    CONMEM(0, -1);
    CONMEM(0, 1);
    EXPECT_EQ(std::count(contactWork().kwpat1.begin(), contactWork().kwpat1.end(), 0),
              int64_t(40000) * threads) << threads;
    CONMEM(0, -1);
  }
  setContact(1, 0, 0);
}

// The default memory keeps released blocks of 64 kB to 32 MB for the next request of their
// size (up to twice the request), the smallest that fits; others go back at once.
TEST_F(SolverArrays, DefaultMemoryServesARequestFromAReleasedBlockOfItsSize) {
#ifndef __linux__
  GTEST_SKIP() << "blocks are kept where their size can be asked (Linux)";
#endif
  setSolverMemory({});
  releaseKeptBlocks();
  const size_t mb = size_t(1) << 20;
  void* a = solverAllocate(mb);
  void* b = solverAllocate(3 * mb);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(a, 0x5A, mb);
  ASSERT_TRUE(solverRelease(a));
  ASSERT_TRUE(solverRelease(b));
  void* c = solverAllocate(3 * mb - 100);  // the 3 MB block, not the 1 MB one
  EXPECT_EQ(c, b);
  void* d = solverAllocate(mb / 4);  // the 1 MB block is more than twice the request
  EXPECT_NE(d, a);
  void* e = solverAllocate(mb);
  EXPECT_EQ(e, a);
  for (void* p : {c, d, e}) ASSERT_TRUE(solverRelease(p));
  ASSERT_TRUE(solverRelease(nullptr));
  // Of two that fit, the smaller.
  releaseKeptBlocks();
  void* f2 = solverAllocate(2 * mb);
  void* f4 = solverAllocate(4 * mb);
  ASSERT_TRUE(solverRelease(f4));
  ASSERT_TRUE(solverRelease(f2));
  void* g = solverAllocate(2 * mb - 4096);
  EXPECT_EQ(g, f2);
  ASSERT_TRUE(solverRelease(g));

  // Contact work arrays in a reused block: the marks are cleared all the same.
  setContact(3, 40000, 0);
  vars::intVar("IMELDE").set(3);
  for (int round = 0; round < 2; ++round) {
    CONMEM(5, 2);
    ASSERT_EQ(contactWork().kwpat1.size(), size_t(120000));
    for (int32_t x : contactWork().kwpat1) ASSERT_EQ(x, 0);
    std::fill(contactWork().kwpat1.begin(), contactWork().kwpat1.end(), 7);
    CONMEM(5, -2);
    EXPECT_EQ(contactWork().kwpat1.data(), nullptr);
  }
}

TEST_F(SolverArrays, ContactAllocationFailureReleasesWhatThisCallTook) {
  setContact(2, 10, 3);
  TestMemory::allocsLeft = 1;  // KWPAT1 succeeds, KWPAT2 fails twice
  CONMEM(4, 2);
  EXPECT_EQ(TestMemory::reorganisations, 1);
  EXPECT_EQ(held(), (Held{no, no, no, no, no, no, no}));
  EXPECT_TRUE(istop());
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 20);
  EXPECT_NE(messages().find(" MELDUNG AUS DER SUBROUTINE CONMEM"), std::string::npos);

  // A report column fails: no reorganisation for it, everything of the call released.
  Dms::word(hdr::AbortFlag) = 0;
  setIstop(false);
  TestMemory::reorganisations = 0;
  TestMemory::allocsLeft = 4;  // KWPAT1, KWPAT2, KWMEL1, KWMEL2; KWMEL3 fails
  CONMEM(4, 2);
  EXPECT_EQ(TestMemory::reorganisations, 0);
  EXPECT_EQ(held(), (Held{no, no, no, no, no, no, no}));
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 8);

  TestMemory::allocsLeft = -1;
  Dms::word(hdr::AbortFlag) = 0;
  CONMEM(0, 1);
  TestMemory::refuseRelease = true;
  EXPECT_EQ(test::stopStatusOf([] { CONMEM(0, -1); }), 6);
  TestMemory::refuseRelease = false;
  EXPECT_NE(messages().find(" Der angegebene Speicher konnte nicht freigegeben werden!"),
            std::string::npos);
}

TEST_F(SolverArrays, VectorArraysOfThePhasesAndTheBorrowedFactorStorage) {
  vars::intVar("ANZPRZ").set(2);
  vars::intVar("MXVREL").set(4);
  vars::intVar("MXIWOK").set(3);
  vars::intVar("MXKNEL").set(5);
  vars::intVar("MXRWOK").set(6);
  vars::intVar("MXKOEL").set(7);
  vars::intVar("MXELFR").set(8);
  vars::intVar("LENELM").set(9);
  vars::intVar("NSYSFR").set(10);
  vars::intVar("LSSODU").set(1);
  vars::intVar("OPTASS").set(1);
  vars::intVar("NSTAEL").set(0);
  vars::intVar("NAKBLK").set(0);
  vars::intVar("NAKEL").set(5);
  vars::intVar("NAKKN").set(30);
  vars::intVar("MXDELG").set(100);
  const auto& v = vmemControl().length;
  VECMEM(2);  // assembly: per thread and vector block
  EXPECT_EQ(v[vmem::VIWOK], 8 * 3);
  EXPECT_EQ(v[vmem::VUADR], 8 * 5);
  EXPECT_EQ(v[vmem::VRWOK], 8 * 6);
  EXPECT_EQ(v[vmem::VKNGE], 8 * 7);
  EXPECT_EQ(v[vmem::EVRYY], 8 * 8);
  EXPECT_EQ(v[vmem::VERXX], 8 * 8);
  EXPECT_EQ(v[vmem::EVRKK], 8 * 9);
  EXPECT_EQ(v[vmem::VRTMP], 0) << "no right-hand-side copies with the ordered upper triangle";
  EXPECT_EQ(v[vmem::VKNGA], 0);
  EXRMEM(50);  // the same-order assembly's slot array outlives the phase
  VECMEM(-2);
  for (int32_t n = 1; n <= 22; ++n) EXPECT_EQ(v[n], n == vmem::VBRKB ? 50 : 0) << n;

  SDAFL(smem::SYSMTX, 500);
  VECMEM(4);  // result output: the factor storage is lent while it is large
  EXPECT_EQ(v[vmem::VBRKB], 0) << "the slot array given back";
  EXPECT_EQ(smemControl().length[smem::SYSMTX], 0);
  EXPECT_EQ(v[vmem::OELGT], 100);
  EXPECT_EQ(v[vmem::VRTMP], 180) << "max(3 NAKEL C, 6 NAKKN) with C at least 8";
  VECMEM(-4);
  EXPECT_EQ(v[vmem::OELGT], 0);
  EXPECT_EQ(v[vmem::VRTMP], 0);
  EXPECT_EQ(smemControl().length[smem::SYSMTX], 500) << "given back at its length";
}
