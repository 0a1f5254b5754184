// Element groups, cross sections and the face-node shell check of the body file.
#include "Input/job/element_groups.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Input/job/listing_lines.h"
#include "Input/job/set_lists.h"
#include "Input/materials/library_block.h"
#include "Model/element_traits.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/card_state.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kMaxCalibration = 99;

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

std::string text() { return std::string(cardState().text()); }
std::string card() { return std::string(cardState().card()); }

// A value line: label, ": " in column 58, the count in eight columns behind five blanks.
void countLine(int32_t unit, std::string_view label, int64_t n) {
  rio::writeLine(unit, padded(" " + std::string(label), 57) + ":      " + fmt::I(n, 8));
}

// Key line of a head block; returns its count.
int32_t keyLine(int32_t block, const char* routine) {
  if (block == 1) {
    LININT("A14   I5    ");
    const std::string t = text();
    if (!startsWith(t, "ELEMENTGRUPPEN") && !startsWith(t, "ELEMENT GROUPS")) EINFEH(4, routine, "ELEMENT GROUPS");
  } else {
    LININT("A0    I5    ");
    const std::string t = text();
    if (!startsWith(t, "QUERSCHNITT") && !startsWith(t, "CROSS SECTION")) EINFEH(4, routine, "CROSS SECTION");
  }
  const int32_t n = INTFLD(1, 0);
  if (n < 0) EINFEH(53, routine, "NBLOCK=" + fmt::I(n, 5));
  // Each group takes two lines: the file must hold at least two characters a group.
  const int64_t left = rio::bytesLeft(cardState().currentUnit);
  if (left >= 0 && 2 * int64_t(n) > left) EINFEH(53, routine, "NBLOCK=" + fmt::I(n, 11));
  return n;
}

// The list card as the listing names it.
std::string listText(const std::string& c) {
  const size_t blank = c.find(' ');
  if (c.find('(') != std::string::npos) {
    const size_t close = c.find(')');
    const size_t end = std::max(blank == std::string::npos ? c.size() : blank, close + 1);
    return c.substr(0, std::min(end, c.size()));
  }
  return c.substr(0, blank == std::string::npos ? c.size() : blank + 1) + "(ALL)";
}

// Number within its set and the set name of a deformable element, as the error texts
// take them (eight columns, then the name).
std::string elementText(int32_t e, size_t nameLength) {
  int32_t set = 0, user = e;
  std::string name;
  if (findElementSet(e, 1, set, user)) GSETNAM(name, set, 1, int32_t(nameLength));
  return fmt::I(user, 8) + padded(name, nameLength);
}

// Element list of a group card pair into ElemD1; returns the count.
int32_t readElements() {
  const int32_t nakel = NAKEL.get();
  const FieldView<int32_t> buffer = tempIntField(tfld::ElemD1);
  int32_t count = 0;
  SNLELM(buffer.span(), std::min<int32_t>(nakel, int32_t(buffer.size())), count, 1);
  return count;
}

}  // namespace

void UEBKOP() {
  MATLIB0();
  ELEGRP0(1);
  ELEGRP0(2);
}

void ELEGRP0(int32_t block) {
  const int32_t n = keyLine(block, "ELEGRP0");
  for (int64_t k = 0; k < 2 * int64_t(n); ++k) LININT("A78");
}

void RKOPDEF(int32_t unit) {
  const int32_t nakel = std::max(NAKEL.get(), 1);
  TDAFL(0, tfld::ElemD1, nakel, 1);
  RDAFL(5, rfld::ElemThickness, nakel, 1);
  LINRWD();
  LININT("A78");
  if (MATLES.get()) INPLIB(1, unit);
  ELEGRP1(unit);
  RCSECT1(unit);
  TDAFL(0, tfld::ElemD1, 1, 1);
}

