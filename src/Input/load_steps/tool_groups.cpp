// Velocity/load groups of the tool control card: per tool its kind card (WERKZT stores
// the kind's data), a spring constant, the blank-holder parameters (WERKNH) and the
// coupled tools; the closing distances at the end (WERKRS).
#include <algorithm>
#include <cmath>
#include <string>

#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/mandrel_bending.h"
#include "Input/load_steps/tool_card.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

using namespace load_steps;

constexpr int32_t kNvals = kCouplingColumns;

double norm3(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }
double rowNorm(const arrays::RealArray& t, int32_t k, int first) {
  return norm3(t.get(k, first), t.get(k, first + 1), t.get(k, first + 2));
}
bool allBelow(const arrays::RealArray& t, int32_t k, double eps) {
  return std::fabs(t.get(k, 1)) < eps && std::fabs(t.get(k, 2)) < eps && std::fabs(t.get(k, 3)) < eps;
}

const char* label(int32_t kind, int32_t ival) {
  switch (kind) {
    case 1:
    case 2: return ival == 1 ? " LAST             " : " LASTZUWACHSE     ";
    case 11:
    case 12: return ival == 1 ? " LAST (DRUCK)     " : " LASTZUWACHSE (DRUCK) ";
    case 4:
    case 5: return " LAST             ";
    case 14:
    case 15: return " LAST (DRUCK)     ";
    default: return " GESCHWINDIGKEIT  ";
  }
}

void axisLines(int32_t unit, int32_t k) {
  std::string a = " ROTATIONSACHSE   ", c = " ROTATIONSZENTRUM ";
  echo(unit, put(a, 44, ": " + threeValues(VSTAR.get(k, 1), VSTAR.get(k, 2), VSTAR.get(k, 3))));
  echo(unit, put(c, 44, ": " + threeValues(VSTAR.get(k, 4), VSTAR.get(k, 5), VSTAR.get(k, 6))));
}

// The axis card of kinds 8 to 10 (COUNT reals): unit axis and centre into VSTAR(K,1..6).
void readAxis(int32_t k, int count, const std::string& name) {
  LININT(count == 9 ? "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 "
                    : "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ");
  const double a[3] = {REAFLD(1, 0.0), REAFLD(2, 0.0), REAFLD(3, 0.0)};
  const double n = norm3(a[0], a[1], a[2]);
  if (n < EPSDQ.get()) EINFEH(151, "WERKZT", name);
  for (int c = 1; c <= 3; ++c) {
    VSTAR.set(k, c, a[c - 1] / n);
    VSTAR.set(k, c + 3, REAFLD(c + 3, 0.0));
  }
}

}  // namespace

