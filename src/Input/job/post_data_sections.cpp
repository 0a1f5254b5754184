// POST DATA sections VECTOR, XYPLOT and HISPLT: nodal vectors and principal
// directions (PVEK, PTRI), xy-curve columns and history curves (block DATPOST).
#include <cctype>
#include <string>
#include <string_view>

#include "Input/job/control_blocks.h"
#include "Input/job/listing_lines.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray PVEK{arrays::arrayAt("DATPOST:PVEK")};
constexpr arrays::IntArray PTRI{arrays::arrayAt("DATPOST:PTRI")};
constexpr arrays::IntArray XYPWKZ{arrays::arrayAt("DATPOST:XYPWKZ")};

constexpr int32_t kPolygonCategory = 6;
constexpr int32_t kToolCategory = 2;

struct VectorKey {
  std::string_view german, english;
  int32_t code;  // 0: principal stresses, -1: principal strains
  std::string_view name;
};
constexpr VectorKey kVectors[] = {
    {"REAKTIONSKRAFT", "REACTION FORCE", 1, "REACTION FORCES"},
    {"REIBKRAFT", "FRICTION FORCE", 2, "FRICTION FORCES"},
    {"KONTAKTKRAFT", "CONTACT FORCE", 3, "CONTACT FORCES"},
    {"AEUSSERE LAST", "APPLIED LOAD", 4, "APPLIED LOADS"},
    {"INKREMENTELLE VERSCHIEBUNG", "INCREMENTAL DISPLACEMENT", 5, "INCREMENTAL DISPLACEMENTS"},
    {"DRUCKLAST", "PRESSURE LOAD", 6, "PRESSURE LOADS"},
    {"VOLUMENLAST", "VOLUME LOAD", 7, "VOLUME LOADS"},
    {"VERKNUEPFUNGSKRAFT", "TYING FORCE", 8, "TYING FORCES"},
    {"SICKENKRAFT", "DRAW BEAD FORCE", 9, "DRAW BEAD FORCES"},
    {"ERHEBUNGSKRAFT", "UPLIFT FORCE", 10, "UPLIFT FORCES"},
    {"HAUPTSPANNUNG", "PRINCIPAL STRESS", 0, "HAUPTSPANNUNGEN IN SCHICHT"},
    {"HAUPTVERZERRUNG", "PRINCIPAL STRAIN", -1, "HAUPTVERZERRUNGEN IN SCHICHT"},
};

std::string cardHead(std::string_view card) { return std::string(card.substr(0, 20)); }
std::string card78() {
  LININT("A78   ");
  return std::string(cardState().card().substr(0, 78));
}
void numberedLine(int32_t unit, int32_t i, std::string_view text) {
  listing::line(unit, fmt::I(i, 3) + ": " + std::string(text));
}

// A card that begins with a blank or holds no blank cannot be a selection card.
void blankTest(std::string_view routine, std::string_view card) {
  if (card[0] == ' ' || card.find(' ') == std::string_view::npos) EINFEH(89, routine, cardHead(card));
}

void setFlag(const arrays::IntArray& flags, int32_t set, std::string_view routine, std::string_view card) {
  if (set < 1 || set > flags.rows()) EINFEH(89, routine, cardHead(card));
  flags(set) = -1;
}

void principal(int32_t unit, int32_t i, const VectorKey& k, std::string_view card) {
  const int32_t kind = k.code == 0 ? 1 : 2;
  (kind == 1 ? LCAUOK : LEPSOK) = true;
  size_t p = card[0] == 'P' ? k.english.size() : k.german.size();
  int32_t layer = 0;
  if (card.compare(p, 2, ",S") == 0 && p + 2 < card.size() && std::isdigit(uint8_t(card[p + 2]))) {
    size_t q = p + 2;
    while (q < card.size() && q < p + 4 && std::isdigit(uint8_t(card[q]))) layer = 10 * layer + (card[q++] - '0');
    if (q < card.size() && card[q] != ' ' && card[q] != ',') EINFEH(89, "INTVKC", cardHead(card));
  }
  auto add = [&](int32_t l) {
    if (NPOTRI.get() >= kPostPrincipal) EINFEH(89, "INTVKC", cardHead(card));
    const int32_t n = NPOTRI.get() + 1;
    PTRI(n, 1) = kind;
    PTRI(n, 2) = l;
    NPOTRI = n;
    numberedLine(unit, i, std::string(k.name) + fmt::I(l, 3));
  };
  if (layer > 0) {
    add(layer);
    CHKLAY(layer, true, "INTVKC");
  } else {
    for (int32_t l = 1; l <= LAYVEK.get(); ++l) add(l);
    CHKLAY(LAYVEK.get(), false, "INTVKC");
  }
}

