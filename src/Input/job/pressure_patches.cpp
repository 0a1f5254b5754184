// Pressure-load patch checks: the element and face each patch acts on (PresElemI165).
#include "Input/job/pressure_patches.h"

#include <cstdint>
#include <cstdlib>
#include <span>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};

constexpr int32_t kCountField = 8, kStartField = 9, kListField = 10;

// The nodes of element E counted at their nodes: a degenerated hexahedron (node 4 on
// node 1 or 3) by its six distinct corners, any other element by its first N nodes.
template <class F>
void nodesOf(int32_t e, int32_t n, F&& f) {
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  if (n == 8 && (nodes(e, 4) == nodes(e, 1) || nodes(e, 4) == nodes(e, 3))) {
    for (int32_t k : {1, 2, 3, 5, 6, 7}) f(nodes(e, k));
    return;
  }
  for (int32_t k = 1; k <= n; ++k) f(nodes(e, k));
}

template <class F>
void everyElement(F&& f) {
  int32_t e = 0;
  for (int32_t g = 1; g <= NAKBLK.get(); ++g)
    for (int32_t k = 1; k <= ElementGroup(g).elementCount(); ++k) f(++e, ElementGroup(g).nodes());
}

[[noreturn]] void patchError(int32_t nr, std::string_view routine, int32_t p) {
  errorStop(nr, routine, fmt::I(p, 8));
}

}  // namespace

void KNELZA(std::span<int32_t> count, std::span<int32_t> start, int32_t& total) {
  for (int32_t& c : count) c = 0;
  everyElement([&](int32_t e, int32_t n) {
    nodesOf(e, n, [&](int32_t node) {
      if (node >= 1 && node <= int32_t(count.size())) ++count[size_t(node - 1)];
    });
  });
  total = 0;
  for (size_t i = 0; i < count.size(); ++i) {
    start[i] = total + 1;
    total += count[i];
  }
}

void KNELLI(std::span<const int32_t> start, std::span<int32_t> list, std::span<int32_t> fill) {
  for (int32_t& f : fill) f = 0;
  everyElement([&](int32_t e, int32_t n) {
    nodesOf(e, n, [&](int32_t node) {
      if (node < 1 || node > int32_t(start.size())) return;
      const size_t i = size_t(node - 1);
      list[size_t(start[i] - 1 + fill[i]++)] = e;
    });
  });
}

int32_t DRKTR3(std::span<const int32_t, 6> e, const int32_t p[3]) {
  static constexpr int next[3][2] = {{2, 3}, {3, 1}, {1, 2}};
  for (int i = 0; i < 3; ++i) {
    if (e[size_t(i)] != p[0]) continue;
    const int32_t a = e[size_t(next[i][0] - 1)], b = e[size_t(next[i][1] - 1)];
    if (a == p[1] && b == p[2]) return 1;
    if (a == p[2] && b == p[1]) return -1;
    return 0;
  }
  return 0;
}

int32_t DRKTR6(std::span<const int32_t, 6> e, const int32_t p[3]) {
  static constexpr int next[6][2] = {{2, 3}, {3, 1}, {1, 2}, {5, 6}, {6, 4}, {4, 5}};
  for (int i = 0; i < 6; ++i) {
    if (e[size_t(i)] != p[0]) continue;
    const int32_t face = i < 3 ? 1 : 2;
    const int32_t a = e[size_t(next[i][0] - 1)], b = e[size_t(next[i][1] - 1)];
    if (a == p[1] && b == p[2]) return face;
    if (a == p[2] && b == p[1]) return -face;
    return 0;
  }
  return 0;
}

