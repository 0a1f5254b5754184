#include "Model/tools/tool_prisms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/point_lanes.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

constexpr double kTol = 1e-12;

// V scaled to unit length; false for a zero (or not finite) length.
[[gnu::always_inline]] inline bool unit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

// One patch (V double) or two in the lanes of lanes::Pair.
template <class V>
[[gnu::always_inline]] inline void cross(const V a[3], const V b[3], V c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

template <class V>
[[gnu::always_inline]] inline V dot(const V a[3], const V b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

using lanes::Pair;

// Columns 1..3 of row I of a pinned view, the row and the columns checked once.
struct Row3 {
  double* p;
  int64_t ld;
  double& operator[](int k) const { return p[k * ld]; }
};
template <class Pin>
[[gnu::always_inline]] inline Row3 row3(const Pin& f, int64_t i) {
  return {&f(i, 3) - 2 * f.rows(), f.rows()};
}

// The lanes of V into the neighbouring elements AT[0], AT[1].
[[gnu::always_inline]] inline void put(double* at, Pair v) { std::memcpy(at, &v, sizeof v); }
[[gnu::always_inline]] inline Pair take(const double* at) {
  Pair v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Unit V in both lanes; false (V unchanged) unless both lengths are positive and finite.
[[gnu::always_inline]] inline bool unit(Pair v[3]) {
  const Pair l = lanes::sqrt(dot(v, v));
  for (int k = 0; k < 2; ++k)
    if (!(l[k] > 0.0) || !std::isfinite(l[k])) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

// unit() of a vector whose failure leaves it as it is: true for one patch; for a pair,
// whether both lanes were scaled.
template <class V>
[[gnu::always_inline]] inline bool scaled(V v[3]) {
  if constexpr (sizeof(V) == sizeof(double)) {
    unit(v);
    return true;
  } else {
    return unit(v);
  }
}

// PLANE := (unit M, M·P) unless M is too short (for a pair: in either lane, or a lane
// left unscaled).
template <class V>
[[gnu::always_inline]] inline bool plane(V m[3], const V p[3], V out[4]) {
  const V mm = dot(m, m);
  for (int k = 0; k < int(sizeof(V) / sizeof(double)); ++k)
    if (lanes::lane(mm, k) < kTol) return false;
  if (!scaled(m)) return false;
  for (int k = 0; k < 3; ++k) out[k] = m[k];
  out[3] = dot(m, p);
  return true;
}

}  // namespace

bool PRSM3E(const double p1[3], const double p2[3], const double p3[3], double plane1[4], double plane2[4],
            double plane3[4], double plane4[4]) {
  double e12[3], e13[3], e23[3];
  for (int k = 0; k < 3; ++k) {
    e12[k] = p2[k] - p1[k];
    e13[k] = p3[k] - p1[k];
    e23[k] = p3[k] - p2[k];
  }
  // Edge lengths first: a zero edge would carry NaN through the tests below.
  if (!unit(e12) || !unit(e13) || !unit(e23)) return false;
  double n[3], m[3];
  cross(e12, e13, n);
  if (!plane(n, p1, plane1)) return false;
  cross(e12, n, m);
  if (!plane(m, p1, plane2)) return false;
  cross(e23, n, m);
  if (!plane(m, p2, plane3)) return false;
  const double back[3] = {-e13[0], -e13[1], -e13[2]};
  cross(back, n, m);
  return plane(m, p3, plane4);
}

bool PRSM4E(const double p1[3], const double p2[3], const double p3[3], const double p4[3], double planes[5][4]) {
  const double* p[4] = {p1, p2, p3, p4};
  double d1[3], d2[3];
  for (int k = 0; k < 3; ++k) d1[k] = p3[k] - p1[k], d2[k] = p4[k] - p2[k];
  if (!unit(d1) || !unit(d2)) return false;
  double n[3];
  cross(d1, d2, n);
  const double mean[3] = {(p1[0] + p2[0] + p3[0] + p4[0]) / 4, (p1[1] + p2[1] + p3[1] + p4[1]) / 4,
                          (p1[2] + p2[2] + p3[2] + p4[2]) / 4};
  if (!plane(n, mean, planes[0])) return false;
  for (int e = 0; e < 4; ++e) {
    double d[3], m[3];
    for (int k = 0; k < 3; ++k) d[k] = p[(e + 1) % 4][k] - p[e][k];
    if (!unit(d)) return false;
    cross(d, n, m);
    if (!plane(m, p[e], planes[e + 1])) return false;
  }
  return true;
}

void PRISMA(std::string_view caller) {
  const int32_t napat = var::NAPAT.get();
  const auto corners = intField(ifld::ToolFacetNodes).pinned();
  const auto x = realField(rfld::ToolPointCoords).pinned();
  const auto planes = realField(rfld::FieldR62).pinned();
  for (int32_t p = 1; p <= napat; ++p) {
    double c[3][3];
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[j][k] = x(corners(p, j + 1), k + 1);
    double pl[4][4];
    const bool ok = PRSM3E(c[0], c[1], c[2], pl[0], pl[1], pl[2], pl[3]);
    if (!ok) {
      int32_t set = 0, user = 0;
      QSETELM(set, user, p, 2);
      std::string name;
      GSETNAM(name, set, 2, 72);
      errorStop(43, caller, fmt::I(user, 8) + name);
    }
    for (int k = 0; k < 4; ++k)
      for (int c4 = 0; c4 < 4; ++c4) planes(p + k * napat, c4 + 1) = pl[k][c4];
  }
}

namespace {

[[noreturn]] void degeneratePatch(int32_t p, std::string_view caller) {
  int32_t set = 0, user = 0;
  QSETELM(set, user, p, 2);
  std::string name;
  GSETNAM(name, set, 2, 72);
  errorStop(43, caller, fmt::I(user, 8) + name);
}

[[noreturn]] void undefinedNormal(int32_t point) {
  int32_t set = 0, user = 0;
  QSETNOD(set, user, point, 2);
  std::string name;
  GSETNAM(name, set, 2, 72);
  errorStop(65, "PRISMM", fmt::I(user, 8) + name);
}

template <class V>
V area(const V a[3], const V b[3], const V c[3]) {
  V u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = b[k] - a[k];
    v[k] = c[k] - a[k];
  }
  cross(u, v, w);
  return 0.5 * lanes::sqrt(dot(w, w));
}

// (NC × E) × NC scaled to unit length: E in the plane normal to NC.
template <class V>
[[gnu::always_inline]] inline bool tangent(const V nc[3], const V e[3], V t[3]) {
  V a[3];
  cross(nc, e, a);
  cross(a, nc, t);
  return scaled(t);
}

// The patch plane of the corners C; false when an edge or the normal is degenerate.
template <class V>
bool facePlane(const V c[3][3], V pl[4]) {
  V e12[3], e13[3], e23[3];
  for (int k = 0; k < 3; ++k) {
    e12[k] = c[1][k] - c[0][k];
    e13[k] = c[2][k] - c[0][k];
    e23[k] = c[2][k] - c[1][k];
  }
  if (!unit(e12) || !unit(e13) || !unit(e23)) return false;
  V n[3];
  cross(e12, e13, n);
  return plane(n, c[0], pl);
}

// The edge planes of a patch through the corners C (edges 1-2, 2-3, and 3-1 along
// -(P3 - P1) with its offset at P3) with the corner normals CN, the corner tangents and
// the edge vectors; false when an edge or a plane is degenerate (for a pair: or when a
// lane was left unscaled, to be redone patch by patch).
template <class V>
bool edgeFrame(const V c[3][3], const V cn[3][3], V pl[3][4], V t[6][3], V e12[3], V e23[3], V e13[3]) {
  const int ea[3] = {0, 1, 2}, eb[3] = {1, 2, 0};
  for (int e = 0; e < 3; ++e) {
    const int a = ea[e], b = eb[e];
    V d[3], s[3], m[3];
    for (int k = 0; k < 3; ++k) {
      d[k] = e == 2 ? -(c[2][k] - c[0][k]) : c[b][k] - c[a][k];
      s[k] = cn[a][k] + cn[b][k];
    }
    if (!unit(d)) return false;
    cross(d, s, m);
    if (!plane(m, c[a], pl[e])) return false;
  }
  for (int k = 0; k < 3; ++k) {
    e12[k] = c[1][k] - c[0][k];
    e23[k] = c[2][k] - c[1][k];
    e13[k] = c[2][k] - c[0][k];
  }
  bool ok = tangent(cn[0], e12, t[0]);
  ok = tangent(cn[0], e13, t[1]) && ok;
  ok = tangent(cn[1], e12, t[2]) && ok;
  ok = tangent(cn[1], e23, t[3]) && ok;
  ok = tangent(cn[2], e13, t[4]) && ok;
  ok = tangent(cn[2], e23, t[5]) && ok;
  return ok;
}

// Hermite length of the edge A -> B with chord E = B - A and unit end tangents TA, TB
// at the length estimate L (two-point Gauss rule).
double hermiteLength(const double e[3], const double ta[3], const double tb[3], double l) {
  constexpr double c = 0.28867513459481287;  // 1 / (2·sqrt 3)
  double r1[3], r2[3];
  for (int k = 0; k < 3; ++k) {
    r1[k] = e[k] + l * c * (ta[k] - tb[k]);
    r2[k] = e[k] - l * c * (ta[k] - tb[k]);
  }
  return 0.5 * (std::sqrt(dot(r1, r1)) + std::sqrt(dot(r2, r2)));
}

// The bulge measure of a single patch from its six corner tangents T and curved lengths L0..L2.
template <class V>
[[gnu::always_inline]] inline V bulgeOf(const V t[6][3], V l0, V l1, V l2) {
  V v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = V{};
    v[k] += l0 * (t[0][k] - t[2][k]) + l1 * (t[3][k] - t[5][k]);
    v[k] += l2 * (t[1][k] - t[4][k]);
    v[k] /= 12.0;
  }
  return lanes::sqrt(dot(v, v));
}

}  // namespace

void PRISMB(std::span<const double> saved, int32_t savedRows, std::span<const int32_t> setMap) {
  const int32_t napat = var::NAPAT.get(), oldNapat = savedRows / 4;
  auto map = [&](int32_t j, int32_t c) { return setMap[size_t((c - 1) * tools::kMaxTools + j - 1)]; };
  const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  FieldView<double> planes = realField(rfld::FieldR62);
  for (int32_t l = 1; l <= var::NASSET.get(); ++l) {
    const int32_t first = tools::TOSOLO(l, 3), count = tools::TOSOLO(l, 4);
    if (map(l, 1) != 0) {
      for (int32_t p = first; p < first + count; ++p) {
        double c[3][3], pl[4][4];
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) c[j][k] = x(corners(p, j + 1), k + 1);
        if (!PRSM3E(c[0], c[1], c[2], pl[0], pl[1], pl[2], pl[3])) degeneratePatch(p, "PRISMB");
        for (int k = 0; k < 4; ++k)
          for (int v = 0; v < 4; ++v) planes(p + k * napat, v + 1) = pl[k][v];
      }
      continue;
    }
    const int32_t oldFirst = map(map(l, 2), 3);
    for (int32_t i = 0; i < count; ++i)
      for (int32_t k = 0; k < 4; ++k)
        for (int32_t v = 0; v < 4; ++v)
          planes(first + i + k * napat, v + 1) = saved[size_t(int64_t(v) * savedRows + (oldFirst + i + k * oldNapat) - 1)];
  }
}

