#include "Driver/rezoning/look_ahead.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/equations/element_sort.h"
#include "Driver/rezoning/marking.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_services.h"
#include "Driver/rezoning/tool_search.h"
#include "Model/element_group.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/warning_catalogue.h"

namespace kovran::rez {

namespace {

// The marks of the last check by input position: code 0, 1 (four-split), -1 (without),
// and the criterion value.
struct Kept {
  std::vector<int32_t> code;
  std::vector<double> value;
};
Kept& kept() {
  static Kept k;
  return k;
}

bool abortPending() { return Dms::hdr(hdr::AbortFlag) != 0; }

void release(std::initializer_list<int32_t> ints, std::initializer_list<int32_t> logs,
             std::initializer_list<int32_t> reals) {
  for (int32_t f : ints) IDAFL(0, f, 1, 1);
  for (int32_t f : logs) LDAFL(0, f, 1, 1);
  for (int32_t f : reals) RDAFL(0, f, 1, 1);
}
}  // namespace

void WZRICH() {
  bool any = false;
  for (int32_t i = 1; i <= var::NREZLI; ++i) any = any || REZKRI(i) == 4;
  if (!any) return;
  for (int32_t i = 1; i <= tools::toolsInUse(); ++i) {
    if (tools::TSTAR(i) == -1) continue;
    const double v[3] = {tools::WKZBEW.get(i, 1), tools::WKZBEW.get(i, 2), tools::WKZBEW.get(i, 3)};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const int32_t h = std::abs(TSDIR(i));
    if (!(len > 1e-6) || h < 1 || h > 3) continue;
    const double a[3] = {std::abs(v[0]) / len, std::abs(v[1]) / len, std::abs(v[2]) / len};
    if (a[h - 1] < 1e-6) continue;
    int32_t j = 0;
    for (int k = 3; k >= 1; --k)
      if (a[k - 1] < 1e-6) j = k;
    if (j > 0) {
      TSDIR(i) = -j;
      var::LNSORT = true;
      continue;
    }
    int32_t t = 1;
    for (int k = 2; k <= 3; ++k)
      if (a[k - 1] < a[t - 1]) t = k;
    const double drive = std::abs(tools::VSTAR.get(i, 1)) + std::abs(tools::VSTAR.get(i, 2)) +
                         std::abs(tools::VSTAR.get(i, 3));
    if (TSDIR(i) != t || tools::BSTAR(i) != 0 || drive != 0.0) {
      TSDIR(i) = -t;
      var::LNSORT = true;
    }
  }
}

void LISZAE(int32_t& ncoarse, int32_t& nrefine, int32_t nmov) {
  ncoarse = 0, nrefine = 0;
  for (int32_t i = 1; i <= var::NREZLI; ++i) {
    const int32_t c = REZKRI(i);
    if (c == 7)
      ++ncoarse;
    else if (c != 4 || nmov > 0)
      ++nrefine;
  }
}

void SEENET(bool pairs, int32_t nmesh) {
  const int32_t nel = var::NAKEL, nkn = var::NAKKN;
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes), start = intField(ifld::NodeDofStart);
  const FieldView<double> x = realField(rfld::NodeCoords);
  const std::span<const double> u = tempRealField(tfld::ElemD16).span();
  const FieldView<int32_t> corners = intField(ifld::RezI81);
  const FieldView<double> cur = realField(rfld::RezR81);
  auto at = [&](int32_t n, int d) {
    const int64_t p = int64_t(start(n)) + d;
    return x(n, d) + (p >= 1 && p <= int64_t(u.size()) ? u[size_t(p - 1)] : 0.0);
  };
  if (!pairs) {
    for (int32_t e = 1; e <= nel; ++e)
      for (int j = 1; j <= 3; ++j) corners(e, j) = nodes(e, j);
    for (int32_t n = 1; n <= std::min(nkn, nmesh); ++n)
      for (int d = 1; d <= 3; ++d) cur(n, d) = at(n, d);
    return;
  }
  const std::span<int32_t> map = intField(ifld::RezI83).span();
  std::fill(map.begin(), map.end(), 0);
  int32_t k = 0;
  for (int32_t e = 1; e <= nel; ++e)
    for (int j = 1; j <= 3; ++j) {
      const int32_t c = nodes(e, j), f = nodes(e, j + 3);
      if (map[size_t(c - 1)] <= 0) {
        ++k;
        map[size_t(c - 1)] = map[size_t(f - 1)] = k;
        for (int d = 1; d <= 3; ++d) cur(k, d) = 0.5 * (at(c, d) + at(f, d));
      }
      corners(e, j) = map[size_t(c - 1)];
    }
}

