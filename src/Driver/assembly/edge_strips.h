// Bending strips across single edges of a triangular sheet mesh, added to the system
// matrix by the assembly (MEMTYP 0): the 9 x 9 stiffness S (a x d)(a x d)^T of the strip
// on the translations of the edge nodes and the third node (hinge_strips.h), scattered
// through the work vector (scatterBlock). Positions x = X + DofR36.
//   AUFSYM  MITSYM: the edges of SymNodeData, the elastic-plastic symmetry strip with
//           the element's 19th state value
//   AUFKRB  MOOKO != 0 and KNTSWC: the wall edges of elements with at least two nodes on
//           a first contact face; in the first Newton iteration of the first contact
//           iteration the count of strips goes to the listing:
//           " ANZAHL DER IN-PLANE KONTAKTRANDBEDINGUNGEN" ... ":     " I8
// Degenerate strips (below 1e-12 times the model size) are skipped. No error path.
#pragma once

#include <cstdint>

namespace kovran {

void AUFSYM(const double* x, int32_t rows, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* state, int64_t nstate,
            const double* u, int32_t nsysfr, int32_t lenrow, const int32_t* sym, int32_t symRows, int32_t symCols,
            double* work);
// Returns the number of strips.
int32_t AUFKRB(const double* x, int32_t rows, const int32_t* elemNodes, int32_t erows, int32_t ecols,
               const int32_t* start, int32_t srows, const double* thickness, const double* u, int32_t nsysfr,
               const double* faces, int32_t frows, int32_t fcols, const int32_t* nodeFaces, int32_t nrows,
               int32_t ncols, int32_t lenrow, double* work);

}  // namespace kovran
