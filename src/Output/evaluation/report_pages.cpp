// The pages of the report's presentation.
#include "Output/evaluation/report_pages.h"

#include <algorithm>
#include <functional>

#include "Output/evaluation/evaluation_files.h"
#include "Output/evaluation/evaluation_variables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
constexpr arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};

const std::string kMissing = "--";

// The lines of one page: the presentation prefix and the command blocks of every page.
class Page {
 public:
  explicit Page(std::vector<std::string>& out) : out_(out) {}
  void line(const std::string& s) { out_.push_back("p[\"Presentation\"]:" + s); }
  void picture(const std::string& file) { out_.push_back("v[act]:rea png " + reportFile(file)); }
  // The text of one cell; FIELD the table field after the name (" 1" or I2).
  void cell(const std::string& name, const std::string& field, const std::string& text) {
    line("!pre sel taf " + name + field);
    line("!pre use taf " + name + field);
    line("!pre edi obj tit");
    line("!pre set str \"" + text + "\"");
    line("pre edi off");
  }
  void style(const std::string& name, const std::string& field, int size, const char* font, const char* colour) {
    line("!pre des all");
    line("!pre sel taf " + name + field);
    line("!pre set fon siz " + fmt::I(size, 3));
    line(std::string("!pre set fon sty ") + font);
    line(std::string("pre set col bac ") + colour);
  }
  void size(const std::string& name, const std::string& field, double w, double h) {
    line("!pre des all");
    line("!pre sel taf " + name + field);
    line("pre set siz " + fmt::F(w, 8, 4) + fmt::F(h, 8, 4));
  }
  void place(int table, double x, double y) {
    line("!pre des all");
    line("!pre sel tab " + fmt::I(table, 3));
    line("pre set pos " + fmt::F(x, 8, 4) + fmt::F(y, 8, 4));
  }
  // The title and the two rules; POSITION replaces the title's two F7.4 numbers.
  void title(const std::string& text, const std::string& position = fmt::F(0.0451, 7, 4) + fmt::F(0.9, 7, 4)) {
    for (const std::string& s : {std::string("pre des all"), std::string("pre add obj tit \"Rechenlauf\""),
                                 std::string("pre sel txt -1"), std::string("pre edi txt -1"),
                                 std::string("!pre use tel 1"), "!pre set str \"" + text + "\"",
                                 std::string("pre edi off"), std::string("pre sel txt -1"), "pre set pos " + position})
      line(s);
    for (const char* y : {"0.89", "0.05"})
      for (const std::string& s : {std::string("pre des all"), std::string("pre add lin hor"),
                                   std::string("pre sel lin -1"), std::string("pre set siz 0.940 0.000"),
                                   std::string("pre set pos 0.05 ") + y})
        line(s);
  }

 private:
  std::vector<std::string>& out_;
};

// Cell texts of the table's values; "--" for a name the list lacks.
std::string intCell(const ReportTable& t, const std::string& key) {
  const int32_t i = NAMSUC(t.ints.names, t.ints.count(), key);
  return i > 0 ? integerText(t.ints.values[size_t(i - 1)]) : kMissing;
}
std::string fixedCell(double v, int w) { return cutText(fmt::F(v, w, 3)); }
std::string realCell(const ReportTable& t, const std::string& key, int w) {
  const int32_t i = NAMSUC(t.reals.names, t.reals.count(), key);
  if (i == 0) return kMissing;
  const double v = t.reals.values[size_t(i - 1)];
  return w > 0 ? fixedCell(v, w) : realText(v);
}
std::string textCell(const ReportTable& t, const std::string& key, bool cut) {
  const int32_t i = NAMSUC(t.texts.names, t.texts.count(), key);
  if (i == 0) return kMissing;
  const std::string& v = t.texts.values[size_t(i - 1)];
  return cut ? cutText(v) : rightTrimmed(v);
}
// An evaluation variable as F10.3 (W 10) or E16.6 (W 0).
std::string variableCell(const std::string& key, int w) {
  double v = 0.0;
  if (!EVVGET(key, v)) return kMissing;
  return w > 0 ? fixedCell(v, w) : realText(v);
}

// The prefix of a name entry: up to and including the "_" that begins its "_Name".
std::string prefixOf(const std::string& name) {
  const size_t x = name.find("_Name");
  return x == std::string::npos ? std::string() : name.substr(0, x + 1);
}

