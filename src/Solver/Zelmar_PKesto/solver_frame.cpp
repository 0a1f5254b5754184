// Frame of the own sparse solver: thread tables (KOMINI), the phase protocol of
// KMPKTF and the error box. The calls KOMOPT, KOMLDL, KOMCAL are in solver_calls.cpp.
#include "Solver/Zelmar_PKesto/solver_frame.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

ThreadTables g_tables;
void* g_tableBlock = nullptr;

size_t tableBytes(int32_t nt, size_t& atomics) {
  const size_t t = (size_t)nt;
  atomics = threadTableWords(t);
  const size_t lockOffset = (atomics * sizeof(std::atomic<int32_t>) + alignof(std::mutex) - 1) /
                            alignof(std::mutex) * alignof(std::mutex);
  return lockOffset + t * sizeof(std::mutex);
}

}  // namespace

ThreadTables layThreadTables(std::atomic<int32_t>* a, std::mutex* locks, int32_t nt) {
  const size_t t = (size_t)nt;
  ThreadTables g;
  g.thrstat = a;
  g.thrwait = a + t;
  g.threrr = a + 2 * t;
  g.teamcnta = a + 3 * t;
  g.teamcntb = a + 4 * t;
  g.teamlist = a + 5 * t;
  g.heldmark = g.teamlist + t * t;
  g.recrlist = g.heldmark + t * t;
  g.busyflag = g.recrlist + t * t;
  g.newrecr = g.busyflag + t * t;
  g.jobdesc = g.newrecr + t * t;
  g.thrlock = locks;
  g.nt = nt;
  return g;
}

namespace {

bool allocateTables(int32_t nt) {
  size_t atomics = 0;
  const size_t bytes = tableBytes(nt, atomics);
  void* block = solverAllocate(bytes);
  if (!block) return false;
  auto* a = static_cast<std::atomic<int32_t>*>(block);
  for (size_t i = 0; i < atomics; ++i) new (a + i) std::atomic<int32_t>(0);
  char* lockBase = static_cast<char*>(block) + (bytes - (size_t)nt * sizeof(std::mutex));
  auto* locks = reinterpret_cast<std::mutex*>(lockBase);
  for (int32_t i = 0; i < nt; ++i) new (locks + i) std::mutex();
  g_tables = layThreadTables(a, locks, nt);
  g_tableBlock = block;
  return true;
}

bool releaseTables() {
  for (int32_t i = 0; i < g_tables.nt; ++i) g_tables.thrlock[i].~mutex();
  void* block = g_tableBlock;
  g_tables = ThreadTables{};
  g_tableBlock = nullptr;
  return solverRelease(block);
}

void listingLine(int32_t unit, const std::string& line) {
  if (rio::isOpen(unit))
    rio::writeLine(unit, line);
  else
    msgLine(line);
}

// Header word w of IWORK, 0 when IWORK is shorter than w.
int64_t headerWord(const int32_t* iwork, int64_t liw, int w) { return iwork && liw >= w ? iwork[w - 1] : 0; }

// need: the length when IWORK is too short to hold IWORK(19).
std::string shortText(const int32_t* iwork, int64_t liw, int64_t need) {
  if (iwork && liw >= lk::iw::NEED) need = iwork[lk::iw::NEED - 1];
  return "   DAS INTEGER-HILFSFELD BENOETIGT " + fmt::I(need, 9) +
         " EINTRAEGE, HAT ABER NUR DIE LAENGE " + fmt::I(liw, 9);
}

}  // namespace

const ThreadTables& threadTables() { return g_tables; }

void KOMINI(int32_t flag) {
  if (flag <= 0) {
    if (!g_tables.allocated()) return;
    if (!releaseTables()) FEHMLD(86, "KOMINI", "2-1");
    return;
  }
  setSolverRelease([] { KOMINI(0); });
  int32_t nt = ANZPRZ.get();
  if (nt < 1) nt = 1;
  if (g_tables.allocated()) {
    if (g_tables.nt == nt) return;
    if (!releaseTables()) {
      FEHMLD(86, "KOMINI", "2-1");
      return;
    }
  }
  if (!allocateTables(nt)) FEHMLD(86, "KOMINI", "2-1");
}

