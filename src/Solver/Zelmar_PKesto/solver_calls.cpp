// KOMOPT, KOMLDL, KOMCAL: the own solver's analysis, factorisation and solution
// as the solver interface calls them, with the sizing of IWORK and RWORK.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kWorkField = 10;     // temporary real field WORK of the solution

// A length for a 4-byte word of the layout, or the box with the 64-bit value.
int32_t checkedWord(int64_t v) {
  if (!lk::fitsWord(v)) lkerrb(nullptr, 0, kListing, lk::code::SizesTooLarge, v);
  return (int32_t)v;
}

// IWORK as it stands; a missing or headerless array reads as a fresh one (phase 0).
lk::IWork currentIWork() {
  static int32_t fresh[lk::kHeaderWords] = {};
  auto s = smemInts(smem::FSRTB);
  if (s.size() < (size_t)lk::kHeaderWords) {
    std::memset(fresh, 0, sizeof fresh);
    return {fresh, (int64_t)s.size()};
  }
  return {s.data(), (int64_t)s.size()};
}

void releaseWork() {
  int64_t start = 0;
  TDADEF("R", kWorkField, start, 1, 1);
}

}  // namespace

void KOMOPT() {
  const int64_t n = NSYSFR.get();
  const int64_t l = LENROW.get();
  const int64_t t = std::max<int32_t>(1, ANZPRZ.get());

  // 1. Phase 1 runs in the cleared scratch SMEM 7.
  const int32_t liw1 = checkedWord(8 * n + 8 * l + 104);
  SDAFL(smem::FSRTP, liw1);
  if (TRCBCK("KOMOPT")) return;
  auto p1 = smemInts(smem::FSRTP);
  ISETZ(p1.data(), liw1, 0);  // by the team: the fresh pages faulted in in parallel

  // 2. Phase 1; the multiplier equations (behind the NSG unknowns) are ordered behind
  // the unknowns they tie.
  const int64_t nsg = vars::intVar("NSG").get();
  lk::setMultiplierStart(nsg > 0 && nsg < n ? (int32_t)nsg + 1 : 0);
  int64_t nnzl = 0;
  int32_t noff = 0, nlindx = 0, nsup = 0, ierr = 0;
  KMPKTF1(smemInts(smem::SCOLS).data(), (int32_t)n, smemInts(smem::SROWI).data(), p1.data(), liw1,
          nnzl, noff, nlindx, nsup, kListing, ierr);

  // 3. IWORK for phase 2.
  const int64_t s = nsup, x = nlindx;
  const int32_t liw2 = checkedWord(lk::phase2IworkLength(n, s, x, l, t));
  SDAFL(smem::FSRTB, liw2);
  if (TRCBCK("KOMOPT")) return;

  // 4. The phase-1 words move into IWORK; the scratch goes.
  {
    auto from = smemInts(smem::FSRTP);
    auto to = smemInts(smem::FSRTB);
    const size_t k = std::min(from.size(), (size_t)liw2);
    ICOPYP(from.data(), to.data(), (int64_t)k);
    ISETZ(to.data() + k, (int64_t)(to.size() - k), 0);
  }
  SDAFL(smem::FSRTP, 0);

  // 5. Phase 2 for T threads.
  int32_t maxrow = 0, maxpiv2 = 0, maxpiv = 0, stklen = 0;
  KMPKTF2(smemInts(smem::FSRTB).data(), liw2, maxrow, maxpiv2, maxpiv, stklen, kListing,
          (int32_t)t, ierr);

  // 6. Length of RWORK: factor, stack and per-thread scratch, in 64 bits.
  const int64_t lk1 = lk::realWorkLength(nnzl, stklen, n, maxrow, maxpiv2, t);
  LK2.set(0);
  LK1.set(checkedWord(lk1));

  // 7. Room for phase 3 and the solution.
  const int64_t free2 = smemInts(smem::FSRTB)[lk::iw::FREE2 - 1];
  const int64_t liw3 = lk::phase3IworkLength(n, s, x, l, t, maxpiv, stklen, maxrow, free2);
  if (liw3 > liw2) SDAFL(smem::FSRTB, checkedWord(liw3));
}

namespace {
std::atomic<FactorMatrixHook> g_factorMatrixHook{nullptr};
}  // namespace

FactorMatrixHook setFactorMatrixHook(FactorMatrixHook hook) { return g_factorMatrixHook.exchange(hook); }

void KOMLDL() {
  // The factor storage must hold what the analysis asked for; its contents are
  // rebuilt by the factorisation, so a short array is replaced, never overrun.
  const int64_t lk1 = LK1.get();
  if ((int64_t)smemReals(smem::SYSMTX).size() < lk1) {
    SDAFL(smem::SYSMTX, -lk1);
    if (TRCBCK("KOMLDL")) return;
  }
  lk::IWork iw = currentIWork();
  auto rwork = smemReals(smem::SYSMTX);
  int32_t ierr = 0;
  if (const FactorMatrixHook hook = g_factorMatrixHook.load())
    hook(NSYSFR.get(), smemInts(smem::SCOLS).data(), smemInts(smem::SROWI).data(),
         smemReals(smem::SYSMKB).data());
  KMPKTF3(smemInts(smem::SCOLS).data(), smemInts(smem::SROWI).data(),
          smemReals(smem::SYSMKB).data(), iw.p, iw.n, rwork.data(), (int64_t)rwork.size(),
          kListing, ierr, 1);
  // A pivot failure the caller takes itself: the phase fails, nothing is solved.
  if (ierr != 0) ISTOP = true;
}

void KOMCAL() {
  const int32_t n = NSYSFR.get();
  int64_t n1 = n, start = 0;
  TDADEF("R", kWorkField, start, (int32_t)n1, 1);
  if (TRCBCK("KOMCAL")) return;
  const lk::SolveFn solve = lk::solverPhases().solve;
  if (!solve) lkerrb(nullptr, 0, kListing, lk::code::NoPhase);
  for (;;) {
    lk::IWork iw = currentIWork();
    auto rwork = smemReals(smem::SYSMTX);
    auto work = ScratchView<double>('R', kWorkField).span();
    auto b = realField(rfld::DofIterDisp).span();
    if ((int64_t)b.size() < n) {
      FEHMLD(41, "KOMCAL", "DofIterDisp holds fewer values than NSYSFR");
      return;
    }
    const int32_t ierr = solve(rwork.data(), (int64_t)rwork.size(), iw.p, iw.n, work.data(),
                               (int64_t)work.size(), b.data(), n);
    if (ierr == 0) break;
    if (ierr != lk::code::ShortSolve) lkerrb(iw.p, iw.n, kListing, ierr);
    WRNMLD(16, "KOMCAL", "NSYSFR");
    n1 += n;
    const int64_t need = iw.p[lk::iw::MAXNEED - 1];
    // A request that does not grow IWORK would repeat for ever.
    if (need <= iw.n) lkerrb(iw.p, iw.n, kListing, ierr);
    SDAFL(smem::FSRTB, checkedWord(need));
    // Growing failed: stop retrying and let the after-call checks unwind.
    if (TRCBCK("KOMCAL")) {
      releaseWork();
      return;
    }
    TDADEF("R", kWorkField, start, (int32_t)std::min<int64_t>(n1, lk::kMaxWord), 1);
    if (TRCBCK("KOMCAL")) {
      releaseWork();
      return;
    }
  }
  releaseWork();
}

}  // namespace kovran