void WERKZT(int32_t unit, const std::string& name, int32_t k, int32_t kind, int32_t ival) {
  double v[3] = {0.0, 0.0, 0.0};
  if (kind != 6)
    for (int c = 0; c < 3; ++c) v[c] = REAFLD(c + 1, 0.0);
  const double n = norm3(v[0], v[1], v[2]);
  if (!kind::valid(kind)) EINFEH(152, "WERKZT", fmt::I(kind, 8));
  const double eps = EPSDQ.get();
  auto direction = [&] {
    if (n >= eps)
      for (int c = 1; c <= 3; ++c) WKZBEW.set(k, c, v[c - 1] / n);
  };

  if (kind == 0 || kind == 3 || kind == 7) {
    if (kind == 3 && n < eps) EINFEH(149, "WERKZT", name);
    TSTAR(k) = 0;
    for (int c = 1; c <= 3; ++c) VSTAR.set(k, c, v[c - 1]);
    if (kind == 7) {
      if (n >= eps)
        for (int c = 1; c <= 3; ++c) WKZBEW.set(k, c, v[c - 1]);
    } else {
      direction();
    }
  } else if (kind::loadIncr(kind)) {
    TSTAR(k) = kind::holder(kind) || kind == 12 ? 2 : 1;
    if (ival == 1) {
      if (n < eps) EINFEH(149, "WERKZT", name);
      for (int c = 1; c <= 3; ++c) FSOLL.set(k, c + 3, v[c - 1]);
    } else {
      for (int c = 1; c <= 3; ++c) FSOLL.set(k, c, v[c - 1]);
    }
    direction();
    if (kind == 2 || kind == 12) NHFLAG = 0;
  } else if (kind::totalLoad(kind)) {
    if (n < eps) EINFEH(149, "WERKZT", name);
    TSTAR(k) = 0;
    for (int c = 1; c <= 3; ++c) {
      FSOLL.set(k, c + 3, v[c - 1]);
      VSTAR.set(k, c, v[c - 1] / n);
    }
    direction();
    if (tools::kind::switchToLoad(kind)) JRZTIM = 1;
  } else if (kind == 6) {
    BIEGEN(unit, k);
  } else if (kind == 8 || kind == 9) {
    readAxis(k, 7, name);
    if (kind == 8) {
      TSTAR(k) = 0;
      VSTAR.set(k, 7, REAFLD(7, 0.0));
    } else {
      TSTAR(k) = 1;
      FSOLL.set(k, 1, REAFLD(7, 0.0));
    }
  } else if (kind == 10) {
    TSTAR(k) = 0;
    for (int c = 1; c <= 3; ++c) VSTAR.set(k, c + 9, v[c - 1]);
    readAxis(k, 9, name);
    for (int c = 7; c <= 9; ++c) VSTAR.set(k, c, REAFLD(c, 0.0));
  }

  echoEmpty(unit);
  if (kind == 8 || kind == 9 || kind == 10) {
    std::string line = (kind == 9 ? " MOMENTENZUWACHS  " : " WINKELGESCHWINDIGKEIT ") + name;
    echo(unit, put(line, 58, ": " + pe(kind == 9 ? FSOLL.get(k, 1) : VSTAR.get(k, 7))));
    if (kind == 10) {
      std::string a = " ACHSENGESCHWINDIGKEIT ", r = " RADIALGESCHWINDIGKEIT ";
      echo(unit, put(a, 58, ": " + pe(VSTAR.get(k, 8))));
      echo(unit, put(r, 58, ": " + pe(VSTAR.get(k, 9))));
    }
    axisLines(unit, k);
    if (kind == 10) {
      std::string p = " MITDREHENDER BEZUGSPUNKT";
      echo(unit, put(p, 44, ": " + threeValues(VSTAR.get(k, 10), VSTAR.get(k, 11), VSTAR.get(k, 12))));
    }
    return;
  }
  if (kind == 6) return;  // the mandrel's lines are the bending file's echo
  std::string line = label(kind, ival) + name;
  echo(unit, put(line, 44, ": " + threeValues(v[0], v[1], v[2])));
  if (kind == 7) echo(unit, " (MIT DURCHFAHR-OPTION)");
}

void WERKNH(int32_t unit, int32_t mode) {
  if (mode == 0) {
    LININT("I5    E10.0 E10.0 I5    ");
    NHBEID = INTFLD(1, NHBEID.get());
    NHTEXT = INTFLD(2, NHTEXT.get());
    NHEFST = REAFLD(1, NHEFST.get());
    NHEGEW = REAFLD(2, NHEGEW.get());
    if (NHBEID.get() != 1 && NHBEID.get() != 2) EINFEH(153, "WERKNH", fmt::I(NHBEID.get(), 8));
    if (NHTEXT.get() != 0 && NHTEXT.get() != 1) EINFEH(133, "WERKNH", "NHTEXT=" + fmt::I(NHTEXT.get(), 8));
    if (!(NHEFST.get() >= 1.0e-5)) EINFEH(131, "WERKNH", "NHEFST=" + pe(NHEFST.get()));
    if (!(NHEGEW.get() >= 0.0 && NHEGEW.get() <= 1.0)) EINFEH(133, "WERKNH", "NHEGEW=" + pe(NHEGEW.get()));
    NHEAG = 0.1;
    NHEYLD = NHEFST.get() / 3.0;
  }
  const bool standard = std::fabs(NHEFST.get() - 15.0) < 1.0e-6 && NHTEXT.get() == 1 &&
                        std::fabs(NHEGEW.get()) < 1.0e-6 && NHBEID.get() == 1;
  echoEmpty(unit);
  echo(unit, standard ? " INTERNE STANDARDWERTE FUER BLECHHALTER-ERSATZMODELL: "
                      : " STEUER-PARAMETER FUER BLECHHALTER-ERSATZMODELL: ");
  echo(unit, std::string(NHBEID.get() == 1 ? " ES WURDE NUR EINE PLATINE UNTER DEM BLECHHALTER ERKANNT"
                                           : " ES WURDEN ZWEI PLATINEN UNTER DEM BLECHHALTER ERKANNT") +
                 "NHBEID :      " + fmt::I(NHBEID.get(), 8));
  std::string a = " MAXIMALER BLECHHALTERDRUCK", b = " WICHTUNGSFAKTOR", c = " SCHALTER ZUR STEUERUNG DER BH-AUSGABE";
  echo(unit, put(a, 51, "NHEFST : " + pe(NHEFST.get())));
  echo(unit, put(b, 51, "NHEGEW : " + pe(NHEGEW.get())));
  echo(unit, put(c, 51, "NHTEXT :      " + fmt::I(NHTEXT.get(), 8)));
}