// A body row's cell name in four characters ("A2  ", "A10 ", "A100").
std::string rowName(char column, int32_t row) {
  std::string s = column + std::to_string(row);
  if (s.size() < 4) s.resize(4, ' ');
  return s;
}

std::string number(int32_t n) { return std::to_string(n); }

}  // namespace

void REPOVW(std::vector<std::string>& out, const ReportTable& t) {
  Page p(out);
  struct Picture {
    const char* file;
    double w, h, x, y;
  };
  const Picture pictures[3] = {{"Thinning_01.png", 0.45, 0.3114, 0.05, 0.55},
                               {"DistToFLC_01.png", 0.45, 0.3114, 0.05, 0.10},
                               {"FLD_01.png", 0.4049, 0.4837, 0.5532, 0.0174}};
  for (int i = 0; i < 3; ++i) {
    p.line("pre des all");
    p.picture(pictures[i].file);
    p.line("pre sel img " + fmt::I(i + 1, 3));
    p.line("pre set siz " + fmt::F(pictures[i].w, 8, 4) + fmt::F(pictures[i].h, 8, 4));
    p.line("pre set pos " + fmt::F(pictures[i].x, 8, 4) + fmt::F(pictures[i].y, 8, 4));
  }
  p.title(outputName());
  p.line("!pre add tab " + fmt::I(4, 3) + fmt::I(8, 3));

  std::string punchName = kMissing, punchForce = kMissing;
  int32_t w = TXTSUC(t.texts.values, t.texts.count(), "STEMPEL");
  if (w == 0) w = TXTSUC(t.texts.values, t.texts.count(), "PUNCH");
  if (w > 0) {
    punchName = rightTrimmed(t.texts.values[size_t(w - 1)]);
    punchForce = realCell(t, prefixOf(t.texts.names[size_t(w - 1)]) + "FZ_MAX", 0);
  }
  const char* labelsA[8] = {"CPU Time [h:m:s]",     "Blankmaterial",          "Blankthickness [mm]",
                            "Number of Increments", "Equilibrium Iterations", "Contact Iterations",
                            "Number of Nodes",      "Number of Elements"};
  const std::string valuesB[8] = {textCell(t, "CpuTime", true),
                                  textCell(t, "Blank_1_Material", false),
                                  realCell(t, "Blank_1_Thickness", 6),
                                  intCell(t, "IncrementNumber"),
                                  intCell(t, "EquilibriumIterations"),
                                  intCell(t, "ContactIterations"),
                                  intCell(t, "NodeNumber"),
                                  intCell(t, "ElementNumber")};
  const char* labelsC[8] = {"Name of punch tool",      "Max. punch force (in Z)", "Thinning [%] Min",
                            "Thinning [%] Max",        "Distance To FLC [%] Min", "Distance To FLC [%] Max",
                            "Yield Stress Max ",       "Equivalent Strain Max"};
  const std::string valuesD[8] = {punchName,
                                  punchForce,
                                  variableCell("THINNING_MIN", 10),
                                  variableCell("THINNING_MAX", 10),
                                  variableCell("FLCDIST_MID_MIN", 10),
                                  variableCell("FLCDIST_MID_MAX", 10),
                                  variableCell("YIELDSTRESS_MID_MAX", 0),
                                  variableCell("KAPPA1_MID_MAX", 0)};
  const char columns[4] = {'A', 'B', 'C', 'D'};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 8; ++r)
      p.cell(columns[c] + number(r + 1), " 1",
             c == 0 ? labelsA[r] : c == 1 ? valuesB[r] : c == 2 ? labelsC[r] : valuesD[r]);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 8; ++r)
      p.style(columns[c] + number(r + 1), " 1", 9, c % 2 == 0 ? "bol" : "med", c % 2 == 0 ? "gray90" : "white");
  const double widths[4] = {0.25, 0.15, 0.25, 0.15};
  for (int c = 0; c < 4; ++c) p.size(std::string(1, columns[c]) + "1", " 1", widths[c], 0.0433);
  p.line("!pre des all");
  p.line("!pre sel tab 1");
  p.line("!pre set siz " + fmt::F(0.45, 8, 4) + fmt::F(0.3004, 8, 4));
  p.line("pre set pos " + fmt::F(0.52, 8, 4) + fmt::F(0.559, 8, 4));
}

