// Assembly address tables EIADR / ADRKEN / ASKIDX, phase schedules, state addresses.
#include "ElementLoops/address_tables.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kNkndof{arrays::arrayAt("ELEMTYP:NKNDOF")};
constexpr arrays::IntArray kAskidx{arrays::arrayAt("ELEMTYP:ASKIDX")};
constexpr int32_t kNoPosition = 2147483647;

}  // namespace

void ELMLEN(int32_t& len, int32_t flag) {
  bool a;
  if (flag == 0) {
    a = false;
    const int32_t nblk = std::min<int32_t>(NAKBLK.get(), ElementGroup::capacity());
    for (int32_t b = 1; b <= nblk; ++b) {
      const ElementGroup grp(b);
      if (elementTraits(grp.type()).storage == MatrixStorage::Full && grp.elementCount() > 0) a = true;
    }
  } else {
    a = LKVOLL.get();
  }
  const int64_t m = MXELFR.get();
  const bool full = LSSODU.get() == 2 || SYMFLA.get() == 0 || a;
  len = int32_t(full ? m * m : m * (m + 1) / 2);
  LKVOLL.set(full);
  LENELM.set(len);
}

void INSADR(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* nodeDofStart,
            int32_t* eiadr, int32_t lde, int32_t npack, const int32_t* scols, int32_t nsysfr,
            const int32_t* srowi, int32_t nnz, int32_t* adrken, int32_t ldk, int32_t nakblk, int32_t* cnte,
            int32_t* cntp, bool ordered) {
  const int32_t nblk = std::min<int32_t>(nakblk, ElementGroup::capacity());
  if (ordered) {
    for (int32_t b = 1; b <= int32_t(kAskidx.rows()); ++b) {
      kAskidx(b, 1) = kNoPosition;
      kAskidx(b, 2) = 0;
    }
    ISETZ(cntp, nnz, 0);
    ISETZ(cnte, lde, 0);
    // Cleared whole: the slot buffer is sized from the largest value of the table.
    ISETZ(adrken, int64_t(ldk) * nblk, 0);
  }
  const int32_t nakkn = NAKKN.get();
  for (int32_t b = 1; b <= nblk; ++b) {
    const ElementGroup grp(b);
    if (grp.elementCount() <= 0) continue;
    const int32_t first = grp.firstElement(), count = grp.elementCount();
    const int32_t nf = grp.dofsPerElement(), nn = std::min(grp.nodes(), ncols), ty = grp.type();
    const int64_t need = int64_t(nf) * (nf + 1) / 2;
    if (need > npack || nf < 0) FEHMLD(112, "INSADR", fmt::I(npack, 8) + fmt::I(need, 8));
    // The positions of element E's entries into EIADR and the row range they read; false
    // (REPORT: the error stop) for a node or pair of unknowns outside the structure.
    auto positions = [&](int32_t e, std::vector<int32_t>& u, int32_t& rmin, int32_t& rmax, bool report) {
      auto fail = [&](int32_t nr, const std::string& text) {
        if (report) FEHMLD(nr, "INSADR", text);
        return false;
      };
      u.clear();
      for (int32_t j = 1; j <= nn; ++j) {
        const int32_t n = elemNodes[int64_t(j - 1) * nrows + (e - 1)];
        if (n < 1 || n > nakkn) return fail(135, "");
        for (int32_t d = 1; d <= kNkndof(j, ty); ++d) u.push_back(nodeDofStart[n - 1] + d);
      }
      if (int32_t(u.size()) != nf)
        return fail(112, fmt::I(npack, 8) + fmt::I(int64_t(u.size()) * (int64_t(u.size()) + 1) / 2, 8));
      int32_t p = 0;
      for (int32_t j = 1; j <= nf; ++j)
        for (int32_t i = 1; i <= j; ++i) {
          ++p;
          const int32_t lo = std::min(u[size_t(i - 1)], u[size_t(j - 1)]);
          const int32_t hi = std::max(u[size_t(i - 1)], u[size_t(j - 1)]);
          if (lo < 1 || hi > nsysfr) return fail(135, "");
          const int32_t r0 = scols[lo - 1], r1 = scols[lo] - 1;
          rmin = std::min(rmin, r0);
          rmax = std::max(rmax, r1);
          int32_t q = 0;
          for (int32_t k = r0; k <= r1; ++k)
            if (srowi[k - 1] == hi) {
              q = k;
              break;
            }
          if (q == 0) return fail(135, "");
          eiadr[int64_t(p - 1) * lde + (e - 1)] = q;
        }
      return true;
    };
    // The searches by the team; an error is reported from the serial pass up to the first
    // element that failed, as element by element.
    int32_t bad = std::numeric_limits<int32_t>::max(), rmin = kNoPosition, rmax = 0;
    if (forkWorthwhile(count, ForkGrain::Element)) {
#pragma omp parallel reduction(min : bad, rmin) reduction(max : rmax)
      {
        std::vector<int32_t> u;
#pragma omp for schedule(static)
        for (int32_t e = first; e < first + count; ++e)
          if (!positions(e, u, rmin, rmax, false)) bad = std::min(bad, e);
      }
    } else {
      std::vector<int32_t> u;
      for (int32_t e = first; e < first + count && bad == std::numeric_limits<int32_t>::max(); ++e)
        if (!positions(e, u, rmin, rmax, false)) bad = e;
    }
    if (bad != std::numeric_limits<int32_t>::max()) {
      std::vector<int32_t> u;
      int32_t r0 = kNoPosition, r1 = 0;
      for (int32_t e = first; e <= bad; ++e) positions(e, u, r0, r1, true);
    }
    if (ordered) {
      kAskidx(b, 1) = std::min<int32_t>(kAskidx(b, 1), rmin);
      kAskidx(b, 2) = std::max<int32_t>(kAskidx(b, 2), rmax);
      for (int32_t e = first; e < first + count; ++e) {
        cnte[e - 1] += int32_t(need);
        for (int64_t p = 1; p <= need; ++p) ++cntp[eiadr[(p - 1) * lde + (e - 1)] - 1];
      }
    }
    if (!ordered) continue;
    int32_t* col = adrken + int64_t(b - 1) * ldk;  // col[q - 1] = ADRKEN(q, b)
    const int32_t qs = kAskidx(b, 1), qe = kAskidx(b, 2);
    col[qs - 1] = 1;
    for (int32_t q = qs; q <= qe; ++q) col[q] = col[q - 1] + cntp[q - 1];
    for (int32_t e = first + count - 1; e >= first; --e)
      for (int32_t k = 1; k <= cnte[e - 1]; ++k) {
        int32_t& slot = eiadr[int64_t(k - 1) * lde + (e - 1)];
        const int32_t q = slot;
        slot = col[q] - cntp[q - 1];
        --cntp[q - 1];
      }
  }
}

