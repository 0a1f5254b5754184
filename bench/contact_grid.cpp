// The contact search grid and the contact-set memory.
//   1. KONSOR on a wavy sheet of N triangular tool patches in four tools (default 50000
//      and 200000), HIDCON 1 to 3, built anew as at a block start: first call and the best
//      of 5, against a counting-sort binning of the same patches into the same slabs (one
//      pass to count, one to fill, per direction; no halving), with the lists compared.
//   2. PERKON(2) on M nodes (default 10^6) against copying the two memory columns once
//      (the traffic PERKON needs at least).
//   bench_contact_grid [N1 N2 ...] [-m M]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "bench_timing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/contact_search.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using kovran::bench::Timing;
using kovran::bench::timed;

namespace {

// A wavy sheet of about N triangles on a square grid, split into four tools by rows.
void sheet(int32_t n) {
  const int32_t side = std::max(2, int32_t(std::sqrt(n / 2.0)));
  const int32_t np = (side + 1) * (side + 1), nf = 2 * side * side, sets = 4;
  vars::intVar("GLSTEUR:NAPNT").set(np);
  vars::intVar("GLSTEUR:NAPAT").set(nf);
  vars::intVar("SETINFO:NASSET").set(sets);
  RDAFL(0, rfld::ToolPointCoords, np, 3);
  IDAFL(0, ifld::ToolFacetNodes, nf, 3);
  FieldView<double> x = realField(rfld::ToolPointCoords);
  FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  for (int32_t i = 0; i <= side; ++i)
    for (int32_t j = 0; j <= side; ++j) {
      const int32_t p = i * (side + 1) + j + 1;
      x(p, 1) = 1000.0 * j / side;
      x(p, 2) = 1000.0 * i / side;
      x(p, 3) = 20.0 * std::sin(j * 0.05) * std::cos(i * 0.03);
    }
  int32_t q = 0;
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const int32_t a = i * (side + 1) + j + 1, b = a + 1, c = a + side + 2, d = a + side + 1;
      ++q, f(q, 1) = a, f(q, 2) = b, f(q, 3) = c;
      ++q, f(q, 1) = a, f(q, 2) = c, f(q, 3) = d;
    }
  const int32_t per = nf / sets;
  for (int32_t k = 1; k <= sets; ++k) {
    tools::TOSOLO(k, 3) = 1 + (k - 1) * per;
    tools::TOSOLO(k, 4) = k < sets ? per : nf - (sets - 1) * per;
  }
}

