#include "Driver/rezoning/degrees_of_freedom.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

std::string setName24(int32_t set) {
  std::string name;
  GSETNAM(name, set, 1, kSetNameLength);
  name.resize(size_t(kSetNameLength), ' ');
  return name;
}

}  // namespace

void AKTINF(int32_t oldNodes) {
  const int32_t nkn = var::NAKKN, nel = var::NAKEL;
  // Nothing is defined here: the fields pinned.
  const auto conn = intField(ifld::ElemNodes).pinned(), type = intField(ifld::ElemTypeCode).pinned();
  const auto used = intField(ifld::NodeNumMapA).pinned(), dofs = intField(ifld::NodeI5).pinned();
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  std::fill_n(intField(ifld::NodeNumMapA).span().begin(), nkn, 0);
  for (int32_t e = 1; e <= nel; ++e) {
    const ElementTraits& tr = elementTraits(type(e));
    for (int32_t j = 1; j <= tr.nodes; ++j) {
      const int32_t n = conn(e, j);
      if (n < 1 || n > nkn) {
        int32_t set = 0, user = 0;
        QSETELM(set, user, e, 1);
        errorStop(155, "AKTINF", fmt::I(user, 8) + fmt::I(n, 8) + setName24(set));
      }
      used(n) = n;
    }
  }
  for (int32_t n = 1; n <= nkn; ++n)
    if (used(n) != n) {
      int32_t set = 0, user = 0;
      QSETNOD(set, user, n, 1);
      errorStop(156, "AKTINF", fmt::I(user, 8) + setName24(set));
    }
  std::fill_n(intField(ifld::NodeI5).span().begin(), nkn, 0);
  for (int32_t e = 1; e <= nel; ++e) {
    const ElementTraits& tr = elementTraits(type(e));
    for (int32_t j = 1; j <= tr.nodes; ++j) dofs(conn(e, j)) = std::max(dofs(conn(e, j)), tr.unknownsAt(j));
    if (tr.triangularShell)
      var::L3FW = false;
    else
      var::EL4X = false;
  }
  // The tying conditions' unknowns as (old node, place) by the old start table.
  const int32_t nbed = var::BEDEVE;
  const FieldView<int32_t> rows = intField(ifld::FieldI73), listed = intField(ifld::FieldI74);
  const FieldView<int32_t> where = intField(ifld::ElemI220), map = intField(ifld::RezI94);
  int32_t stored = 0;
  if (nbed >= 1) {
    const std::span<const int32_t> old = start.span().first(size_t(oldNodes) + 1);
    const int32_t last = rows(nbed + 1) - 1;
    for (int32_t j = rows(1); j <= last; ++j) {
      const int32_t u = listed(j);
      // The first node whose range ends at or after u.
      const auto it = std::lower_bound(old.begin() + 1, old.end(), u);
      if (u < 1 || it == old.end()) {
        FEHMLD(41, "AKTINF", "AKTINF");
        return;
      }
      const int32_t r = int32_t(it - old.begin());
      where(j, 1) = r, where(j, 2) = u - old[size_t(r - 1)];
      stored = j;
    }
  }
  ADRSUM(intField(ifld::NodeI5).span().data(), start.span().data(), nkn);
  for (int32_t j = nbed >= 1 ? rows(1) : 1; j <= stored; ++j) listed(j) = start(map(where(j, 1))) + where(j, 2);
}

}  // namespace kovran::rez
