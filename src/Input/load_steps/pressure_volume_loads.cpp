// Keywords 15 and 16: pressure loads (load or volume control) and volume loads: the
// cards are read, checked and stored; the increments apply them.
#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/reibung.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::RealArray kVwerk{arrays::arrayAt("WERKZEUG:VWERK")};

constexpr int kComponents = 3;

// Volume-load factor of a blank card by the type code of element 1.
double typeFactor() {
  const int32_t code = NAKEL.get() >= 1 ? intField(ifld::ElemTypeCode)(1) : 0;
  switch (code) {
    case 3: return 70.0;
    case 4: return 80.0;
    case 9:
    case 10:
    case 11: return 10.0;
    default: return 1.0;
  }
}

void fill(const FieldView<double>& f, double v) {
  for (double& x : f.span()) x = v;
}

}  // namespace

void VOLUM1(int32_t unit, int32_t ngr) {
  FieldView<double> rates = realField(rfld::ElemVolumeLoadB);
  fill(rates, 0.0);
  InputCardState& st = cardState();
  for (int32_t g = 1; g <= ngr; ++g) {
    int marked[kMaxPatternPositions + 1] = {};
    const std::vector<int32_t> elements = readElementList(NAKEL.get(), 1);
    echoEmpty(unit);
    echo(unit, " FUER DIE FOLGENDEN ELEMENTE:");
    echo(unit, listCardEcho());
    echoEmpty(unit);
    echo(unit, " WURDEN FOLGENDE VOLUMENLASTZUWAECHSE DEFINIERT:");
    echoEmpty(unit);
    echo(unit, " FREIHEITSGRAD           VORGESCHRIEBENER WERT");

    LININT("A15   ");
    const std::string text(st.text());
    const std::string pattern = " " + text.substr(0, 15);
    const size_t end = std::min(text.find(' '), text.size());
    const int k = scanPattern(text, end, {'V', kComponents, false, 189, "VOLUM1"}, pattern, marked);

    LININT(valueDescriptor(k));
    double v[kComponents + 1] = {};
    for (int j = 1; j <= k; ++j) {
      if (!marked[j]) continue;
      v[j] = REAFLD(j, 0.0);
      echo(unit, " " + fmt::I(j, 10) + std::string(18, ' ') + fmt::PE(v[j], 13, 6));
    }
    for (int32_t e : elements)
      for (int j = 1; j <= k; ++j)
        if (marked[j]) rates(e, j) = v[j];
  }
}

void VOLUMP(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " VOLUMENLAST");
  echo(unit, " " + std::string(11, '-'));
  if (given == 1)
    LININT("A0    I5    I5    E10.0 ");
  else
    clearGiven(2, 0);
  const int32_t ngr = INTFLD(1, 0);
  HIDVOL = INTFLD(2, INKI.get() == 0 ? 1 : 0);
  const double f = REAFLD(1, 0.0);
  if (ngr < -2) EINFEH(129, "VOLUMP", fmt::I(ngr, 8) + "VOLUME LOAD");

  echoEmpty(unit);
  if (ngr == 0) {
    echo(unit, " DIE WERTE FUER \"VOLUMENLAST\" WERDEN NICHT MODIFIZIERT.");
  } else if (ngr == -1) {
    echo(unit, " DIE ZUWAECHSE DER VOLUMENLASTEN WERDEN GELOESCHT.");
  } else if (ngr == -2) {
    echo(unit, " DIE VOLUMENLASTEN WERDEN GELOESCHT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, intLine(" DER VOLUMENLASTEN", ngr));
  }

  if (ngr == -2)
    MAGICF = 0.0;
  else if (HIDVOL.get() == 0)
    MAGICF = 1.0;
  else if (ngr > 0)
    MAGICF = f > 0.9999 ? f : typeFactor();
  echo(unit, realLine(" DAEMPFUNGSFAKTOR FUER DIE VOLUMENLAST", MAGICF.get()));

  if (INKI.get() == 0) MOOVOL = 0;
  if (ngr == -2) {
    MOOVOL = 0;
    RDAFL(0, rfld::DofVolumeLoad, 1, 1);
    RDAFL(0, rfld::ElemVolumeLoadA, 1, 1);
    RDAFL(0, rfld::ElemVolumeLoadB, 1, 1);
  } else if (ngr == -1) {
    if (MOOVOL.get() == 1) fill(realField(rfld::ElemVolumeLoadB), 0.0);
  } else if (ngr > 0) {
    if (MOOVOL.get() == 0) {
      MOOVOL = 1;
      RDAFL(0, rfld::DofVolumeLoad, std::max(NSYSFR.get(), 1), 1);
      RDAFL(1, rfld::ElemVolumeLoadA, std::max(NAKEL.get(), 1), kComponents);
      RDAFL(1, rfld::ElemVolumeLoadB, std::max(NAKEL.get(), 1), kComponents);
      fill(realField(rfld::ElemVolumeLoadA), 0.0);
    }
    VOLUM1(unit, ngr);
  }
}