void ELEGRP1(int32_t unit) {
  const int32_t nakel = NAKEL.get();
  const FieldView<int32_t> mtyp = intField(ifld::TrimI4), gtyp = intField(ifld::TrimI9);
  for (int32_t e = 1; e <= nakel; ++e) mtyp(e) = gtyp(e) = 0;
  const int32_t groups = keyLine(1, "ELEGRP1");
  listing::head(unit, "ELEMENTGRUPPEN (AUS t51-DATEI)");
  rio::writeLine(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  countLine(unit, "DER ELEMENTGRUPPEN", groups);
  bool twice = false;
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t n = readElements();
    const std::string listed = listText(card());
    if (groups > 1) listing::empty(unit);
    listing::line(unit, "ELEMENTGRUPPE   : " + listed);
    LININT("I5    I5    I5    ");
    const int32_t model = INTFLD(1, 0);
    int32_t calibration = INTFLD(2, 0);
    if (calibration == 0) calibration = model;
    if (INTFLD(3, 0) != 0) ENGFLG = true;
    // The calibration number indexes the material tables of 1..99.
    if (calibration < 1 || calibration > kMaxCalibration) EINFEH(64, "ELEGRP1", fmt::I(calibration, 8));
    if (model < 1 || model > MXMATY.get()) EINFEH(65, "ELEGRP1", fmt::I(model, 8) + fmt::I(MXMATY.get(), 4));
    listing::line(unit, "MATERIAL-MODELL : " + fmt::I(model, 5));
    listing::line(unit, "ABGLEICH-NUMMER : " + fmt::I(calibration, 5));
    const FieldView<int32_t> list = tempIntField(tfld::ElemD1);
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t e = list(k);
      if (mtyp(e) != 0 || gtyp(e) != 0) {
        FEHMLD(17, "ELEGRP1", elementText(e, 32));
        twice = true;
      }
      mtyp(e) = model;
      gtyp(e) = calibration;
    }
  }
  if (twice) FEHMLD(-1, "ELEGRP1", " ");
  bool missing = false;
  for (int32_t e = 1; e <= nakel; ++e)
    if (mtyp(e) == 0 || gtyp(e) == 0) {
      FEHMLD(18, "ELEGRP1", elementText(e, 32));
      missing = true;
    }
  if (missing) FEHMLD(-1, "ELEGRP1", " ");
}

// The largest side of the box around the nodes read so far.
static double bodyExtent() {
  const FieldView<double> xyz = realField(rfld::NodeCoords);
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(xyz.rows()));
  double extent = 0.0;
  for (int32_t c = 1; c <= std::min<int32_t>(int32_t(xyz.cols()), 3); ++c) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int32_t n = 1; n <= nodes; ++n) {
      lo = std::min(lo, xyz(n, c));
      hi = std::max(hi, xyz(n, c));
    }
    if (nodes > 0) extent = std::max(extent, hi - lo);
  }
  return extent;
}

void RCSECT1(int32_t unit) {
  const int32_t nakel = NAKEL.get();
  const FieldView<double> thick = realField(rfld::ElemThickness);
  for (int32_t e = 1; e <= nakel; ++e) thick(e) = 0.0;
  const int32_t groups = keyLine(2, "RCSECT1");
  listing::head(unit, "QUERSCHNITT (AUS t51-DATEI)");
  rio::writeLine(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  countLine(unit, "DER ELEMENTQUERSCHNITTE", groups);
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t n = readElements();
    const std::string listed = listText(card());
    if (groups > 1) listing::empty(unit);
    listing::line(unit, "DIE ELEMENTE : " + listed);
    LININT("E10.0 ");
    const double t = REAFLD(1, 0.0);
    if (t < 0.0001) EINFEH(66, "RCSECT1", fmt::E(t, 16, 8));
    // A sheet a thousand times thicker than the bodies are wide is no sheet: its
    // equations would only show as a zero pivot of the solver.
    if (const double extent = bodyExtent(); !(t <= 1e3 * extent) && extent > 0.0) {
      msgLine(" The thickness" + fmt::E(t, 16, 8) + " is more than 1000 times the extent" + fmt::E(extent, 16, 8) +
              " of the bodies.");
      EINFEH(66, "RCSECT1", fmt::E(t, 16, 8));
    }
    rio::writeLine(unit, padded(" ZUGEORDNETE ELEMENTDICKE", 57) + ": " + fmt::F(t, 13, 6));
    const FieldView<int32_t> list = tempIntField(tfld::ElemD1);
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t e = list(k);
      if (thick(e) >= 1e-07) EINFEH(67, "RCSECT1", elementText(e, 72));
      thick(e) = t;
    }
  }
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), conn = intField(ifld::ElemNodes);
  const FieldView<double> xyz = realField(rfld::NodeCoords);
  const double epsds = EPSDS.get();
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t t = type(e);
    const bool required = elementTraits(t).givenThickness;
    if (required && std::fabs(thick(e)) < epsds) EINFEH(68, "RCSECT1", fmt::I(t, 3) + elementText(e, 69));
    if (!required && thick(e) > epsds) EINFEH(69, "RCSECT1", fmt::I(t, 3) + elementText(e, 69));
  }
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t t = type(e);
    if (elementTraits(t).shape != ElementShape::Wedge6) continue;
    double p[6][3];
    for (int k = 0; k < 6; ++k)
      for (int c = 0; c < 3; ++c) p[k][c] = xyz(conn(e, k + 1), c + 1);
    double a[3], b[3], c[3], d[3], n1[3], n2[3], n[3], s[3];
    for (int i = 0; i < 3; ++i) {
      a[i] = p[1][i] - p[0][i];
      b[i] = p[2][i] - p[0][i];
      c[i] = p[4][i] - p[3][i];
      d[i] = p[5][i] - p[3][i];
    }
    mesh::cross3(a, b, n1);
    mesh::cross3(c, d, n2);
    for (int i = 0; i < 3; ++i) n[i] = n1[i] + n2[i];
    const double len = std::sqrt(mesh::dot3(n, n));
    if (len > 0)
      for (double& v : n) v /= len;
    for (int i = 0; i < 3; ++i) s[i] = (p[3][i] - p[0][i]) + (p[4][i] - p[1][i]) + (p[5][i] - p[2][i]);
    thick(e) = mesh::dot3(s, n) / 3.0;
  }
}

