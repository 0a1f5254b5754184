// Reader of the material library files: frame, sections, built-in data.
#include "Input/materials/material_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Input/materials/flow_curve.h"
#include "Input/materials/material_library.h"
#include "Input/materials/material_store.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/matalmg.h"
#include "datamanagement/variables/matban03.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/matzste.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr const char* kElastic[2] = {"LINEAR ELASTISCHE EIGENSCHAFTEN / ISOTROP", "LINEAR ELASTIC PROPERTY / ISOTROPIC"};
// Second title of models 1..9 (German, English); model 6 has none.
constexpr const char* kModelTitle[9][2] = {
    {"HILL-MODELL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG [1]", "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]"},
    {"HILL-MODELL MIT VARIABLER KINEMATISCHER VERFESTIGUNG [2]", "HILL-MODEL WITH VARIABLE KINEMATIC HARDENING [2]"},
    {"KESTO-MODELL MIT ALLGEMEINER DISTORSIONS-VERFESTIGUNG [3]", "KESTO-MODEL WITH GENERAL DISTORTION HARDENING [3]"},
    {"ISOTROPES MODELL MIT VERFESTIGUNG GEMAESS FUNKTION [4]", "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]"},
    {"MITTLERE FLIESSKURVE", "MIDDLE YIELD CURVE"},
    {nullptr, nullptr},
    {"HILL48-MODELL MIT ISOTROPER VERFESTIGUNG [7]", "HILL48-MODEL WITH ISOTROPIC HARDENING [7]"},
    {"BARLAT89-MODELL MIT ISOTROPER VERFESTIGUNG [8]", "BARLAT89-MODEL WITH ISOTROPIC HARDENING [8]"},
    {"BANABIC2003-MODELL MIT ISOTROPER VERFESTIGUNG [9]", "BANABIC2003-MODEL WITH ISOTROPIC HARDENING [9]"},
};

