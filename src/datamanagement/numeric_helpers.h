// Small numeric helpers on caller-supplied arrays (no allocation; only ADRSUM sets a
// variable).
//   BINSUC  binary search in an index list: last place whose key is <= X
//   HEAPSR  heap sort of an index list by the keys it points to
//   EINMAT / EINVEK  sets of unit 3x3 matrices / of the vector (0, 0, 1)
//   KREUZP  cross product; DREIFL  area of a triangle
//   DRE3X3  rotation matrix about a unit axis
//   VECNRM / VECNRC  normalise a vector (VECNRC stops with error 66 on a zero vector)
//   VECABS  sum of absolute values
//   ICOPYS / RCOPYS  serial copies in ascending order (the parallel ones: ICOPYP, RCOPYP)
//   ICOPYB / RCOPYB  serial copies in descending order (shift towards higher addresses)
//   RTRANS / ITRANS  B(N1, N2) := transpose of A(N2, N1)
//   ELMGET / ELMSET  read / write one 8-byte element
//   ADRSUM  running sums of per-node counts (the degree-of-freedom starts); NSYSFR :=
//           START(N+1); a sum beyond a 4-byte integer stops the run
// Index lists hold 1-based positions into KEYS, as the data fields store them.
// Matrices are column-major; "a set of N items" A(N, k) holds component k of item i
// at a[(k - 1) * n + (i - 1)].
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

// Keys ascend along idx: result 0 when x < keys(idx(1)), n when x >= keys(idx(n));
// otherwise keys(idx(pos)) <= x < keys(idx(pos + 1)). n < 1 gives 0.
int32_t BINSUC(const int32_t* idx, const double* keys, int32_t n, double x);
// Reorders idx(1..n) so that the keys ascend; keys unchanged. n < 2 does nothing.
void HEAPSR(int32_t* idx, const double* keys, int32_t n);

void EINMAT(double* a, int32_t n);  // a(n, 9)
void EINVEK(double* a, int32_t n);  // a(n, 3)
// c := a x b; c may be a or b.
void KREUZP(const double* a, const double* b, double* c);
// r (3 x 3, column-major) := the right-handed rotation by phi (radians) about the unit
// vector a: cos phi I + (1 - cos phi) a a^T + sin phi [a]x. a is not checked.
void DRE3X3(const double* a, double phi, double* r);
double DREIFL(const double* p1, const double* p2, const double* p3);
// v := v / |v|; a zero vector stays as it is.
void VECNRM(double* v, int32_t n);
// As VECNRM; a squared length below 1e-20 is error 66 reported for NAME (stops).
void VECNRC(double* v, int32_t n, std::string_view name);
double VECABS(const double* v, int32_t n);

void ICOPYS(const int32_t* src, int32_t* dst, int64_t n);
void RCOPYS(const double* src, double* dst, int64_t n);
void ICOPYB(const int32_t* src, int32_t* dst, int64_t n);
void RCOPYB(const double* src, double* dst, int64_t n);

// b(j, i) := a(i, j) with a of n2 rows and n1 columns, b of n1 rows and n2 columns.
void RTRANS(const double* a, double* b, int32_t n1, int32_t n2);
void ITRANS(const int32_t* a, int32_t* b, int32_t n1, int32_t n2);

double ELMGET(const double* a, int64_t i);  // a(i), 1-based
void ELMSET(double* a, int64_t i, double x);

// start(1) := 0, start(i + 1) := start(i) + counts(i) for i = 1..n.
void ADRSUM(const int32_t* counts, int32_t* start, int32_t n);

}  // namespace kovran
