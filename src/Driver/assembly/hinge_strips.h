// Bending strips of single edges of a triangular membrane mesh: the element's triangle
// (edge A-B, third node C) and a virtual triangle on the edge with the virtual node D.
//   weights  c_A = ((a_C/L - 1) + (a_D/L - 1))/h^2, c_B = -(a_C + a_D)/(L h^2),
//            c_C = c_D = 1/h^2 (a_C, a_D: feet of C, D along the edge; h: height of C);
//            D is shared by the real nodes: a = (c_A, c_B, c_C) + c_D/3. They sum to 0.
//   symmetryStrip  D opposite C over the edge midpoint in the reference X; at the start
//            positions x' the same reference direction; the curvature change kappa, the
//            strip area and the elastic-plastic stiffness of the fixed moment law
//   wallStrip      D in the element's plane over the edge midpoint at h (n x v) from the
//            edge, on the side chosen by the wall normal; direction d = the element
//            normal; a tenth of the elastic plate stiffness
//   stripStiffness the moment law: D_el = A 210000 t^3/12; plastic when the elastic core
//            z = sigma/(210000 |kappa|) is below t/2 (|kappa| <= 0.001 counts elastic),
//            never below D_el/10; eps = exp(phi) - 1 is taken as 0 under compression
//   wallEdges      the edges of an element standing on a wall: faces with
//            |t.f| < 0.087 and |m.f| < 0.087 at both edge nodes (first two faces each);
//            at most two records
//   modelSize      the largest extent of the node coordinates: lengths below 1e-12 times
//            it count as degenerate, and such a strip is skipped
// The stiffness of a strip is S a_i a_j d d^T on the translations of A, B, C; the force
// S a_i d (sum_j a_j d.x_j - reference term).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kovran {

using Vec3 = std::array<double, 3>;

struct StripTerm {
  double a[3] = {};   // weights of A, B, C at the start positions
  Vec3 d{};           // unit direction
  double S = 0;       // stiffness
  double area = 0;    // strip area
  double kappa = 0;   // curvature change (symmetry strips)
  double a0[3] = {};  // weights and direction of the reference (symmetry strips)
  Vec3 d0{};
};

double stripStiffness(double area, double t, double kappa, double phi);
// XA, XB, XC reference positions, YA, YB, YC start positions; PHI the element's strain.
bool symmetryStrip(const Vec3& XA, const Vec3& XB, const Vec3& XC, const Vec3& YA, const Vec3& YB, const Vec3& YC,
                   double t, double phi, double tol, StripTerm& s);
// Y* start positions; FACE the normal of the wall face of the record.
bool wallStrip(const Vec3& YA, const Vec3& YB, const Vec3& YC, const Vec3& face, double t, double tol, StripTerm& s);

struct WallRecord {
  int32_t a = 0, b = 0;  // local edge nodes (1..3)
  int32_t face = 0;      // face of the second node
};
// Y: the element's three start positions; FACES(k, j) the j-th face (j = 1, 2) of local
// node k (0 none); NORMAL(face) its vector. Returns the count of records (0..2).
template <class Faces, class Normal>
int32_t wallEdges(const Vec3 y[3], const Faces& faces, const Normal& normal, double tol, WallRecord out[2]);

double modelSize(const double* x, int32_t rows, int32_t nodes);
Vec3 unitNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3, double tol, bool& ok);

// ---- implementation of the template ----
// Node positions: X (column-major, ROWS), translations at START(node) + 0..2, totals U
// (start of the increment) and the iterate DU, N unknowns.
struct HingePositions {
  const double* x;
  int32_t rows;
  const int32_t* start;
  int32_t srows;
  const double* u;
  const double* du;
  int32_t n;
  bool valid(int32_t node) const {
    return node >= 1 && node <= std::min<int32_t>(rows, srows) && start[node - 1] >= 0 && start[node - 1] + 3 <= n;
  }
  Vec3 X(int32_t node) const { return {x[node - 1], x[int64_t(rows) + node - 1], x[2 * int64_t(rows) + node - 1]}; }
  Vec3 start1(int32_t node) const {  // X + U
    Vec3 p = X(node);
    for (int j = 0; j < 3; ++j) p[size_t(j)] += u[start[node - 1] + j];
    return p;
  }
  Vec3 current(int32_t node) const {  // X + U + dU
    Vec3 p = start1(node);
    for (int j = 0; j < 3; ++j) p[size_t(j)] += du[start[node - 1] + j];
    return p;
  }
};


// The wall faces of the nodes: FACES (FROWS x 3 normals, column-major) and NODEFACES
// (NROWS x NCOLS face numbers of each node, 0 none).
struct WallFaces {
  const double* faces;
  int32_t frows;
  const int32_t* nodeFaces;
  int32_t nrows, ncols;
  int32_t face(int32_t node, int32_t j) const {
    if (node < 1 || node > nrows || j > ncols) return 0;
    const int32_t v = nodeFaces[int64_t(j - 1) * nrows + (node - 1)];
    return v >= 1 && v <= frows ? v : 0;
  }
  Vec3 normal(int32_t g) const { return Vec3{faces[g - 1], faces[int64_t(frows) + g - 1], faces[2 * int64_t(frows) + g - 1]}; }
};

