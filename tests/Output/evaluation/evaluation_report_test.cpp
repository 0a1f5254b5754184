// The evaluation report: list routines, the evaluation table, its files and the start of
// the post-processor.
#include "Output/evaluation/evaluation_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "../results/results_fixture.h"
#include "Model/report_lists.h"
#include "Output/evaluation/evaluation_files.h"
#include "Output/evaluation/evaluation_table.h"
#include "Output/evaluation/evaluation_variables.h"
#include "Output/evaluation/report_pages.h"
#include "Output/evaluation/report_pictures.h"
#include "Output/evaluation/report_table.h"
#include "datamanagement/run_state.h"

namespace kovran {
namespace {

using test::ResultsTest;

const arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
const arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
const arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
const arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
const arrays::RealArray FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
const arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
const arrays::RealArray MDIR{arrays::arrayAt("MATLIB:MDIR")};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> l;
  std::istringstream in(text);
  for (std::string x; std::getline(in, x);) l.push_back(x);
  return l;
}

std::string joined(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

std::string valueOf(const ReportTable& t, const std::string& name) {
  if (int32_t i = NAMSUC(t.texts.names, t.texts.count(), name)) return t.texts.values[size_t(i - 1)];
  if (int32_t i = NAMSUC(t.reals.names, t.reals.count(), name)) return realText(t.reals.values[size_t(i - 1)]);
  if (int32_t i = NAMSUC(t.ints.names, t.ints.count(), name)) return integerText(t.ints.values[size_t(i - 1)]);
  return "<absent>";
}

TEST(ReportLists, SplitSearchAndPositions) {
  struct Split {
    const char* line;
    const char* name;
    const char* value;
  };
  for (const Split& c : {Split{"Punch_Name \"Upper punch\"", "Punch_Name", "Upper punch"},
                         Split{"  Die_Name   \"open", "Die_Name", "open"}, Split{"Alone", "Alone", ""},
                         Split{"Key  two words", "Key", "two words"}}) {
    std::string n, v;
    UVRSPL(c.line, n, v);
    EXPECT_EQ(n, reportName(c.name)) << c.line;
    EXPECT_EQ(v, reportName(c.value)) << c.line;
  }
  const std::vector<std::string> texts = {std::string(40, 'x') + "PUNCH", "the upper Punch"};
  EXPECT_EQ(TXTSUC(texts, 2, "PUNCH"), 2);  // the first text has it only from character 41
  EXPECT_EQ(TXTSUC(texts, 1, "PUNCH"), 0);
  const std::vector<std::string> names = {reportName("PUNCH"), reportName("punch")};
  EXPECT_EQ(NAMSUC(names, 2, "punch"), 2);
  EXPECT_EQ(NAMSUC(names, 2, "PUNCH   "), 1);
  EXPECT_EQ(NAMSUC(names, 0, "PUNCH"), 0);
  EXPECT_EQ(LSTSUC(names, {1.5, 2.5}, 2, "punch"), 2.5);
  EXPECT_EQ(LSTSUC(names, {1.5, 2.5}, 2, "die"), 0.0);
  EXPECT_EQ(ANFPOS("   "), 4);
  EXPECT_EQ(ANFPOS("  a"), 3);
  EXPECT_EQ(ANFPOS(""), 1);
  ReportList<int32_t> full;
  for (int i = 0; i < 102; ++i) full.add("N" + std::to_string(i), i);
  EXPECT_EQ(full.count(), 100);
  EXPECT_EQ(full.dropped, 2);
}

TEST(ReportTexts, CpuTimeRoundsFirstAndNumbersAreCut) {
  EXPECT_EQ(cpuTimeText(3909.0), "  01:05:09");
  EXPECT_EQ(cpuTimeText(3660.0), "  01:01:00");  // not 01:00:60
  EXPECT_EQ(cpuTimeText(59.5), "  00:01:00");
  EXPECT_EQ(cpuTimeText(3659.6), "  01:01:00");
  EXPECT_EQ(integerText(123456789), "********");
  EXPECT_EQ(integerText(-1234567890, 10), "**********");
  EXPECT_EQ(realText(12345.67), "0.123457E+05");
  EXPECT_EQ(realText(0.0), "0.000000E+00");
  EXPECT_EQ(realText(-1.5e-120), "-0.150000-119");
}

class Report : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    mesh(1, 1, 1);
    IDAFL(1, ifld::ElemI58, 1, 1);
    intField(ifld::ElemI58)(1) = 1;
    vars::intVar("NASSET") = 0;
    vars::intVar("INCITER:AKBLO") = 1;
    vars::realVar("INCITER:GZEITA") = 0.0;
    vars::realVar("INCITER:ZIEZEI") = 10.0;
    unsetenv("KOVRAN_Q7EXE");
    unsetenv("KOVRAN_Q7CALL");
  }
  void TearDown() override {
    unsetenv("KOVRAN_Q7EXE");
    unsetenv("KOVRAN_Q7CALL");
    ResultsTest::TearDown();
  }
  void tool(int32_t k, const std::string& name, int32_t kind, double fx, double fy, double fz) {
    if (vars::intVar("NASSET").get() < k) vars::intVar("NASSET") = k;
    SESNAM.set(k, name);
    BSTAR(k) = kind;
    FSTAR.set(k, 1, fx), FSTAR.set(k, 2, fy), FSTAR.set(k, 3, fz);
  }
  ReportTable table(int32_t final = 0, int32_t reports = 1) {
    ReportTable t;
    EVLTAB(t, final, reports);
    return t;
  }
  // A script that records its arguments and a copy of "evaluation.asc", one file a start.
  std::string recorder(int status = 0) {
    const std::string script = (dir.path() / "q7.sh").string();
    std::ofstream(script) << "#!/bin/sh\nn=$(ls " << dir.path().string() << " | grep -c '^start') \n"
                          << "printf '%s\\n' \"$@\" > " << dir.path().string() << "/start$n\n"
                          << "cp " << (dir.path() / "job.erg/evaluation.asc").string() << " "
                          << dir.path().string() << "/copy$n 2>/dev/null\nexit " << status << "\n";
    chmod(script.c_str(), 0755);
    return script;
  }
  int starts() const {
    int n = 0;
    while (dir.has("start" + std::to_string(n))) ++n;
    return n;
  }
};

