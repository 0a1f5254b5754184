// Mandrel bending: the bending geometry file and the bend data of the core line.
#include "Input/load_steps/mandrel_bending.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Input/load_steps/echo_lines.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Model/tools/mandrel_tables.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/biegopt.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;
using namespace kovran::load_steps;

namespace {

constexpr int32_t kMaxParts = 50;

// L := |V|; U := V / L, (1, 0, 0) for a vector of no length.
double VNORMI(const double v[3], double u[3]) {
  const double l = std::sqrt(mesh::dot3(v, v));
  if (l > 1.0e-20) {
    for (int c = 0; c < 3; ++c) u[c] = v[c] / l;
  } else {
    u[0] = 1.0, u[1] = u[2] = 0.0;
  }
  return l;
}

void column(const arrays::RealArray& a, int32_t j, double v[3]) {
  for (int c = 0; c < 3; ++c) v[c] = a.get(c + 1, j);
}
void setColumn(const arrays::RealArray& a, int32_t j, const double v[3]) {
  for (int c = 0; c < 3; ++c) a.set(c + 1, j, v[c]);
}

std::string heads(std::initializer_list<std::pair<int, const char*>> columns) {
  std::string s;
  for (const auto& [blanks, name] : columns) s += std::string(size_t(blanks), ' ') + name;
  return s;
}

}  // namespace

void BIEGEN(int32_t unit, int32_t k) {
  TraceScope trace("BIEGEN");
  if (runState().mandrelDefined) EINFEH(227, "BIEGEN", " ");
  runState().mandrelDefined = true;
  DRNSET = k;
  TSTAR(k) = 0;
  BIEINP(unit, k);
  BIECHK(unit);
}

void BIEINP(int32_t unit, int32_t k) {
  TraceScope trace("BIEINP");
  echoEmpty(unit);
  echo(unit, " SETNAME DES DORNES : " + setName(k, 2).substr(0, 20));
  const word_t in = openUnitByName("IKBIEG");
  const int32_t previous = LINUNT();
  REAINI(int32_t(in));
  LININT("I10   ");
  const int32_t ndora = INTFLD(1, 0);
  if (ndora < 2 || ndora > kMaxParts) EINFEH(228, "BIEINP", fmt::I(kMaxParts, 8));
  NDORA = ndora;
  echo(unit, countLine(" ANZAHL DER DORNABSCHNITTE", ndora));
  echoEmpty(unit);
  echo(unit, " GEOMETRIE DER DORNSEELE AM ENDE DES BIEGENS");
  echoEmpty(unit);
  echo(unit, heads({{14, "X1"}, {12, "Y1"}, {12, "Z1"}, {12, "X2"}, {12, "Y2"}, {12, "Z2"}, {13, "R"}, {9, "ALPHA"}}));
  echoEmpty(unit);
  for (int32_t s = 1; s <= ndora; ++s) {
    const bool last = s == ndora;
    LININT(last ? "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 " : "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ");
    double v[8];
    for (int i = 0; i < (last ? 6 : 8); ++i) v[i] = REAFLD(i + 1, 0.0);
    for (int c = 1; c <= 3; ++c) {
      EDSA.set(c, s, v[c - 1]);
      EDSB.set(c, s, v[c + 2]);
    }
    std::string line = fmt::I(s, 6);
    for (int i = 0; i < (last ? 6 : 8); ++i) line += fmt::PE(v[i], 14, 6);
    if (!last) {
      EDSR.set(s, v[6]);
      EDSALP.set(s, v[7]);
      if (v[6] < 1.0e-5) EINFEH(229, "BIEINP", fmt::I(s, 8));
      if (v[7] < 1.0e-5) EINFEH(230, "BIEINP", fmt::I(s, 8));
    }
    echo(unit, line);
  }
  UNTCLS("IKBIEG", "KEEP");
  if (previous > 0) REAINI(previous);
  POSBIE = true;
}

void BIECHK(int32_t unit) {
  TraceScope trace("BIECHK");
  const int32_t ndora = std::clamp(NDORA.get(), 0, kMaxParts);
  for (int32_t s = 1; s <= ndora; ++s) {
    double a[3], b[3], d[3], e[3];
    column(EDSA, s, a);
    column(EDSB, s, b);
    for (int c = 0; c < 3; ++c) d[c] = b[c] - a[c];
    const double l = VNORMI(d, e);
    EDSLAB.set(s, l);
    setColumn(EDSEAB, s, e);
    // A NaN length is no length either.
    if (!(l >= 1.0e-7)) errorStop(74, "BIECHK", fmt::I(s, 8) + fmt::PE(l, 13, 6));
  }
  for (int32_t s = 1; s < ndora; ++s) {
    double e1[3], e2[3], t[3], n[3], mb[3], mc[3];
    column(EDSEAB, s, e1);
    column(EDSEAB, s + 1, e2);
    mesh::cross3(e1, e2, t);
    const double l = VNORMI(t, n);
    if (!(l >= 1.0e-7)) errorStop(75, "BIECHK", fmt::I(s, 8));
    setColumn(EDSEN, s, n);
    mesh::cross3(e1, n, mb);
    mesh::cross3(e2, n, mc);
    setColumn(EDSEMB, s, mb);
    setColumn(EDSEMC, s, mc);
    double bEnd[3], aNext[3], dd[3], g[3], m[3];
    column(EDSB, s, bEnd);
    column(EDSA, s + 1, aNext);
    for (int c = 0; c < 3; ++c) dd[c] = mc[c] - mb[c], g[c] = aNext[c] - bEnd[c];
    const double r = mesh::dot3(g, dd) / mesh::dot3(dd, dd);
    EDSR.set(s, r);
    for (int c = 0; c < 3; ++c) m[c] = bEnd[c] - r * mb[c];
    setColumn(EDSM, s, m);
    EDSALP.set(s, std::acos(std::clamp(mesh::dot3(mb, mc), -1.0, 1.0)));
  }
  echoEmpty(unit, 2);
  echo(unit, " KOORDINATEN DER KRUEMMUNGSMITTELPUNKTE UND DER KORRIGIERTEN DATEN");
  echoEmpty(unit);
  echo(unit, heads({{13, "M_X"}, {11, "M_Y"}, {11, "M_Z"}, {13, "R"}, {9, "ALPHA"}}));
  echoEmpty(unit);
  for (int32_t s = 1; s < ndora; ++s)
    echo(unit, fmt::I(s, 6) + fmt::PE(EDSM.get(1, s), 14, 6) + fmt::PE(EDSM.get(2, s), 14, 6) +
                   fmt::PE(EDSM.get(3, s), 14, 6) + fmt::PE(EDSR.get(s), 14, 6) +
                   fmt::PE(EDSALP.get(s) * 57.29577951308232, 14, 6));
}

}  // namespace kovran
