// Choice of the stabilisation against rigid-body motion.
#include "Driver/equations/stabilisation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/equations/element_sort.h"
#include "Model/element_traits.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray FHAUPT{arrays::arrayAt("INCITER:FHAUPT")}, VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")},
    FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")}, BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")},
    CUPLED{arrays::arrayAt("WERKZEUG:CUPLED")}, TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};

constexpr int32_t kPointWeights = 20;  // the tenth real temporary field

double norm(const double* a) { return std::sqrt(mesh::dot3(a, a)); }

void listing(const std::string& s) { rio::writeLine(kListing, s); }
std::string at(std::string s, size_t col) {
  s.resize(col - 1, ' ');
  return s;
}

void node(int32_t n, double* x) {
  auto c = realField(rfld::NodeCoords);
  for (int32_t k = 0; k < 3; ++k) x[k] = c(n, k + 1);
}
double dist2(const double* a, const double* b) {
  double s = 0;
  for (int32_t k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}
// KNOTSB(2): the node farthest from KNOTSB(1) (the first of equal distances).
void farthestFromFirst() {
  double x1[3], far = -1;
  node(KNOTSB(1), x1);
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    double x[3];
    node(j, x);
    if (dist2(x, x1) > far) far = dist2(x, x1), KNOTSB(2) = j;
  }
}

// Prescribed directions of node n: their vectors into E, their number returned.
int32_t prescribed(int32_t n, double e[3][3]) {
  auto start = intField(ifld::NodeDofStart);
  auto free = intField(ifld::DofI18);
  auto trans = intField(ifld::NodeI49);
  const int32_t d = start(n), m = std::min(start(n + 1) - d, 3);
  const int32_t t = trans.size() >= NAKKN.get() ? trans(n) : 0;
  int32_t k = 0;
  for (int32_t i = 1; i <= m; ++i) {
    if (d + i > free.size() || free(d + i) != 0) continue;
    for (int32_t r = 0; r < 3; ++r) {
      if (t > 0) {
        auto f = realField(rfld::FieldR49);
        e[k][r] = f(t, 3 * (i - 1) + r + 1);
      } else {
        e[k][r] = r == i - 1 ? 1.0 : 0.0;
      }
    }
    ++k;
  }
  return k;
}

bool constrainedNode(int32_t n) {
  double e[3][3];
  return prescribed(n, e) > 0;
}

// Geometry, one lateral direction L.
void STBNGB(const double* d, const double* l, const double* top, bool& valid, bool& geo) {
  double n[3];
  mesh::cross3(d, l, n);
  const double ln = norm(n);
  for (double& v : n) v /= ln;
  KNOTSB(2) = 0;
  const double h = mesh::dot3(top, n);
  int32_t count = 0;
  double lo = 1e300, hi = -1e300, best = 1e300;
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    if (!constrainedNode(j)) continue;
    double x[3];
    node(j, x);
    const double v = mesh::dot3(x, n);
    ++count;
    lo = std::min(lo, v), hi = std::max(hi, v);
    if (std::fabs(v - h) < best) best = std::fabs(v - h), KNOTSB(1) = j;
  }
  if (count < 2)
    valid = false;
  else if (h <= lo || h >= hi)
    geo = false;
}

// Geometry, no lateral direction.
void STBNGF(const double* d, const double* top, bool& valid, bool& geo) {
  auto en = intField(ifld::ElemNodes);
  auto type = intField(ifld::ElemTypeCode);
  double g = 0;
  for (int32_t e = 1; e <= NAKEL.get(); ++e) {
    if (type(e) == 2 || type(e) == 5) {
      valid = false;
      return;
    }
    double p[3][3];
    for (int32_t j = 0; j < 3; ++j) node(en(e, j + 1), p[j]);
    g = std::max({g, dist2(p[0], p[1]), dist2(p[1], p[2]), dist2(p[0], p[2])});
  }
  double best = 1e300;
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    double x[3], r[3];
    node(j, x);
    for (int32_t k = 0; k < 3; ++k) r[k] = x[k] - top[k];
    const double a = mesh::dot3(r, d), q = std::sqrt(std::max(mesh::dot3(r, r) - a * a, 0.0));
    if (q < best) best = q, KNOTSB(1) = j;
  }
  if (best > std::sqrt(g)) {
    geo = false;
    return;
  }
  farthestFromFirst();
}

// Boundary conditions, one lateral direction.
void STBNBB(bool& valid) {
  double c[3] = {0, 0, 0};
  int32_t count = 0;
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    if (!constrainedNode(j)) continue;
    double x[3];
    node(j, x);
    for (int32_t k = 0; k < 3; ++k) c[k] += x[k];
    ++count;
  }
  if (count == 0) {
    valid = false;
    return;
  }
  for (double& v : c) v /= count;
  double best = 1e300;
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    if (!constrainedNode(j)) continue;
    double x[3];
    node(j, x);
    if (dist2(x, c) < best) best = dist2(x, c), KNOTSB(1) = j;
  }
  KNOTSB(2) = 0;
}

