// The evaluation table of a report.
#include "Output/evaluation/evaluation_table.h"

#include <cmath>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/report_lists.h"
#include "Model/tools/tool_tables.h"
#include "Output/evaluation/evaluation_variables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

constexpr arrays::TextArray JOBNAM{arrays::arrayAt("JOBINFO:JOBNAM")};
constexpr arrays::TextArray PRVNAM{arrays::arrayAt("JOBINFO:PRVNAM")};
constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
constexpr arrays::RealArray MDIR{arrays::arrayAt("MATLIB:MDIR")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};

double norm3(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

std::string number(int32_t n) { return std::to_string(n); }

template <class T>
T fieldAt(const FieldView<T>& f, int64_t i, int64_t j, T fallback) {
  if (i < 1 || i > f.rows() || j < 1 || j > f.cols()) return fallback;
  return f(i, j);
}

// F(w.d), widened until the value fits: a direction never prints as asterisks.
std::string fitted(double v, int w, int d) {
  std::string s = fmt::F(v, w, d);
  while (s.find('*') != std::string::npos && w < 24) s = fmt::F(v, ++w, d);
  return s;
}

// The running maximum NAME of the reports so far, updated by V when |V| is larger.
double runningMaximum(const std::string& name, double v) {
  auto& maxima = runState().evaluation.maxima;
  for (auto& [n, m] : maxima)
    if (n == name) {
      if (std::fabs(v) > std::fabs(m)) m = v;
      return m;
    }
  maxima.emplace_back(name, v);
  return v;
}

void runData(ReportTable& t, int32_t final) {
  t.texts.add("SimulationName", JOBNAM.get(1).substr(0, kReportTextLength));
  t.texts.add("VorlatVersionName", PRVNAM.get(1));
  t.texts.add("Platform", MACHINE.get());
  t.texts.add("ProcessStep", BLONAM.get(1).substr(0, 64));
  t.texts.add("CpuTime", cpuTimeText(CPUTIM.get()));
  t.texts.add("SimulationStatus", final != 0 ? "Finished" : "Not Finished");
  t.reals.add("ProcessTime", GZEIT.get());
  t.ints.add("IncrementNumber", INKI.get());
  t.ints.add("EquilibriumIterations", ITEISS.get());
  t.ints.add("ContactIterations", ITEIKS.get());
  t.ints.add("NodeNumber", NAKKN.get());
  t.ints.add("ElementNumber", NAKEL.get());
  t.ints.add("CpuNumber", ANZPRZ.get());
  t.ints.add("VorlatRevisionNumber", REVNUM.get());
}

void milestones(ReportTable& t, int32_t final, int32_t reports) {
  EvaluationState& s = runState().evaluation;
  // The final report comes after the search for a further block, which has moved the
  // block number and the block's end time on: it keeps the block of the latest report.
  if (final == 0 || s.milestoneBlock == 0) {
    s.blockStart = GZEITA.get();
    s.blockEnd = ZIEZEI.get();
    // A block of fixed steps has no end time of its own: its increments give it.
    if (!(s.blockEnd > s.blockStart)) s.blockEnd = s.blockStart + (INKE.get() - INKA.get() + 1) * DZEIT.get();
  }
  const double span = s.blockEnd - s.blockStart;
  const double p = std::fabs(span) > 1.0e-6 ? (GZEIT.get() - s.blockStart) / span * 100.0 : 0.0;
  const EvaluationState::Milestone now{INKI.get(), reports, GZEIT.get()};
  if ((final == 0 || s.milestoneBlock == 0) && AKBLO.get() != s.milestoneBlock) {
    s.milestones.fill(now);
    s.milestoneBlock = AKBLO.get();
  }
  for (int k = 1; k <= 10; ++k)
    if (k == 10 || p <= 10.0 * k) s.milestones[size_t(k - 1)] = now;
  for (int k = 1; k <= 10; ++k) {
    const EvaluationState::Milestone& m = s.milestones[size_t(k - 1)];
    const std::string prefix = "Output" + number(10 * k);
    t.ints.add(prefix + "_IncNr", m.increment);
    t.ints.add(prefix + "_PostNr", m.post);
    t.reals.add(prefix + "_Time", m.time);
    t.reals.add(prefix + "_RestTime", s.blockEnd - m.time);
  }
}

void blanks(ReportTable& t) {
  const FieldView<double> thickness = realField(rfld::ElemThickness);
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), model = intField(ifld::TrimI4),
                           group = intField(ifld::ElemI58), data = intField(ifld::TrimI105);
  for (int32_t n = 1; n <= NAKSET.get(); ++n) {
    const std::string b = "Blank_" + number(n);
    const int32_t e = n <= TOPOLO.rows() ? TOPOLO(n, 3) : 0;
    const int32_t j = fieldAt(data, e, 2, 0);
    const int32_t g = fieldAt(group, e, 1, 0);
    const int32_t m = g >= 1 && g <= GRPINF.rows() ? GRPINF(g, 3) : 0;
    const bool material = m >= 1 && m <= MDIR.rows();
    const double a = material ? MDIR.get(m, 10) : 0.0;
    std::string name;
    GSETNAM(name, n, 1, 24);
    t.texts.add(b + "_Name", name);
    t.texts.add(b + "_Material", material ? MATNAM.get(m).substr(0, 24) : std::string());
    t.reals.add(b + "_Thickness", fieldAt(thickness, j, 1, 0.0));
    t.reals.add(b + "_RollingAngle", a);
    const double r = a * PI.get() / 180.0;
    t.texts.add(b + "_RollingDirection", fitted(3.0 * std::cos(r), 5, 3) + fitted(3.0 * std::sin(r), 6, 3));
    t.ints.add(b + "_Elementtyp", fieldAt(type, j, 1, 0));
    t.ints.add(b + "_Materialmodel", fieldAt(model, j, 1, 0));
  }
}

