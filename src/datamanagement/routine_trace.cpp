// Routine trace and the per-routine CPU-time table.
#include "datamanagement/routine_trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {

// ---- trace stack --------------------------------------------------------------
constexpr int kStackSize = 60;
constexpr int kMaxNameLen = 13;  // the trace line buffer holds 32 characters
constexpr int kMaxIndent = 60;

struct TraceStack {
  Name8 name[kStackSize + 1];
  int len[kStackSize + 1] = {};
  int depth = 0;
} g_stack;

// ---- print-trace patterns and watched routines -------------------------------
constexpr int kMaxPatterns = 10, kMaxWatched = 10, kPatternLen = 31;

struct Pattern {
  std::string text;
  int kind;  // 1 exact, 2 prefix, 3 contained, 4 suffix
};
std::vector<Pattern> g_patterns;

struct Watched {
  std::string name;  // blank-padded to 31
  double total = 0.0, entry = 0.0;
  int nesting = 0;
};
std::vector<Watched> g_watched;
std::vector<int> g_watchStack;

// ---- time table ----------------------------------------------------------------
constexpr int kSlots = 1000, kMaxLev = 100, kChains = 26;

struct TimeTable {
  Name8 key[kSlots + 1];
  int link[kSlots + 1];
  int active[kSlots + 1];
  int calls[kSlots + 1];
  int levelSum[kSlots + 1];
  double net[kSlots + 1], gross[kSlots + 1];
  double start[kMaxLev + 1], called[kMaxLev + 1];
  int depth = 0;
  int routines = 0;
  int nextFree = kChains + 1;
  double overhead = 0.0;
  int unit = kMessageUnit;
  int enable = 0;
} g_tt;

int msgUnit() {
  word_t u = Dms::word(hdr::MSGDEV);
  return u > 0 ? u : kMessageUnit;
}

// One line on a unit; the message unit goes through msgLine (standard error while the
// message file is not open).
void unitLine(int unit, std::string_view line) {
  if (unit == msgUnit() || !rio::isOpen(unit)) {
    msgLine(line);
    return;
  }
  rio::writeLine(unit, line);
}

void listLine(int unit, std::string_view s) { unitLine(unit, std::string(" ").append(s)); }

// Length of s up to its first blank.
size_t lenToBlank(std::string_view s) {
  size_t p = s.find(' ');
  return p == std::string_view::npos ? s.size() : p;
}

// Wall-clock time of day in minutes.
double dayMinutes() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= std::floor(frac);
  return tm.tm_hour * 60.0 + tm.tm_min + (tm.tm_sec + frac) / 60.0;
}

double cpuNow() { return CPUSEK(); }

// The trace line: "LEVEL=" + depth + text + name, indented, cut after 19 + len.
void traceLine(int depth, std::string_view mid, std::string_view name, int len) {
  if (depth > Dms::word(hdr::LEVEL)) return;
  std::string body = "LEVEL=" + fmt::I(depth, 2) + std::string(mid) + std::string(name);
  body = padded(body, (size_t)(19 + len));
  int indent = std::min(2 * (depth - 1), kMaxIndent);
  msgLine(std::string((size_t)std::max(indent, 0), ' ') + body);
}

// ---- time table helpers -------------------------------------------------------
// Head slot of the chain of NAME: A..Z by its first letter (lower case folded); any
// other first character shares the chain of Z.
int chainHead(const Name8& name) {
  char c = name.c[0];
  if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  return kChains;
}

// Slot of NAME; found := whether it holds NAME. Not found: the empty slot that ends the
// chain, or 0 when the chain is broken.
int findSlot(const Name8& name, bool& found) {
  found = false;
  int s = chainHead(name);
  for (int steps = 0; steps <= g_tt.routines; ++steps) {
    if (g_tt.link[s] == -1) return s;
    if (g_tt.key[s] == name) {
      found = true;
      return s;
    }
    s = g_tt.link[s];
    if (s < 1 || s > kSlots) return 0;
  }
  return 0;
}

void verfolError(std::initializer_list<std::string> lines) {
  for (const auto& l : lines) unitLine(g_tt.unit, l);
  PRGEND("VERFOL");
}

}  // namespace

int traceDepth() { return g_stack.depth; }

void TRCINI(word_t msg) {
  Dms::word(hdr::TRCDEV) = msg;
  Dms::word(hdr::DEBUG) = 0;
  Dms::word(hdr::TRACE) = 1;
  Dms::word(hdr::LEVEL) = 0;
  Dms::word(hdr::TIME) = 0;
  Dms::word(hdr::PRINT) = 1;
  Dms::word(hdr::TRCERR) = 1;
  g_stack.depth = 0;
  g_patterns.clear();
  g_watched.clear();
  g_watchStack.clear();
}

