// Face and edge keys of the element shapes; heap sorts of key tables.
#include "Driver/equations/face_keys.h"

#include <algorithm>
#include <utility>

#include "Model/element_traits.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

// One key row (1-based row r) of a column-major table with row dimension LD.
void putRow(int32_t* t, int32_t ld, int32_t r, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  int32_t* p = t + (r - 1);
  p[0] = a;
  p[ld] = b;
  p[2 * int64_t(ld)] = c;
  p[3 * int64_t(ld)] = d;
  p[4 * int64_t(ld)] = e;
}

// A triangle with corners in cyclic order, turned to start at its smallest node.
void triangle(int32_t& nf, int32_t ld, int32_t e, int32_t* t, int32_t c1, int32_t c2, int32_t c3) {
  if (c2 < c1 && c2 <= c3) {
    std::swap(c1, c2);  // (c2, c3, c1)
    std::swap(c2, c3);
  } else if (c3 < c1 && c3 < c2) {
    std::swap(c1, c3);  // (c3, c1, c2)
    std::swap(c2, c3);
  }
  putRow(t, ld, ++nf, c1, c2, c3, 0, e);
}

// A quadrilateral with corners in cyclic order: two rows cut through the smallest node.
void quadrilateral(int32_t& nf, int32_t ld, int32_t e, int32_t* t, int32_t c1, int32_t c2, int32_t c3,
                   int32_t c4) {
  int32_t c[4] = {c1, c2, c3, c4};
  int k = 0;
  for (int i = 1; i < 4; ++i)
    if (c[i] < c[k]) k = i;
  const int32_t a = c[k], b = c[(k + 1) % 4], cc = c[(k + 2) % 4], d = c[(k + 3) % 4];
  putRow(t, ld, ++nf, a, b, cc, d, e);
  putRow(t, ld, ++nf, a, cc, d, -1, e);
}

// A six-node face (a, b, c) with mid-side nodes of a-b, b-c, c-a: four triangles.
void sixNodeFace(int32_t& nf, int32_t ld, int32_t e, int32_t* t, int32_t a, int32_t b, int32_t c, int32_t mab,
                 int32_t mbc, int32_t mca) {
  triangle(nf, ld, e, t, a, mab, mca);
  triangle(nf, ld, e, t, b, mbc, mab);
  triangle(nf, ld, e, t, c, mca, mbc);
  triangle(nf, ld, e, t, mab, mbc, mca);
}

// An eight-node face: four corner triangles and the inner quadrilateral cut through its
// smallest mid-side node.
void eightNodeFace(int32_t& nf, int32_t ld, int32_t e, int32_t* t, const int32_t c[4], const int32_t m[4]) {
  const int32_t m12 = m[0], m23 = m[1], m34 = m[2], m41 = m[3];
  triangle(nf, ld, e, t, c[0], m12, m41);
  triangle(nf, ld, e, t, c[1], m23, m12);
  triangle(nf, ld, e, t, c[2], m34, m23);
  triangle(nf, ld, e, t, c[3], m41, m34);
  const int32_t low = std::min({m12, m23, m34, m41});
  if (low == m23 || low == m41) {
    triangle(nf, ld, e, t, m12, m23, m41);
    triangle(nf, ld, e, t, m23, m34, m41);
  } else {
    triangle(nf, ld, e, t, m23, m34, m12);
    triangle(nf, ld, e, t, m41, m12, m34);
  }
}

// Sift-down heap sort over 0-based arrays; MOVE swaps the companions of two entries.
template <class Move>
void heapSort(int32_t* key, int64_t n, Move move) {
  if (n < 2) return;
  auto sift = [&](int64_t root, int64_t end) {
    while (2 * root + 1 < end) {
      int64_t child = 2 * root + 1;
      if (child + 1 < end && key[child] < key[child + 1]) ++child;
      if (!(key[root] < key[child])) return;
      std::swap(key[root], key[child]);
      move(root, child);
      root = child;
    }
  };
  for (int64_t i = n / 2 - 1; i >= 0; --i) sift(i, n);
  for (int64_t end = n - 1; end > 0; --end) {
    std::swap(key[0], key[end]);
    move(0, end);
    sift(0, end);
  }
}

}  // namespace

// The single face of a surface triangle keeps the element's own corner order.
void FLTRI3(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  triangle(nf, ld, elem, faces, n[0], n[1], n[2]);
}

void FLQUA4(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  quadrilateral(nf, ld, elem, faces, n[0], n[3], n[2], n[1]);
}

void FLTET4(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  triangle(nf, ld, elem, faces, n[0], n[2], n[1]);
  triangle(nf, ld, elem, faces, n[0], n[1], n[3]);
  triangle(nf, ld, elem, faces, n[0], n[3], n[2]);
  triangle(nf, ld, elem, faces, n[1], n[2], n[3]);
}

