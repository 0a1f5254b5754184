#include "Driver/trimming/saved_data.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/cut_vectors.h"
#include "Driver/trimming/mid_surface.h"
#include "Model/element_traits.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "messages/error_catalogue.h"

namespace kovran::trim {

using rez::CIntTable;
using rez::CRealTable;
using rez::fieldTable;
using rez::IntTable;
using rez::RealTable;
using vec::V3;

namespace {

bool g_frameWorkFails = false;

double norm(const V3& a) { return std::sqrt(vec::dot(a, a)); }

// The uncut triangle of moved node I: its three mid-surface nodes and the weights of
// the node's new place; the nearest vertex's index (0..2) beside.
struct Stencil {
  std::array<int32_t, 3> q{};
  std::array<double, 3> w{};
  int nearest = 0;
};

Stencil stencil(const MovedNodes& m, int32_t i) {
  Stencil s;
  const int32_t e = m.triangle[size_t(i - 1)];
  std::array<V3, 3> x;
  for (int k = 0; k < 3; ++k) {
    s.q[size_t(k)] = m.uncutTri(e, k + 1);
    x[size_t(k)] = vec::row(m.uncutX, s.q[size_t(k)]);
  }
  const V3 p = vec::row(m.x, i);
  s.w = interpolationWeights(p, x[0], x[1], x[2]);
  double best = 0.0;
  for (int k = 0; k < 3; ++k) {
    const V3 d = vec::sub(p, x[size_t(k)]);
    const double d2 = vec::dot(d, d);
    if (k == 0 || d2 < best) best = d2, s.nearest = k;
  }
  return s;
}

bool moved(const MovedNodes& m, int32_t i) {
  return m.state[size_t(i - 1)] == -1 && m.triangle[size_t(i - 1)] != 0;
}

// w1 v(a1) + w2 v(a2) + w3 v(a3) of entries A of V (1-based).
double blend(const std::array<double, 3>& w, std::span<const double> v, const std::array<int64_t, 3>& a) {
  return w[0] * v[size_t(a[0] - 1)] + w[1] * v[size_t(a[1] - 1)] + w[2] * v[size_t(a[2] - 1)];
}
double blend(const std::array<double, 3>& w, CRealTable t, const std::array<int32_t, 3>& r, int32_t c) {
  return w[0] * t(r[0], c) + w[1] * t(r[1], c) + w[2] * t(r[2], c);
}

// Coordinates of blank node TO and its first N unknowns from blank nodes FROM.
void interpolateNode(const SavedBlank& b, const std::array<double, 3>& w, const std::array<int32_t, 3>& from,
                     int32_t to, int32_t n) {
  for (int c = 1; c <= 3; ++c) b.coordsCopy(to, c) = blend(w, b.coords, from, c);
  const int64_t si = b.dofStart[size_t(to - 1)];
  for (int c = 1; c <= n; ++c) {
    const std::array<int64_t, 3> a{b.dofStart[size_t(from[0] - 1)] + c, b.dofStart[size_t(from[1] - 1)] + c,
                                   b.dofStart[size_t(from[2] - 1)] + c};
    b.dispCopy[size_t(si + c - 1)] = blend(w, b.disp, a);
    b.totalCopy[size_t(si + c - 1)] = blend(w, b.total, a);
  }
}

// Unknowns of blank node K, at most N (a node's own count bounds the copy).
int32_t unknowns(const SavedBlank& b, int32_t k, int32_t n) {
  if (size_t(k) >= b.dofStart.size()) return n;
  return std::min<int32_t>(n, b.dofStart[size_t(k)] - b.dofStart[size_t(k - 1)]);
}

void singleLayer(const MovedNodes& m, const SavedBlank& b) {
  for (int32_t t = 1; t <= m.nel3; ++t)
    for (int c = 1; c <= 3; ++c) b.elemCopy(t, c) = m.cutTri(t, c);
  for (int32_t i = 1; i <= m.nkn3; ++i)
    if (moved(m, i)) {
      const Stencil s = stencil(m, i);
      interpolateNode(b, s.w, s.q, i, 3);
    }
}

}  // namespace

void setFrameWorkFailure(bool fail) { g_frameWorkFails = fail; }

std::array<double, 3> interpolationWeights(const V3& p, const V3& x1, const V3& x2, const V3& x3) {
  auto area = [&](const V3& a, const V3& b) { return 0.5 * norm(vec::cross(vec::sub(a, p), vec::sub(b, p))); };
  const double a1 = area(x2, x3), a2 = area(x3, x1), a3 = area(x1, x2);
  const double sum = a1 + a2 + a3;
  if (sum > 0.0) return {a1 / sum, a2 / sum, a3 / sum};
  const std::array<V3, 3> x{x1, x2, x3};
  int nearest = 0;
  double best = 0.0;
  for (int k = 0; k < 3; ++k) {
    const V3 d = vec::sub(p, x[size_t(k)]);
    if (k == 0 || vec::dot(d, d) < best) best = vec::dot(d, d), nearest = k;
  }
  std::array<double, 3> w{};
  w[size_t(nearest)] = 1.0;
  return w;
}

void VD4DRE(const MovedNodes& m, const SavedBlank& b) { singleLayer(m, b); }

void VD4ROT(const MovedNodes& m, const SavedBlank& b, CRealTable rot, CRealTable dir, RealTable rotW,
            RealTable dirW) {
  singleLayer(m, b);
  for (int32_t i = 1; i <= m.nkn3; ++i) {
    if (!moved(m, i)) continue;
    const Stencil s = stencil(m, i);
    V3 f1, f3, d;
    for (int c = 0; c < 3; ++c) {
      f1[size_t(c)] = blend(s.w, rot, s.q, c + 1);
      f3[size_t(c)] = blend(s.w, rot, s.q, c + 7);
      d[size_t(c)] = blend(s.w, dir, s.q, c + 1);
    }
    const V3 f2 = vec::cross(f3, f1), g1 = vec::cross(f2, f3);
    const double lg = norm(g1), lf2 = norm(f2), lf3 = norm(f3), ld = norm(d);
    const int32_t near = s.q[size_t(s.nearest)];
    if (lg > 0.0 && lf2 > 0.0 && lf3 > 0.0) {
      for (int c = 0; c < 3; ++c) {
        rotW(i, c + 1) = g1[size_t(c)] / lg;
        rotW(i, c + 4) = f2[size_t(c)] / lf2;
        rotW(i, c + 7) = f3[size_t(c)] / lf3;
      }
    } else {
      for (int c = 1; c <= 9; ++c) rotW(i, c) = rot(near, c);
    }
    for (int c = 1; c <= 3; ++c) dirW(i, c) = ld > 0.0 ? d[size_t(c - 1)] / ld : dir(near, c);
  }
}

void VD4KNP(const MovedNodes& m, const SavedBlank& b, CIntTable pairs) {
  for (int32_t t = 1; t <= m.nel3; ++t)
    for (int c = 1; c <= 3; ++c) {
      const int32_t v = m.cutTri(t, c);
      b.elemCopy(t, c) = pairs(v, 1);
      b.elemCopy(t, c + 3) = pairs(v, 2);
    }
  for (int32_t i = 1; i <= m.nkn3; ++i) {
    if (!moved(m, i)) continue;
    const Stencil s = stencil(m, i);
    const int32_t e = m.triangle[size_t(i - 1)];
    const int32_t g = pairs(i, 1), h = pairs(i, 2);
    const std::array<int32_t, 3> vertex{b.elemNodes(e, 1), b.elemNodes(e, 2), b.elemNodes(e, 3)},
        partner{b.elemNodes(e, 4), b.elemNodes(e, 5), b.elemNodes(e, 6)};
    interpolateNode(b, s.w, vertex, g, unknowns(b, g, 4));
    interpolateNode(b, s.w, partner, h, unknowns(b, h, 3));
  }
}

std::array<int32_t, 2> VD5NUM(CIntTable elemCopy, std::span<const int32_t> kept, int32_t nel3, IntTable elemMap,
                              IntTable nodeMap, std::span<int32_t> flags, bool twoLayers, int32_t nkn4) {
  std::fill(elemMap.span().begin(), elemMap.span().end(), 0);
  std::fill(nodeMap.span().begin(), nodeMap.span().end(), 0);
  int32_t n = 0;
  for (int32_t t = 1; t <= nel3; ++t)
    if (kept[size_t(t - 1)] != 0) {
      ++n;
      elemMap(t, 1) = n;
      elemMap(n, 2) = t;
    }
  std::fill(flags.begin(), flags.end(), 0);
  const int ncol = twoLayers ? 6 : 3;
  for (int32_t e = 1; e <= n; ++e) {
    const int32_t t = elemMap(e, 2);
    for (int c = 1; c <= ncol; ++c) {
      const int32_t k = elemCopy(t, c);
      if (k >= 1 && size_t(k) <= flags.size()) flags[size_t(k - 1)] = 1;
    }
  }
  int32_t m = 0;
  for (int32_t k = 1; k <= std::min<int32_t>(nkn4, int32_t(flags.size())); ++k)
    if (flags[size_t(k - 1)] != 0) {
      ++m;
      nodeMap(k, 1) = m;
      nodeMap(m, 2) = k;
    }
  return {m, n};
}

namespace {

MovedNodes movedNodes() {
  return {fieldTable(realField(rfld::TrimR191)).operator CRealTable(),
          fieldTable(intField(ifld::TrimI201)),
          fieldTable(realField(rfld::TrimR193)),
          intField(ifld::TrimI205).span(),
          intField(ifld::TrimI208).span(),
          var::NKN3,
          var::NEL3,
          fieldTable(intField(ifld::TrimI203))};
}

SavedBlank savedBlank() {
  return {fieldTable(intField(ifld::ElemNodes)),    fieldTable(realField(rfld::NodeCoords)),
          realField(rfld::DofTotalDisp).span(),     realField(rfld::DofR36).span(),
          intField(ifld::NodeDofStart).span(),      fieldTable(intField(ifld::TrimI216)),
          fieldTable(realField(rfld::TrimR198)),    realField(rfld::TrimR197).span(),
          realField(rfld::TrimR199).span()};
}

template <class T>
void copyField(FieldView<T> from, FieldView<T> to) {
  const auto s = from.span();
  const auto t = to.span();
  std::copy_n(s.begin(), std::min(s.size(), t.size()), t.begin());
}

// VD4ROT through work copies of the frames and directors, copied back afterwards.
void shellFrames(const MovedNodes& m, const SavedBlank& b) {
  const auto rot = realField(rfld::NodeRotations), dir = realField(rfld::NodeDirectors);
  const int64_t nodes = realField(rfld::NodeCoords).rows();
  std::vector<double> rotW, dirW;
  try {
    if (g_frameWorkFails) throw std::bad_alloc();
    rotW.assign(size_t(9 * nodes), 0.0);
    dirW.assign(size_t(3 * nodes), 0.0);
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "VD4ROT", 12 * nodes);
    return;
  }
  const RealTable rt = fieldTable(rot), dt = fieldTable(dir);
  const RealTable rw{rotW.data(), rt.rows, 9}, dw{dirW.data(), dt.rows, 3};
  std::copy_n(rt.p, std::min<int64_t>(rt.size(), rw.size()), rw.p);
  std::copy_n(dt.p, std::min<int64_t>(dt.size(), dw.size()), dw.p);
  VD4ROT(m, b, rt, dt, RealTable{rw.p, rt.rows, 9}, RealTable{dw.p, dt.rows, 3});
  std::copy_n(rw.p, std::min<int64_t>(rt.size(), rw.size()), rt.p);
  std::copy_n(dw.p, std::min<int64_t>(dt.size(), dw.size()), dt.p);
}

}  // namespace

