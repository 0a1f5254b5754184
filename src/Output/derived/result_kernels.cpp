// Kernels of the derived result quantities over one vector block.
#include "Output/derived/result_kernels.h"

#include <cmath>

#include "messages/error_catalogue.h"

namespace kovran {

namespace {

struct Vec {
  double x = 0.0, y = 0.0, z = 0.0;
};
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const Vec& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A / |A|, or 0 for a zero vector (ZERO set).
Vec unit(const Vec& a, bool& zero) {
  const double l = length(a);
  if (!(l > 0.0)) {
    zero = true;
    return {};
  }
  return {a.x / l, a.y / l, a.z / l};
}
double reciprocal(double l) { return l > 0.0 ? 1.0 / l : 0.0; }

// Column C (1-based) of a block array.
struct Block {
  double* a;
  int32_t nv;
  double& operator()(int32_t e, int32_t c) const { return a[(e - 1) + int64_t(nv) * (c - 1)]; }
};
struct CBlock {
  const double* a;
  int32_t nv;
  double operator()(int32_t e, int32_t c) const { return a[(e - 1) + int64_t(nv) * (c - 1)]; }
};

void putTriple(const Block& b, int32_t e, int32_t first, const Vec& v) {
  b(e, first) = v.x;
  b(e, first + 1) = v.y;
  b(e, first + 2) = v.z;
}

// Node k of an n-node nodal block.
Vec node(const CBlock& b, int32_t e, int32_t k, int32_t n) { return {b(e, k), b(e, k + n), b(e, k + 2 * n)}; }

// Weighted sum of four corner vectors at point g: weight of corner k in HS1S2(4(k - 1) + g).
Vec pointSum(const Vec c[4], const double* hs, int32_t g) {
  Vec s;
  for (int32_t k = 0; k < 4; ++k) {
    const double w = hs[4 * k + g];
    s.x += w * c[k].x;
    s.y += w * c[k].y;
    s.z += w * c[k].z;
  }
  return s;
}

// Unit normals of a face cycle at its corners (predecessor to successor).
void cycleNormals(const Vec p[4], Vec n[4], bool& zero) {
  for (int32_t k = 0; k < 4; ++k) {
    const Vec a = p[k] - p[(k + 3) % 4], b = p[(k + 1) % 4] - p[k];
    n[k] = unit(cross(a, b), zero);
  }
}

// T of six components as a symmetric 3 x 3, a . T b.
double form(const double a[3], const double* t, const double b[3]) {
  const double m[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
  double s = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += a[i] * m[i][j] * b[j];
  return s;
}

void checkSelector(std::string_view name, int32_t iwohin, int32_t a, int32_t b) {
  if (iwohin != a && iwohin != b) errorStop(41, name, "IWOHIN");
}

void copyTriad(const double* source, int32_t lds, int32_t nel, double* matrix, int32_t nv, bool transpose) {
  const CBlock s{source, lds};
  const Block m{matrix, nv};
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) {
      const int32_t to = transpose ? 3 * (j - 1) + i : 3 * (i - 1) + j;
      for (int32_t e = 1; e <= nel; ++e) m(e, to) = s(e, 3 * (i - 1) + j);
    }
}

}  // namespace

int32_t POSNO7(int32_t nel, int32_t mode, const double* x, int32_t nv, const double* u, double* dirs,
               double* edges, double* upper, double* geom, const double* hs1s2) {
  const CBlock X{x, nv}, U{u, nv};
  const Block G{geom, nv}, D{dirs, nv}, E{edges, nv}, W{upper, nv};
  if (mode == 1 || mode == 3)
    for (int32_t c = 1; c <= 24; ++c)
      for (int32_t e = 1; e <= nel; ++e) G(e, c) = mode == 1 ? X(e, c) : X(e, c) + U(e, c);
  const CBlock GC{geom, nv};
  int32_t zeros = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    bool zero = false;
    Vec lo[4], hi[4], nlo[4], nhi[4];
    for (int32_t k = 0; k < 4; ++k) {
      lo[k] = node(GC, e, k + 1, 8);
      hi[k] = node(GC, e, k + 5, 8);
    }
    cycleNormals(lo, nlo, zero);
    cycleNormals(hi, nhi, zero);
    for (int32_t g = 0; g < 4; ++g) {
      putTriple(D, e, 3 * g + 1, unit(pointSum(nlo, hs1s2, g), zero));
      const Vec w = pointSum(nhi, hs1s2, g);
      putTriple(W, e, 3 * g + 1, w);
      putTriple(D, e, 3 * (g + 4) + 1, unit(w, zero));
    }
    putTriple(E, e, 1, lo[1] - lo[0]);
    putTriple(E, e, 4, hi[1] - hi[0]);
    for (int32_t g = 0; g < 4; ++g) G(e, g + 1) = reciprocal(length({W(e, 3 * g + 1), W(e, 3 * g + 2), W(e, 3 * g + 3)}));
    zeros += zero ? 1 : 0;
  }
  return zeros;
}

