// Contact topology of the deformable bodies.
#include "Driver/constraints/deformable_topology.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/equations/face_keys.h"
#include "Model/element_traits.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray AOBK{arrays::arrayAt("KONTAKT:AOBK")};

// Element shapes of the contact topology.
using Shape = ElementShape;

Shape shapeOf(int32_t t) { return elementTraits(t).shape; }

[[noreturn]] void badType(const char* routine, int32_t type) {
  errorStop(46, routine, fmt::I(type, 8));
}

// Error 45 with the corner node, the element's number in its set and the set name.
[[noreturn]] void degenerate(int32_t element, int32_t node) {
  int32_t set = 0, user = 0;
  QSETELM(set, user, element, 1);
  std::string name;
  GSETNAM(name, set, 1, 64);
  errorStop(45, "ECKWI", fmt::I(node, 8) + fmt::I(user, 8) + name);
}

double acosLimited(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

void point(const FieldView<double>& x, int32_t node, double* p) {
  for (int k = 0; k < 3; ++k) p[k] = x(node, k + 1);
}

// Corner neighbours: eight-node, wedge in eight-node form, six-node, plane quadrilateral.
constexpr int32_t kHex[8][3] = {{2, 4, 5}, {1, 3, 6}, {2, 4, 7}, {1, 3, 8}, {1, 6, 8}, {2, 5, 7}, {3, 6, 8}, {4, 5, 7}};
constexpr int32_t kWedgeHex[6][4] = {{1, 2, 3, 5}, {2, 1, 3, 6}, {3, 1, 2, 7}, {5, 1, 6, 7}, {6, 2, 5, 7}, {7, 3, 5, 6}};
constexpr int32_t kWedge[6][3] = {{2, 3, 4}, {1, 3, 5}, {1, 2, 6}, {1, 5, 6}, {2, 4, 6}, {3, 4, 5}};
constexpr int32_t kQuad[4][2] = {{2, 4}, {3, 1}, {4, 2}, {1, 3}};

// Triangle area of three points.
double triangleArea(const double* a, const double* b, const double* c) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Column 6 of the face list: the deformable set of each face's element.
void faceSets(int32_t nafla, int32_t elemCol) {
  FieldView<int32_t> f = intField(ifld::FaceI68);
  const bool one = NAKSET.get() <= 1;
  for (int32_t r = 1; r <= nafla; ++r) f(r, 6) = one ? 1 : GESETE(std::abs(f(r, elemCol)), 1);
}

}  // namespace

int32_t firstContactNode(int32_t set) {
  if (set == NAKSET.get() + 1) return NAOKN.get() + 1;
  return AOBK(set);
}

void ECKWI2(const double* p, const double* a, const double* b, int32_t element, int32_t node, double& angle) {
  const double u[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]}, v[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]};
  const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const double epsq = EPSQ.get();
  if (!(uu >= epsq) || !(vv >= epsq)) degenerate(element, node);
  angle = acosLimited((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::sqrt(uu * vv));
}

void ECKWI3(const double* p, const double* a, const double* b, const double* c, int32_t element, int32_t node,
            double& angle) {
  double u[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]}, v[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]},
         w[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
  const double triple = u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2]) +
                        u[2] * (v[0] * w[1] - v[1] * w[0]);
  if (!(std::abs(triple) >= EPSQ.get())) degenerate(element, node);
  for (double* x : {u, v, w}) {
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int k = 0; k < 3; ++k) x[k] /= l;
  }
  const double al = acosLimited(mesh::dot3(u, v)), be = acosLimited(mesh::dot3(u, w)), ga = acosLimited(mesh::dot3(v, w));
  const double ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga), sa = std::sin(al), sb = std::sin(be),
               sg = std::sin(ga);
  const double A = acosLimited((ca - cb * cg) / (sb * sg));
  const double B = acosLimited((cb - cg * ca) / (sg * sa));
  const double C = acosLimited((cg - ca * cb) / (sb * sa));
  angle = A + B + C - PI.get();
}

