// OPKINI, PTRBLD, OPKBEL: equation numbering, node graph and matrix structure.
#include "Solver/Zelmar_PKesto/matrix_structure.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/optmnod.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

[[noreturn]] void structureStop(const std::string& text) {
  msgLine(" " + text);
  PRGEND(text);
}

int32_t checked32(int64_t v, const char* what) {
  if (v > std::numeric_limits<int32_t>::max())
    structureStop(std::string(what) + ": the matrix structure exceeds 4-byte positions");
  return (int32_t)v;
}

// The node graph's view of the integer fields.
int32_t* ints(int32_t n) { return intField(n).span().data(); }

// One node table through NACHEL; false on overflow. Tables that are not defined with
// ROWS rows contribute nothing.
bool nodeTable(int32_t field, int32_t rows, int32_t* count, int32_t* raw, int32_t w,
               int32_t nakkn) {
  FieldView<int32_t> t = intField(field);
  if (rows <= 0) return true;
  if (t.rows() < rows) structureStop(fieldName(FieldFamily::Integer, field) + " has fewer rows than counted");
  return NACHEL(t.span().data(), rows, t.rows(), t.cols(), count, raw, w, nakkn);
}

// DIAGEI: every node into its own list, lists sorted; NODEPTR the lists' pointers
// (N+1, 1-based) without the node. SXADJ and ADJ afterwards describe the lists with
// the node included; SROWI is the work space.
void DIAGEI(int32_t nakkn, const std::vector<int32_t>& nodePtr) {
  auto sx = smemInts(smem::SXADJ);
  auto work = smemInts(smem::SROWI);
  int32_t* adj = ints(ifld::FieldI23);
  sx[0] = nodePtr[0];
  for (int32_t i = 1; i <= nakkn; ++i) sx[i] = nodePtr[i] + i;
  for (int32_t i = 1; i <= nakkn; ++i) {
    int32_t p = sx[i - 1];
    for (int32_t k = nodePtr[i - 1]; k < nodePtr[i]; ++k) work[p++ - 1] = adj[k - 1];
    work[sx[i] - 2] = i;
  }
  LSTSRT(nakkn, work.data(), sx.data());
  const int32_t len = sx[nakkn] - 1;
  std::copy(work.begin(), work.begin() + len, adj);
}

// Row lengths of the pattern into SCOLS; the number of entries.
int64_t rowLengths(int32_t nakkn, bool symmetric) {
  auto ndof = intField(ifld::NodeI5).span();
  auto start = intField(ifld::NodeDofStart).span();
  auto sx = smemInts(smem::SXADJ);
  auto cols = smemInts(smem::SCOLS);
  const int32_t* adj = ints(ifld::FieldI23);
  int64_t pos = 1;
  cols[0] = 1;
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t d = ndof[i - 1];
    if (d <= 0) continue;
    int64_t others = 0;
    for (int32_t k = sx[i - 1]; k < sx[i]; ++k) {
      const int32_t m = adj[k - 1];
      if ((m != i || !symmetric) && ndof[m - 1] > 0) others += ndof[m - 1];
    }
    for (int32_t n = 1; n <= d; ++n) {
      pos += symmetric ? (d - n + 1) + others : others;
      cols[start[i - 1] + n] = checked32(pos, "OPKBEL");
    }
  }
  return pos - 1;
}

int64_t GPRED1(int32_t nakkn) {
  auto sx = smemInts(smem::SXADJ);
  if (nakkn < 0 || size_t(nakkn) >= sx.size()) errorStop(79, "GPRED1", "");
  int32_t* adj = ints(ifld::FieldI23);
  const int32_t total = sx[nakkn] - 1;
  int64_t lower = 0;
  for (int32_t i = 1; i <= nakkn; ++i)
    for (int32_t k = sx[i - 1]; k < sx[i]; ++k)
      if (adj[k - 1] < i) {
        adj[k - 1] = 0;
        ++lower;
      }
  if (lower != total / 2) FEHMLD(79, "GPRED1", "");
  std::vector<int32_t> nodePtr(nakkn + 1);
  nodePtr[0] = 1;
  int32_t out = 1;
  for (int32_t i = 1; i <= nakkn; ++i) {
    for (int32_t k = sx[i - 1]; k < sx[i]; ++k)
      if (adj[k - 1] != 0) adj[out++ - 1] = adj[k - 1];
    nodePtr[i] = out;
  }
  LSTSRT(nakkn, adj, nodePtr.data());
  DIAGEI(nakkn, nodePtr);
  return rowLengths(nakkn, true);
}

