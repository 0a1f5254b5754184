// POST DATA block: output form, section dispatch and the scalar result selection
// (element-value list NPOET, component list NMERK, their positions NLTYP).
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Input/job/control_blocks.h"
#include "Input/job/listing_lines.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/through_thickness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
constexpr arrays::IntArray NPOET{arrays::arrayAt("DATPOST:NPOET")};
constexpr arrays::IntArray NMERK{arrays::arrayAt("DATPOST:NMERK")};
constexpr arrays::IntArray NLTYP{arrays::arrayAt("DATPOST:NLTYP")};
constexpr arrays::RealArray ZKOOR{arrays::arrayAt("DATPOST:ZKOOR")};

constexpr std::string_view kElementNames[9] = {"",       "STABIL", "FLIESS", "1.HSIG", "2.HSIG",
                                               "3.HSIG", "1.HEPS", "2.HEPS", "3.HEPS"};
constexpr std::string_view kComponentNames[30] = {
    "",       "SIGMA11", "SIGMA22", "SIGMA33", "SIGMA12", "SIGMA13", "SIGMA23", "EPSILON11", "EPSILON22",
    "EPSILON33", "EPSILON12", "EPSILON13", "EPSILON23", "N11", "N22", "N33", "N12", "N13", "N23", "N21",
    "N31",    "N32",     "KAPPA2",  "KVER11",  "KVER22",  "KVER33",  "KVER12",  "KVER13",    "KVER23",
    "KAPPA1"};

bool layeredType(int32_t type) { return elementTraits(type).layered; }

FieldView<int32_t> firstFlags() { return logicalField(lfld::RezL100); }

std::string cardHead(std::string_view card) { return std::string(card.substr(0, 20)); }

bool separator(char c) { return c == ' ' || c == ','; }

// The scalar keywords; COMPONENTS: a component may follow directly.
enum class Key { Stress, Strain, Kappa1, Yield, PStress, PStrain, FlcDist, Thick, Contact, Dilat, Temp, Pressure, Net };
struct Keyword {
  std::string_view text;
  Key key;
  bool prefix;  // recognised by its first characters alone
};
constexpr Keyword kKeywords[] = {
    {"SIG", Key::Stress, false},        {"STRESS", Key::Stress, false},
    {"EPS", Key::Strain, false},        {"STRAIN", Key::Strain, false},
    {"KAPPA1", Key::Kappa1, false},     {"FLIESS", Key::Yield, false},
    {"YIELD", Key::Yield, false},       {"HAUSIG", Key::PStress, false},
    {"PSTRESS", Key::PStress, false},   {"HAUEPS", Key::PStrain, false},
    {"PSTRAIN", Key::PStrain, false},   {"FLCDIST", Key::FlcDist, false},
    {"DDICK", Key::Thick, false},       {"DTHIN", Key::Thick, false},
    {"DTHICK", Key::Thick, false},      {"KONTA", Key::Contact, false},
    {"CONTA", Key::Contact, false},     {"VODIL", Key::Dilat, false},
    {"TEMPERATUR", Key::Temp, true},    {"KONTAKT_DRUCKSPANNUNG", Key::Pressure, true},
    {"CONTACT_PRESSURE", Key::Pressure, true}, {"DEFNET", Key::Net, false},
};

constexpr std::string_view kComponents[6] = {"11", "22", "33", "12", "13", "23"};

// Appends (code, layer) to NPOET (elementValue) or NMERK; the card that would overflow
// a list is refused.
// An entry already in the list is not stored again: the normalisation would drop it.
void append(bool elementValue, int32_t code, int32_t layer, bool& first, std::string_view card) {
  const IntVar& count = elementValue ? NZPOET : NZMERK;
  const arrays::IntArray& list = elementValue ? NPOET : NMERK;
  for (int32_t k = 1; k <= count.get(); ++k)
    if (list(k, 1) == code && list(k, 2) == layer) {
      first = false;
      return;
    }
  const int32_t capacity = elementValue ? kPostElementValues : kPostComponents;
  if (count.get() >= capacity) EINFEH(89, "INTPOS", cardHead(card));
  const int32_t k = count.get() + 1;
  list(k, 1) = code;
  list(k, 2) = layer;
  firstFlags()(elementValue ? k : kPostElementValues + k) = first ? -1 : 0;
  first = false;
  count = k;
  NLAUF += 1;
}

