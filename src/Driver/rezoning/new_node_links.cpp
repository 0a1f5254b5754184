#include "Driver/rezoning/new_node_links.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tying_values.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran::rez {

namespace {

using var::BEDEVE;
using var::NVERBE;

using IntPin = FieldView<int32_t>::Pinned;

int32_t entry(const IntPin& f, int64_t i) { return i >= 1 && i <= f.size() ? f(i) : 0; }

// The partner of every mesh point 1..Q (0 none).
std::vector<int32_t> partners(bool pairs) {
  const IntPin ends = intField(ifld::RezI88).pinned(), linked = intField(ifld::RezI92).pinned();
  const int32_t q = std::min<int32_t>(pairs ? var::NAKKN / 2 : var::NAKKN.get(), int32_t(ends.rows()));
  auto key = [](int32_t a, int32_t b) {
    return (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
  };
  std::unordered_map<uint64_t, std::vector<int32_t>> byEnds;
  for (int32_t j = 1; j <= q; ++j)
    if (ends(j, 1) != 0 && ends(j, 2) != 0) byEnds[key(ends(j, 1), ends(j, 2))].push_back(j);
  std::vector<int32_t> out(size_t(std::max(q, 0)), 0);
  for (int32_t i = 1; i <= q; ++i) {
    const int32_t a = ends(i, 1), b = ends(i, 2);
    if (a == 0 || b == 0) continue;
    const int32_t pa = entry(linked, a), pb = entry(linked, b);
    if (pa == 0 || pb == 0) continue;
    const auto it = byEnds.find(key(pa, pb));
    if (it == byEnds.end()) continue;
    for (const int32_t j : it->second)
      if (j != i) {
        out[size_t(i - 1)] = j;
        break;
      }
  }
  return out;
}

// Node K (1, 2) of a mesh point's pair, or the node of the point, in final numbers.
struct FinalNodes {
  IntPin pair = intField(ifld::RezI82).pinned(), final = intField(ifld::RezI94).pinned();
  int32_t operator()(bool pairs, int32_t m, int k) const {
    return entry(final, pairs ? entry(pair, 2 * int64_t(m) - 2 + k) : m);
  }
};

// Calls LINK(J, K or A, B or 0) for every new link, in order.
template <class Link>
void eachLink(bool pairs, int32_t oldLinks, Link&& link) {
  const std::vector<int32_t> p = partners(pairs);
  const IntPin ends = intField(ifld::RezI88).pinned(), links = intField(ifld::FieldI112).pinned();
  const FinalNodes nodeOf;
  // The old links of every following node, in their order.
  std::unordered_map<int32_t, std::vector<int32_t>> byFollower;
  if (pairs)
    for (int32_t l = 1; l <= oldLinks && l <= links.rows(); ++l)
      if (links(l, 1) != 0) byFollower[links(l, 1)].push_back(l);
  for (int32_t i = 1; i <= int32_t(p.size()); ++i) {
    const int32_t j = p[size_t(i - 1)];
    if (j == 0) continue;
    if (!pairs) {
      link(nodeOf(false, i, 1), nodeOf(false, j, 1), 0);
      continue;
    }
    const int32_t a = ends(i, 1);
    for (int k = 1; k <= 2; ++k) {
      const int32_t follower = nodeOf(true, a, k);
      const auto own = byFollower.find(follower);
      if (follower == 0 || own == byFollower.end()) continue;
      for (const int32_t l : own->second) {
        const int32_t c3 = links.cols() >= 3 ? links(l, 3) : 0, c4 = links.cols() >= 4 ? links(l, 4) : 0;
        if (c3 == 0)
          link(nodeOf(true, i, k), nodeOf(true, j, k), 0);
        else if (c4 == 0)
          link(nodeOf(true, i, k), nodeOf(true, j, k), nodeOf(true, j, 3 - k));
      }
    }
  }
}

}  // namespace

NewLinkCounts VKNZAE(bool pairs) {
  NewLinkCounts n;
  eachLink(pairs, NVERBE.get(), [&](int32_t, int32_t, int32_t b) {
    ++n.links;
    n.conditions += 3;
    n.coefficients += b != 0 ? 9 : 6;
  });
  return n;
}

void VKNNEU(bool pairs, const NewLinkCounts& n) {
  const int32_t oldLinks = NVERBE.get() - n.links;
  int32_t w = BEDEVE.get() - n.conditions, l = oldLinks;
  const IntPin links = intField(ifld::FieldI112).pinned(), per = intField(ifld::FieldI75).pinned();
  const IntPin start = intField(ifld::FieldI73).pinned(), dof = intField(ifld::FieldI74).pinned();
  const FieldView<double>::Pinned coef = realField(rfld::FieldR74).pinned(), u = realField(rfld::DofR36).pinned(),
                                  x = realField(rfld::NodeCoords).pinned();
  const IntPin dofStart = intField(ifld::NodeDofStart).pinned();
  auto position = [&](int32_t node, int d) {
    const int32_t e = dofStart(node) + d;
    return x(node, d) + (e >= 1 && e <= u.size() ? u(e) : 0.0);
  };
  eachLink(pairs, oldLinks, [&](int32_t J, int32_t A, int32_t B) {
    ++l;
    for (int c = 1; c <= links.cols(); ++c) links(l, c) = 0;
    links(l, 1) = J, links(l, 2) = A;
    if (B != 0 && links.cols() >= 3) links(l, 3) = B;
    per(l, 1) = w, per(l, 2) = 123;
    double s = 0.0;
    if (B != 0) {
      double num = 0.0, den = 0.0;
      for (int d = 1; d <= 3; ++d) {
        const double xa = position(A, d), ab = position(B, d) - xa;
        num += (position(J, d) - xa) * ab;
        den += ab * ab;
      }
      s = den > 0.0 ? num / den : 0.0;
    }
    for (int d = 1; d <= 3; ++d) {
      const int32_t p = start(w + d);
      dof(p) = dofStart(J) + d, coef(p) = -1.0;
      dof(p + 1) = dofStart(A) + d, coef(p + 1) = B != 0 ? 1.0 - s : 1.0;
      if (B != 0) dof(p + 2) = dofStart(B) + d, coef(p + 2) = s;
      start(w + d + 1) = p + (B != 0 ? 3 : 2);
    }
    w += 3;
  });
}

void VKNNE0() {
  const bool pairs = RezoningControl::facePairs;
  const NewLinkCounts n = VKNZAE(pairs);
  if (n.links <= 0) return;
  BEDEVE = BEDEVE.get() + n.conditions;
  NVERBE = NVERBE.get() + n.links;
  RDAFL(-1, rfld::FieldR74, int32_t(realField(rfld::FieldR74).size()) + n.coefficients, 1);
  RDAFL(-1, rfld::FieldR75, int32_t(realField(rfld::FieldR75).size()) + n.conditions, 1);
  if (TRCBCK("VKNNE0")) return;
  IDAFL(-1, ifld::FieldI73, int32_t(intField(ifld::FieldI73).size()) + n.conditions, 1);
  IDAFL(-1, ifld::FieldI74, int32_t(intField(ifld::FieldI74).size()) + n.coefficients, 1);
  if (TRCBCK("VKNNE0")) return;
  for (const int32_t f : {ifld::FieldI75, ifld::FieldI112}) {
    const FieldView<int32_t> v = intField(f);
    IDAFLU(-1, f, int32_t(v.rows()) + n.links, int32_t(v.cols()));
  }
  if (TRCBCK("VKNNE0")) return;
  VKNNEU(pairs, n);
  IDAFL(0, ifld::RezI92, 1, 1);
  if (BEDEVE.get() > 0) VKBAUS(3);
}

}  // namespace kovran::rez
