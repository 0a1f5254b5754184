// Load-step block reader: keyword table and registry, block syntax, USRCHK.
#include "Input/load_steps/block_reader.h"

#include <array>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tying_card.h"
#include "Input/load_steps/step_description.h"
#include "Model/setup_actions.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/rigtran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace load_steps {
namespace {

void timeStep(int32_t unit, int32_t) { ZEITSP(unit); }

// clang-format off
const std::array<Keyword, kKeywords> kTable = {{
    {"ANZAHL DER INKREMENTE", "NUMBER OF INCREMENTS", 8, 8, ANZINK},
    {"GLEICHUNGSLOESER", "EQUATION SOLVER", 8, 8, ARTOPN},
    {"STEUERUNG", "ITERATION CONTROL", 8, 8, CONTRP},
    {"KONTAKT", "CONTACT", 7, 7, KONTAP},
    {"REIBUNG", "FRICTION", 7, 8, FRICTP},
    {"WERKZEUGSTEUERUNG", "TOOL CONTROL", 8, 8, WERKZP},
    {"PROJEZIERTE LINIEN", "PROJECTED LINES", 8, 8, PROJLP},
    {"BESCHNITT-OPERATION", "TRIMMING OPERATION", 8, 8, BESINP},
    {"ZEITSCHRITT", "TIME STEP", 8, 8, timeStep},
    {"VERKNUEPFUNGSBEDINGUNGEN", "TYING CONDITIONS", 8, 8, VERKNB},
    {"DAEMPFUNG", "DAMPING", 8, 7, DAMPFP},
    {"TRANSFORMATIONEN", "NODAL TRANSFORMATIONS", 8, 8, TRANBP},
    {"RANDBEDINGUNGEN", "BOUNDARY CONDITIONS", 8, 8, RANDBP},
    {"KNOTENLAST", "NODAL LOAD", 8, 8, KNOTLP},
    {"DRUCKLAST", "PRESSURE LOAD", 8, 8, DRUCKP},
    {"VOLUMENLAST", "VOLUME LOAD", 8, 8, VOLUMP},
    {"MATERIAL", "MATERIAL", 8, 8, MATERP},
    {"POSTINKREMENT", "POST INCREMENT", 8, 8, POSTID},
    {"RESTARTINKREMENT", "RESTART INCREMENT", 8, 8, RESTID},
    {"ELEMENTGROESSEN", "ELEMENT DATA", 8, 8, INTELO},
    {"KNOTENGROESSEN", "NODE DATA", 8, 8, INTKNO},
    {"REZONING", "REZONING", 8, 8, REZONP},
    {"STARRKOERPERBEWEGUNG", "RIGID BODY TRANSFORMATIONS", 8, 8, RBMOVE},
    {"BLOCKNAME", "BLOCKNAME", 8, 8, ANZINK},
}};
// clang-format on

constexpr int kBlockName = 24, kIncrements = 1, kIterationControl = 3, kTimeStep = 9;

bool matches(std::string_view card, std::string_view spelling, int n) {
  return card.size() >= size_t(n) && spelling.size() >= size_t(n) && card.substr(0, n) == spelling.substr(0, n);
}

std::string first40(std::string_view card) { return std::string(card.substr(0, 40)); }
std::string padded40(std::string_view s) {
  std::string t(s);
  t.resize(40, ' ');
  return t;
}

struct BlockState {
  bool mandatory[kKeywords + 1] = {};
  bool admissible[kKeywords + 1] = {};
  bool given[kKeywords + 1] = {};
};

BlockState startBlock() {
  BlockState s;
  // A check of the input computes nothing: there a block before whose increments an
  // analysis would have computed counts as well.
  const bool firstBlock = INKI.get() <= 0 && (ANALYS.get() != 0 || INKE.get() <= 0);
  for (int k = 1; k <= kKeywords; ++k) s.admissible[k] = true;
  s.mandatory[kTimeStep] = true;
  s.mandatory[kIterationControl] = firstBlock;
  if (MOOKO.get() == 0) s.admissible[4] = s.admissible[5] = s.admissible[6] = false;
  if (MOOSI.get() == 0) s.admissible[7] = s.admissible[8] = false;

  RIGFLA = false;
  LOENEU = INKI.get() == 0 || INKI.get() == NEURES.get();
  if (INKI.get() == 0) {
    FieldView<int32_t> free = intField(ifld::DofI18);
    if (free.start() > 0)
      for (int32_t& v : free.span()) v = 1;
  }
  return s;
}

void callReader(int k, int32_t given, std::string_view spelling) {
  const Keyword& kw = keyword(k);
  if (kw.reader) {
    kw.reader(kListing, given);
  } else if (given == 1) {
    EINFEH(172, "EININK", spelling);
  }
  UFLUSH(kListing);
}

}  // namespace