namespace {

// KONKNO: contact nodes per set, their sets, and the nodal shares of ElemR8.
void KONKNO(std::vector<double>& sums) {
  const int32_t nakkn = NAKKN.get(), nsysfr = NSYSFR.get();
  FieldView<double> x = realField(rfld::NodeCoords);
  FieldView<int32_t> en = intField(ifld::ElemNodes), ty = intField(ifld::ElemTypeCode);
  FieldView<int32_t> ndof = intField(ifld::NodeI5), start = intField(ifld::NodeDofStart);
  FieldView<double> r8 = realField(rfld::ElemR8), r9 = realField(rfld::DofR9);
  FieldView<int32_t> list = intField(ifld::FieldI64);
  for (int32_t k = 1; k <= nsysfr; ++k) r9(k) = 0.0;
  // All nodes were contact nodes at the last call on this mesh: no angles.
  const bool allNodes = NAOKN.get() == nakkn && nakkn > 0;
  const double limit = (PLANE.get() || AXISYM.get()) ? 6.28 : 12.566;
  const int32_t nakset = NAKSET.get();
  int32_t m = 1;
  if (nakset >= 1) AOBK(1) = 1;
  for (int32_t s = 1; s <= nakset; ++s) {
    const int32_t n0 = TOPOLO(s, 1), nn = TOPOLO(s, 2), e0 = TOPOLO(s, 3), ne = TOPOLO(s, 4);
    if (!allNodes)
      for (int32_t i = n0; i < n0 + nn; ++i) sums[i - 1] = 0.0;
    for (int32_t e = e0; e < e0 + ne; ++e) {
      const int32_t t = ty(e);
      const Shape sh = shapeOf(t);
      if (sh == Shape::None) badType("KONKNO", t);
      auto node = [&](int32_t c) { return en(e, c); };
      auto share = [&](int32_t c, double f) { r9(start(node(c)) + 1) += f * r8(e); };
      auto corner3 = [&](int32_t c, int32_t a, int32_t b, int32_t d) {
        double P[3], A[3], B[3], D[3];
        point(x, node(c), P), point(x, node(a), A), point(x, node(b), B), point(x, node(d), D);
        double ang = 0.0;
        ECKWI3(P, A, B, D, e, node(c), ang);
        sums[node(c) - 1] += ang;
      };
      switch (sh) {
        case Shape::Hex8:
          if (node(4) == node(1) || node(4) == node(3)) {
            for (const auto& k : kWedgeHex) {
              if (!allNodes) corner3(k[0], k[1], k[2], k[3]);
              share(k[0], 1.0 / 6.0);
            }
          } else {
            for (int32_t c = 1; c <= 8; ++c) {
              if (!allNodes) corner3(c, kHex[c - 1][0], kHex[c - 1][1], kHex[c - 1][2]);
              share(c, 1.0 / 8.0);
            }
          }
          break;
        case Shape::Wedge6:
          for (int32_t c = 1; c <= 6; ++c) {
            if (!allNodes) corner3(c, kWedge[c - 1][0], kWedge[c - 1][1], kWedge[c - 1][2]);
            share(c, 1.0 / 6.0);
          }
          break;
        case Shape::Quad4:
          for (int32_t c = 1; c <= 4; ++c) {
            if (!allNodes) {
              double P[3], A[3], B[3];
              point(x, node(c), P), point(x, node(kQuad[c - 1][0]), A), point(x, node(kQuad[c - 1][1]), B);
              double ang = 0.0;
              ECKWI2(P, A, B, e, node(c), ang);
              sums[node(c) - 1] += ang;
            }
            share(c, 1.0 / 4.0);
          }
          break;
        case Shape::Tri3:
          for (int32_t c = 1; c <= 3; ++c) share(c, 1.0 / 3.0);
          break;
        case Shape::Tet4:
          for (int32_t c = 1; c <= 4; ++c) share(c, 1.0 / 4.0);
          break;
        case Shape::Tet10:
          for (int32_t c = 1; c <= 10; ++c) share(c, c <= 4 ? 1.0 / 28.0 : 4.0 / 28.0);
          break;
        case Shape::Hex20:
          for (int32_t c = 1; c <= 20; ++c) share(c, c <= 8 ? 1.0 / 32.0 : 1.0 / 16.0);
          break;
        case Shape::None:
          break;
      }
    }
    for (int32_t i = n0; i < n0 + nn; ++i)
      if (allNodes || sums[i - 1] < limit) list(m++) = i;
    if (s + 1 <= kMaxSets) AOBK(s + 1) = m;  // AOBK has 150 entries: the last end is NAOKN + 1
  }
  const int32_t naokn = m - 1;
  NAOKN.set(naokn);
  for (int32_t i = 1; i <= naokn; ++i) list(naokn + i) = nakset <= 1 ? 1 : GESETK(list(i), 1);
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t s0 = start(i);
    for (int32_t d = 2; d <= ndof(i); ++d) r9(s0 + d) = r9(s0 + 1);
  }
}

