// Frame of the own solver with stand-in phases: sizing of IWORK and RWORK, the phase
// protocol, the error box and its stop, the -50001 retry, the thread tables.
#include "Solver/Zelmar_PKesto/solver_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/solver_test_setup.h"
#include "SystemArrays/solver_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/typed_pools.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;
namespace iw = kovran::lk::iw;

namespace {

constexpr int kMsg = 7, kList = 96;

// What the stand-in phases see and answer.
struct Stand {
  static inline int64_t liw1 = 0, liw2 = 0, lrw = 0;
  static inline bool clearedInput = false, phase1WordsSeen = false;
  static inline int32_t nt = 0, mapsel = 0, n3 = 0;
  static inline int64_t nnz3 = 0;
  static inline int32_t code1 = 0, code2 = 0, code3 = 0;
  static inline int32_t need1 = 0;
  static inline int32_t maxrow = 9, maxpiv2 = 3, maxpiv = 3, stklen = 50;
  static inline int64_t solveNeed = 0;
  static inline std::vector<int64_t> solveLwork;
  static inline bool failAlloc = false;

  static int32_t phase1(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
                        int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup) {
    liw1 = liw;
    clearedInput = true;
    for (int64_t k = 0; k < liw; ++k) clearedInput = clearedInput && (k == iw::PHASE - 1 || iwork[k] == 0);
    iwork[iw::N - 1] = n;
    iwork[lk::kXadjStart - 1] = 7;
    iwork[iw::FREE1 - 1] = 123;
    iwork[iw::NEED - 1] = need1;
    nnzl = 40;
    noff = 30;
    nlindx = 25;
    nsup = 4;
    if (code1 == lk::code::FactorTooLarge) nnzl = 3000000000LL;
    return code1;
  }
  static int32_t phase2(int32_t* iwork, int64_t liw, int32_t& mr, int32_t& mp2, int32_t& mp,
                        int32_t& sl, int32_t t) {
    liw2 = liw;
    phase1WordsSeen = iwork[lk::kXadjStart - 1] == 7 && iwork[iw::PHASE - 1] == 2 &&
                      iwork[iw::FREE - 1] == 123 && iwork[iw::MAXNEED - 1] == 123;
    nt = t;
    iwork[iw::FREE2 - 1] = 200;
    iwork[iw::NEED - 1] = need1;
    mr = maxrow;
    mp2 = maxpiv2;
    mp = maxpiv;
    sl = stklen;
    return code2;
  }
  static int32_t phase3(int32_t sel, double* rwork, int64_t l, int32_t* iwork, int64_t liw,
                        const int32_t* ia, int32_t n, const int32_t* ja, const double* a, int64_t nnz) {
    mapsel = sel;
    lrw = l;
    n3 = n;
    nnz3 = nnz;
    iwork[iw::FREE - 1] = iwork[iw::FREE2 - 1] + (int32_t)nnz;
    return code3;
  }
  static int32_t solve(const double* rwork, int64_t lrw, int32_t* iwork, int64_t liw, double* work,
                       int64_t lwork, double* b, int32_t n) {
    solveLwork.push_back(lwork);
    if (liw < solveNeed) {
      iwork[iw::NEED - 1] = iwork[iw::MAXNEED - 1] = (int32_t)solveNeed;
      if (failAlloc) setSolverMemory({[](size_t) -> void* { return nullptr; }, nullptr});
      return lk::code::ShortSolve;
    }
    for (int32_t i = 0; i < n; ++i) b[i] *= 2.0;
    return 0;
  }
};

class SolverFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(40000);
    Stand::code1 = Stand::code2 = Stand::code3 = 0;
    Stand::need1 = 0;
    Stand::maxrow = 9;
    Stand::solveNeed = 0;
    Stand::solveLwork.clear();
    Stand::failAlloc = false;
    if (lk::solverPhases().phase1 != Stand::phase1) saved = lk::solverPhases();
    setMemoryReorganisation([](int64_t, std::string_view, int32_t& fail) { fail = 1; });
    lk::solverPhases() = {Stand::phase1, Stand::phase2, Stand::phase3, Stand::solve};
    for (int u : {kMsg, kList}) rio::close(u);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({kList, (dir / "run.out").string(), rio::Status::Replace}), 0);
    // A system of 10 equations with 30 stored entries for three threads.
    vars::intVar("NSYSFR").set(10);
    vars::intVar("LENROW").set(30);
    vars::intVar("ANZPRZ").set(3);
    SDAFL(smem::SCOLS, 11);
    auto ia = smemInts(smem::SCOLS);
    for (int i = 0; i <= 10; ++i) ia[i] = 1 + 3 * i;
    SDAFL(smem::SROWI, 30);
    SDAFL(smem::SYSMKB, 30);
  }
  void TearDown() override {
    lk::solverPhases() = saved;
    setSolverMemory({});
    setMemoryReorganisation(nullptr);
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
    for (int u : {kMsg, kList}) rio::close(u);
  }
  std::string listing() {
    rio::flush(kList);
    return dir.read("run.out");
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  // Runs fn, which must end in the box: status 6, the stdout line, the box lines.
  void expectBox(const std::function<void()>& fn, int32_t code, const std::string& first,
                 const std::string& second) {
    testing::internal::CaptureStdout();
    int st = test::stopStatusOf(fn);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(st, 6) << code;
    EXPECT_EQ(out.find(" E R R O R:" + fmt::listInt(code) + "\n"), 0u) << out;
    std::string expect = "\n     ---------------------------------\n"
                         "     -  MELDUNG VOM LOESER (KMPKTF)  -\n"
                         "     ---------------------------------\n\n     " + first + "\n";
    if (!second.empty()) expect += "     " + second + "\n";
    std::string l = listing();
    EXPECT_NE(l.find(expect), std::string::npos) << code << "\n" << l;
    EXPECT_EQ(exitStatus(), 6);
  }
  lk::SolverPhases saved;
  test::TempDir dir{"solver_frame"};
};

}  // namespace

