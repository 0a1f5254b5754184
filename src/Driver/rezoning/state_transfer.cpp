#include "Driver/rezoning/state_transfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/inverse_distance.h"
#include "Driver/rezoning/mesh_table.h"
#include "Driver/rezoning/new_node_links.h"
#include "Driver/rezoning/rezoning_counts.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_group.h"
#include "Model/mesh_points.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {


// False after error 41 when element numbers up to NAKEL lie beyond the state.
bool stateCovers(int64_t perElement, const char* routine) {
  if (int64_t(var::NAKEL) * perElement <= realField(rfld::ElemGroupState).size()) return true;
  FEHMLD(41, routine, routine);
  return false;
}

bool hasChildren(int32_t e) {
  const FieldView<int32_t> head = intField(ifld::RezI85);
  return e <= head.size() && head(e) > 0;
}

// Entries of a one-value-per-unknown field, skipped where the field is absent.
template <class T>
struct SystemEntries {
  FieldView<T> f;
  bool has(int64_t i) const { return i >= 1 && i <= f.size(); }
};

double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void normalise(double* v) {
  const double l = length(v);
  for (int k = 0; k < 3; ++k) v[k] = v[k] / l;
}

// A unit vector orthogonal to V (V not 0): V x the axis of its smallest component.
void orthogonal(const double* v, double* out) {
  int k = 0;
  for (int j = 1; j < 3; ++j)
    if (std::fabs(v[j]) < std::fabs(v[k])) k = j;
  double axis[3] = {0, 0, 0};
  axis[k] = 1.0;
  KREUZP(v, axis, out);
  normalise(out);
}

// The unit tangent at an end of the chord C whose normal is D: C without its part along D
// (0 where C runs along D or D is 0).
void endTangent(const double* c, const double* d, double* t) {
  const double dd = mesh::dot3(d, d), cd = dd > 0.0 ? mesh::dot3(c, d) / dd : 0.0;
  for (int k = 0; k < 3; ++k) t[k] = c[k] - cd * d[k];
  const double l = length(t);
  for (int k = 0; k < 3; ++k) t[k] = l > 0.0 ? t[k] / l : 0.0;
}

}  // namespace

void surfaceOffset(const double* a, const double* b, const double* da, const double* db, double* out) {
  double c[3], ta[3], tb[3];
  for (int k = 0; k < 3; ++k) c[k] = b[k] - a[k];
  endTangent(c, da, ta);
  endTangent(c, db, tb);
  const double l = length(c);
  for (int k = 0; k < 3; ++k) out[k] = 0.125 * l * (ta[k] - tb[k]);
}

namespace {

// New node X between A and B (final numbers): node data and its system entries.
void setNewNode(int32_t x, int32_t a, int32_t b, int32_t i49) {
  const FieldView<double> coords = realField(rfld::NodeCoords);
  for (int c = 1; c <= 3; ++c) coords(x, c) = 0.5 * (coords(a, c) + coords(b, c));
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  const int64_t sx = start(x), sa = start(a), sb = start(b);
  const SystemEntries<double> means[] = {{realField(rfld::DofTotalDisp)}, {realField(rfld::DofIncrDisp)},
                                         {realField(rfld::DofR36)}, {realField(rfld::DofDamping)}};
  const SystemEntries<int32_t> eqn{intField(ifld::DofEqnNo)}, free{intField(ifld::DofI18)};
  const SystemEntries<double> given{realField(rfld::DofR43)};
  for (int64_t j = 1; j <= dofs(x); ++j) {
    const int64_t ix = sx + j, ia = sa + j, ib = sb + j;
    for (const SystemEntries<double>& m : means)
      if (m.has(ix) && m.has(ia) && m.has(ib)) m.f(ix) = 0.5 * (m.f(ia) + m.f(ib));
    if (eqn.has(ix)) eqn.f(ix) = 1;
    if (!free.has(ix) || !free.has(ia) || !free.has(ib)) continue;
    if (free.f(ib) == -free.f(ia)) {
      if (given.has(ix) && given.has(ia) && given.has(ib)) given.f(ix) = 0.5 * (given.f(ia) + given.f(ib));
      free.f(ix) = 0;
    } else {
      free.f(ix) = 1;
    }
  }
  const FieldView<int32_t> n49 = intField(ifld::NodeI49), n50 = intField(ifld::NodeI50);
  if (x <= n50.size()) n50(x) = 0;
  if (x <= n49.size()) n49(x) = i49;
  const FieldView<double> frames = realField(rfld::NodeFrames);
  if (x <= frames.rows() && frames.cols() >= 9)
    for (int c = 1; c <= 9; ++c) frames(x, c) = (c == 1 || c == 5 || c == 9) ? 1.0 : 0.0;
}

// The new nodes without node pairs: (X, A, B) in final numbers, in creation order.
template <class F>
void forNewNodes(F&& f) {
  const FieldView<int32_t> map = intField(ifld::RezI94), ends = intField(ifld::RezI88);
  for (int32_t n = RezoningControl::nodesBefore + 1; n <= RezoningControl::nodesAfter; ++n)
    f(map(n), map(ends(n, 1)), map(ends(n, 2)));
}

}  // namespace

