// Keyword 23: a rigid-body move of the blank in this block, given by three reference
// points and their three end points (coordinates, node positions, or a translation
// followed by a turn about an axis); RBMOV2 turns them into two frames.
#include <cmath>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rigtran.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::RealArray kRigma1{arrays::arrayAt("RIGTRAN:RIGMA1")}, kRigma2{arrays::arrayAt("RIGTRAN:RIGMA2")},
    kRigve1{arrays::arrayAt("RIGTRAN:RIGVE1")}, kRigve2{arrays::arrayAt("RIGTRAN:RIGVE2")};

std::string values(const double* v) { return pe(v[0]) + " " + pe(v[1]) + " " + pe(v[2]) + " "; }

// Label, a colon in column 30, the three values.
std::string pointLine(std::string_view label, const double* v) { return at(label, 30) + ":" + values(v); }
std::string numberedPoint(int32_t k, const double* v) { return pointLine(" KNOTENNUMMER " + fmt::I(k, 8), v); }

void readVector(double* v) {
  LININT("E10.0 E10.0 E10.0 ");
  for (int i = 0; i < 3; ++i) v[i] = REAFLD(i + 1, 0.0);
}

void setColumn(const arrays::RealArray& a, int j, const double* v) {
  for (int i = 1; i <= 3; ++i) a.set(i, j, v[i - 1]);
}

void readEndPoints(int32_t unit) {
  echo(unit, " KOORDINATEN DER ENDPOSITION : ");
  for (int k = 1; k <= 3; ++k) {
    double q[3];
    readVector(q);
    setColumn(kRigma2, k, q);
    echo(unit, numberedPoint(k, q));
  }
}

bool startsWith(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

}  // namespace

void RBMOV1(int32_t unit) {
  LININT("A     E10.0 ");
  const std::string word(cardState().text());
  const std::string card(cardState().card());
  RIGDEL = REAFLD(1, 0.0);
  RIGFLA = true;
  const std::string_view first7 = std::string_view(word).substr(0, 7);

  if (startsWith(word, "KNOTENLAGE") || startsWith(word, "NODE_POSITION") || first7 == "NODEPOS") {
    echoEmpty(unit);
    echo(unit, " TRANSFORMATIONEN MITTELS KOORDINATEN DEFINIERT.");
    echo(unit, realLine(" MAXIMALE ZULAESSIGE ABWEICHUNG", RIGDEL.get()));
    echoEmpty(unit);
    echo(unit, " KOORDINATEN IN DER REFERENZ :");
    for (int k = 1; k <= 3; ++k) {
      double p[3];
      readVector(p);
      setColumn(kRigma1, k, p);
      echo(unit, numberedPoint(k, p));
    }
    readEndPoints(unit);
  } else if (startsWith(word, "KNOTENNUMMER") || startsWith(word, "NODE_NUMBER") || first7 == "NODENUM") {
    echoEmpty(unit);
    echo(unit, " TRANSFORMATIONEN MITTELS KNOTENNUMMERN DEFINIERT.");
    LININT("I5    I5    I5    ");
    int32_t node[3];
    for (int k = 0; k < 3; ++k) {
      node[k] = INTFLD(k + 1, 0);
      // A node outside the mesh (a blank field gives 0) cannot carry a reference point.
      if (node[k] < 1 || node[k] > NAKKN.get()) EINFEH(211, "RBMOV1", fmt::I(node[k], 8));
    }
    echoEmpty(unit);
    echo(unit, " KOORDINATEN IN DER REFERENZ :");
    FieldView<double> coords = realField(rfld::NodeCoords), total = realField(rfld::DofR36);
    FieldView<int32_t> first = intField(ifld::NodeDofStart);
    for (int k = 1; k <= 3; ++k) {
      const int32_t n = node[k - 1];
      double p[3];
      for (int i = 1; i <= 3; ++i) p[i - 1] = coords(n, i) + total(first(n) + i);
      setColumn(kRigma1, k, p);
      echo(unit, numberedPoint(n, p));
    }
    readEndPoints(unit);
  } else if (startsWith(word, "TRANSLATE_ROTATE")) {
    echoEmpty(unit);
    echo(unit, " TRANSFORMATIONEN MITTELS TRANSLATION UND ROTATION UM EINE ACHSE DEFINIERT.");
    double t[3], c[3], a[3];
    readVector(t);
    echo(unit, pointLine(" TRANSLATION", t));
    readVector(c);
    echo(unit, pointLine(" ROTATIONSZENTRUM", c));
    readVector(a);
    if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] == 0.0) EINFEH(211, "RBMOV1", "ZERO AXIS");
    VECNRM(a, 3);
    echo(unit, pointLine(" ROTATIONSACHSE", a));
    LININT("E10.0 ");
    const double phi = REAFLD(1, 0.0);
    echo(unit, at(" ROTATIONSWINKEL", 30) + ":" + pe(phi) + " ");
    double r[9];
    DRE3X3(a, phi * PI.get() / 180.0, r);
    for (int k = 1; k <= 3; ++k) {
      double p[3], q[3];
      for (int i = 0; i < 3; ++i) {
        p[i] = c[i] - t[i] + (i == k - 2 ? 1.0 : 0.0);
        // End point k: C, C + R e1, C + R e2 (columns 1 and 2 of R).
        q[i] = c[i] + (k == 1 ? 0.0 : r[(k - 2) * 3 + i]);
      }
      setColumn(kRigma1, k, p);
      setColumn(kRigma2, k, q);
    }
  } else {
    EINFEH(211, "RBMOV1", card.substr(0, 12));
  }
}