TEST_F(SolverFrame, AnalysisSizesTheWorkArrays) {
  KOMOPT();
  EXPECT_EQ(Stand::liw1, 8 * 10 + 8 * 30 + 104);
  EXPECT_TRUE(Stand::clearedInput) << "phase 1 starts from a cleared scratch";
  // LIW2 = max(2N+13S+2X+105, 2L+5N+4S+X+104, 23S+3N+2X+2T^2+5T+107) with S=4, X=25, T=3
  // (3S of the last for the stack positions and waits of the shared top).
  EXPECT_EQ(Stand::liw2, 312);
  EXPECT_TRUE(Stand::phase1WordsSeen) << "phase-1 words copied, protocol words set";
  EXPECT_EQ(Stand::nt, 3);
  EXPECT_EQ(smemControl().length[smem::FSRTP], 0) << "the scratch is released";
  // LIW3 = 312 + 2*3 + 30 + 50 + 3*9 = 425 > LIW2: IWORK grown, values kept.
  EXPECT_EQ(smemControl().length[smem::FSRTB], 425);
  EXPECT_EQ(smemInts(smem::FSRTB)[lk::kXadjStart - 1], 7);
  EXPECT_EQ(smemInts(smem::FSRTB)[iw::PHASE - 1], 2);
  // LK1 = NNZL + max(STKLEN, N) + (MAXROW + MAXPIV2) T.
  EXPECT_EQ(vars::intVar("LK1").get(), 40 + 50 + (9 + 3) * 3);
  EXPECT_EQ(vars::intVar("LK2").get(), 0);
}

TEST_F(SolverFrame, FactorisationGrowsAShortFactorStorageAndFollowsTheProtocol) {
  KOMOPT();
  SDAFL(smem::SYSMTX, 10);  // shorter than LK1
  KOMLDL();
  EXPECT_EQ(Stand::lrw, vars::intVar("LK1").get());
  EXPECT_EQ(Stand::mapsel, 1);
  EXPECT_EQ(Stand::n3, 10);
  EXPECT_EQ(Stand::nnz3, 30);
  auto w = smemInts(smem::FSRTB);
  EXPECT_EQ(w[iw::PHASE - 1], 3);
  EXPECT_EQ(w[iw::MAXNEED - 1], 200) << "IWORK(30) := IWORK(28) before phase 3";
  KOMLDL();  // a second matrix of the same structure
  EXPECT_EQ(smemInts(smem::FSRTB)[iw::PHASE - 1], 3);
}

