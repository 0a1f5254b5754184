#include "Driver/rezoning/marking.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/rezoning/criteria.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Input/job/stored_lists.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::rez {

namespace {

using contact::listing;
}  // namespace

int32_t SEITMN(CRealTable sides, std::span<int32_t> marks, int32_t nel, double s) {
  int32_t cleared = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    if (!marks[size_t(e - 1)]) continue;
    const double shortest = std::min({sides(e, 1), sides(e, 2), sides(e, 3)});
    if (shortest < s) marks[size_t(e - 1)] = 0, ++cleared;
  }
  return cleared;
}

std::vector<std::string> seitmnLines(int32_t list, double s, int32_t increment, int32_t count) {
  return {"",
          " REZONING-LISTE " + fmt::I(list, 3) + " :",
          padded(" ANZAHL ELEMENTE, BEI DENEN DIE MINIMALE SEITENLAENGE", 57) + "  " + fmt::E(s, 13, 6),
          padded(" ERREICHT WURDE BETRAEGT IM INKREMENT", 50) + fmt::I(increment, 6) + " : " + "     " +
              fmt::I(count, 8)};
}

void CPYREF(std::span<int32_t> mark, std::span<int32_t> four, std::span<int32_t> code, std::span<double> value,
            std::span<double> saved, int32_t nel, int mode) {
  for (int32_t e = 0; e < nel; ++e) {
    const size_t i = size_t(e);
    if (mode > 0) {
      saved[i] = value[i];
      code[i] = !mark[i] ? 0 : four[i] ? 1 : -1;
    } else if (mode < 0) {
      value[i] = saved[i];
      mark[i] = code[i] != 0;
      if (code[i] < 0) four[i] = 0;
    }
  }
}

int32_t REFLIS(int32_t nel, std::span<const int32_t> marks, std::span<const int32_t> four, bool& fourSplit,
               std::span<int32_t> list) {
  int32_t n = 0;
  fourSplit = false;
  for (int32_t e = 1; e <= nel; ++e)
    if (marks[size_t(e - 1)]) {
      list[size_t(n++)] = e;
      fourSplit = fourSplit || four[size_t(e - 1)] != 0;
    }
  return n;
}

int32_t DERLIS(int32_t nnode, std::span<const int32_t> marks, std::span<int32_t> list) {
  int32_t n = 0;
  for (int32_t k = 1; k <= nnode; ++k)
    if (marks[size_t(k - 1)]) list[size_t(n++)] = k;
  return n;
}

int32_t RZPKNO(std::span<int32_t> list, int32_t n, std::span<const int32_t> nodeMap, std::span<int32_t> flags) {
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = nodeMap[size_t(list[size_t(i)] - 1)];
    if (flags[size_t(k - 1)]) continue;
    flags[size_t(k - 1)] = 1;
    list[size_t(m++)] = k;
  }
  return m;
}

void RZVNAB(IntTable neigh, CIntTable tied, int32_t nel) {
  for (int32_t e = 1; e <= nel; ++e)
    if (tied(e, 1) != 0)
      for (int s = 1; s <= 3; ++s) neigh(s, e) = std::abs(neigh(s, e));
}

int32_t RZVDER(std::span<const int32_t> partner, std::span<const int32_t> pairs, std::span<int32_t> nodeI42,
               std::span<int32_t> list, int32_t n) {
  auto flag = [&](int32_t node) {
    int32_t& v = nodeI42[size_t(node - 1)];
    v = -std::abs(v);
  };
  for (size_t k = 1; k <= partner.size(); ++k) {
    if (partner[k - 1] == 0) continue;
    if (pairs.empty()) {
      if (k <= nodeI42.size()) flag(int32_t(k));
    } else if (2 * k <= pairs.size()) {
      flag(pairs[2 * k - 2]);
      flag(pairs[2 * k - 1]);
    }
  }
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = list[size_t(i)];
    if (size_t(k) <= partner.size() && partner[size_t(k - 1)] != 0) continue;
    list[size_t(m++)] = k;
  }
  return m;
}