void BAUVD4() {
  var::NKN4 = var::NAKKN.get();
  var::NEL4 = var::NAKEL.get();
  const auto elem = intField(ifld::ElemNodes);
  IDAFL(0, ifld::TrimI216, elem.rows(), elem.cols());
  if (TRCBCK("BAUVD4")) return;
  const int32_t dofs = realField(rfld::DofTotalDisp).rows();
  const auto coords = realField(rfld::NodeCoords);
  RDAFL(0, rfld::TrimR197, dofs, 1);
  RDAFL(0, rfld::TrimR199, dofs, 1);
  RDAFL(0, rfld::TrimR198, coords.rows(), coords.cols());
  if (TRCBCK("BAUVD4")) return;
  copyField(intField(ifld::ElemNodes), intField(ifld::TrimI216));
  copyField(realField(rfld::NodeCoords), realField(rfld::TrimR198));
  copyField(realField(rfld::DofTotalDisp), realField(rfld::TrimR197));
  {
    const auto d = realField(rfld::DofR36).span();
    const auto t = realField(rfld::TrimR199).span();
    std::copy_n(d.begin(), std::min(d.size(), t.size()), t.begin());
  }
  const int32_t elebes = var::ELEBES;
  const MovedNodes m = movedNodes();
  const SavedBlank b = savedBlank();
  const ElementKind kind = kindOf(elebes);
  if (kind == ElementKind::Membrane) {
    VD4DRE(m, b);
  } else if (kind == ElementKind::MindlinShell || kind == ElementKind::KirchhoffShell) {
    shellFrames(m, b);
  } else if (sheetLayers(elebes) == SheetLayers::Two) {
    VD4KNP(m, b, fieldTable(intField(ifld::TrimI202)));
  }
}

