// Projected lines as draw beads: the card (kinds, forces, defaults, errors), the bead-line
// geometry (arc lengths, projection planes, segments split at polygon points, bead sums),
// the periodic interpolation and the bead-line file. The lines and polygons are read from
// their geometry files by the job input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/job/job_input.h"
#include "Input/load_steps/bead_lines.h"
#include "Input/load_steps/projected_line_fixture.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "support/material_fixture.h"

namespace kovran::test {
namespace {

constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar NAKPRJ = vars::intVar("PROJLINE:NAKPRJ");
constexpr IntVar PLKAUS = vars::intVar("PROJLINE:PLKAUS");
constexpr RealVar VGPARA = vars::realVar("PROJLINE:VGPARA");
constexpr RealVar FKLEMM = vars::realVar("PROJLINE:FKLEMM");
constexpr LogVar LASTPL = vars::logVar("GLSTEUR:LASTPL");
constexpr LogVar LKLEMM = vars::logVar("GLSTEUR:LKLEMM");
constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
constexpr arrays::RealArray SIKDIR{arrays::arrayAt("PROJLINE:SIKDIR")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};

class ProjectedLines : public ProjectedLineTest {
 protected:
  int card(const std::string& cards, int32_t given = 1) {
    job(cards);
    return stopStatusOf([given] { PROJLP(96, given); });
  }
  static int32_t kind(int32_t element) { return intField(ifld::FieldI170)(element); }
  static double force(int32_t node, int c = 1) { return realField(rfld::LineR175)(node, c); }
  static int32_t segments() { return intField(ifld::BeadI177).rows(); }
  static std::array<double, 3> point(int32_t i) {
    auto p = realField(rfld::BeadR177);
    return {p(i, 1), p(i, 2), p(i, 3)};
  }
  std::string beadFile() const { return jobDir.read("t.erg/beadlin_0003.t53"); }
};

TEST_F(ProjectedLines, TheDefaultCallKeepsTheValuesAndChangesNoBead) {
  lines({straight("BEADA", 3)});
  VGPARA = 5.0, FKLEMM = 1.0, PLKAUS = 3, NAKPRJ = 2;
  ASSERT_EQ(card("", 0), -1) << messages();
  EXPECT_EQ(VGPARA.get(), 0.1) << "a new start's first block starts from the defaults";
  EXPECT_EQ(FKLEMM.get(), 1e8);
  EXPECT_EQ(PLKAUS.get(), 0);
  EXPECT_EQ(NAKPRJ.get(), 0);
  const std::string l = listing();
  EXPECT_TRUE(contains(l, "\n\n PROJIZIERTE LINIEN\n " + std::string(18, '-') + "\n\n GLAETTUNGSPARAMETER:" +
                              std::string(36, ' ') + ":  1.000000E-01\n\n"
                              " DIE PARAMETER FUER \"PROJIZIERTE LINIEN\" WERDEN NICHT MODIFIZIERT.\n"))
      << l;
  // Later blocks keep the values; a keyword card without commas is the default call.
  INKI = 4;
  VGPARA = 0.3;
  LASTPL = true;
  ASSERT_EQ(card("PROJECTED LINES\n"), -1) << messages();
  EXPECT_EQ(VGPARA.get(), 0.3);
  EXPECT_FALSE(LASTPL.get()) << "no element is a bead any more";
  // The values of the keyword card.
  ASSERT_EQ(card("PROJEZIERTE LINIEN, 0, 0.25, 2.0E5, 1\n"), -1) << messages();
  EXPECT_EQ(VGPARA.get(), 0.25);
  EXPECT_EQ(FKLEMM.get(), 2.0e5);
  EXPECT_EQ(PLKAUS.get(), 1);
}

TEST_F(ProjectedLines, ForceCardsMakeUniformAndLockingBeads) {
  struct Case {
    const char* force;
    int32_t kind;
    double stored, uplift;
    bool locking;
    const char* text;
  };
  const Case cases[] = {
      {"12000.", -2, 0.0, 0.0, true,
       " WIRD, WEGEN DER SEHR HOHEN RUECKHALTEKRAFT VON          :  1.200000E+04\n ALS ABSPERRLEISTE BETRACHTET.\n"},
      {"11999.9, 4.0", -1, 11999.9, 4.0, false, " ENTSPRICHT EINER AUFTRIEBSKRAFT  VON [KRAFT/LAENGE]"},
      {"100., -5.", -1, 100.0, 0.0, false, " ENTSPRICHT EINER RUECKHALTEKRAFT VON [KRAFT/LAENGE]"},
      {"LOCKED, -5.", -2, 0.0, -5.0, true, " ENTSPRICHT EINER ABSPERRLEISTE"},
      {"ABSPERREN", -2, 0.0, 0.0, true, " ENTSPRICHT EINER ABSPERRLEISTE"},
      {"     250.0       1.5", -1, 250.0, 1.5, false, "RUECKHALTEKRAFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    SetUp();
    lines({straight("BEADA", 3)});
    ASSERT_EQ(card(std::string("PROJECTED LINES, 1\nBEADA\n") + c.force + "\n"), -1) << messages();
    for (int32_t e = 1; e <= 3; ++e) EXPECT_EQ(kind(e), c.kind);
    EXPECT_DOUBLE_EQ(force(2), c.stored);
    EXPECT_DOUBLE_EQ(force(2, 2), c.uplift);
    EXPECT_EQ(LKLEMM.get(), c.locking);
    EXPECT_TRUE(LASTPL.get());
    EXPECT_EQ(NAKPRJ.get(), 1);
    EXPECT_TRUE(contains(listing(), c.text)) << listing();
    EXPECT_TRUE(contains(listing(), " DIE PROJIZIERTE LINIE BEADA\n"));
    // Three elements of length 1 along x: three segments and six points; the bead's
    // length and restraining force (-1 per length on a locking bead).
    EXPECT_EQ(segments(), 3);
    EXPECT_DOUBLE_EQ(PRJDAT.get(1, 1), 3.0);
    EXPECT_NEAR(PRJDAT.get(1, 2), c.locking ? -3.0 : 3.0 * c.stored, 1e-9 * c.stored);
  }
}

TEST_F(ProjectedLines, GroupsOnPartsOfALineAndSetsNamedTwice) {
  lines({straight("BEADA", 3), straight("BEADB", 1, 5.0)});
  ASSERT_EQ(card("PROJECTED LINES, 3\nBEADA(1 TO 2)\nLOCKED\nBEADA(3 TO 4)\n100.\nBEADB [TOOL]\n50.\n"), -1)
      << messages();
  EXPECT_EQ(kind(1), -3) << "locking and normal forces on parts of one line";
  EXPECT_EQ(kind(4), -1);
  EXPECT_EQ(NAKPRJ.get(), 2) << "BEADA counts once";
  EXPECT_DOUBLE_EQ(force(1), 12001.0);
  EXPECT_DOUBLE_EQ(force(4), 100.0);
  EXPECT_TRUE(contains(listing(), " DIE PROJIZIERTE LINIE BEADA HAT VARIABLE  LASTEN.")) << listing();
  EXPECT_EQ(TOPSIK(2, 5), 0) << "an unknown tool in brackets";
  // A later group's values win.
  ASSERT_EQ(card("PROJECTED LINES, 2\nBEADA\n10.\nBEADA(2)\n20.\n"), -1) << messages();
  EXPECT_DOUBLE_EQ(force(1), 10.0);
  EXPECT_DOUBLE_EQ(force(2), 20.0);
  EXPECT_EQ(kind(1), -3);
  EXPECT_EQ(kind(4), 0) << "a card with groups replaces every bead";
  // -1 deletes them all.
  ASSERT_EQ(card("PROJECTED LINES, -1\n"), -1) << messages();
  EXPECT_EQ(kind(1), 0);
  EXPECT_EQ(NAKPRJ.get(), -1);
  EXPECT_FALSE(LASTPL.get());
  EXPECT_TRUE(contains(listing(), " DIE PARAMETER FUER \"PROJIZIERTE LINIEN\" WERDEN GELOESCHT."));
}

TEST_F(ProjectedLines, InputErrors) {
  // RING (set 1): two elements; L1 .. L100 (sets 2 .. 101).
  std::vector<Line> ls = {Line{"RING", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}};
  for (int s = 1; s <= 100; ++s) ls.push_back(straight("L" + std::to_string(s), 1, double(s)));
  struct Case {
    const char* cards;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {"PROJECTED LINES, -2\n", 129, "PROJECTED LINES"},
      {"PROJECTED LINES, 1\nL1 VAR\n10.\n", 70, "L1"},
      {"PROJECTED LINES, 1\nRING VAR\n10.\n", 241, "RING"},
      {"PROJECTED LINES, 1\nNOSUCH\n10.\n", 56, "NOSUCH"},
      {"PROJECTED LINES, 1\nL100\n10.\n", 159, "PROJECTED LINES"},
      // A force that is no number is an input error at its line, never a force of 0.
      {"PROJECTED LINES, 1\nL1\nNaN, 1.\n", 2, "Current text    : NAN, 1."},
      {"PROJECTED LINES, 1\nL1\nabc, 1.\n", 2, "Current text    : ABC, 1."},
      {"PROJECTED LINES, 1\nL1\n2O., 1.\n", 2, "Current text    : 2O., 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    lines(ls, "BEGIN RING\n2\n0.0 1.0\n1.0 1.0\nEND\n");
    intField(ifld::LineSegNodes)(2, 1) = 3;  // the second element no longer starts at the first's end
    StopCapture cap;
    EXPECT_EQ(card(c.cards), 6);
    EXPECT_EQ(errorNumber(messages()), c.error) << messages();
    EXPECT_TRUE(contains(messages(), c.text)) << messages();
  }
}

TEST_F(ProjectedLines, TheProjectionAxisIsTheDominantOneOfTheDirection) {
  struct Case {
    const char* force;
    std::array<double, 3> first;  // the stored start point of (1, 2, 3) - (2, 2, 3)
  };
  const Case cases[] = {{"10., 0., 0., 0., 1.", {1, 2, 3}},
                        {"10., 0., 1., 0., 0.", {2, 3, 1}},
                        {"10., 0., 0., -1., 0.", {3, 1, 2}},
                        {"10., 0., 0.5, 0.5, 0.5", {2, 3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    SetUp();
    lines({Line{"TILT", {{1, 2, 3}, {2, 2, 3}}}});
    ASSERT_EQ(card(std::string("PROJECTED LINES, 1\nTILT\n") + c.force + "\n"), -1) << messages();
    EXPECT_EQ(point(1), c.first);
  }
  // Projected along x, the element along x has no length in the (y, z) plane and no force.
  EXPECT_DOUBLE_EQ(realField(rfld::LineR176)(1), 0.0);
  EXPECT_DOUBLE_EQ(PRJDAT.get(1, 2), 0.0);
  SetUp();
  lines({Line{"TILT", {{1, 2, 3}, {2, 2, 4}}}});
  ASSERT_EQ(card("PROJECTED LINES, 1\nTILT\n10., 0., 0., 1., 0.\n"), -1) << messages();
  EXPECT_DOUBLE_EQ(realField(rfld::LineR176)(1), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(realField(rfld::LineR178)(1, 1), 1.0 / std::sqrt(2.0)) << "its z part";
  EXPECT_DOUBLE_EQ(PRJDAT.get(1, 2), 10.0 * std::sqrt(2.0)) << "f times the projected length";
}

TEST_F(ProjectedLines, PolygonPointsInsideAnElementSplitIt) {
  // One element of length 4 over the whole polygon: the points at 0.25 and 0.5 split it,
  // those at 0 (sA) and 1 (sB) do not. The force follows the polygon's first ordinate.
  lines({Line{"VARL", {{0, 0, 0}, {4, 0, 0}}}}, "BEGIN VARL\n4\n0.0 1.0\n0.25 2.0\n0.5 2.0 7.0\n1.0 1.0\nEND\n");
  ASSERT_EQ(card("PROJECTED LINES, 1\nVARL VAR\n10.\n"), -1) << messages();
  EXPECT_EQ(kind(1), 1) << "polygon set 1";
  EXPECT_TRUE(contains(listing(), " DIE GEOMETRIE DER VARIABLEN PROJIZIERTEN LINIE VARL\n WIRD ALS POLYGON DEFINIERT."));
  ASSERT_EQ(segments(), 3);
  EXPECT_EQ(point(2), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(point(3), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(point(5), (std::array<double, 3>{2, 0, 0}));
  EXPECT_DOUBLE_EQ(PRJDAT.get(1, 1), 4.0);
  EXPECT_DOUBLE_EQ(PRJDAT.get(1, 2), 10.0 * (1.5 + 2.0 + 3.0));
}

TEST_F(ProjectedLines, AClosedLineOfALaterSetKeepsTheBreakPointsOfItsFirstElement) {
  // RING (set 2) is a closed square of side 1: its first node carries arc length 1 at
  // the end, its first element still runs from 0 to 0.25 and is split at 0.1.
  lines({straight("BEADA", 1), Line{"RING", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true}},
        "BEGIN RING\n2\n0.1 1.0\n0.6 1.0\nEND\n");
  ASSERT_EQ(card("PROJECTED LINES, 2\nBEADA\n5.\nRING VAR\n10.\n"), -1) << messages();
  EXPECT_DOUBLE_EQ(realField(rfld::LineR170)(3), 1.0) << "the ring's first node";
  // BEADA: 1 segment; RING: 4 elements, 0.1 in the first and 0.6 in the third.
  EXPECT_EQ(segments(), 1 + 4 + 2);
  EXPECT_EQ(intField(ifld::BeadI177)(2, 1), 2);
  EXPECT_EQ(intField(ifld::BeadI177)(3, 1), 2);
  EXPECT_NEAR(point(4)[0], 0.4, 1e-12);
  EXPECT_DOUBLE_EQ(PRJDAT.get(2, 1), 4.0);
  EXPECT_NEAR(PRJDAT.get(2, 2), 40.0, 1e-12);
}

TEST_F(ProjectedLines, AShortSetLosesItsBeadKind) {
  lines({Line{"DOT", {{0.1, 0, 0}, {0.1004, 0, 0}, {0.1, 0, 0}}}, straight("BEADA", 1)});  // 0.0008 in all
  ASSERT_EQ(card("PROJECTED LINES, 1\nDOT\n10.\n"), -1) << messages();
  EXPECT_EQ(kind(1), 0);
  EXPECT_EQ(kind(2), 0);
  EXPECT_FALSE(LASTPL.get()) << "no bead segment";
  EXPECT_EQ(NAKPRJ.get(), 1);
}

TEST(PeriodicInterpolation, WrapsAroundThePeriodOne) {
  const std::vector<double> xt = {0.2, 0.6}, y1 = {1.0, 3.0}, y2 = {10.0, 30.0};
  struct Case {
    double x, want;
  };
  for (const Case& c : {Case{0.4, 2.0}, Case{0.8, 7.0 / 3.0}, Case{0.0, 5.0 / 3.0}, Case{0.6, 3.0}, Case{0.2, 1.0},
                        Case{1.0, 5.0 / 3.0}}) {
    SCOPED_TRACE(c.x);
    double out[2];
    TABIN2(c.x, xt, y1, y2, out);
    EXPECT_NEAR(out[0], c.want, 1e-14);
    EXPECT_NEAR(out[1], 10.0 * c.want, 1e-13) << "the second ordinate with the same weights";
  }
  // A table over the whole period: beyond its ends the end values.
  const std::vector<double> full = {0.0, 1.0}, y = {4.0, 6.0};
  double out[2];
  TABIN2(1.2, full, y, y, out);
  EXPECT_EQ(out[0], 6.0);
  TABIN2(-0.2, full, y, y, out);
  EXPECT_TRUE(std::isfinite(out[0]));
  const std::vector<double> one = {0.5}, v = {2.0};
  TABIN2(0.9, one, v, v, out);
  EXPECT_EQ(out[0], 2.0);
}

TEST_F(ProjectedLines, TheBeadLineFile) {
  lines({Line{"BEADA", {{1.5, -2.25, 0}, {120.5, -40.25, 12}}}, Line{"OTHER", {{0, 0, 0}, {1, 0, 0}}}});
  ASSERT_EQ(card("PROJECTED LINES, 0, 0.1, 1.0E8, 1\n"), -1);
  ASSERT_EQ(card("PROJECTED LINES, 1, 0.1, 1.0E8, 1\nBEADA\n10.\n"), -1) << messages();
  EXPECT_EQ(beadFile(),
            "GEOMETRIE PROJEZIERTER LINIEN\nBEGINN beadlin\nKNOTENGEOMETRIE\n       2\nLISTENGESTEUERT\n"
            "      1,     1.500,    -2.250,     0.000,\n      2,   120.500,   -40.250,    12.000,\n"
            "INZIDENZTAFEL\n       1\nLISTENGESTEUERT\n      1,     39,      1,      2,      1,      1,\n"
            "ENDE beadlin\n");
  // PLKAUS 0, or no segment: no file; a file that cannot be opened is a warning.
  std::filesystem::remove(jobDir / "t.erg/beadlin_0003.t53");
  ASSERT_EQ(card("PROJECTED LINES, 1, 0.1, 1.0E8, 0\nBEADA\n10.\n"), -1);
  EXPECT_FALSE(jobDir.has("t.erg/beadlin_0003.t53"));
  ASSERT_EQ(card("PROJECTED LINES, -1, 0.1, 1.0E8, 1\n"), -1);
  EXPECT_FALSE(jobDir.has("t.erg/beadlin_0003.t53"));
  std::filesystem::remove_all(jobDir / "t.erg");
  ASSERT_EQ(card("PROJECTED LINES, 1, 0.1, 1.0E8, 1\nBEADA\n10.\n"), -1) << messages();
  EXPECT_TRUE(contains(messages(), "beadlin_0003.t53")) << messages();
  EXPECT_TRUE(LASTPL.get());
}

}  // namespace
}  // namespace kovran::test