int64_t GPRED2(int32_t nakkn) {
  auto sx = smemInts(smem::SXADJ);
  std::vector<int32_t> nodePtr(sx.begin(), sx.begin() + nakkn + 1);
  LSTSRT(nakkn, ints(ifld::FieldI23), nodePtr.data());
  DIAGEI(nakkn, nodePtr);
  return rowLengths(nakkn, false);
}

// BELSYM (SYMMETRIC) / BELVOL: column indices, SIDAG, SRBAD.
void fillColumns(int32_t nakkn, int32_t nsysfr, bool symmetric) {
  auto ndof = intField(ifld::NodeI5).span();
  auto start = intField(ifld::NodeDofStart).span();
  auto sx = smemInts(smem::SXADJ);
  auto cols = smemInts(smem::SCOLS);
  auto rowi = smemInts(smem::SROWI);
  auto dag = smemInts(smem::SIDAG);
  auto rbad = smemInts(smem::SRBAD);
  const int32_t* adj = ints(ifld::FieldI23);
  int32_t p = 1;
  cols[0] = 1;
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t d = ndof[i - 1];
    if (d <= 0) continue;
    const int32_t s = start[i - 1];
    for (int32_t n = 1; n <= d; ++n) {
      if (symmetric)
        for (int32_t c = s + n; c <= s + d; ++c) rowi[p++ - 1] = c;
      for (int32_t k = sx[i - 1]; k < sx[i]; ++k) {
        const int32_t m = adj[k - 1];
        if ((symmetric && m == i) || ndof[m - 1] <= 0) continue;
        for (int32_t c = start[m - 1] + 1; c <= start[m - 1] + ndof[m - 1]; ++c) rowi[p++ - 1] = c;
      }
      cols[s + n] = p;
      rbad[s + n - 1] = i;
    }
  }
  LSTSRT(nsysfr, rowi.data(), cols.data());
  for (int32_t e = 1; e <= nsysfr; ++e) {
    if (symmetric) {
      dag[e - 1] = cols[e - 1];
      continue;
    }
    for (int32_t k = cols[e - 1]; k < cols[e]; ++k)
      if (rowi[k - 1] == e) dag[e - 1] = k;
  }
  LENROW.set(cols[nsysfr] - 1);
}

}  // namespace

bool NACHEL(const int32_t* t, int32_t r, int32_t n1, int32_t n2, int32_t* count, int32_t* raw,
            int32_t w, int32_t nakkn) {
  for (int32_t row = 1; row <= r; ++row) {
    auto node = [&](int32_t a) { return t[(int64_t)(a - 1) * n1 + (row - 1)]; };
    for (int32_t a = 1; a <= n2; ++a) {
      const int32_t g = node(a);
      if (g == 0) break;
      if (g < 0 || g > nakkn)
        structureStop("OPKINI: node number " + std::to_string(g) + " outside 1.." +
                      std::to_string(nakkn) + " in row " + std::to_string(row) + " of a node table");
      for (int32_t b = 1; b <= n2; ++b) {
        const int32_t h = node(b);
        if (h == 0) break;
        if (h == g) continue;
        if (++count[g - 1] > w) return false;
        raw[(int64_t)(g - 1) * w + count[g - 1] - 1] = h;
      }
    }
  }
  return true;
}

void NACHKP(int32_t* count, int32_t* offs, int32_t nakkn, int32_t* raw, int32_t w, int32_t& total) {
  int64_t packed = 0;
  int32_t mx = 0, mn = std::numeric_limits<int32_t>::max();
  for (int32_t i = 1; i <= nakkn; ++i) {
    offs[i - 1] = (int32_t)packed;
    const int64_t first = packed;
    const int32_t c = count[i - 1];
    for (int32_t k = 1; k <= c; ++k) {
      const int32_t v = raw[(int64_t)(i - 1) * w + k - 1];
      bool seen = false;
      for (int64_t q = first; q < packed && !seen; ++q) seen = raw[q] == v;
      if (!seen) raw[packed++] = v;
    }
    count[i - 1] = (int32_t)(packed - first);
    mx = std::max(mx, count[i - 1]);
    mn = std::min(mn, count[i - 1]);
  }
  if (nakkn < 1) mn = 0;
  MAXZGH.set(mx);
  MINZGH.set(mn);
  total = checked32(packed, "OPKINI");
}