int32_t HWCVNK(int32_t nel, int32_t first, int32_t mode, const double* x, int32_t nv, const double* u,
               const int32_t* flags, int32_t flagRows, double* normals, double* edge, double* work, double* midpts,
               const double* hs1s2) {
  const CBlock X{x, nv}, U{u, nv};
  const Block P{midpts, nv}, N{normals, nv}, E{edge, nv}, W{work, nv};
  if (mode == 1 || mode == 3)
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t k = 1; k <= 4; ++k)
        for (int32_t e = 1; e <= nel; ++e) {
          const int32_t lo = k + 8 * j, hi = k + 4 + 8 * j;
          P(e, k + 4 * j) = mode == 1 ? X(e, lo) + X(e, hi) : (X(e, lo) + U(e, lo)) + (X(e, hi) + U(e, hi));
        }
  int32_t zeros = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    bool zero = false;
    Vec p[4];
    for (int32_t k = 0; k < 4; ++k) p[k] = {P(e, k + 1), P(e, k + 5), P(e, k + 9)};
    const Vec a12 = p[1] - p[0], a23 = p[2] - p[1], a34 = p[3] - p[2], a41 = p[0] - p[3];
    putTriple(E, e, 1, a12);
    const int32_t row = first + e - 1;
    int32_t f = flags && row >= 1 && row <= flagRows ? flags[row - 1] : 0;
    if (f != 1 && f != 2) f = 0;
    Vec n[4];
    n[1] = cross(a12, a23);
    if (f == 0) {
      n[0] = cross(a41, a12);
      n[2] = cross(a23, a34);
      n[3] = cross(a34, a41);
    } else if (f == 1) {
      n[0] = n[3] = cross(a34, a12);
      n[2] = cross(a23, a34);
    } else {
      n[0] = cross(a41, a12);
      n[2] = n[3] = cross(a23, a41);
    }
    for (Vec& v : n) v = unit(v, zero);
    for (int32_t g = 0; g < 4; ++g) {
      const Vec m = pointSum(n, hs1s2, g);
      putTriple(W, e, 3 * g + 1, m);
      putTriple(N, e, 3 * g + 1, unit(m, zero));
      P(e, g + 1) = reciprocal(length(m));
    }
    zeros += zero ? 1 : 0;
  }
  return zeros;
}

int32_t HWCRSK(int32_t nel, int32_t mode, const double* x, int32_t nv, const double* u, int32_t mxelfr,
               double* normals, double* edge, double* work, double* geom) {
  const int64_t n = int64_t(nv) * mxelfr;
  if (mode == 1)
    for (int64_t i = 0; i < n; ++i) geom[i] = x[i];
  else if (mode == 2)
    for (int64_t i = 0; i < n; ++i) geom[i] = u[i];
  else if (mode == 3)
    for (int64_t i = 0; i < n; ++i) geom[i] = x[i] + u[i];
  const CBlock G{geom, nv};
  const Block N{normals, nv}, E{edge, nv}, W{work, nv};
  int32_t zeros = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    bool zero = false;
    Vec p[4];
    for (int32_t k = 0; k < 4; ++k) p[k] = node(G, e, k + 1, 4);
    const Vec a12 = p[1] - p[0], a23 = p[2] - p[1], a34 = p[3] - p[2], a41 = p[0] - p[3];
    const Vec c[4] = {cross(a41, a12), cross(a12, a23), cross(a23, a34), cross(a34, a41)};
    for (int32_t k = 0; k < 4; ++k) {
      putTriple(N, e, 3 * k + 1, unit(c[k], zero));
      W(e, k + 1) = reciprocal(length(c[k]));
    }
    W(e, 5) = a34.y;
    W(e, 6) = a34.z;
    putTriple(W, e, 7, a41);
    putTriple(E, e, 1, a12);
    zeros += zero ? 1 : 0;
  }
  return zeros;
}

