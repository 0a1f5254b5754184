// Title card and analysis control: the joined title, the restart point, contact,
// element storage, the closing card and the input errors.
#include <gtest/gtest.h>

#include <string>

#include "Input/job/job_input.h"
#include "Model/report_lists.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "support/card_input.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar NEURES = vars::intVar(":NEURES");
constexpr IntVar NEWSTA = vars::intVar(":NEWSTA");
constexpr IntVar ANALYS = vars::intVar(":ANALYS");
constexpr IntVar REDUMP = vars::intVar("RESTART:REDUMP");
constexpr IntVar MEMTYP = vars::intVar("MEMBRAN:MEMTYP");
constexpr LogVar BMSTRD = vars::logVar("MEMBRAN:BMSTRD");
constexpr LogVar BMFLAG = vars::logVar("MEMBRAN:BMFLAG");
constexpr IntVar MOOFA = vars::intVar("GLSTEUR:MOOFA");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar MKDEF = vars::intVar("GLSTEUR:MKDEF");
constexpr IntVar MOOSI = vars::intVar("GLSTEUR:MOOSI");
constexpr LogVar PFLAG = vars::logVar("GLSTEUR:PFLAG");
constexpr IntVar ELGOOC = vars::intVar("GLSTEUR:ELGOOC");
constexpr LogVar MKMITF = vars::logVar("KONTAKT:MKMITF");
constexpr IntVar FLA2D = vars::intVar("KONTAKT:FLA2D");
constexpr IntVar NEWTOL = vars::intVar("KONTAKT:NEWTOL");
constexpr IntVar NCONTP = vars::intVar("KONTAKT:NCONTP");
constexpr IntVar HIDCON = vars::intVar("KONTAKT:HIDCON");
constexpr IntVar NHTEXT = vars::intVar("WERKZEUG:NHTEXT");
constexpr RealVar NHEFST = vars::realVar("WERKZEUG:NHEFST");
constexpr RealVar EPS30 = vars::realVar("MEMBRAN:EPS30");

std::string jobtit() {
  std::string t = arrays::TextArray(arrays::arrayAt("JOBINFO:JOBTIT")).get();
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

std::string title(const std::string& lines) { return "TITLE\n" + lines + std::string(20, '-') + "\n"; }

// Analysis control of a new start without contact, then CARDS, then the closing card.
std::string control(const std::string& head, const std::string& cards = "") {
  return head + "ANALYSIS\nNEWSTART\n" + cards;
}

TEST(Title, JoinedLines) {
  struct Case {
    std::string lines, expected;
  };
  const std::string l76(76, 'a'), l78(78, 'b');
  const Case cases[] = {
      {"A\nB\nC\n", "A - B - C"},
      {"", "Undefined"},
      {l78 + "\nX\nY\n", l78},          // the separator would begin in column 79
      {l76 + "\nX\n", l76 + " - X"},    // X still fits in column 80
      {"titel   \t\nnext\n", "titel - next"},
      {std::string(40, 'c') + "\n" + std::string(40, 'd') + "\nZ\n", std::string(40, 'c') + " -"},  // a separator stays at the end
  };
  for (const Case& c : cases) {
    CardInput in("title");
    in.read(title(c.lines));
    INPTIT(CardInput::kListing);
    EXPECT_EQ(jobtit(), c.expected) << c.lines;
  }
}

TEST(Title, EchoListsAndMissingCard) {
  CardInput in("title2");  // a fresh data base: both lists empty
  in.read("titel\n%PAGE1\n&VAR 1\nmixed Case\n" + std::string(20, '-') + "\nTYPE OF ANALYSIS\n");
  INPTIT(CardInput::kListing);
  EXPECT_EQ(jobtit(), "%PAGE1 - &VAR 1 - mixed Case");
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, "\n\n TITEL\n -----\n\n %PAGE1\n &VAR 1\n mixed Case\n")) << out;
  std::string s;
  PICLST(1, s);
  EXPECT_EQ(s, "PAGE1");
  UVRLST(1, s);
  EXPECT_EQ(s, "VAR 1");

  in.read("TYPE OF ANALYSIS\n");
  EXPECT_EQ(test::stopStatusOf([] { INPTIT(CardInput::kListing); }), 6);
  EXPECT_TRUE(contains(in.messages(), " The option <TITLE> is missing! Please check syntax."));
}