std::string pad(std::string_view s, size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

std::string_view card80() { return cardState().card(); }

bool isClassLine(std::string_view c) {
  return c.substr(0, 24) == pad("WERKSTOFFKLASSE -I-", 24) || c.substr(0, 24) == pad("MATERIAL CLASS -I-", 24);
}
bool isBeginLine(std::string_view c) {
  return c.substr(0, 17) == "BEGINN SIMULATION" || c.substr(0, 16) == "BEGIN SIMULATION";
}
bool isEndLine(std::string_view c) { return c.substr(0, 15) == "ENDE SIMULATION" || c.substr(0, 14) == "END SIMULATION"; }

void readReals(int n, double* v) {
  std::string d;
  for (int i = 0; i < n; ++i) d += "E10.0 ";
  LININT(d);
  DBLVEC(n, v);
}

// Values no material of the file may have; the report shows the line just read.
void refuse(int32_t gtyp, std::string_view message) {
  std::string t = fmt::I(gtyp, 3) + ": " + std::string(message);
  t.resize(std::max<size_t>(t.size(), 80), ' ');
  EINFEH(48, "MATEIN", t);
}

void checkElastic(int32_t gtyp) {
  const double e = HOOKE1, nu = HOOKE2;
  if (!(e > 0.0) || !std::isfinite(e)) refuse(gtyp, " The Young Modulus is always greater than zero.");
  if (!(nu >= 0.0 && nu < 0.5)) refuse(gtyp, " The Poisson Ratio has to be within range [0. - 0.499].");
}

// Initial yield stress of the kinematic models, flow curve (A1 + A2*PHI)**A3 of model 4
// over 0 <= PHI <= 5 (the tables and laws are checked where they are read).
void checkYield(int32_t mtyp, int32_t gtyp, std::string_view name) {
  auto positive = [](double v) { return v > 0.0 && std::isfinite(v); };
  if (mtyp == 2 && !positive(ZZNULL))
    refuse(gtyp, " The initial yield stress has to be positive and finite.");
  if (mtyp == 1 || mtyp == 2) {
    // The kinematic laws take roots and powers of these and divide by them.
    const std::string of = " (material " + std::string(name) + ")";
    if (!positive(mtyp == 1 ? SA1 : ZA1)) refuse(gtyp, (mtyp == 1 ? " SA1" : " ZA1") + std::string(" has to be positive and finite.") + of);
    if (mtyp == 1 && !positive(ZSNULL)) refuse(gtyp, " The initial yield stress has to be positive and finite." + of);
    if (mtyp == 2 && !positive(Y1)) refuse(gtyp, " Y1 has to be positive and finite." + of);
  }
  if (mtyp == 3) {
    // The distortional law divides by these, takes their roots and powers: every value
    // out of its range is refused here, naming the material.
    const std::string of = " (material " + std::string(name) + ")";
    if (!positive(Z0AL)) refuse(gtyp, " The initial yield stress has to be positive and finite." + of);
    if (!positive(SALA1)) refuse(gtyp, " SALA1 has to be positive and finite." + of);
    if (!(SALA2 >= 0.0) || !std::isfinite(SALA2)) refuse(gtyp, " SALA2 must not be negative." + of);
    if (!positive(SALR1)) refuse(gtyp, " SALR1 has to be positive and finite." + of);
    if (!(SALR2 >= 0.0) || !std::isfinite(SALR2)) refuse(gtyp, " SALR2 must not be negative." + of);
    if (!positive(SALY1)) refuse(gtyp, " SALY1 has to be positive and finite." + of);
    if (!(std::abs(ALPHAL) < std::numbers::pi / 3.0)) refuse(gtyp, " ALPHAL has to lie within (-PI/3, PI/3)." + of);
    // The weights of its return mapping and tangent are exact for the exponent 4 only.
    if (NALU.get() != 4) EINFEH(256, "MATEIN", "MATERIAL " + std::string(name) + ", NALU =" + fmt::I(NALU.get(), 8));
  }
  if (mtyp >= 7 && mtyp <= 9) {
    // The identifications and the anisotropic laws divide by these and take roots and
    // powers of them.
    const std::string of = " (material " + std::string(name) + ")";
    double r[3], m = 1.0;
    if (mtyp == 7) {
      r[0] = vars::realVar("MATHIL48:R00"), r[1] = vars::realVar("MATHIL48:R45"), r[2] = vars::realVar("MATHIL48:R90");
    } else if (mtyp == 8) {
      r[0] = vars::realVar("MATBAR89:R00"), r[1] = vars::realVar("MATBAR89:R45"), r[2] = vars::realVar("MATBAR89:R90");
      m = vars::realVar("MATBAR89:M");
    } else {
      r[0] = vars::realVar("MATBAN03:R00"), r[1] = vars::realVar("MATBAN03:R45"), r[2] = vars::realVar("MATBAN03:R90");
      m = vars::realVar("MATBAN03:M");
    }
    if (mtyp == 7 && r[0] == 0.0) {
      // The quadratic form b11 s11^2 + b22 s22^2 + 2 b12 s11 s22 + 2 bs s12^2.
      const double b11 = SB11, b22 = SB22, b12 = SB12, bs = SBS12;
      if (!(b11 > 0.0 && b11 * b22 - b12 * b12 > 0.0 && bs > 0.0) || !std::isfinite(b11 * b22 + bs))
        refuse(gtyp, " The Hill tensor has to be positive definite." + of);
    } else if (!positive(r[0]) || !positive(r[1]) || !positive(r[2])) {
      refuse(gtyp, " The r-values have to be positive and finite." + of);
    }
    if (!(m >= 1.0) || !std::isfinite(m)) refuse(gtyp, " The exponent M has to be at least 1 and finite." + of);
    if (mtyp == 9)
      for (double v : {RBI.get(), Y00.get(), Y45.get(), Y90.get(), YBI.get()})
        if (!positive(v)) refuse(gtyp, " RBI and the yield stresses have to be positive and finite." + of);
    if (vars::intVar("NWPAAR") < 2) refuse(gtyp, " The flow curve needs at least two points." + of);
    if (!positive(mat::SIGMA.get(1))) refuse(gtyp, " The initial yield stress has to be positive and finite." + of);
  }
  if (mtyp == 4) {
    const double a1 = vars::realVar("A1"), a2 = vars::realVar("A2"), a3 = vars::realVar("A3");
    for (double phi : {0.0, 5.0}) {
      const double base = a1 + a2 * phi;
      if (!positive(base) || !positive(std::pow(base, a3)))
        refuse(gtyp, " The flow curve (A1+A2*PHI)**A3 has to be positive and finite for PHI in [0 - 5].");
    }
  }
}

}  // namespace