TEST_F(Report, TableOfBlanksToolsBindersAndThePunch) {
  MDIR.set(1, 10, 0.0);
  tool(1, "#CAM", 4, 1.0, 2.0, 3.0);
  tool(2, "DIE", 0, 10.0, -20.0, 0.0);
  tool(3, "HOLDER", 4, 0.0, 0.0, -500.0);
  FSOLL.set(3, 4, 0.0), FSOLL.set(3, 5, 3000.0), FSOLL.set(3, 6, 4000.0);
  WSTAR.set(3, 6, -2.0);
  tool(12, "upper Punch", 0, 0.0, 0.0, -1000.0);
  tool(13, "STEMPEL", 0, 0.0, 0.0, -7.0);
  const ReportTable t = table();
  EXPECT_EQ(valueOf(t, "Blank_1_RollingDirection"), "3.000 0.000");
  EXPECT_EQ(valueOf(t, "Blank_1_Name"), reportName("BLECH").substr(0, 24));
  EXPECT_EQ(valueOf(t, "Tool_1_Name"), "<absent>");  // "#" tools add nothing ...
  EXPECT_EQ(valueOf(t, "Binder_1_TargetForce"), "0.500000E+01");  // ... and are no binder
  EXPECT_EQ(valueOf(t, "Binder_1_Stroke"), "0.200000E+01");
  EXPECT_EQ(valueOf(t, "Binder_2_TargetForce"), "<absent>");
  EXPECT_EQ(valueOf(t, "Tool_12_Name").substr(0, 11), "upper Punch");
  EXPECT_EQ(valueOf(t, "Tool_2_FY_MAX"), "-0.200000E+02");  // the first report: the components
  EXPECT_EQ(valueOf(t, "Tool_2_FT_MAX"), realText(std::sqrt(500.0)));
  // "STEMPEL" is searched first.
  EXPECT_EQ(valueOf(t, "Punch_Name").substr(0, 7), "STEMPEL");
  EXPECT_EQ(valueOf(t, "Punch_ForceZ"), "-0.700000E-02");
  // Without a forming-limit distance the criterion stays white.
  EXPECT_EQ(valueOf(t, "CrackCrit_Red") + valueOf(t, "CrackCrit_Yellow") + valueOf(t, "CrackCrit_Green"),
            "whitewhitewhite");

  // The maxima follow by name: a smaller magnitude keeps the larger one with its sign, and
  // a tool that now leaves the table shifts no other tool's maximum.
  tool(2, "DIE", 0, -30.0, 5.0, 0.0);
  SESNAM.set(12, "#OFF");
  const ReportTable u = table(0, 2);
  EXPECT_EQ(valueOf(u, "Tool_2_FX_MAX"), "-0.300000E+02");
  EXPECT_EQ(valueOf(u, "Tool_2_FY_MAX"), "-0.200000E+02");
  EXPECT_EQ(valueOf(u, "Tool_13_FZ_MAX"), "-0.700000E+01");
}