void WERKRS(int32_t unit) {
  int32_t closing = 0;
  for (int32_t i = 1; i <= toolsInUse(); ++i) {
    const int32_t kind = BSTAR(i);
    if (kind::closing(kind)) ++closing;
    if (kind != 3 && kind != 4 && kind != 5) continue;
    const std::string name = shortName(toolName(i));
    const double p = PSPACE.get(i);
    double shown = p;
    if (p < 0.0) {
      if (kind == 4) {
        PSPACE.set(i, 0.0);
        shown = 0.0;
      } else {
        shown = kind == 3 && !MKMITF.get() ? 20.0 : 10.0;
      }
    }
    echoEmpty(unit);
    if (shown == 0.0) {
      echo(unit, " DER RESTSCHLIESSABSTAND FUER " + name + " IST NULL.");
    } else {
      std::string line = " DER RESTSCHLIESSABSTAND FUER " + name;
      echo(unit, put(line, 44, ":" + fmt::F(shown, 6, 2) + "%" + " DER BLECHDICKE"));
    }
    if (TFROMD.get() % 2 == 1) {
      echoEmpty(unit);
      echo(unit, " ES WIRD ANGENOMMEN, DASS " + name + " DURCH EINE OFFSETIRUNG ENTSTAND.");
    }
  }
  if (closing >= 1 && TFROMD.get() > 1) {
    echoEmpty(unit);
    echo(unit, " ARBEITSRICHTUNG DES WERKZEUGES WIRD BEI DER BERECHNUNG");
    echo(unit, " DES SCHLIESSWEGS BERUECKSICHTIGT.");
  }
}