std::string sectionTitle(int32_t m, int32_t k, bool english) {
  if (k == 1) return kElastic[english ? 1 : 0];
  if (k == 2 && m >= 1 && m <= 9 && kModelTitle[m - 1][0] != nullptr) return kModelTitle[m - 1][english ? 1 : 0];
  return {};
}

void MODTIT() {
  for (int32_t m = 1; m <= 9; ++m) {
    const int32_t n = m == 6 ? 1 : 2;
    mat::KEYANZ(m) = n;
    for (int32_t k = 1; k <= n; ++k) {
      mat::KEYWRD.set(m + 10 * (k - 1), sectionTitle(m, k, false));
      mat::KEYWRD.set(m + 10 * (k - 1 + n), sectionTitle(m, k, true));
    }
  }
  mat::KEYANZ(10) = 0;
}

void RNMBLE(int32_t mode) {
  if (mode == 0) {
    double v[2];
    readReals(2, v);
    HOOKE1 = v[0];
    HOOKE2 = v[1];
    return;
  }
  HOOKE2 = 0.3;
  HOOKE1 = (mode == 3 || mode == 8 || mode == 9) ? 72000.0 : 210000.0;
}

void RNMBL2(int32_t mode) {
  constexpr RealVar c1[5] = {ZA1, ZA2, ZA3,
                             ZZNULL, WALZWK};
  constexpr RealVar c2[4] = {Z110, Z220, XMUE, Y1};
  constexpr RealVar c3[4] = {ZB11, ZB22, ZB12, ZBS12};
  double v1[5] = {1.0, 426280.0, -0.114, 121841.3, 0.0}, v2[4] = {23.08, 17.93, 372.6, 239.0},
         v3[4] = {1.202, 1.057, -0.388, 2.078};
  if (mode == 0) {
    readReals(5, v1);
    readReals(4, v2);
    readReals(4, v3);
  }
  for (int i = 0; i < 5; ++i) c1[i] = v1[i];
  for (int i = 0; i < 4; ++i) c2[i] = v2[i];
  for (int i = 0; i < 4; ++i) c3[i] = v3[i];
}

void RNMBL3(int32_t mode) {
  constexpr RealVar c1[5] = {SALA1, SALA2, SALA3,
                             Z0AL, WALZWK};
  constexpr RealVar c2[4] = {ALZK1, ALZK2, XMUEAL,
                             SALY1};
  constexpr RealVar c3[4] = {SD11, SD22, SD12, SD44};
  constexpr RealVar c4[3] = {SALR1, SALR2, ALPHAL};
  double v1[5] = {1.0, 54647.407, -0.25, 173.383, 0.0}, v2[4] = {4.865, -0.903, 515.546, 115.882},
         v3[4] = {1.052, 1.049, -0.477, 0.786}, v4[3] = {1.1, 9.992, 0.026};
  int32_t nalu = 4;
  if (mode == 0) {
    readReals(5, v1);
    readReals(4, v2);
    readReals(4, v3);
    LININT("E10.0 E10.0 E10.0 I5    ");
    DBLVEC(3, v4);
    if (!FLDGIV(1, 1)) EINFEH(7, "RNMBL3", "4");
    nalu = INTFLD(1, 0);
  }
  for (int i = 0; i < 5; ++i) c1[i] = v1[i];
  for (int i = 0; i < 4; ++i) c2[i] = v2[i];
  for (int i = 0; i < 4; ++i) c3[i] = v3[i];
  for (int i = 0; i < 3; ++i) c4[i] = v4[i];
  NALU = nalu;
}