TEST_F(Report, RollingDirectionsPrintWithoutAsterisks) {
  for (double a : {0.0, 90.0, 180.0, 225.0}) {
    MDIR.set(1, 10, a);
    const std::string d = valueOf(table(), "Blank_1_RollingDirection");
    EXPECT_EQ(d.find('*'), std::string::npos) << a << ": " << d;
    std::istringstream in(d);
    double c = 0.0, s = 0.0;
    in >> c >> s;
    EXPECT_NEAR(c, 3.0 * std::cos(a * M_PI / 180.0), 6e-4) << d;
    EXPECT_NEAR(s, 3.0 * std::sin(a * M_PI / 180.0), 6e-4) << d;
  }
}

TEST_F(Report, UserVariablesTakeTheForcesOfTheToolTheyName) {
  tool(1, "LOWER DIE", 0, 0.0, 0.0, 2000.0);
  std::string line = "Die_Name \"LOWER\"";
  UVRLST(0, line);
  line = "Comment \"not a tool\"";
  UVRLST(0, line);
  const ReportTable t = table();
  EXPECT_EQ(rightTrimmed(valueOf(t, "Die_Name")), "LOWER");
  EXPECT_EQ(valueOf(t, "Die_ForceZ"), "0.200000E+01");
  EXPECT_EQ(rightTrimmed(valueOf(t, "Comment")), "not a tool");
}

TEST_F(Report, CrackCriterionByTheForminglimitDistance) {
  for (auto [d, colour] : {std::pair{100.0, "CrackCrit_Red"}, {80.0, "CrackCrit_Yellow"}, {79.9, "CrackCrit_Green"}}) {
    vars::intVar("DATPOST:VARANZ") = 0;
    EVVREG("FLCDIST_MID_MAX", d);
    const ReportTable t = table();
    for (const char* c : {"CrackCrit_Red", "CrackCrit_Yellow", "CrackCrit_Green"})
      EXPECT_EQ(valueOf(t, c) != "white", std::string(c) == colour) << d << " " << c;
  }
}

TEST_F(Report, MilestonesFollowTheBlockProgress) {
  // Reports at 0.5, 1.0, ... 10.0 of a block from 0 to 10: milestone k keeps the latest
  // report at most 10 k per cent through.
  for (int32_t i = 1; i <= 20; ++i) {
    vars::intVar("INCITER:INKI") = i;
    vars::realVar("INCITER:GZEIT") = 0.5 * i;
    table(0, i);
  }
  ReportTable t = table(0, 20);
  EXPECT_EQ(valueOf(t, "Output10_IncNr"), "2");
  EXPECT_EQ(valueOf(t, "Output50_PostNr"), "10");
  EXPECT_EQ(valueOf(t, "Output50_RestTime"), "0.500000E+01");
  EXPECT_EQ(valueOf(t, "Output100_IncNr"), "20");
  // A block whose end is its start has progress 0: every milestone takes the latest report.
  vars::intVar("INCITER:AKBLO") = 2;
  vars::realVar("INCITER:GZEITA") = 10.0;
  vars::realVar("INCITER:ZIEZEI") = 10.0;
  vars::intVar("INCITER:INKA") = 21;
  vars::intVar("INCITER:INKE") = 20;
  vars::intVar("INCITER:INKI") = 21;
  t = table(0, 21);
  for (const char* m : {"Output10_IncNr", "Output90_IncNr", "Output100_IncNr"}) EXPECT_EQ(valueOf(t, m), "21") << m;
  EXPECT_EQ(valueOf(t, "SimulationStatus"), "Not Finished");
  EXPECT_EQ(valueOf(table(1, 21), "SimulationStatus"), "Finished");
}

