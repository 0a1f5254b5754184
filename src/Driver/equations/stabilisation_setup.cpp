// List of the stabilisation elements of a membrane mesh.
#include "Driver/equations/stabilisation_setup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/equation_setup.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Reference geometry: normals more than 160 degrees apart.
constexpr double kFoldedCosine = -0.939693;
// Scratch: node-list start, count, representative; candidates; node-element lists.
constexpr int32_t kStart = 4, kCount = 5, kRep = 6, kNodes = 7, kPair = 8, kCopyNodes = 9, kLists = 10;

bool defineTemp(int32_t n, int32_t rows, int32_t cols) {
  TDAFL(2, n, std::max(rows, 1), std::max(cols, 1));
  return !TRCBCK("INTSTA");
}

void releaseTemp(std::initializer_list<int32_t> fields) {
  for (int32_t n : fields) TDAFL(0, n, 1, 1);
}

// Pairs of membrane triangles into fields 7 and 8, at most CAP rows; all are counted.
// The elements are taken in the order of input (TrimI105), so that the list is the same
// whether or not the elements are sorted for the parallel assembly; the pairs name the
// elements by their current numbers.
int32_t pairElements(int32_t cap) {
  const int32_t nakel = NAKEL.get(), nakkn = NAKKN.get(), tri = ITRIA1.get();
  // The fields as they are between two definitions (the lists' below).
  using Pin = FieldView<int32_t>::Pinned;
  Pin en = intField(ifld::ElemNodes).pinned(), start = tempIntField(kStart).pinned(),
      count = tempIntField(kCount).pinned(), rep = tempIntField(kRep).pinned();
  auto node = [&](int32_t e, int32_t j) {
    const int32_t n = en(e, j);
    return n >= 1 && n <= nakkn ? rep(n) : 0;
  };
  // Node-element lists over the representatives.
  int64_t total = 0;
  for (int32_t e = 1; e <= nakel; ++e)
    for (int32_t j = 1; j <= 3; ++j)
      if (const int32_t n = node(e, j)) ++count(n);
  for (int32_t n = 1; n <= nakkn; ++n) {
    start(n) = int32_t(total + 1);
    total += count(n);
    count(n) = 0;
  }
  if (!defineTemp(kLists, int32_t(total), 1)) return -1;
  en = intField(ifld::ElemNodes).pinned(), start = tempIntField(kStart).pinned();
  count = tempIntField(kCount).pinned(), rep = tempIntField(kRep).pinned();
  const Pin type = intField(ifld::ElemTypeCode).pinned(), lists = tempIntField(kLists).pinned();
  const InputOrder order = InputOrder::current();  // after the last field definition
  auto valid = [&](int32_t e) { return e >= 1 && e <= nakel; };
  for (int32_t p = 1; p <= nakel; ++p)
    for (int32_t j = 1, e = order.element(p); j <= 3 && valid(e); ++j)
      if (const int32_t n = node(e, j)) lists(start(n) + count(n)++) = e;

  const Pin cn = tempIntField(kNodes).pinned(), cp = tempIntField(kPair).pinned();
  int32_t found = 0;
  for (int32_t pj = 1; pj <= nakel; ++pj) {
    const int32_t j = order.element(pj);
    if (!valid(j) || type(j) != tri) continue;
    const int32_t a[3] = {node(j, 1), node(j, 2), node(j, 3)};
    int32_t partners[4], np = 0;
    for (int32_t s = 0; s < 3 && np < 4; ++s) {
      if (a[s] == 0) continue;
      for (int32_t l = 0; l < count(a[s]) && np < 4; ++l) {
        const int32_t k = lists(start(a[s]) + l);
        if (order.inputPosition(k) <= pj || type(k) != tri || std::find(partners, partners + np, k) != partners + np)
          continue;
        const int32_t b[3] = {node(k, 1), node(k, 2), node(k, 3)};
        auto inK = [&](int32_t n) { return n != 0 && (n == b[0] || n == b[1] || n == b[2]); };
        int32_t edge = -1;
        for (int32_t q = 0; q < 3 && edge < 0; ++q)
          if (inK(a[q]) && inK(a[(q + 1) % 3])) edge = q;
        if (edge < 0) continue;
        const int32_t na = a[edge], nb = a[(edge + 1) % 3], nc = a[(edge + 2) % 3];
        int32_t nd = 0;
        for (int32_t q = 0; q < 3; ++q)
          if (b[q] != na && b[q] != nb) nd = b[q];
        partners[np++] = k;
        ++found;
        if (found > cap) continue;
        cn(found, 1) = na, cn(found, 2) = nb, cn(found, 3) = nc, cn(found, 4) = nd;
        cp(found, 1) = j, cp(found, 2) = k;
      }
    }
  }
  TDAFL(0, kLists, 1, 1);
  return found;
}

