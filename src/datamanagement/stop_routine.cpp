// How a run unwinds and ends.
#include "datamanagement/stop_routine.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "datamanagement/array_store.h"
#include "datamanagement/card_state.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {
int g_traceDepth = 1;
// The stop under way: the thread that stops, how often it has come back in, and the
// status once the final exit is reached.
std::atomic<bool> g_stopping{false};
std::atomic<std::thread::id> g_stopper{};
bool g_errorStop = false;  // the error stop has begun (stopping thread only)
std::atomic<bool> g_finished{false};
std::atomic<int> g_finalStatus{6};

void defaultHook(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}
StopHook g_hook = defaultHook;
StopStepFn g_solverRelease = nullptr;
StopStepFn g_unitsEnd = nullptr;
StopStepFn g_errorUnitsEnd = nullptr;
ResultDrainFn g_resultDrain = nullptr;
int g_progressEndLines = 0;  // lines of the end record already in the progress file
enum EndOwner : int { kNoEnd, kOrderlyEnd, kAtOnceEnd };
std::atomic<int> g_endOwner{kNoEnd};  // who writes the end texts
std::string g_partFile;      // a file being written that an error stop removes

void unitLine(int unit, std::string_view line) {
  if (rio::isOpen(unit))
    rio::writeLine(unit, line);
}

int msgUnit() {
  word_t u = Dms::word(hdr::MSGDEV);
  return u > 0 ? u : kMessageUnit;
}

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}
}  // namespace