TEST_F(Report, FilesOfTheTable) {
  ReportTable t;
  t.ints.add("Count", 123456789);
  t.ints.add(std::string(40, 'N'), 7);
  t.reals.add("Value", 12345.67);
  t.texts.add("Empty", "");
  t.texts.add("Quoted", "a \"b\" & <c>\td");
  t.texts.add("bad name", "kept in the table file only");
  vars::intVar("DATPOST:VARANZ") = 0;
  EVVREG("THINNING_MAX", 0.25);
  ASSERT_TRUE(EVLASC(t) && EVLSES(t) && EVLOOM(t) && EVLMOW(t) && REPSES(t, 1));
  EXPECT_EQ(result("evaluation.asc"), "Count" + std::string(35, ' ') + " ********\n" + std::string(40, 'N') +
                                          " 7\nValue" + std::string(35, ' ') + " 0.123457E+05\nEmpty" +
                                          std::string(35, ' ') + "\nQuoted" + std::string(34, ' ') +
                                          " a \"b\" & <c>\td\nbad name" + std::string(32, ' ') +
                                          " kept in the table file only\nTHINNING_MAX" + std::string(28, ' ') +
                                          " 0.250000E+00\n");
  EXPECT_EQ(result("evaluation.ses"), "set var num Count ********\nset var num " + std::string(40, 'N') +
                                          " 7\nset var num Value 0.123457E+05\nset var str ins Empty \"\"\n"
                                          "set var str ins Quoted \"a 'b' & <c> d\"\n"
                                          "set var num THINNING_MAX 0.250000E+00\n");
  const std::string oo = result("OO_Macros.xba"), mow = result("MOW_Macros.bas");
  EXPECT_TRUE(contains(oo, "args5(11).Value = \"a \"\"b\"\" &amp; &lt;c&gt; d\"")) << oo;
  EXPECT_FALSE(contains(oo, "args7")) << "the name with a blank stays out";
  EXPECT_FALSE(contains(oo, "bad name"));
  EXPECT_TRUE(contains(mow, "    .Replacement.Text = \"a \"\"b\"\" & <c> d\"\n")) << mow;
  EXPECT_TRUE(contains(mow, "Attribute VB_Name = \"job\"\n"));
  // The report command file: its pictures, the presentation, the exports under the output's
  // base name, and its end.
  const std::vector<std::string> r = linesOf(result("report.ses"));
  EXPECT_EQ(r.front(), "xcm wor siz 1479 723");
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[r.size() - 4], "p[\"Presentation\"]:pre wri imp 1-9 " + reportFile("job.sxi"));
  EXPECT_EQ(r[r.size() - 2], "p[\"Presentation\"]:pre wri pdf 1-9 " + reportFile("job.pdf"));
  EXPECT_EQ(r.back(), "bye");
  // The module file is well-formed: every & and < it holds begins an entity.
  EXPECT_FALSE(std::regex_search(oo.substr(oo.find("<script:module")), std::regex("&(?!amp;|lt;|gt;)")));
  EXPECT_EQ(oo.substr(oo.size() - 18), "\n</script:module>\n");
}

TEST_F(Report, MacrosNumberTheirBlocksAcrossAllValues) {
  ReportTable t;
  for (int i = 0; i < 27; ++i) t.ints.add("I" + std::to_string(i), i);
  for (int i = 0; i < 45; ++i) t.reals.add("R" + std::to_string(i), i);
  for (int i = 0; i < 20; ++i) t.texts.add("T" + std::to_string(i), "t");
  vars::intVar("DATPOST:VARANZ") = 0;
  for (int i = 0; i < 12; ++i) EVVREG("V" + std::to_string(i), i);
  ASSERT_TRUE(EVLOOM(t));
  const std::string oo = result("OO_Macros.xba");
  EXPECT_TRUE(contains(oo, "dim args104(18)"));
  EXPECT_TRUE(contains(oo, "dim args100(18)"));
  EXPECT_FALSE(contains(oo, "args105"));
  // No values: head and end lines only.
  vars::intVar("DATPOST:VARANZ") = 0;
  ASSERT_TRUE(EVLOOM(ReportTable{}) && EVLMOW(ReportTable{}));
  EXPECT_FALSE(contains(result("OO_Macros.xba"), "args1"));
  EXPECT_FALSE(contains(result("OO_Macros.xba"), "ReplaceDescriptor = "));
  EXPECT_FALSE(contains(result("MOW_Macros.bas"), "Selection.Find"));
}

TEST_F(Report, PostProcessorStartsOnTheReportItWrote) {
  setenv("KOVRAN_Q7EXE", recorder().c_str(), 1);
  for (int32_t i = 1; i <= 3; ++i) {
    vars::intVar("INCITER:INKI") = i;
    EVLREP(0);
  }
  EVLREP(1);
  ASSERT_EQ(starts(), 4);
  const std::string path = rightTrimmed(OUTNAM.get(1)) + ".erg/report.ses";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dir.read("start" + std::to_string(k)), "-b\n-s\n" + path + "\n");
  EXPECT_TRUE(contains(dir.read("copy2"), "Not Finished"));
  EXPECT_TRUE(contains(dir.read("copy3"), "SimulationStatus" + std::string(24, ' ') + " Finished"));
  EXPECT_EQ(runState().evaluation.reportCount, 3);
}

