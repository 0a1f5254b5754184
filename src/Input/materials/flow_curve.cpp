// Flow-curve readers, sampling of the hardening laws, extension of short tables and
// the model-1 fit.
#include "Input/materials/flow_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Input/materials/material_store.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/matban03.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr double kSteelPhi[24] = {0.0,     0.06897, 0.13793, 0.2069,  0.27586, 0.34483, 0.41379, 0.48276,
                                  0.55172, 0.62069, 0.68966, 0.75862, 0.82759, 0.89655, 0.96552, 1.03448,
                                  1.10345, 1.17241, 1.24138, 1.31034, 1.37931, 1.44828, 1.51724, 1.58621};
constexpr double kSteelSig[24] = {153.0,    283.5047, 329.3998, 360.2939, 384.1622, 403.8518, 420.7361, 435.5913,
                                  448.9024, 460.9946, 472.0971, 482.3781, 491.9649, 500.9567, 509.4317, 517.4536,
                                  525.0743, 532.3371, 539.2783, 545.9289, 552.3154, 558.4606, 564.3845, 570.1045};
constexpr double kAluPhi[30] = {0.0,  0.0025, 0.005, 0.0075, 0.01, 0.015, 0.02, 0.025, 0.03, 0.04,
                                0.05, 0.075,  0.1,   0.125,  0.15, 0.175, 0.2,  0.225, 0.25, 0.275,
                                0.3,  0.35,   0.4,   0.45,   0.5,  0.6,   0.7,  0.8,   0.9,  1.0};
constexpr double kAluSig[30] = {99.5045,  125.9391, 135.4092, 142.3595, 148.0427, 157.2641, 164.7701, 171.2012,
                                176.8803, 186.6724, 195.0143, 211.9727, 225.5084, 236.9148, 246.8418, 255.6697,
                                263.6427, 270.9283, 277.6472, 283.8895, 289.7244, 300.3801, 309.938,  318.619,
                                326.5817, 340.7959, 353.2388, 364.328,  374.3465, 383.4958};

void setTable(const double* phi, const double* sig, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    mat::LDEF.set(i, phi[i - 1]);
    mat::SIGMA.set(i, sig[i - 1]);
  }
  NWPAAR = n;
}

void toWorkingTable(const mat::Curve& c) { setTable(c.phi, c.sig, c.n); }

std::string descriptor(int nreal) {
  std::string d;
  for (int i = 0; i < nreal; ++i) d += "E10.0 ";
  return d;
}

// Reads one card of N required reals.
void readReals(int n, double* v) {
  LININT(descriptor(n));
  DBLVEC(n, v);
}

bool contains(std::string_view card, std::string_view word) { return card.find(word) != std::string_view::npos; }

// Softening warning and the straight extension to phi = 5 of a table ending below
// LIMIT; the extension replaces the last point of a full table.
void completeTable(mat::Curve& c, int32_t nmax, double limit, bool softening, std::string_view routine,
                   std::string_view idtext, std::string_view name) {
  std::string id = std::string(idtext) + std::string(name);
  if (softening) WRNMLD(5, routine, id);
  const int32_t n = c.n;
  if (n > 1 && c.phi[n - 1] < limit && std::fabs(c.phi[n - 1] - c.phi[n - 2]) > 1e-5) {
    const double p0 = c.phi[n - 2], s0 = c.sig[n - 2];
    const double s = s0 + (5.0 - p0) * (c.sig[n - 1] - s0) / (c.phi[n - 1] - p0);
    const int32_t k = n == nmax ? n : n + 1;
    c.phi[k - 1] = 5.0;
    c.sig[k - 1] = s;
    c.n = k;
    WRNMLD(6, routine, id);
    WRNMLD(1, routine, " LAST PAIR OF VALUES:  PHI=" + fmt::F(5.0, 8, 2) + ",  SIGMA=" + fmt::F(s, 8, 2));
  }
}

// Values of a sampled law that no flow curve may have.
void checkSampled(const mat::Curve& c, std::string_view routine, std::string_view idtext) {
  if (c.n > 0 && !(c.sig[0] > 0.0)) EINFEH(81, routine, std::string(idtext) + "sigma");
  for (int32_t i = 0; i < c.n; ++i)
    if (!(c.sig[i] >= 0.0) || !std::isfinite(c.sig[i])) EINFEH(81, routine, std::string(idtext) + "sigma");
}