void GEOKRV(int32_t& ncoarse, int32_t& nrefine, bool pairs, int32_t nmesh, const RezoningServices& svc) {
  const int32_t nel = var::NAKEL;
  if (nrefine != 0) {
    IDAFL(0, ifld::RezI90, nel, 1);
    LDAFL(0, lfld::RezL81, nel, 1);
    LDAFL(0, lfld::RezL82, nel, 1);
    RDAFL(0, rfld::RezR82, nel, 1);
    RDAFL(0, rfld::RezR84, nel, 3);
    RDAFL(0, rfld::RezR85, nel, 3);
    if (TRCBCK("GEOKRV")) return;
    RZGEOM(fieldTable(intField(ifld::RezI81)), fieldTable(realField(rfld::RezR81)), realField(rfld::RezR82).span(),
           fieldTable(realField(rfld::RezR84)), fieldTable(realField(rfld::RezR85)), intField(ifld::RezI90).span(),
           nel);
    nrefine = 0;
    IDAFL(0, ifld::RezI99, nel, 1);
    LDAFL(0, lfld::RezL99, nel, 1);
    if (tempRealField(tfld::ElemD16).size() < nel) TDAFL(0, tfld::ElemD16, std::max(nel, 1), 1);
    if (TRCBCK("GEOKRV")) return;
    {
      const auto four = logicalField(lfld::RezL81).span(), second = logicalField(lfld::RezL82).span(),
                 marks = logicalField(lfld::RezL99).span();
      std::fill(four.begin(), four.end(), var::LSFOUR.get() ? 1 : 0);
      std::fill(second.begin(), second.end(), 0);
      std::fill(marks.begin(), marks.end(), 0);
      const std::span<double> v = tempRealField(tfld::ElemD16).span();
      std::fill_n(v.begin(), size_t(nel), 1.0);
    }
    // The criteria read the view's element count.
    const int32_t naktel = var::NAKTEL, naktkn = var::NAKTKN;
    var::NAKTEL = nel, var::NAKTKN = nmesh;
    for (int32_t i = 1; i <= var::NREZLI && !abortPending(); ++i) {
      const int32_t crit = REZKRI(i);
      if (crit == 7) continue;
      const int32_t m = readRezoningList(i, "ELEMENTE");
      if (m == 0) continue;
      const double p[3] = {ADMKRI.get(i), REZLIM.get(i, 1), REZLIM.get(i, 2)};
      const double prj[4] = {0, 0, 0, 0};
      const int32_t marked = REFCRI(p, crit, m, prj, svc);
      if (TRCBCK("GEOKRV")) break;
      if (marked == 0) continue;
      const int32_t q = SEITMN(fieldTable(realField(rfld::RezR84)), logicalField(lfld::RezL99).span(), nel, p[1]);
      if (q > 0)
        for (const std::string& line : seitmnLines(i, p[1], var::INKI, q)) contact::listing(line);
      nrefine += marked - q;
    }
    var::NAKTEL = naktel, var::NAKTKN = naktkn;
    if (!abortPending() && nrefine >= 1) {
      // Kept by input position: the element sort may move the elements before the marking.
      Kept& k = kept();
      k.code.assign(size_t(nel), 0);
      k.value.assign(size_t(nel), 1.0);
      const InputOrder order = InputOrder::current();
      const std::span<int32_t> marks = logicalField(lfld::RezL99).span(), four = logicalField(lfld::RezL81).span();
      const std::span<double> value = tempRealField(tfld::ElemD16).span();
      std::vector<int32_t> code(static_cast<size_t>(nel));
      std::vector<double> saved(static_cast<size_t>(nel));
      CPYREF(marks, four, code, value, saved, nel, 1);
      for (int32_t e = 1; e <= nel; ++e) {
        const size_t p = size_t(order.inputPosition(e) - 1);
        k.code[p] = code[size_t(e - 1)], k.value[p] = saved[size_t(e - 1)];
      }
    }
    release({ifld::RezI90}, {lfld::RezL81, lfld::RezL82}, {rfld::RezR82, rfld::RezR84, rfld::RezR85});
  }
  if (ncoarse != 0 && nrefine == 0 && !abortPending()) {
    const int32_t ring = int32_t(std::min<int64_t>(20LL * nmesh, 2000000000LL));
    LDAFL(0, lfld::RezL81, nmesh, 1);
    IDAFL(0, ifld::RezI84, nmesh, 1);
    IDAFL(0, ifld::RezI85, nmesh, 1);
    IDAFL(0, ifld::RezI86, ring, 1);
    IDAFL(0, ifld::RezI87, ring, 1);
    if (TRCBCK("GEOKRV")) return;
    KNTOPO(fieldTable(intField(ifld::RezI81)), logicalField(lfld::RezL81).span(), intField(ifld::RezI84).span(),
           intField(ifld::RezI85).span(), intField(ifld::RezI86).span(), ring, intField(ifld::RezI87).span(), nel,
           nmesh);
    ncoarse = 0;
    IDAFL(0, ifld::RezI99, std::max<int32_t>(var::NAKKN, 1), 1);
    LDAFL(0, lfld::RezL99, nmesh, 1);
    if (TRCBCK("GEOKRV")) return;
    {
      const auto marks = logicalField(lfld::RezL99).span();
      std::fill(marks.begin(), marks.end(), 0);
    }
    for (int32_t i = 1; i <= var::NREZLI && ncoarse == 0; ++i) {
      if (REZKRI(i) != 7) continue;
      int32_t m = readRezoningList(i, "KNOTEN");
      if (m == 0) continue;
      const std::span<int32_t> list = intField(ifld::RezI99).span();
      const std::span<const int32_t> node42 = intField(ifld::NodeI42).span();
      int32_t kept = 0;
      for (int32_t j = 0; j < m; ++j) {
        const int32_t n = list[size_t(j)];
        if (n >= 1 && size_t(n) <= node42.size() && node42[size_t(n - 1)] > 0) list[size_t(kept++)] = n;
      }
      m = kept;
      if (m == 0) continue;
      if (pairs) {
        std::vector<int32_t> flags(size_t(std::max(nmesh, 1)), 0);
        m = RZPKNO(list, m, intField(ifld::RezI83).span(), flags);
      }
      ncoarse += svc.coarsenCriterion(m, ADMKRI.get(i));
      if (TRCBCK("GEOKRV")) break;
    }
    release({ifld::RezI84, ifld::RezI85, ifld::RezI86, ifld::RezI87}, {lfld::RezL81}, {});
  }
  release({ifld::RezI99}, {lfld::RezL99}, {});
}