bool DRKSOL(std::span<const int32_t, 8> e, const int32_t p[4], int32_t patch) {
  static constexpr int faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                      {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  for (const auto& f : faces) {
    for (int c = 0; c < 4; ++c) {
      if (e[size_t(f[c] - 1)] != p[0]) continue;
      if (e[size_t(f[(c + 2) % 4] - 1)] != p[2]) break;
      const int32_t a = e[size_t(f[(c + 1) % 4] - 1)], b = e[size_t(f[(c + 3) % 4] - 1)];
      if (!((a == p[1] && b == p[3]) || (a == p[3] && b == p[1]))) patchError(25, "DRKSOL", patch);
      return true;
    }
  }
  return false;
}

void CHKDR3(std::span<const int32_t> start, std::span<const int32_t> count, std::span<const int32_t> list) {
  const FieldView<int32_t> patches = intField(ifld::PresElemNodes);
  const FieldView<int32_t> map = intField(ifld::NodeNumMapA);
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  const FieldView<int32_t> types = intField(ifld::ElemTypeCode);
  const FieldView<int32_t> result = intField(ifld::PresElemI165);
  const int32_t nakkn = NAKKN.get();
  for (int32_t p = 1; p <= NAKDE.get(); ++p) {
    const bool quad = patches(p, 4) != 0;
    int32_t pn[4] = {};
    for (int k = 0; k < (quad ? 4 : 3); ++k) {
      const int32_t n = patches(p, k + 1);
      pn[k] = n >= 1 && n <= map.rows() ? map(n) : 0;
    }
    if (pn[0] < 1 || pn[0] > nakkn) patchError(25, "CHKDR3", p);
    const size_t i = size_t(pn[0] - 1);
    int32_t found = 0;
    bool done = false;
    for (int32_t k = 0; k < count[i] && !done; ++k) {
      const int32_t e = list[size_t(start[i] - 1 + k)];
      const int32_t type = types(e);
      const int32_t m = type >= 1 && type <= MXELTY.get() ? TYPNOD(type) : 0;
      if ((m == 3 || m == 6) && !quad) {
        int32_t en[6] = {};
        for (int32_t c = 0; c < m; ++c) en[c] = nodes(e, c + 1);
        const int32_t code = m == 3 ? DRKTR3(en, pn) : DRKTR6(en, pn);
        if (code != 0) {
          result(p, 1) = e;
          result(p, 2) = code;
          done = true;
        }
      } else if (m == 8 && quad) {
        int32_t en[8] = {};
        for (int32_t c = 0; c < 8; ++c) en[c] = nodes(e, c + 1);
        if (DRKSOL(en, pn, p)) {
          if (found != 0) patchError(24, "CHKDR3", p);
          found = e;
          result(p, 1) = e;
          result(p, 2) = 0;
        }
      }
    }
    if (!done && found == 0) patchError(25, "CHKDR3", p);
  }
}

void CHKDRK() {
  const int32_t nakkn = NAKKN.get() > 0 ? NAKKN.get() : 1;
  ScratchField countField('I', kCountField, nakkn, 1);
  if (TRCBCK("CHKDRK")) return;
  ScratchField startField('I', kStartField, nakkn, 1);
  if (TRCBCK("CHKDRK")) return;
  int32_t total = 0;
  {
    const auto count = countField.view<int32_t>().span();
    const auto start = startField.view<int32_t>().span();
    KNELZA(count.first(size_t(NAKKN.get())), start.first(size_t(NAKKN.get())), total);
  }
  ScratchField listField('I', kListField, total > 0 ? total : 1, 1);
  if (TRCBCK("CHKDRK")) return;
  IDAFL(1, ifld::PresElemI165, NAKDE.get() > 0 ? NAKDE.get() : 1, 2);
  if (TRCBCK("CHKDRK")) return;
  const auto count = countField.view<int32_t>().span().first(size_t(NAKKN.get()));
  const auto start = startField.view<int32_t>().span().first(size_t(NAKKN.get()));
  const auto list = listField.view<int32_t>().span();
  // The counts are rebuilt as fill marks and stay equal to the counts afterwards.
  KNELLI(start, list, count);
  CHKDR3(start, count, list);
}

}  // namespace kovran