void REPPIC(std::vector<std::string>& out) {
  Page p(out);
  const std::pair<const char*, const char*> pages[4] = {{"Thinning_01.png", "Thinning (Z-View)"},
                                                        {"DistToFLC_01.png", "Rel. Distance To FLC (Z-View)"},
                                                        {"Drawin_01.png", "Draw-in (Z-View)"},
                                                        {"Drawbeads_01.png", "Draw-in & Drawbeads (Z-View)"}};
  for (const auto& [file, title] : pages) {
    p.line("pre des all");
    p.line("pre add pag");
    p.picture(file);
    p.line("pre sel img -1");
    p.line("pre set siz 0.7800 0.5515");
    p.line("pre set pos 0.0387 0.2");
    p.title(title, "0.0451 0.9");
  }
  struct Label {
    const char* text;
    const char* y;
    const char* colour;
  };
  const Label legend[10] = {{"Initial Blank Outline", "0.80", "black"}, {"Draw-in after Closing", "0.75", "yellow"},
                            {"Bead Restraining:", "0.70", "slateblue"}, {"<= 100 N/mm", "0.65", "green"},
                            {"<= 200 N/mm", "0.60", "cyan"},            {"<= 300 N/mm", "0.55", "blue"},
                            {"<= 400 N/mm", "0.50", "brown"},           {"<= 500 N/mm", "0.45", "magenta"},
                            {" >  500 N/mm", "0.40", "orange"},         {"     Locked", "0.35", "red "}};
  for (int i = 0; i < 10; ++i) {
    p.line("!pre des all");
    p.line(std::string("!pre add txt \"") + legend[i].text + "\"");
    p.line("!pre sel txt -1");
    p.line(std::string("!pre set pos 0.82 ") + legend[i].y);
    if (i < 3) {
      p.line(std::string("!pre set col for ") + legend[i].colour);
      p.line("pre set fon sty bol");
    } else {
      p.line(std::string("pre set col for ") + legend[i].colour);
    }
  }
}

namespace {

// Tables of at most PER rows of ENTITIES entities (at most TABLES tables), two columns.
struct TableLayout {
  int32_t entities, per, tables;
  double y0, dy;
  int font;
  double widthA, widthB, height;
  const char* headA;
  const char* headB;
  const char* title;
};

void twoColumnPage(Page& p, const TableLayout& l,
                   const std::function<std::pair<std::string, std::string>(int32_t)>& row) {
  p.line("!pre add pag");
  const int32_t tables = l.entities > l.per ? std::min(2, l.tables) : 1;
  int32_t m = 0;
  double x = 0.1;
  for (int t = 1; t <= tables; ++t) {
    const int32_t n = std::clamp(l.entities - (t - 1) * l.per, 0, l.per);
    const std::string field = fmt::I(t, 2), styleField = fmt::I(t, 3);
    p.line("pre add tab " + fmt::I(2, 3) + fmt::I(n + 1, 3));
    p.cell("A1", field, l.headA);
    p.cell("B1", field, l.headB);
    for (int32_t r = 2; r <= n + 1; ++r) {
      const auto [a, b] = row(++m);
      p.cell(rowName('A', r), field, a);
      p.cell(rowName('B', r), field, b);
      p.style(rowName('A', r), styleField, l.font, "med", "white");
      p.style(rowName('B', r), styleField, l.font, "med", "white");
      p.size(rowName('A', r), styleField, l.widthA, l.height);
      p.size(rowName('B', r), styleField, l.widthB, l.height);
    }
    p.style("A1", styleField, 12, "bol", "gray90");
    p.style("B1", styleField, 12, "bol", "gray90");
    p.place(t, x, l.y0 - l.dy * (n + 1));
    x += 0.45;
  }
  p.title(l.title);
}

}  // namespace

void REPTLF(std::vector<std::string>& out, const ReportTable& t) {
  Page p(out);
  twoColumnPage(p, {NASSET.get(), 18, 2, 0.85, 0.04, 12, 0.15, 0.15, 0.04, "ToolName", "Max. ToolForce [N]",
                    "Max. Tool Forces"},
                [&](int32_t m) -> std::pair<std::string, std::string> {
                  const int32_t k = NAMSUC(t.texts.names, t.texts.count(), "Tool_" + number(m) + "_Name");
                  if (k == 0) return {kMissing, kMissing};
                  return {rightTrimmed(t.texts.values[size_t(k - 1)]),
                          realCell(t, prefixOf(t.texts.names[size_t(k - 1)]) + "FT_MAX", 0)};
                });
}