TEST_F(Report, OnlyAtEndAndBlankPrograms) {
  struct Case {
    const char* exe;  // "R": the recording script
    const char* call;
    int starts;
  };
  for (const Case& c : {Case{"R", "xxxxxONLY_AT_END", 1}, Case{"R", "xxxxxxONLY_AT_END", 3}, Case{"   ", "", 0},
                        Case{nullptr, "", 0}}) {
    for (int k = 0; k < 4; ++k) std::filesystem::remove(dir.path() / ("start" + std::to_string(k)));
    if (c.exe == nullptr)
      unsetenv("KOVRAN_Q7EXE");
    else
      setenv("KOVRAN_Q7EXE", std::string(c.exe) == "R" ? recorder().c_str() : c.exe, 1);
    setenv("KOVRAN_Q7CALL", c.call, 1);
    EVLREP(0);
    EVLREP(0);
    EVLREP(1);
    EXPECT_EQ(starts(), c.starts) << (c.exe ? c.exe : "unset") << " " << c.call;
    EXPECT_TRUE(hasResult("evaluation.asc"));
  }
}

TEST_F(Report, FailedStartsAreReportedAndNoShellRuns) {
  // Options after the program, and an output name with a semicolon and a blank: one
  // argument, no command runs.
  OUTNAM.set(1, (dir.path() / "my;job x").string());
  std::filesystem::create_directories(dir.path() / "my;job x.erg");
  setenv("KOVRAN_Q7EXE", (recorder() + " -opt").c_str(), 1);
  EVLREP(1);
  EXPECT_EQ(dir.read("start0"), "-opt\n-b\n-s\n" + (dir.path() / "my;job x.erg/report.ses").string() + "\n");
  setenv("KOVRAN_Q7EXE", recorder(3).c_str(), 1);
  EVLREP(1);
  EXPECT_TRUE(contains(messages(), " WARNING: THE POST-PROCESSOR " + (dir.path() / "q7.sh").string() +
                                       " ENDED WITH STATUS 3.")) << messages();
  setenv("KOVRAN_Q7EXE", (dir.path() / "no-such-program").string().c_str(), 1);
  EVLREP(1);
  EXPECT_TRUE(contains(messages(), " WARNING: THE POST-PROCESSOR " + (dir.path() / "no-such-program").string() +
                                       " COULD NOT BE STARTED.")) << messages();
  // A report file this call could not write is never started, a stale one neither.
  setenv("KOVRAN_Q7EXE", recorder().c_str(), 1);
  OUTNAM.set(1, (dir.path() / "gone").string());
  const int before = starts();
  EVLREP(1);
  EXPECT_EQ(starts(), before);
}

TEST_F(Report, ARestartNumbersItsReportsAfterTheResultFilesThere) {
  for (const char* f : {"ink0001.bgz", "ink0002.bgz", "ink0003.bgz", "ink0009.bgz"}) std::ofstream(dir.path() / "job.erg" / f);
  vars::intVar("INCITER:INKI") = 4;
  EVLREP(0);
  EXPECT_EQ(runState().evaluation.reportCount, 4);
  vars::intVar("INCITER:INKI") = 5;
  EVLREP(0);
  EXPECT_EQ(runState().evaluation.reportCount, 5);
  EXPECT_EQ(runState().evaluation.steps[0].lastPost, 5);
}


// ---- Pictures and pages ----


class Pictures : public Report {
 protected:
  // Block 1 "BLOCK_0001" reported at post 1, block 2 "BLOCK_0002" at post 41, block 3 never.
  EvaluationState steps() const {
    EvaluationState s;
    s.steps[0].name = "BLOCK_0001", s.steps[0].lastIncrement = 1, s.steps[0].lastPost = 1;
    s.steps[1].name = "BLOCK_0002", s.steps[1].lastIncrement = 41, s.steps[1].lastPost = 41;
    return s;
  }
  std::string picture(const std::string& line) {
    std::vector<std::string> out;
    PICSEI(out, splitPicture(line), steps());
    return joined(out);
  }
  std::string d() const { return reportFile(""); }
};

TEST_F(Pictures, PictureLinesOfTheStrip) {
  vars::intVar("INCITER:AKBLO") = 2;
  vars::intVar("DATPOST:IKPFLG") = -2;
  const std::string thin = picture("thin.png;THICK;THICK/0/30;MINMAXON;+ISO;Last");
  std::string want = "rea dis Vorlat " + d() + "header.bgz     41\nsta set las\nera all\nera bar all\nadd pid 1-10\n"
                     "vie cen\nrea fun Vorlat " + d() + "header.bgz     41 \"THICK\"\nsty fun ele all\n!fun fba num 15\n"
                     "!fun fba col 0 gray70\n";
  EXPECT_EQ(thin.substr(0, want.size()), want);
  want = "!fun fba col 14 1.0 0.0 0.0\nfun fba rev on\nfun fba ran 0 30\nsty pid she all\nide res\nfun inf all\n"
         "vie res\nvie zro -135\nvie xro -45\nvie cen\nvie sca 0.875\nwri png " + d() + "thin.png\nsta del all\n";
  EXPECT_EQ(thin.substr(thin.size() - want.size()), want) << thin;
  const std::string draw = picture("draw.png;DRAWIN;;;-Z;BLOCK_0001");
  EXPECT_TRUE(contains(draw, "header.bgz      1\n")) << draw;
  EXPECT_TRUE(contains(draw, "0:sty pid she 1-10\nide res\nvie res\nvie xro 180\nvie cen\nwri png " + d() +
                                 "draw.png\nsta del all\n")) << draw;
  EXPECT_EQ(linesOf(draw).size(), 6u + 13u + 3u + 2u);
  EXPECT_FALSE(contains(draw, "vie sca"));
}