TEST(AnalysisControl, TypeOfAnalysis) {
  struct Case {
    const char* card;
    int threads;
    int memtyp;
    bool bmstrd;
    int moofa;
  };
  const Case cases[] = {
      {"TYPE OF ANALYSIS\n", 2, -1, false, 1},
      {"TYPE OF ANALYSIS\n", 1, -1, false, 0},
      {"ART DER BERECHNUNG, 0, 0, 0\n", 2, 0, false, 0},
  };
  for (const Case& c : cases) {
    CardInput in("type", c.threads);
    in.read(control(c.card, "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\n---\n"));
    CTRINP(CardInput::kListing);
    EXPECT_EQ(MEMTYP.get(), c.memtyp) << c.card;
    EXPECT_EQ(BMSTRD.get(), c.bmstrd);
    EXPECT_EQ(MOOFA.get(), c.moofa);
    EXPECT_EQ(ANALYS.get(), 1);
    EXPECT_EQ(NEWSTA.get(), 1);
    EXPECT_EQ(ELGOOC.get(), 0);
    if (c.threads == 1)
      EXPECT_TRUE(contains(in.listing(), " DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET,\n"
                                         " WEIL NUR EIN PROZESSOR VERWENDET WIRD.\n"));
  }

  // A membrane parameter card needs the element-storage card before it.
  CardInput in("type2");
  in.read(control("TYPE OF ANALYSIS, 2, 1, 0\n",
                  "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n3\n---\n"));
  CTRINP(CardInput::kListing);
  EXPECT_EQ(MEMTYP.get(), 2);
  EXPECT_TRUE(BMSTRD.get());
  EXPECT_TRUE(BMFLAG.get());
  EXPECT_EQ(MOOFA.get(), 0);
  EXPECT_DOUBLE_EQ(EPS30.get(), 0.3);
  EXPECT_TRUE(contains(in.listing(), " ART DER BERECHNUNG\n ------------------\n"));
}

TEST(AnalysisControl, RestartPoint) {
  struct Case {
    const char* card;
    int neures, redump;
    const char* line;
  };
  const Case cases[] = {
      {"USER, -12", 12, 0, " RESTART-ANALYSE STARTED AUF DEM ALTEN BLOCK."},
      {"BACK, 12", -12, 1, " RESTART-ANALYSE STARTED EINEN NEUEN BLOCK."},
      {"XXXX", -999999999, 1, " RESTART-ANALYSE AB DEM ZULETZT GESICHERTEN INKREMENT"},
      {"USER, 0", -999999999, 1, " RESTART-ANALYSE AB DEM ZULETZT GESICHERTEN INKREMENT"},
      {"LAST, 7", -999999999, 1, " RESTART-ANALYSE AB DEM ZULETZT GESICHERTEN INKREMENT"},
  };
  for (const Case& c : cases) {
    CardInput in("restart");
    in.read(std::string("TYPE OF ANALYSIS\nANALYSE\nRESTART\n") + c.card +
            "\nWITH CONTACT, 2, 12\nWITH PROJECTED LINES, 1\n---\n");
    CTRINP(CardInput::kListing);
    EXPECT_EQ(NEWSTA.get(), 0) << c.card;
    EXPECT_EQ(NEURES.get(), c.neures) << c.card;
    EXPECT_EQ(REDUMP.get(), c.redump) << c.card;
    const std::string out = in.listing();
    EXPECT_TRUE(contains(out, std::string(c.line) + "\n")) << out;
    EXPECT_TRUE(contains(out, " RESTART-ANALYSE MIT KONTAKT (STARRE KOERPER).\n")) << out;
    EXPECT_TRUE(contains(out, " RESTART-ANALYSE MIT PROJEZIERTEN LINIEN.\n")) << out;
    EXPECT_EQ(NEWTOL.get(), 2);
    EXPECT_EQ(NCONTP.get(), 500);
    EXPECT_EQ(MOOSI.get(), 1);
    EXPECT_TRUE(PFLAG.get());
  }
}