void REPEVV(std::vector<std::string>& out) {
  Page p(out);
  const int32_t n = std::clamp(VARANZ.get(), 0, int32_t(VARNAM.cols()));
  twoColumnPage(p, {n, 28, 2, 0.86, 0.0275, 8, 0.2, 0.15, 0.0275, "Evaluation Variable", "Value", "Evaluation Variables"},
                [&](int32_t k) -> std::pair<std::string, std::string> {
                  return {rightTrimmed(VARNAM.get(k)), realText(VARVAL.get(k))};
                });
}

void REPBLK(std::vector<std::string>& out, const ReportTable& t) {
  Page p(out);
  const int32_t blanks = std::max(NAKSET.get(), 0);
  p.line("!pre add pag");
  p.line("pre add tab " + fmt::I(3, 3) + fmt::I(blanks + 1, 3));
  p.cell("A1", " 1", "BlankName");
  p.cell("B1", " 1", "Material");
  p.cell("C1", " 1", "Thickness [mm]");
  const std::string styleField = fmt::I(1, 3);
  for (int32_t i = 1; i <= blanks; ++i) {
    const int32_t r = i + 1;
    std::string a = kMissing, b = kMissing, c = kMissing;
    const int32_t k = NAMSUC(t.texts.names, t.texts.count(), "Blank_" + number(i) + "_Name");
    if (k > 0) {
      a = rightTrimmed(t.texts.values[size_t(k - 1)]);
      const std::string prefix = prefixOf(t.texts.names[size_t(k - 1)]);
      b = textCell(t, prefix + "Material", false);
      c = realCell(t, prefix + "Thickness", 7);
    }
    p.cell(rowName('A', r), " 1", a);
    p.cell(rowName('B', r), " 1", b);
    p.cell(rowName('C', r), " 1", c);
    for (char col : {'A', 'B', 'C'}) p.style(rowName(col, r), styleField, 12, "med", "white");
    for (char col : {'A', 'B', 'C'}) p.size(rowName(col, r), styleField, 0.15, 0.04);
  }
  for (const char* h : {"A1", "B1", "C1"}) p.style(h, styleField, 12, "bol", "gray90");
  p.place(1, 0.1, 0.85 - 0.04 * (blanks + 1));
  p.title("Blank Data");
}

void REPSIM(std::vector<std::string>& out, const ReportTable& t) {
  Page p(out);
  p.line("!pre add pag");
  p.line("pre add tab " + fmt::I(2, 3) + fmt::I(14, 3));
  const char* labels[14] = {"Simulation Name", "Solver Version",        "Solver Revision",    "Platform",
                            "Number of CPUs",  "CPU Time",              "Number of Increments", "Equilibrium Iterations",
                            "Contact Iterations", "Number of Nodes",    "Number of Elements", "Process Step",
                            "Process Time",    "Simulation Status"};
  const std::string values[14] = {textCell(t, "SimulationName", false), textCell(t, "VorlatVersionName", false),
                                  intCell(t, "VorlatRevisionNumber"),    textCell(t, "Platform", false),
                                  intCell(t, "CpuNumber"),               textCell(t, "CpuTime", true),
                                  intCell(t, "IncrementNumber"),         intCell(t, "EquilibriumIterations"),
                                  intCell(t, "ContactIterations"),       intCell(t, "NodeNumber"),
                                  intCell(t, "ElementNumber"),           textCell(t, "ProcessStep", false),
                                  realCell(t, "ProcessTime", 10),        textCell(t, "SimulationStatus", false)};
  for (int r = 0; r < 14; ++r) p.cell("A" + number(r + 1), " 1", labels[r]);
  for (int r = 0; r < 14; ++r) p.style("A" + number(r + 1), fmt::I(1, 3), 12, "bol", "gray90");
  for (int r = 0; r < 14; ++r) p.size("A" + number(r + 1), fmt::I(1, 3), 0.2, 0.04);
  for (int r = 0; r < 14; ++r) p.cell("B" + number(r + 1), " 1", values[r]);
  p.place(1, 0.1, 0.2);
  p.title("Simulation Data");
}

}  // namespace kovran