void lkerrbLines(const int32_t* iwork, int64_t liw, int32_t ierr, int64_t need,
                 std::string& first, std::string& second) {
  namespace c = lk::code;
  const std::string p1 = " FATALER FEHLER  IN PHASE 1 UMSORTIERUNG";
  const std::string p2 = " FATALER FEHLER  IN PHASE 2 SYMB. FAKTORISIERUNG";
  const std::string p3 = " FATALER FEHLER  IN PHASE 3 NUM. FAKTORISIERUNG";
  const std::string tooLarge = " EINTRAEGE, MEHR ALS 4-BYTE POSITIONEN FASSEN";
  second.clear();
  switch (ierr) {
    case c::PhaseOrder: {
      const int64_t phase = headerWord(iwork, liw, lk::iw::PHASE);
      first = " FATALER FEHLER  IN DER STEUERUNG DES LOESERS";
      second = "   PHASE SOLLTE KLEINER SEIN ALS " + fmt::I(10 * phase + 10, 4);
      break;
    }
    case c::BadInput:
      first = p1;
      second = "   DIE EINGABE STRUKTUR DER MATRIX IST FEHLERHAFT ";
      break;
    case c::ShortPhase1:
      first = p1;
      second = shortText(iwork, liw, need);
      break;
    case c::MetisOrder:
      first = p1;
      second = "   DIE ORDNUNG DURCH NESTED DISSECTION (METIS) IST FEHLGESCHLAGEN";
      break;
    case c::FactorTooLarge:
      first = p1;
      second = "   DER FAKTOR BENOETIGT " + fmt::I(need, 15) + tooLarge;
      break;
    case c::ShortPhase2:
      first = " FATALER FEHLER IN PHASE 2 SYMB. FAKTORISIERUNG";
      second = shortText(iwork, liw, need);
      break;
    case c::SymbolicFailed:
      first = p2;
      break;
    case c::SizesTooLarge:
      first = p2;
      second = "   DIE ARBEITSFELDER BENOETIGEN " + fmt::I(need, 15) + tooLarge;
      break;
    case c::ShortMapping:
      first = p2;
      second = shortText(iwork, liw, need);
      break;
    case c::MetisMapping:
      first = p2;
      second = "   DIE AUFTEILUNG EINES TEILBAUMS (METIS) IST FEHLGESCHLAGEN";
      break;
    case c::StackTooLarge:
      first = p2;
      second = "   DIE UPDATE-STAPEL BENOETIGEN " + fmt::I(need, 15) + tooLarge;
      break;
    case c::ShortPhase3:
      first = p3;
      second = shortText(iwork, liw, need);
      break;
    case c::NoPlace:
      first = p3;
      second = "   (EINBAU DER NUMERISCHEN WERTE IN DIE STRUKTUR DER FAKTORISIERTEN MATRIX)";
      break;
    case c::ShortReal:
      first = p3;
      second = "   DAS REAL-HILFSFELD BENOETIGT " +
               fmt::I(headerWord(iwork, liw, lk::iw::NEED), 9) +
               " EINTRAEGE, HAT ABER NUR DIE LAENGE " + fmt::I(need, 9);
      break;
    case c::DoneListFull:
      first = p3;
      second = "   DIE LISTE DER FERTIGEN SUPERKNOTEN EINES THREADS IST VOLL";
      break;
    case c::PositionTooLarge:
      first = p3;
      second = "   DIE UPDATE-STAPEL UEBERSCHREITEN DIE 4-BYTE-POSITIONEN";
      break;
    case c::ZeroPivot:
      first = p3;
      second = "   DIE MATRIX IST SINGULAER";
      break;
    case c::ShortSolve:
      first = " FATALER FEHLER  IN DER VOR- UND RUECKWAERTSRECHNUNG";
      second = shortText(iwork, liw, need);
      break;
    case c::NoPhase:
      first = " FATALER FEHLER  IN DER STEUERUNG DES LOESERS";
      second = "   FUER DIESE PHASE IST KEIN PROGRAMMTEIL VORHANDEN";
      break;
    default:
      first = " FATALER FEHLER  IM LOESER";
      second = "   FEHLERCODE " + fmt::I(ierr, 8);
      break;
  }
}

namespace {
std::atomic<bool> g_pivotReturns{false}, g_pivotFailed{false};

// The text of a box line without its leading blanks.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}
}  // namespace

void setPivotFailureReturns(bool on) { g_pivotReturns.store(on); }
bool pivotFailed() { return g_pivotFailed.load(); }

void lkerrbBox(const int32_t* iwork, int64_t liw, int32_t unit, int32_t ierr, int64_t need) {
  const std::string out = " E R R O R:" + fmt::listInt(ierr) + "\n";
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  std::string first, second;
  lkerrbLines(iwork, liw, ierr, need, first, second);
  const std::string b5(5, ' ');
  listingLine(unit, "");
  listingLine(unit, b5 + "---------------------------------");
  listingLine(unit, b5 + "-  MELDUNG VOM LOESER (KMPKTF)  -");
  listingLine(unit, b5 + "---------------------------------");
  listingLine(unit, "");
  listingLine(unit, b5 + first);
  if (!second.empty()) listingLine(unit, b5 + second);
  if (rio::isOpen(unit)) rio::flush(unit);
}

