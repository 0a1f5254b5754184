#include "Driver/constraints/node_links.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

void AKTVRB(std::span<const int32_t> nodeMap) {
  const int32_t nverbe = NVERBE.get();
  if (nverbe == 0) return;
  auto mapped = [&](int32_t n) {
    return n >= 1 && n <= int64_t(nodeMap.size()) ? nodeMap[size_t(n - 1)] : 0;
  };
  // The old links and equations, read from copies: the new ones are written in place.
  const FieldView<int32_t> links = intField(ifld::FieldI112), perLink = intField(ifld::FieldI75);
  const int64_t lr = links.rows(), lc = links.cols(), pr = perLink.rows(), pc = perLink.cols();
  const std::vector<int32_t> oldLinks(links.span().begin(), links.span().end());
  const std::vector<int32_t> oldPer(perLink.span().begin(), perLink.span().end());
  const std::vector<int32_t> oldStart(intField(ifld::FieldI73).span().begin(), intField(ifld::FieldI73).span().end());
  const std::vector<double> oldCoef(realField(rfld::FieldR74).span().begin(), realField(rfld::FieldR74).span().end());
  const FieldView<int32_t> dofStart = intField(ifld::NodeDofStart);
  auto L = [&](int32_t i, int c) { return oldLinks[size_t((c - 1) * lr + i - 1)]; };
  auto P = [&](int32_t i, int c) { return oldPer[size_t((c - 1) * pr + i - 1)]; };
  std::vector<int32_t> newLinks, newPer, start{1}, dof;
  std::vector<double> coef;
  int32_t kept = 0, bedeve = 0;
  int64_t capacity = 1;
  for (int32_t i = 1; nverbe > 0 && i <= nverbe && i <= lr && i <= pr; ++i) {
    int32_t node[4] = {L(i, 1), L(i, 2), lc >= 3 ? L(i, 3) : 0, lc >= 4 ? L(i, 4) : 0};
    int k = 2;
    if (node[3] > 0)
      k = 4;
    else if (node[2] > 0)
      k = 3;
    else if (node[1] <= 0)
      continue;
    bool lost = false;
    for (int j = 0; j < k; ++j) lost = lost || (node[j] = mapped(node[j])) == 0;
    if (lost) continue;
    ++kept;
    for (int c = 1; c <= lc; ++c) newLinks.push_back(c <= k ? node[c - 1] : L(i, int(c)));
    for (int c = 1; c <= pc; ++c) newPer.push_back(c == 1 ? bedeve : P(i, int(c)));
    const std::string code = fmt::I(P(i, 2), 3);
    int32_t old = P(i, 1) + 1;  // the link's next old equation
    for (const char t : {'1', '2', '3'}) {
      if (code.find(t) == std::string::npos) continue;
      const int32_t q = ++bedeve, s = start[size_t(q - 1)];
      const int32_t sOld = old >= 1 && old <= int32_t(oldStart.size()) ? oldStart[size_t(old - 1)] : 0;
      ++old;
      start.push_back(s + k);
      for (int j = 1; j <= k; ++j) {
        dof.push_back(dofStart(node[j - 1]) + (t - '0'));
        const int64_t at = int64_t(sOld) + j - 1;
        coef.push_back(at >= 1 && at <= int64_t(oldCoef.size()) ? oldCoef[size_t(at - 1)] : 0.0);
      }
    }
    capacity += 3 * k;
  }
  if (kept == 0) {
    for (const int32_t f : {ifld::FieldI73, ifld::FieldI74, ifld::FieldI75}) IDAFL(0, f, 1, 1);
    RDAFL(0, rfld::FieldR74, 1, 1);
    RDAFL(0, rfld::FieldR75, 1, 1);
    IDAFL(1, ifld::FieldI112, 1, 1);
    NVERBE = 0;
    BEDEVE = 0;
    return;
  }
  const int32_t cap = int32_t(capacity);
  IDAFL(-1, ifld::FieldI74, cap, 1);
  RDAFL(-1, rfld::FieldR74, cap, 1);
  RDAFL(-1, rfld::FieldR75, std::max(bedeve, 1), 1);
  IDAFL(-1, ifld::FieldI73, bedeve + 1, 1);
  IDAFL(-1, ifld::FieldI75, kept, int32_t(pc));
  IDAFL(-1, ifld::FieldI112, kept, int32_t(lc));
  if (TRCBCK("AKTVRB")) return;
  std::copy(start.begin(), start.end(), intField(ifld::FieldI73).span().begin());
  std::copy(dof.begin(), dof.end(), intField(ifld::FieldI74).span().begin());
  std::copy(coef.begin(), coef.end(), realField(rfld::FieldR74).span().begin());
  // Row by row into the column-major tables of KEPT rows.
  const FieldView<int32_t> nl = intField(ifld::FieldI112), np = intField(ifld::FieldI75);
  for (int32_t r = 1; r <= kept; ++r) {
    for (int c = 1; c <= lc; ++c) nl(r, c) = newLinks[size_t((r - 1) * lc + c - 1)];
    for (int c = 1; c <= pc; ++c) np(r, c) = newPer[size_t((r - 1) * pc + c - 1)];
  }
  NVERBE = kept;
  BEDEVE = bedeve;
}

}  // namespace kovran
