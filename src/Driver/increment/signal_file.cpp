// Signal file: commands read at every increment end from "SIGNAL" or <output name>.sig
// (unit 99, lines of 80 characters). Each command acts once, at the first increment end
// at or after its own increment number; the commands still waiting stay in the file,
// the file goes once none is waiting.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_end.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_output.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/termination_signals.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kSignalUnit = 99;
constexpr size_t kLineLength = 80;

constexpr arrays::TextArray kOutnam{arrays::arrayAt("JOBINFO:OUTNAM")};

enum class Command { None, Stop, Quit, Save, Output, Print, Memory, BtraceOn, VtraceOn, BtraceOff, VtraceOff };

struct Word {
  std::string_view text;
  Command command;
};
// Searched in this order; the first word found anywhere in the line decides.
constexpr Word kWords[] = {
    {"STOP", Command::Stop},           {"QUIT", Command::Quit},         {"SAVE", Command::Save},
    {"OUTPUT", Command::Output},       {"PRINT", Command::Print},       {"MEMORY", Command::Memory},
    {"BTRACE ON:", Command::BtraceOn}, {"VTRACE ON:", Command::VtraceOn}, {"BTRACE OFF:", Command::BtraceOff},
    {"VTRACE OFF:", Command::VtraceOff},
};

bool numbered(Command c) {
  return c == Command::Stop || c == Command::Quit || c == Command::Save || c == Command::Output;
}

// List-directed read of one integer from REST: nullopt when it fails; 0 when REST is
// blank or its first value is empty.
std::optional<int32_t> readNumber(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  if (i == rest.size() || rest[i] == ',' || rest[i] == '/') return 0;
  size_t end = i;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != ',' && rest[end] != '/') ++end;
  std::string_view item = rest.substr(i, end - i);
  size_t d = item[0] == '+' || item[0] == '-' ? 1 : 0;
  if (d == item.size() || item.size() - d > 9) return std::nullopt;
  int64_t v = 0;
  for (size_t k = d; k < item.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(item[k]))) return std::nullopt;
    v = v * 10 + (item[k] - '0');
  }
  return static_cast<int32_t>(item[0] == '-' ? -v : v);
}

std::vector<std::string> names(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
    if (end > i) out.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

void trace(Command c, std::string_view text) {
  const bool blocks = c == Command::BtraceOn || c == Command::BtraceOff;
  const word_t flag = c == Command::BtraceOn || c == Command::VtraceOn ? 1 : 0;
  for (const std::string& n : names(text)) {
    // Block and variable names have at most 8 characters ("BLOCK:NAME" for a variable).
    const size_t colon = n.find(':');
    const bool fits = blocks ? n.size() <= 8
                             : (colon == std::string::npos ? n.size() <= 8 : colon <= 8 && n.size() - colon - 1 <= 8);
    const bool known = fits && (blocks ? VMBIDX(n) != 0 : VMIDIR(n) != 0);
    if (!known) {
      rio::writeLine(kListing, " WARNUNG: UNBEKANNTER NAME IN DER SIGNAL-DATEI : " + n);
      continue;
    }
    if (blocks)
      VBTRAC(n, flag);
    else
      VARTRC(n, flag);
  }
}

void withDebugLevel(word_t level, void (*action)()) {
  word_t old = 0;
  DMOGET("DEBUG", old);
  DMOSET("DEBUG", level);
  action();
  DMOSET("DEBUG", old);
}

std::string signalFileName() {
  if (rio::exists("SIGNAL")) return "SIGNAL";
  const std::string out = kOutnam.get();
  const int32_t n = LENSTR(out);
  if (n == 0) return {};
  std::string name = out.substr(0, size_t(n)) + ".sig";
  return rio::exists(name) ? name : std::string();
}

// The file again with only the lines still waiting; false when it cannot be written.
bool rewrite(const std::string& name, const std::vector<std::string>& lines) {
  rio::OpenSpec spec;
  spec.unit = kSignalUnit;
  spec.file = name;
  spec.status = rio::Status::Replace;
  spec.action = rio::Action::Write;
  if (rio::open(spec) != 0) return false;
  bool ok = true;
  for (const std::string& l : lines) ok = rio::writeLine(kSignalUnit, l) == 0 && ok;
  return rio::close(kSignalUnit, true) == 0 && ok;
}

}  // namespace