int32_t HWCD3K(const double* pos, int32_t nv, int32_t nel, int32_t b, int32_t c, int32_t d, double* triad,
               double* invlen) {
  const CBlock X{pos, nv};
  const Block T{triad, nv}, L{invlen, nv};
  const int32_t axis[3] = {b, c, d};
  int32_t zeros = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    bool zero = false;
    Vec p[6];
    for (int32_t k = 0; k < 6; ++k) {
      double v[3];
      for (int32_t j = 0; j < 3; ++j) v[j] = X(e, 6 * (axis[j] - 1) + k + 1);
      p[k] = {v[0], v[1], v[2]};
    }
    const Vec g1 = (p[1] - p[0]) + (p[4] - p[3]), g2 = (p[2] - p[1]) + (p[5] - p[4]);
    const Vec n = unit(cross(g1, g2), zero);
    const Vec t = unit(cross(g1, n), zero);
    const Vec nt = cross(n, t);
    const Vec s = unit(nt, zero);
    putTriple(T, e, 1, t);
    putTriple(T, e, 4, s);
    putTriple(T, e, 7, n);
    L(e, 1) = reciprocal(length(nt));
    zeros += zero ? 1 : 0;
  }
  return zeros;
}

void ORTHDM(const double* x, int32_t nv, const double* u, int32_t nel, double* triad, double* edge12,
            double* edge13, double* lengths, int32_t iwohin) {
  checkSelector("ORTHDM", iwohin, 1, 2);
  const CBlock X{x, nv}, U{u, nv};
  const Block T{triad, nv}, A{edge12, nv}, B{edge13, nv}, L{lengths, nv};
  for (int32_t e = 1; e <= nel; ++e) {
    Vec p[3];
    for (int32_t k = 0; k < 3; ++k) p[k] = node(X, e, k + 1, 3) + node(U, e, k + 1, 3);
    const Vec a12 = p[1] - p[0], a13 = p[2] - p[0];
    putTriple(A, e, 1, a12);
    putTriple(B, e, 1, a13);
    const Vec c = cross(a12, a13);
    const double l1 = length(a12), l2 = length(c);
    L(e, 1) = l1;
    L(e, 2) = l2;
    const Vec e1{a12.x / l1, a12.y / l1, a12.z / l1}, n{c.x / l2, c.y / l2, c.z / l2};
    putTriple(T, e, 1, e1);
    putTriple(T, e, 4, cross(n, e1));
    putTriple(T, e, 7, n);
  }
}

void ORTHDV(const double* source, int32_t nel, double* matrix, int32_t nv, int32_t iwohin) {
  checkSelector("ORTHDV", iwohin, 1, 2);
  copyTriad(source, nv, nel, matrix, nv, iwohin == 1);
}

void ORTHDU(const double* source, int32_t nel, double* matrix, int32_t nv, int32_t iwohin) {
  checkSelector("ORTHDU", iwohin, 3, 4);
  copyTriad(source, nel > 0 ? nel : 1, nel, matrix, nv, iwohin == 3);
}

void ORTHDT(const double* data, int32_t h4, int32_t h5, int32_t mode, double* result, int32_t nv,
            const double* matrix, int32_t nel) {
  const CBlock M{matrix, nv};
  const Block R{result, nv};
  const int64_t stride = int64_t(h4) + 2 * int64_t(h5), h = mode == 2 ? h5 : 0;
  for (int32_t e = 1; e <= nel; ++e) {
    const double* t = data + (e - 1) * stride + h;
    double q[3][3];
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < 3; ++k) q[i][k] = M(e, i + 1 + 3 * k);
    R(e, 1) = form(q[0], t, q[0]);
    R(e, 2) = form(q[1], t, q[1]);
    R(e, 3) = form(q[2], t, q[2]);
    R(e, 4) = form(q[0], t, q[1]);
    R(e, 5) = form(q[0], t, q[2]);
    R(e, 6) = form(q[1], t, q[2]);
  }
}

void TRALOK(const double* ax, const double* ay, const double* az, double* work, int32_t nv, int32_t nel,
            double* tensors, int64_t stride, int64_t offset) {
  const CBlock X{ax, nv}, Y{ay, nv}, Z{az, nv};
  const Block W{work, nv};
  for (int32_t e = 1; e <= nel; ++e) {
    const double* t = tensors + offset + (e - 1) * stride;
    double a[3][3];
    for (int32_t k = 0; k < 3; ++k) {
      a[k][0] = X(e, k + 1);
      a[k][1] = Y(e, k + 1);
      a[k][2] = Z(e, k + 1);
    }
    W(e, 1) = form(a[0], t, a[0]);
    W(e, 2) = form(a[1], t, a[1]);
    W(e, 3) = form(a[2], t, a[2]);
    W(e, 4) = form(a[1], t, a[0]);
    W(e, 5) = form(a[2], t, a[0]);
    W(e, 6) = form(a[2], t, a[1]);
  }
  for (int32_t e = 1; e <= nel; ++e) {
    double* t = tensors + offset + (e - 1) * stride;
    for (int32_t c = 0; c < 6; ++c) t[c] = W(e, c + 1);
  }
}

