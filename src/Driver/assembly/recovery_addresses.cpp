// INSRHS: slot tables RHSADR / ADRREN / ASRIDX of the ordered recovery.
#include "Driver/assembly/recovery_addresses.h"

#include <algorithm>

#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr arrays::IntArray kNkndof{arrays::arrayAt("ELEMTYP:NKNDOF")};
constexpr arrays::IntArray kAsridx{arrays::arrayAt("ELEMTYP:ASRIDX")};
}  // namespace

void INSRHS(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* nodeDofStart,
            int32_t* adrren, int32_t nq, int32_t* rhsadr, int32_t* cnte, int32_t* cntq, int32_t nakblk,
            int32_t mxelfr) {
  const int32_t nblk = std::min<int32_t>(nakblk, ElementGroup::capacity());
  const int32_t nakkn = NAKKN.get();
  const int32_t nsysfr = nq - 1;
  ISETZ(cntq, nq, 0);
  ISETZ(cnte, nrows, 0);
  ISETZ(adrren, int64_t(nq) * nblk, 0);
  for (int32_t b = 1; b <= nblk; ++b) {
    // A block without elements keeps no stale range.
    kAsridx(b, 1) = 2147483647;
    kAsridx(b, 2) = 0;
    const ElementGroup grp(b);
    if (grp.elementCount() <= 0) continue;
    const int32_t first = grp.firstElement(), last = first + grp.elementCount() - 1;
    const int32_t nn = std::min(grp.nodes(), ncols), ty = grp.type();
    int32_t lo = 2147483647, hi = 0;
    for (int32_t e = first; e <= last; ++e)
      for (int32_t j = 1; j <= nn; ++j) {
        const int32_t n = elemNodes[int64_t(j - 1) * nrows + (e - 1)];
        if (n < 1 || n > nakkn) FEHMLD(135, "INSRHS", "");
        for (int32_t d = 1; d <= kNkndof(j, ty); ++d) {
          const int32_t q = nodeDofStart[n - 1] + d;
          if (q < 1 || q > nsysfr) FEHMLD(135, "INSRHS", "");
          lo = std::min(lo, q);
          hi = std::max(hi, q);
          ++cntq[q - 1];
          if (cnte[e - 1] >= mxelfr) FEHMLD(112, "INSRHS", fmt::I(mxelfr, 8) + fmt::I(cnte[e - 1] + 1, 8));
          rhsadr[int64_t(cnte[e - 1]) * nrows + (e - 1)] = q;
          ++cnte[e - 1];
        }
      }
    if (hi == 0) continue;  // elements without unknowns
    kAsridx(b, 1) = lo;
    kAsridx(b, 2) = hi;
    int32_t* col = adrren + int64_t(b - 1) * nq;  // col[q - 1] = ADRREN(q, b)
    col[lo - 1] = 1;
    for (int32_t q = lo; q <= hi; ++q) col[q] = col[q - 1] + cntq[q - 1];
    for (int32_t e = last; e >= first; --e)
      for (int32_t k = 1; k <= cnte[e - 1]; ++k) {
        int32_t& slot = rhsadr[int64_t(k - 1) * nrows + (e - 1)];
        const int32_t q = slot;
        slot = col[q] - cntq[q - 1];
        --cntq[q - 1];
      }
  }
}

}  // namespace kovran
