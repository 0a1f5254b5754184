#include "Driver/rezoning/mesh_dumps.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "Output/evaluation/evaluation_files.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::rez {

namespace {

std::string num(double v) { return fmt::PE(v, 17, 9); }

// A body of the points USED (ascending, numbered from 1) and its elements.
void body(std::vector<std::string>& l, const std::string& name, CRealTable x, const std::vector<int32_t>& used,
          const std::vector<std::string>& elements) {
  l.push_back("BEGIN " + name);
  l.push_back("COORDINATES");
  l.push_back(std::to_string(used.size()));
  l.push_back("LISTED");
  for (size_t k = 0; k < used.size(); ++k)
    l.push_back(std::to_string(k + 1) + " " + num(x(used[k], 1)) + " " + num(x(used[k], 2)) + " " +
                num(x(used[k], 3)));
  l.push_back("CONNECTIVITIES");
  l.push_back(std::to_string(elements.size()));
  l.push_back("LISTED");
  l.insert(l.end(), elements.begin(), elements.end());
  l.push_back("END " + name);
}
}  // namespace

std::string dumpName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) c = '_';
  return s;
}

bool LAYDMP(CRealTable x, int32_t nnode, CIntTable conn, int32_t nel, std::span<const int32_t> cls, int32_t lmax) {
  return writeReportFile("LAYDMP", "layers.t51", [&](std::vector<std::string>& l) {
    if (lmax < 0) return;
    l.push_back("GEOMETRY OF DEFORMABLE BODIES");
    std::vector<int32_t> mark(size_t(std::max(nnode, 0)));
    for (int32_t i = 0; i <= lmax; ++i) {
      std::fill(mark.begin(), mark.end(), -1);
      for (int32_t e = 1; e <= nel; ++e)
        if (cls[size_t(e - 1)] == i)
          for (int c = 1; c <= 3; ++c) mark[size_t(conn(e, c) - 1)] = conn(e, c);
      std::vector<int32_t> used;
      for (int32_t k = 1; k <= nnode; ++k)
        if (mark[size_t(k - 1)] > 0) mark[size_t(k - 1)] = int32_t(used.size()) + 1, used.push_back(k);
      std::vector<std::string> elements;
      for (int32_t e = 1; e <= nel; ++e)
        if (cls[size_t(e - 1)] == i)
          elements.push_back(std::to_string(elements.size() + 1) + " " + std::to_string(mark[size_t(conn(e, 1) - 1)]) +
                             " " + std::to_string(mark[size_t(conn(e, 2) - 1)]) + " " +
                             std::to_string(mark[size_t(conn(e, 3) - 1)]));
      body(l, "LAYER_" + fmt::I(i, 2, 2), x, used, elements);
    }
  });
}

bool GEBDMP(int32_t set) {
  const std::string full = padded(setName(set, 2), 24);
  const std::string name = dumpName(full.substr(0, std::min(full.find(' '), full.size())));
  const int32_t n = std::max(var::NGEBI.get(), 1), w = std::clamp(std::abs(TSDIR(set)), 1, 3);
  const CRealTable x = fieldTable(realField(rfld::ToolPointCoords));
  const CIntTable facets = fieldTable(intField(ifld::ToolFacetNodes));
  const FieldView<int32_t> start = intField(ifld::RezI43), order = intField(ifld::RezI44);
  return writeReportFile("GEBDMP", "geb_" + name + ".t52", [&](std::vector<std::string>& l) {
    l.push_back("GEOMETRY OF RIGID BODIES");
    // The region strip: N + 1 boundaries and the same 100 across.
    std::vector<double> strip(size_t(2 * n + 2) * 3);
    const RealTable s{strip.data(), 2 * n + 2, 3};
    const int32_t p0 = tools::TOSOLO(set, 1);
    const int32_t across = w == 1 ? 2 : 1;
    for (int32_t i = 1; i <= n + 1; ++i)
      for (int d = 1; d <= 3; ++d) {
        const double v = d == w ? SMIN.get(set) + double(i - 1) * DS.get(set) : x(p0, d);
        s(i, d) = v;
        s(i + n + 1, d) = v + (d == across ? 100.0 : 0.0);
      }
    std::vector<int32_t> all(size_t(2 * n + 2));
    for (size_t k = 0; k < all.size(); ++k) all[k] = int32_t(k) + 1;
    std::vector<std::string> quads;
    for (int32_t i = 1; i <= n; ++i)
      quads.push_back(std::to_string(i) + " 2 " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                      std::to_string(i + n + 2) + " " + std::to_string(i + n + 1));
    body(l, "geb_" + fmt::I(0, 6), s, all, quads);
    for (int32_t r = 1; r <= n; ++r) {
      const int64_t b = int64_t(set - 1) * n + r;
      const int32_t first = start(b), end = start(b + 1);
      if (end <= first) continue;
      std::vector<int32_t> used;
      for (int32_t k = first; k < end; ++k)
        for (int c = 1; c <= 3; ++c) used.push_back(facets(order(k), c));
      std::sort(used.begin(), used.end());
      used.erase(std::unique(used.begin(), used.end()), used.end());
      auto local = [&](int32_t p) { return std::lower_bound(used.begin(), used.end(), p) - used.begin() + 1; };
      std::vector<std::string> tri;
      for (int32_t k = first; k < end; ++k) {
        const int32_t f = order(k);
        tri.push_back(std::to_string(tri.size() + 1) + " 1 " + std::to_string(local(facets(f, 1))) + " " +
                      std::to_string(local(facets(f, 2))) + " " + std::to_string(local(facets(f, 3))));
      }
      body(l, "geb_" + fmt::I(r, 6), x, used, tri);
    }
  });
}

}  // namespace kovran::rez
