// The pictures of an evaluation report: the picture command file and the report pictures.
#include "Output/evaluation/report_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/report_lists.h"
#include "Output/evaluation/evaluation_files.h"
#include "Output/evaluation/report_table.h"
#include "Output/results/result_records.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};

std::string dir() { return reportFile(""); }

const char* const kColours[8] = {"", "green", "cyan", "blue", "brown", "magenta", "orange", "red"};

// The colour presets: "!fun fba num", the colours, and "fun fba rev on" for THICK and FLC.
struct Preset {
  const char* name;
  std::vector<const char*> colours;
  bool reversed;
};

const std::vector<Preset>& presets() {
  static const std::vector<Preset> p = {
      {"THICK",
       {"gray70", "0.71 0.0 0.75", "0.5 0.0 0.7", "0.0 0.0 1.0", "0.0 0.5 1.0", "0.0 0.75 1.0", "0.22 1.0 1.0",
        "0.0 1.5 0.85", "0.0 1.0 0.65", "0.35 1.0 0.0", "0.7 1.0 0.0", "0.85 1.0 0.0", "1.0 0.9 0.0", "1.0 0.7 0.0",
        "1.0 0.0 0.0"},
       true},
      {"FLC",
       {"gray70", "0.0 0.0 1.0", "0.0 0.5 1.0", "0.25 0.85 1.0", "0.22 1.0 1.0", "0.0 1.5 0.85 ", "0.35 1.0 0.0",
        "0.7 1.0 0.0", "0.85 1.0 0.0", "1.0 0.9 0.0", "1.0 0.7 0.0", "1.0 0.0 0.0"},
       true},
      {"XVORLAT",
       {"0.8 0 0.576", "0.8 0 0", "0.8 0.64 0", "0.32 0.8 0", "0 0.8 0.32", "0 0.64 0.8", "0 0 0.8", "0.496 0 0.8"},
       false},
      {"QUARTESK",
       {"0.8 0.8 0.8", "0 0 1", "0 0.5 1", "0 1 1", "0 1 0.5", "0 1 0", "0.5 1 0", "1 1 0", "1 0.5 0", "1 0 0",
        "1 0 1"},
       false},
      {"AUTOFORM",
       {"0.27 0.94 0.51", "0 0.6 0.86", "0.22 0.23 0.92", "0.56 0 0.9", "0.94 0 0.55", "0.98 0.27 0.19",
        "0.83 0.66 0", "0.53 0.96 0"},
       false}};
  return p;
}

void presetLines(std::vector<std::string>& out, const Preset& p) {
  out.push_back("!fun fba num " + std::to_string(p.colours.size()));
  for (size_t i = 0; i < p.colours.size(); ++i) {
    const bool two = p.name == std::string("AUTOFORM") || (p.name == std::string("QUARTESK") && i <= 9);
    out.push_back("!fun fba col " + std::to_string(i) + (two ? "  " : " ") + p.colours[i]);
  }
  if (p.reversed) out.push_back("fun fba rev on");
}

const Preset& presetNamed(const char* name) {
  for (const Preset& p : presets())
    if (name == std::string(p.name)) return p;
  return presets().front();
}

// The mesh lines of the draw-in pictures, with the drawing window N ("0:" or "").
void drawinLines(std::vector<std::string>& out) {
  const std::string d = dir();
  out.insert(out.end(), {"1:rea geo Vorlat " + d + resultHeader(), "1:era all", "1:add pid 1-10", "1:col pid black 1-10",
                         "1:sty pid edg 1-10", "1:opt lwi 2", "sty fun off all", "0:era all", "0:add pid 1-10",
                         "0:col pid gray70 1-10", "0:col mes gray70", "0:sty pid she 1-10", "ide res"});
}

// The projected lines of bead class 1 and more as parts 2000 + i; EXPAND adds their lift.
void beadParts(std::vector<std::string>& out, bool expand) {
  if (MOOSI.get() == 0 || NASISE.get() < 1) return;
  const std::vector<int32_t> c = SIKKLA();
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] < 1) continue;
    const std::string n = fmt::I(int64_t(2001 + i), 6);
    std::string colour = beadColour(c[i]);
    colour.resize(10, ' ');
    out.push_back("0:add pid " + n);
    out.push_back("0:col pid " + colour + n);
    out.push_back("0:sty pid she " + n);
    if (expand) out.push_back("0:exp pid 0 0 20000 " + n);
  }
}

const std::string kFlcView = "v[\"FLC\"]:";