// Pairs of a table: N read from the law card (flow curve) or its own card (model 5).
void readPairs(mat::Curve& c, int32_t n, int32_t nmax, bool firstChecks, bool& softening,
               std::string_view routine, std::string_view idtext) {
  const std::string id(idtext);
  if (n < 1) EINFEH(7, routine, "1");
  if (n > nmax) EINFEH(80, routine, id + fmt::I(n, 3) + " >" + fmt::I(nmax, 3));
  softening = false;
  for (int32_t i = 1; i <= n; ++i) {
    double v[2];
    readReals(2, v);
    if (v[0] < 0.0) EINFEH(81, routine, id + "phi");
    if (v[1] < 0.0 || (i == 1 && !firstChecks && v[1] == 0.0)) EINFEH(81, routine, id + "sigma");
    if (i == 1 && firstChecks) {
      if (v[0] != 0.0) EINFEH(245, routine, id);
      if (v[1] == 0.0) EINFEH(246, routine, id);
    }
    if (i > 1) {
      if (v[1] < c.sig[i - 2]) softening = true;
      if (v[0] - c.phi[i - 2] < 1e-5) EINFEH(82, routine, id);
    }
    c.phi[i - 1] = v[0];
    c.sig[i - 1] = v[1];
  }
  c.n = n;
}

// The common flow curve: caption card, law card, pairs of a table.
// The warnings carry blank texts for the r-value form of model 1.
mat::Curve readFlowCurve(int32_t nmax, std::string_view idtext, std::string_view name, bool blankWarnings = false) {
  const std::string_view wid = blankWarnings ? std::string_view{} : idtext;
  const std::string_view wname = blankWarnings ? std::string_view{} : name;
  LININT("A78   ");
  std::string card(cardState().card());
  if (!contains(card, "MITTLERE FLIESSKURVE") && !contains(card, "MIDDLE YIELD CURVE"))
    EINFEH(5, "RYLDCRV", "MIDDLE YIELD CURVE");
  LININT("A78   ");
  card = std::string(cardState().card());
  mat::Curve c;
  bool softening = false;
  double p[4] = {};
  if (contains(card, "LINEAR")) {
    LINREP("A     E10.0 E10.0 ");
    DBLVEC(2, p);
    c = mat::sampleLaw(mat::Law::Linear, p);
  } else if (contains(card, "SWIFT") || contains(card, "KRUPKOWSKI")) {
    LINREP("A     E10.0 E10.0 E10.0 ");
    DBLVEC(3, p);
    if (HOOKE1.get() == 0.0) HOOKE1 = 210000.0;
    p[2] = mat::swiftOffset(p[0], p[1], p[2], HOOKE1.get());
    if (!std::isfinite(p[2])) EINFEH(81, "RYLDCRV", std::string(idtext) + "sigma");
    c = mat::sampleLaw(mat::Law::Swift, p);
  } else if (contains(card, "VOCE") || contains(card, "PALM")) {
    LINREP("A     E10.0 E10.0 E10.0 ");
    DBLVEC(3, p);
    c = mat::sampleLaw(mat::Law::Voce, p);
  } else if (contains(card, "HOCKET") || contains(card, "SHERBY")) {
    LINREP("A     E10.0 E10.0 E10.0 E10.0 ");
    DBLVEC(4, p);
    c = mat::sampleLaw(mat::Law::Hocket, p);
  } else if (contains(card, "GOSH")) {
    LINREP("A     E10.0 E10.0 E10.0 E10.0 ");
    DBLVEC(4, p);
    c = mat::sampleLaw(mat::Law::Gosh, p);
  } else {
    LINREP("I5    ");
    readPairs(c, INTFLD(1, -1), nmax, true, softening, "RYLDCRV", idtext);
    completeTable(c, nmax, 4.9, softening, "RYLDCRV", wid, wname);
    return c;
  }
  checkSampled(c, "RYLDCRV", idtext);
  for (int32_t i = 1; i < c.n; ++i)
    if (c.sig[i] < c.sig[i - 1]) softening = true;
  completeTable(c, nmax, 4.9, softening, "RYLDCRV", wid, wname);
  return c;
}

void builtinModel1() {
  SA1 = 0.8;
  SA2 = 55000.0;
  SA3 = -0.38;
  ZSNULL = 40000.0;
  WALZWK = 0.0;
  ALPHA1 = 9.0;
  ALPHA2 = 11.0;
  SB11 = 1.75;
  SB22 = 1.78;
  SB12 = -1.02;
  SBS12 = 2.43;
}

// Model 1 with r-values: the tensile values come from the curve's maximum of
// sigma / (1 + phi).
void model1FromCurve(const mat::Curve& c, double r0, double r45, double r90) {
  int32_t k = c.n;
  for (int32_t i = 2; i <= c.n; ++i)
    if (c.sig[i - 1] / (1.0 + c.phi[i - 1]) < c.sig[i - 2] / (1.0 + c.phi[i - 2])) {
      k = i - 1;
      break;
    }
  TensileData d{r0, r45, r90, c.sig[0], 100.0 * c.phi[k - 1], c.sig[k - 1], 0.0};
  fitHill(d, fmt::I(1, 3));
}

}  // namespace