TransferLayout transferLayout() {
  const int32_t nblk = std::max(groupCount(), 1);
  const ElementGroup first(1);
  for (int32_t g = 2; g <= nblk; ++g)
    if (ElementGroup(g).type() != first.type()) errorStop(72, "REZINT", "");
  TransferLayout lay;
  lay.points = first.pointsPerLayer();
  lay.layers = first.layers();
  lay.values = int32_t(first.pointRecordLength());
  for (int32_t g = 2; g <= nblk; ++g) {
    const ElementGroup o(g);
    if (o.empty()) continue;
    if (o.pointsPerLayer() != lay.points || o.layers() != lay.layers) errorStop(94, "REZINT", "");
    lay.mixed = lay.mixed || o.model() != first.model();
  }
  return lay;
}

void newFrame(const double* a, const double* b, double* out) {
  double s1[3], s3[3], e1[3], e2[3];
  for (int k = 0; k < 3; ++k) s1[k] = a[k] + b[k], s3[k] = a[6 + k] + b[6 + k];
  if (length(s3) == 0.0) {
    if (length(a + 6) == 0.0)
      s3[0] = 0, s3[1] = 0, s3[2] = 1;
    else
      orthogonal(a + 6, s3);
  }
  KREUZP(s3, s1, e2);
  if (length(e2) == 0.0) orthogonal(s3, e2);
  KREUZP(e2, s3, e1);
  normalise(e1);
  normalise(e2);
  normalise(s3);
  for (int k = 0; k < 3; ++k) out[k] = e1[k], out[3 + k] = e2[k], out[6 + k] = s3[k];
}

void NEUKN1() {
  forNewNodes([](int32_t x, int32_t a, int32_t b) { setNewNode(x, a, b, 0); });
}

void NEUKN2() {
  const FieldView<int32_t> map = intField(ifld::RezI94), ends = intField(ifld::RezI88), slot = intField(ifld::RezI82);
  const FieldView<int32_t> n49 = intField(ifld::NodeI49);
  const int32_t nold = RezoningControl::nodesBefore / 2, points = RezoningControl::nodesAfter / 2;
  for (int32_t q = nold + 1; q <= points; ++q) {
    const int32_t pa = ends(q, 1), pb = ends(q, 2);
    for (int32_t s = 1; s <= 2; ++s) {
      const int32_t x = map(slot(2 * q - 2 + s)), a = map(slot(2 * pa - 2 + s)), b = map(slot(2 * pb - 2 + s));
      const int32_t va = a <= n49.size() ? n49(a) : 0, vb = b <= n49.size() ? n49(b) : 0;
      setNewNode(x, a, b, va != 0 && va == vb ? va : 0);
    }
  }
}