// Outer faces of a three-dimensional mesh into FaceI68 (rows 1..NAFLA, 6 columns).
void KONTOP() {
  const int32_t nakel = NAKEL.get(), nakkn = NAKKN.get();
  FieldView<int32_t> en = intField(ifld::ElemNodes), ty = intField(ifld::ElemTypeCode);
  int64_t rows = 0;
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t r = faceRowsOfType(ty(e));
    if (r == 0) badType("KONTOP", ty(e));
    rows += r;
  }
  const int32_t ld = (int32_t)std::max<int64_t>(rows, 1);
  std::vector<int32_t> keys((size_t)ld * 5, 0);
  std::vector<int32_t> nodes(std::max(en.cols(), 1));
  int32_t nf = 0;
  for (int32_t e = 1; e <= nakel; ++e) {
    for (int32_t c = 1; c <= en.cols(); ++c) nodes[c - 1] = en(e, c);
    faceBuilderOfType(ty(e))(nf, ld, e, keys.data(), nodes.data());
  }
  int32_t* k1 = keys.data();
  int32_t *k2 = k1 + ld, *k3 = k2 + ld, *k4 = k3 + ld, *k5 = k4 + ld;
  HSORT5(k1, k2, k3, k4, k5, nf);
  // Twins: keys of one smallest node are contiguous; an open key waits for the key with
  // columns 2 and 3 swapped.
  std::vector<int32_t> open;
  for (int32_t lo = 0; lo < nf;) {
    int32_t hi = lo;
    while (hi < nf && k1[hi] == k1[lo]) ++hi;
    open.clear();
    for (int32_t k = lo; k < hi; ++k) {
      auto it = std::find_if(open.begin(), open.end(), [&](int32_t j) { return k2[j] == k3[k] && k3[j] == k2[k]; });
      if (it != open.end()) {
        k1[*it] = 0;
        k1[k] = 0;
        open.erase(it);
      } else {
        open.push_back(k);
      }
    }
    lo = hi;
  }
  (void)nakkn;
  // Compact, without the second rows of quadrilaterals.
  std::vector<int32_t> kept;
  for (int32_t k = 0; k < nf; ++k)
    if (k1[k] != 0 && k4[k] != -1) kept.push_back(k);
  const int32_t nafla = (int32_t)kept.size();
  IDAFL(1, ifld::FaceI68, std::max(nafla, 1), 6);
  FieldView<int32_t> f = intField(ifld::FaceI68);
  for (int32_t r = 1; r <= nafla; ++r) {
    const int32_t k = kept[r - 1];
    f(r, 1) = k1[k], f(r, 2) = k2[k], f(r, 3) = k3[k], f(r, 4) = k4[k], f(r, 5) = k5[k], f(r, 6) = 0;
  }
  NAFLA.set(nafla);
}

