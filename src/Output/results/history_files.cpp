// History files of the increment output: the XY history file and the history plot and
// curve files.
#include "Output/results/history_files.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
constexpr arrays::IntArray XYPWKZ{arrays::arrayAt("DATPOST:XYPWKZ")};
constexpr arrays::TextArray JOBNAM{arrays::arrayAt("JOBINFO:JOBNAM")};

// Per-tool switches of the history plot, in the order of their columns.
constexpr std::array<arrays::IntArray, 7> kToolSwitches = {
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOX")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOY")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOZ")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRX")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRY")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRZ")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTROT")}};
// The tool value of switch j: FSTAR columns 1-3, WSTAR columns 4-6 and 8.
double toolValue(int32_t k, int j) { return j < 3 ? FSTAR.get(k, j + 1) : WSTAR.get(k, j == 6 ? 8 : j + 1); }

std::string real13(double v) { return fmt::SE(v, 13, 6); }
std::string int13(int64_t v) { return fmt::I(v, 13); }

std::string ruler() { return "$" + std::string(79, '-'); }

std::string jobName() {
  const std::string j = JOBNAM.get();
  return j.substr(0, size_t(LENSTR(j)));
}

std::string toolName(int32_t k) {
  std::string name;
  GSETNAM(name, k, 2, kSetNameLength);
  return name;
}

// Tools 1..NASSET that the per-tool tables hold.
int32_t toolCount() {
  return std::clamp<int32_t>(NASSET.get(), 0, int32_t(std::min({FSTAR.rows(), WSTAR.rows(), XYPWKZ.rows()})));
}

bool on(const arrays::IntArray& a, int32_t k) { return (a(k) & 1) != 0; }

// All contact iterations of the increment: ITEIK counts only those since a bending-contact
// iteration last reset it, the ones before are in ITEIKP.
int32_t contactIterations() { return ITEIK.get() + ITEIKP.get(); }

// The header and the data lines of the history files, each followed by a flush.
void put(int32_t unit, const std::string& line) { rio::writeLine(unit, line); }

// The first six lines of the XY history file and the history plot file.
void historyHead(int32_t unit) {
  put(unit, ruler());
  put(unit, "$----");
  put(unit, "$---- History-data for job : " + jobName());
  put(unit, "$----");
  put(unit, ruler());
  put(unit, "$");
}

// Fields joined by SEP.
std::string joined(const std::vector<std::string>& fields, const char* sep) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) s += sep;
    s += fields[i];
  }
  return s;
}

}  // namespace

void XYPAUS() {
  RunState& rs = runState();
  const int32_t nasset = toolCount();
  if (rs.xyHistoryFirst) {
    rs.xyHistoryFirst = false;
    const int32_t unit = openUnitByName("IKXYP");
    historyHead(unit);
    put(unit, "$Increment     Time step     Total time    CPU-time     ");
    if (XYPSTD.get()) put(unit, "$Equilib.-ite  Contact-ite   Total nodes   Total elems  ");
    for (int32_t k = 1; k <= nasset; ++k) {
      if (!on(XYPWKZ, k)) continue;
      const std::string name = toolName(k);
      if (name[0] == '#') {
        XYPWKZ(k) = 0;
        continue;
      }
      const std::string n = textPart(name);
      put(unit, "$F_X_" + n + " F_Y_" + n + " F_Z_" + n + " W_X_" + n + " W_Y_" + n + " W_Z_" + n);
    }
    if (XYPDRU.get()) put(unit, std::string("$Incremental   Accum. volume ") + "Incremental   Accum. load   ");
    put(unit, "$");
    put(unit, ruler());
  }
  const int32_t unit = DMGET("IKXYP");
  put(unit, joined({fmt::I(INKI.get(), 13, 13), real13(DZEIT.get()), real13(GZEIT.get()), real13(CPUTIM.get())}, " "));
  if (XYPSTD.get())
    put(unit, joined({fmt::I(ITEIS.get(), 13, 13), fmt::I(contactIterations(), 13, 13),
                      fmt::I(NAKKN.get(), 13, 13), fmt::I(NAKEL.get(), 13, 13)},
                     " "));
  for (int32_t k = 1; k <= nasset; ++k) {
    if (!on(XYPWKZ, k)) continue;
    if (MOOKO.get() == 0) {
      put(unit, " ");
      continue;
    }
    std::vector<std::string> f;
    for (int j = 0; j < 6; ++j) f.push_back(real13(toolValue(k, j)));
    put(unit, joined(f, " "));
  }
  if (XYPDRU.get()) {
    if (MOODL.get() != 0)
      put(unit, joined({real13(DZEIT.get() * VOLNUG.get()), real13(AKVOL.get()), real13(DLVFA.get()),
                        real13(LVFA.get())},
                       " "));
    else
      put(unit, "  ");
  }
  checkedFlush(unit, "XYPAUS");
}