// Normalises one list: later duplicates out, then the entries in the order of RANK
// (0 drops an entry); flags move with their entries.
void normalise(bool elementValue, int (*rank)(int32_t code, int32_t layer)) {
  const IntVar& count = elementValue ? NZPOET : NZMERK;
  const arrays::IntArray& list = elementValue ? NPOET : NMERK;
  const int32_t offset = elementValue ? 0 : kPostElementValues;
  struct Entry {
    int32_t code, layer, flag;
  };
  std::vector<Entry> kept;
  const int32_t n = count.get();
  for (int32_t k = 1; k <= n; ++k) {
    const Entry e{list(k, 1), list(k, 2), firstFlags()(offset + k)};
    const bool duplicate =
        std::any_of(kept.begin(), kept.end(), [&](const Entry& o) { return o.code == e.code && o.layer == e.layer; });
    if (!duplicate && rank(e.code, e.layer) > 0) kept.push_back(e);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [&](const Entry& a, const Entry& b) { return rank(a.code, a.layer) < rank(b.code, b.layer); });
  const int32_t capacity = elementValue ? kPostElementValues : kPostComponents;
  for (int32_t k = 1; k <= capacity; ++k) {
    const bool in = k <= int32_t(kept.size());
    list(k, 1) = in ? kept[size_t(k - 1)].code : 0;
    list(k, 2) = in ? kept[size_t(k - 1)].layer : 0;
    firstFlags()(offset + k) = in ? kept[size_t(k - 1)].flag : 0;
  }
  NLAUF -= n - int32_t(kept.size());
  count = int32_t(kept.size());
}

int elementRank(int32_t code, int32_t layer) {
  if (code == 1) return 1;
  if (code == 2) return 2;
  if (code >= 3 && code <= 5) return 3;
  if (code >= 6 && code <= 8 && layer < 0) return 4;
  if (code >= 6 && code <= 8 && layer > 0) return 5;
  return 0;
}

int componentRank(int32_t code, int32_t) {
  if (code >= 1 && code <= 6) return 1;
  if (code >= 7 && code <= 12) return 2;
  if (code >= 13 && code <= 29) return 3;
  return 0;
}

void numbered(int32_t unit, int32_t& running, std::string_view text) {
  listing::line(unit, fmt::I(++running, 3) + ": " + std::string(text));
}
void indented(int32_t unit, std::string_view text) { listing::line(unit, "   : " + std::string(text)); }

}  // namespace

void LAYPOS() {
  int32_t most = 1;
  for (int32_t j = 1; j <= NAKBLK.get(); ++j) {
    const ElementGroup grp(j);
    if (!grp.empty() && layeredType(grp.type())) most = std::max<int32_t>(most, grp.layers());
  }
  LAYSKA = most;
  LAYVEK = most;
}

void CHKLAY(int32_t layer, bool explicitLayer, std::string_view routine) {
  if (layer == 0) return;
  if (layer > LAYSKA.get()) EINFEH(86, routine, fmt::I(layer, 4) + fmt::I(LAYSKA.get(), 4));
  // All layers of a mixed mesh are fine: a group without the layer has no position.
  if (!explicitLayer) return;
  for (int32_t j = 1; j <= NAKBLK.get(); ++j) {
    const ElementGroup grp(j);
    if (!grp.empty() && layer > grp.layers())
      EINFEH(87, routine, fmt::I(layer, 4) + fmt::I(grp.layers(), 4) + fmt::I(grp.type(), 4));
  }
}