void DRUCK1(int32_t unit, int32_t ngr) {
  FieldView<double> values = realField(rfld::PresElemLoadB);
  fill(values, 0.0);
  for (int32_t g = 1; g <= ngr; ++g) {
    const std::vector<int32_t> elements = readPressureElementList(NAKDE.get());
    echoEmpty(unit);
    echo(unit, " FUER DIE FOLGENDEN DRUCKLAST-ELEMENTE:");
    echo(unit, listCardEcho());
    echoEmpty(unit);
    echo(unit, " WURDEN FOLGENDE DRUCKWERTE VORGEGEBEN :");
    LININT("E10.0 ");
    const double p = REAFLD(1, 0.0);
    echo(unit, " " + fmt::PE(p, 13, 6));
    for (int32_t e : elements) values(e) = p;
  }
}

void DRUCK2(int32_t unit, int32_t nv) {
  for (int32_t i = 1; i <= nv; ++i) {
    LININT("A78   ");
    echoEmpty(unit);
    echo(unit, " FUER DAS WERKZEUG" + listCardEcho().substr(1));
    echo(unit, " WURDE DER FOLGENDE ZEITLICHE VOLUMENZUWACHS VORGEGEBEN :");
    int32_t pos = 1, set = 0;
    listReaders().setName(pos, set, 2, 2);
    LININT("E10.4 ");
    const double r = REAFLD(1, 0.0);
    echo(unit, " " + fmt::PE(r, 13, 6));
    kVwerk.set(set, r);
  }
}

void DRUCKP(int32_t unit, int32_t given) {
  if (INKI.get() == 0) {
    VOLNUG = 0.0;
    if (ANALYS.get() != 0) MOOLIT = 0;
    MOODL = 0;
    VFLAG = 0;
    for (int64_t s = 1; s <= kVwerk.size(); ++s) kVwerk.set(s, 0.0);
  }
  echoEmpty(unit, 2);
  echo(unit, " DRUCKLAST");
  echo(unit, " " + std::string(9, '-'));
  if (given == 1) {
    LININT("A0    I5    I5    I5    E10.0 I5    ");
  } else {
    clearGiven(4, 1);
  }
  const int32_t ngr = INTFLD(1, 0);
  const int32_t m = INTFLD(2, 0);
  VFLAG = INTFLD(3, VFLAG.get()) != 0 ? 1 : 0;
  const int32_t nv = INTFLD(4, 0);
  VOLNUG = REAFLD(1, VOLNUG.get());

  if (ngr < -2) EINFEH(129, "DRUCKP", fmt::I(ngr, 8) + "PRESSURE LOAD");
  if (ngr > 0 && MOOLIT.get() == 0 && m == 0) EINFEH(186, "DRUCKP", " ");
  if (m > 0 && (ngr == -1 || ngr == 0)) EINFEH(187, "DRUCKP", " ");

  if (m > 0) {
    listReaders().pressureElementFile(m);
    MOOLIT = 1;
  }
  // Loads on no element at all: the element file gave none.
  if (ngr > 0 && NAKDE.get() <= 0) EINFEH(186, "DRUCKP", " ");

  if (ngr == 0) {
    echoEmpty(unit);
    echo(unit, " DIE WERTE FUER \"DRUCKLAST\" WERDEN NICHT MODIFIZIERT.");
  } else if (ngr == -2) {
    echoEmpty(unit);
    echo(unit, std::string(" DIE DRUCKLASTEN SOWIE DIE INKREMENTELLEN") +
                   (VFLAG.get() == 0 ? " GRUNDLASTZUSTAENDE" : " DRUCKLASTZUWAECHSE"));
    echo(unit, " WERDEN GELOESCHT.");
    if (MOODL.get() == 1) {
      RDAFL(0, rfld::PresElemLoadA, 1, 1);
      RDAFL(0, rfld::PresElemLoadB, 1, 1);
      RDAFL(0, rfld::DofPressureLoad, 1, 1);
      MOODL = 0;
      VFLAG = 0;
    }
    return;
  } else if (ngr == -1) {
    if (MOODL.get() != 1) return;
    echoEmpty(unit);
    echo(unit, " DIE INKREMENTELLEN DRUCKLASTZUWAECHSE WERDEN GELOESCHT.");
    fill(realField(rfld::PresElemLoadB), 0.0);
  } else {
    echoEmpty(unit);
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, intLine(VFLAG.get() == 0 ? " GRUNDLASTEN" : " DER GRUNDLASTZUSTAENDE", ngr));
    if (MOODL.get() == 0 || m == 1) {
      RDAFL(1, rfld::PresElemLoadA, NAKDE.get(), 1);
      RDAFL(1, rfld::PresElemLoadB, NAKDE.get(), 1);
      RDAFL(1, rfld::DofPressureLoad, std::max(NSYSFR.get(), 1), 1);
      IDAFL(0, ifld::PresElemI164, NAKDE.get(), 1);
      if (TRCBCK("DRUCKP")) return;
    }
    DRUCK1(unit, ngr);
    MOODL = 1;
  }

  if (MOODL.get() != 1) return;
  echoEmpty(unit);
  if (VFLAG.get() == 0) {
    echo(unit, " DRUCKLASTEN MIT LASTSTEUERUNG.");
    return;
  }
  echo(unit, " DRUCKLASTEN MIT VOLUMENSTEUERUNG.");
  echo(unit, at(" GEFORDERTER VOLUMENZUWACHS JE ZEITEINHEIT", 58) + ": " + fmt::F(VOLNUG.get(), 13, 6));
  if (nv > 0) {
    echoEmpty(unit);
    echo(unit, " VOLUMENAENDERUNGEN AUS WERKZEUGBEWEGUNGEN");
    DRUCK2(unit, nv);
  }
}

}  // namespace kovran