// Areas of the outer faces in NodeR7.
void faceAreas(int32_t nafla) {
  FieldView<double> x = realField(rfld::NodeCoords), r7 = realField(rfld::NodeR7);
  FieldView<int32_t> f = intField(ifld::FaceI68);
  for (int32_t i = 1; i <= r7.size(); ++i) r7(i) = 0.0;
  for (int32_t r = 1; r <= nafla; ++r) {
    double p[4][3];
    const int32_t n = f(r, 4) == 0 ? 3 : 4;
    for (int32_t c = 0; c < n; ++c) point(x, f(r, c + 1), p[c]);
    if (n == 3) {
      const double a = triangleArea(p[0], p[1], p[2]) / 3.0;
      for (int32_t c = 0; c < 3; ++c) r7(f(r, c + 1)) += a;
      continue;
    }
    double mid[4][3], cen[3] = {0, 0, 0};
    for (int32_t c = 0; c < 4; ++c)
      for (int k = 0; k < 3; ++k) {
        mid[c][k] = 0.5 * (p[c][k] + p[(c + 1) % 4][k]);  // midpoint of the edge after corner c
        cen[k] += 0.25 * mid[c][k];
      }
    for (int32_t c = 0; c < 4; ++c) {
      const double* next = mid[c];
      const double* prev = mid[(c + 3) % 4];
      r7(f(r, c + 1)) += triangleArea(p[c], next, prev) + triangleArea(cen, prev, next);
    }
  }
}

// Outer edges of a plane or axisymmetric mesh.
void planeEdges() {
  const int32_t nakel = NAKEL.get();
  IDAFL(1, ifld::FaceI68, std::max(4 * nakel, 1), 6);
  if (TRCBCK("NUKGEK")) return;
  FieldView<int32_t> en = intField(ifld::ElemNodes);
  FieldView<int32_t> f = intField(ifld::FaceI68);
  const int32_t ld = f.rows();
  int32_t nk = 0;
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t nodes[4] = {en(e, 1), en(e, 2), en(e, 3), en(e, 4)};
    KAQUA4(nk, ld, e, f.span().data(), nodes);
  }
  int32_t* k1 = f.span().data();
  int32_t *k2 = k1 + ld, *k3 = k2 + ld;
  HSORT3(k1, k2, k3, nk);
  for (int32_t k = 0; k < nk; ++k) {
    if (k1[k] == 0) continue;
    for (int32_t j = k + 1; j < nk && (k1[j] == k1[k] || k1[j] == 0); ++j)
      if (k1[j] != 0 && k2[j] == k2[k]) {
        k1[j] = k1[k] = 0;
        break;
      }
  }
  int32_t nafla = 0;
  for (int32_t k = 0; k < nk; ++k) {
    if (k1[k] == 0) continue;
    int32_t a = k1[k], b = k2[k], e = k3[k];
    if (e < 0) std::swap(a, b), e = -e;
    k1[nafla] = a, k2[nafla] = b, k3[nafla] = e;
    ++nafla;
  }
  for (int32_t r = nafla; r < ld; ++r) k1[r] = k2[r] = k3[r] = 0;
  NAFLA.set(nafla);
  FieldView<double> x = realField(rfld::NodeCoords), r7 = realField(rfld::NodeR7);
  FieldView<double> th = realField(rfld::ElemThickness);
  for (int32_t i = 1; i <= r7.size(); ++i) r7(i) = 0.0;
  const double pi = PI.get();
  for (int32_t r = 1; r <= nafla; ++r) {
    const int32_t a = f(r, 1), b = f(r, 2);
    const double dx = x(b, 1) - x(a, 1), dy = x(b, 2) - x(a, 2), dz = x(b, 3) - x(a, 3);
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (PLANE.get()) {
      const double t = th.size() >= f(r, 3) ? th(f(r, 3)) : 0.0;
      r7(a) += 0.5 * len * t;
      r7(b) += 0.5 * len * t;
    } else {
      const double xa = x(a, 1), xb = x(b, 1), xm = 0.5 * (xa + xb);
      r7(a) += pi * (len / 2) * (xa + xm);
      r7(b) += pi * (len / 2) * (xb + xm);
    }
  }
  faceSets(nafla, 3);
  IDAFLU(1, ifld::FaceI68, std::max(nafla, 1), 6);
}

}  // namespace

