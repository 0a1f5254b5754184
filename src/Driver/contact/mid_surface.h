// Initial penetration with mid-surface contact (shells whose contact points lie on the
// two faces, MBDICK/2 along the node's director).
//   MFPLAG  at the run's first increment: the grid (KONSOR), the pre-contact fixing
//           (VORVEC), the face gaps of the fixed nodes (MFABST into temporary real
//           field 10); when some node is fixed the blank is shifted along z (MFVERS)
//           and NodeI166 cleared. After-call checks of KONSOR and VORVEC end it early.
//   MFABST  DofR36 := the face offsets of the fixed nodes (0 elsewhere); GAP(n) := the
//           signed distance of the face point from the plane of its first patch (from
//           the smoothed patch with NCONTP > 0); FLAG true when some node is fixed
//   MFVERS  the largest penetration g of the fixed nodes, all on patches facing one way
//           in z (beyond 5 degrees from vertical): g > 0.001 shifts DofR36 of every node
//           by (0, 0, s·g) and lists it; a patch within 5 degrees of vertical, patches
//           facing both ways or a node held in z (its transformed axis within 2 degrees
//           of z held) make the shift impossible (listed, DofR36 0). All contacts are
//           deleted in every case.
// Main thread.
#pragma once

#include <cstdint>

namespace kovran::contact {

void MFPLAG();

// The unit director of every node into DIRECTOR (NAKKN x 3, ld LD): the third axis of
// the node frame (NodeRotations 7-9) with SHELLM, else from the angles of NodeR184.
void nodeDirectors(double* director, int64_t ld);

// Fields as the data base holds them: COORDS NAKKN x 3 (ld LDC), START the first
// unknowns (from 0), PLANES FieldR62 (ld LDP), FACES NodeContactFaces (ld LDF), SIDE
// NodeI166, DIRECTOR the per-node unit director (NAKKN x 3, ld LDD).
void MFABST(const double* coords, int32_t ldc, const int32_t* start, const double* incr, double* r36,
            const double* planes, int32_t ldp, const int32_t* faces, const int32_t* side,
            const double* director, int32_t ldd, double* gap, int32_t nakkn, bool& flag);

// FREE DofI18, TRANS NodeI49, AXES FieldR49 (ld LDA, 9 columns); NSYSFR unknowns in R36.
void MFVERS(const int32_t* start, const int32_t* free, double* r36, int32_t nsysfr, const int32_t* trans,
            const double* axes, int32_t lda, const double* planes, int32_t ldp, int32_t* faces, int32_t ldf,
            int32_t columns, const double* gap, int32_t nakkn);

}  // namespace kovran::contact
