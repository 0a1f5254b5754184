// ELEMENT INTEGRATION block: continuum formulation, in-plane points of the triangular
// shells, transverse shear and the layers and rule of each type/model combination.
#include <string>

#include "Input/job/control_blocks.h"
#include "Input/job/listing_lines.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The triangular shells that allow only one in-plane point.
constexpr IntVar kOnePointShells[3] = {ITSHL2, ITSHL3,
                                       ITSHL4};

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

constexpr std::string_view kName = "ANZPQI";

// The triangular shells whose in-plane points the card sets; the layered shells keep
// their own (1, 1 and 3), for which their states are sized.
bool inPlanePointShell(int32_t type) {
  const ElementTraits& t = elementTraits(type);
  return t.triangularShell && !t.layeredShell;
}

void inPlanePoints(int32_t unit, int32_t anipd2) {
  bool allowed = anipd2 == 1 || anipd2 == 3 || anipd2 == 4;
  if (anipd2 == 3 || anipd2 == 4)
    for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
      const int32_t t = ElementGroup(g).type();
      for (const IntVar& s : kOnePointShells)
        if (t == s.get()) allowed = false;
    }
  if (!allowed) EINFEH(74, kName, fmt::I(anipd2, 8));
  for (int32_t g = 1; g <= NAKBLK.get(); ++g)
    if (inPlanePointShell(ElementGroup(g).type())) ElementGroup(g).set(GroupCol::PointsPerLayer, anipd2);
  for (const ElementTraits& t : elementTypes())
    if (t.triangularShell && !t.layeredShell)
      for (int32_t m = 1; m <= MXMATY.get(); ++m)
        TYPSTD(int64_t(m - 1) * MXELTY.get() + t.typeCode(), 2) = anipd2;
  listing::count(unit, "ANZAHL INTEGRATIONSPUNKTE FUER DAS SCHALENELEMENT VOM TYPE 3 AND 4", anipd2);
}

void formulation(int32_t unit, int32_t iintty) {
  static constexpr std::string_view kUpdated = "DAZU IST EINE UPDATED-LAGRANGE-FORMULIERUNG NOTWENDIG.";
  switch (iintty) {
    case 0: listing::line(unit, "FUER ALLE NICHTLINEAREN ELEMENTE WIRD DIE STANDARDFORMULIERUNG VERWENDET."); break;
    case 1:
      CDILAT = 1;
      MDILAT = true;
      listing::line(unit, "FUER DIE ELEMENTTYPEN 2, 5 UND 6 WIRD EINE MEAN-DILATATION FORMULIERUNG VERWENDET.");
      listing::line(unit, kUpdated);
      break;
    case 2:
      SELRED = true;
      listing::line(unit,
                    "FUER DIE ELEMENTTYPEN 2, 5 UND 6 WIRD EINE SELECTIV-REDUZIERTE INTEGRATION (B-BAR) VERWENDET.");
      listing::line(unit, kUpdated);
      break;
    case 3:
      FULRED = true;
      listing::line(unit, "FUER DIE ELEMENTTYPEN 2 UND 5 WIRD EINE EIN-PUNKT INTEGRATION (VOLL-REDUZIERT) VERWENDET.");
      break;
    default: EINFEH(75, kName, fmt::I(iintty, 8));
  }
}