std::string toolName(int32_t k) {
  std::string name;
  GSETNAM(name, k, 2, 24);
  name.resize(24, ' ');
  return name;
}

void toolEntries(ReportTable& t) {
  int32_t binders = 0;
  for (int32_t k = 1; k <= NASSET.get() && k <= kMaxTools; ++k) {
    const std::string name = toolName(k);
    if (name[0] == '#') continue;
    const std::string tool = "Tool_" + number(k);
    t.texts.add(tool + "_Name", name);
    const double f[3] = {FSTAR.get(k, 1), FSTAR.get(k, 2), FSTAR.get(k, 3)};
    const char* axis[3] = {"_FX_MAX", "_FY_MAX", "_FZ_MAX"};
    for (int c = 0; c < 3; ++c) t.reals.add(tool + axis[c], runningMaximum(tool + axis[c], f[c]));
    t.reals.add(tool + "_FT_MAX", runningMaximum(tool + "_FT_MAX", norm3(f[0], f[1], f[2])));
    const int32_t kind = BSTAR(k);
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5) {
      const std::string binder = "Binder_" + number(++binders);
      t.reals.add(binder + "_TargetForce", 0.001 * norm3(FSOLL.get(k, 4), FSOLL.get(k, 5), FSOLL.get(k, 6)));
      // The tool's total travel, as the history file writes it.
      t.reals.add(binder + "_Stroke", norm3(WSTAR.get(k, 4), WSTAR.get(k, 5), WSTAR.get(k, 6)));
    }
  }
}

// The force entries NAMES of the tool whose entries begin with PREFIX, in thousands.
void forces(ReportTable& t, const std::string& prefix, const std::string& names) {
  const std::pair<const char*, const char*> pairs[4] = {
      {"FT_MAX", "Force"}, {"FX_MAX", "ForceX"}, {"FY_MAX", "ForceY"}, {"FZ_MAX", "ForceZ"}};
  for (const auto& [suffix, name] : pairs) {
    const int32_t i = NAMSUC(t.reals.names, t.reals.count(), prefix + suffix);
    if (i > 0) t.reals.add(names + name, 0.001 * t.reals.values[size_t(i - 1)]);
  }
}

void punch(ReportTable& t) {
  int32_t w = TXTSUC(t.texts.values, t.texts.count(), "STEMPEL");
  if (w == 0) w = TXTSUC(t.texts.values, t.texts.count(), "PUNCH");
  if (w == 0) return;
  const std::string text = t.texts.values[size_t(w - 1)];
  const std::string entry = t.texts.names[size_t(w - 1)];
  t.texts.add("Punch_Name", text);
  const size_t x = entry.find("_Name");
  if (x == std::string::npos) return;
  forces(t, entry.substr(0, x + 1), "Punch_");
}

void userVariables(ReportTable& t) {
  for (int32_t u = 1; u <= kReportListEntries; ++u) {
    std::string line;
    UVRLST(u, line);
    if (cutText(line).empty()) break;
    std::string n, v;
    UVRSPL(line, n, v);
    t.texts.add(n, v);
    const std::string name = rightTrimmed(n), value = rightTrimmed(v);
    if (name.find("_Name") == std::string::npos || value.empty()) continue;
    bool known = false;
    for (const char* prefix : {"Binder_", "Die_", "Punch_"}) known = known || name.find(prefix) != std::string::npos;
    if (!known) continue;
    int32_t w = 0;
    for (int32_t k = 1; k <= NASSET.get() && k <= kMaxTools && w == 0; ++k)
      if (toolName(k).find(value) != std::string::npos) w = k;
    if (w == 0) continue;
    forces(t, "Tool_" + number(w) + "_", name.substr(0, name.find("Name")));
  }
}

void crackCriterion(ReportTable& t) {
  const char* colour[3] = {"white", "white", "white"};
  // Without a registered distance the criterion is not known: all three stay white.
  if (double d = 0.0; EVVGET("FLCDIST_MID_MAX", d)) {
    if (d >= 100.0)
      colour[0] = "red";
    else if (d < 80.0)
      colour[2] = "green";
    else if (d >= 80.0)
      colour[1] = "yellow";
  }
  t.texts.add("CrackCrit_Red", colour[0]);
  t.texts.add("CrackCrit_Yellow", colour[1]);
  t.texts.add("CrackCrit_Green", colour[2]);
}

}  // namespace

std::string cpuTimeText(double seconds) {
  const int64_t s = std::isfinite(seconds) && seconds > 0.0 ? std::llround(seconds) : 0;
  return fmt::I(s / 3600, 4, 2) + ":" + fmt::I(s % 3600 / 60, 2, 2) + ":" + fmt::I(s % 60, 2, 2);
}

int32_t EVLWKZ() {
  for (int32_t k = 1; k <= NASSET.get() && k <= kMaxTools; ++k) {
    if (TSTAR(k) == -1) continue;
    const int32_t kind = BSTAR(k);
    if (kind == 3 || kind == 4 || kind == 5 || kind == 14 || kind == 15) return k;
    if (kind == 0 && (VSTAR.get(k, 1) != 0.0 || VSTAR.get(k, 2) != 0.0 || VSTAR.get(k, 3) != 0.0)) return k;
  }
  return 0;
}

void EVLTAB(ReportTable& table, int32_t final, int32_t reports) {
  table = ReportTable{};
  runData(table, final);
  milestones(table, final, reports);
  blanks(table);
  toolEntries(table);
  punch(table);
  userVariables(table);
  crackCriterion(table);
}

}  // namespace kovran
