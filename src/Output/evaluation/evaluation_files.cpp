// The files of an evaluation report.
#include "Output/evaluation/evaluation_files.h"

#include <functional>
#include <vector>

#include "Output/evaluation/report_pages.h"
#include "Output/evaluation/report_pictures.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int kReportUnit = 67;
constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
constexpr arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
constexpr arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};

// One value of the report: its name and its value text.
struct Entry {
  std::string name;
  std::string value;
  bool text = false;
};

// Integers, reals, texts, then the evaluation variables: the order of every file.
std::vector<Entry> entries(const ReportTable& t, int integerWidth) {
  std::vector<Entry> e;
  for (int32_t i = 0; i < t.ints.count(); ++i)
    e.push_back({rightTrimmed(t.ints.names[size_t(i)]), integerText(t.ints.values[size_t(i)], integerWidth)});
  for (int32_t i = 0; i < t.reals.count(); ++i)
    e.push_back({rightTrimmed(t.reals.names[size_t(i)]), realText(t.reals.values[size_t(i)])});
  for (int32_t i = 0; i < t.texts.count(); ++i)
    e.push_back({rightTrimmed(t.texts.names[size_t(i)]), rightTrimmed(t.texts.values[size_t(i)]), true});
  const int32_t n = std::min<int32_t>(VARANZ.get(), int32_t(VARNAM.cols()));
  for (int32_t i = 1; i <= n; ++i) e.push_back({rightTrimmed(VARNAM.get(i)), realText(VARVAL.get(i))});
  return e;
}

// A name the command file and the macros can carry as an identifier.
bool plainName(std::string_view n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Escapes, one per target.
std::string sesText(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '"')
      c = '\'';
    else if (static_cast<unsigned char>(c) < 32)
      c = ' ';
  return r;
}

std::string basicText(std::string_view s) {
  std::string r;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    r += u < 32 ? ' ' : c;
    if (c == '"') r += '"';
  }
  return r;
}

std::string xmlText(std::string_view s) {
  std::string r;
  for (char c : s) switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  return r;
}

}  // namespace

std::string outputName() { return rightTrimmed(OUTNAM.get(1)); }

bool writeReportFile(std::string_view routine, std::string_view name,
                     const std::function<void(std::vector<std::string>&)>& write) {
  std::vector<std::string> lines;
  write(lines);
  const std::string file = reportFile(name);
  rio::OpenSpec spec;
  spec.unit = kReportUnit;
  spec.file = file;
  spec.status = rio::Status::Replace;
  spec.action = rio::Action::Write;
  if (rio::open(spec) != 0) {
    WRNMLD(1, routine, " WARNING: THE FILE " + file + " CANNOT BE OPENED (" + rio::lastReason() + "); IT IS NOT WRITTEN.");
    return false;
  }
  bool good = true;
  for (const std::string& l : lines) good = good && rio::writeLine(kReportUnit, l) == 0;
  good = rio::close(kReportUnit) == 0 && good;
  if (!good) WRNMLD(1, routine, " WARNING: THE FILE " + file + " COULD NOT BE WRITTEN WHOLE (" + rio::lastReason() + ").");
  return good;
}