// Every wall edge of the elements 1..NAKEL (three valid nodes, at least two on a wall face):
// VISIT(e, a, b, c, normal) with the edge nodes a and b, the third node c and the normal
// of the wall face of the record.
template <class Visit>
void forEachWallEdge(const HingePositions& p, const int32_t* elemNodes, int32_t erows, int32_t nakel,
                     const WallFaces& w, double tol, const Visit& visit);

// Every strip of the symmetry table SYM (SYMROWS x SYMCOLS, rows 1..NAKSY: element, edge
// count, then the node pairs of up to two edges; two only with six columns) on an element
// 1..NAKEL with three valid nodes and a strip of finite geometry: VISIT(nodes, strip) with
// the edge nodes a, b and the third node c of the element. STATE holds 19 values per
// element, the last the plastic strain of the strip (0 without STATE).
template <class Visit>
void forEachSymmetryStrip(const HingePositions& p, const int32_t* elemNodes, int32_t erows, int32_t nakel,
                          const int32_t* sym, int32_t symRows, int32_t symCols, int32_t naksy, const double* thickness,
                          const double* state, int64_t nstate, double tol, const Visit& visit);

inline double dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 sub3(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 cross3(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <class Faces, class Normal>
int32_t wallEdges(const Vec3 y[3], const Faces& faces, const Normal& normal, double tol, WallRecord out[2]) {
  bool ok = false;
  const Vec3 m = unitNormal(y[0], y[1], y[2], tol, ok);
  if (!ok) return 0;
  auto passes = [&](int32_t face, const Vec3& t) {
    if (face == 0) return false;
    const Vec3 f = normal(face);
    return std::fabs(dot3(t, f)) < 0.087 && std::fabs(dot3(m, f)) < 0.087;
  };
  int32_t n = 0;
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t o = k % 3 + 1;
    Vec3 t = sub3(y[o - 1], y[k - 1]);
    const double l = std::sqrt(dot3(t, t));
    if (!(l > tol)) continue;
    for (double& v : t) v /= l;
    for (int32_t jf = 1; jf <= 2; ++jf) {
      if (!passes(faces(k, jf), t)) continue;
      for (int32_t jg = 1; jg <= 2; ++jg) {
        const int32_t g = faces(o, jg);
        if (!passes(g, t)) continue;
        out[n++] = WallRecord{k, o, g};
        if (n == 2) return n;
      }
    }
  }
  return n;
}

template <class Visit>
void forEachWallEdge(const HingePositions& p, const int32_t* elemNodes, int32_t erows, int32_t nakel,
                     const WallFaces& w, double tol, const Visit& visit) {
  for (int32_t e = 1; e <= nakel; ++e) {
    int32_t nodes[3], touching = 0;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      nodes[k] = elemNodes[int64_t(k) * erows + (e - 1)];
      ok = ok && p.valid(nodes[k]);
      if (ok && w.face(nodes[k], 1) != 0) ++touching;
    }
    if (!ok || touching < 2) continue;
    const Vec3 y[3] = {p.start1(nodes[0]), p.start1(nodes[1]), p.start1(nodes[2])};
    WallRecord rec[2];
    const int32_t nrec = wallEdges(
        y, [&](int32_t k, int32_t j) { return w.face(nodes[k - 1], j); }, [&](int32_t g) { return w.normal(g); },
        tol, rec);
    for (int32_t r = 0; r < nrec; ++r)
      visit(e, nodes[rec[r].a - 1], nodes[rec[r].b - 1], nodes[6 - rec[r].a - rec[r].b - 1], w.normal(rec[r].face));
  }
}

template <class Visit>
void forEachSymmetryStrip(const HingePositions& p, const int32_t* elemNodes, int32_t erows, int32_t nakel,
                          const int32_t* sym, int32_t symRows, int32_t symCols, int32_t naksy, const double* thickness,
                          const double* state, int64_t nstate, double tol, const Visit& visit) {
  constexpr int32_t kStateValues = 19;
  auto S = [&](int32_t i, int32_t c) { return sym[int64_t(c - 1) * symRows + (i - 1)]; };
  auto third = [&](int32_t e, int32_t a, int32_t b) {
    for (int k = 0; k < 3; ++k) {
      const int32_t m = elemNodes[int64_t(k) * erows + (e - 1)];
      if (m != a && m != b) return m;
    }
    return 0;
  };
  for (int32_t i = 1; i <= std::min(naksy, symRows); ++i) {
    const int32_t e = S(i, 1), m = std::min(S(i, 2), symCols >= 6 ? 2 : 1);
    if (e < 1 || e > std::min(erows, nakel)) continue;
    for (int32_t k = 1; k <= m; ++k) {
      const int32_t a = S(i, 1 + 2 * k), b = S(i, 2 + 2 * k), c = third(e, a, b);
      if (!p.valid(a) || !p.valid(b) || !p.valid(c)) continue;
      const double phi = state && int64_t(e) * kStateValues <= nstate ? state[int64_t(e) * kStateValues - 1] : 0.0;
      StripTerm s;
      if (!symmetryStrip(p.X(a), p.X(b), p.X(c), p.start1(a), p.start1(b), p.start1(c), thickness[e - 1], phi, tol, s))
        continue;
      const int32_t nodes[3] = {a, b, c};
      visit(nodes, s);
    }
  }
}

}  // namespace kovran