void DMSTRC(std::string_view name) {
  if (Dms::word(hdr::ParallelSwitch) > 1) return;
  if (Dms::word(hdr::TIME) > 0) TRCTIM(name);
  if (Dms::word(hdr::TRACE) == 0) return;
  word_t debug = Dms::word(hdr::DEBUG);
  bool lines = (debug & 1) != 0;
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (trimmed != "QUIT") {
    if (g_stack.depth + 1 > kStackSize) {
      listLine(msgUnit(), "DMSTRC : STORAGE EXCEEDED");
      TRCPRT("PRINT");
      PRGEND(name);
    }
    int depth = ++g_stack.depth;
    Name8 key(name);
    g_stack.name[depth] = key;
    g_stack.len[depth] = (int)std::min<size_t>(name.size(), kMaxNameLen);
    if (lines) {
      word_t flag = Dms::word(hdr::PRINT);
      TRCSEL(key.str(), flag);
      if (flag > 0) traceLine(depth, "--- START: ", name.substr(0, kMaxNameLen), g_stack.len[depth]);
    }
    if (debug > 1) VERFOL(key.str(), 1);
  } else {
    if (g_stack.depth < 1) PRGEND("TOO MANY >QUIT< - CHECK CALLS TO DMSTRC");
    int depth = g_stack.depth;
    Name8 key = g_stack.name[depth];
    if (lines) {
      word_t flag = Dms::word(hdr::PRINT);
      TRCSEL(key.str(), flag);
      if (flag > 0) traceLine(depth, "----- END: ", key.str(), g_stack.len[depth]);
    }
    --g_stack.depth;
    if (debug > 1) VERFOL(key.str(), 2);
  }
  if (lines) rio::flush(msgUnit());
}

void TRCPRT(std::string_view mode) {
  std::string_view m = mode;
  while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
  if (m == "INIT") {
    g_stack.depth = 0;
    return;
  }
  if (m != "PRINT" || g_stack.depth == 0) return;
  msgLine("");
  msgLine("");
  msgLine(" ----- SEQUENCE OF CALLED PROGRAMS -----");
  msgLine("");
  int depth = std::min(g_stack.depth, kStackSize);
  msgLine(" ACTUAL PROGRAM:" + g_stack.name[depth].str());
  for (int i = depth - 1; i >= 1; --i) msgLine("    CALLED FROM:" + g_stack.name[i].str());
}

void TRCSEL(std::string_view name, word_t& flag) {
  if (flag < 0) {
    if ((int)g_patterns.size() >= kMaxPatterns) {
      listLine(msgUnit(), "ONLY 10 STRING ALLOWED FOR PRINT-TRACE");
      listLine(msgUnit(), "CALL IS IGNORED - PROGRAM CONTINUES");
      return;
    }
    std::string_view s = name.substr(0, lenToBlank(name));
    bool lead = !s.empty() && s[0] == '*';
    if (lead) s.remove_prefix(1);
    size_t star = s.find('*');
    bool trail = star != std::string_view::npos;
    if (trail) s = s.substr(0, star);
    int kind = lead ? (trail ? 3 : 4) : (trail ? 2 : 1);
    g_patterns.push_back({std::string(s.substr(0, kPatternLen)), kind});
    return;
  }
  if (g_patterns.empty()) return;
  size_t n = lenToBlank(name);
  if (n == 0) {
    flag = 0;
    return;
  }
  for (const Pattern& p : g_patterns) {
    bool match = false;
    switch (p.kind) {
      case 1: match = name.substr(0, p.text.size()) == p.text && n == p.text.size(); break;
      case 2: match = name.substr(0, p.text.size()) == p.text; break;
      case 3: match = name.find(p.text) != std::string_view::npos; break;
      case 4: {
        size_t at = name.find(p.text);
        match = at != std::string_view::npos && at + p.text.size() == n;
        break;
      }
    }
    if (match) {
      flag = 1 - flag;
      return;
    }
  }
}