void FLPEN6(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  triangle(nf, ld, elem, faces, n[0], n[2], n[1]);
  triangle(nf, ld, elem, faces, n[3], n[4], n[5]);
  quadrilateral(nf, ld, -elem, faces, n[0], n[1], n[4], n[3]);
  quadrilateral(nf, ld, -elem, faces, n[0], n[3], n[5], n[2]);
  quadrilateral(nf, ld, -elem, faces, n[1], n[2], n[5], n[4]);
}

void FLHEX8(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  quadrilateral(nf, ld, elem, faces, n[0], n[3], n[2], n[1]);
  quadrilateral(nf, ld, elem, faces, n[4], n[5], n[6], n[7]);
  quadrilateral(nf, ld, -elem, faces, n[0], n[1], n[5], n[4]);
  quadrilateral(nf, ld, -elem, faces, n[1], n[2], n[6], n[5]);
  quadrilateral(nf, ld, -elem, faces, n[2], n[3], n[7], n[6]);
  quadrilateral(nf, ld, -elem, faces, n[0], n[4], n[7], n[3]);
}

void FLTE10(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  auto N = [&](int k) { return n[k - 1]; };
  sixNodeFace(nf, ld, elem, faces, N(1), N(2), N(4), N(5), N(9), N(8));
  sixNodeFace(nf, ld, elem, faces, N(2), N(3), N(4), N(6), N(10), N(9));
  sixNodeFace(nf, ld, elem, faces, N(3), N(1), N(4), N(7), N(8), N(10));
  sixNodeFace(nf, ld, elem, faces, N(1), N(3), N(2), N(7), N(6), N(5));
}

void FLHX20(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* n) {
  static constexpr int kFaces[6][8] = {{1, 4, 3, 2, 12, 11, 10, 9},  {5, 6, 7, 8, 17, 18, 19, 20},
                                       {1, 2, 6, 5, 9, 14, 17, 13},  {2, 3, 7, 6, 10, 15, 18, 14},
                                       {3, 4, 8, 7, 11, 16, 19, 15}, {4, 1, 5, 8, 12, 13, 20, 16}};
  for (const auto& f : kFaces) {
    const int32_t c[4] = {n[f[0] - 1], n[f[1] - 1], n[f[2] - 1], n[f[3] - 1]};
    const int32_t m[4] = {n[f[4] - 1], n[f[5] - 1], n[f[6] - 1], n[f[7] - 1]};
    eightNodeFace(nf, ld, elem, faces, c, m);
  }
}

void KAQUA4(int32_t& nk, int32_t ld, int32_t elem, int32_t* keys, const int32_t* n) {
  for (int k = 0; k < 4; ++k) {
    const int32_t a = n[k], b = n[(k + 1) % 4];
    int32_t* p = keys + nk;
    p[0] = std::min(a, b);
    p[ld] = std::max(a, b);
    p[2 * int64_t(ld)] = a < b ? elem : -elem;
    ++nk;
  }
}

void HSORT5(int32_t* key, int32_t* c2, int32_t* c3, int32_t* c4, int32_t* c5, int64_t n) {
  heapSort(key, n, [&](int64_t i, int64_t j) {
    std::swap(c2[i], c2[j]);
    std::swap(c3[i], c3[j]);
    std::swap(c4[i], c4[j]);
    std::swap(c5[i], c5[j]);
  });
}

void HSORT3(int32_t* key, int32_t* c2, int32_t* c3, int64_t n) {
  heapSort(key, n, [&](int64_t i, int64_t j) {
    std::swap(c2[i], c2[j]);
    std::swap(c3[i], c3[j]);
  });
}

FaceBuilder faceBuilderOfType(int32_t t) {
  switch (elementTraits(t).shape) {
    case ElementShape::Hex8: return FLHEX8;
    case ElementShape::Wedge6: return FLPEN6;
    case ElementShape::Tet4: return FLTET4;
    case ElementShape::Tet10: return FLTE10;
    case ElementShape::Hex20: return FLHX20;
    case ElementShape::Tri3: return FLTRI3;
    case ElementShape::Quad4: return FLQUA4;
    case ElementShape::None: break;
  }
  return nullptr;
}

int32_t faceRowsOfType(int32_t t) {
  const FaceBuilder b = faceBuilderOfType(t);
  return b == FLHEX8   ? 12
         : b == FLPEN6 ? 8
         : b == FLTET4 ? 4
         : b == FLTE10 ? 16
         : b == FLHX20 ? 36
         : b == FLTRI3 ? 1
         : b == FLQUA4 ? 2
                       : 0;
}

}  // namespace kovran