// Counting-sort binning of direction D into ANZ slabs of width W from G: the slabs of a
// patch from its extent by division, then count, prefix and fill per tool.
void binning(int32_t d, int32_t anz, double g, double w, std::vector<int32_t>& list, std::vector<int32_t>& ptr) {
  const int32_t nf = vars::intVar("GLSTEUR:NAPAT").get(), sets = vars::intVar("SETINFO:NASSET").get();
  const double* x = realField(rfld::ToolPointCoords).column(d).data();
  const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  const int32_t* c1 = f.column(1).data();
  const int32_t* c2 = f.column(2).data();
  const int32_t* c3 = f.column(3).data();
  std::vector<int32_t> lo(size_t(nf) + 1), hi(size_t(nf) + 1);
  for (int32_t p = 1; p <= nf; ++p) {
    const double a = x[c1[p - 1] - 1], b = x[c2[p - 1] - 1], c = x[c3[p - 1] - 1];
    const double mn = std::min({a, b, c}), mx = std::max({a, b, c});
    lo[size_t(p)] = std::clamp(int32_t((mn - g) / w) + 1, 1, anz);
    hi[size_t(p)] = std::clamp(int32_t((mx - g) / w) + 1, 1, anz);
  }
  ptr.assign(size_t(anz + 1) * sets, 0);
  list.clear();
  int32_t q = 1;
  std::vector<int32_t> at(size_t(anz) + 1);
  for (int32_t k = 1; k <= sets; ++k) {
    int32_t* s = ptr.data() + size_t(k - 1) * (anz + 1);
    std::fill(s, s + anz + 1, 0);
    const int32_t first = tools::TOSOLO(k, 3), count = tools::TOSOLO(k, 4);
    for (int32_t p = first; p < first + count; ++p)
      for (int32_t j = lo[size_t(p)]; j <= hi[size_t(p)]; ++j) ++s[j];
    s[0] = q;
    for (int32_t j = 1; j <= anz; ++j) s[j] += s[j - 1];
    list.resize(size_t(s[anz] - 1));
    std::copy(s, s + anz, at.begin());
    for (int32_t p = first; p < first + count; ++p)
      for (int32_t j = lo[size_t(p)]; j <= hi[size_t(p)]; ++j) list[size_t(at[size_t(j - 1)]++ - 1)] = p;
    q = s[anz];
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  int32_t nodes = 1000000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc)
      nodes = std::atoi(argv[++i]);
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {50000, 200000};
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  const int32_t largest = *std::max_element(sizes.begin(), sizes.end());
  freshFieldStore(std::max<int64_t>(int64_t(40) * largest, int64_t(12) * nodes) + 4000000);
  vars::intVar("INCITER:INKI").set(1);
  vars::intVar("INCITER:INKA").set(1);

  std::printf("| patches | HIDCON | KONSOR first (s) | KONSOR best of 5 (s) | binning best of 5 (s) | ratio | same lists |\n"
              "|---|---|---|---|---|---|---|\n");
  const arrays::RealArray gmin{arrays::arrayAt("KONTAKT:GMIN")};
  for (int32_t n : sizes) {
    sheet(n);
    for (int32_t hidcon = 1; hidcon <= 3; ++hidcon) {
      vars::intVar("KONTAKT:HIDCON").set(hidcon);
      const Timing k = timed([] { KONSOR(); });
      std::vector<int32_t> list, ptr;
      const int32_t lists[3] = {ifld::ContactI70, ifld::ContactI76, ifld::ContactI78};
      const int32_t ptrs[3] = {ifld::ContactI71, ifld::ContactI77, ifld::ContactI79};
      const IntVar counts[3] = {vars::intVar("KONTAKT:ANZGEX"), vars::intVar("KONTAKT:ANZGEY"),
                                vars::intVar("KONTAKT:ANZGEZ")};
      const RealVar widths[3] = {vars::realVar("KONTAKT:DGEBIX"), vars::realVar("KONTAKT:DGEBIY"),
                                 vars::realVar("KONTAKT:DGEBIZ")};
      const Timing b = timed([&] {
        for (int32_t d = 1; d <= hidcon; ++d)
          binning(d, counts[d - 1].get(), gmin.get(d), widths[d - 1].get(), list, ptr);
      });
      bool same = true;
      for (int32_t d = 1; d <= hidcon; ++d) {
        binning(d, counts[d - 1].get(), gmin.get(d), widths[d - 1].get(), list, ptr);
        const auto l = intField(lists[d - 1]).span();
        const auto s = intField(ptrs[d - 1]).span();
        same = same && std::equal(ptr.begin(), ptr.end(), s.begin(), s.end()) &&
               std::equal(list.begin(), list.end(), l.begin(), l.begin() + std::min(l.size(), list.size())) &&
               l.size() >= list.size();
      }
      std::printf("| %d | %d | %.4f | %.4f | %.4f | %.2f | %s |\n", vars::intVar("GLSTEUR:NAPAT").get(), hidcon,
                  k.first, k.best, b.best, k.best / b.best, same ? "yes" : "no (slab edges)");
    }
  }

  vars::intVar("GLSTEUR:NAKKN").set(nodes);
  IDAFL(0, ifld::NodeContactFaces, nodes, 2);
  IDAFL(0, ifld::NodeI66, nodes, 2);
  for (int32_t i = 1; i <= nodes; ++i) intField(ifld::NodeContactFaces)(i, 1) = i % 3 == 0 ? i % 97 + 1 : 0;
  vars::intVar("KONTAKT:ITEIK").set(5);
  vars::logVar("KONTAKT:KRITEK").set(true);
  const Timing p = timed([] { contact::PERKON(2); });
  std::vector<int32_t> a(size_t(nodes) * 2), c(size_t(nodes) * 2);
  const Timing m = timed([&] { std::memcpy(c.data(), a.data(), a.size() * sizeof(int32_t)); });
  std::printf("\n| nodes | PERKON first (s) | PERKON best of 5 (s) | copy of the memory (s) | ratio |\n|---|---|---|---|---|\n"
              "| %d | %.5f | %.5f | %.5f | %.2f |\n",
              nodes, p.first, p.best, m.best, p.best / m.best);
  return 0;
}