void msgLine(std::string_view line) {
  int u = msgUnit();
  // Each line reaches the file at once; a line the file cannot take, and every one
  // after it, goes to standard error.
  if (rio::isOpen(u) && rio::writeLine(u, line) == 0 && rio::flush(u) == 0) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

StopHook setStopHook(StopHook hook) {
  StopHook old = g_hook;
  g_hook = hook ? hook : defaultHook;
  return old;
}

void setSolverRelease(StopStepFn fn) { g_solverRelease = fn; }
void setUnitsEnd(StopStepFn fn) { g_unitsEnd = fn; }
void setErrorUnitsEnd(StopStepFn fn) { g_errorUnitsEnd = fn; }
ResultDrainFn setResultDrain(ResultDrainFn fn) {
  ResultDrainFn old = g_resultDrain;
  g_resultDrain = fn;
  return old;
}
void noteProgressEnd(int lines) { g_progressEndLines = lines; }
bool claimOrderlyEnd() {
  int owner = kNoEnd;
  return g_endOwner.compare_exchange_strong(owner, kOrderlyEnd) || owner == kOrderlyEnd;
}
bool claimAtOnceEnd() {
  int owner = kNoEnd;
  return g_endOwner.compare_exchange_strong(owner, kAtOnceEnd);
}
void setPartFile(std::string_view file) { g_partFile = file; }

void resetStopGuard() {
  g_stopper.store(std::thread::id{});
  g_errorStop = false;
  g_finalStatus.store(6);
  g_finished.store(false);
  g_stopping.store(false);
  g_progressEndLines = 0;
  g_endOwner.store(kNoEnd);
  g_partFile.clear();
}

void endProcess(int status) {
  // The stop has finished once the hook is through (it ends the process or throws).
  struct Finish {
    bool own;
    ~Finish() {
      if (own) g_finished.store(true);
    }
  } finish{g_stopping.load() && g_stopper.load() == std::this_thread::get_id()};
  if (finish.own) g_finalStatus.store(status);
  g_hook(status);
  std::_Exit(status);  // a hook that returns still ends the process
}

bool TRCBCK(std::string_view name) {
  if (Dms::word(hdr::AbortFlag) == 0) {
    g_traceDepth = 1;
    return false;
  }
  if (g_traceDepth == 1) msgLine(" FUNCTION TRACE BACK :");
  msgLine(std::string(" ").append(fmt::I(g_traceDepth, 4)).append("   ").append(name));
  ++g_traceDepth;
  return true;
}

void FLDBEL(int32_t mode) {
  int64_t used, largest, dim;
  if (mode == 0) {
    for (int c = -1; c >= -4; --c) AMSTAT(c, used, largest, dim);
    return;
  }
  if (mode < 0) {
    AMSTAT(mode, used, largest, dim);
    return;
  }
  auto header = [](auto&& out) {
    out("");
    out(" " + std::string(49, '='));
    out(" FELDGRENZEN UND BELEGUNG DER GLOBALEN DATENFELDER");
    out(" " + std::string(57, '-'));
    out("  TYP       DIMENSION      MAX. BELEGUNG     AKT. BELEGUNG");
    out(" " + std::string(57, '.'));
  };
  auto toMsg = [](std::string_view l) { msgLine(l); };
  if (Dms::word(hdr::DEBUG) > 0) {
    header(toMsg);
    AMSTAT(0, used, largest, dim);
    auto num = [](int64_t v) { return fmt::I(v, 10); };
    msgLine(" BLANK COMMON " + num(dim) + "      " + num(largest) + "      " + num(used));
    word_t v[4] = {}, b[4] = {};
    VMVSTA(v);
    VMBSTA(b);
    msgLine(" VARIABLE NUM " + num(v[0]) + "      " + num(v[1]) + "      " + num(v[2]) + "      " + num(v[3]));
    msgLine(" BLOCK NUMBER " + num(b[0]) + "      " + num(b[1]) + "      " + num(b[2]) + "      " + num(b[3]));
  }
  auto out = [mode](std::string_view l) {
    if (mode == 1)
      unitLine(kListing, l);
    else
      msgLine(l);
  };
  header(out);
  static const char* labels[4] = {"LOGICAL", "INTEGER", "REAL*8 ", "TEMPOR."};
  for (int c = 1; c <= 4; ++c) {
    AMSTAT(c, used, largest, dim);
    if (dim <= 0) continue;
    auto pct = [dim](int64_t u) { return (int64_t)((float)u * 100.0f / (float)dim); };
    out(" " + std::string(labels[c - 1]) + " " + fmt::I(dim, 12) + " " + fmt::I(largest, 12) + "(" +
        fmt::I(pct(largest), 3) + "%)" + fmt::I(used, 12) + "(" + fmt::I(pct(used), 3) + "%)");
  }
  out("");
}

namespace {
// A thread that calls in while another one stops waits until that stop has reached its
// final exit, then ends the same way.
[[noreturn]] void awaitStop() {
  while (g_stopping.load() && !g_finished.load())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  endProcess(g_finalStatus.load());
}
}  // namespace

void stopAtOnce(int status, StopStepFn lastWords) {
  bool expected = false;
  if (!g_stopping.compare_exchange_strong(expected, true)) awaitStop();
  g_stopper.store(std::this_thread::get_id());
  if (g_resultDrain) g_resultDrain(StopKind::AtOnce);
  if (lastWords && g_progressEndLines == 0) lastWords();
  setExitStatus(status);
  rio::flushAll();
  endProcess(status);
}

void PRGEND(std::string_view text) {
  bool expected = false;
  bool reentry = false;
  if (!g_stopping.compare_exchange_strong(expected, true)) {
    if (g_stopper.load() != std::this_thread::get_id()) awaitStop();
    // The stop itself failed (a close at the normal end): go on as an error stop; a
    // failure of the error stop ends the run at once.
    if (g_errorStop) endProcess(6);
    reentry = true;
  } else {
    g_stopper.store(std::this_thread::get_id());
  }
  if (!reentry && g_solverRelease) g_solverRelease();
  if (!reentry && text.find("Goodbye") != std::string_view::npos) {
    if (g_resultDrain) g_resultDrain(StopKind::Normal);
    std::string name = trimRight(UNTNAM(95, 0));
    if (name.empty()) name = " ";
    unitLine(kListing, "");
    unitLine(kListing, " ZULETZT GELESENE ZEILE     " + fmt::I(cardState().lineCount[95], 6) + " IN " + name);
    FLDBEL(1);
    VERAUS();
    if (g_unitsEnd) g_unitsEnd();
    int status = exitStatus();
    rio::flushAll();
    endProcess(status);
  }
  g_errorStop = true;
  if (!g_partFile.empty()) std::remove(g_partFile.c_str());
  g_partFile.clear();
  if (g_resultDrain) g_resultDrain(StopKind::Error);
  if (!reentry && g_errorUnitsEnd) g_errorUnitsEnd();
  msgLine(" " + std::string(text));
  rio::flush(kListing);
  const bool messagesWritten = rio::isOpen(msgUnit()) && rio::flush(msgUnit()) == 0;
  setExitStatus(6);
  if (rio::isOpen(kProgressUnit)) {
    // An end record written before the stop gives way to this one.
    for (; g_progressEndLines > 0; --g_progressEndLines) rio::backspace(kProgressUnit);
    unitLine(kProgressUnit, "ENDE" + fmt::I(6, 3));
    unitLine(kProgressUnit, "");
    unitLine(kProgressUnit, " DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !");
    unitLine(kProgressUnit, "");
    unitLine(kProgressUnit, " Die \".inf\"-Datei enthaelt weitere Informationen.");
  }
  if (messagesWritten)
    std::fputs(" An error occurred. Please see \".inf\" file.\n", stdout);
  else
    std::fputs(" An error occurred. Please see the messages on standard error.\n", stdout);
  rio::flushAll();
  endProcess(6);
}

}  // namespace kovran
