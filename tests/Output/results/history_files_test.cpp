#include "Output/results/history_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "results_fixture.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

const arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
const arrays::IntArray XYPWKZ{arrays::arrayAt("DATPOST:XYPWKZ")};
const arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
const arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
// HPTFOX, HPTFOY, HPTFOZ, HPTTRX, HPTTRY, HPTTRZ, HPTROT.
const arrays::IntArray kToolSwitch[7] = {
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOX")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOY")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOZ")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRX")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRY")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRZ")},
    arrays::IntArray{arrays::arrayAt("DATPOST:HPTROT")}};
// HPOGEN, HPOCON, HPOTLO, HPOTTR, HPOTRO.
const LogVar kOpen[5] = {vars::logVar("DATPOST:HPOGEN"), vars::logVar("DATPOST:HPOCON"),
                         vars::logVar("DATPOST:HPOTLO"), vars::logVar("DATPOST:HPOTTR"),
                         vars::logVar("DATPOST:HPOTRO")};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

const std::string kRuler = "$" + std::string(79, '-');

// Two tools: "STEMPEL" and a 24-character name without blanks; job "job" in a
// temporary directory with its result directory.
class HistoryFiles : public test::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    installUnitOpener();
    vars::intVar("NASSET") = 2;
    SESNAM.set(1, "STEMPEL");
    SESNAM.set(2, "MATRIZE_MIT_LANGEM_NAMEN");
    vars::intVar("MOOKO") = 1;
    vars::intVar("INKI") = 12;
    vars::realVar("DZEIT") = 0.5;
    vars::realVar("GZEIT") = 6.0;
    vars::realVar("CPUTIM") = 1.5;
    vars::intVar("ITEIS") = 4;
    vars::intVar("ITEIK") = 2;
    vars::intVar("ITEIKP") = 1;
    vars::intVar("NAKKN") = 27;
    vars::intVar("NAKEL") = 8;
    for (int32_t k = 1; k <= 2; ++k)
      for (int c = 1; c <= 3; ++c) FSTAR.set(k, c, -123.4567 * k * c);
    for (int32_t k = 1; k <= 2; ++k)
      for (int c = 1; c <= 8; ++c) WSTAR.set(k, c, 0.25 * c + k);
  }
  std::string file(const std::string& f) const {
    rio::flushAll();
    return dir.read(f);
  }
};

TEST_F(HistoryFiles, XyHeaderAndBlockOfOnlyTheStandardLine) {
  vars::logVar("XYPLOT") = true;
  XYPAUS();
  const auto l = lines(file("job.xyp"));
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], kRuler);
  EXPECT_EQ(l[1], "$----");
  EXPECT_EQ(l[2], "$---- History-data for job : " + (dir.path() / "job").string());
  EXPECT_EQ(l[3], "$----");
  EXPECT_EQ(l[4], kRuler);
  EXPECT_EQ(l[5], "$");
  EXPECT_EQ(l[6], "$Increment     Time step     Total time    CPU-time     ");
  EXPECT_EQ(l[6].size(), 56u);
  EXPECT_EQ(l[7], "$");
  EXPECT_EQ(l[8], kRuler);
  EXPECT_EQ(l[9], "0000000000012 +0.500000E+00 +0.600000E+01 +0.150000E+01");
  // A second call appends its block only.
  vars::intVar("INKI") = 13;
  XYPAUS();
  const auto m = lines(file("job.xyp"));
  ASSERT_EQ(m.size(), 11u);
  EXPECT_EQ(m[10].substr(0, 13), "0000000000013");
}

