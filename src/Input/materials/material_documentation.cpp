// The listing report of the materials of the element groups.
#include "Input/materials/material_documentation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Input/materials/material_exports.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/matalmg.h"
#include "datamanagement/variables/matban03.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/matzste.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {

class Doc {
 public:
  explicit Doc(int32_t unit) : unit_(unit) {}
  void line(const std::string& s) const {
    if (rio::isOpen(unit_)) rio::writeLine(unit_, s);
  }
  void heading(const std::string& h) const {
    line("");
    line("    " + h);
  }
  static std::string label(std::string_view n) {
    std::string l(n);
    l.resize(8, ' ');
    return l + "= ";
  }
  void value(std::string_view n, double v) const { line("    " + label(n) + fmt::F(v, 20, 4)); }
  void var(const char* shown, RealVar v) const { value(shown, v.get()); }

 private:
  int32_t unit_;
};

const char* const kTitles[9] = {
    "HILL-MODELL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG [MATERIALTYP 1]:",
    "HILL-MODELL MIT VARIABLER KINEMATISCHER VERFESTIGUNG [MATERIALTYP 2]:",
    "MODELL MIT ALLGEMEINER DISTORSIONSVERFESTIGUNG [MATERIALTYP 3]:",
    "ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS FUNKTION [MATERIALTYP 4]:",
    "ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS POLYGON [MATERIALTYP 5]:",
    "LINEAR ELASTISCHES MODELL [MATERIALTYP 6]:",
    "HILL48-MODELL MIT ISOTROPER VERFESTIGUNG [MATERIALTYP 7]:",
    "BARLAT89-MODELL MIT ISOTROPER VERFESTIGUNG [MATERIALTYP 8]:",
    "BANABIC2003-MODELL MIT ISOTROPER VERFESTIGUNG [MATERIALTYP 9]:",
};
constexpr const char* kUserValues = "AUSGABE DER BENUTZERDEFINIERTEN MATERIAL-WERTE (AUS dat-DATEI):";

void elastic(const Doc& d) {
  d.heading("ELASTISCHE EIGENSCHAFTEN:");
  d.var("E-MODUL", HOOKE1);
  d.var("POISSON", HOOKE2);
}

void estimate(const Doc& d, const mat::Tensile& t) {
  d.heading("FLIESSKURVE FUER INTERNE ABSCHAETZUNGEN:");
  d.value("R_P02", t.rp02);
  d.value("AG", t.ag);
  d.value("RM", t.rm);
}

void table(const Doc& d, int32_t n, const char* head, int lead) {
  d.line("");
  d.line(std::string("    ") + head + fmt::I(n, 3));
  d.line("");
  d.line("          UMFORMGRAD   CAUCHY-SPANNUGEN");
  d.line("        ---------------------------------");
  for (int32_t k = 1; k <= std::min(n, mat::kNpt); ++k) {
    d.line(std::string(size_t(lead), ' ') + fmt::F(mat::LDEF.get(k), 10, 4) + "      " + fmt::F(mat::SIGMA.get(k), 10, 4));
    if (lead == 14 && k % 5 == 0) d.line("");
  }
}

// Completes a model-5 table that ends below phi 4.9; true when the flag is set.
bool completeModel5() {
  const IntVar NWPAAR = vars::intVar("NWPAAR");
  const int32_t n = std::min(NWPAAR.get(), mat::kNpt);
  if (n <= 1 || !(mat::LDEF.get(n) < 4.9)) return false;
  const double l0 = mat::LDEF.get(n - 1), s0 = mat::SIGMA.get(n - 1);
  const double l1 = mat::LDEF.get(n), s1 = mat::SIGMA.get(n);
  if (std::fabs(l1 - l0) > 1e-5) {
    const int32_t k = n < mat::kNpt ? n + 1 : n;
    mat::LDEF.set(k, 5.0);
    mat::SIGMA.set(k, (5.0 - l0) * (s1 - s0) / (l1 - l0) + s0);
    NWPAAR = k;
  }
  return true;
}

}  // namespace