void NEUROT() {
  const FieldView<double> rot = realField(rfld::NodeRotations), dir = realField(rfld::NodeDirectors);
  if (rot.cols() < 9 || dir.cols() < 3) return;
  const FieldView<double> coords = realField(rfld::NodeCoords);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const SystemEntries<double> total{realField(rfld::DofR36)}, incr{realField(rfld::DofIncrDisp)};
  // The translations of node N from F: 0 where absent.
  auto translation = [&](const SystemEntries<double>& f, int32_t n, double* u) {
    for (int c = 0; c < 3; ++c) u[c] = f.has(start(n) + c + 1) ? f.f(start(n) + c + 1) : 0.0;
  };
  forNewNodes([&](int32_t x, int32_t a, int32_t b) {
    if (std::max({x, a, b}) > std::min(rot.rows(), dir.rows())) return;
    // The new node on the surface that the ends' directors describe, not on the chord
    // between them: a child on the chord would stand askew to its corners' directors,
    // a transverse shear its parent never had. The reference place from the reference
    // directors, the current one from the frames' third vectors.
    double xa[3], xb[3], da[3], db[3], ref[3], cur[3], ua[3], ub[3], va[3], vb[3];
    for (int c = 1; c <= 3; ++c) {
      xa[c - 1] = coords(a, c), xb[c - 1] = coords(b, c);
      da[c - 1] = dir(a, c), db[c - 1] = dir(b, c);
    }
    surfaceOffset(xa, xb, da, db, ref);
    translation(total, a, ua), translation(total, b, ub), translation(incr, a, va), translation(incr, b, vb);
    for (int c = 1; c <= 3; ++c) {
      xa[c - 1] += ua[c - 1] + va[c - 1], xb[c - 1] += ub[c - 1] + vb[c - 1];
      da[c - 1] = rot(a, 6 + c), db[c - 1] = rot(b, 6 + c);
    }
    surfaceOffset(xa, xb, da, db, cur);
    for (int c = 1; c <= 3; ++c) {
      coords(x, c) += ref[c - 1];
      if (total.has(start(x) + c)) total.f(start(x) + c) += cur[c - 1] - ref[c - 1];
    }
    double fa[9], fb[9], f[9];
    for (int c = 1; c <= 9; ++c) fa[c - 1] = rot(a, c), fb[c - 1] = rot(b, c);
    newFrame(fa, fb, f);
    for (int c = 1; c <= 9; ++c) rot(x, c) = f[c - 1];
    double d[3];
    for (int c = 1; c <= 3; ++c) d[c - 1] = dir(a, c) + dir(b, c);
    if (length(d) == 0.0)
      for (int c = 0; c < 3; ++c) d[c] = f[6 + c];
    else
      normalise(d);
    for (int c = 1; c <= 3; ++c) dir(x, c) = d[c - 1];
  });
}

void ZUSKOP(const TransferLayout& lay) {
  const FieldView<int32_t> map = intField(ifld::RezI93);
  const std::span<double> state = realField(rfld::ElemGroupState).span();
  const FieldView<double> thick = realField(rfld::ElemThickness);
  const int64_t len = lay.perElement();
  if (!stateCovers(len, "ZUSKOP")) return;
  for (int32_t i = 1; i <= RezoningControl::elemsAfter; ++i) {
    if (!hasChildren(i)) continue;
    const int32_t r = map(i);
    forChildren(i, [&](int32_t c) {
      const int32_t s = map(c);
      std::copy_n(state.begin() + (r - 1) * len, len, state.begin() + (s - 1) * len);
      thick(s) = thick(r);
    });
  }
}