int32_t REFCRI(const double p[3], int32_t crit, int32_t n, const double prj[4], const RezoningServices& svc) {
  switch (crit) {
    case 1: return GEOCR1(n, p[0]);
    case 2: return GEOCR2(n, p[0]);
    case 3: return GEOCR3(n, p[0]);
    case 4: case 5: case 6: case 8: case 10: return svc.criterion(crit, n, p, prj);
    default: return 0;
  }
}

int32_t readRezoningList(int32_t i, std::string_view kind) {
  const FieldView<int32_t> to = intField(ifld::RezI99);
  const double prj[4] = {PRJDIR.get(i, 1), PRJDIR.get(i, 2), PRJDIR.get(i, 3), PRJDIR.get(i, 4)};
  int32_t n = 0, set = 0, byLine = 0;
  GETLIS(RELIST.get(i), kind, to.span(), n, set, prj, byLine);
  return n;
}

namespace {
// ElemD16 with at least N values, all 1.0.
void unitElementValues(int32_t n) {
  const FieldView<double> v = tempRealField(tfld::ElemD16);
  if (v.size() < n) TDAFL(0, tfld::ElemD16, n, 1);
  const std::span<double> s = tempRealField(tfld::ElemD16).span();
  std::fill_n(s.begin(), size_t(n), 1.0);
}
}  // namespace

void REFELM(int32_t listLen, int32_t& nmark, int32_t& nturn, const RezoningServices& svc) {
  nmark = 0, nturn = 0;
  const int32_t cap = RezoningControl::elemRows, nakel = var::NAKEL, nel = var::NAKTEL;
  IDAFL(0, ifld::RezI89, std::max(listLen, 1), 1);
  IDAFL(0, ifld::RezI99, cap, 1);
  LDAFL(0, lfld::RezL81, std::max(nakel, 1), 1);
  LDAFL(0, lfld::RezL82, std::max(nakel, 1), 1);
  LDAFL(0, lfld::RezL99, cap, 1);
  if (TRCBCK("REFELM")) return;
  {
    const auto four = logicalField(lfld::RezL81).span(), second = logicalField(lfld::RezL82).span(),
               marks = logicalField(lfld::RezL99).span();
    std::fill(four.begin(), four.end(), RezoningControl::fourSplit ? 1 : 0);
    std::fill(second.begin(), second.end(), 0);
    std::fill(marks.begin(), marks.end(), 0);
  }
  const bool saved = svc.restoreLookAhead &&
                     svc.restoreLookAhead(logicalField(lfld::RezL99).span(), logicalField(lfld::RezL81).span());
  if (!saved) {
    unitElementValues(std::max(nakel, 1));
    if (TRCBCK("REFELM")) return;
    for (int32_t i = 1; i <= var::NREZLI; ++i) {
      const int32_t crit = REZKRI(i);
      if (crit == 7) continue;
      const int32_t n = readRezoningList(i, "ELEMENTE");
      if (n == 0) continue;
      const double p[3] = {ADMKRI.get(i), REZLIM.get(i, 1), REZLIM.get(i, 2)};
      const double prj[4] = {PRJDIR.get(i, 1), PRJDIR.get(i, 2), PRJDIR.get(i, 3), PRJDIR.get(i, 4)};
      REFCRI(p, crit, n, prj, svc);
      if (TRCBCK("REFELM")) return;
      const double s = p[1];
      const int32_t c = SEITMN(fieldTable(realField(rfld::RezR84)), logicalField(lfld::RezL99).span(), nel, s);
      if (c > 0)
        for (const std::string& line : seitmnLines(i, s, var::INKI, c)) listing(line);
    }
  }
  if (RezoningControl::corners == 3 && RezoningControl::flip) {
    nturn = svc.turnPairs();
    if (TRCBCK("REFELM")) return;
  }
  if (nturn == 0) RezoningControl::flip = false;
  LDAFL(0, lfld::RezL82, 1, 1);
  if (var::NVERBE > 0) {
    RZVNAB(fieldTable(intField(ifld::RezI84)), fieldTable(intField(ifld::RezI91)), nel);
    IDAFL(0, ifld::RezI91, 1, 1);
  }
  bool four = false;
  nmark = REFLIS(nel, logicalField(lfld::RezL99).span(), logicalField(lfld::RezL81).span(), four,
                 intField(ifld::RezI89).span());
  RezoningControl::fourSplit = four;
  LDAFL(0, lfld::RezL99, 1, 1);
  IDAFL(0, ifld::RezI99, 1, 1);
  RDAFL(0, rfld::RezR84, 1, 1);
  RDAFL(0, rfld::RezR85, 1, 1);
}