// The forming-limit diagram's own window, up to its first picture.
void flcWindow(std::vector<std::string>& out) {
  const std::string& v = kFlcView;
  out.insert(out.end(), {"sty fun ele all", "xcm vie new flc \"FLC\"", v + "xcm vie top", v + "col ove black",
                         v + "col bac white", v + "vie swi on", v + "xcm siz 423 361", v + "xcm fra off",
                         "opt iws off"});
}

bool plainFile(const std::string& f) {
  static const std::regex ok("[A-Za-z0-9._-]+");
  return std::regex_match(f, ok) && f.find("..") == std::string::npos;
}

// The colour-scale field: its name, and the range when it has a second "/".
struct Scale {
  std::string name, low, high;
  bool ranged = false;
};

Scale scaleOf(const PictureLine& p) {
  const std::string l = rightTrimmed(p.field[2]);
  const size_t first = l.find('/');
  Scale s{l.substr(0, first), "", "", false};
  const size_t second = first == std::string::npos ? std::string::npos : l.find('/', first + 1);
  if (second != std::string::npos) s = {s.name, l.substr(first + 1, second - first - 1), l.substr(second + 1), true};
  return s;
}

bool isNumber(const std::string& s) {
  static const std::regex number("[ ]*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][-+]?[0-9]+)?[ ]*");
  return std::regex_match(s, number);
}

}  // namespace

std::string resultHeader() {
  const std::string_view ext = resultExtension(IKPFLG.get());
  return "header" + std::string(ext.empty() ? ".asc" : ext);
}

std::string postField(int64_t n, int w) {
  const std::string s = fmt::I(n, w);
  return s[0] == ' ' ? s : " " + std::to_string(n);
}

const char* beadColour(int32_t c) { return c >= 0 && c <= 7 ? kColours[c] : ""; }

std::vector<int32_t> SIKKLA() {
  const int32_t n = std::clamp(NASISE.get(), 0, kMaxSets);
  std::vector<int32_t> c(size_t(n), 0);
  const FieldView<int32_t> flags = intField(ifld::FieldI170);
  const FieldView<double> values = realField(rfld::LineR175);
  for (int32_t i = 1; i <= n; ++i) {
    if (BESIDX(i) >= 0) continue;
    const int32_t seg = TOPSIK(i, 3), pt = TOPSIK(i, 1);
    const int32_t v = seg >= 1 && seg <= flags.size() ? flags(seg) : 0;
    if (v == 0) continue;
    if (v == -2) {
      c[size_t(i - 1)] = 7;
      continue;
    }
    const double x = pt >= 1 && pt <= values.size() ? values(pt) : 0.0;
    c[size_t(i - 1)] = x <= 100.0 ? 1 : x <= 200.0 ? 2 : x <= 300.0 ? 3 : x <= 400.0 ? 4 : x <= 500.0 ? 5 : 6;
  }
  return c;
}