void RBMOV2(int32_t unit) {
  double p[3][3], q[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      p[k][i] = kRigma1.get(i + 1, k + 1);
      q[k][i] = kRigma2.get(i + 1, k + 1);
    }
  for (int i = 1; i <= 3; ++i) {
    kRigve1.set(i, p[0][i - 1]);
    kRigve2.set(i, q[0][i - 1]);
  }
  double a1[3], a2[3], b1[3], b2[3];
  for (int i = 0; i < 3; ++i) {
    a1[i] = p[1][i] - p[0][i];
    a2[i] = p[2][i] - p[0][i];
    b1[i] = q[1][i] - q[0][i];
    b2[i] = q[2][i] - q[0][i];
  }
  const double eps = EPS3.get();
  auto square = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  for (const double* v : {a1, b1, a2, b2})
    if (eps > square(v)) FEHMLD(69, "RBMOV2", pe(eps));
  for (double* v : {a1, a2, b1, b2}) VECNRM(v, 3);
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  if (eps > 1.0 - std::abs(dot(a1, a2)) || eps > 1.0 - std::abs(dot(b1, b2))) FEHMLD(70, "RBMOV2", " ");

  auto frame = [&](const double* x, const double* y, const arrays::RealArray& m, std::string_view title) {
    double e3[3], e2[3];
    KREUZP(x, y, e3);
    VECNRM(e3, 3);
    KREUZP(e3, x, e2);
    VECNRM(e2, 3);
    const double* rows[3] = {x, e2, e3};
    for (int r = 1; r <= 3; ++r)
      for (int j = 1; j <= 3; ++j) m.set(r, j, rows[r - 1][j - 1]);
    echo(unit, at(title, 28) + "X : " + values(x));
    echo(unit, at("", 28) + "Y : " + values(e2));
    echo(unit, at("", 28) + "Z : " + values(e3));
  };
  echoEmpty(unit);
  frame(a1, a2, kRigma1, " LOKALES REFERENZ SYSTEM");
  frame(b1, b2, kRigma2, " LOKALES ENDPOSI. SYSTEM");
}

void RBMOVE(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " STARRKOERPERBEWEGUNG");
  echo(unit, " " + std::string(20, '-'));
  if (given == 1)
    LININT("A     I5    ");
  else
    clearGiven(1, 0);
  const int32_t b = INTFLD(1, 0);
  if (b < -1 || b > 1) EINFEH(211, "RBMOVE", " ");
  echoEmpty(unit);
  if (b == -1) {
    RIGFLA = false;
    echo(unit, " DIE WERTE FUER \"STARRKOERPERBEWEGUNG\" WERDEN GELOESCHT.");
  } else if (b == 0) {
    echo(unit, " DIE WERTE FUER \"STARRKOERPERBEWEGUNG\" WERDEN NICHT MODIFIZIERT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, intLine(" DER STARRKOERPERBEWEGUNG", 1));
    RBMOV1(unit);
    RBMOV2(unit);
  }
}

}  // namespace kovran
