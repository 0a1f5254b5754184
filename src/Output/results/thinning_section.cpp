// The thickness section of a result file and the per-body counts of the section heads.
#include "Output/results/thinning_section.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Output/evaluation/evaluation_variables.h"
#include "Output/results/element_data_section.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};

int32_t bodies() { return std::clamp<int32_t>(NAKSET.get(), 0, int32_t(TOPOLO.rows())); }

// Values element k contributes (ElemI59 column 2), 0 outside the table.
template <class View>
int32_t valueCount(const View& i59, int32_t k) {
  if (i59.cols() < 2 || k < 1 || k > i59.rows()) return 0;
  return std::max<int32_t>(0, i59(k, 2));
}

// Element at position p (TrimI105 column 2), 0 outside the table.
template <class View>
int32_t elementAt(const View& order, int32_t p) {
  if (order.cols() < 2 || p < 1 || p > order.rows()) return 0;
  return order(p, 2);
}

}  // namespace

void sectionCounts(ResultRecords& rec, const std::vector<int32_t>& v, int32_t width) {
  if (!rec.formatted()) {
    rec.ints(v, int32_t(v.size()), {});
    return;
  }
  std::string line;
  for (size_t i = 0; i < v.size(); ++i) {
    const bool first = i % 101 == 0;
    if (first && i > 0) {
      rec.ints({}, 0, line);
      line.clear();
    }
    line += fmt::I(v[i], first ? 2 : width);
  }
  rec.ints(v, int32_t(v.size()), line);
}

std::vector<int32_t> KRPSKA(int32_t factor) {
  std::vector<int32_t> b(static_cast<size_t>(bodies()));
  for (int32_t k = 1; k <= int32_t(b.size()); ++k) b[size_t(k - 1)] = factor * TOPOLO(k, 2);
  return b;
}

std::vector<int32_t> KRPSUM(int32_t factor) {
  std::vector<int32_t> b(size_t(bodies()), 0);
  const auto i59 = intField(ifld::ElemI59).pinned();
  const auto order = intField(ifld::TrimI105).pinned();
  for (int32_t k = 1; k <= int32_t(b.size()); ++k) {
    int64_t sum = 0;
    for (int32_t p = TOPOLO(k, 3); p < TOPOLO(k, 3) + TOPOLO(k, 4); ++p) sum += valueCount(i59, elementAt(order, p));
    b[size_t(k - 1)] = factor * int32_t(sum);
  }
  return b;
}

int32_t POSDAE(ResultRecords& rec, int32_t mode) {
  if (mode == 1) {
    std::vector<int32_t> counts{1};
    const std::vector<int32_t> b = KRPSUM(1);
    counts.insert(counts.end(), b.begin(), b.end());
    rec.title("SKALARE-ELEMENTGROESSE", "SCALAR ELEMENT DATA");
    sectionCounts(rec, counts, 12);
    rec.title("DICKENAENDERUNG [%]", "THINNING [%]");
  }
  int32_t m = 0;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    if (grp.elementCount() > 0) m = std::max(m, grp.pointsPerLayer());
  }
  return m;
}

void DAEBER(ResultRecords& rec, int32_t m) {
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  double lo = kExtremeStart, hi = -kExtremeStart;
  RealRows& rows = sectionRows();
  std::vector<char>& zero = sectionRowFlags();
  {
    OutputPartClock clock(outputPart::Sections);
    const auto i59 = intField(ifld::ElemI59).pinned();
    const auto order = intField(ifld::TrimI105).pinned();
    const auto type = intField(ifld::ElemTypeCode).pinned();
    const std::span<const double> vrtmp = vmemReals(vmem::VRTMP);
    const int32_t hexa3 = IHEXA3.get(), hexa4 = IHEXA4.get();
    // Values no routine computes (zeros) stay out of the extremes: the continuum
    // quadrilaterals' rows and the Mindlin shell's columns after the first.
    const int32_t quad1 = IQUAD1.get(), quad2 = IQUAD2.get(), mindlin = ITSHL4.get();
    rows.clear();
    zero.assign(size_t(nakel), 0);
    for (int32_t p = 1; p <= nakel; ++p) {
      const int32_t k = elementAt(order, p);
      const int32_t n = k >= 1 && k <= nakel ? valueCount(i59, k) : 0;
      const int32_t t = k >= 1 && k <= type.rows() && type.cols() >= 1 ? type(k, 1) : 0;
      const bool zeros = t == hexa3 || t == hexa4;
      zero[size_t(p - 1)] = zeros;
      double* v = rows.add(n);
      for (int32_t c = 1; c <= n; ++c) {
        const int64_t at = int64_t(k - 1) + int64_t(nakel) * (c - 1);
        if (!zeros && c <= m && at < int64_t(vrtmp.size())) v[c - 1] = vrtmp[size_t(at)];
        if (t == quad1 || t == quad2 || (t == mindlin && c > 1)) continue;
        lo = std::min(lo, v[c - 1]);
        hi = std::max(hi, v[c - 1]);
      }
    }
  }
  rec.reals(rows, [&](size_t i, std::span<const double> v, std::string& asc) {
    for (int32_t c = 1; c <= int32_t(v.size()); ++c) {
      rec.breakLine(asc, c, 27);
      asc += zero[i] ? fmt::F(0.0, 4, 1) : fmt::PE(v[size_t(c - 1)], 14, 6, 3) + " ";
    }
  });
  EVVREG("THINNING_MIN", lo);
  EVVREG("THINNING_MAX", hi);
}

}  // namespace kovran