void WERKZV(int32_t unit, int32_t n, ToolCardState& card) {
  const double eps = EPSDQ.get();
  for (int32_t g = 1; g <= n; ++g) {
    const int32_t k = readToolCard();
    const std::string name = toolName(k), name1 = shortName(name);
    LININT("I5    E10.0 E10.0 E10.0 I5    E10.0 I5    ");
    const int32_t kind = INTFLD(1, 0), ncpl = INTFLD(2, 0), opt = INTFLD(3, 0);
    const double val = REAFLD(4, kind == 3 || kind == 4 || kind == 5 ? -1.0 : 0.0);
    int32_t ival = 0;
    if (kind::loadIncr(kind)) ival = int32_t(std::clamp(val >= 0.0 ? val + 0.5 : val - 0.5, -1.0e9, 1.0e9));

    if (MEMBRN.get() == 1 && ((kind == 1 && MEMTYP.get() == 1) || tools::kind::switchToLoad(kind)))
      EINFEH(148, "WERKZV", std::to_string(kind));
    if (kind == 4 && val > 1.0) EINFEH(242, "WERKZV", "4");
    if (ncpl < 0 || ncpl >= kNvals) EINFEH(147, "WERKZV", fmt::I(ncpl, 4) + fmt::I(kNvals - 1, 4) + name1);

    BSTAR(k) = kind;
    if (kind == 3 || kind == 4 || kind == 5) PSPACE.set(k, val);
    if ((kind == 4 || kind == 5) && WEGTYP(k) == 0) WEGTYP(k) = 2;
    WERKZT(unit, name, k, kind, ival);
    card.totalGiven[size_t(k)] = kind::loadIncr(kind) && ival == 1;

    const bool springKind = kind::loadIncr(kind) || kind::totalLoad(kind);
    if (opt >= 2 && springKind) {
      LINREP("I5    E10.0 E10.0 E10.0 I5    E10.0 I5    E10.0 ");
      VSTAR.set(k, 10, REAFLD(5, 0.0));
      std::string line = " SPIRALFEDER-MODELL MIT FEDERKONSTANTE ";
      echo(unit, put(line, 44, ": " + pe(VSTAR.get(k, 10))));
    }
    if (opt % 2 != 0 && kind::holder(kind)) {
      WERKNH(unit, 0);
      card.holderModel = true;
    }

    CUPLED(k, 1) = ncpl;
    for (int32_t j = 2; j <= ncpl + 1; ++j) {
      const int32_t kc = readToolCard();
      const std::string name2 = toolName(kc);
      LININT("E10.0 E10.0 E10.0 ");
      const double f[3] = {REAFLD(1, 0.0), REAFLD(2, 0.0), REAFLD(3, 0.0)};
      std::string line = " --> DARAN GEKOPPELT: " + name2;
      if (norm3(f[0], f[1], f[2]) < eps) {
        if (!kind::totalLoad(kind)) EINFEH(154, "WERKZV", name2);
        const double d[3] = {-VSTAR.get(k, 1), -VSTAR.get(k, 2), -VSTAR.get(k, 3)};
        TSTAR(kc) = 0;
        CUPLED(k, j) = -kc;
        if (allBelow(VNULL, kc, eps))
          for (int c = 1; c <= 3; ++c) VNULL.set(kc, c, d[c - 1]);
        const double nc = rowNorm(VSTAR, kc, 1);
        if (nc < eps) {
          for (int c = 1; c <= 3; ++c) VSTAR.set(kc, c, d[c - 1]);
        } else {
          if (std::fabs(nc - 1.0) > 1.0e-6) EINFEH(155, "WERKZV", shortName(name2));
          for (int c = 1; c <= 3; ++c) VSTAR.set(kc, c, VSTAR.get(kc, c) / nc);
        }
        if (allBelow(WKZBEW, kc, eps))
          for (int c = 1; c <= 3; ++c) WKZBEW.set(kc, c, d[c - 1]);
        echo(unit, put(line, 35, "(GESCHW.): "));
      } else {
        CUPLED(k, j) = kc;
        for (int c = 1; c <= 3; ++c) FSLAVE.set(kc, c, f[c - 1]);
        TSTAR(kc) = std::max<int32_t>(TSTAR(kc), 0);
        echo(unit, put(line, 44,
                       ": " + threeValues(f[0] * VSTAR.get(k, 1), f[1] * VSTAR.get(k, 2), f[2] * VSTAR.get(k, 3))));
        std::string factor = " GESCHWINDIGKEITSFAKTOR ";
        echo(unit, put(factor, 44, ": " + threeValues(f[0], f[1], f[2])));
        if (rowNorm(WKZBEW, kc, 1) < eps) {
          const double h[3] = {f[0] * WKZBEW.get(k, 1), f[1] * WKZBEW.get(k, 2), f[2] * WKZBEW.get(k, 3)};
          const double nh = norm3(h[0], h[1], h[2]);
          if (nh < eps) EINFEH(154, "WERKZV", name2);
          for (int c = 1; c <= 3; ++c) WKZBEW.set(kc, c, h[c - 1] / nh);
        }
      }
    }
  }
  WERK35(unit);
  if (card.holderModel) WERKNH(unit, 1);
  WERKRS(unit);
}

}  // namespace kovran