PictureLine splitPicture(const std::string& line) {
  PictureLine p;
  const std::string l = rightTrimmed(line);
  size_t start = 0;
  for (int f = 0; f < 6; ++f) {
    if (start > l.size()) break;
    const size_t end = l.find(';', start);
    p.field[f] = l.substr(start, (end == std::string::npos ? l.size() : end) - start).substr(0, 40);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return p;
}

bool checkPicture(const PictureLine& p) {
  if (!plainFile(rightTrimmed(p.field[0]))) return false;
  for (char c : p.field[1])
    if (c == '"' || static_cast<unsigned char>(c) < 32) return false;
  const Scale scale = scaleOf(p);
  const std::string& name = scale.name;
  if (name.find("..") != std::string::npos || name.find_first_of(" \"'\\") != std::string::npos ||
      name.find(SLASH.get()[0]) != std::string::npos)
    return false;
  if (scale.ranged && (!isNumber(scale.low) || !isNumber(scale.high))) return false;
  return true;
}

void PICSEI(std::vector<std::string>& out, const PictureLine& p, const EvaluationState& steps) {
  const std::string d = dir();
  const std::string f1 = rightTrimmed(p.field[0]), f2 = rightTrimmed(p.field[1]), f4 = rightTrimmed(p.field[3]),
                    f5 = rightTrimmed(p.field[4]), f6 = rightTrimmed(p.field[5]);
  const int32_t last = std::clamp(AKBLO.get(), 0, int32_t(steps.steps.size()));
  int32_t s = 0;
  for (int32_t i = 1; i <= last && s == 0; ++i)
    if (steps.steps[size_t(i - 1)].name.find(f6) != std::string::npos) s = i;
  if (s == 0) {
    if (f6.find("First") != std::string::npos)
      s = 1;
    else if (f6.find("Last") != std::string::npos)
      s = last;
    else
      return;
  }
  const int32_t post = s >= 1 ? steps.steps[size_t(s - 1)].lastPost : 0;
  out.push_back("rea dis Vorlat " + d + resultHeader() + " " + postField(post, 6));
  out.insert(out.end(), {"sta set las", "era all", "era bar all", "add pid 1-10", "vie cen"});

  enum Kind { Blank, Drawin, Beads, Fld, Function } kind = Function;
  const char* words[4] = {"BLANK", "DRAWIN", "BEADS", "FLD"};
  for (int k = 0; k < 4 && kind == Function; ++k)
    if (std::string(words[k]).find(f2) != std::string::npos) kind = Kind(k);
  const bool function = kind == Fld || kind == Function;
  switch (kind) {
    case Blank:
      out.insert(out.end(), {"era all", "add pid 1-10", "col pid gray70 1-10", "col mes gray70", "sty pid she 1-10",
                             "ide res"});
      break;
    case Drawin: drawinLines(out); break;
    case Beads:
      drawinLines(out);
      beadParts(out, false);
      break;
    default:
      out.push_back("rea fun Vorlat " + d + resultHeader() + " " + postField(post, 6) + " \"" +
                    (kind == Fld ? std::string("FLC Kriterium S3") : f2) + "\"");
      out.push_back("sty fun ele all");
  }
  if (function) {
    const Scale scale = scaleOf(p);
    const std::string& c = scale.name;
    bool preset = false;
    for (const Preset& pr : presets())
      if (!preset && std::string(pr.name).find(c) != std::string::npos) {
        presetLines(out, pr);
        preset = true;
      }
    if (!preset) {
      const char* env = std::getenv("KOVRAN_SCALESDIR");
      const std::string scales = env ? rightTrimmed(std::string(env).substr(0, 4096)) : std::string();
      out.push_back("rea ses " + (cutText(scales).empty() ? c : scales + SLASH.get().substr(0, 1) + c) + ".ses");
    }
    if (scale.ranged) out.push_back("fun fba ran " + scale.low + " " + scale.high);
    if (f4 == "MINMAXON")
      out.insert(out.end(), {"sty pid she all", "ide res", "fun inf all"});
    else
      out.insert(out.end(), {"sty pid she all", "ide res"});
  }
  const size_t at = std::string("+Z-Z+Y-Y+X-X+ISO-ISO").find(f5);
  const int position = f5.empty() ? 1 : at == std::string::npos ? 0 : int(at) + 1;
  out.push_back("vie res");
  switch (position) {
    case 3: out.push_back("vie xro 180"); break;
    case 5: out.push_back("vie xro -90"); break;
    case 7: out.insert(out.end(), {"vie xro -90", "vie yro 180"}); break;
    case 9: out.insert(out.end(), {"vie xro -90", "vie yro  90"}); break;
    case 11: out.insert(out.end(), {"vie xro -90", "vie yro -90"}); break;
    case 13: out.insert(out.end(), {"vie zro -135", "vie xro -45"}); break;
    case 17: out.insert(out.end(), {"vie zro 45", "vie xro -45"}); break;
    default: break;
  }
  out.push_back("vie cen");
  if (function) out.push_back("vie sca 0.875");
  const std::string picture = d + f1;
  const size_t dot = f1.find('.');
  const std::string x = dot == std::string::npos ? f1.substr(0, 3) : f1.substr(dot + 1, 3);
  if (kind == Fld) {
    flcWindow(out);
    out.insert(out.end(), {kFlcView + "wri " + x + " " + picture, kFlcView + "xcm vie clo"});
  } else {
    out.push_back("wri " + x + " " + picture);
  }
  out.push_back("sta del all");
}

bool PICSES(const EvaluationState& steps) {
  return writeReportFile("PICSES", "pictures.ses", [&](std::vector<std::string>& out) {
    out.insert(out.end(), {"xcm wor siz 1479 723", "xcm vie max", "col ove black", "col bac white", "opt tit off",
                           "opt did off", "ide ele fmt 3.2f", "rea geo Vorlat " + dir() + resultHeader() + " "});
    for (int32_t i = 1; i <= kReportListEntries; ++i) {
      std::string line;
      PICLST(i, line);
      if (cutText(line).empty()) break;
      const PictureLine p = splitPicture(line);
      if (!checkPicture(p)) {
        WRNMLD(1, "PICSES", " WARNING: PICTURE LINE " + std::to_string(i) + " IS LEFT OUT.");
        continue;
      }
      PICSEI(out, p, steps);
    }
    out.push_back("bye");
  });
}

void REPBIL(std::vector<std::string>& out, int32_t firstPost) {
  const std::string d = dir(), h = d + resultHeader();
  out.insert(out.end(), {"xcm wor siz 1479 723", "xcm vie max", "col ove black", "col bac white", "opt tit off",
                         "opt did off", "ide ele fmt 3.2f", "rea geo Vorlat " + h, "rea dis Vorlat " + h + " las",
                         "sta set las", "era all", "era bar all", "add pid 1-10"});
  auto threeViews = [&](const std::string& p) {
    out.insert(out.end(), {"sty pid she all", "ide res", "fun inf all"});
    const std::vector<std::vector<const char*>> views = {
        {"vie res", "vie cen"}, {"vie res", "vie xro -90", "vie cen"}, {"vie res", "vie xro -90", "vie yro 90", "vie cen"}};
    for (int v = 0; v < 3; ++v) {
      out.insert(out.end(), views[size_t(v)].begin(), views[size_t(v)].end());
      out.push_back("vie sca 0.875");
      out.push_back("wri png " + p + "_0" + std::to_string(v + 1) + ".png");
    }
  };
  out.push_back("rea fun Vorlat " + h + " las \"DICKENAENDERUNG [%]\"");
  out.insert(out.end(), {"sty fun ele all", "fun fba num 15"});
  {
    std::vector<std::string> p;
    presetLines(p, presetNamed("THICK"));
    out.insert(out.end(), p.begin() + 1, p.end() - 1);  // the colour lines
  }
  out.insert(out.end(), {"fun fba rev on", "fun fba ran 2.5 -30"});
  threeViews(d + "Thinning");
  out.push_back("rea fun Vorlat " + h + " las \"FLC Kriterium S3\"");
  out.insert(out.end(), {"sty fun ele all", "fun fba num 12"});
  {
    std::vector<std::string> p;
    presetLines(p, presetNamed("FLC"));
    out.insert(out.end(), p.begin() + 1, p.end() - 1);
  }
  out.insert(out.end(), {"!fun fba rev on", "fun fba ran 80 100"});
  threeViews(d + "DistToFLC");
  const std::string fld = d + "FLD", &v = kFlcView;
  flcWindow(out);
  out.insert(out.end(), {v + "wri png " + fld + "_01.png", v + "xcm siz 1479 773", v + "wri png " + fld + "_02.png",
                         v + "xcm vie clo"});
  const std::string in = d + "Drawin";
  out.insert(out.end(), {"1:rea geo Vorlat " + h, "1:era all", "1:add pid 1-10", "1:col pid black 1-10",
                         "1:sty pid edg 1-10", "1:opt lwi 2", "1:exp slo mod 0 0 10000 1", "sty fun off all",
                         "0:col pid gray70 1-10", "0:col mes gray70", "s[0]:sty pid she 1-10", "ide res", "vie res",
                         "vie cen", "wri png " + in + "_01.png", "1:exp slo mod 0 0 0 1", "vie res", "vie xro -90",
                         "vie cen", "wri png " + in + "_02.png", "vie res", "vie xro -90", "vie yro 90", "vie cen",
                         "wri png " + in + "_03.png"});
  beadParts(out, true);
  const std::string b = d + "Drawbeads";
  out.insert(out.end(), {"2:rea geo Vorlat " + h, "2:rea dis Vorlat " + h + postField(firstPost, 4), "2:sta set las",
                         "2:era all", "2:add pid 1-10", "2:col pid yellow 1-10", "2:sty pid edg 1-10", "2:opt lwi 2",
                         "1:exp slo mod 0 0 10000 1", "2:exp slo mod 0 0 10000 2", "ide res", "vie res", "vie cen",
                         "wri png " + b + "_01.png", "vie res", "vie cen",
                         "0:exp pid 0 0 1 2001-" + fmt::I(2000 + std::clamp(NASISE.get(), 0, kMaxSets), 4),
                         "1:exp slo mod 0 0 0 1", "2:exp slo mod 0 0 0 2", "vie res", "vie xro -90", "vie cen",
                         "wri png " + b + "_02.png", "vie res", "vie xro -90", "vie yro 90", "vie cen",
                         "wri png " + b + "_03.png"});
}

}  // namespace kovran