TEST_F(HistoryFiles, XyToolsVolumesAndHashNames) {
  vars::logVar("XYPSTD") = true;
  vars::logVar("XYPDRU") = true;
  vars::intVar("NASSET") = 3;
  SESNAM.set(3, "#HILFE");
  vars::realVar("VOLNUG") = 4.0;
  vars::realVar("AKVOL") = 10.0;
  vars::realVar("DLVFA") = 0.0;
  vars::realVar("LVFA") = -1.5e100;
  struct Case {
    int32_t mooko, moodl;
    const char* tool1;
    const char* volume;
  };
  const Case cases[] = {
      {1, 0, "-0.123457E+03 -0.246913E+03 -0.370370E+03 +0.200000E+01 +0.225000E+01 +0.250000E+01", "  "},
      {0, 1, " ", "+0.200000E+01 +0.100000E+02 +0.000000E+00 -0.150000+101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mooko);
    // A run of its own: the file is written anew.
    rio::close(16);
    runState().xyHistoryFirst = true;
    for (int32_t k = 1; k <= 3; ++k) XYPWKZ(k) = -1;
    vars::intVar("MOOKO") = c.mooko;
    vars::intVar("MOODL") = c.moodl;
    XYPAUS();
    const auto l = lines(file("job.xyp"));
    ASSERT_EQ(l.size(), 18u);
    EXPECT_EQ(l[7], "$Equilib.-ite  Contact-ite   Total nodes   Total elems  ");
    EXPECT_EQ(l[8], "$F_X_STEMPEL F_Y_STEMPEL F_Z_STEMPEL W_X_STEMPEL W_Y_STEMPEL W_Z_STEMPEL");
    EXPECT_EQ(l[9].size(), 174u);
    EXPECT_EQ(l[9].substr(0, 29), "$F_X_MATRIZE_MIT_LANGEM_NAMEN");
    EXPECT_EQ(l[10], "$Incremental   Accum. volume Incremental   Accum. load   ");
    EXPECT_EQ(l[10].size(), 57u);
    EXPECT_EQ(l[11], "$");
    EXPECT_EQ(l[12], kRuler);
    EXPECT_EQ(l[13], "0000000000012 +0.500000E+00 +0.600000E+01 +0.150000E+01");
    EXPECT_EQ(l[14], "0000000000004 0000000000003 0000000000027 0000000000008");
    EXPECT_EQ(l[15], c.tool1);
    EXPECT_EQ(l[16].size(), c.mooko != 0 ? 83u : 1u);
    EXPECT_EQ(l[17], c.volume);
    EXPECT_EQ(file("job.xyp").find("HILFE"), std::string::npos);
    EXPECT_EQ(XYPWKZ(3), 0);
    EXPECT_NE(XYPWKZ(2), 0);
  }
}

TEST_F(HistoryFiles, PlotFileWithOnlyTheIncrementOpensNoCurveFile) {
  vars::intVar("HISPLT") = 1;
  vars::logVar("HPINCR") = true;
  HISAUS();
  vars::intVar("INKI") = 13;
  HISAUS();
  const auto l = lines(file("job.hsp"));
  const std::vector<std::string> want = {kRuler, "$----", "$---- History-data for job : " + (dir.path() / "job").string(),
                                         "$----", kRuler, "$", "LABELS_GENERAL 001", "INCREMENT     ", "$", kRuler,
                                         "DATA_GENERAL 001", "           12 ", "DATA_GENERAL 001", "           13 "};
  EXPECT_EQ(l, want);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "job.erg"));
  EXPECT_FALSE(vars::logVar("HPOGEN").get());
}

TEST_F(HistoryFiles, NoContactIterationsAreTwelveBlanksAndZero) {
  vars::intVar("HISPLT") = 1;
  vars::logVar("HPCNTI") = true;
  vars::intVar("ITEIK") = 0;
  vars::intVar("ITEIKP") = 0;
  HISAUS();
  EXPECT_EQ(lines(file("job.hsp")).back(), std::string(12, ' ') + "0 ");
}