// The hook sees every factorisation's matrix where phase 3 reads it; none is called without one.
TEST_F(SolverFrame, EveryFactorisationShowsItsMatrixToTheHook) {
  struct Seen {
    int calls = 0;
    int32_t n = 0;
    const int32_t *ia = nullptr, *ja = nullptr;
    const double* a = nullptr;
  };
  static Seen seen;
  seen = {};
  const FactorMatrixHook hook = [](int32_t n, const int32_t* ia, const int32_t* ja, const double* a) {
    seen = {seen.calls + 1, n, ia, ja, a};
  };
  KOMOPT();
  KOMLDL();
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(setFactorMatrixHook(hook), nullptr);
  KOMLDL();
  KOMLDL();
  EXPECT_EQ(setFactorMatrixHook(nullptr), hook);
  KOMLDL();
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.n, 10);
  EXPECT_EQ(seen.ia, smemInts(smem::SCOLS).data());
  EXPECT_EQ(seen.ja, smemInts(smem::SROWI).data());
  EXPECT_EQ(seen.a, smemReals(smem::SYSMKB).data());
  EXPECT_EQ(Stand::n3, 10) << "phase 3 still runs after the hook";
}

// Every failure of a phase prints its box and ends through the error stop (status 6).
TEST_F(SolverFrame, EveryPhaseFailureEndsInTheBoxWithStatusSix) {
  const std::string p1 = " FATALER FEHLER  IN PHASE 1 UMSORTIERUNG";
  const std::string p2 = " FATALER FEHLER  IN PHASE 2 SYMB. FAKTORISIERUNG";
  const std::string p3 = " FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG";
  const std::string short424 = "   DAS INTEGER-HILFSFELD BENOETIGT      5000 EINTRAEGE, HAT ABER NUR DIE LAENGE       424";
  const std::string short312 = "   DAS INTEGER-HILFSFELD BENOETIGT      5000 EINTRAEGE, HAT ABER NUR DIE LAENGE       312";
  struct Case {
    int phase;
    int32_t code;
    std::string first, second;
  };
  const Case cases[] = {
      {1, -10000, p1, "   DIE EINGABE STRUKTUR DER MATRIX IST FEHLERHAFT "},
      {1, -10001, p1, short424},
      {1, -10003, p1, "   DER FAKTOR BENOETIGT      3000000000 EINTRAEGE, MEHR ALS 4-BYTE POSITIONEN FASSEN"},
      {2, -20001, " FATALER FEHLER IN PHASE 2 SYMB. FAKTORISIERUNG", short312},
      {2, -20002, p2, ""},
      {2, -30001, p2, short312},
      {3, -40001, p3, "   DAS INTEGER-HILFSFELD BENOETIGT      5000 EINTRAEGE, HAT ABER NUR DIE LAENGE       425"},
      {3, -40002, p3, "   (EINBAU DER NUMERISCHEN WERTE IN DIE STRUKTUR DER FAKTORISIERTEN MATRIX)"},
      {3, -40301, p3, "   DIE MATRIX IST SINGULAER"},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand::need1 = 5000;
    (c.phase == 1 ? Stand::code1 : c.phase == 2 ? Stand::code2 : Stand::code3) = c.code;
    expectBox(
        [&] {
          KOMOPT();
          if (c.phase == 3) {
            smemInts(smem::FSRTB)[iw::NEED - 1] = 5000;
            KOMLDL();
          }
        },
        c.code, c.first, c.second);
    TearDown();
  }
}

// The stop of a failed phase names what the code means, in the message file.
TEST_F(SolverFrame, TheStopNamesWhatTheCodeMeans) {
  Stand::code3 = -40301;
  expectBox(
      [&] {
        KOMOPT();
        KOMLDL();
      },
      -40301, " FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG", "   DIE MATRIX IST SINGULAER");
  EXPECT_NE(messages().find(" FEHLER IM LOESER (KMPKTF) :  -40301: FATALER FEHLER  IN PHASE 3 NUM. "
                            "FAKTORISIERUNG, DIE MATRIX IST SINGULAER"),
            std::string::npos)
      << messages();
}

