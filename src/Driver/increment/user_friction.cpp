// The per-node data of the user-defined friction models 3 and 4.
#include "Driver/increment/user_friction.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

UserFrictionRoutine& installed() {
  static UserFrictionRoutine routine = nullptr;
  return routine;
}

int32_t nodeCount() { return std::max(NAKKN.get(), 0); }

// The nodes' positions at the increment's end: NodeCoords + DofR36 + DofIncrDisp.
struct Positions {
  FieldView<double>::Pinned coords = realField(rfld::NodeCoords).pinned(), total = realField(rfld::DofR36).pinned(),
                            incr = realField(rfld::DofIncrDisp).pinned();
  FieldView<int32_t>::Pinned start = intField(ifld::NodeDofStart).pinned();
  void operator()(int32_t t, double x[3]) const {
    const int64_t k = start(t);
    for (int c = 0; c < 3; ++c) x[c] = coords(t, c + 1) + total(k + c + 1) + incr(k + c + 1);
  }
};

double triangleArea(const double p[3], const double q[3], const double r[3]) {
  const double a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, b[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2.0;
}

void midpoint(const double a[3], const double b[3], double m[3]) {
  for (int c = 0; c < 3; ++c) m[c] = (a[c] + b[c]) / 2.0;
}

// The facet a node's friction counts on: the holder model's, else the one it touches.
struct FrictionFacets {
  FieldView<int32_t>::Pinned holder = intField(ifld::NodeI69).pinned(), faces = intField(ifld::NodeContactFaces).pinned();
  bool useHolder = IFKB.get() > 0;
  int32_t operator()(int32_t t) const {
    if (useHolder && holder.size() >= t && holder(t) > 0) return holder(t);
    return faces.rows() >= t ? faces(t, 1) : 0;
  }
};

// A set's name for the table: up to its first blank, at most 10 characters.
std::string shortName(int32_t set, int32_t category) {
  if (set < 1) return "";
  std::string name;
  GSETNAM(name, set, category, kSetNameLength);
  return nameToBlank(name).substr(0, 10);
}

void header(int32_t unit, const std::string& title, size_t underline) {
  rio::writeLine(unit, "");
  rio::writeLine(unit, "");
  rio::writeLine(unit, title);
  rio::writeLine(unit, " " + std::string(underline, '-'));
  rio::writeLine(unit, "");
}

void columnHeads(int32_t unit) {
  rio::writeLine(unit, std::string(4, ' ') + "KNOTEN" + std::string(2, ' ') + "SET" + std::string(12, ' ') + "PATCH" +
                           std::string(2, ' ') + "WERKZEUG" + std::string(6, ' ') + "DRUCKSPANNUNG" +
                           std::string(6, ' ') + "REIBWEG");
  rio::writeLine(unit, "");
}

}  // namespace

UserFrictionRoutine setUserFriction(UserFrictionRoutine routine) {
  const UserFrictionRoutine old = installed();
  installed() = routine;
  return old;
}

void FLAN3K(const double x1[3], const double x2[3], const double x3[3], double q[3]) {
  const double third = triangleArea(x1, x2, x3) * 2.0 / 6.0;
  q[0] = q[1] = q[2] = third;
}

void FLAN4K(const double x1[3], const double x2[3], const double x3[3], const double x4[3], double q[4]) {
  double m12[3], m23[3], m34[3], m41[3], c[3];
  midpoint(x1, x2, m12);
  midpoint(x2, x3, m23);
  midpoint(x3, x4, m34);
  midpoint(x4, x1, m41);
  for (int k = 0; k < 3; ++k) c[k] = (m12[k] + m23[k] + m34[k] + m41[k]) / 4.0;
  q[0] = triangleArea(x1, m41, m12) + triangleArea(c, m41, m12);
  q[1] = triangleArea(x2, m12, m23) + triangleArea(c, m12, m23);
  q[2] = triangleArea(x3, m23, m34) + triangleArea(c, m23, m34);
  q[3] = triangleArea(x4, m34, m41) + triangleArea(c, m34, m41);
}