void NUKGEK() {
  TraceScope trace("NUKGEK");
  if (PLANE.get() || AXISYM.get()) {
    planeEdges();
    return;
  }
  KONTOP();
  if (TRCBCK("NUKGEK")) return;
  const int32_t all = NAFLA.get();
  faceAreas(all);
  FieldView<int32_t> f = intField(ifld::FaceI68);
  int32_t nafla = 0;
  for (int32_t r = 1; r <= all; ++r) {
    if (FLA2D.get() == 0 && f(r, 5) < 0) continue;
    ++nafla;
    for (int c = 1; c <= 6; ++c) f(nafla, c) = f(r, c);
    f(nafla, 5) = std::abs(f(nafla, 5));
  }
  NAFLA.set(nafla);
  faceSets(nafla, 5);
  IDAFLU(1, ifld::FaceI68, std::max(nafla, 1), 6);
  (void)TRCBCK("NUKGEK");
}

void NUKGED() {
  TraceScope trace("NUKGED");
  const int32_t nakkn = NAKKN.get(), nsysfr = NSYSFR.get();
  RDAFL(1, rfld::NodeR7, std::max(nakkn, 1), 1);
  if (TRCBCK("NUKGED")) return;
  NUKGEK();
  if (TRCBCK("NUKGED")) return;
  if (MKDEF.get() != 0) {
    const int32_t nafla = std::max(NAFLA.get(), 1);
    const int32_t planes = (PLANE.get() || AXISYM.get()) ? 3 : 5;
    RDAFL(1, rfld::ContactR63, planes * nafla, std::max(MXPRIS.get(), 1));
    RDAFL(1, rfld::DofR70, std::max(nsysfr, 1), 1);
    RDAFL(0, rfld::NodeR71, std::max(nakkn, 1), 1);
    RDAFL(0, rfld::NodeR72, std::max(nakkn, 1), 3);
    RDAFL(0, rfld::DofR73, std::max(nsysfr, 1), 1);
    IDAFLU(1, ifld::NodeI72, std::max(nakkn, 1), 2);
  } else {
    IDAFL(0, ifld::FaceI68, 1, 1);
  }
  if (TRCBCK("NUKGED")) return;
  IDAFL(1, ifld::FieldI62, nakkn + 1, 1);
  if (TRCBCK("NUKGED")) return;
  {
    FieldView<int32_t> l = intField(ifld::FieldI62);
    for (int32_t i = 1; i <= nakkn + 1; ++i) l(i) = 1;
  }
  MXLSKO.set(2);
  IDAFLU(1, ifld::NodeContactFaces, std::max(nakkn, 1), 2);
  IDAFLU(1, ifld::NodeI66, std::max(nakkn, 1), 2);
  RDAFL(1, rfld::DofR67, std::max(nsysfr, 1), 1);
  (void)TRCBCK("NUKGED");
}

void NUKGE2() {
  TraceScope trace("NUKGE2");
  if (MKMITF.get() && !SHELLM.get() && MEMBRN.get() != 1) FEHMLD(42, "NUKGE2", " ");
  const int32_t nakkn = NAKKN.get();
  IDAFL(1, ifld::FieldI64, std::max(2 * nakkn, 1), 1);
  if (TRCBCK("NUKGE2")) return;
  RDAFL(1, rfld::DofR9, std::max(NSYSFR.get(), 1), 1);
  if (TRCBCK("NUKGE2")) return;
  std::vector<double> sums(std::max(nakkn, 1), 0.0);  // the corner-angle sums
  KONKNO(sums);
  if (TRCBCK("NUKGE2")) return;
  if (MOOKO.get() == 0) {
    IDAFL(0, ifld::FieldI64, 1, 1);
    return;
  }
  IDAFL(1, ifld::FieldI64, std::max(2 * NAOKN.get(), 1), 1);
  if (TRCBCK("NUKGE2")) return;
  NUKGED();
  (void)TRCBCK("NUKGE2");
}

void NUKGEA() {
  TraceScope trace("NUKGEA");
  NUKGE2();
  if (TRCBCK("NUKGEA")) return;
  NUKGE1(0);
}

}  // namespace kovran