// While the caller takes pivot failures itself, a zero pivot writes the box, sets ISTOP
// and returns; the next good factorisation clears the mark; other failures still stop.
TEST_F(SolverFrame, AZeroPivotReturnsToACallerThatTakesIt) {
  KOMOPT();
  setPivotFailureReturns(true);
  Stand::code3 = -40301;
  testing::internal::CaptureStdout();
  KOMLDL();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " E R R O R:" + fmt::listInt(-40301) + "\n");
  EXPECT_TRUE(istop());
  EXPECT_TRUE(pivotFailed());
  EXPECT_NE(listing().find("     -  MELDUNG VOM LOESER (KMPKTF)  -\n"), std::string::npos);
  EXPECT_NE(listing().find("        DIE MATRIX IST SINGULAER\n"), std::string::npos);
  setIstop(false);
  Stand::code3 = 0;
  KOMLDL();
  EXPECT_FALSE(istop());
  EXPECT_FALSE(pivotFailed());
  Stand::code3 = -40002;
  expectBox([&] { KOMLDL(); }, -40002, " FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG",
            "   (EINBAU DER NUMERISCHEN WERTE IN DIE STRUKTUR DER FAKTORISIERTEN MATRIX)");
  setPivotFailureReturns(false);
}

TEST_F(SolverFrame, PhasesOutOfOrderEndInTheBox) {
  // Factorisation on a fresh IWORK (phase counter 0): "... KLEINER SEIN ALS   10".
  const std::string first = " FATALER FEHLER  IN DER STEUERUNG DES LOESERS";
  expectBox([] { KOMLDL(); }, -2, first, "   PHASE SOLLTE KLEINER SEIN ALS   10");
  SDAFL(smem::FSRTB, 200);
  std::fill(smemInts(smem::FSRTB).begin(), smemInts(smem::FSRTB).end(), 0);
  smemInts(smem::FSRTB)[iw::PHASE - 1] = 1;
  expectBox([] { KOMLDL(); }, -2, first, "   PHASE SOLLTE KLEINER SEIN ALS   20");
  std::vector<int32_t> fresh(120, 0);
  int32_t a, b, c, d, e;
  expectBox([&] { KMPKTF2(fresh.data(), 120, a, b, c, d, kList, 1, e); }, -2, first,
            "   PHASE SOLLTE KLEINER SEIN ALS   10");
}

// An IWORK shorter than its header ends in the box before a word past LIW is read or
// written (the phases are never called).
TEST_F(SolverFrame, AnIWorkShorterThanItsHeaderEndsInTheBoxUntouchedPastItsLength) {
  const std::string p1 = " FATALER FEHLER  IN PHASE 1 UMSORTIERUNG";
  const std::string order = " FATALER FEHLER  IN DER STEUERUNG DES LOESERS";
  struct Case {
    int ido;
    int64_t liw;
    int32_t code;
    std::string first, second;
  };
  const Case cases[] = {
      {1, 10, -10001, p1, "   DAS INTEGER-HILFSFELD BENOETIGT        99 EINTRAEGE, HAT ABER NUR DIE LAENGE        10"},
      {1, 40, -10001, p1, "   DAS INTEGER-HILFSFELD BENOETIGT        99 EINTRAEGE, HAT ABER NUR DIE LAENGE        40"},
      {1, 98, -10001, p1, "   DAS INTEGER-HILFSFELD BENOETIGT        99 EINTRAEGE, HAT ABER NUR DIE LAENGE        98"},
      {2, 10, -2, order, "   PHASE SOLLTE KLEINER SEIN ALS   10"},
      {2, 98, -2, order, "   PHASE SOLLTE KLEINER SEIN ALS   20"},
      {3, 10, -2, order, "   PHASE SOLLTE KLEINER SEIN ALS   10"},
      {3, 98, -2, order, "   PHASE SOLLTE KLEINER SEIN ALS   30"},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand::liw1 = Stand::liw2 = Stand::lrw = -1;
    // LIW words, the phase counter of the next phase's predecessor where it fits,
    // and marked words behind them.
    std::vector<int32_t> words(120, -7);
    std::fill(words.begin(), words.begin() + c.liw, 0);
    if (c.liw >= iw::PHASE) words[iw::PHASE - 1] = c.ido - 1;
    const std::vector<int32_t> before = words;
    auto ia = smemInts(smem::SCOLS), ja = smemInts(smem::SROWI);
    std::vector<double> a(30, 1.0), rwork(10, 0.0);
    int64_t nnzl = 0;
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0, ierr = 0;
    expectBox(
        [&] {
          if (c.ido == 1) KMPKTF1(ia.data(), 10, ja.data(), words.data(), c.liw, nnzl, i1, i2, i3, kList, ierr);
          if (c.ido == 2) KMPKTF2(words.data(), c.liw, i1, i2, i3, i4, kList, 1, ierr);
          if (c.ido == 3)
            KMPKTF3(ia.data(), ja.data(), a.data(), words.data(), c.liw, rwork.data(), 10, kList, ierr, 1);
        },
        c.code, c.first, c.second);
    EXPECT_TRUE(std::equal(words.begin() + c.liw, words.end(), before.begin() + c.liw)) << c.ido << " " << c.liw;
    EXPECT_EQ(Stand::liw1 + Stand::liw2 + Stand::lrw, -3) << "no phase called";
    if (c.ido == 1 && c.liw >= iw::NEED) EXPECT_EQ(words[iw::NEED - 1], 99);
    TearDown();
  }
}