void TRCTIM(std::string_view name) {
  int trc = Dms::word(hdr::TRCDEV);
  if (name.find("STORAGE") != std::string_view::npos) {
    unitLine(trc, "... MAXIMUM STORAGE OF BLANK COMMON DEFINED      MAXC =" + fmt::I(Dms::word(hdr::MAXC), 10));
    unitLine(trc, "... MAXIMUM STORAGE OF BLANK COMMON USED       MAXUSE =" + fmt::I(Dms::word(hdr::MAXUSE), 10));
    unitLine(trc, "... MAX. NUMBER OF VARIABLE BLOCKS             MAXBLC =" + fmt::I(Dms::word(vmw::MAXBLC), 10));
    unitLine(trc, "... MAX. NUMBER OF VARIABLES                   MAXVAR =" + fmt::I(Dms::word(vmw::MAXVAR), 10));
    return;
  }
  if (name.find("TIME-CHECK") != std::string_view::npos) {
    size_t colon = name.find(':');
    std::string_view s = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if ((int)g_watched.size() >= kMaxWatched) {
      listLine(msgUnit(), "ONLY 10 PROGRAMS ALLOWED FOR CPU-TRACE");
      listLine(msgUnit(), "CALL IS IGNORED - PROGRAM CONTINUES");
      return;
    }
    Watched w;
    w.name = padded(std::string(s.substr(0, kPatternLen)), kPatternLen);
    g_watched.push_back(w);
    return;
  }
  if (name.find("TIME-PRINT") != std::string_view::npos) {
    if (g_watched.empty()) return;
    unitLine(trc, "");
    unitLine(trc, "  RESULTS OF CPU-TRACE");
    unitLine(trc, "  ====================");
    unitLine(trc, "     NAME         TIME");
    for (const Watched& w : g_watched) {
      size_t len = std::max<size_t>(6, lenToBlank(w.name));
      unitLine(trc, "   " + padded(w.name, len) + "    " + fmt::F(w.total, 12, 3));
    }
    return;
  }
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (trimmed == "QUIT") {
    if (g_watchStack.empty()) return;
    Watched& w = g_watched[(size_t)g_watchStack.back()];
    if (w.nesting == 1) {
      w.nesting = 0;
      g_watchStack.pop_back();
      w.total += dayMinutes() - w.entry;
    } else {
      --w.nesting;
    }
    return;
  }
  std::string key = padded(std::string(name.substr(0, std::min<size_t>(name.size(), kPatternLen))), kPatternLen);
  for (size_t i = 0; i < g_watched.size(); ++i) {
    if (g_watched[i].name == key) {
      g_watchStack.push_back((int)i);
      g_watched[i].entry = dayMinutes();
      g_watched[i].nesting = 1;
      return;
    }
  }
  if (!g_watchStack.empty()) ++g_watched[(size_t)g_watchStack.back()].nesting;
}

void RTMINI(word_t unit, word_t enable) {
  g_tt.overhead = 0.0;
  g_tt.unit = unit;
  g_tt.enable = enable;
  g_tt.depth = 0;
  g_tt.routines = 0;
  for (int s = 1; s <= kSlots; ++s) g_tt.link[s] = -1;
  g_tt.nextFree = kChains + 1;
}

void VERFOL(std::string_view name, word_t mode) {
  if (g_tt.enable == 0) return;
  double c0 = cpuNow();
  double t = c0 - g_tt.overhead;
  Name8 key(name);
  std::string nm = key.str();
  bool found = false;
  int s = findSlot(key, found);
  if (mode == 1) {
    if (g_tt.depth + 1 > kMaxLev) {
      verfolError({" ", "FEHLERMELDUNG VOM PROGRAMM VERFOL -> " + nm,
                   "  FUER DIESE ROUTINE WURDE ISTUFE = " + fmt::I(g_tt.depth + 1, 5),
                   "  GROESSER ALS             MAXLEV = " + fmt::I(kMaxLev, 5)});
    }
    int d = ++g_tt.depth;
    g_tt.start[d] = t;
    g_tt.called[d] = 0.0;
    if (!found) {
      // A full table (or a broken chain) leaves the routine untimed.
      if (s != 0 && g_tt.nextFree <= kSlots) {
        g_tt.key[s] = key;
        g_tt.active[s] = 1;
        g_tt.calls[s] = 0;
        g_tt.levelSum[s] = 0;
        g_tt.net[s] = g_tt.gross[s] = 0.0;
        g_tt.link[s] = g_tt.nextFree;
        g_tt.link[g_tt.nextFree] = -1;
        ++g_tt.nextFree;
        ++g_tt.routines;
      }
    } else if (++g_tt.active[s] >= 2) {
      verfolError({"", "FEHLERMELDUNG VOM PROGRAMM VERFOL", "DIE ROUTINE WIRD MEHRFACH GERUFEN -> " + nm});
    }
  } else {
    bool full = g_tt.nextFree > kSlots || s == 0;
    if (!found && !full) {
      verfolError({"", "FEHLERMELDUNG VOM PROGRAMM VERFOL", "DER ERSTE AUFRUF VON VERFOL DURCH -> " + nm,
                   "ERFOLGTE UNZULAESSIGERWEISE MIT >QUIT<"});
    }
    if (found && --g_tt.active[s] < 0) {
      verfolError({"", "FEHLERMELDUNG VOM PROGRAMM VERFOL -> " + nm,
                   "DIE ROUTINE HAT MEHRFACH MIT >QUIT< GERUFEN."});
    }
    if (g_tt.depth < 1) {
      verfolError({"", "FEHLERMELDUNG VOM PROGRAMM VERFOL -> " + nm,
                   "DIE ROUTINE HAT MEHRFACH MIT >QUIT< GERUFEN."});
    }
    int d = g_tt.depth;
    double e = t - g_tt.start[d];
    if (found) {
      ++g_tt.calls[s];
      g_tt.net[s] += e - g_tt.called[d];
      g_tt.gross[s] += e;
      g_tt.levelSum[s] += d;
    }
    --g_tt.depth;
    if (g_tt.depth > 0) g_tt.called[g_tt.depth] += e;
  }
  g_tt.overhead += cpuNow() - c0;
}

