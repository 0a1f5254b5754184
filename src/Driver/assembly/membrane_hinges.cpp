// Bending forces of membrane meshes along single edges (NLAHB1, NLAHB2).
#include "Driver/assembly/membrane_hinges.h"

#include <algorithm>

#include "Driver/assembly/hinge_strips.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"

namespace kovran {

using namespace kovran::var;

namespace {

void addForce(const HingePositions& p, const int32_t nodes[3], const StripTerm& s, double bracket, double* f) {
  for (int i = 0; i < 3; ++i) {
    const int32_t q = p.start[nodes[i] - 1];
    for (int r = 0; r < 3; ++r) f[q + r] += s.S * s.a[i] * s.d[size_t(r)] * bracket;
  }
}

}  // namespace

void NLAHB1(const double* x, int32_t rows, int32_t, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* state, int64_t nstate,
            const double* du, int32_t nsysfr, const double* u, double* f, const int32_t* sym, int32_t symRows,
            int32_t symCols, double* scratch, int32_t mode) {
  if (MEMTYP.get() != 0 || !MITSYM.get()) return;
  if (scratch) std::fill(scratch, scratch + nsysfr, 0.0);
  if (!x || !elemNodes || !start || !du || !u || !f || !sym || ecols < 3 || symCols < 4) return;
  const HingePositions p{x, rows, start, srows, u, du, nsysfr};
  const double tol = 1e-12 * modelSize(x, rows, std::min(rows, NAKKN.get()));
  // Only the forces (MODE 1) come from the strips.
  if (mode != 1) return;
  forEachSymmetryStrip(p, elemNodes, erows, NAKEL.get(), sym, symRows, symCols, NAKSY.get(), thickness, state, nstate,
                       tol, [&](const int32_t nodes[3], const StripTerm& s) {
                         double bracket = 0;
                         for (int j = 0; j < 3; ++j)
                           bracket += s.a[j] * dot3(s.d, p.current(nodes[j])) - s.a0[j] * dot3(s.d0, p.X(nodes[j]));
                         addForce(p, nodes, s, bracket, f);
                       });
}

void NLAHB2(const double* x, int32_t rows, int32_t, const int32_t* elemNodes, int32_t erows, int32_t ecols,
            const int32_t* start, int32_t srows, const double* thickness, const double* du, int32_t nsysfr,
            const double* u, double* f, const double* faces, int32_t frows, int32_t fcols, const int32_t* nodeFaces,
            int32_t nrows, int32_t ncols, double* scratch, int32_t mode) {
  if (MEMTYP.get() != 0 || MOOKO.get() == 0 || !KNTSWC.get()) return;
  if (scratch) std::fill(scratch, scratch + nsysfr, 0.0);
  if (!x || !elemNodes || !start || !du || !u || !f || !faces || !nodeFaces || ecols < 3 || fcols < 3 || ncols < 1)
    return;
  const HingePositions p{x, rows, start, srows, u, du, nsysfr};
  const double tol = 1e-12 * modelSize(x, rows, std::min(rows, NAKKN.get()));
  const WallFaces w{faces, frows, nodeFaces, nrows, ncols};
  forEachWallEdge(p, elemNodes, erows, std::min(erows, NAKEL.get()), w, tol,
                  [&](int32_t e, int32_t a, int32_t b, int32_t c, const Vec3& N) {
                    StripTerm s;
                    if (!wallStrip(p.start1(a), p.start1(b), p.start1(c), N, thickness[e - 1], tol, s) || mode != 1)
                      return;
                    const int32_t hinge[3] = {a, b, c};
                    double sum = 0;
                    for (int j = 0; j < 3; ++j) sum += s.a[j] * dot3(s.d, p.current(hinge[j]));
                    addForce(p, hinge, s, sum, f);
                  });
}

}  // namespace kovran