TEST_F(HistoryFiles, GeneralCurveOverTotalTimeInBothForms) {
  vars::logVar("HPINCR") = true;
  vars::logVar("HPTOTT") = true;
  // Two contact iterations before a bending-contact iteration reset the count, one after.
  vars::intVar("ITEIK") = 1;
  vars::intVar("ITEIKP") = 2;
  vars::logVar("HPCNTI") = true;
  struct Case {
    int32_t form;
    const char* file;
    std::vector<std::string> head;
  };
  const Case cases[] = {
      {1, "job.erg/HistoryGeneral.csv",
       {"Total process time,    Increment number ,  Number of contact iterations "}},
      {2, "job.erg/HistoryGeneral.dat",
       {"#$Format      \"X_Y1-Yn\"", "#$Title       \"Kovran history plot for job " + (dir.path() / "job").string() + "\"",
        "#$Subtitle:   \"General process information\"", "#$Abscissa:   \"Total process time\"",
        "#$Ordinate:   \" \"", "#", "#$Legtxt   \"Increment number\", \"Number of contact iterations\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    rio::closeAll();
    ASSERT_EQ(rio::open({kMessageUnit, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
    runState().historyPlotFirst = true;
    vars::intVar("HISPLT") = c.form;
    HISAUS();
    EXPECT_TRUE(vars::logVar("HPOGEN").get());
    auto l = lines(file(c.file));
    ASSERT_EQ(l.size(), c.head.size() + 1);
    for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(l[i], c.head[i]);
    EXPECT_EQ(l.back(), "+0.600000E+01,            12,             3");
    EXPECT_EQ(l.back().size(), 15u * 3 - 2);
    EXPECT_NE(file("job.hsp").find("           12             3 "), std::string::npos);
  }
}

TEST_F(HistoryFiles, ToolBlocksSplitAfterSixEntries) {
  vars::intVar("HISPLT") = 1;
  vars::logVar("HPINCR") = true;
  for (int j = 0; j < 7; ++j) kToolSwitch[j](1) = -1;
  for (int j = 0; j < 6; ++j) kToolSwitch[j](2) = -1;
  HISAUS();
  const auto l = lines(file("job.hsp"));
  const std::string six = "TOTALFORCE_X  TOTALFORCE_Y  TOTALFORCE_Z  TOTALTRANS_X  TOTALTRANS_Y  TOTALTRANS_Z  ";
  ASSERT_EQ(l.size(), 26u);
  EXPECT_EQ(l[8], "LABELS_TOOL 001 STEMPEL                 ");
  EXPECT_EQ(l[9], six);
  EXPECT_EQ(l[9].size(), 84u);
  EXPECT_EQ(l[10], "LABELS_TOOL 002 STEMPEL                 ");
  EXPECT_EQ(l[11], "TOTALROTAT    ");
  EXPECT_EQ(l[12], "LABELS_TOOL 001 MATRIZE_MIT_LANGEM_NAMEN");
  EXPECT_EQ(l[13], six);
  EXPECT_EQ(l[14], "");
  EXPECT_EQ(l[17], "DATA_GENERAL 001");
  EXPECT_EQ(l[19], "DATA_TOOL 001 STEMPEL                 ");
  EXPECT_EQ(l[20], "-0.123457E+03 -0.246913E+03 -0.370370E+03 +0.200000E+01 +0.225000E+01 +0.250000E+01 ");
  EXPECT_EQ(l[21], "DATA_TOOL 002 STEMPEL                 ");
  EXPECT_EQ(l[22], "+0.300000E+01 ");
  EXPECT_EQ(l[25], "");
  // Fewer than six: the rotation on the same line.
  rio::closeAll();
  ASSERT_EQ(rio::open({kMessageUnit, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
  runState().historyPlotFirst = true;
  kToolSwitch[5](1) = 0;
  HISAUS();
  const auto m = lines(file("job.hsp"));
  EXPECT_EQ(m[9], "TOTALFORCE_X  TOTALFORCE_Y  TOTALFORCE_Z  TOTALTRANS_X  TOTALTRANS_Y  TOTALROTAT    ");
  EXPECT_EQ(m[10], "LABELS_TOOL 001 MATRIZE_MIT_LANGEM_NAMEN");
  // The tool curve files: trimmed names; a long row grows past any fixed line.
  const auto loads = lines(file("job.erg/HistoryToolLoads.csv"));
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].find("STEMPEL (force in x-direction) ,  STEMPEL (force in y-direction)"), 21u);
  EXPECT_EQ(loads[1].size(), 15u * 7 - 2);
  EXPECT_EQ(lines(file("job.erg/HistoryToolRot.csv"))[0], "Increment number,    STEMPEL (rotation) ");
  EXPECT_TRUE(vars::logVar("HPOTRO").get());
}

TEST_F(HistoryFiles, ARestartRunRewritesAndForgetsInheritedOpenFlags) {
  vars::intVar("HISPLT") = 1;
  vars::logVar("HPINCR") = true;
  vars::logVar("HPCPUT") = true;
  // Flags as an earlier run left them in the data base: every curve file open.
  for (const LogVar& f : kOpen) f = true;
  HISAUS();
  for (int f = 1; f < 5; ++f) EXPECT_FALSE(kOpen[f].get()) << f;
  EXPECT_TRUE(vars::logVar("HPOGEN").get());
  HISAUS();
  EXPECT_EQ(lines(file("job.erg/HistoryGeneral.csv")).size(), 3u);
  // The next run: fresh process state, the same files rewritten from their start.
  rio::closeAll();
  ASSERT_EQ(rio::open({kMessageUnit, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
  runState().historyPlotFirst = true;
  HISAUS();
  const auto g = lines(file("job.erg/HistoryGeneral.csv"));
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0], "Increment number,    CPU time ");
  EXPECT_EQ(g[1], "           12, +0.150000E+01");
  EXPECT_EQ(lines(file("job.hsp")).size(), 16u);
}

}  // namespace