const Keyword& keyword(int k) { return kTable.at(size_t(k - 1)); }

int matchKeyword(std::string_view card, bool& english) {
  for (int k = 1; k <= kKeywords; ++k) {
    const Keyword& kw = kTable[size_t(k - 1)];
    if (matches(card, kw.german, kw.matchGerman)) {
      english = false;
      return k;
    }
    if (matches(card, kw.english, kw.matchEnglish)) {
      english = true;
      return k;
    }
  }
  return 0;
}

void warnTextAfterKeyword(std::string_view name, std::string_view card, std::string_view spelling) {
  if (card.find(',') != std::string_view::npos) return;
  size_t n = 0;
  while (n < card.size() && n < spelling.size() && card[n] == spelling[n]) ++n;
  size_t end = card.find_last_not_of(' ');
  if (end == std::string_view::npos || end < n) return;
  std::string text(card.substr(0, end + 1));
  WRNMLD(1, name,
         " WARNING: NO COMMA ON THE KEYWORD CARD <" + text + ">: THE TEXT BEHIND THE KEYWORD IS"
         " IGNORED, THE DEFAULT VALUES ARE USED.");
}

}  // namespace load_steps

using namespace load_steps;

void BLKTST(bool& end) {
  REAINI(kJobFile);
  int32_t ieof = 0;
  INTLIN(ieof, "A40   ");
  end = ieof != 0;
  if (!end) LINBCK();
}

void EININK() {
  BlockState s = startBlock();
  for (;;) {
    LININT("A40   ");
    std::string card(cardState().card());
    if (card[0] == '-') break;

    bool english = false;
    const int k = matchKeyword(card, english);
    if (k == 0) EINFEH(94, "EININK", first40(card));
    const Keyword& kw = keyword(k);
    std::string_view spelling = english ? kw.english : kw.german;
    if (s.given[k]) EINFEH(92, "EININK", spelling);
    if (!s.admissible[k]) EINFEH(4, "EININK", spelling);

    LINBCK();
    callReader(k, 1, spelling);
    s.given[k] = true;
    if (k == kIncrements) s.given[kBlockName] = true;
    if (k == kBlockName) s.given[kIncrements] = true;

    LININT("A40   ");
    std::string sep(cardState().card());
    if (sep[0] != '-') EINFEH(93, "EININK", first40(sep));
  }

  for (int k = 1; k <= kKeywords; ++k) {
    if (!s.admissible[k] || s.given[k]) continue;
    if (k == kBlockName) continue;  // counted as keyword 1
    if (s.mandatory[k]) {
      if (k == kIterationControl && AKBLO.get() > 1) {
        msgLine(" No block before this one computed an increment, so this block still needs");
        msgLine(" its ITERATION CONTROL (a block of 0 increments needs its cards as well).");
      }
      EINFEH(91, "EININK", padded40(keyword(k).english));
    }
    callReader(k, 0, keyword(k).english);
  }
  checkTrimmingTimes();
  REZEND(kListing);
  // Packed element matrices need a symmetrised material matrix: checked once the block's
  // solver and material settings both stand, when this block set either.
  constexpr int kEquationSolver = 2, kMaterial = 17;
  const bool settings = INKI.get() == 0 || s.given[kEquationSolver] || s.given[kMaterial];
  if (settings && SYMFLA.get() == 0 && LSSODU.get() == 1) EINFEH(193, "MATERP", " ");

  setupActions().blockReadForOutput();
  STPDSC();
}

void USRCHK() {
  if (REITAU.get() != 3) return;
  if (MKDEF.get() != 0) FEHMLD(83, "USRCHK", " ");
  if (LREZO.get() || LDREZO.get()) FEHMLD(84, "USRCHK", " ");
  if (NAKBES.get() > 0) FEHMLD(85, "USRCHK", " ");
}

}  // namespace kovran