TEST_F(Pictures, FieldsOfAPictureLine) {
  vars::intVar("INCITER:AKBLO") = 3;
  struct Case {
    const char* line;
    const char* has;  // a line the commands hold ("" for no commands at all)
    const char* lacks;
  };
  unsetenv("KOVRAN_SCALESDIR");
  for (const Case& c : {Case{"a.png;;;;;", "col pid gray70 1-10\ncol mes gray70\n", "rea fun"},
                        Case{"a.png;BEA;;;;", "1:opt lwi 2\n", "rea fun"},
                        Case{"a.png;EPS;;;ISO;", "vie res\nvie cen\nvie sca", "vie zro"},
                        Case{"a.png;EPS;;;;", "!fun fba num 15\n", "rea ses"},
                        Case{"a.png;EPS;myscale/0/30;;;", "rea ses myscale.ses\nfun fba ran 0 30\n", "!fun fba"},
                        Case{"a.png;EPS;THICK/5;;;", "fun fba rev on\nsty pid she all\nide res\nvie", "fun fba ran"},
                        Case{"noext;EPS;;;;", "wri noe " , "vie zro"},
                        Case{"a.png;EPS;;;;BLOCK_0002", "     41 \"EPS\"", "vie zro"},
                        Case{"a.png;EPS;;;;Last", "header.asc      0 \"EPS\"", "vie zro"},
                        Case{"a.png;EPS;;;;First", "header.asc      1 \"EPS\"", "vie zro"},
                        Case{"a.png;FLD;;;;", "v[\"FLC\"]:wri png ", "vie zro"},
                        Case{"a.png;EPS;;;;nowhere", "", ""}}) {
    const std::string s = picture(c.line);
    if (*c.has == 0) {
      EXPECT_EQ(s, "") << c.line;
      continue;
    }
    EXPECT_TRUE(contains(s, c.has)) << c.line << "\n" << s;
    if (*c.lacks) EXPECT_FALSE(contains(s, c.lacks)) << c.line << "\n" << s;
  }
  setenv("KOVRAN_SCALESDIR", "/opt/s", 1);
  EXPECT_TRUE(contains(picture("a.png;EPS;myscale/0/30;;;"), "rea ses /opt/s/myscale.ses\n"));
  unsetenv("KOVRAN_SCALESDIR");
  // "Last" in block 60 takes the table's last block, 50.
  vars::intVar("INCITER:AKBLO") = 60;
  EvaluationState s = steps();
  s.steps[49].name = "BLOCK_0050", s.steps[49].lastPost = 77;
  std::vector<std::string> out;
  PICSEI(out, splitPicture("a.png;EPS;;;;Last"), s);
  EXPECT_TRUE(contains(joined(out), "header.asc     77 \"EPS\"")) << joined(out);
}

TEST_F(Pictures, UnsafeLinesAreLeftOut) {
  for (const char* bad : {"../x.png;;;;;", "/etc/x.png;;;;;", "a b.png;;;;;", "x.png;A\"B;;;;", "x.png;EPS;../s;;;",
                          "x.png;EPS;s s;;;", "x.png;EPS;THICK/0/1 2;;;", "x.png;EPS;THICK/a/1;;;"})
    EXPECT_FALSE(checkPicture(splitPicture(bad))) << bad;
  for (const char* good : {"thin.png;THICK;THICK/0/30;MINMAXON;+ISO;Last", "a-b_c.1.png;DICKENAENDERUNG [%];;;;",
                           "x.png;EPS;THICK/-2.5/1e2;;;", "x.png;EPS;myscale;;;"})
    EXPECT_TRUE(checkPicture(splitPicture(good))) << good;
  std::string line = "../evil.png;;;;;";
  PICLST(0, line);
  line = "fine.png;;;;;";
  PICLST(0, line);
  ASSERT_TRUE(PICSES(steps()));
  const std::string s = result("pictures.ses");
  EXPECT_FALSE(contains(s, "evil"));
  EXPECT_TRUE(contains(s, "wri png " + d() + "fine.png\n"));
  EXPECT_TRUE(contains(messages(), " WARNING: PICTURE LINE 1 IS LEFT OUT.")) << messages();
  EXPECT_EQ(linesOf(s).front(), "xcm wor siz 1479 723");
  EXPECT_EQ(linesOf(s).back(), "bye");
}

