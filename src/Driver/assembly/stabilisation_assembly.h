// Stabilisation matrix K and vector r of the hinge elements, kept between builds.
//   AUFSTA  MODE 1 (assembly): SYSMKB := K; MODE 2 (recovery): also DofR41 := r + K x,
//           x the current positions (NodeCoords + DofR36 + DofIncrDisp at every node's
//           unknowns). A build (BAUSTB, or MODE 1 in the first Newton iteration of the
//           first contact iteration without the bending/membrane coupling) forms K and r
//           anew and keeps them in SYSMST, or on unit IKSTAB (28, two records) when
//           SYSMST cannot be had (FILE28). Every call first moves elements folded beyond
//           100 degrees into the degenerate part (STBCHK).
//   AUFSTC  element work of a build over the active elements in vector blocks of MXVREL,
//           in parallel; with several threads and blocks the block results are added
//           after the region in block order (buffered), else inside AssemblyLock
//   STBCHK  folded elements to the degenerate part; the count to the listing
//   STBRHS  R := R - F of LEN elements at their freedom map
//   STBADD  packed 12 x 12 element matrices into SYSMKB through the dense row W
//   STBDGS  MEMTYP 0: wing-node springs of the degenerate elements into SYSMKB
//   STBPOS  X := current positions at every node's unknowns (0 elsewhere)
//   STBMVS / STBMVU  F += K X for the upper-triangle / the full-row storage; STBMVS copies
//           KEPT into SYSMKB on the way when given one (the values of K)
// Hinges or springs of a geometry without finite directions are left out with a warning.
// Errors: no build with SYSMST of another length than LENROW + NSYSFR is error 41
// "FILE28" (stop); an I/O error on IKSTAB is the error of RARRIO; failed array requests
// unwind through TRCBCK. Main thread only (AUFSTC opens its own region).
#pragma once

#include <cstdint>

namespace kovran {

void AUFSTA(int32_t mode);
void AUFSTC();
void STBCHK();
// STBRHS, STBADD and scatterBlock touch only the unknowns G0 <= g < G1 (the rows of one
// thread's range; all by default), in the order they take them all.
void STBRHS(double* r, int32_t nv, int32_t len, const int32_t* map, const double* fab, const double* fcd,
            int32_t g0 = 1, int32_t g1 = INT32_MAX);
void STBADD(const double* ke, int32_t nv, int32_t len, const int32_t* map, double* w, int32_t g0 = 1,
            int32_t g1 = INT32_MAX);
int32_t STBDGS(double* w);
void STBPOS(double* x);
void STBMVS(double* f, double* y, const double* x, const double* kept = nullptr);
void STBMVU(double* f, const double* x);
// Adds the dense N x N block K (column-major) over the unknowns EQ to SYSMKB, row by row
// through the work vector W (zero between uses); LSSODU 1 keeps the upper triangle.
void scatterBlock(const int32_t* eq, int32_t n, const double* k, double* w, int32_t g0 = 1,
                  int32_t g1 = INT32_MAX);

}  // namespace kovran