// Sizes beyond the 4-byte positions of the layout are refused, never wrapped.
TEST_F(SolverFrame, WorkArraysBeyondFourBytePositionsAreRefused) {
  Stand::maxrow = 1000000000;  // (MAXROW + MAXPIV2) * 3 threads does not fit
  expectBox([] { KOMOPT(); }, lk::code::SizesTooLarge, " FATALER FEHLER  IN PHASE 2 SYMB. FAKTORISIERUNG",
            "   DIE ARBEITSFELDER BENOETIGEN " + fmt::I(40 + 50 + (1000000000LL + 3) * 3, 15) +
                " EINTRAEGE, MEHR ALS 4-BYTE POSITIONEN FASSEN");
  EXPECT_EQ(vars::intVar("LK1").get(), 0) << "no wrapped length is stored";
  SetUp();
  vars::intVar("NSYSFR").set(300000000);  // LIW1 = 8N + 8L + 104 beyond 2^31 - 1
  expectBox([] { KOMOPT(); }, lk::code::SizesTooLarge, " FATALER FEHLER  IN PHASE 2 SYMB. FAKTORISIERUNG",
            "   DIE ARBEITSFELDER BENOETIGEN " + fmt::I(8 * 300000000LL + 8 * 30 + 104, 15) +
                " EINTRAEGE, MEHR ALS 4-BYTE POSITIONEN FASSEN");
}

TEST_F(SolverFrame, SolutionRetriesWithWarningUntilIWorkIsLongEnough) {
  KOMOPT();
  RDAFL(-1, 33, 10, 1);
  auto b = realField(33).span();
  for (int i = 0; i < 10; ++i) b[i] = i + 1.0;
  Stand::solveNeed = 1000;
  KOMCAL();
  ASSERT_EQ(Stand::solveLwork.size(), 2u);
  EXPECT_EQ(Stand::solveLwork[0], 10);
  EXPECT_EQ(Stand::solveLwork[1], 20) << "WORK grows by N per retry";
  EXPECT_EQ(smemControl().length[smem::FSRTB], 1000) << "IWORK grown to IWORK(30)";
  b = realField(33).span();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b[i], 2.0 * (i + 1));
  const std::string m = messages();
  const std::string w16 = "\nMEMORY FOR SOLVER OF EQUATIONS NOT SUFFICIENT.\nDATA 66 IS INCREASED BY NSYSFR\n";
  EXPECT_NE(m.find(w16), std::string::npos) << m;
  EXPECT_EQ(m.find(w16), m.rfind(w16)) << "one warning per retry";
  int64_t start;
  int32_t r, c;
  TDALOC("R", 10, start, r, c);
  EXPECT_EQ(int64_t(r) * c, 1) << "WORK released";
}