void POSTND(int32_t unit) {
  LAYPOS();
  {
    int32_t n = std::min<int32_t>(LAYSKA.get(), kMaxGaussPoints);
    double z[kMaxGaussPoints] = {}, w[kMaxGaussPoints] = {};
    GAUINT(n, 2.0, z, w);
    for (int32_t k = 1; k <= n; ++k) ZKOOR.set(k, z[k - 1]);
  }

  LININT("A0    I5    I5    ");
  const int32_t ikpflg = INTFLD(1, 1);
  listing::head(unit, "POST-DATEN");
  if (ikpflg < -2 || ikpflg > 2) EINFEH(83, "POSTND", fmt::I(ikpflg, 8));
  IKPFLG = ikpflg;
  if (ikpflg < 0) LEVZIP = std::clamp<int32_t>(INTFLD(2, LEVZIP.get()), 1, 9);
  const std::string level = " (zip-level " + fmt::I(LEVZIP.get(), 2) + ").";
  switch (ikpflg) {
    case 1: listing::line(unit, "DIE AUSGABE VON POST-DATEN ERFOLGT IM ASCII-FORMAT."); break;
    case 2: listing::line(unit, "DIE AUSGABE VON POST-DATEN ERFOLGT IM BINAER-FORMAT."); break;
    case -1: listing::line(unit, "DIE AUSGABE VON POST-DATEN ERFOLGT IM ASCII-FORMAT" + level); break;
    case -2: listing::line(unit, "DIE AUSGABE VON POST-DATEN ERFOLGT IM BINAER-FORMAT" + level); break;
    default: listing::line(unit, "KEINE AUSGABE VON POST-DATEN."); return;
  }

  EPSPRZ = false;
  LEPSOK = false;
  LCAUOK = false;
  for (int section = 0; section < 4; ++section) {
    LININT("A6    I5    ");
    const std::string key(cardState().card().substr(0, 6));
    const int32_t n = INTFLD(1, 0);
    if (key == "SKALAR" || key == "SCALAR") {
      INTSKA(unit, n);
    } else if (key == "VEKTOR" || key == "VECTOR") {
      INTVEK(unit, n);
    } else if (key == "XYPLOT") {
      XYPLOT = n != 0;
      if (n != 0) {
        listing::line(unit, "LISTE DER AUSZUGEBENDEN XY-DATEN:");
        INTXYP(unit, n);
      } else {
        listing::line(unit, "KEINE AUSGABE VON XY-DATEN.");
      }
    } else if (key == "HISPLT") {
      if (n != 0) {
        LINREP("A6    I5    A0    ");
        std::string_view form = cardState().text();
        form.remove_prefix(std::min(form.size(), form.find_first_not_of(' ')));
        HISPLT = form.substr(0, 3) == "OKU" ? 2 : 1;
        listing::line(unit, "LISTE DER AUSZUGEBENDEN HISTORY-DATEN:");
        INTHIS(unit, n);
      } else {
        HISPLT = 0;
        listing::line(unit, "KEINE AUSGABE VON HISTORY-DATEN.");
      }
    } else if (key == "------") {
      LINBCK();
      return;
    } else {
      EINFEH(6, "POSTND", "SCALAR/VECTOR/XYPLOT/HISPLT");
    }
  }
}

void INTSKA(int32_t unit, int32_t n) {
  POSELE = true;
  NPOSVA = n;
  if (n == 0) {
    listing::line(unit, "KEINE AUSGABE VON SKALAREN POST-DATEN.");
    POSELE = false;
    return;
  }
  if (n < 0) EINFEH(53, "INTSKA", "NBLOCK=" + fmt::I(n, 5));
  if (IFPMNT.get() == 1 && n > 148) EINFEH(84, "INTSKA", fmt::I(n, 8));
  listing::count(unit, "ANZAHL DER AUSZUGEBENDEN SKALAREN POST-DATEN", n);
  {
    std::string s = " LISTE  DER AUSZUGEBENDEN SKALAREN POST-DATEN";
    s.resize(57, ' ');
    rio::writeLine(unit, s + ":");
  }
  NZPOET = 0;
  NZMERK = 0;
  NLAUF = 0;
  for (const LogVar& f : {FLCDST, DEFNOK, VOLDOK, HAUEOK, HAUSOK, FLIEOK, STABOK, KONTOK, DICKOK}) f = false;
  LDAFL(0, lfld::RezL100, kPostElementValues + kPostComponents, 1);
  for (int32_t& f : firstFlags().span()) f = 0;

  for (int32_t k = 1; k <= n; ++k) {
    LININT("A78   ");
    INTPOS(cardState().card().substr(0, 78));
  }
  if (IFPMNT.get() == 1 && NLAUF.get() > 148) FEHMLD(35, "INTSKA", fmt::I(148, 6) + fmt::I(NLAUF.get(), 8));

  ORDPOE();
  ORDMRK();
  LSTSKA(unit);
  LDAFL(0, lfld::RezL100, 1, 1);
  POSLTY();
  if (KONTOK && MOOKO.get() == 0) FEHMLD(36, "INTSKA", "");
}