namespace {

const std::string kRem = "rem " + std::string(52, '-');

// The office module's search-and-replace block K of the text document macro.
void documentBlock(std::vector<std::string>& l, int k, const std::string& name, const std::string& value) {
  static const std::pair<const char*, const char*> properties[19] = {
      {"SearchItem.StyleFamily", "2"},     {"SearchItem.CellType", "0"},
      {"SearchItem.RowDirection", "true"}, {"SearchItem.AllTables", "false"},
      {"SearchItem.Backward", "false"},    {"SearchItem.Pattern", "false"},
      {"SearchItem.Content", "false"},     {"SearchItem.AsianOptions", "false"},
      {"SearchItem.AlgorithmType", "0"},   {"SearchItem.SearchFlags", "65536"},
      {"SearchItem.SearchString", ""},     {"SearchItem.ReplaceString", ""},
      {"SearchItem.Locale", "255"},        {"SearchItem.ChangedChars", "2"},
      {"SearchItem.DeletedChars", "2"},    {"SearchItem.InsertedChars", "2"},
      {"SearchItem.TransliterateFlags", "1280"}, {"SearchItem.Command", "3"},
      {"Quiet", "true"}};
  const std::string a = "args" + std::to_string(k);
  l.push_back(kRem);
  l.push_back("dim " + a + "(18) as new com.sun.star.beans.PropertyValue");
  for (int p = 0; p < 19; ++p) {
    const std::string v = p == 10 ? "\"$" + name + "\"" : p == 11 ? "\"" + value + "\"" : properties[p].second;
    l.push_back(a + "(" + std::to_string(p) + ").Name = \"" + properties[p].first + "\"");
    l.push_back(a + "(" + std::to_string(p) + ").Value = " + v);
  }
  l.push_back("dispatcher.executeDispatch(document, \".uno:ExecuteSearch\", \"\", 0, " + a + "())");
}

// The presentation (PAGES "DrawPages") or spreadsheet ("Sheets") macro.
void pagesMacro(std::vector<std::string>& l, const char* sub, const char* dim, const char* pages,
                const std::vector<Entry>& e, const std::string& simulation) {
  l.insert(l.end(), {"", std::string("sub ") + sub, kRem, "rem Simulation: " + simulation, kRem, "rem define variables",
                     "Dim Doc As Object", std::string("Dim ") + dim + " As Object", "Dim ReplaceDescriptor As Object",
                     "Dim I As Integer", kRem, "rem get access to the document", "Doc = ThisComponent",
                     std::string("Page = Doc.") + pages + "(0)"});
  for (const Entry& x : e) {
    if (!plainName(x.name)) continue;
    l.insert(l.end(), {"", "ReplaceDescriptor = Page.createReplaceDescriptor()",
                       "ReplaceDescriptor.SearchString = \"$" + x.name + "\"",
                       "ReplaceDescriptor.ReplaceString = \"" + basicText(x.value) + "\"", "",
                       std::string("For I = 0 to Doc.") + pages + ".Count - 1",
                       std::string("   Page = Doc.") + pages + "(I)", "   Page.ReplaceAll(ReplaceDescriptor)", "Next I",
                       ""});
  }
  l.insert(l.end(), {"", "end sub"});
}

// The output's base name as a module name: other characters than letters, digits and "_"
// become "_".
std::string moduleName(std::string base) {
  for (char& c : base)
    if (!plainName(std::string_view(&c, 1))) c = '_';
  return base.empty() ? std::string("_") : base;
}

}  // namespace

