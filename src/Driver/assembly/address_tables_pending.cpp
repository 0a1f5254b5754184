// Least body until its subsystem is built.
#include <algorithm>
#include <climits>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/address_tables.h"
#include "Solver/Zelmar_PKesto/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "messages/error_catalogue.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

namespace kovran {

namespace {

constexpr IntVar NAKEL = vars::intVar("NAKEL"), NAKBLK = vars::intVar("NAKBLK"), MXELFR = vars::intVar("MXELFR"),
                 NSYSFR = vars::intVar("NSYSFR");
constexpr LogVar ASSINO = vars::logVar("ASSINO");
constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
constexpr arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};
constexpr arrays::IntArray ASKIDX{arrays::arrayAt("ELEMTYP:ASKIDX")};
constexpr arrays::IntArray ASRIDX{arrays::arrayAt("ELEMTYP:ASRIDX")};

std::vector<int32_t> elementEquations(int32_t e, int32_t type) {
  auto en = intField(ifld::ElemNodes);
  auto ds = intField(ifld::NodeDofStart);
  std::vector<int32_t> q;
  for (int32_t k = 1; k <= TYPNOD(type); ++k)
    for (int32_t c = 1; c <= NKNDOF(k, type); ++c) q.push_back(ds(en(e, k)) + c);
  if ((int32_t)q.size() > MXELFR.get())
    FEHMLD(112, "INSADR", fmt::I(int32_t(q.size()), 8) + fmt::I(MXELFR.get(), 8));
  return q;
}

int32_t position(int32_t a, int32_t b) {
  const int32_t r = std::min(a, b), c = std::max(a, b);
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  for (int32_t p = ia[r - 1]; p < ia[r]; ++p)
    if (ja[p - 1] == c) return p;
  FEHMLD(135, "INSADR", "");
  return 0;
}

}  // namespace

void INSADR() {
  const int64_t nakel = NAKEL.get(), np = int64_t(MXELFR.get()) * (MXELFR.get() + 1) / 2;
  const int64_t nnz = (int64_t)smemInts(smem::SROWI).size();
  const bool slots = ASSINO.get();
  std::vector<int32_t> count;
  for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
    const int32_t first = TYPINF(g, 1), n = TYPINF(g, 2), type = GRPINF(g, 1);
    std::vector<std::vector<int32_t>> pos(size_t(std::max(n, 0)));
    int32_t lo = INT32_MAX, hi = 0;
    for (int32_t i = 0; i < n; ++i) {
      const auto q = elementEquations(first + i, type);
      for (size_t c = 1; c <= q.size(); ++c)
        for (size_t r = 1; r <= c; ++r) pos[size_t(i)].push_back(position(q[r - 1], q[c - 1]));
      auto ia = smemInts(smem::SCOLS);
      for (int32_t eq : q) {
        lo = std::min(lo, ia[eq - 1]);
        hi = std::max(hi, ia[eq] - 1);
      }
    }
    if (!slots) {
      auto eiadr = vmemInts(vmem::EIADR);
      for (int32_t i = 0; i < n; ++i)
        for (size_t j = 0; j < pos[size_t(i)].size(); ++j) eiadr[size_t((first + i - 1) + nakel * int64_t(j))] = pos[size_t(i)][j];
      continue;
    }
    ASKIDX(g, 1) = lo;
    ASKIDX(g, 2) = hi;
    count.assign(size_t(nnz) + 1, 0);
    for (const auto& p : pos)
      for (int32_t k : p) ++count[size_t(k)];
    auto adrken = vmemInts(vmem::ADRKEN);
    int32_t* col = adrken.data() + (nnz + 1) * (g - 1);
    col[0] = 1;
    for (int64_t k = 1; k <= nnz; ++k) col[k] = col[k - 1] + count[size_t(k)];
    std::vector<int32_t> next(col, col + nnz);  // next slot of position k at next[k - 1]
    auto eiadr = vmemInts(vmem::EIADR);
    for (int32_t i = n - 1; i >= 0; --i)
      for (size_t j = 0; j < pos[size_t(i)].size(); ++j)
        eiadr[size_t((first + i - 1) + nakel * int64_t(j))] = next[size_t(pos[size_t(i)][j] - 1)]++;
  }
  (void)np;
}

void ADRRHS() {
  const int64_t nakel = std::max<int32_t>(intField(ifld::ElemNodes).rows(), 1), neq = NSYSFR.get();
  for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
    const int32_t first = TYPINF(g, 1), n = TYPINF(g, 2), type = GRPINF(g, 1);
    std::vector<std::vector<int32_t>> eqs(size_t(std::max(n, 0)));
    std::vector<int32_t> count(size_t(neq) + 2, 0);
    int32_t lo = INT32_MAX, hi = 0;
    for (int32_t i = 0; i < n; ++i) {
      eqs[size_t(i)] = elementEquations(first + i, type);
      for (int32_t k : eqs[size_t(i)]) {
        ++count[size_t(k)];
        lo = std::min(lo, k);
        hi = std::max(hi, k);
      }
    }
    ASRIDX(g, 1) = lo;
    ASRIDX(g, 2) = hi;
    int32_t* col = vmemInts(vmem::ADRREN).data() + (neq + 1) * (g - 1);
    col[0] = 1;
    for (int64_t k = 2; k <= neq + 1; ++k) col[k - 1] = col[k - 2] + count[size_t(k - 1)];
    std::vector<int32_t> next(col, col + neq);
    auto rhsadr = vmemInts(vmem::RHSADR);
    for (int32_t i = n - 1; i >= 0; --i)
      for (size_t c = 0; c < eqs[size_t(i)].size(); ++c)
        rhsadr[size_t((first + i - 1) + nakel * int64_t(c))] = next[size_t(eqs[size_t(i)][c] - 1)]++;
  }
}

}  // namespace kovran