namespace mat {

double swiftOffset(double c, double n, double e3, double e) {
  if (e3 == 0.0) return std::pow(e / c, 1.0 / (n - 1.0));
  if (e3 > 0.02) return std::pow(e3 / c, 1.0 / n);
  return e3;
}

Curve sampleLaw(Law law, const double* p) {
  Curve c;
  if (law == Law::Linear) {
    c.n = 2;
    c.phi[0] = 0.0;
    c.sig[0] = p[1];
    c.phi[1] = 5.0;
    c.sig[1] = p[1] + 5.0 * p[0];
    return c;
  }
  auto flow = [&](double phi) {
    switch (law) {
      case Law::Swift: return p[0] * std::pow(p[2] + phi, p[1]);
      case Law::Voce: return p[0] - p[2] * std::exp(-p[1] * phi);
      case Law::Hocket: return p[0] - p[2] * std::exp(-p[1] * std::pow(phi, p[3]));
      case Law::Gosh: return p[0] * std::pow(p[2] + phi, p[1]) - p[3];
      default: return 0.0;
    }
  };
  double phi = 0.0;
  for (int32_t i = 1; i <= kNpt; ++i) {
    c.phi[i - 1] = phi;
    c.sig[i - 1] = flow(phi);
    c.n = i;
    if (phi >= 4.95) break;
    phi += phi < 0.2 ? 0.01 : 0.1;
  }
  return c;
}

}  // namespace mat

void STPOLY() {
  double phi[25], sig[25];
  std::memcpy(phi, kSteelPhi, sizeof kSteelPhi);
  std::memcpy(sig, kSteelSig, sizeof kSteelSig);
  phi[24] = 5.0;
  sig[24] = 735.3645;
  setTable(phi, sig, 25);
}

void RYLDCRV(int32_t model, int32_t mode, int32_t nmax, std::string_view idtext, std::string_view name) {
  TraceScope trace("RYLDCRV");
  if (mode != 0) {
    WALZWK = 0.0;
    switch (model) {
      case 1: builtinModel1(); break;
      case 7:
        vars::realVar("MATHIL48:R00") = 1.97;
        vars::realVar("MATHIL48:R45") = 1.55;
        vars::realVar("MATHIL48:R90") = 1.83;
        setTable(kSteelPhi, kSteelSig, 24);
        break;
      case 8:
        vars::realVar("MATBAR89:R00") = 0.7;
        vars::realVar("MATBAR89:R45") = 0.472;
        vars::realVar("MATBAR89:R90") = 0.838;
        vars::realVar("MATBAR89:M") = 8.0;
        setTable(kAluPhi, kAluSig, 30);
        break;
      case 9:
        vars::realVar("MATBAN03:R00") = 0.7;
        vars::realVar("MATBAN03:R45") = 0.472;
        vars::realVar("MATBAN03:R90") = 0.838;
        RBI = 1.1;
        vars::realVar("MATBAN03:M") = 8.0;
        Y00 = 99.5;
        Y45 = 111.6;
        Y90 = 104.7;
        YBI = 110.0;
        setTable(kAluPhi, kAluSig, 30);
        break;
      default: break;
    }
    return;
  }
  double v[6];
  switch (model) {
    case 9:
      readReals(6, v);
      WALZWK = v[0];
      vars::realVar("MATBAN03:R00") = v[1];
      vars::realVar("MATBAN03:R45") = v[2];
      vars::realVar("MATBAN03:R90") = v[3];
      RBI = v[4];
      vars::realVar("MATBAN03:M") = v[5];
      readReals(4, v);
      Y00 = v[0];
      Y45 = v[1];
      Y90 = v[2];
      YBI = v[3];
      toWorkingTable(readFlowCurve(nmax, idtext, name));
      return;
    case 8:
      readReals(5, v);
      WALZWK = v[0];
      vars::realVar("MATBAR89:R00") = v[1];
      vars::realVar("MATBAR89:R45") = v[2];
      vars::realVar("MATBAR89:R90") = v[3];
      vars::realVar("MATBAR89:M") = v[4];
      toWorkingTable(readFlowCurve(nmax, idtext, name));
      return;
    case 7: {
      LININT("A78   ");
      const bool tensor = cardState().card().substr(0, 11) == "HILL-TENSOR";
      if (tensor) {
        readReals(5, v);
        WALZWK = v[0];
        SB11 = v[1];
        SB22 = v[2];
        SB12 = v[3];
        SBS12 = v[4];
        vars::realVar("MATHIL48:R00") = 0.0;
        vars::realVar("MATHIL48:R45") = 0.0;
        vars::realVar("MATHIL48:R90") = 0.0;
      } else {
        readReals(4, v);
        WALZWK = v[0];
        vars::realVar("MATHIL48:R00") = v[1];
        vars::realVar("MATHIL48:R45") = v[2];
        vars::realVar("MATHIL48:R90") = v[3];
        SB11 = 0.0;
        SB22 = 0.0;
        SB12 = 0.0;
        SBS12 = 0.0;
      }
      toWorkingTable(readFlowCurve(nmax, idtext, name));
      return;
    }
    case 1: {
      LININT("A78   ");
      std::string card(cardState().card());
      if (contains(card, "R-WERTE") || contains(card, "R-VALUES")) {
        readReals(4, v);
        const double r0 = v[1], r45 = v[2], r90 = v[3];
        mat::Curve c = readFlowCurve(nmax, idtext, name, true);
        model1FromCurve(c, r0, r45, r90);
        NWPAAR = 0;
        return;
      }
      LINREP(descriptor(5));
      DBLVEC(5, v);
      SA1 = v[0];
      SA2 = v[1];
      SA3 = v[2];
      ZSNULL = v[3];
      WALZWK = v[4];
      readReals(6, v);
      ALPHA1 = v[0];
      ALPHA2 = v[1];
      SB11 = v[2];
      SB22 = v[3];
      SB12 = v[4];
      SBS12 = v[5];
      return;
    }
    default: return;
  }
}