void PRISMM(int32_t selector) {
  const int32_t napat = var::NAPAT.get(), napnt = var::NAPNT.get(), nasset = var::NASSET.get();
  if (napnt > 0 && FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).size() < napnt)
    TDAFL(-1, tfld::FieldD6, napnt, 1);
  // No field is defined below: the views are pinned.
  using RealPin = FieldView<double>::Pinned;
  const auto corners = intField(ifld::ToolFacetNodes).pinned();
  const auto asRead = intField(ifld::ToolFacetI60).pinned();
  const auto split = intField(ifld::FieldI101).pinned();
  const auto x = realField(rfld::ToolPointCoords).pinned();
  const RealPin planes = realField(rfld::FieldR62).pinned();
  const auto code = intField(ifld::PatchI100).pinned();
  const RealPin holderN = realField(rfld::PointR20).pinned(), restN = realField(rfld::PointR21).pinned();
  const RealPin lengths = realField(rfld::PatchR22).pinned(), tangents = realField(rfld::ContactR23).pinned();
  const RealPin bulge = realField(rfld::ContactR24).pinned();
  const auto marks = FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).pinned();
  auto point = [&](int32_t i, double p[3]) {
    const Row3 r = row3(x, i);
    for (int k = 0; k < 3; ++k) p[k] = r[k];
  };
  auto clearMarks = [&] {
    for (int32_t i = 1; i <= napnt; ++i) marks(i) = 0;
  };

  // 1. marks, normals; the curved lengths of tool SELECTOR
  clearMarks();
  for (int32_t i = 1; i <= napnt; ++i)
    for (const Row3 r : {row3(holderN, i), row3(restN, i)})
      for (int k = 0; k < 3; ++k) r[k] = 0.0;
  if (selector > 0)
    for (int32_t p = tools::TOSOLO(selector, 3); p < tools::TOSOLO(selector, 3) + tools::TOSOLO(selector, 4); ++p)
      for (int k = 1; k <= 3; ++k) lengths(p, k) = 0.0;

  // 3. (with 2. when there are no quadrilaterals) area-weighted normals at the points
  int32_t held = 0;
  auto add = [&](const RealPin& f, int32_t i, double a, const double n[3]) {
    const Row3 r = row3(f, i);
    for (int k = 0; k < 3; ++k) r[k] += a * n[k];
  };
  auto patchNormal = [&](int32_t p, double n[3]) {
    const Row3 r = row3(planes, p);
    for (int k = 0; k < 3; ++k) n[k] = r[k];
  };
  auto accumulate = [&](int32_t p, double a, const double n[3]) {
    if (code(p) == -1) {
      for (int j = 1; j <= 3; ++j) add(holderN, corners(p, j), a, n);
      ++held;
    } else {
      code(p) = 0;
      for (int j = 1; j <= 3; ++j) {
        add(restN, corners(p, j), a, n);
        marks(corners(p, j)) = 1;
      }
    }
  };
  auto accumulateStored = [&](int32_t p) {
    double c[3][3], n[3];
    for (int j = 0; j < 3; ++j) point(corners(p, j + 1), c[j]);
    const double a = area(c[0], c[1], c[2]);
    patchNormal(p, n);
    accumulate(p, a, n);
  };
  const bool quads = asRead.cols() == corners.cols() + 1, fused = selector <= 0 && !quads;

  // 2. patch planes
  auto patchPlane = [&](int32_t p) {
    double c[3][3], pl[4];
    for (int j = 0; j < 3; ++j) point(corners(p, j + 1), c[j]);
    if (!facePlane(c, pl)) degeneratePatch(p, "PRISMM");
    for (int k = 0; k < 4; ++k) planes(p, k + 1) = pl[k];
  };
  if (selector <= 0) {
    int32_t p = 1;
    for (; p < napat; p += 2) {
      // Both lanes of a corner at once (no lane stores to be read back as a pair).
      Pair c[3][3], pl[4];
      for (int j = 0; j < 3; ++j) {
        double a[3], b[3];
        point(corners(p, j + 1), a);
        point(corners(p + 1, j + 1), b);
        for (int k = 0; k < 3; ++k) c[j][k] = Pair{a[k], b[k]};
      }
      if (!facePlane(c, pl)) {
        for (int32_t q : {p, p + 1}) {
          patchPlane(q);
          if (fused) accumulateStored(q);
        }
        continue;
      }
      for (int k = 0; k < 4; ++k) put(&planes(p + 1, k + 1) - 1, pl[k]);
      if (fused) {
        const Pair a = area(c[0], c[1], c[2]);
        for (int l = 0; l < 2; ++l) {
          const double n[3] = {pl[0][l], pl[1][l], pl[2][l]};
          accumulate(p + l, a[l], n);
        }
      }
    }
    if (p == napat) {
      patchPlane(p);
      if (fused) accumulateStored(p);
    }
  }

  if (quads) {
    int32_t t = 0;
    for (int32_t r = 1; r <= asRead.rows(); ++r) {
      if (asRead(r, 4) < 1) {
        if (t + 1 > napat) {
          t += 1;
          break;
        }
        double c[3][3], n[3];
        for (int j = 0; j < 3; ++j) point(corners(t + 1, j + 1), c[j]);
        const double a = area(c[0], c[1], c[2]);
        patchNormal(t + 1, n);
        if (code(t + 1) == -1) {
          for (int j = 1; j <= 3; ++j) add(holderN, corners(t + 1, j), a, n);
          ++held;
        } else {
          code(t + 1) = 0;
          for (int j = 1; j <= 3; ++j) {
            add(restN, corners(t + 1, j), a, n);
            marks(corners(t + 1, j)) = 1;
          }
        }
        t += 1;
      } else {
        if (t + 2 > napat) {
          t += 2;
          break;
        }
        for (int j = 1; j <= 4; ++j) {
          const int prev = j == 1 ? 4 : j - 1, next = j == 4 ? 1 : j + 1;
          double pp[3], pj[3], pn[3], u[3], v[3], n[3];
          point(asRead(r, prev), pp);
          point(asRead(r, j), pj);
          point(asRead(r, next), pn);
          const double a = area(pp, pj, pn);
          for (int k = 0; k < 3; ++k) {
            u[k] = pj[k] - pp[k];
            v[k] = pn[k] - pp[k];
          }
          cross(u, v, n);
          unit(n);
          if (code(t + 1) == -1) {
            add(holderN, asRead(r, j), a, n);
            ++held;
          } else {
            code(t + 1) = code(t + 2) = 0;
            add(restN, asRead(r, j), a, n);
            marks(asRead(r, j)) = 1;
          }
        }
        t += 2;
      }
    }
    if (t != corners.rows()) errorStop(41, "PRISMM", "Dimension error for array INT060");
  } else if (!fused) {
    for (int32_t p = 1; p <= napat; ++p) accumulateStored(p);
  }

  // 4., 5. unit normals
  auto scale = [](const RealPin& f, int32_t i) {
    const Row3 r = row3(f, i);
    double v[3] = {r[0], r[1], r[2]};
    if (dot(v, v) <= kTol) return false;
    unit(v);
    for (int k = 0; k < 3; ++k) r[k] = v[k];
    return true;
  };
  if (held > 0)
    for (int32_t i = 1; i <= napnt; ++i) scale(holderN, i);
  for (int32_t i = 1; i <= napnt; ++i)
    if (marks(i) != 0 && !scale(restN, i)) undefinedNormal(i);

  // 6., 7. flat patches: code 1
  constexpr double kSame = 0.9999;
  auto flatten = [&](int32_t group, const RealPin& f) {
    clearMarks();
    auto nrm = [&](int32_t i, double v[3]) {
      const Row3 r = row3(f, i);
      for (int k = 0; k < 3; ++k) v[k] = r[k];
    };
    for (int32_t p = 1; p <= napat; ++p) {
      if (code(p) != group) continue;
      double a[3], b[3], c[3];
      nrm(corners(p, 1), a);
      nrm(corners(p, 2), b);
      nrm(corners(p, 3), c);
      if (std::min({dot(a, b), dot(b, c), dot(a, c)}) > kSame) {
        code(p) = 1;
        for (int j = 1; j <= 3; ++j) marks(corners(p, j)) = 1;
      }
    }
    for (int32_t p = 1; p <= napat; ++p) {
      if (code(p) != group) continue;
      double n[3];
      patchNormal(p, n);
      for (int j = 1; j <= 3; ++j) {
        const int32_t i = corners(p, j);
        double v[3];
        nrm(i, v);
        if (marks(i) != 0 && dot(v, n) > kSame) {
          code(p) = 1;
          break;
        }
      }
    }
  };
  if (held > 0) flatten(-1, holderN);
  flatten(0, restN);

  // 8. edge planes, corner tangents, curved lengths; two patches at a time in the lanes
  auto corner = [&](int32_t p, int j, double c[3], double cn[3]) {
    const int32_t i = corners(p, j + 1);
    point(i, c);
    const int32_t choice = code(p);
    const Row3 r = choice == 1 ? row3(planes, p) : choice == -1 ? row3(holderN, i) : row3(restN, i);
    for (int k = 0; k < 3; ++k) cn[k] = r[k];
  };
  // The edge planes and tangents of patch 1..NAPAT go straight into their columns: a field
  // too short stops here, at its last element, before any patch is formed.
  double* planeAt = nullptr;
  double* tangentAt = nullptr;
  if (napat >= 1) {
    planeAt = &planes(4 * int64_t(napat), 4) - (3 * planes.rows() + 4 * int64_t(napat) - 1);
    tangentAt = &tangents(6 * int64_t(napat), 3) - (2 * tangents.rows() + 6 * int64_t(napat) - 1);
  }
  const int64_t ldp = planes.rows(), ldt = tangents.rows();
  auto store = [&](int32_t p, const double pl[3][4], const double t[6][3]) {
    for (int e = 0; e < 3; ++e)
      for (int k = 0; k < 4; ++k) planeAt[k * ldp + (e + 1) * int64_t(napat) + p - 1] = pl[e][k];
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 3; ++k) tangentAt[k * ldt + r * int64_t(napat) + p - 1] = t[r][k];
  };
  auto kept = [&](int32_t p) { return lengths(p, 1) * lengths(p, 2) * lengths(p, 3) > 1e-18; };
  auto curved = [&](int32_t p, const double e12[3], const double e23[3], const double e13[3], const double t[6][3]) {
    double l[3] = {std::sqrt(dot(e12, e12)), std::sqrt(dot(e23, e23)), std::sqrt(dot(e13, e13))};
    if (code(p) != 1) {
      const double* edge[3] = {e12, e23, e13};
      const double* ta[3] = {t[0], t[3], t[1]};
      const double* tb[3] = {t[2], t[5], t[4]};
      for (int it = 0; it < 501; ++it) {
        double change = 0.0, next[3];
        for (int e = 0; e < 3; ++e) {
          next[e] = hermiteLength(edge[e], ta[e], tb[e], l[e]);
          change += std::abs(next[e] - l[e]) / next[e];
        }
        for (int e = 0; e < 3; ++e) l[e] = next[e];
        if (change <= 0.001) break;
      }
    }
    for (int k = 0; k < 3; ++k) lengths(p, k + 1) = l[k];
  };
  // When the sets follow one another over all patches, the bulge of a single patch (split
  // 0) is formed here from the tangents at hand; 9. takes it.
  bool tiled = napat >= 1 && nasset >= 1;
  for (int32_t s = 1, next = 1; s <= nasset && tiled; ++s) {
    tiled = tools::TOSOLO(s, 3) == next;
    next += tools::TOSOLO(s, 4);
    if (s == nasset) tiled = tiled && next == napat + 1;
  }
  auto single = [&](int32_t p) {
    double c[3][3], cn[3][3], pl[3][4], t[6][3], e12[3], e23[3], e13[3];
    for (int j = 0; j < 3; ++j) corner(p, j, c[j], cn[j]);
    if (!edgeFrame(c, cn, pl, t, e12, e23, e13)) degeneratePatch(p, "PRISMM");
    store(p, pl, t);
    if (!kept(p)) curved(p, e12, e23, e13, t);
    if (tiled && split(p) == 0) bulge(p) = bulgeOf(t, lengths(p, 1), lengths(p, 2), lengths(p, 3));
  };
  int32_t p8 = 1;
  for (; p8 < napat; p8 += 2) {
    Pair c[3][3], cn[3][3], pl[3][4], t[6][3], e12[3], e23[3], e13[3];
    for (int j = 0; j < 3; ++j) {
      double a[2][3], b[2][3];
      corner(p8, j, a[0], b[0]);
      corner(p8 + 1, j, a[1], b[1]);
      for (int k = 0; k < 3; ++k) c[j][k] = Pair{a[0][k], a[1][k]}, cn[j][k] = Pair{b[0][k], b[1][k]};
    }
    if (!edgeFrame(c, cn, pl, t, e12, e23, e13)) {
      single(p8);
      single(p8 + 1);
      continue;
    }
    for (int e = 0; e < 3; ++e)
      for (int k = 0; k < 4; ++k) put(planeAt + k * ldp + (e + 1) * int64_t(napat) + p8 - 1, pl[e][k]);
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 3; ++k) put(tangentAt + k * ldt + r * int64_t(napat) + p8 - 1, t[r][k]);
    for (int l = 0; l < 2; ++l) {
      if (kept(p8 + l)) continue;
      double tl[6][3], f12[3], f23[3], f13[3];
      for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 3; ++k) tl[r][k] = t[r][k][l];
      for (int k = 0; k < 3; ++k) f12[k] = e12[k][l], f23[k] = e23[k][l], f13[k] = e13[k][l];
      curved(p8 + l, f12, f23, f13, tl);
    }
    if (tiled) {
      const bool s0 = split(p8) == 0, s1 = split(p8 + 1) == 0;
      if (!s0 && !s1) continue;
      auto l = [&](int k) { return take(&lengths(p8 + 1, k) - 1); };
      const Pair w = bulgeOf(t, l(1), l(2), l(3));
      if (s0 && s1) {
        put(&bulge(p8 + 1) - 1, w);
      } else {
        bulge(s0 ? p8 : p8 + 1) = w[s0 ? 0 : 1];
      }
    }
  }
  if (p8 == napat) single(p8);

  // 9. bulge measures
  for (int32_t s = 1; s <= nasset; ++s) {
    double most = 0.0;
    const int32_t first = tools::TOSOLO(s, 3), count = tools::TOSOLO(s, 4);
    for (int32_t p = first; p < first + count; ++p) {
      const int32_t sc = split(p);
      if (sc < 0) continue;
      if (sc == 0 && tiled) {
        most = std::max(most, bulge(p));
        continue;
      }
      // Two single patches at once.
      if (sc == 0 && p + 1 < first + count && split(p + 1) == 0) {
        auto at = [&](const RealPin& f, int64_t row, int k) { return take(&f(row + 1, k + 1) - 1); };
        Pair t[6][3];
        for (int r = 0; r < 6; ++r)
          for (int k = 0; k < 3; ++k) t[r][k] = at(tangents, p + int64_t(r) * napat, k);
        const Pair w = bulgeOf(t, at(lengths, p, 0), at(lengths, p, 1), at(lengths, p, 2));
        put(&bulge(p + 1) - 1, w);
        most = std::max(most, w[0]);
        most = std::max(most, w[1]);
        ++p;
        continue;
      }
      auto tangent = [&](int32_t q, int32_t r) { return row3(tangents, q + int64_t(r) * napat); };
      double w;
      if (sc == 0) {
        double t[6][3];
        for (int r = 0; r < 6; ++r) {
          const Row3 tr = tangent(p, r);
          for (int k = 0; k < 3; ++k) t[r][k] = tr[k];
        }
        w = bulgeOf(t, lengths(p, 1), lengths(p, 2), lengths(p, 3));
      } else {
        // A split pair: the first two terms of both halves.
        double v[3] = {0.0, 0.0, 0.0};
        for (int32_t q : {p, p + 1}) {
          const Row3 l = row3(lengths, q), t0 = tangent(q, 0), t2 = tangent(q, 2), t3 = tangent(q, 3), t5 = tangent(q, 5);
          for (int k = 0; k < 3; ++k) v[k] += l[0] * (t0[k] - t2[k]) + l[1] * (t3[k] - t5[k]);
        }
        for (double& c : v) c /= 16.0;
        w = std::sqrt(dot(v, v));
      }
      bulge(p) = w;
      if (sc > 0) bulge(p + 1) = w;
      most = std::max(most, w);
    }
    bulge(napat + s) = most;
  }
}

}  // namespace kovran