void INTPOS(std::string_view cardIn) {
  std::string card(cardIn);
  card.resize(78, ' ');
  const Keyword* kw = nullptr;
  size_t p = 0;
  int32_t component = 0;  // 1..6 or 0 for all six
  for (const Keyword& k : kKeywords) {
    if (card.compare(0, k.text.size(), k.text) != 0) continue;
    const size_t end = k.text.size();
    if (k.prefix || separator(card[end])) {
      kw = &k;
      p = end;
      break;
    }
    if (k.key == Key::Stress || k.key == Key::Strain) {
      for (int c = 0; c < 6; ++c)
        if (card.compare(end, 2, kComponents[c]) == 0) {
          kw = &k;
          p = end + 2;
          component = c + 1;
        }
      if (kw) break;
    }
  }
  if (!kw) EINFEH(89, "INTPOS", cardHead(card));

  bool first = true;
  switch (kw->key) {
    case Key::Thick: DICKOK = true; return;
    case Key::Contact: KONTOK = true; return;
    case Key::Temp: TEMPOK = true; return;
    case Key::Pressure: PRESOK = true; return;
    case Key::Dilat:
      if (!VOLDOK) NLAUF += 1;
      VOLDOK = true;
      return;
    case Key::Net: {
      int32_t factor = 1;
      if (card[p] == ',') {
        const size_t a = p + 1;
        size_t b = a;
        while (b < card.size() && !separator(card[b])) ++b;
        const std::string digits = card.substr(a, b - a);
        if (!digits.empty() && !numtext::cardInteger(digits, factor)) EINFEH(88, "INTPOS", cardHead(card));
        if (digits.empty()) factor = 1;
      }
      if (!DEFNOK) NLAUF += 1;
      DEFNOK = true;
      MAGFAK = factor < 0 ? -factor : factor;
      return;
    }
    default: break;
  }

  // Codes, list and flags of the layered keywords.
  int32_t lo = 0, hi = 0;
  bool elementValue = true;
  switch (kw->key) {
    case Key::Stress:
      elementValue = false;
      lo = component ? component : 1;
      hi = component ? component : 6;
      LCAUOK = true;
      break;
    case Key::Strain:
      elementValue = false;
      lo = component ? 6 + component : 7;
      hi = component ? 6 + component : 12;
      LEPSOK = true;
      break;
    case Key::Kappa1: elementValue = false; lo = hi = 29; break;
    case Key::Yield: lo = hi = 2; FLIEOK = true; break;
    case Key::PStress: lo = 3; hi = 5; HAUSOK = true; LCAUOK = true; break;
    default: lo = 6; hi = 8; HAUEOK = true; LEPSOK = true; break;
  }
  if (kw->key == Key::FlcDist) FLCDST = true;

  bool percent = false;
  int32_t layer = 0;  // 0: all layers
  if (kw->key != Key::FlcDist) {
    if (kw->key == Key::PStrain && separator(card[p]) && card.compare(p + 1, 2, "PR") == 0) {
      percent = true;
      p += 3;
    }
    const bool layerForm = card.compare(p, 2, ",S") == 0 && p + 2 < card.size() && std::isdigit(uint8_t(card[p + 2]));
    if (layerForm) {
      size_t q = p + 2;
      int32_t v = 0;
      while (q < card.size() && q < p + 4 && std::isdigit(uint8_t(card[q]))) v = 10 * v + (card[q++] - '0');
      if (q < card.size() && !separator(card[q])) EINFEH(89, "INTPOS", cardHead(card));
      layer = v;
      if (layer == 0) EINFEH(89, "INTPOS", cardHead(card));
    } else if (!(card[p] == ' ' || card.compare(p, 2, ", ") == 0)) {
      EINFEH(89, "INTPOS", cardHead(card));
    }
  }
  if (percent) EPSPRZ = true;

  CHKLAY(layer ? layer : LAYSKA.get(), layer != 0, "INTPOS");
  const int32_t sign = elementValue && percent ? -1 : 1;
  if (layer) {
    for (int32_t c = lo; c <= hi; ++c) append(elementValue, c, sign * layer, first, card);
  } else if (!elementValue && hi > lo) {
    for (int32_t c = lo; c <= hi; ++c)
      for (int32_t l = 1; l <= LAYSKA.get(); ++l) append(false, c, l, first, card);
  } else {
    for (int32_t l = 1; l <= LAYSKA.get(); ++l)
      for (int32_t c = lo; c <= hi; ++c) append(elementValue, c, sign * l, first, card);
  }
}