// No orientation: the weighted centroid of the elements.
void STBNBF(bool& valid) {
  auto en = intField(ifld::ElemNodes);
  auto type = intField(ifld::ElemTypeCode);
  auto w = realField(rfld::ElemR8);
  double c[3] = {0, 0, 0}, sw = 0, cu[3] = {0, 0, 0};
  // The centroid is summed in the order of input: the node nearest to it must not depend
  // on the element sort of the parallel assembly.
  const InputOrder order = InputOrder::current();
  for (int32_t p = 1; p <= NAKEL.get(); ++p) {
    const int32_t e = order.element(p);
    if (e < 1 || e > NAKEL.get()) continue;
    const int32_t t = type(e);
    int32_t g = 0;
    // The nodes of the solid and six-node shell cells and of the triangles.
    const ElementTraits& tr = elementTraits(t);
    if (tr.shape == ElementShape::Wedge6)
      g = 6;
    else if (tr.shape == ElementShape::Hex8 && !tr.shell)
      g = 8;
    else if (tr.shape == ElementShape::Tri3)
      g = 3;
    if (g == 0 || g > en.cols()) {
      valid = false;
      return;
    }
    double m[3] = {0, 0, 0};
    for (int32_t j = 1; j <= g; ++j) {
      double x[3];
      node(en(e, j), x);
      for (int32_t k = 0; k < 3; ++k) m[k] += x[k] / g;
    }
    const double we = w.size() >= NAKEL.get() ? w(e) : 1.0;
    for (int32_t k = 0; k < 3; ++k) c[k] += we * m[k], cu[k] += m[k];
    sw += we;
  }
  // Elements without weights count alike.
  for (int32_t k = 0; k < 3; ++k) c[k] = sw != 0.0 ? c[k] / sw : cu[k] / std::max(NAKEL.get(), 1);
  double best = 1e300;
  for (int32_t j = 1; j <= NAKKN.get(); ++j) {
    double x[3];
    node(j, x);
    if (dist2(x, c) < best) best = dist2(x, c), KNOTSB(1) = j;
  }
  farthestFromFirst();
}

// The node choice; false when the stabilisation is switched off.
bool STBNOD(bool geo, bool one, const double* d, const double* l, const double* top, bool& geoOut) {
  bool valid = true;
  if (geo) {
    if (one)
      STBNGB(d, l, top, valid, geo);
    else
      STBNGF(d, top, valid, geo);
    if (!valid) return false;
  }
  if (!geo) {
    if (one)
      STBNBB(valid);
    else
      STBNBF(valid);
    if (!valid) return false;
  }
  geoOut = geo;
  return true;
}

void off() {
  LAFLAG = false;
  FHFLAG = false;
  SPNLOS = 0.0;
}

}  // namespace

MainDirection STBDIR() {
  MainDirection m;
  int32_t lastMoving = 0, firstPlain = 0;
  bool none = false;
  for (int32_t t = 1; t <= NASSET.get(); ++t) {
    const int32_t kind = BSTAR(t);
    double v[3];
    if (kind == 0 || kind == 7) {
      for (int32_t k = 0; k < 3; ++k) v[k] = VSTAR.get(t, k + 1);
      if (!firstPlain) firstPlain = t;
    } else if (kind == 1 || kind == 2 || kind == 11 || kind == 12) {
      for (int32_t k = 0; k < 3; ++k) v[k] = FSOLL.get(t, k + 1);
    } else if (tools::kind::closing(kind)) {
      const double sign = CUPLED(t, 2) < 0 ? -1.0 : 1.0;
      for (int32_t k = 0; k < 3; ++k) v[k] = sign * VSTAR.get(t, k + 1);
      lastMoving = t;
    } else {
      continue;
    }
    const double lv = norm(v);
    if (lv <= 0.001 || none) continue;
    if (!m.found) {
      m.found = true;
      for (int32_t k = 0; k < 3; ++k) m.d[k] = v[k] / lv;
    } else if (std::fabs(mesh::dot3(v, m.d)) / lv < 0.9961947) {
      none = true;
    }
  }
  if (none) m.found = false;
  m.tool = lastMoving ? lastMoving : firstPlain;
  return m;
}

bool STBRBC(const double* d, bool& one, double* l) {
  one = false;
  for (int32_t n = 1; n <= NAKKN.get(); ++n) {
    double e[3][3];
    const int32_t k = prescribed(n, e);
    for (int32_t i = 0; i < k; ++i) {
      if (std::fabs(mesh::dot3(e[i], d)) >= 0.996195) continue;
      if (!one) {
        one = true;
        for (int32_t r = 0; r < 3; ++r) l[r] = e[i][r];
      } else if (std::fabs(mesh::dot3(e[i], l)) < 0.996195) {
        return false;
      }
    }
  }
  return true;
}