TEST_F(Pictures, BeadClassesAndTheirParts) {
  const std::vector<std::pair<int32_t, double>> beads = {{0, 0.0},   {-2, 0.0},  {1, 100.0},
                                                         {1, 100.5}, {1, 500.0}, {1, 501.0}};
  const int32_t n = int32_t(beads.size()) + 1;  // and a trim line
  vars::intVar("NASISE") = n;
  vars::intVar("MOOSI") = 1;
  IDAFL(1, ifld::FieldI170, n, 1);
  RDAFL(1, rfld::LineR175, n, 1);
  const arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
  for (int32_t i = 1; i <= n; ++i) {
    TOPSIK(i, 1) = i, TOPSIK(i, 3) = i;
    if (i <= int32_t(beads.size())) {
      intField(ifld::FieldI170)(i) = beads[size_t(i - 1)].first;
      realField(rfld::LineR175)(i) = beads[size_t(i - 1)].second;
    }
  }
  const int32_t trim = n;
  intField(ifld::FieldI170)(trim) = 1;
  // A trim line: the cut flag of its first segment is set.
  const std::vector<int32_t> before = SIKKLA();
  ASSERT_EQ(before.size(), size_t(n));
  EXPECT_EQ(std::vector<int32_t>(before.begin(), before.end() - 1), (std::vector<int32_t>{0, 7, 1, 2, 5, 6}));
  EXPECT_EQ(std::string(beadColour(7)) + beadColour(2) + beadColour(6), "redcyanorange");
  std::vector<std::string> out;
  REPBIL(out, 1000);
  const std::string s = joined(out);
  EXPECT_TRUE(contains(s, "0:add pid   2002\n0:col pid red         2002\n0:sty pid she   2002\n"
                          "0:exp pid 0 0 20000   2002\n")) << s;
  EXPECT_FALSE(contains(s, "0:add pid   2001\n"));
  EXPECT_TRUE(contains(s, "header.asc 1000\n")) << "four digits keep a blank before them";
  EXPECT_TRUE(contains(s, "0:exp pid 0 0 1 2001-2007\n"));
  EXPECT_EQ(postField(999, 4), " 999");
  EXPECT_EQ(postField(1000000, 6), " 1000000");
}

TEST_F(Pictures, ReportPicturesWithoutBeads) {
  std::vector<std::string> out;
  REPBIL(out, 1);
  const std::string h = d() + "header.asc";
  ASSERT_GE(out.size(), 13u);
  EXPECT_EQ(out[7], "rea geo Vorlat " + h);
  EXPECT_EQ(out[8], "rea dis Vorlat " + h + " las");
  EXPECT_EQ(out[12], "add pid 1-10");
  const std::string s = joined(out);
  for (const std::string& l :
       {"rea fun Vorlat " + h + " las \"DICKENAENDERUNG [%]\"\nsty fun ele all\nfun fba num 15\n!fun fba col 0",
        std::string("fun fba rev on\nfun fba ran 2.5 -30\n"), "wri png " + d() + "Thinning_03.png\n",
        std::string("!fun fba rev on\nfun fba ran 80 100\n"), "v[\"FLC\"]:wri png " + d() + "FLD_01.png\n" +
        "v[\"FLC\"]:xcm siz 1479 773\n", "wri png " + d() + "Drawin_03.png\n",
        "2:rea dis Vorlat " + h + "   1\n", std::string("0:exp pid 0 0 1 2001-2000\n")})
    EXPECT_TRUE(contains(s, l)) << l;
}