TEST(AnalysisControl, ContactKinds) {
  struct Case {
    const char* card;
    int mkdef, fla2d;
    bool mkmitf;
    int ncontp, hidcon;
  };
  const Case cases[] = {
      {"MIT KONTAKT_DEF1, 0, 5", 2, 1, false, 5, 3},
      {"WITH CONTACT_DEF_LM", 1, 0, false, -1, 1},
      {"with contact_def, 3, 0", 2, 0, false, 0, 1},
      {"MIT KONTAKT_MF", 0, 0, true, -1, 1},
      {"WITH CONTACT, , 2", 0, 0, false, 2, 3},
  };
  for (const Case& c : cases) {
    CardInput in("contact");
    in.read(control("TYPE OF ANALYSIS\n", std::string(c.card) + "\nWITHOUT PROJECTED LINES\n---\n"));
    CTRINP(CardInput::kListing);
    EXPECT_EQ(MOOKO.get(), 1) << c.card;
    EXPECT_EQ(MKDEF.get(), c.mkdef) << c.card;
    EXPECT_EQ(FLA2D.get(), c.fla2d) << c.card;
    EXPECT_EQ(MKMITF.get(), c.mkmitf) << c.card;
    EXPECT_EQ(NCONTP.get(), c.ncontp) << c.card;
    EXPECT_EQ(HIDCON.get(), c.hidcon) << c.card;
    EXPECT_EQ(NEWTOL.get(), 0) << c.card;  // read on a restart only
    EXPECT_EQ(NHTEXT.get(), 1);
    EXPECT_DOUBLE_EQ(NHEFST.get(), 15.0);
    if (c.ncontp == 5) {
      const std::string out = in.listing();
      EXPECT_TRUE(contains(out, " ANALYSE MIT KONTAKT (STARRE/DEFORMIERBARE KOERPER).\n"
                                " KONTAKT-DEF MIT PENALTY FUNKTION.\n"
                                " GEGLAETTETER KONTAKT MIT RICHTUNGS- UND ABSTANDSKORREKTUR,\n"))
          << out;
      EXPECT_TRUE(contains(out, " MAXIMALE ANZAHL DER UNTERTEILUNGEN       5\n")) << out;
    }
  }
}

