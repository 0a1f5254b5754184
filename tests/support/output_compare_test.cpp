// The comparator of the regression cases: lines, numbers with tolerances, masks, NaN.
#include "support/output_compare.h"

#include <gtest/gtest.h>

namespace kovran::test {
namespace {

const char* const kBlessed =
    " Start der Berechnung am : Wed Dec 16 23:51:04 2026\n"
    "\n"
    " KNOTEN   VERSCHIEBUNG\n"
    "      1    1.0000E+02\n"
    "      2    5.0000E-01\n"
    "\n"
    " ENDE  6\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

CompareSettings tolerances(double absTol, double relTol) {
  CompareSettings s;
  s.absTol = absTol;
  s.relTol = relTol;
  return s;
}

TEST(OutputCompare, LinesMovedDoubledOrChanged) {
  struct Case {
    const char* name;
    std::string actual;
    bool equal;
  };
  const Case cases[] = {
      {"same", kBlessed, true},
      {"moved line",
       " Start der Berechnung am : Wed Dec 16 23:51:04 2026\n\n      1    1.0000E+02\n"
       " KNOTEN   VERSCHIEBUNG\n      2    5.0000E-01\n\n ENDE  6\n",
       false},
      {"extra line", std::string(kBlessed) + " ENDE  6\n", false},
      {"missing line",
       " Start der Berechnung am : Wed Dec 16 23:51:04 2026\n\n KNOTEN   VERSCHIEBUNG\n"
       "      1    1.0000E+02\n\n ENDE  6\n",
       false},
      {"changed letter", replaced(kBlessed, "Start", "Stort"), false},
      {"integer", replaced(kBlessed, "ENDE  6", "ENDE  5"), false},
      {"blank in the text", replaced(kBlessed, " Start", "  Start"), false},
      {"no line feed at the end", std::string(kBlessed, std::string(kBlessed).size() - 1), false},
  };
  for (const auto& c : cases) {
    CompareResult r = compareText(kBlessed, c.actual, tolerances(0, 0));
    EXPECT_EQ(r.equal(), c.equal) << c.name << "\n" << r.text();
  }
}

TEST(OutputCompare, ReportNamesTheLineAndBothTexts) {
  std::string actual = std::string(kBlessed) + " ENDE  6\n";
  CompareResult r = compareText(kBlessed, actual, {});
  ASSERT_EQ(r.report.size(), 2u) << r.text();
  EXPECT_EQ(r.report[0], "8 lines, blessed 7");
  EXPECT_EQ(r.report[1], "line 8: missing\n  blessed (none)\n  actual  \" ENDE  6\"");
}

TEST(OutputCompare, RealsWithinTheToleranceOfTheirBlock) {
  // The block of the two values has 100 as its largest: rel 1e-4 allows 0.01 there.
  struct Case {
    const char* value;  // in place of 5.0000E-01
    double absTol, relTol;
    bool equal;
  };
  const Case cases[] = {
      {"5.0000E-01", 0, 0, true},
      {"0.5", 0, 0, true},              // another edit of the same value
      {"5.0900E-01", 0, 1e-4, true},    // just inside: 0.009 <= 0.01
      {"5.1100E-01", 0, 1e-4, false},   // just outside: 0.011 > 0.01
      {"4.9100E-01", 0, 1e-4, true},
      {"4.8900E-01", 0, 1e-4, false},
      {"5.0900E-01", 0.01, 0, true},    // absolute
      {"5.1100E-01", 0.01, 0, false},
      {"5.1100E-01", 0.002, 1e-4, true},  // both add up
      {"-5.000E-01", 0, 1e-4, false},
      {"5.0000D-01", 0, 0, true},       // the D exponent
  };
  for (const auto& c : cases) {
    std::string actual = replaced(kBlessed, "5.0000E-01", c.value);
    CompareResult r = compareText(kBlessed, actual, tolerances(c.absTol, c.relTol));
    EXPECT_EQ(r.equal(), c.equal) << c.value << " " << c.absTol << " " << c.relTol << "\n" << r.text();
  }
}

TEST(OutputCompare, ScaleIsTheLargestValueOfTheBlockOnly) {
  // A large value in another block does not widen the tolerance.
  const std::string blessed = " A   1.0E+06\n\n B   1.000\n";
  EXPECT_FALSE(compareText(blessed, " A   1.0E+06\n\n B   1.002\n", tolerances(0, 1e-3)).equal());
  EXPECT_TRUE(compareText(blessed, " A   1.0E+06\n\n B   1.001\n", tolerances(0, 1e-3)).equal());
  EXPECT_TRUE(compareText(blessed, " A   1.0001E+06\n\n B   1.000\n", tolerances(0, 1e-3)).equal());
}

TEST(OutputCompare, FieldBlanksOfARealAreNotCompared) {
  EXPECT_TRUE(compareText(" X =  10.5\n", " X =   9.5\n", tolerances(1, 0)).equal());
  EXPECT_FALSE(compareText(" X =  10.5\n", " Y =   9.5\n", tolerances(1, 0)).equal());
  EXPECT_FALSE(compareText(" N =  10\n", " N =   9\n", tolerances(1, 0)).equal());  // integers exactly
}

TEST(OutputCompare, MaskedDateAndTime) {
  std::string later = replaced(kBlessed, "Wed Dec 16 23:51:04", "Thu Dec 17 00:02:59");
  EXPECT_FALSE(compareText(kBlessed, later, {}).equal());
  CompareSettings s;
  s.masks.emplace_back("Berechnung am : .*");
  EXPECT_TRUE(compareText(kBlessed, later, s).equal());
  // The mask hides only what it matches.
  later = replaced(later, "Start", "Begin");
  EXPECT_FALSE(compareText(kBlessed, later, s).equal());
  EXPECT_EQ(maskText(" a 12:00:01 b\n c\n", {std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")}),
            " a <masked> b\n c\n");
  // With a group only the group is masked.
  EXPECT_EQ(maskText(" -c :  4\n", {std::regex("-c : +([0-9]+)$")}), " -c :  <masked>\n");
  // A pattern with a line feed masks a line by the one before it.
  EXPECT_EQ(maskText("cpus\n4\nnodes\n4\n", {}, {std::regex("cpus\\n([0-9]+)")}), "cpus\n<masked>\nnodes\n4\n");
}

TEST(OutputCompare, DroppedLinesOnEitherSide) {
  const std::string one = " A\n SORTIERUNG AUS,\n WEIL NUR EIN PROZESSOR.\n B 1.5\n";
  const std::string four = " A\n SORTIERUNG AN.\n B 1.5\n";
  EXPECT_FALSE(compareText(one, four, {}).equal());
  CompareSettings s;
  s.drops.emplace_back("SORTIERUNG|WEIL NUR EIN");
  EXPECT_TRUE(compareText(one, four, s).equal());
  CompareResult r = compareText(one, " A\n SORTIERUNG AN.\n B 1.6\n", s);
  ASSERT_EQ(r.report.size(), 1u);
  EXPECT_EQ(r.report[0].substr(0, 8), "line 3: ");  // numbered as in the actual text
}

TEST(OutputCompare, SizesWithinFivePercentOfTheBlessedValue) {
  CompareSettings s;
  s.sizes.emplace_back("^ LENSOL ");
  const std::string blessed = " LENSOL             42130         58916\n INKREMENT 3\n";
  struct Case {
    const char* actual;
    bool equal;
  };
  const Case cases[] = {
      {" LENSOL             44009         61409\n INKREMENT 3\n", true},   // 4.5 % and 4.2 %
      {" LENSOL             42130         62000\n INKREMENT 3\n", false},  // 5.2 %
      {" LENSOL             40100         58916\n INKREMENT 3\n", true},   // smaller by 4.8 %
      {" LENSOL             42130         58916\n INKREMENT 4\n", false},  // other lines exact
  };
  for (const Case& c : cases) EXPECT_EQ(compareText(blessed, c.actual, s).equal(), c.equal) << c.actual;
  EXPECT_FALSE(compareText(blessed, cases[0].actual, {}).equal());
}

TEST(OutputCompare, NaNAndInfRejected) {
  for (const char* bad : {"NaN", "nan", "-nan", "Inf", "-Infinity", "+inf"}) {
    std::string actual = replaced(kBlessed, "5.0000E-01", bad);
    CompareResult r = compareText(kBlessed, actual, tolerances(1e30, 1));
    EXPECT_FALSE(r.equal()) << bad;
    EXPECT_NE(r.text().find("NaN or Inf"), std::string::npos) << bad;
    // Equal texts do not make a NaN acceptable.
    EXPECT_FALSE(compareText(actual, actual, {}).equal()) << bad;
  }
  for (const char* fine : {" Please see \".inf\" file.", " t.inf", " INFO", " INFORMATION", " nano"})
    EXPECT_FALSE(hasNonFinite(fine)) << fine;
}

}  // namespace
}  // namespace kovran::test