void DERELM(int32_t listLen, int32_t& nmark, const RezoningServices& svc) {
  nmark = 0;
  const int32_t cap = RezoningControl::nodeRows;
  IDAFL(0, ifld::RezI89, std::max(listLen, 1), 1);
  IDAFL(0, ifld::RezI99, cap, 1);
  LDAFL(0, lfld::RezL99, cap, 1);
  if (TRCBCK("DERELM")) return;
  {
    const auto marks = logicalField(lfld::RezL99).span();
    std::fill(marks.begin(), marks.end(), 0);
  }
  for (int32_t i = 1; i <= var::NREZLI; ++i) {
    const int32_t crit = REZKRI(i);
    if (crit <= 6) continue;
    int32_t n = readRezoningList(i, "KNOTEN");
    if (RezoningControl::facePairs) {
      LDAFL(0, lfld::RezL100, cap, 1);
      if (TRCBCK("DERELM")) return;
      const auto flags = logicalField(lfld::RezL100).span();
      std::fill(flags.begin(), flags.end(), 0);
      n = RZPKNO(intField(ifld::RezI99).span(), n, intField(ifld::RezI83).span(), flags);
      LDAFL(0, lfld::RezL100, 1, 1);
    }
    if (crit == 7 && n > 0) {
      svc.coarsenCriterion(n, ADMKRI.get(i));
      if (TRCBCK("DERELM")) return;
    }
  }
  nmark = DERLIS(var::NAKTKN, logicalField(lfld::RezL99).span(), intField(ifld::RezI89).span());
  LDAFL(0, lfld::RezL99, 1, 1);
  IDAFL(0, ifld::RezI99, 1, 1);
  if (var::NVERBE > 0) {
    const std::span<const int32_t> pairs =
        RezoningControl::facePairs ? std::span<const int32_t>(intField(ifld::RezI82).span()) : std::span<const int32_t>();
    nmark = RZVDER(intField(ifld::RezI92).span(), pairs, intField(ifld::NodeI42).span(),
                   intField(ifld::RezI89).span(), nmark);
    IDAFL(0, ifld::RezI92, 1, 1);
  }
}

void REZGEB(bool pass, int32_t listLen, int32_t& result, const RezoningServices& svc) {
  result = 0;
  int32_t nmark = 0;
  if (pass) {
    int32_t nturn = 0;
    REFELM(listLen, nmark, nturn, svc);
    if (TRCBCK("REZGEB")) return;
    var::NREFEL = nmark;
    if (nmark == 0) {
      listing("");
      listing(" EIN NETZVERFEINERUNGSSCHRITT IST NICHT NOETIG.");
      result = nturn > 0 ? 1 : -1;
    }
    return;
  }
  DERELM(listLen, nmark, svc);
  if (TRCBCK("REZGEB")) return;
  var::NDERKN = nmark;
  if (nmark == 0) {
    listing("");
    listing(" EIN NETZVERGROEBERUNGSSCHRITT IST NICHT NOETIG.");
    result = -1;
  }
}

}  // namespace kovran::rez