std::string outputBaseName() {
  const std::string out = outputName();
  const size_t slash = out.find_last_of(SLASH.get().substr(0, 1) + "/");
  return out.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string reportFile(std::string_view name) {
  return outputName() + ".erg" + SLASH.get().substr(0, 1) + std::string(name);
}

std::string integerText(int64_t v, int width) { return cutText(fmt::I(v, width)); }

std::string realText(double v) { return cutText(fmt::E(v, 16, 6)); }

bool EVLASC(const ReportTable& table) {
  return writeReportFile("EVLASC", "evaluation.asc", [&](std::vector<std::string>& l) {
    for (const Entry& x : entries(table, 8)) {
      std::string line = reportName(x.name);
      if (!x.value.empty()) line += " " + x.value;
      l.push_back(line);
    }
  });
}

bool EVLSES(const ReportTable& table) {
  return writeReportFile("EVLSES", "evaluation.ses", [&](std::vector<std::string>& l) {
    for (const Entry& x : entries(table, 8)) {
      if (!plainName(x.name)) continue;
      l.push_back(x.text ? "set var str ins " + x.name + " \"" + sesText(x.value) + "\""
                         : "set var num " + x.name + " " + x.value);
    }
  });
}

bool EVLOOM(const ReportTable& table) {
  return writeReportFile("EVLOOM", "OO_Macros.xba", [&](std::vector<std::string>& l) {
    const std::vector<Entry> e = entries(table, 10);
    const std::string s = outputName();
    std::vector<std::string> body;
    body.insert(body.end(), {"", "sub ReplaceVariables_ODT", kRem, "rem Simulation: " + s, kRem, "rem define variables",
                             "dim document   as object", "dim dispatcher as object", kRem,
                             "rem get access to the document", "document   = ThisComponent.CurrentController.Frame",
                             "dispatcher = createUnoService(\"com.sun.star.frame.DispatchHelper\")"});
    int k = 0;
    for (const Entry& x : e)
      if (plainName(x.name)) documentBlock(body, ++k, x.name, basicText(x.value));
    body.insert(body.end(), {"", "end sub"});
    pagesMacro(body, "ReplaceVariables_ODP", "Page", "DrawPages", e, s);
    pagesMacro(body, "ReplaceVariables_ODS", "Sheet", "Sheets", e, s);
    body.push_back("");
    l.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    l.push_back("<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"module.dtd\">");
    const std::string head =
        "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"VODUDUZEZ\" "
        "script:language=\"StarBasic\">REM  *****  BASIC  *****";
    l.push_back(head);
    for (const std::string& b : body) l.push_back(xmlText(b));
    l.push_back("</script:module>");
  });
}

bool EVLMOW(const ReportTable& table) {
  return writeReportFile("EVLMOW", "MOW_Macros.bas", [&](std::vector<std::string>& l) {
    const std::string s = basicText(outputName());
    l.insert(l.end(), {"Attribute VB_Name = \"" + moduleName(outputBaseName()) + "\"", "", "sub Variables()",
                       "Attribute Variables.VB_Description = \"Simulation: " + s + "\"",
                       "Attribute Variables.VB_ProcData.VB_Invoke_Func =\"Normal." + s + ".Variables\"", " '",
                       " ' Variables Macro", " ' Macro generated for Kovran simulation \"" + s + "\"", " '"});
    for (const Entry& x : entries(table, 10)) {
      if (!plainName(x.name)) continue;
      l.insert(l.end(), {"Selection.Find.ClearFormatting", "Selection.Find.Replacement.ClearFormatting",
                         "With Selection.Find", "    .Text = \"$" + x.name + "\"",
                         "    .Replacement.Text = \"" + basicText(x.value) + "\"", "    .Forward = True",
                         "    .Wrap = wdFindContinue", "    .Format = False", "    .MatchCase = False",
                         "    .MatchWholeWord = False", "    .MatchWildcards = False", "    .MatchSoundsLike = False",
                         "    .MatchAllWordForms = False", "End With", "Selection.Find.Execute Replace:=wdReplaceAll"});
    }
    l.insert(l.end(), {"", "End Sub"});
  });
}

bool REPSES(const ReportTable& table, int32_t firstPost) {
  return writeReportFile("REPSES", "report.ses", [&](std::vector<std::string>& l) {
    REPBIL(l, firstPost);
    l.insert(l.end(), {"xcm vie new pre \"pView\"", "v[\"pView\"]:vie swi on", "pre cre \"Presentation\"",
                       "v[\"pView\"]:pre sho \"Presentation\""});
    REPOVW(l, table);
    REPPIC(l);
    REPTLF(l, table);
    REPBLK(l, table);
    REPEVV(l);
    REPSIM(l, table);
    // The exports beside the pictures, under the output's base name.
    const std::string e = reportFile(outputBaseName());
    for (const char* kind : {"imp 1-9 ", "ppx 1-9 ", "pdf 1-9 "}) {
      const std::string k(kind);
      l.push_back("p[\"Presentation\"]:pre wri " + k + e + "." + (k[0] == 'i' ? "sxi" : k.substr(0, 3)));
    }
    l.push_back("bye");
  });
}

}  // namespace kovran