TEST_F(Pictures, OverviewAndSimulationPagesOfAnEmptyTable) {
  vars::intVar("DATPOST:VARANZ") = 0;
  std::vector<std::string> out;
  REPOVW(out, ReportTable{});
  REPSIM(out, ReportTable{});
  const std::string s = joined(out);
  const std::string P = "p[\"Presentation\"]:";
  for (const char* c : {"B1", "B8", "D1", "D2", "D8"})
    EXPECT_TRUE(contains(s, P + "!pre sel taf " + c + " 1\n" + P + "!pre use taf " + c + " 1\n" + P +
                                "!pre edi obj tit\n" + P + "!pre set str \"--\"\n"))
        << c;
  EXPECT_TRUE(contains(s, P + "!pre set str \"Yield Stress Max \"\n"));
  EXPECT_TRUE(contains(s, "v[act]:rea png " + d() + "FLD_01.png\n" + P + "pre sel img   3\n" + P +
                              "pre set siz   0.4049  0.4837\n" + P + "pre set pos   0.5532  0.0174\n"));
  EXPECT_TRUE(contains(s, P + "pre set pos  0.0451 0.9000\n"));
  EXPECT_TRUE(contains(s, P + "!pre sel taf A14  1\n" + P + "!pre set fon siz  12\n"));
  // Every value cell of both pages holds "--": B1-B8 and D1-D8 of the overview, B1-B14 of
  // the simulation data.
  size_t missing = 0;
  for (size_t at = s.find("!pre set str \"--\"\n"); at != std::string::npos; at = s.find("!pre set str \"--\"\n", at + 1))
    ++missing;
  EXPECT_EQ(missing, 8u + 8u + 14u);
}

TEST_F(Pictures, TablesGrowWithToolsBlanksAndVariables) {
  const std::string P = "p[\"Presentation\"]:";
  auto tools = [&](int32_t n) {
    vars::intVar("NASSET") = n;
    ReportTable t;
    t.texts.add("Tool_12_Name", "TWELVE");
    t.reals.add("Tool_12_FT_MAX", 1500.0);
    std::vector<std::string> out;
    REPTLF(out, t);
    return joined(out);
  };
  EXPECT_TRUE(contains(tools(18), P + "pre add tab   2 19\n"));
  EXPECT_TRUE(contains(tools(18), P + "pre set pos   0.1000  0.0900\n"));
  const std::string t19 = tools(19);
  EXPECT_TRUE(contains(t19, P + "pre add tab   2  2\n"));
  EXPECT_TRUE(contains(t19, P + "pre set pos   0.5500  0.7700\n"));
  EXPECT_TRUE(contains(t19, P + "!pre sel taf A2   1\n"));
  EXPECT_TRUE(contains(t19, P + "!pre sel taf A2    1\n"));
  EXPECT_TRUE(contains(t19, P + "!pre sel taf A10  1\n"));
  EXPECT_TRUE(contains(t19, P + "!pre sel taf A1 1\n"));
  EXPECT_TRUE(contains(t19, P + "!pre set str \"TWELVE\"\n"));
  EXPECT_TRUE(contains(t19, P + "!pre set str \"0.150000E+04\"\n"));
  const std::string t40 = tools(40);
  EXPECT_TRUE(contains(t40, P + "!pre sel taf A19  2\n"));
  EXPECT_FALSE(contains(t40, P + "!pre sel taf A20  2\n"));

  auto variables = [&](int32_t n) {
    vars::intVar("DATPOST:VARANZ") = 0;
    for (int32_t i = 1; i <= n; ++i) EVVREG("V" + std::to_string(i), i);
    std::vector<std::string> out;
    REPEVV(out);
    return joined(out);
  };
  const std::string v30 = variables(30);
  EXPECT_TRUE(contains(v30, P + "pre set pos   0.5500  0.7775\n"));
  EXPECT_TRUE(contains(v30, P + "!pre set str \"V30\"\n"));
  const std::string v60 = variables(60);
  EXPECT_TRUE(contains(v60, P + "!pre set str \"V56\"\n"));
  EXPECT_FALSE(contains(v60, P + "!pre set str \"V57\"\n"));

  vars::intVar("NAKSET") = 21;
  std::vector<std::string> out;
  REPBLK(out, ReportTable{});
  const std::string b = joined(out);
  EXPECT_TRUE(contains(b, P + "!pre add pag\n" + P + "pre add tab   3 22\n"));
  EXPECT_TRUE(contains(b, P + "pre set pos   0.1000 -0.0300\n"));
  EXPECT_TRUE(contains(b, P + "!pre sel taf C22  1\n"));
  vars::intVar("NAKSET") = 101;
  out.clear();
  REPBLK(out, ReportTable{});
  EXPECT_TRUE(contains(joined(out), P + "!pre sel taf A100 1\n"));
}

TEST_F(Pictures, PicturesStartAfterTheReport) {
  std::string line = "a.png;;;;;";
  PICLST(0, line);
  setenv("KOVRAN_Q7EXE", recorder().c_str(), 1);
  EVLREP(0);
  EVLREP(1);
  ASSERT_EQ(starts(), 4);
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(contains(dir.read("start" + std::to_string(k)), k % 2 == 0 ? "report.ses" : "pictures.ses")) << k;
}
}  // namespace
}  // namespace kovran