TEST(AnalysisControl, InputErrors) {
  struct Case {
    std::string job;
    int threads;
    const char* number;
    const char* routine;
    const char* text;
  };
  const std::string tail = "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\n";
  const Case cases[] = {
      {"ANALYSIS\n", 1, "4", "CTRNOPT", " The option <TYPE OF ANALYSIS> is missing!"},
      {control("TYPE OF ANALYSIS, 4\n", tail), 1, "9", "CTRNOPT", " The parameter <BMENTK> used to control"},
      {control("TYPE OF ANALYSIS, 1, 2\n", tail), 1, "25", "CTRNOPT", " The parameter <BMNEWL>"},
      {control("TYPE OF ANALYSIS, 1, 0, 3\n", tail), 1, "10", "CTRNOPT", " The paramater <MOOFA =       3>"},
      {"TYPE OF ANALYSIS\nRUN\n", 1, "6", "CTRCRUN", " The parameter <ANALYSIS/CHECK>"},
      {"TYPE OF ANALYSIS\nCHECK\nSTART\n", 1, "6", "CTRCRUN", " The parameter <NEWSTART/RESTART>"},
      {"TYPE OF ANALYSIS\nCHECK\nRESTART\nSOME, 3\n", 1, "12", "CTRCRUN", " The restart option <USER/BACK/LAST>"},
      {control("TYPE OF ANALYSIS\n", "CONTACT\n"), 1, "6", "CTRKONT", " The parameter <CONTACT>"},
      {"TYPE OF ANALYSIS\nCHECK\nRESTART\nUSER, 3\nWITH CONTACT, 4\n", 1, "13", "CTRKONT", "<NEUWER=       4>"},
      {control("TYPE OF ANALYSIS\n", "WITH CONTACT, 0, -2\n"), 1, "240", "CTRKONT", " NCONTP=      -2"},
      {control("TYPE OF ANALYSIS\n", "WITHOUT CONTACT\nLINES\n"), 1, "6", "CTRPRJL", "<LINES>"},
      {"TYPE OF ANALYSIS\nCHECK\nRESTART\nUSER, 3\nWITHOUT CONTACT\nWITH PROJECTED LINES, 2\n", 1, "14", "CTRPRJL",
       "<NEUPRL=       2>"},
      {control("TYPE OF ANALYSIS\n", tail + "ELEMENT VARIABLES OUT-OF-CORE\n"), 2, "15", "CTRCORE",
       " <ELEMENT VARIABLES IN-CORE>"},
      {control("TYPE OF ANALYSIS, 2, 1\n", tail + "3, 0.5\n"), 1, "6", "CTRCORE", " The parameter <3, 0.5>"},
      {control("TYPE OF ANALYSIS\n", "WITHOUT CONTACT\n"), 1, "1", "LININT", " End of file is reached"},
  };
  for (const Case& c : cases) {
    CardInput in("errors", c.threads);
    in.read(c.job);
    EXPECT_EQ(test::stopStatusOf([] { CTRINP(CardInput::kListing); }), 6) << c.job;
    const std::string m = in.messages();
    EXPECT_TRUE(contains(m, std::string(" ERROR REPORTED BY SUBROUTINE ") + c.routine + "\n")) << m;
    EXPECT_TRUE(contains(m, c.text)) << m;
    EXPECT_TRUE(contains(m, std::string("ERROR NUMBER --->") + std::string(10 - std::string(c.number).size(), ' ') +
                                c.number))
        << m;
  }
}

TEST(AnalysisControl, ClosingCard) {
  // No element-storage card: the dash line is stepped back and read as the closing card.
  CardInput in("closing");
  in.read(control("TYPE OF ANALYSIS\n", "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\n--------\nNEXT\n"));
  CTRINP(CardInput::kListing);
  EXPECT_FALSE(contains(in.messages(), "closing card"));

  // A missing closing card swallows the next card, with a warning in the message file.
  in.read(control("TYPE OF ANALYSIS\n", "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n"
                                        "BLOCK LENGTH\n"));
  CTRINP(CardInput::kListing);
  const std::string m = in.messages();
  EXPECT_TRUE(contains(m, " WARNING REPORTED BY SUBROUTINE CTRINP\n"
                          " The closing card of the analysis control does not begin with \"-\":\n"
                          " ---> BLOCK LENGTH\n"))
      << m;
}

TEST(AnalysisControl, OutOfCoreWithOneThreadAndCheckRun) {
  CardInput in("core");
  in.read("TYPE OF ANALYSIS\nCHECK\nNEUSTART\nOHNE KONTAKT\nOHNE PROJEZIERTE LINIEN\nELEMENTGROESSEN OUT-OF-CORE\n-\n");
  CTRINP(CardInput::kListing);
  EXPECT_EQ(ANALYS.get(), 0);
  EXPECT_EQ(ELGOOC.get(), 1);
  const std::string out = in.listing();
  EXPECT_TRUE(contains(out, " DIE EINGABE DATEN WERDEN NUR GEPRUEFT. ES FOLGT KEINE BERECHNUNG!.\n"));
  EXPECT_TRUE(contains(out, " ANALYSE OHNE KONTAKT.\n ANALYSE OHNE PROJEZIERTE LINIEN.\n"));
  EXPECT_TRUE(contains(out, " ELEMENTGROESSEN WERDEN \"OUT-OF-CORE\" GEHALTEN.\n"));
  EXPECT_TRUE(contains(out, " ANZAHL VERWENDETER PROZESSOREN"));
  for (int u : {60, 61, 62}) EXPECT_TRUE(rio::isOpen(u)) << u;
  for (int u : {60, 61, 62}) rio::close(u, false);
}

}  // namespace
}  // namespace kovran