// One card pair: the combination with its layer count, then the rule card.
void layerPair(int32_t unit) {
  LININT("I5    I5    I5    ");
  const int32_t ielty = INTFLD(1, 0), imaty = INTFLD(2, 0), nlayer = INTFLD(3, 0);
  if (ielty <= 0 || ielty > MXELTY.get()) EINFEH(71, kName, fmt::I(ielty, 8));
  if (imaty <= 0 || imaty > MXMATY.get()) EINFEH(72, kName, fmt::I(imaty, 8));
  if (ielty == 7 || ielty == 8 || ielty > 11) EINFEH(76, kName, "");
  const int64_t row = int64_t(imaty - 1) * MXELTY.get() + ielty;
  if (TYPSTD(row, 1) == 0) {
    std::string text = fmt::I(ielty, 6) + fmt::I(imaty, 6) + "ELEMENT INTEGRATION";
    text.resize(40, ' ');
    EINFEH(73, kName, text);
  }
  for (int32_t g = 1; g <= NAKBLK.get(); ++g)
    if (ElementGroup(g).type() == ielty && ElementGroup(g).model() == imaty)
      ElementGroup(g).set(GroupCol::Layers, nlayer);
  TYPSTD(row, 10) = nlayer;
  listing::pair(unit, "ELEMENT-/MATERIALTYP COMBINATION", ielty, imaty);
  listing::count(unit, "ANZAHL DER SCHICHTEN", nlayer);

  LININT("A7    ");
  const std::string rule(cardState().text().substr(0, 7));
  int32_t code = 0;
  if (rule.compare(0, 5, "GAUSS") == 0) {
    if (nlayer < 1 || nlayer > 10) EINFEH(77, kName, fmt::I(ielty, 6) + fmt::I(nlayer, 6) + "GAUSS");
    listing::line(unit, "INTEGRATION METHOD ACCORDING TO GAUSS");
  } else if (rule == "SIMPSON") {
    // The layered shells integrate by Gauss only.
    if (nlayer % 2 == 0 || nlayer < 3 || nlayer > MAXLAG.get() || elementTraits(ielty).layeredShell)
      EINFEH(77, kName, fmt::I(ielty, 6) + fmt::I(nlayer, 6) + "SIMPSON");
    if (ielty == 6) EINFEH(78, kName, fmt::I(ielty, 6));
    code = 1;
    listing::line(unit, "INTEGRATION METHOD ACCORDING TO SIMPSON");
  } else {
    EINFEH(105, kName, rule);
  }
  for (int32_t g = 1; g <= NAKBLK.get(); ++g)
    if (ElementGroup(g).type() == ielty && ElementGroup(g).model() == imaty)
      ElementGroup(g).set(GroupCol::ThicknessRule, code);
  TYPSTD(row, 17) = code;
}

}  // namespace

void ANZPQI(int32_t unit) {
  LININT("A0    I5    I5    I5    I5    E10.0 E10.0 ");
  const int32_t nblock = INTFLD(1, 0);
  const bool anipd2Given = FLDGIV(2, 1), iinttyGiven = FLDGIV(3, 1), ishearGiven = FLDGIV(4, 1);
  const int32_t anipd2 = INTFLD(2, 0), iintty = INTFLD(3, 0), ishear = INTFLD(4, 0);
  const bool fshearGiven = FLDGIV(1, 2), fskfGiven = FLDGIV(2, 2);
  const double fshear = REAFLD(1, 0.0), fskf = REAFLD(2, 1.0);

  listing::head(unit, "ELEMENT INTEGRATION");
  if (nblock < 0) EINFEH(53, kName, "NBLOCK=" + fmt::I(nblock, 5));
  listing::line(unit, "ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  listing::count(unit, "DER ELEMENT INTEGRATION", nblock);

  if (anipd2Given) inPlanePoints(unit, anipd2);

  CDILAT = 0;
  MDILAT = false;
  SELRED = false;
  FULRED = false;
  if (iinttyGiven) formulation(unit, iintty);

  ISHEAR = ishearGiven ? (ishear < 0 ? 0 : ishear > 3 ? 3 : ishear) : 0;
  FSHEAR = fshearGiven ? (fshear < 0.0 ? 0.0 : fshear > 1.0 ? 1.0 : fshear) : 0.0;
  FSKF = fskfGiven && fskf > 0.0 ? fskf : 1.0;

  for (int32_t k = 1; k <= nblock; ++k) layerPair(unit);
}

}  // namespace kovran