void RNMBL5(int32_t nmax, std::string_view idtext, std::string_view name) {
  TraceScope trace("RNMBL5");
  LININT("I5    ");
  mat::Curve c;
  bool softening = false;
  readPairs(c, INTFLD(1, -1), nmax, false, softening, "RNMBL5", idtext);
  completeTable(c, nmax, 5.0, softening, "RNMBL5", idtext, name);
  toWorkingTable(c);
}

void fitHill(const TensileData& d, std::string_view gtypText) {
  double r0 = d.r0, r90 = d.r90;
  if (std::fabs(d.angle - 90.0) <= 0.001) {
    std::swap(r0, r90);
    rio::writeLine(6, " ABHILL: WALZWK " + fmt::listReal(d.angle));
  }
  const double n = std::log(1.0 + d.ag / 100.0);
  const double target = d.rm / d.rp02;
  const double c = std::exp(-n);
  double x = n * std::pow(d.rp02 / d.rm, 1.0 / n) / 2.718281828459045 + n;
  bool converged = false;
  for (int it = 0; it < 50; ++it) {
    const double w = n / x;
    const double b = c * std::pow(1.0 - w, -x);
    if (std::fabs(b - target) < 1e-10) {
      converged = true;
      break;
    }
    x -= (b - target) / ((-std::log(1.0 - w) - n / (x - n)) * b);
  }
  if (!converged) FEHMLD(34, "ABHILL", gtypText);
  const double q = x / (x + 1.0);
  ZSNULL = d.rp02 * d.rp02;
  SA3 = -2.0 * q;
  SA2 = d.rp02 / (q - n * (1.0 - q));
  const double sb12 = -r0 / (1.0 + r0);
  SB12 = sb12;
  SBS12 = (d.r45 + 0.5) * (r0 + r90) / (r90 * (1.0 + r0));
  SB22 = -sb12 * (1.0 + r90) / r90;
  SA1 = 1.0;
  ALPHA1 = 0.0;
  ALPHA2 = 0.0;
  SB11 = 1.0;
  WALZWK = 0.0;
}

void ABHILL(int32_t mtyp, int32_t gtyp) {
  TraceScope trace("ABHILL");
  auto v = [gtyp](int k) { return mat::MDIR.get(gtyp, k); };
  if (mtyp == 1) {
    fitHill({v(3), v(4), v(5), v(6), v(7), v(8), v(10)}, fmt::I(gtyp, 3));
  } else if (mtyp == 4) {
    const double a3 = v(3);
    A3 = a3;
    const double a1 = std::pow(v(5), 1.0 / a3);
    A1 = a1;
    A2 = std::pow(v(4), 1.0 / a3) - a1;
    WALZWK = 0.0;
  }
  HOOKE1 = v(1);
  HOOKE2 = v(2);
  rio::writeLine(6, " NOMBLS: HOOKE1, HOOK2 " + fmt::listReal(v(1)) + fmt::listReal(v(2)));
}

}  // namespace kovran
