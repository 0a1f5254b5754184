// Bending forces of membrane meshes along single edges, added to the internal forces by
// the recovery (MODE 1 adds; any other mode only clears the work vector).
//   NLAHB1  edges on symmetry planes (SymNodeData rows: element, edge count, node pairs),
//           MEMTYP 0 and MITSYM: the symmetry strip of hinge_strips with the element's
//           19th state value; F += S a'_i d' (sum_j a'_j d'.x''_j - sum_j a0_j d0.X_j)
//   NLAHB2  edges standing on a tool contact face, MEMTYP 0, MOOKO != 0 and KNTSWC:
//           elements with at least two nodes on a first contact face, the wall records
//           of hinge_strips; F += S a_i d sum_j a_j d.x''_j (no reference term)
// X: initial coordinates; positions x' = X + U (start of the increment), x'' = x' + dU.
// A strip with an edge, height or normal below 1e-12 times the model size is skipped.
// SCRATCH (NSYSFR values) is cleared while the routine's switches are on. Serial.
#pragma once

#include <cstdint>

namespace kovran {

void NLAHB1(const double* x, int32_t rows, int32_t cols, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* state, int64_t nstate,
            const double* du, int32_t nsysfr, const double* u, double* f, const int32_t* sym, int32_t symRows,
            int32_t symCols, double* scratch, int32_t mode);
void NLAHB2(const double* x, int32_t rows, int32_t cols, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* du, int32_t nsysfr,
            const double* u, double* f, const double* faces, int32_t frows, int32_t fcols, const int32_t* nodeFaces,
            int32_t nrows, int32_t ncols, double* scratch, int32_t mode);

}  // namespace kovran