void VERAUS() {
  if (g_tt.enable == 0) return;
  double c0 = cpuNow();
  int u = g_tt.unit;
  std::vector<int> slots;
  double total = 0.0;
  int last = std::min(g_tt.nextFree - 1, kSlots);
  for (int s = 1; s <= last; ++s)
    if (g_tt.link[s] != -1) {
      slots.push_back(s);
      total += g_tt.net[s];
    }
  std::stable_sort(slots.begin(), slots.end(), [](int a, int b) { return g_tt.net[a] > g_tt.net[b]; });
  std::string dashes = " " + std::string(126, '-');
  unitLine(u, " ");
  unitLine(u, "");
  unitLine(u, "");
  unitLine(u, dashes);
  unitLine(u, " Z E I T A U S W E R T U N G");
  unitLine(u, "");
  unitLine(u, std::string("                  ANZAHL              DURCH-    ") +
                  " DURCH-      AKKU-                         PROZENTUALE " + " PROZENTUALE PROZENTUALE");
  unitLine(u, std::string("       PROGRAMM-    DER    SCHALTER  SCHNITTS-  ") +
                  "SCHNITTS-   MULIERTE    BRUTTO-    NETTO-  AKKUMULIERTE" + "   BRUTTO-     NETTO-   ");
  unitLine(u, std::string(" RANG    NAME     AUFRUFE  (SOLL=0)   LEVEL     ") +
                  "  ZEIT        ZEIT       ZEIT       ZEIT       ZEIT    " + "    ZEIT        ZEIT    ");
  unitLine(u, dashes);
  // A zero total (nothing measurable) prints 0 for every percentage.
  auto pct = [total](double v) { return total > 0.0 ? v * 100.0 / total : 0.0; };
  double cum = 0.0;
  int rank = 0;
  for (int s : slots) {
    ++rank;
    int calls = g_tt.calls[s];
    double avgLevel = 0.0, avgTime = 0.0, cumPct = 0.0, grossPct = 0.0, netPct = 0.0;
    if (calls > 0) {
      cum += g_tt.net[s];
      avgLevel = (double)g_tt.levelSum[s] / calls;
      avgTime = g_tt.net[s] / calls;
      cumPct = pct(cum);
      grossPct = pct(g_tt.gross[s]);
      netPct = pct(g_tt.net[s]);
    }
    unitLine(u, fmt::I(rank, 5) + "  " + g_tt.key[s].str() + fmt::I(calls, 10) + "  " +
                    fmt::I(g_tt.active[s], 8) + "  " + fmt::F(avgLevel, 9, 3) + " " + fmt::PE(avgTime, 10, 3) +
                    " " + fmt::PE(cum, 10, 3) + " " + fmt::PE(g_tt.gross[s], 10, 3) + " " +
                    fmt::PE(g_tt.net[s], 10, 3) + fmt::F(cumPct, 9, 3) + "   " + fmt::F(grossPct, 9, 3) +
                    "   " + fmt::F(netPct, 9, 3));
  }
  g_tt.overhead += cpuNow() - c0;
  unitLine(u, " ");
  unitLine(u, " AKTUELLE STUFE DER PROGRAMMVERSCHACHTELUNG = " + fmt::I(g_tt.depth, 6));
  unitLine(u, " ZEIT, DIE VERFOL VERBRAUCHT HAT            = " + fmt::PE(g_tt.overhead, 13, 6));
  unitLine(u, " GESAMTE CPU-ZEIT                           = " + fmt::PE(total, 13, 6));
  unitLine(u, dashes);
}

}  // namespace kovran