void ORDPOE() { normalise(true, elementRank); }
void ORDMRK() { normalise(false, componentRank); }

void LSTSKA(int32_t unit) {
  int32_t running = 0;
  if (DICKOK) numbered(unit, running, "DICKENAENDERUNG");
  auto entry = [&](std::string_view name, int32_t code, int32_t layer, bool percentMark, int32_t flag) {
    std::string text(name);
    if (layer != 0) text += " SCHICHT" + fmt::I(layer < 0 ? -layer : layer, 2);
    if (percentMark && code >= 6 && code <= 8 && layer < 0) text += " [%]";
    if (flag & 1)
      numbered(unit, running, text);
    else
      indented(unit, text);
  };
  for (int32_t k = 1; k <= NZPOET.get(); ++k) {
    const int32_t code = NPOET(k, 1);
    entry(code >= 1 && code <= 8 ? kElementNames[code] : "", code, NPOET(k, 2), true, firstFlags()(k));
  }
  for (int32_t k = 1; k <= NZMERK.get(); ++k) {
    const int32_t code = NMERK(k, 1);
    entry(code >= 1 && code <= 29 ? kComponentNames[code] : "", code, NMERK(k, 2), false,
          firstFlags()(kPostElementValues + k));
  }
  if (KONTOK) numbered(unit, running, "KONTAKTZONEN");
  if (VOLDOK) numbered(unit, running, "VOLUMENDILATATION");
  if (DEFNOK)
    numbered(unit, running, "DEFORMIERTES NETZ. SKALIERUNGSFAKTOR DER INKREM. VERSCHIEBUNGEN" + fmt::I(MAGFAK.get(), 5));
}

void POSLTY() {
  IEREF = 6;
  IMREF = 2;
  const int32_t s = TYPSTD(int64_t(IMREF.get() - 1) * MXELTY.get() + IEREF.get(), 4);
  for (int32_t j = 1; j <= NAKBLK.get(); ++j) {
    const ElementGroup grp(j);
    if (grp.empty()) continue;
    const int32_t v = grp.stateVariables(), w = grp.stressComponents(), lj = grp.layers(), b = v + 2 * w;
    const bool layered = layeredType(grp.type());
    for (int32_t k = 1; k <= NZMERK.get() && k <= NLTYP.cols(); ++k) {
      const int32_t c = NMERK(k, 1), l = NMERK(k, 2);
      const bool missingLayer = layered && l > lj;
      int32_t pos = 0;
      if (!missingLayer && c <= b) {
        if (c >= 1 && c <= 6)
          pos = c <= w ? c : 0;
        else if (c >= 7 && c <= 12)
          pos = c - s >= 1 && c - s <= w ? w + (c - s) : 0;
        else if (c >= 13 && c <= 21)
          pos = c - 2 * s >= 1 && c - 2 * s <= v ? 2 * w + (c - 2 * s) : 0;
      }
      if (!missingLayer && c == 29) pos = b;
      if (!missingLayer && c == 19 && grp.familyProperty(1) == 5) pos = 2 * w + 5;
      NLTYP(j, k) = pos == 0 ? 0 : l > lj ? pos : pos + (l - 1) * b * grp.pointsPerLayer();
    }
  }
}

}  // namespace kovran