SignalFileActions& signalFileActions() {
  static SignalFileActions a{[](int32_t m) { RESTOU(m); }, [](int32_t m) { POSAUS(m); }};
  return a;
}

namespace {
void readCommands(const std::string& name, int32_t inki, int32_t& ans, bool& save, bool& output);
}  // namespace

void endAtOnceAfterSecondSignal() {
  if (!claimAtOnceEnd()) return;  // the orderly end is under way: it ends the run
  stopAtOnce(2, [] {
    const std::string text = " DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.";
    if (rio::isOpen(kProgressUnit)) rio::writeLine(kProgressUnit, "ENDE  2");
    for (int32_t u : {kProgressUnit, kListing, kMessageUnit})
      if (rio::isOpen(u))
        for (const std::string& l : {std::string(), text, std::string()}) rio::writeLine(u, l);
  });
}

void USRCTR(int32_t& ans) {
  TraceScope scope("USRCTR");
  ans = 0;
  // A termination signal acts as QUIT at once.
  const bool terminated = terminationRequested();
  const int32_t inki = INKI.get();
  bool save = terminated, output = false;
  if (terminated) ans = 2;
  const std::string name = signalFileName();
  rio::OpenSpec spec;
  spec.unit = kSignalUnit;
  spec.file = name;
  spec.status = rio::Status::Old;
  spec.action = rio::Action::Read;
  // A file that cannot be opened is tried again after the next increment.
  if (!name.empty() && rio::open(spec) == 0) readCommands(name, inki, ans, save, output);

  if (save && NEURES.get() < inki) signalFileActions().restou(4);
  if (output && !AUSFAE("FORT", 1)) {
    FieldView<double> incr = realField(rfld::DofIncrDisp);
    RSETZ(incr.span().data(), incr.size(), 0.0);
    AKTABR(1);
    if (!TRCBCK("USRCTR")) signalFileActions().posaus(3);
  }
}

namespace {

// The commands of the opened signal file NAME at increment INKI.
void readCommands(const std::string& name, int32_t inki, int32_t& ans, bool& save, bool& output) {
  std::vector<std::string> waiting;
  bool executed = false;
  std::string line;
  while (rio::readLine(kSignalUnit, line)) {
    if (line.size() > kLineLength) line.resize(kLineLength);
    Command c = Command::None;
    size_t at = std::string::npos;
    std::string_view word;
    for (const Word& w : kWords) {
      at = line.find(w.text);
      if (at != std::string::npos) {
        c = w.command;
        word = w.text;
        break;
      }
    }
    if (c == Command::None) continue;
    std::string_view rest = std::string_view(line).substr(at + word.size());
    if (numbered(c)) {
      std::optional<int32_t> nink = readNumber(rest);
      if (!nink) continue;  // a line whose number cannot be read is skipped
      if (*nink > inki) {
        waiting.push_back(line.substr(0, size_t(LENSTR(line))));
        continue;
      }
    }
    executed = true;
    switch (c) {
      case Command::Stop: ans = 2; break;
      case Command::Quit:
        ans = 2;
        save = true;
        break;
      case Command::Save: save = true; break;
      case Command::Output: output = true; break;
      case Command::Print: withDebugLevel(4, [] { PHSDMP("SIGNAL_PRINT"); }); break;
      case Command::Memory: withDebugLevel(1, [] { FLDBEL(2); }); break;
      default: trace(c, rest); break;
    }
  }

  if (waiting.empty()) {
    rio::close(kSignalUnit, false);  // a file that cannot be deleted stays as it is
  } else {
    rio::close(kSignalUnit, true);
    if (executed) rewrite(name, waiting);
  }
}

}  // namespace

}  // namespace kovran