void RDEGVOL(int32_t elements, const std::string& name) {
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), conn = intField(ifld::ElemNodes);
  const FieldView<double> xyz = realField(rfld::NodeCoords);
  const int32_t rows = type.rows(), first = rows - elements + 1;
  const double eps2 = EPS2.get();
  const std::string setName = name.substr(0, name.find(' '));
  int32_t replaced = 0;
  for (int32_t e = first; e <= rows; ++e) {
    if (kindOf(type(e)) != ElementKind::FaceNodeTriangle && kindOf(type(e)) != ElementKind::GeneralTriangle)
      continue;
    int32_t node[6];
    for (int k = 0; k < 6; ++k) node[k] = conn(e, k + 1);
    double d[3];
    for (int k = 0; k < 3; ++k) {
      double s = 0;
      for (int c = 1; c <= 3; ++c) s += std::pow(xyz(node[k + 3], c) - xyz(node[k], c), 2);
      d[k] = std::sqrt(s);
    }
    if (d[0] <= eps2 || d[1] <= eps2 || d[2] <= eps2)
      FEHMLD(168, "RDEGVOL", "Set " + setName + ": Schoop shell element " + fmt::I(e - first + 1, 8));
    if (std::fabs(d[0] - d[1]) <= eps2 && std::fabs(d[0] - d[2]) <= eps2 && std::fabs(d[1] - d[2]) <= eps2) continue;
    const int32_t hexa[5] = {node[0], node[3], node[4], node[5], node[3]};
    for (int k = 0; k < 5; ++k) conn(e, 4 + k) = hexa[k];
    type(e) = IHEXA1.get();
    ++replaced;
  }
  if (replaced == 0) return;
  listing::empty(kListing);
  listing::line(kListing, "VERAENDERLICHE BLECHDICKE IN SET " + setName);
  listing::line(kListing, "ANZAHL DER DURCH DEGENERIERTE HEXA ERSETZTEN SCHALEN" + fmt::I(replaced, 8));
  LDEVOL = true;
  const int32_t mxelty = MXELTY.get(), source = SHELL3.get() ? 3 : 4, hexa = 6;
  for (int32_t m = 1; m <= MXMATY.get(); ++m) {
    const int64_t row = int64_t(m - 1) * mxelty;
    TYPSTD(row + hexa, 10) = TYPSTD(row + source, 10);
    TYPSTD(row + hexa, 17) = 0;
  }
  WRNMLD(2, "RDEGVOL", fmt::E(eps2, 13, 6) + fmt::I(replaced, 8) + setName);
}

}  // namespace kovran