void PRTSCH(const int32_t* f40, int32_t ldf40, int32_t nthr, int32_t* sched, int32_t blklen, int32_t g) {
  auto at = [&](int32_t c) { return f40[int64_t(c - 1) * ldf40 + (g - 1)]; };
  const int32_t c = std::max(blklen, 1);
  for (int32_t t = 1; t <= nthr; ++t)
    for (int32_t l = 1; l <= 3; ++l) {
      int32_t* s = sched + 12 * (t - 1) + 4 * (l - 1);
      const int32_t n = at(t + nthr * (3 * l - 2));
      s[0] = at(t + nthr * (3 * l - 3));
      s[1] = n / c + (n % c > 0 ? 1 : 0);
      s[2] = at(t + nthr * (3 * l - 1));
      s[3] = n % c > 0 ? n % c : c;
    }
}

void ELVADR(const int32_t* type, const int32_t* model, int32_t* start, int32_t* size, int32_t nakel,
            const arrays::IntArray& typstd, int32_t ntyp, int32_t nmod) {
  auto E = [&](int32_t t, int32_t m, int32_t k) {
    return typstd(int64_t(t) + int64_t(ntyp) * (m - 1) + int64_t(ntyp) * nmod * (k - 1));
  };
  for (int32_t i = 1; i <= nakel; ++i) {
    const int32_t t = type[i - 1], m = model[i - 1];
    if (t < 1 || t > ntyp || m < 1 || m > nmod)
      FEHMLD(41, "ELVADR",
             "ELVADR: element " + std::to_string(i) + " type " + std::to_string(t) + " model " +
                 std::to_string(m));
    size[i - 1] = (E(t, m, 3) + 2 * E(t, m, 4)) * E(t, m, 2) * E(t, m, 10);
    if (i == 1) start[0] = 1;
    if (i < nakel) start[i] = start[i - 1] + size[i - 1];
  }
}

}  // namespace kovran
