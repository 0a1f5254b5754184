// Bending strips across single edges of a membrane mesh in the system matrix (AUFSYM, AUFKRB).
#include "Driver/assembly/edge_strips.h"

#include <algorithm>
#include <string>

#include "Driver/assembly/hinge_strips.h"
#include "Driver/assembly/stabilisation_assembly.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"

namespace kovran {

using namespace kovran::var;

namespace {

// K = S (a x d)(a x d)^T on the nine translations of NODES.
void addStrip(const HingePositions& p, const int32_t nodes[3], const StripTerm& s, double* work) {
  int32_t eq[9];
  double b[9], K[81];
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) {
      eq[3 * i + r] = p.start[nodes[i] - 1] + r + 1;
      b[3 * i + r] = s.a[i] * s.d[size_t(r)];
    }
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) K[9 * i + j] = s.S * b[i] * b[j];
  scatterBlock(eq, 9, K, work);  // symmetric: either storage order
}

}  // namespace

void AUFSYM(const double* x, int32_t rows, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* state, int64_t nstate,
            const double* u, int32_t nsysfr, int32_t, const int32_t* sym, int32_t symRows, int32_t symCols,
            double* work) {
  if (!MITSYM.get()) return;
  if (work) std::fill(work, work + nsysfr, 0.0);
  if (!x || !elemNodes || !start || !u || !sym || !work || ecols < 3 || symCols < 4) return;
  const HingePositions p{x, rows, start, srows, u, u, nsysfr};
  const double tol = 1e-12 * modelSize(x, rows, std::min(rows, NAKKN.get()));
  forEachSymmetryStrip(p, elemNodes, erows, NAKEL.get(), sym, symRows, symCols, NAKSY.get(), thickness, state, nstate,
                       tol, [&](const int32_t nodes[3], const StripTerm& s) { addStrip(p, nodes, s, work); });
}

int32_t AUFKRB(const double* x, int32_t rows, const int32_t* elemNodes, int32_t erows, int32_t ecols,
               const int32_t* start, int32_t srows, const double* thickness, const double* u, int32_t nsysfr,
               const double* faces, int32_t frows, int32_t fcols, const int32_t* nodeFaces, int32_t nrows,
               int32_t ncols, int32_t, double* work) {
  if (MOOKO.get() == 0 || !KNTSWC.get()) return 0;
  if (work) std::fill(work, work + nsysfr, 0.0);
  if (!x || !elemNodes || !start || !u || !faces || !nodeFaces || !work || ecols < 3 || fcols < 3 || ncols < 1)
    return 0;
  const HingePositions p{x, rows, start, srows, u, u, nsysfr};
  const double tol = 1e-12 * modelSize(x, rows, std::min(rows, NAKKN.get()));
  int32_t count = 0;
  const WallFaces w{faces, frows, nodeFaces, nrows, ncols};
  forEachWallEdge(p, elemNodes, erows, std::min(erows, NAKEL.get()), w, tol,
                  [&](int32_t e, int32_t a, int32_t b, int32_t c, const Vec3& N) {
                    StripTerm s;
                    ++count;
                    if (!wallStrip(p.start1(a), p.start1(b), p.start1(c), N, thickness[e - 1], tol, s)) return;
                    const int32_t strip[3] = {a, b, c};
                    addStrip(p, strip, s, work);
                  });
  if (count > 0 && ITEIK.get() == 1 && ITEI.get() == 1) {
    std::string line = " ANZAHL DER IN-PLANE KONTAKTRANDBEDINGUNGEN";
    line.resize(57, ' ');
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, line + ":      " + fmt::I(count, 8));
  }
  return count;
}

}  // namespace kovran