void RNMBL4(int32_t mode) {
  double v[3] = {3.981e9, 8.101e11, 0.227572209};
  if (mode == 0) readReals(3, v);
  vars::realVar("A1") = v[0];
  vars::realVar("A2") = v[1];
  vars::realVar("A3") = v[2];
}

void MBLSTN(int32_t mtyp) {
  TraceScope trace("MBLSTN");
  RNMBLE(mtyp);
  switch (mtyp) {
    case 1: RYLDCRV(1, 1, mat::kNpt, "", ""); break;
    case 2: RNMBL2(1); break;
    case 3: RNMBL3(1); break;
    case 4: RNMBL4(1); break;
    case 5: STPOLY(); break;
    case 7:
    case 8:
    case 9: RYLDCRV(mtyp, 1, mat::kNpt, "", ""); break;
    default: break;
  }
}

void MATEIN(int32_t mtyp, int32_t gtyp, int32_t cls, std::string_view name) {
  TraceScope trace("MATEIN");
  (void)cls;  // only class 1 ("-I-") exists
  const std::string id = fmt::I(mtyp, 8) + fmt::I(gtyp, 8);
  MLOPEN(true, name);

  int32_t nClass = 0, nBegin = 0, nEnd = 0, ieof = 0;
  for (;;) {
    LINRED(ieof);
    if (ieof != 0) break;
    std::string_view c = card80();
    if (isClassLine(c)) ++nClass;
    if (isBeginLine(c)) ++nBegin;
    if (isEndLine(c)) ++nEnd;
  }
  if (nClass == 0) EINFEH(5, "MATEIN", "MATERIAL CLASS -I-");
  if (nBegin == 0) EINFEH(5, "MATEIN", "BEGIN SIMULATION");
  if (nEnd == 0) EINFEH(5, "MATEIN", "END SIMULATION");
  if (nClass > 1) EINFEH(79, "MATEIN", id + pad("MATERIAL CLASS -I-", 24));
  if (nBegin > 1) EINFEH(79, "MATEIN", id + "BEGIN SIMULATION");
  if (nEnd > 1) EINFEH(79, "MATEIN", id + "END SIMULATION");

  const int32_t nk = (mtyp >= 1 && mtyp <= 10) ? mat::KEYANZ(mtyp) : 0;
  for (int32_t k = 1; k <= nk; ++k) {
    const std::string de = pad(mat::KEYWRD.get(mtyp + 10 * (k - 1)), 80);
    const std::string en = pad(mat::KEYWRD.get(mtyp + 10 * (k - 1 + nk)), 80);
    LINRWD();
    for (;;) {
      LINRED(ieof);
      if (ieof != 0 || isBeginLine(card80())) break;
    }
    for (;;) {
      LININT("a");
      if (card80() == de || card80() == en) break;
    }
    if (k == 1) {
      RNMBLE(0);
      checkElastic(gtyp);
    } else {
      switch (mtyp) {
        case 1:
        case 7:
        case 8:
        case 9: RYLDCRV(mtyp, 0, mat::kNpt, id, name); break;
        case 2: RNMBL2(0); break;
        case 3: RNMBL3(0); break;
        case 4: RNMBL4(0); break;
        case 5: RNMBL5(mat::kNpt, id, name); break;
        default: break;
      }
      checkYield(mtyp, gtyp, name);
    }
    for (;;) {
      LINRED(ieof);
      if (ieof != 0 || isEndLine(card80())) break;
      if (card80() == de || card80() == en) EINFEH(79, "MATEIN", id + mat::firstWord(de));
    }
  }
  UNTCLS("IKMAT", "KEEP");
}

}  // namespace kovran