void PI2CAP(int32_t nv, int32_t nel, double* tensors, int64_t stride, const double* detf, const double* f) {
  const CBlock F{f, nv};
  for (int32_t e = 1; e <= nel; ++e) {
    double* t = tensors + (e - 1) * stride;
    double r[3][3];
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < 3; ++k) r[i][k] = F(e, i + 1 + 3 * k);
    const double s[6] = {form(r[0], t, r[0]), form(r[1], t, r[1]), form(r[2], t, r[2]),
                         form(r[1], t, r[0]), form(r[2], t, r[0]), form(r[2], t, r[1])};
    const double j = detf[e - 1];
    for (int32_t c = 0; c < 6; ++c) t[c] = s[c] / j;
  }
}

void DEFGR6(const double* x, int32_t nv, int32_t nel, int32_t p, const DeformationGradient& out,
            const double* xcur, const double* shape) {
  const double* sh = shape + int64_t(32) * (p - 1);
  double dn[24];
  for (int32_t i = 0; i < 24; ++i) dn[i] = sh[i];
  const CBlock X{x, nv}, XC{xcur, nv};
  const Block R{out.rdet, nv}, JC{out.jcur, nv}, F{out.f, nv}, JR{out.jref, nv}, JI{out.jinv, nv};
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t e = 1; e <= nel; ++e) {
        double s = 0.0, c = 0.0;
        for (int32_t k = 1; k <= 8; ++k) {
          s += dn[8 * (b - 1) + k - 1] * X(e, 8 * (a - 1) + k);
          c += dn[8 * (b - 1) + k - 1] * XC(e, 8 * (a - 1) + k);
        }
        JR(e, 3 * (b - 1) + a) = s;
        JC(e, 3 * (b - 1) + a) = c;
      }
  for (int32_t e = 1; e <= nel; ++e) {
    auto J = [&](int32_t a, int32_t b) { return JR(e, 3 * (b - 1) + a); };
    R(e, 1) = J(1, 1) * (J(2, 2) * J(3, 3) - J(2, 3) * J(3, 2)) + J(2, 1) * (J(3, 2) * J(1, 3) - J(3, 3) * J(1, 2)) +
              J(3, 1) * (J(1, 2) * J(2, 3) - J(2, 2) * J(1, 3));
  }
  for (int32_t e = 1; e <= nel; ++e) R(e, 1) = 1.0 / R(e, 1);
  for (int32_t e = 1; e <= nel; ++e) {
    auto J = [&](int32_t a, int32_t b) { return JR(e, 3 * (b - 1) + a); };
    const double r = R(e, 1);
    auto I = [&](int32_t a, int32_t b) -> double& { return JI(e, 3 * (b - 1) + a); };
    I(1, 1) = (J(2, 2) * J(3, 3) - J(2, 3) * J(3, 2)) * r;
    I(1, 2) = (J(1, 3) * J(3, 2) - J(1, 2) * J(3, 3)) * r;
    I(1, 3) = (J(1, 2) * J(2, 3) - J(1, 3) * J(2, 2)) * r;
    I(2, 1) = (J(2, 3) * J(3, 1) - J(2, 1) * J(3, 3)) * r;
    I(2, 2) = (J(1, 1) * J(3, 3) - J(1, 3) * J(3, 1)) * r;
    I(2, 3) = (J(1, 3) * J(2, 1) - J(1, 1) * J(2, 3)) * r;
    I(3, 1) = (J(2, 1) * J(3, 2) - J(2, 2) * J(3, 1)) * r;
    I(3, 2) = (J(1, 2) * J(3, 1) - J(1, 1) * J(3, 2)) * r;
    I(3, 3) = (J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1)) * r;
  }
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t e = 1; e <= nel; ++e) {
        double s = 0.0;
        for (int32_t c = 1; c <= 3; ++c) s += JC(e, 3 * (c - 1) + a) * JI(e, 3 * (b - 1) + c);
        F(e, 3 * (b - 1) + a) = s;
      }
}

}  // namespace kovran