struct HistoryKey {
  std::string_view german;
  size_t germanChars;
  std::string_view english;
  size_t englishChars;
  LogVar flag;             // global curve
  arrays::ArrayPos perSet;  // per-set curve (rows 0: none)
  std::string_view text;
};
#define KV_GLOBAL(name) vars::logVar("DATPOST:" name), arrays::ArrayPos {}
#define KV_SET(name) LogVar{}, arrays::arrayAt("DATPOST:" name)
constexpr HistoryKey kHistory[] = {
    {"INKREMENT", 9, "INCREMENT", 9, KV_GLOBAL("HPINCR"), "INKREMENTNUMMER"},
    {"CPUZEIT", 7, "CPUTIME", 7, KV_GLOBAL("HPCPUT"), "CPU-ZEIT"},
    {"GESKNOTEN", 9, "TOTALNODES", 10, KV_GLOBAL("HPTOTN"), "GESAMTKNOTENZAHL"},
    {"GESELEMENTE", 11, "TOTALELEMENTS", 13, KV_GLOBAL("HPTOTE"), "GESAMTELEMENTZAHL"},
    {"ZEITSCHRITT ", 12, "TIMESTEP", 8, KV_GLOBAL("HPTMST"), "ZEITSCHRITT"},
    {"GGWIT", 5, "EQLIT", 5, KV_GLOBAL("HPEQLI"), "GLEICHGEWICHTSITERATIONEN"},
    {"KONTAKTIT", 9, "CONTIT", 6, KV_GLOBAL("HPCNTI"), "KONTAKTITERATIONEN"},
    {"PROZESSZEIT", 11, "PROCTIME", 8, KV_GLOBAL("HPTOTT"), "GESAMTE PROZESSZEIT"},
    {"INKVOLUMEN", 10, "INCVOLUME", 9, KV_GLOBAL("HPINCV"), "VOLUMENZUWACHS"},
    {"TOTVOLUME", 9, "", 0, KV_GLOBAL("HPTOTV"), "AKKUMULIERTES GESAMTVOLUMEN"},
    {"INKVOLLAST", 10, "INCVOLLOAD", 10, KV_GLOBAL("HPINVL"), "DRUCKLASTZUWACHS"},
    {"TOTVOLLAST", 10, "TOTVOLLOAD", 10, KV_GLOBAL("HPTOVL"), "AKKUMULIERTER GESAMTDRUCK"},
    {"TOTKRAX", 7, "TOTFORX", 7, KV_SET("HPTFOX"), "GESAMTLAST IN X-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTKRAY", 7, "TOTFORY", 7, KV_SET("HPTFOY"), "GESAMTLAST IN Y-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTKRAZ", 7, "TOTFORZ", 7, KV_SET("HPTFOZ"), "GESAMTLAST IN Z-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTTRANSX", 9, "", 0, KV_SET("HPTTRX"), "GESAMTVORSCHUB IN X-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTTRANSY", 9, "", 0, KV_SET("HPTTRY"), "GESAMTVORSCHUB IN Y-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTTRANSZ", 9, "", 0, KV_SET("HPTTRZ"), "GESAMTVORSCHUB IN Z-RICHTUNG FUER DAS WERKZEUG"},
    {"TOTROT", 6, "", 0, KV_SET("HPTROT"), "GESAMTROTATION FUER DAS WERKZEUG"},
    {"POLYGON", 7, "", 0, KV_SET("HPPOLY"), "POLYGON"},
};
#undef KV_GLOBAL
#undef KV_SET

bool matches(std::string_view card, std::string_view key, size_t n) {
  return n > 0 && card.substr(0, n) == key.substr(0, n);
}

}  // namespace

void INTVEK(int32_t unit, int32_t n) {
  if (n < 0) EINFEH(53, "INTVEK", "NBLOCK=" + fmt::I(n, 5));
  POSVKG = true;
  if (n == 0) {
    listing::line(unit, "KEINE AUSGABE VON VEKTORIELLEN POST-DATEN.");
    POSVKG = false;
    return;
  }
  listing::count(unit, "ANZAHL DER AUSZUGEBENDEN VEKTORIELLEN POST-DATEN", n);
  {
    std::string s = " LISTE  DER AUSZUGEBENDEN VEKTORIELLEN POST-DATEN";
    s.resize(57, ' ');
    rio::writeLine(unit, s + ":");
  }
  POSTRG = true;
  NPOTRI = 0;
  NPOVEK = 0;
  for (int32_t i = 1; i <= n; ++i) INTVKC(unit, i, card78());
  if (NPOVEK.get() == 0) POSVKG = false;
  if (NPOTRI.get() == 0) POSTRG = false;
}