void REZSEE(bool& coarsen, bool& refine, bool& armed, int32_t& repcode, const RezoningServices& svc) {
  armed = false;
  kept() = Kept{};
  WZRICH();
  for (int32_t i = 1; i <= var::NREZLI; ++i)
    if (REZKRI(i) == 10) {
      repcode = 0;
      return;
    }
  // One element type, three- or six-node triangles.
  const int32_t nblk = std::max(groupCount(), 1);
  const ElementGroup first(1);
  for (int32_t g = 2; g <= nblk; ++g)
    if (ElementGroup(g).type() != first.type()) {
      repcode = 0;
      return;
    }
  const int32_t nodes = first.nodes();
  if (nodes != 3 && nodes != 6) {
    repcode = 0;
    return;
  }
  const bool pairs = nodes == 6;
  const int32_t nmov = var::NAPAT.get() > 0 ? WZBEWG(0) : 0;
  int32_t ncoarse = 0, nrefine = 0;
  LISZAE(ncoarse, nrefine, nmov);
  if (!coarsen) ncoarse = 0;
  if (!refine) nrefine = 0;
  if (ncoarse == 0 && nrefine == 0) {
    coarsen = refine = false;
    repcode = 0;
    return;
  }
  if (intField(ifld::NodeI42).rows() == 1) {
    IDAFL(1, ifld::NodeI42, std::max<int32_t>(var::NAKKN, 1), 1);
    if (TRCBCK("REZSEE")) return;
    const std::span<int32_t> v = intField(ifld::NodeI42).span();
    std::fill(v.begin(), v.end(), 0);
  }
  armed = true;
  if (repcode > 0) return;
  coarsen = refine = false;
  const int32_t nmesh = pairs ? var::NAKKN / 2 : var::NAKKN.get();
  if (pairs) IDAFL(0, ifld::RezI83, std::max<int32_t>(var::NAKKN, 1), 1);
  RDAFL(0, rfld::RezR81, std::max(nmesh, 1), 3);
  IDAFL(0, ifld::RezI81, std::max<int32_t>(var::NAKEL, 1), 3);
  if (TRCBCK("REZSEE")) return;
  {
    const FieldView<double> r36 = realField(rfld::DofR36), du = realField(rfld::DofIncrDisp);
    const int64_t n = r36.size();
    if (tempRealField(tfld::ElemD16).size() < n) TDAFL(0, tfld::ElemD16, int32_t(std::max<int64_t>(n, 1)), 1);
    if (TRCBCK("REZSEE")) return;
    const std::span<double> sum = tempRealField(tfld::ElemD16).span();
    for (int64_t i = 1; i <= n; ++i) sum[size_t(i - 1)] = (i <= du.size() ? du(i) : 0.0) + r36(i);
  }
  SEENET(pairs, nmesh);
  GEOKRV(ncoarse, nrefine, pairs, nmesh, svc);
  if (TRCBCK("REZSEE")) {
    var::LREZO = false;
    WRNMLD(22, "REZSEE", "RE");
    Dms::setHdr(hdr::AbortFlag, 0);
    kept() = Kept{};
  } else {
    coarsen = ncoarse > 0;
    refine = nrefine > 0;
  }
  if (pairs) IDAFL(0, ifld::RezI83, 1, 1);
  IDAFL(0, ifld::RezI81, 1, 1);
  RDAFL(0, rfld::RezR81, 1, 1);
}

void REZSEE(bool& coarsen, bool& refine, bool& armed, int32_t& repcode) {
  REZSEE(coarsen, refine, armed, repcode, standardRezoningServices());
}

bool restoreLookAhead(std::span<int32_t> marks, std::span<int32_t> four) {
  const Kept& k = kept();
  if (k.code.empty()) return false;
  const int32_t nel = int32_t(std::min({k.code.size(), marks.size(), four.size()}));
  const InputOrder order = InputOrder::current();
  std::vector<int32_t> code(static_cast<size_t>(nel));
  std::vector<double> saved(static_cast<size_t>(nel));
  for (int32_t e = 1; e <= nel; ++e) {
    const size_t p = size_t(order.inputPosition(e) - 1);
    code[size_t(e - 1)] = k.code[p], saved[size_t(e - 1)] = k.value[p];
  }
  if (tempRealField(tfld::ElemD16).size() < nel) TDAFL(0, tfld::ElemD16, std::max(nel, 1), 1);
  CPYREF(marks, four, code, tempRealField(tfld::ElemD16).span(), saved, nel, -1);
  return true;
}

bool lookAheadKept() { return !kept().code.empty(); }

}  // namespace kovran::rez