void MATDOK(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t lunit) {
  const Doc d(lunit);
  if (mtyp < 1 || mtyp > 9) return;
  if (i == 1) {
    d.line("");
    d.line("");
    d.line(" AUSGABE DER AUS DEN MBL-DATEIEN EINGELESENEN DATEN:");
    d.line(" " + std::string(51, '-'));
  }
  d.line("");
  d.line("");
  d.line(" E L E M E N T B L O C K : [" + fmt::I(i, 3) + " ]");
  const mat::Tensile t = mat::tensileOf(i);
  const std::string file = mat::trimRight(name) + ".mbl";
  const bool standard = startsWith(name, "STANDARD");
  const bool inline1 = mat::isInlineName(name, 1), inline4 = mat::isInlineName(name, 4);

  if (standard) d.heading("AUSGABE DER INTERNEN DEFAULT-WERTE:");
  auto fileLine = [&] {
    d.line("");
    d.line("    MATERIAL-DATEI  : " + file);
  };
  switch (mtyp) {
    case 2: case 3: case 5: if (!standard) fileLine(); break;
    case 4: if (!inline4) fileLine(); break;
    case 6:
      if (mat::isInlineName(name, 6)) d.heading(kUserValues);
      else if (!standard) fileLine();
      break;
    default: if (!inline1) fileLine(); break;
  }
  d.heading(kTitles[mtyp - 1]);
  if (mtyp >= 7) {
    d.line("");
    d.line("    INTEGRATIONSVERFAHREN: CLOSEST POINT PROJECTION NACH SIMO");
  }
  d.line("");
  d.line("    ELEMENTTYP      : " + fmt::I(ElementGroup(i).type(), 4));
  d.line("    MATERIAL-MODELL : " + fmt::I(mtyp, 4));
  d.line("    ABGLEICH-NUMMER : " + fmt::I(gtyp, 4));

  auto m = [gtyp](int k) { return mat::MDIR.get(gtyp, k); };
  if (inline1 && (mtyp == 1 || mtyp >= 7)) {
    d.line("");
    d.line(" AUS DER DAT-DATEI EINGELESENEN WERKSTOFFKENNWERTE:");
    d.heading("ELASTISCHE EIGENSCHAFTEN:");
    d.value("E-MODUL", m(1));
    d.value("POISSON", m(2));
    d.heading("R-WERTE:");
    d.value("R_00", m(3));
    d.value("R_45", m(4));
    d.value("R_90", m(5));
    d.heading("ISOTROPE VERFESTIGUNG:");
    d.value("R_P02", m(6));
    d.value("AG", m(7));
    d.value("RM", m(8));
    d.line("");
    d.line(" ERGEBNISSE DES INTERNEN ABGLEICHS:");
  } else if (inline4 && mtyp == 4) {
    d.heading(kUserValues);
    d.heading("ELASTISCHE EIGENSCHAFTEN:");
    d.value("E-MODUL", m(1));
    d.value("POISSON", m(2));
    d.heading("ISOTROPE VERFESTIGUNG:");
    d.value("NEXPO", m(3));
    d.value("FLIES1", m(4));
    d.value("R_P02", m(5));
    d.heading("ERGEBNISSE DES INTERN DURCHGEFUEHRTEN ABGLEICHES:");
  }

  auto v = [&d](const char* n, RealVar x) { d.var(n, x); };
  switch (mtyp) {
    case 1:
      elastic(d);
      d.heading("ISOTROPE VERFESTIGUNG:");
      v("SA1", SA1); v("SA2", SA2); v("SA3", SA3);
      v("ZSNULL", ZSNULL);
      d.heading("HILLSCHER ANISOTROPIE-TENSOR:");
      v("SB11", SB11); v("SB22", SB22); v("SB12", SB12);
      v("SBS12", SBS12); v("WALZWK", WALZWK);
      d.heading("KINEMATISCHE VERFESTIGUNG:");
      v("ALPHA1", ALPHA1); v("ALPHA2", ALPHA2);
      estimate(d, t);
      break;
    case 2:
      elastic(d);
      d.heading("ISOTROPE VERFESTIGUNG:");
      v("ZA1", ZA1); v("ZA2", ZA2); v("ZA3", ZA3);
      v("ZZNULL", ZZNULL);
      d.heading("HILLSCHER ANISOTROPIE-TENSOR:");
      v("ZB11", ZB11); v("ZB22", ZB22); v("ZB12", ZB12);
      v("ZBS12", ZBS12); v("WALZWK", WALZWK);
      d.heading("KINEMATISCHE VERFESTIGUNG:");
      v("Z110", Z110); v("Z220", Z220); v("XMUE", XMUE);
      v("Y1", Y1);
      estimate(d, t);
      break;
    case 3:
      elastic(d);
      d.heading("ISOTROPE VERFESTIGUNG:");
      v("SALA1", SALA1); v("SALA2", SALA2); v("SALA3", SALA3);
      v("ZOAL", Z0AL);
      d.heading("HILLSCHER ANISOTROPIE-TENSOR:");
      v("SD11", SD11); v("SD22", SD22); v("SD12", SD12);
      v("SD44", SD44); v("WALZWK", WALZWK);
      d.heading("KINEMATISCHE VERFESTIGUNG:");
      v("ALZK1", ALZK1); v("ALZK2", ALZK2); v("XMUEAL", XMUEAL);
      v("SALY1", SALY1);
      d.heading("GESTALTAENDERUNG DES FLIESSORTS:");
      v("SALR1", SALR1); v("SALR2", SALR2); v("ALPHAL", ALPHAL);
      d.line("    " + Doc::label("NALU") + fmt::I(NALU.get(), 20));
      estimate(d, t);
      break;
    case 4:
      d.heading("ELASTISCHE EIGENSCHAFTEN:");
      v("E-MODUL", HOOKE1);
      v("POISSN", HOOKE2);
      d.heading("ISOTROPE VERFESTIGUNG:");
      d.line("    " + Doc::label("A1") + fmt::G(A1, 20, 13));
      d.line("    " + Doc::label("A2") + fmt::G(A2, 20, 13));
      d.line("    " + Doc::label("A3") + fmt::F(A3, 20, 10));
      estimate(d, t);
      break;
    case 5: {
      const bool extended = completeModel5();
      elastic(d);
      estimate(d, t);
      const int32_t n = vars::intVar("NWPAAR").get();
      table(d, n, "ANZAHL DER WERTEPAARE DER MITTLEREN FLIESSKURVE: ", 14);
      if (extended) d.line("    LETZTES WERTEPAAR WIRD LINEAR EXTRAPOLIERT.");
      bool softening = false;
      for (int32_t k = 2; k <= std::min(n, mat::kNpt); ++k)
        if (mat::SIGMA.get(k - 1) > mat::SIGMA.get(k)) softening = true;
      if (softening) {
        d.line("");
        d.line("    A C H T U N G :");
        d.line("    DAS VORGEGEBENE POLYGON BESCHREIBT EINE ENTFESTIGUNG!");
      }
      break;
    }
    case 6:
      v("E-MODUL", HOOKE1);
      v("POISSON", HOOKE2);
      d.heading("FLIESSKURVE FUER INTERNE ABSCHAETZUNGEN:");
      d.value("R_P02", t.rp02);
      d.value("AG", t.ag);
      d.heading("EINTRAG FORMALER WERTE:");
      d.value("RM", t.rm);
      break;
    default: {
      elastic(d);
      d.heading("PLASTISCHE EIGENSCHAFTEN:");
      if (mtyp == 7) {
        if (vars::realVar("MATHIL48:R00").get() != 0.0) {
          d.heading("R-WERTE");
          v("R00", vars::realVar("MATHIL48:R00")); v("R45", vars::realVar("MATHIL48:R45"));
          v("R90", vars::realVar("MATHIL48:R90"));
        } else {
          d.heading("HILLSCHER ANISOTROPIE-TENSOR:");
          v("SB11", SB11); v("SB22", SB22); v("SB12", SB12);
          v("SBS12", SBS12);
        }
      } else if (mtyp == 8) {
        d.heading("R-WERTE");
        v("R00", vars::realVar("MATBAR89:R00")); v("R45", vars::realVar("MATBAR89:R45"));
        v("R90", vars::realVar("MATBAR89:R90"));
        d.heading("M-WERT");
        v("M", vars::realVar("MATBAR89:M"));
      } else {
        d.heading("R-WERTE");
        v("R00", vars::realVar("MATBAN03:R00")); v("R45", vars::realVar("MATBAN03:R45"));
        v("R90", vars::realVar("MATBAN03:R90")); v("RBI", RBI);
        d.heading("FLIESS-SPANNUNGEN");
        v("Y00", Y00); v("Y45", Y45);
        v("Y90", Y90); v("YBI", YBI);
        d.heading("M-WERT");
        v("M", vars::realVar("MATBAN03:M"));
      }
      d.heading("WALZRICHTUNG");
      v("WALZWK", WALZWK);
      d.heading("POLYGONALE VERFESTIGUNGSKURVE");
      table(d, vars::intVar("NWPAAR").get(), "ANZAHL DER WERTEPAARE:", 6);
      break;
    }
  }
}

}  // namespace kovran
