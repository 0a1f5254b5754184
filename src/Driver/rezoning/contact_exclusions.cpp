#include "Driver/rezoning/contact_exclusions.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_record.h"
#include "datamanagement/variables/globals.h"

namespace kovran::rez {

ToolExclusions ToolExclusions::take() {
  ToolExclusions t;
  const int32_t n = RezoningControl::nodesBefore;
  const FieldView<int32_t> start = intField(ifld::FieldI62), sets = intField(ifld::FieldI63),
                           map = intField(ifld::NodeNumMapB);
  if (n < 1 || start.size() < int64_t(n) + 1 || map.size() < n || sets.size() < 1) return t;
  if (start(int64_t(start.size())) <= start(1)) return t;  // no node excludes a tool
  t.start_.reserve(size_t(n) + 1);
  t.start_.push_back(0);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t key = map(k);
    if (key >= 1 && key < start.size())
      for (int32_t j = start(key); j < start(key + 1) && j <= sets.size(); ++j) t.sets_.push_back(sets(j));
    t.start_.push_back(int32_t(t.sets_.size()));
  }
  return t;
}

void ToolExclusions::put(bool refine) const {
  if (empty()) return;
  const int32_t nkn = var::NAKKN.get(), old = RezoningControl::nodesBefore;
  const FieldView<int32_t> finalNo = intField(ifld::RezI94);
  std::vector<std::vector<int32_t>> of(size_t(nkn) + 1);
  auto finalOf = [&](int32_t c) { return c >= 1 && c <= finalNo.size() ? finalNo(c) : 0; };
  for (int32_t c = 1; c <= old; ++c)
    if (const int32_t f = finalOf(c); f >= 1 && f <= nkn)
      of[size_t(f)].assign(sets_.begin() + start_[size_t(c - 1)], sets_.begin() + start_[size_t(c)]);
  if (refine) {
    const FieldView<int32_t> ends = intField(ifld::RezI88);
    auto carry = [&](int32_t node, int32_t a, int32_t b) {
      const int32_t f = finalOf(node), fa = finalOf(a), fb = finalOf(b);
      if (f < 1 || f > nkn || fa < 1 || fa > nkn || fb < 1 || fb > nkn) return;
      for (const int32_t s : of[size_t(fa)])
        if (std::ranges::find(of[size_t(fb)], s) != of[size_t(fb)].end()) of[size_t(f)].push_back(s);
    };
    const int32_t made = RezoningControl::nodesAfter;
    if (RezoningControl::facePairs) {
      const FieldView<int32_t> slot = intField(ifld::RezI82);
      for (int32_t p = old / 2 + 1; p <= made / 2; ++p)
        for (int32_t q = 1; q >= 0; --q) carry(2 * p - q, slot(2 * ends(p, 1) - q), slot(2 * ends(p, 2) - q));
    } else {
      for (int32_t i = old + 1; i <= made; ++i) carry(i, ends(i, 1), ends(i, 2));
    }
  }
  size_t total = 0;
  for (const auto& v : of) total += v.size();
  IDAFL(1, ifld::FieldI62, nkn + 1, 1);
  IDAFL(1, ifld::FieldI63, int32_t(std::max<size_t>(total, 1)), 1);
  const FieldView<int32_t> start = intField(ifld::FieldI62), sets = intField(ifld::FieldI63);
  int32_t next = 1;
  for (int32_t f = 1; f <= nkn; ++f) {
    start(f) = next;
    for (const int32_t s : of[size_t(f)]) sets(next++) = s;
  }
  start(nkn + 1) = next;
  if (total == 0) sets(1) = 0;
}

}  // namespace kovran::rez