void ZUSINT(const TransferLayout& lay) {
  const int32_t nold = pairs() ? RezoningControl::nodesBefore / 2 : RezoningControl::nodesBefore.get();
  const int32_t points = pairs() ? RezoningControl::nodesAfter / 2 : RezoningControl::nodesAfter.get();
  const int32_t nb = RezoningControl::elemsAfter;
  // Rows for the new mesh points, which INTNOD fills in creation order.
  if (realField(rfld::RezR83).rows() < points) {
    RDAFLU(-1, rfld::RezR83, points, int32_t(realField(rfld::RezR83).cols()));
    if (TRCBCK("ZUSINT")) return;
  }
  const CRealTable x = fieldTable(realField(rfld::RezR81));
  const RealTable w = fieldTable(realField(rfld::RezR83));
  const FieldView<int32_t> ends = intField(ifld::RezI88);
  std::vector<double> out(size_t(lay.perPoint()));
  for (int32_t q = nold + 1; q <= points; ++q)
    if (ends(q, 1) > 0 && ends(q, 2) > 0) INTNOD(x, nold, w, q, ends(q, 1), ends(q, 2), out);
  const FieldView<int32_t> map = intField(ifld::RezI93);
  const FieldView<double> thick = realField(rfld::ElemThickness);
  std::vector<int32_t> target(size_t(std::max(nb, 0)), 0);
  for (int32_t i = 1; i <= nb; ++i) {
    if (!hasChildren(i)) continue;
    target[size_t(i - 1)] = map(i);
    forChildren(i, [&](int32_t c) {
      target[size_t(c - 1)] = map(c);
      thick(map(c)) = thick(map(i));
    });
  }
  if (!stateCovers(lay.perElement(), "ZUSINT")) return;
  IDWTRF(0, nb, lay.points, lay.values, lay.layers, realField(rfld::ElemGroupState).span(), fieldTable(intField(ifld::RezI81)), x, w, target,
         var::GEWINT);
}

void VARMIT(const TransferLayout& lay) {
  const FieldView<int32_t> map = intField(ifld::RezI93), conn = intField(ifld::RezI81);
  const CRealTable w = fieldTable(realField(rfld::RezR83));
  const std::span<double> state = realField(rfld::ElemGroupState).span();
  const int64_t r = lay.perPoint();
  if (!stateCovers(r, "VARMIT")) return;
  for (int32_t i = RezoningControl::elemsBefore + 1; i <= RezoningControl::elemsAfter; ++i) {
    const int32_t e = map(i);
    if (e == 0) continue;
    const int32_t q1 = conn(i, 1), q2 = conn(i, 2), q3 = conn(i, 3);
    for (int64_t j = 1; j <= r; ++j)
      state[size_t((e - 1) * r + j - 1)] = (w(q1, j) + w(q2, j) + w(q3, j)) * 0.3333333333333333;
  }
}

void NEWVAR(const TransferLayout& lay, int32_t mode) {
  if (pairs()) {
    NEUKN2();
  } else {
    NEUKN1();
    if (var::SHELLM) NEUROT();
  }
  if (mode == 1)
    ZUSKOP(lay);
  else
    ZUSINT(lay);
  if (TRCBCK("NEWVAR")) return;
  if (var::NVERBE > 0) {
    VKNNE0();
    TRCBCK("NEWVAR");
  }
}

void VARDER(const TransferLayout& lay, int32_t mode) {
  if (mode == 1) {
    VARMIT(lay);
    return;
  }
  const FieldView<int32_t> map = intField(ifld::RezI93);
  const int32_t na = RezoningControl::elemsBefore, nb = RezoningControl::elemsAfter;
  if (map.size() < nb || !stateCovers(lay.perElement(), "VARDER")) return;
  IDWTRF(na, nb, lay.points, lay.values, lay.layers, realField(rfld::ElemGroupState).span(),
         fieldTable(intField(ifld::RezI81)), fieldTable(realField(rfld::RezR81)), fieldTable(realField(rfld::RezR83)),
         map.span(), var::GEWINT);
}

void REZINT(bool refine) {
  if (var::AXISYM || var::PLANE) return;
  RezoningControl::nodesAfter = pairs() ? 2 * var::NAKTKN : var::NAKTKN.get();
  RezoningControl::elemsAfter = var::NAKTEL.get();
  const TransferLayout lay = transferLayout();
  if (!refine) {
    VARDER(lay, lay.points == 1 ? 1 : 3);
    TRCBCK("REZINT");
    return;
  }
  int32_t mode = lay.points != 1 ? 3 : var::EXTMET != 0 ? 2 : 1;
  // Values of different material models must not mix, and without extrapolated values
  // there is nothing to rebuild from: the children take their parent's state.
  const FieldView<double> w = realField(rfld::RezR83);
  const int32_t nold = pairs() ? RezoningControl::nodesBefore / 2 : RezoningControl::nodesBefore.get();
  if (lay.mixed || w.rows() < nold || w.cols() < lay.perPoint()) mode = 1;
  NEWVAR(lay, mode);
  TRCBCK("REZINT");
}

}  // namespace kovran::rez