void BAUVD5() {
  const int32_t nel1 = std::max<int32_t>(var::NEL1, 1), nkn1 = std::max<int32_t>(var::NKN1, 1);
  IDAFL(0, ifld::TrimI212, nel1, 2);
  IDAFL(0, ifld::TrimI213, nkn1, 2);
  if (TRCBCK("BAUVD5")) return;
  TDAFL(0, tfld::FieldD6, nkn1, 1);
  if (TRCBCK("BAUVD5")) return;
  const int32_t nel3 = intField(ifld::TrimI204).rows();
  const std::array<int32_t, 2> c =
      VD5NUM(fieldTable(intField(ifld::TrimI216)), intField(ifld::TrimI204).span(), nel3,
             fieldTable(intField(ifld::TrimI212)), fieldTable(intField(ifld::TrimI213)),
             tempIntField(tfld::FieldD6).span().first(size_t(nkn1)), sheetLayers(var::ELEBES) == SheetLayers::Two,
             var::NKN4);
  var::NKN5 = c[0];
  var::NEL5 = c[1];
  if (c[0] == 0 || c[1] == 0) errorStop(93, "BAUVD5", " ");
}

void LOEBES() {
  for (int32_t n = rfld::TrimR199; n >= rfld::TrimR191; --n) RDAFL(0, n, 1, 1);
  for (int32_t n = ifld::TrimI216; n >= ifld::TrimI208; --n) IDAFL(0, n, 1, 1);
  for (int32_t n = ifld::TrimI205; n >= ifld::TrimI201; --n) IDAFL(0, n, 1, 1);
}

}  // namespace kovran::trim
