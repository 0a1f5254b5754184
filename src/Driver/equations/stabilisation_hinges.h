// Bending hinges of the stabilisation elements, one vector block at a time.
//   STBBLK  active elements FIRST .. FIRST + LEN - 1: freedom map (NodeDofStart of a, b,
//           c, d), reference forces F = s k0 g on a, b (AB) and c, d (CD), and in columns
//           1..78 of the real work area the packed matrix K = s g g^T, g = (w_a n, w_b n,
//           w_c n, w_d n) on the deformed geometry (NodeCoords + DofR36). Returns the
//           number of hinges of the block skipped for a degenerate geometry (an edge of
//           no length, a triangle of no height): their K and F are zero.
//   STBGAT  deformed and reference coordinates (x of a..d, y of a..d, z of a..d) and map
//   AUFST1  weights, hinge normal, curvature (and with MODE 1 the area); SKIP marks
//           elements whose geometry gives no finite weights
//   STBSTF  stiffness factor: s = D A, or for a plastified section max(CPSTAB D A, s_pl)
//   STBDYA, AUFST4, STBSYM, STBMAT  products, reference forces, packed matrix
//
// Every block array has the leading dimension NV (MXVREL), element index innermost.
// The real work area needs 100 columns, the integer work area 1. Reads the data fields
// and variables only; safe to call from several threads on their own slices.
#pragma once

#include <cstdint>

namespace kovran {

int32_t STBBLK(double* rw, int32_t nv, int32_t mxrwok, int32_t* iw, int32_t mxiwok, int32_t* map, double* fab,
               double* fcd, int32_t first, int32_t len);
void STBGAT(double* xdef, int32_t nv, double* xref, int32_t* map, int32_t first, int32_t len);
// x: 12 columns; w: 4; n: 3; work: 18 columns (e, dc, dd, |e|^2, |dc|^2, |dd|^2, hc, hd,
// four auxiliary).
void AUFST1(const double* x, double* w, double* n, double* area, int32_t nv, int32_t len, double* work,
            double* kappa, int32_t mode, unsigned char* skip);
void STBSTF(const double* xref, int32_t nv, int32_t len, int32_t first, double* s, const double* area,
            const double* dkappa, int32_t* list, double* c42, double* c50, double* c80);
void STBDYA(const double* w, const double* n, const double* s, const double* w0, const double* n0, double* p,
            double* q, int32_t nv, int32_t len);
void AUFST4(const double* xref, int32_t nv, int32_t len, double* scratch, const double* p, const double* q,
            double* fab, double* fcd);
void STBSYM(const double* w, const double* n, const double* s, double* snn, double* ww, int32_t nv, int32_t len);
void STBMAT(double* k, int32_t nv, int32_t len, const double* snn, const double* ww);

// Position of entry (p, q) of the packed symmetric 12 x 12 matrix (1-based).
constexpr int32_t stabPacked(int32_t p, int32_t q) {
  return p <= q ? q * (q - 1) / 2 + p : p * (p - 1) / 2 + q;
}

}  // namespace kovran