namespace {

// The curve files in the order they are opened and written.
struct CurveFile {
  const char* unitName;
  const char* subtitle;
  LogVar openFlag;
};
const std::array<CurveFile, 5> kCurves = {{
    {"IKHGEN", "General process information", HPOGEN},
    {"IKHCON", "Constraints", HPOCON},
    {"IKHTLO", "Tool loads", HPOTLO},
    {"IKHTTR", "Tool translations", HPOTTR},
    {"IKHTRO", "Tool rotations", HPOTRO},
}};

const char* const kToolPlotLabels[7] = {"TOTALFORCE_X ", "TOTALFORCE_Y ", "TOTALFORCE_Z ", "TOTALTRANS_X ",
                                        "TOTALTRANS_Y ", "TOTALTRANS_Z ", "TOTALROTAT   "};
const char* const kToolCurveLabels[7] = {" (force in x-direction)",       " (force in y-direction)",
                                         " (force in z-direction)",       " (translation in x-direction)",
                                         " (translation in y-direction)", " (translation in z-direction)",
                                         " (rotation)"};

double volumeValue(int j) {
  if (MOODL.get() == 0) return 0.0;
  switch (j) {
    case 0: return DZEIT.get() * VOLNUG.get();
    case 1: return AKVOL.get();
    case 2: return DLVFA.get();
    default: return LVFA.get();
  }
}

// What one call selects, formed afresh at every call.
struct Selection {
  int g1 = 0, g2 = 0, c = 0, tl = 0, tt = 0, tr = 0;
  int32_t tools = 0;
  bool abscissa() const { return HPINCR.get() || HPTOTT.get(); }
  int t() const { return tl + tt + tr; }
};

Selection select() {
  Selection s;
  for (LogVar v : {HPINCR, HPEQLI, HPCNTI, HPTOTN, HPTOTE}) s.g1 += v.get();
  for (LogVar v : {HPTMST, HPTOTT, HPCPUT}) s.g2 += v.get();
  for (LogVar v : {HPINCV, HPTOTV, HPINVL, HPTOVL}) s.c += v.get();
  s.tools = std::clamp<int32_t>(NASSET.get(), 0, int32_t(std::min(FSTAR.rows(), WSTAR.rows())));
  for (const auto& a : kToolSwitches) s.tools = std::min<int32_t>(s.tools, int32_t(a.rows()));
  for (int32_t k = 1; k <= s.tools; ++k)
    for (int j = 0; j < 7; ++j)
      if (on(kToolSwitches[size_t(j)], k)) (j < 3 ? s.tl : j < 6 ? s.tt : s.tr) += 1;
  return s;
}

bool curveWanted(const Selection& s, size_t file) {
  if (!s.abscissa()) return false;
  switch (file) {
    case 0: return s.g1 + s.g2 >= 2;
    case 1: return s.c >= 1;
    case 2: return s.tl >= 1;
    case 3: return s.tt >= 1;
    default: return s.tr >= 1;
  }
}

// The ordinates of curve file FILE: labels and the fields of this increment.
void curveColumns(const Selection& s, size_t file, std::vector<std::string>* labels, std::vector<std::string>* fields) {
  auto add = [&](const std::string& label, const std::string& field) {
    if (labels) labels->push_back(label);
    if (fields) fields->push_back(field);
  };
  if (file == 0) {
    if (HPINCR.get() && HPTOTT.get()) add("Increment number", int13(INKI.get()));
    if (HPCPUT.get()) add("CPU time", real13(CPUTIM.get()));
    if (HPTOTN.get()) add("Total number of nodes", int13(NAKKN.get()));
    if (HPTOTE.get()) add("Total number of elements", int13(NAKEL.get()));
    if (HPTMST.get()) add("Time step", real13(DZEIT.get()));
    if (HPEQLI.get()) add(std::string("Number of equilibrium ") + "iterations", int13(ITEIS.get()));
    if (HPCNTI.get()) add(std::string("Number of contact ") + "iterations", int13(contactIterations()));
    return;
  }
  if (file == 1) {
    const LogVar sw[4] = {HPINCV, HPTOTV, HPINVL, HPTOVL};
    const char* text[4] = {"Incremental volume", "Total volume", "Incremental volume load", "Total volume load"};
    for (int j = 0; j < 4; ++j)
      if (sw[j].get()) add(text[j], real13(volumeValue(j)));
    return;
  }
  const int first = file == 2 ? 0 : file == 3 ? 3 : 6, last = file == 4 ? 7 : first + 3;
  for (int32_t k = 1; k <= s.tools; ++k) {
    std::string name;
    for (int j = first; j < last; ++j) {
      if (!on(kToolSwitches[size_t(j)], k)) continue;
      if (name.empty()) name = textPart(toolName(k));
      add(name + kToolCurveLabels[j], real13(toolValue(k, j)));
    }
  }
}

void curveHeader(const Selection& s, size_t file, int32_t unit) {
  std::vector<std::string> labels;
  curveColumns(s, file, &labels, nullptr);
  const bool total = HPTOTT.get();
  if (HISPLT.get() != 2) {
    std::string line = total ? "Total process time,   " : "Increment number,   ";
    for (size_t i = 0; i < labels.size(); ++i) line += " " + labels[i] + (i + 1 < labels.size() ? " , " : " ");
    put(unit, line);
    return;
  }
  const std::string q = "\"";
  put(unit, "#$Format      " + q + "X_Y1-Yn" + q);
  put(unit, "#$Title       " + q + "Kovran history plot for job " + jobName() + q);
  put(unit, "#$Subtitle:   " + q + kCurves[file].subtitle + q);
  put(unit, "#$Abscissa:   " + q + (total ? "Total process time" : "Increment number") + q);
  put(unit, "#$Ordinate:   " + q + " " + q);
  put(unit, "#");
  std::string line = "#$Legtxt   ";
  for (size_t i = 0; i < labels.size(); ++i) line += q + labels[i] + q + (i + 1 < labels.size() ? ", " : "");
  put(unit, line);
}

void curveRow(const Selection& s, size_t file, int32_t unit) {
  std::vector<std::string> fields{HPTOTT.get() ? real13(GZEIT.get()) : int13(INKI.get())};
  curveColumns(s, file, nullptr, &fields);
  put(unit, joined(fields, ", "));
}

// The blocks of the history plot file: label blocks (LABELS true) or data blocks.
void plotBlocks(const Selection& s, int32_t unit, bool labels) {
  const std::string head = labels ? "LABELS_" : "DATA_";
  auto block = [&](const std::string& title, const std::vector<std::string>& cells) {
    put(unit, head + title);
    std::string line;
    for (const auto& c : cells) line += c + " ";
    put(unit, line);
  };
  if (s.g1 >= 1) {
    const LogVar sw[5] = {HPINCR, HPEQLI, HPCNTI, HPTOTN, HPTOTE};
    const char* text[5] = {"INCREMENT    ", "EQUILIB.ITER ", "CONTACT_ITER ", "TOTAL_NODES  ", "TOTAL_ELEMS  "};
    const int32_t value[5] = {INKI.get(), ITEIS.get(), contactIterations(), NAKKN.get(), NAKEL.get()};
    std::vector<std::string> cells;
    for (int j = 0; j < 5; ++j)
      if (sw[j].get()) cells.push_back(labels ? std::string(text[j]) : int13(value[j]));
    block("GENERAL 001", cells);
  }
  if (s.g2 >= 1) {
    const LogVar sw[3] = {HPTMST, HPTOTT, HPCPUT};
    const char* text[3] = {"TIMESTEP     ", "TOTAL_TIME   ", "CPU-TIME     "};
    const double value[3] = {DZEIT.get(), GZEIT.get(), CPUTIM.get()};
    std::vector<std::string> cells;
    for (int j = 0; j < 3; ++j)
      if (sw[j].get()) cells.push_back(labels ? std::string(text[j]) : real13(value[j]));
    block("GENERAL 002", cells);
  }
  if (s.c >= 1) {
    const LogVar sw[4] = {HPINCV, HPTOTV, HPINVL, HPTOVL};
    const char* text[4] = {"INCR_VOLUME  ", "TOTAL_VOLUME ", "INCR_VLOAD   ", "TOTAL_VLOAD  "};
    std::vector<std::string> cells;
    for (int j = 0; j < 4; ++j)
      if (sw[j].get()) cells.push_back(labels ? std::string(text[j]) : real13(volumeValue(j)));
    block("CONSTRAINTS 001", cells);
  }
  if (s.t() < 1) return;
  for (int32_t k = 1; k <= s.tools; ++k) {
    bool any = false, six = true;
    for (int j = 0; j < 7; ++j) {
      const bool set = on(kToolSwitches[size_t(j)], k);
      any = any || set;
      if (j < 6) six = six && set;
    }
    if (!any) continue;
    const std::string name = toolName(k);
    auto cell = [&](int j) { return labels ? std::string(kToolPlotLabels[j]) : real13(toolValue(k, j)); };
    std::vector<std::string> cells;
    const int upTo = six ? 6 : 7;
    for (int j = 0; j < upTo; ++j)
      if (on(kToolSwitches[size_t(j)], k)) cells.push_back(cell(j));
    block("TOOL 001 " + name, cells);
    if (!six) continue;
    if (on(kToolSwitches[6], k)) block("TOOL 002 " + name, {cell(6)});
    else put(unit, "");
  }
}

}  // namespace

void HISAUS() {
  RunState& rs = runState();
  const Selection s = select();
  if (rs.historyPlotFirst) {
    rs.historyPlotFirst = false;
    // Flags a restart point brought from an earlier run name units this run has not opened.
    for (const auto& c : kCurves) c.openFlag = false;
    const int32_t unit = openUnitByName("IKHSP");
    historyHead(unit);
    for (size_t f = 0; f < kCurves.size(); ++f) {
      if (!curveWanted(s, f)) continue;
      const int32_t cu = openUnitByName(kCurves[f].unitName);
      kCurves[f].openFlag = true;
      curveHeader(s, f, cu);
    }
    plotBlocks(s, unit, true);
    put(unit, "$");
    put(unit, ruler());
  }
  for (size_t f = 0; f < kCurves.size(); ++f) {
    if (!kCurves[f].openFlag.get()) continue;
    const int32_t cu = DMGET(kCurves[f].unitName);
    curveRow(s, f, cu);
    checkedFlush(cu, "HISAUS");
  }
  const int32_t unit = DMGET("IKHSP");
  plotBlocks(s, unit, false);
  checkedFlush(unit, "HISAUS");
}

}  // namespace kovran