void FLAKNO(std::span<double> area) {
  std::fill(area.begin(), area.end(), 0.0);
  const FieldView<int32_t>::Pinned faces = intField(ifld::FaceI68).pinned();
  if (faces.cols() < 4) return;
  const Positions position;
  const int32_t n = nodeCount();
  auto valid = [n](int32_t v) { return v >= 1 && v <= n; };
  for (int64_t f = 1; f <= faces.rows(); ++f) {
    const int32_t v[4] = {faces(f, 1), faces(f, 2), faces(f, 3), faces(f, 4)};
    if (!valid(v[0]) || !valid(v[1]) || !valid(v[2])) continue;
    double x[4][3];
    for (int c = 0; c < 3; ++c) position(v[c], x[c]);
    if (v[3] <= 0) {
      double q[3];
      FLAN3K(x[0], x[1], x[2], q);
      for (int c = 0; c < 3; ++c) area[size_t(v[c] - 1)] += q[c];
    } else if (valid(v[3])) {
      position(v[3], x[3]);
      double q[4];
      FLAN4K(x[0], x[1], x[2], x[3], q);
      for (int c = 0; c < 4; ++c) area[size_t(v[c] - 1)] += q[c];
    }
  }
}

void REIDRU(std::span<const double> area, std::span<double> pressure, std::span<double> total,
            std::span<double> increment, std::span<double> normal) {
  const int32_t n = nodeCount();
  using IntPinned = FieldView<int32_t>::Pinned;
  using RealPinned = FieldView<double>::Pinned;
  const IntPinned start = intField(ifld::NodeDofStart).pinned(), holder = intField(ifld::NodeI69).pinned(),
                  faces = intField(ifld::NodeContactFaces).pinned();
  const RealPinned incr = realField(rfld::DofIncrDisp).pinned(), r36 = realField(rfld::DofR36).pinned(),
                   res = realField(rfld::DofR45).pinned(), holderForce = realField(rfld::NodeR68).pinned(),
                   facetNormal = realField(rfld::FieldR62).pinned();
  const double naklos = NAKLOS.get();
  const int32_t halves = NHBEID.get();
  std::fill(pressure.begin(), pressure.end(), 0.0);
  std::fill(normal.begin(), normal.end(), 0.0);
  for (int32_t t = 1; t <= n; ++t) {
    const int64_t k = start(t);
    const double a = area[size_t(t - 1)];
    const int32_t facet = faces.rows() >= t ? faces(t, 1) : 0;
    double p = 0.0;
    if (IFKB.get() > 0 && holder.size() >= t && holder(t) > 0)
      p = halves != 0 ? holderForce(t) / (halves * a) : 0.0;
    else if (facet != 0)
      p = std::max(-res(k + 1), naklos) / a;
    // A node without area has no pressure (never an infinity for the user routine).
    pressure[size_t(t - 1)] = a > 0.0 && std::isfinite(p) ? p : 0.0;
    for (int c = 0; c < 3; ++c) {
      const size_t i = size_t(t - 1) + size_t(c) * size_t(n);
      total[i] = r36(k + c + 1) + incr(k + c + 1);
      increment[i] = incr(k + c + 1);
      if (facet != 0) normal[i] = -facetNormal(std::abs(facet), c + 1);
    }
  }
}