// When IWORK cannot be grown the retry loop ends and the after-call checks unwind.
TEST_F(SolverFrame, SolutionRetryEndsWhenGrowingFails) {
  KOMOPT();
  RDAFL(-1, 33, 10, 1);
  Stand::solveNeed = 1000;
  Stand::failAlloc = true;
  int st = test::stopStatusOf([] { KOMCAL(); });
  EXPECT_EQ(st, -1) << "returns for the after-call check";
  EXPECT_EQ(Stand::solveLwork.size(), 1u);
  EXPECT_NE(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(istop());
  const std::string m = messages();
  EXPECT_NE(m.find(" FUNCTION TRACE BACK :"), std::string::npos);
  EXPECT_NE(m.find("KOMCAL"), std::string::npos);
}

TEST_F(SolverFrame, ThreadTablesFollowTheThreadCount) {
  vars::intVar("ANZPRZ").set(4);
  KOMINI(0);
  EXPECT_FALSE(threadTables().allocated());
  KOMINI(0);  // never allocated: nothing happens
  EXPECT_EQ(messages(), "");
  KOMINI(1);
  const ThreadTables& t = threadTables();
  ASSERT_EQ(t.nt, 4);
  t.jobdesc[8 * 4 - 1] = 5;
  t.newrecr[4 * 4 - 1] = 6;
  EXPECT_TRUE(t.thrlock[3].try_lock());
  t.thrlock[3].unlock();
  KOMINI(1);
  EXPECT_EQ(threadTables().jobdesc[31].load(), 5) << "same count: tables kept";
  vars::intVar("ANZPRZ").set(2);
  KOMINI(1);
  EXPECT_EQ(threadTables().nt, 2);
  KOMINI(0);
  EXPECT_FALSE(threadTables().allocated());

  setSolverMemory({[](size_t) -> void* { return nullptr; }, nullptr});
  int st = test::stopStatusOf([] { KOMINI(1); });
  EXPECT_EQ(st, -1) << "error 86 returns";
  EXPECT_NE(messages().find(" CRAY - SOLVER - ERROR 2-1"), std::string::npos) << messages();
  EXPECT_NE(messages().find("KOMINI"), std::string::npos);
  EXPECT_NE(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(istop());
}

// ---- with the real analysis ----

namespace {
class SolverFrameReal : public SolverFrame {
 protected:
  void SetUp() override {
    SolverFrame::SetUp();
    lk::solverPhases() = lk::defaultPhases();
  }
  // Upper triangle of the 5-point grid of k x k nodes, diagonal first.
  void grid(int k) {
    std::vector<int32_t> ia{1}, ja;
    auto id = [k](int i, int j) { return i * k + j + 1; };
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        ja.push_back(id(i, j));
        if (j + 1 < k) ja.push_back(id(i, j + 1));
        if (i + 1 < k) ja.push_back(id(i + 1, j));
        ia.push_back((int32_t)ja.size() + 1);
      }
    vars::intVar("NSYSFR").set(k * k);
    vars::intVar("LENROW").set((int32_t)ja.size());
    SDAFL(smem::SCOLS, -(int64_t)ia.size());
    SDAFL(smem::SROWI, -(int64_t)ja.size());
    std::copy(ia.begin(), ia.end(), smemInts(smem::SCOLS).begin());
    std::copy(ja.begin(), ja.end(), smemInts(smem::SROWI).begin());
  }
};
}  // namespace

TEST_F(SolverFrameReal, AnalysisLeavesRoomForFactorisationAndIsRepeatable) {
  grid(7);
  vars::intVar("ANZPRZ").set(2);
  KOMOPT();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  auto w = smemInts(smem::FSRTB);
  ASSERT_GE(w.size(), 100u);
  EXPECT_EQ(w[iw::PHASE - 1], 2);
  EXPECT_EQ(w[iw::N - 1], 49);
  EXPECT_EQ(w[iw::NT - 1], 2);
  const int64_t need3 = 49 + (int64_t)w[iw::NOFF - 1] + w[iw::STKLEN - 1] +
                        2 * ((int64_t)w[iw::MAXFRONT - 1] + w[iw::MAXNPIV - 1]);
  EXPECT_GE(vars::intVar("LK1").get(), need3) << "RWORK covers factor, stack and scratch";
  EXPECT_GE((int64_t)w.size(), (int64_t)w[iw::MAXNEED - 1]);
  // Everything phase 2 leaves (up to IWORK(28)) is the same after a second analysis.
  const size_t used = (size_t)w[iw::FREE2 - 1] - 1;
  ASSERT_LE(used, w.size());
  std::vector<int32_t> first(w.begin(), w.begin() + used);
  KOMOPT();
  auto w2 = smemInts(smem::FSRTB);
  ASSERT_GE(w2.size(), used);
  std::vector<int32_t> second(w2.begin(), w2.begin() + used);
  for (size_t k = 0; k < used; ++k) ASSERT_EQ(second[k], first[k]) << "IWORK(" << k + 1 << ")";
}

TEST_F(SolverFrameReal, BadInputStructureEndsInTheBox) {
  grid(3);
  smemInts(smem::SROWI)[0] = 2;  // row 1 does not start with its diagonal
  expectBox([] { KOMOPT(); }, -10000, " FATALER FEHLER  IN PHASE 1 UMSORTIERUNG",
            "   DIE EINGABE STRUKTUR DER MATRIX IST FEHLERHAFT ");
}