bool STBGEO(int32_t tool, const double* d, double* top) {
  auto pts = realField(rfld::ToolPointCoords);
  auto fac = intField(ifld::ToolFacetNodes);
  const int32_t p0 = TOSOLO(tool, 1), np = TOSOLO(tool, 2), f0 = TOSOLO(tool, 3), nf = TOSOLO(tool, 4);
  TDAFL(0, kPointWeights, std::max(pts.rows(), 1), 1);
  if (TRCBCK("STBGEO")) return false;
  auto w = tempRealField(kPointWeights);
  for (int32_t p = p0; p < p0 + np; ++p) w(p) = 0.0;
  double hmax = -1e10, hmin = 1e10, area = 0;
  for (int32_t k = 0; k < 3; ++k) top[k] = 0.0;
  for (int32_t f = f0; f < f0 + nf; ++f) {
    const int32_t c[3] = {fac(f, 1), fac(f, 2), fac(f, 3)};
    double x[3][3], e1[3], e2[3], n[3];
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t k = 0; k < 3; ++k) x[j][k] = pts(c[j], k + 1);
    for (int32_t k = 0; k < 3; ++k) e1[k] = x[1][k] - x[0][k], e2[k] = x[2][k] - x[0][k];
    mesh::cross3(e1, e2, n);
    const double ln = norm(n);
    if (!(ln > 1e-4) || mesh::dot3(n, d) / ln <= 0.087156) continue;
    area += ln / 2;
    for (int32_t j = 0; j < 3; ++j) {
      w(c[j]) += ln / 6;
      const double h = mesh::dot3(x[j], d);
      if (h > hmax) {
        hmax = h;
        for (int32_t k = 0; k < 3; ++k) top[k] = x[j][k];
      }
      hmin = std::min(hmin, h);
    }
  }
  double band = 0;
  const double lo = hmax - 0.1 * (hmax - hmin);
  for (int32_t p = p0; p < p0 + np; ++p) {
    double x[3];
    for (int32_t k = 0; k < 3; ++k) x[k] = pts(p, k + 1);
    const double h = mesh::dot3(x, d);
    if (h >= lo && h <= hmax) band += w(p);
  }
  TDAFL(0, kPointWeights, 1, 1);
  return area > 1e-4 && band / area >= 0.1;
}

void STBWAH() {
  TraceScope trace("STBWAH");
  off();
  if (SPFLAG.get() == 0 || MOOKO.get() == 0) return;
  const bool talk = IMELDE.get() >= 2;
  const MainDirection m = STBDIR();
  if (!m.found) {
    if (talk) {
      listing("");
      listing(" STABILISIERUNG: KEINE WERKZEUGHAUPTRICHUTNG GEFUNDEN.");
    }
    return;
  }
  FHFLAG = true;
  for (int32_t k = 0; k < 3; ++k) FHAUPT.set(k + 1, m.d[k]);
  if (talk) {
    listing("");
    listing(at(" STABILISIERUNG: ERMITTELTE WERKZEUGHAUPTRICHTUNG", 56) + " X: " + fmt::F(m.d[0], 13, 6));
    listing(at("", 56) + " Y: " + fmt::F(m.d[1], 13, 6));
    listing(at("", 56) + " Z: " + fmt::F(m.d[2], 13, 6));
  }
  SPNLOS = IFKD.get() > 0 || IFKE.get() > 0 ? 10.0 : 0.25;
  bool one = false;
  double l[3] = {0, 0, 0};
  if (!STBRBC(m.d, one, l)) {
    LAFLAG = false;
    if (talk) listing(" STABILISIERUNG: RANDBEDINGUNGEN VERHINDERN STARRRKOERPERBEWEGUNG.");
    return;
  }
  LAFLAG = true;
  double top[3] = {0, 0, 0};
  // Without an automatic tool there is no geometry to decide.
  const bool geo = m.tool > 0 && STBGEO(m.tool, m.d, top);
  if (TRCBCK("STBWAH")) return off();
  KNOTSB(1) = 0, KNOTSB(2) = 0;
  bool decided = false;
  if (!STBNOD(geo, one, m.d, l, top, decided)) return off();
  if (talk) {
    listing(" STABILISIERUNG: KNOTEN " + fmt::I(GENUMK(KNOTSB(1), 1), 7) + " VERHINDERT EINE STARRKOERPER-VERSCHIEBUNG.");
    if (KNOTSB(2) != 0)
      listing(" STABILISIERUNG: KNOTEN " + fmt::I(GENUMK(KNOTSB(2), 1), 7) + " VERHINDERT EINE STARRKOERPER-DREHUNG.");
    listing(decided ? " DIE STABILISIERUNG ORIENTIERT SICH AN DER GEOMETRIE DES AUTOMATISCHEN WERKZEUGES."
                    : " DIE STABILISIERUNG ORIENTIERT SICH AN DEN RANDBEDINGUNGEN.");
    UFLUSH(kListing);
  }
}

}  // namespace kovran