// Folded elements to the end of fields 7 and 8; returns their number.
int32_t sortFolded(int32_t nstael) {
  if (!defineTemp(kCopyNodes, nstael, 4) || !defineTemp(kLists, nstael, 2)) return -1;
  const auto cn = tempIntField(kNodes).pinned(), cp = tempIntField(kPair).pinned();
  const auto sn = tempIntField(kCopyNodes).pinned(), sp = tempIntField(kLists).pinned();
  for (int32_t e = 1; e <= nstael; ++e) {
    for (int32_t j = 1; j <= 4; ++j) sn(e, j) = cn(e, j);
    for (int32_t j = 1; j <= 2; ++j) sp(e, j) = cp(e, j);
  }
  const auto x = realField(rfld::NodeCoords).pinned();
  int32_t low = 0, high = nstael + 1;
  for (int32_t e = 1; e <= nstael; ++e) {
    double p[4][3];
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t k = 0; k < 3; ++k) p[j][k] = x(sn(e, j + 1), k + 1);
    const int32_t row = stabNormalCosine(p[0], p[1], p[2], p[3]) < kFoldedCosine ? --high : ++low;
    for (int32_t j = 1; j <= 4; ++j) cn(row, j) = sn(e, j);
    for (int32_t j = 1; j <= 2; ++j) cp(row, j) = sp(e, j);
  }
  releaseTemp({kLists, kCopyNodes});
  return nstael + 1 - high;
}

bool buildList() {
  const int32_t nakel = NAKEL.get(), nakkn = NAKKN.get();
  for (int32_t n : {kStart, kCount, kRep})
    if (!defineTemp(n, nakkn, 1)) return false;
  int32_t nstael = 0;
  for (int32_t attempt = 1;; ++attempt) {
    const int32_t cap = (attempt == 1 ? runState().stabCapFirst : runState().stabCapSecond) * nakel;
    if (!defineTemp(kNodes, cap, 4) || !defineTemp(kPair, cap, 2)) return false;
    auto count = tempIntField(kCount), rep = tempIntField(kRep);
    for (int32_t n = 1; n <= nakkn; ++n) count(n) = 0, rep(n) = n;
    if (NVERBE.get() > 0) {
      auto tie = intField(ifld::FieldI112);
      for (int32_t i = 1; i <= NVERBE.get() && i <= tie.rows(); ++i) {
        const int32_t p = tie(i, 1), q = tie(i, 2);
        if (tie(i, 3) != 0 || p < 1 || q < 1 || p > nakkn || q > nakkn) continue;
        rep(std::max(p, q)) = std::min(p, q);
      }
    }
    nstael = pairElements(cap);
    if (nstael < 0) return false;
    if (nstael <= cap) break;
    if (attempt == 2) {
      FEHMLD(28, "INTSTA", " ");
      return false;
    }
  }
  NSTAEL = nstael;
  int32_t ndeg = 0;
  if (nstael > 0) {
    ndeg = sortFolded(nstael);
    if (ndeg < 0) return false;
  }
  NSTDEG = ndeg;
  if (ndeg > 0) {
    std::string s = " ANZAHL DER DEGENERIERTEN STABE-ELEMENTE";
    s.resize(57, ' ');
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, s + ":      " + fmt::I(ndeg, 8));
  }
  IDAFL(1, ifld::LinkNodes, 1, 1);
  NVERKO = 0;
  if (nstael == 0) {
    IDAFL(1, ifld::StabElemNodes, 1, 1);
    IDAFL(1, ifld::StabI181, 1, 1);
  } else {
    IDAFL(1, ifld::StabElemNodes, nstael, 4);
    IDAFL(1, ifld::StabI181, nstael, 2);
    if (TRCBCK("INTSTA")) return false;
    auto cn = tempIntField(kNodes), cp = tempIntField(kPair);
    ICPDIM(cn.span().data(), cn.rows(), 4, intField(ifld::StabElemNodes).span().data(), nstael, 4);
    ICPDIM(cp.span().data(), cp.rows(), 2, intField(ifld::StabI181).span().data(), nstael, 2);
  }
  return !TRCBCK("INTSTA");
}

}  // namespace

double stabNormalCosine(const double* xa, const double* xb, const double* xc, const double* xd) {
  double e[3], c[3], d[3];
  for (int k = 0; k < 3; ++k) e[k] = xb[k] - xa[k], c[k] = xc[k] - xa[k], d[k] = xd[k] - xa[k];
  const double n1[3] = {e[1] * c[2] - e[2] * c[1], e[2] * c[0] - e[0] * c[2], e[0] * c[1] - e[1] * c[0]};
  const double n2[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
  const double l = std::sqrt(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]) *
                   std::sqrt(n2[0] * n2[0] + n2[1] * n2[1] + n2[2] * n2[2]);
  if (!(l > 0.0)) return 1.0;
  return (n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2]) / l;
}

void setStabCapacityFactors(int32_t first, int32_t second) {
  runState().stabCapFirst = first > 0 ? first : 2;
  runState().stabCapSecond = second > 0 ? second : 4;
}

void INTSTA() {
  TraceScope trace("INTSTA");
  if (NAKEL.get() == 1 || (BMFLAG.get() && BMSTAB.get())) {
    NSTAEL = 0;
    return;
  }
  if (MEMBRN.get() == 0) return;
  buildList();
  releaseTemp({kPair, kNodes, kRep, kCount, kStart});
}

}  // namespace kovran
