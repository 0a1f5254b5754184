// Address tables of the element state, rebuilt after every change of mesh or blocks.
#include "Output/derived/element_state_tables.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

bool isTriangularShell(int32_t t) { return elementTraits(t).triangularShell; }

int32_t shapeCode(int32_t t, int32_t m) {
  const int32_t mxelty = MXELTY.get(), mxmaty = MXMATY.get();
  if (t < 1 || t > mxelty || m < 1 || m > mxmaty) return 0;
  return TYPSTD(t + int64_t(mxelty) * (m - 1), 2);
}

}  // namespace

bool elementTablesPending() { return runState().elementTablesPending; }

int32_t wedgeColumns(int32_t flag, WedgeCopy copy) {
  return copy == WedgeCopy::Compact && (flag == 1 || flag == 2) ? 3 : 4;
}

WedgeSource wedgeSource(int32_t flag, int32_t column, WedgeCopy copy) {
  if (column < 1 || column > wedgeColumns(flag, copy)) return {};
  if (flag == 1) {
    if (column == 1 || (column == 3 && copy == WedgeCopy::Pair)) return {1, 3};
    if (column == 3 && copy == WedgeCopy::Compact) return {4, 4};
  } else if (flag == 2) {
    if (column == 3 || (column == 4 && copy == WedgeCopy::Pair)) return {3, 4};
  }
  return {column, column};
}

void AKTABR(int32_t mode) {
  TraceScope trace("AKTABR");
  if (mode >= 2) runState().elementTablesPending = true;
  if (!runState().elementTablesPending) return;
  const int32_t nakel = NAKEL.get(), nakkn = NAKKN.get(), nb = groupCount();
  // Without elements (or nodes) there is nothing to address yet: a field of no rows is
  // not defined, and the rebuild stays pending.
  if (nakel <= 0 || nakkn <= 0) return;

  IDAFL(1, ifld::TrimI57, nakel, 1);
  if (TRCBCK("AKTABR")) return;
  {
    const auto start = intField(ifld::TrimI57);
    int64_t p = 1, k = 1;
    for (int32_t b = 1; b <= nb; ++b) {
      const ElementGroup grp(b);
      const int64_t len = grp.stateLength();
      for (int32_t i = 0; i < grp.elementCount() && k <= start.size(); ++i, ++k) {
        start(k) = int32_t(p);
        p += len;
      }
    }
  }
  if (mode == 4) return;

  IDAFL(1, ifld::NodeI54, nakkn, 1);
  if (TRCBCK("AKTABR")) return;
  {
    const auto count = intField(ifld::NodeI54);
    const auto nodes = intField(ifld::ElemNodes);
    const auto mapB = intField(ifld::NodeNumMapB);
    std::fill(count.span().begin(), count.span().end(), 0);
    for (int32_t b = 1; b <= nb; ++b) {
      const ElementGroup grp(b);
      const int32_t slots = std::min<int32_t>(grp.nodes(), nodes.cols());
      for (int32_t e = grp.firstElement(); e < grp.firstElement() + grp.elementCount(); ++e) {
        if (e < 1 || e > nodes.rows()) continue;
        for (int32_t s = 1; s <= slots; ++s) {
          const int32_t n = nodes(e, s);
          if (n < 1 || n > mapB.rows()) continue;
          const int32_t o = mapB(n);
          if (o >= 1 && o <= count.size()) ++count(o);
        }
      }
    }
  }

  IDAFL(1, ifld::ElemI58, nakel, 1);
  if (TRCBCK("AKTABR")) return;
  {
    const auto block = intField(ifld::ElemI58);
    if (nb == 1) {
      std::fill(block.span().begin(), block.span().end(), 1);
    } else {
      std::vector<int32_t> list;
      for (int32_t b = 1; b <= nb; ++b)
        for (int32_t i = 0; i < ElementGroup(b).elementCount(); ++i) list.push_back(b);
      const auto order = intField(ifld::TrimI105);
      for (int32_t k = 1; k <= std::min(nakel, order.cols() >= 2 ? order.rows() : 0); ++k) {
        const int32_t e = order(k, 2);
        block(k) = e >= 1 && e <= int32_t(list.size()) ? list[size_t(e - 1)] : 0;
      }
    }
  }

  IDAFL(1, ifld::ElemI59, nakel, 2);
  if (TRCBCK("AKTABR")) return;
  {
    const auto mark = intField(ifld::ElemI59);
    const auto nodes = intField(ifld::ElemNodes);
    const auto type = intField(ifld::ElemTypeCode);
    const auto model = intField(ifld::TrimI4);
    const auto order = intField(ifld::TrimI105);
    std::fill(mark.span().begin(), mark.span().end(), 0);
    for (int32_t b = 1; b <= nb; ++b) {
      const ElementGroup grp(b);
      if (grp.elementCount() <= 0 || kindOf(grp.type()) != ElementKind::NonlinearBrick || nodes.cols() < 8)
        continue;
      for (int32_t e = grp.firstElement(); e < grp.firstElement() + grp.elementCount(); ++e) {
        if (e < 1 || e > nodes.rows() || e > mark.rows()) continue;
        auto n = [&](int s) { return nodes(e, s); };
        if (n(4) == n(1) && n(5) == n(8)) mark(e, 1) = 1;
        if (n(3) == n(4) && n(7) == n(8)) mark(e, 1) = 2;
      }
    }
    for (int32_t k = 1; k <= std::min(nakel, order.cols() >= 2 ? order.rows() : 0); ++k) {
      const int32_t e = order(k, 2);
      if (e < 1 || e > type.rows()) continue;
      const int32_t t = type(e);
      int32_t code = shapeCode(t, e <= model.rows() ? model(e) : 0);
      if (kindOf(t) == ElementKind::NonlinearBrick)
        code = e <= mark.rows() && mark(e, 1) > 0 ? 3 : 4;
      else if (isTriangularShell(t) && code == 4) code = 3;
      mark(k, 2) = code;
    }
  }
  runState().elementTablesPending = false;
}

}  // namespace kovran