void INTVKC(int32_t unit, int32_t i, std::string_view card) {
  for (const VectorKey& k : kVectors) {
    if (!startsWith(card, k.german) && !startsWith(card, k.english)) continue;
    if (k.code <= 0) {
      principal(unit, i, k, card);
      return;
    }
    if ((k.code == 2 || k.code == 3) && MOOKO.get() == 0) {
      numberedLine(unit, i, k.code == 2 ? "NO FRICTION FORCES AVAILABLE" : "NO CONTACT FORCES AVAILABLE");
      return;
    }
    if (NPOVEK.get() >= kPostVectors) EINFEH(89, "INTVKC", cardHead(card));
    NPOVEK += 1;
    PVEK(NPOVEK.get()) = k.code;
    numberedLine(unit, i, k.name);
    return;
  }
  EINFEH(89, "INTVKC", cardHead(card));
}

void INTXYP(int32_t unit, int32_t n) {
  auto standard = [&](bool all) {
    XYPSTD = true;
    listing::line(unit, "STANDARDWERTE:");
    listing::line(unit, "INKREMENTNUMMER");
    listing::line(unit, all ? "ANZAHL DER INNEREN UND KONTAKT ITERATIONEN" : "ANZAHL DER INNEREN UND KONTAKTITERATIONEN");
    listing::line(unit, all ? "GESAMTZEIT UND ZEITINKREMENT." : "ZEITINKREMENT UND AKKUMULIERTE GESAMTZEIT.");
  };
  auto pressure = [&] {
    XYPDRU = true;
    listing::line(unit, "DRUCKLAST-DATEN:");
    listing::line(unit, "VOLUMENZUWACHS UND AKKUMULIERTES GESAMTVOLUMEN");
    listing::line(unit, "DRUCKLASTZUWACHS UND AKKUMULIERTER GESAMTDRUCK.");
  };
  auto tools = [&] {
    for (int32_t s = 1; s <= NASSET.get() && s <= XYPWKZ.rows(); ++s) XYPWKZ(s) = -1;
    listing::line(unit, "WERKZEUG-DATEN:");
    listing::line(unit, "GESAMTE WERKZEUGLAST");
    listing::line(unit, "GESAMTER WERKZEUGVORSCHUB.");
  };
  for (int32_t i = 1; i <= n; ++i) {
    const std::string card = card78();
    blankTest("INTXYP", card);
    if (startsWith(card, "STANDARD")) {
      standard(false);
    } else if (startsWith(card, "VOLUMEN") || startsWith(card, "VOLUMES")) {
      pressure();
    } else if (startsWith(card, "WERKZEUGE") || startsWith(card, "TOOLS")) {
      tools();
    } else if (startsWith(card, "ALLE") || startsWith(card, "ALL")) {
      standard(true);
      pressure();
      tools();
    } else {
      const std::string name = card.substr(0, card.find(' '));
      int32_t set = 0;
      GNAMSET(name, set, kToolCategory);
      if (set == 0) EINFEH(89, "INTXYP", name);
      setFlag(XYPWKZ, set, "INTXYP", card);
      listing::line(unit, "WERKZEUG-DATEN FUER DAS WERKZEUG " + name + ":");
      listing::line(unit, "GESAMTE WERKZEUGLAST");
      listing::line(unit, "GESAMTER WERKZEUGVORSCHUB.");
    }
  }
}

void INTHIS(int32_t unit, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    const std::string card = card78();
    blankTest("INTHIS", card);
    for (const HistoryKey& k : kHistory) {
      if (!matches(card, k.german, k.germanChars) && !matches(card, k.english, k.englishChars)) continue;
      if (k.perSet.rows == 0) {
        k.flag = true;
        listing::line(unit, k.text);
        break;
      }
      const bool polygon = k.text == "POLYGON";
      std::string name;
      const int32_t set = FNDSNM("INTHIS", card, polygon ? kPolygonCategory : kToolCategory, name);
      // The polygon table is shorter than the polygon sets: a set beyond it is refused.
      setFlag(arrays::IntArray{k.perSet}, set, "INTHIS", card);
      listing::line(unit, std::string(k.text) + " " + name);
      break;
    }
  }
}

int32_t FNDSNM(std::string_view routine, std::string_view card, int32_t category, std::string& name) {
  const size_t c = card.find(',');
  if (c == std::string_view::npos || c >= 77) EINFEH(89, routine, cardHead(card));
  size_t a = c + 1;
  while (a < card.size() && card[a] == ' ') ++a;
  size_t b = a;
  while (b < card.size() && card[b] != ' ' && card[b] != ',') ++b;
  name = std::string(card.substr(a, b - a));
  int32_t set = 0;
  if (!name.empty()) GNAMSET(name, set, category);
  if (set == 0) EINFEH(89, routine, std::string(card.substr(0, b)));
  return set;
}

}  // namespace kovran