void LSTSRT(int32_t n, int32_t* list, const int32_t* ptr) {
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t lo = ptr[k - 1] - 1, hi = ptr[k] - 1;
    for (int32_t i = lo + 1; i < hi; ++i) {
      const int32_t v = list[i];
      int32_t j = i;
      while (j > lo && list[j - 1] > v) {
        list[j] = list[j - 1];
        --j;
      }
      list[j] = v;
    }
  }
}

void PTRBLD(int32_t& total, int32_t n, const int32_t* count, const int32_t* offs, int32_t* ptr) {
  for (int32_t i = 0; i < n; ++i) ptr[i] = offs[i] + 1;
  total = n > 0 ? offs[n - 1] + count[n - 1] : 0;
  ptr[n] = total + 1;
}

void OPKINI() {
  const int32_t nakkn = NAKKN.get();
  if (intField(ifld::NodeI5).size() < nakkn) structureStop("OPKINI: NodeI5 holds fewer values than NAKKN");
  if (intField(ifld::NodeDofStart).size() < (int64_t)nakkn + 1) {
    IDAFL(0, ifld::NodeDofStart, nakkn + 1, 1);
    if (TRCBCK("OPKINI")) return;
  }
  ADRSUM(ints(ifld::NodeI5), ints(ifld::NodeDofStart), nakkn);
  IDAFL(0, ifld::NodeI21, nakkn, 1);
  IDAFL(0, ifld::NodeI22, nakkn, 1);
  if (TRCBCK("OPKINI")) return;
  const int32_t nakel = NAKEL.get();
  const int32_t nstael = NSTAEL.get();
  const int32_t nverbe = NVERBE.get();
  const int32_t nverko = NVERKO.get();
  int32_t w = 20;
  for (;;) {
    w += 10;
    const int64_t words = (int64_t)nakkn * w;
    if (words > std::numeric_limits<int32_t>::max())
      structureStop("OPKINI: the raw neighbour table exceeds 4-byte positions");
    ScratchField raw('I', 10, (int32_t)std::max<int64_t>(words, 1), 1);
    if (TRCBCK("OPKINI")) return;
    int32_t* count = ints(ifld::NodeI21);
    std::fill(count, count + nakkn, 0);
    int32_t* table = raw.view<int32_t>().span().data();
    if (!nodeTable(ifld::ElemNodes, nakel, count, table, w, nakkn)) continue;
    if (nstael > 0 && !nodeTable(ifld::StabElemNodes, nstael, count, table, w, nakkn)) continue;
    if (nverbe > 0 && !nodeTable(ifld::FieldI112, nverbe, count, table, w, nakkn)) continue;
    if (nverko > 0 && !nodeTable(ifld::LinkNodes, nverko, count, table, w, nakkn)) continue;
    int32_t total = 0;
    NACHKP(count, ints(ifld::NodeI22), nakkn, table, w, total);
    IDAFL(0, ifld::FieldI23, std::max(total, 1), 1);
    if (TRCBCK("OPKINI")) return;
    table = raw.view<int32_t>().span().data();
    std::copy(table, table + total, ints(ifld::FieldI23));
    return;
  }
}

void OPKBEL(int32_t total, int32_t nsysfr, int32_t nakkn) {
  const int32_t lssodu = LSSODU.get();
  if (lssodu != 1 && lssodu != 2)
    structureStop("OPKBEL: LSSODU =" + fmt::I(lssodu, 3) + " selects no matrix pattern (1 or 2)");
  // Work space only: old contents are not kept (no copy through the scratch unit).
  SDAFL(smem::SROWI, -((int64_t)total + nakkn));
  if (TRCBCK("OPKBEL")) return;
  const int64_t len = lssodu == 1 ? GPRED1(nakkn) : GPRED2(nakkn);
  SDAFL(smem::SROWI, 0);
  LENROW.set(checked32(len, "OPKBEL"));
  SOLMEM(1);
  if (TRCBCK("OPKBEL")) return;
  fillColumns(nakkn, nsysfr, lssodu == 1);
}

}  // namespace kovran
