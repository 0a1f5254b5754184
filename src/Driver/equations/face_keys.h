// Face and edge keys of the element shapes, and the heap sorts of key tables.
//
// A face key is one row of a column-major integer table (row dimension LD, five
// columns): column 1 the smallest node of the face, columns 2 and 3 the next two
// corners in the face's cyclic order, column 4 0 for a triangle or, for a
// quadrilateral (a, b, c, d) with a the smallest, d in its first row and -1 in its
// second row (a, c, d, -1); column 5 the element number, negative for the lateral
// faces of hexahedral and wedge shapes. The same face seen from the neighbour has the
// opposite cyclic order, so two keys of one face match when they share column 1 and
// have columns 2 and 3 swapped (for a quadrilateral: the first row of one with the
// second row of the other).
//
//   FLTRI3  triangle, 1 row               FLQUA4  quadrilateral, 2 rows
//   FLTET4  tetrahedron, 4 rows           FLPEN6  wedge, 8 rows (3 lateral faces -)
//   FLHEX8  hexahedron or 8-node shell, 12 rows (4 lateral faces -)
//   FLTE10  10-node tetrahedron, 16 triangle rows
//   FLHX20  20-node hexahedron, 36 triangle rows; the inner quadrilateral of every
//           face is cut through its smallest mid-side node, so both neighbours cut
//           alike
//   KAQUA4  edge keys of a plane quadrilateral (3 columns): smaller node, larger
//           node, element number, negative when the element runs along the edge
//           from the larger to the smaller node
//   HSORT5 / HSORT3  heap sort of KEY(1..N) carrying four / two companion arrays;
//           not stable; N < 2 is left alone
//   faceRowsOfType  rows a builder appends for an element type code, 0 when the type
//           has no builder (BELTOP stops on it)
//
// Every builder writes from row NF + 1 on and advances NF; it does not check LD (the
// caller sizes the table from faceRowsOfType). Pure functions, callable from any
// thread.
#pragma once

#include <cstdint>

namespace kovran {

void FLTRI3(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLQUA4(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLTET4(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLPEN6(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLHEX8(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLTE10(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void FLHX20(int32_t& nf, int32_t ld, int32_t elem, int32_t* faces, const int32_t* nodes);
void KAQUA4(int32_t& nk, int32_t ld, int32_t elem, int32_t* keys, const int32_t* nodes);

void HSORT5(int32_t* key, int32_t* c2, int32_t* c3, int32_t* c4, int32_t* c5, int64_t n);
void HSORT3(int32_t* key, int32_t* c2, int32_t* c3, int64_t n);

using FaceBuilder = void (*)(int32_t&, int32_t, int32_t, int32_t*, const int32_t*);
// The builder of an element type code and the rows it appends (null and 0 without one).
FaceBuilder faceBuilderOfType(int32_t typeCode);
int32_t faceRowsOfType(int32_t typeCode);

}  // namespace kovran