void REIWEG(std::span<double> slip, std::span<double> velocity) {
  const int32_t n = nodeCount();
  const FieldView<int32_t>::Pinned start = intField(ifld::NodeDofStart).pinned(), toolOf = intField(ifld::PatchI67).pinned();
  const FieldView<double>::Pinned incr = realField(rfld::DofIncrDisp).pinned(), frames = realField(rfld::NodeFrames).pinned();
  const FrictionFacets frictionFacet;
  const double dzeit = DZEIT.get();
  std::fill(slip.begin(), slip.end(), 0.0);
  std::fill(velocity.begin(), velocity.end(), 0.0);
  for (int32_t t = 1; t <= n; ++t) {
    const int32_t f = frictionFacet(t);
    if (f <= 0) continue;
    const int32_t s = toolOf(f);
    // The tool's own move of the increment, as the friction forces take it.
    double w[3] = {0.0, 0.0, 0.0};
    if (s >= 1) {
      for (int c = 0; c < 3; ++c) w[c] = WSTAR.get(s, c + 1);
      if (kind::rotating(BSTAR(s))) ROTPKT(s, f, dzeit, w);
    }
    const int64_t k = start(t);
    const double d[3] = {incr(k + 1) - w[0], incr(k + 2) - w[1], incr(k + 3) - w[2]};
    double e[9];
    friction::nodeAxes(frames, t, e);
    const double a = e[3] * d[0] + e[4] * d[1] + e[5] * d[2], b = e[6] * d[0] + e[7] * d[1] + e[8] * d[2];
    slip[size_t(t - 1)] = std::sqrt(a * a + b * b);
    for (int c = 0; c < 3; ++c)
      velocity[size_t(t - 1) + size_t(c) * size_t(n)] = dzeit != 0.0 ? d[c] / dzeit : 0.0;
  }
}

void USREIB(const UserFrictionNodes& nodes) {
  const FieldView<double>::Pinned force = realField(rfld::NodeR121).pinned(), path = realField(rfld::NodeR122).pinned();
  const int32_t n = std::min<int32_t>(nodes.nodes, int32_t(std::min(force.rows(), path.rows())));
  for (int32_t t = 1; t <= n; ++t) {
    const size_t i = size_t(t - 1);
    force(t) = nodes.pressure[i] * nodes.area[i];
    path(t) += nodes.slip[i];
  }
  if (INKI.get() % 3 != 0) return;
  const int32_t unit = kListing;
  header(unit, " AUSGABE DER USER-REIBROUTINE", 28);
  rio::writeLine(unit, " AUSGABE FUER KONTAKTKNOTEN");
  rio::writeLine(unit, "");
  columnHeads(unit);
  const FieldView<int32_t>::Pinned faces = intField(ifld::NodeContactFaces).pinned();
  for (int32_t t = 1; t <= nodes.nodes && t <= faces.rows(); ++t) {
    const int32_t f = faces(t, 1);
    if (f <= 0) continue;
    int32_t body = 0, node = 0, tool = 0, patch = 0;
    QSETNOD(body, node, t, 1);
    QSETELM(tool, patch, f, 2);
    rio::writeLine(unit, fmt::I(node, 10) + "  " + shortName(body, 1) + "   " + fmt::I(patch, 10) + "  " +
                             shortName(tool, 2) + std::string(9, ' ') + fmt::PE(nodes.pressure[size_t(t - 1)], 11, 4) +
                             "    " + fmt::PE(t <= path.rows() ? path(t) : 0.0, 11, 4));
  }
}

void WKLSET() {
  TraceScope trace("WKLSET");
  const int32_t n = nodeCount();
  const size_t one = size_t(n), three = 3 * size_t(n);
  // The seven quantities live for this call only.
  std::vector<double> pressure(one), slip(one), area(one), velocity(three), total(three), increment(three),
      normal(three);
  FLAKNO(area);
  REIDRU(area, pressure, total, increment, normal);
  REIWEG(slip, velocity);
  const UserFrictionNodes nodes{n, pressure, slip, area, velocity, total, increment, normal};
  if (installed())
    installed()(nodes);
  else
    USREIB(nodes);
}

void REIBAU(int32_t unit) {
  if (INKI.get() % 5 != 0) return;
  header(unit, " AUSGABE USER-DEFINIERTE REIBUNG FUER INKREMENT : " + fmt::I(INKI.get(), 8), 49);
  columnHeads(unit);
}

}  // namespace kovran