void lkerrb(const int32_t* iwork, int64_t liw, int32_t unit, int32_t ierr, int64_t need) {
  lkerrbBox(iwork, liw, unit, ierr, need);
  std::string first, second;
  lkerrbLines(iwork, liw, ierr, need, first, second);
  // The box's lines say what failed (the second unless it only repeats the code).
  std::string meaning = trimmed(first);
  if (!second.empty() && trimmed(second).rfind("FEHLERCODE", 0) != 0) meaning += ", " + trimmed(second);
  // The run ends through the error stop (status 6), never as a success.
  PRGEND("FEHLER IM LOESER (KMPKTF) :" + fmt::I(ierr, 8) + ": " + meaning);
}

int32_t runPhase1(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
                  int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup) {
  lk::IWork w{iwork, liw};
  nnzl = 0;
  if (liw < lk::kHeaderWords) {
    // Not even the header: nothing is written past LIW.
    if (liw >= lk::iw::NEED) w(lk::iw::NEED) = lk::kHeaderWords;
    nnzl = lk::kHeaderWords;
    return lk::code::ShortPhase1;
  }
  w(lk::iw::PHASE) = 1;
  const lk::Phase1Fn phase = lk::solverPhases().phase1;
  if (!phase) return lk::code::NoPhase;
  return phase(ia, n, ja, iwork, liw, nnzl, noff, nlindx, nsup);
}

int32_t runPhase2(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
                  int32_t& stklen, int32_t nt) {
  lk::IWork w{iwork, liw};
  if (liw < lk::kHeaderWords || w(lk::iw::PHASE) < 1) return lk::code::PhaseOrder;
  w(lk::iw::PHASE) = 2;
  w(lk::iw::FREE) = w(lk::iw::MAXNEED) = w(lk::iw::FREE1);
  const lk::Phase2Fn phase = lk::solverPhases().phase2;
  if (!phase) return lk::code::NoPhase;
  return phase(iwork, liw, maxrow, maxpiv2, maxpiv, stklen, nt);
}

int32_t runPhase3(const int32_t* ia, const int32_t* ja, const double* a, int32_t* iwork,
                  int64_t liw, double* rwork, int64_t lrw, int32_t mapsel) {
  lk::IWork w{iwork, liw};
  if (liw < lk::kHeaderWords || w(lk::iw::PHASE) < 2) return lk::code::PhaseOrder;
  w(lk::iw::PHASE) = 3;
  w(lk::iw::FREE) = w(lk::iw::MAXNEED) = w(lk::iw::FREE2);
  const lk::Phase3Fn phase = lk::solverPhases().phase3;
  if (!phase) return lk::code::NoPhase;
  const int32_t n = w(lk::iw::N);
  const int64_t nnz = (int64_t)ia[n] - 1;
  return phase(mapsel, rwork, lrw, iwork, liw, ia, n, ja, a, nnz);
}

void KMPKTF1(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
             int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup, int32_t unit,
             int32_t& ierr) {
  ierr = runPhase1(ia, n, ja, iwork, liw, nnzl, noff, nlindx, nsup);
  if (ierr < 0) lkerrb(iwork, liw, unit, ierr, nnzl);
}

void KMPKTF2(int32_t* iwork, int64_t liw, int32_t& maxrow, int32_t& maxpiv2, int32_t& maxpiv,
             int32_t& stklen, int32_t unit, int32_t nt, int32_t& ierr) {
  ierr = runPhase2(iwork, liw, maxrow, maxpiv2, maxpiv, stklen, nt);
  if (ierr < 0) lkerrb(iwork, liw, unit, ierr);
}

void KMPKTF3(const int32_t* ia, const int32_t* ja, const double* a, int32_t* iwork,
             int64_t liw, double* rwork, int64_t lrw, int32_t unit, int32_t& ierr,
             int32_t mapsel) {
  ierr = runPhase3(ia, ja, a, iwork, liw, rwork, lrw, mapsel);
  g_pivotFailed.store(false);
  if (ierr == lk::code::ZeroPivot && g_pivotReturns.load()) {
    lkerrbBox(iwork, liw, unit, ierr);
    g_pivotFailed.store(true);
    return;
  }
  if (ierr < 0) lkerrb(iwork, liw, unit, ierr, ierr == lk::code::ShortReal ? lrw : 0);
}

}  // namespace kovran
