// Node listing of the increment output.
#include "Output/results/node_listing.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

using Vec = std::array<double, 3>;

// Value I of a freedom field, 0 beyond it (a field not in use has one row).
double at(const FieldView<double>& f, int64_t i) { return i >= 1 && i <= f.size() ? f(i) : 0.0; }

struct Quantity {
  const char* title;
  int dashes;
};
constexpr Quantity kQuantities[5] = {
    {" I N K R E M E N T E L L E   V E R S C H I E B U N G E N", 55},
    {" G E S A M T E   V E R S C H I E B U N G E N", 43},
    {" R E A K T I O N S -   U N D   R E S T K R A E F T E", 51},
    {" A U F G E B R A C H T E   G E S A M T L A S T E N", 49},
    {" K O N T A K T -   U N D   R E I B K R A E F T E", 47},
};

}  // namespace

int32_t listingUnit(int32_t own) {
  const int32_t sel = WSELKN.get();
  if (sel == 0) return kListing;
  if (sel == 4 || sel == (own == kNodeListing ? 1 : 2)) return own;
  return 0;
}

void listingTitle(int32_t unit, size_t chars, std::string_view title, int dashes) {
  const std::string prv = arrays::TextArray{arrays::arrayAt("JOBINFO:PRVNAM")}.get();
  const std::string datum = arrays::TextArray{arrays::arrayAt("JOBINFO:DATUM")}.get();
  const std::string job = arrays::TextArray{arrays::arrayAt("JOBINFO:JOBTIT")}.get();
  rio::writeLine(unit, " " + prv.substr(0, chars) + " : " + datum.substr(0, 10) + "        J O B : " +
                           job.substr(0, size_t(LENSTR(job))));
  rio::writeLine(unit, "");
  rio::writeLine(unit, "");
  rio::writeLine(unit, std::string(title) + " I N K R E M E N T :" + fmt::I(INKI.get(), 8));
  rio::writeLine(unit, " " + std::string(size_t(dashes), '-'));
}

void setNameBlock(int32_t unit, int32_t set) {
  std::string name;
  GSETNAM(name, set, 1, kSetNameLength);
  for (const std::string& l : {std::string(), std::string(), std::string(" ***************"),
                               " S E T N A M E : " + name, std::string(" ***************")})
    rio::writeLine(unit, l);
}

std::vector<int32_t> requestList(std::string_view text, int32_t set, int32_t capacity, bool nodes) {
  std::vector<int32_t> list(static_cast<size_t>(std::max(capacity, 0)));
  int32_t count = 0;
  bool all = false;
  setupActions().integerList(text.substr(0, 80), list, capacity, count, all);
  if (nodes) {
    const FieldView<int32_t> table = intField(ifld::NodeI102);
    if (all) KOPKNO(list, count, table, set, 1);
    else LSTKNO(std::span<int32_t>(list).first(size_t(count)), table, set);
  } else {
    LSTELE(list, count, intField(ifld::TrimI105), set, !all);
  }
  list.resize(size_t(std::clamp(count, 0, capacity)));
  return list;
}

bool KNOWRT(int32_t entry, int32_t code, int32_t& user, Vec& v) {
  const int32_t n = intField(ifld::NodeNumMapA)(entry);
  user = GENUMK(n, 1);
  const int64_t d = intField(ifld::NodeDofStart)(n);
  v = {0.0, 0.0, 0.0};
  auto each = [&](auto value) {
    for (int c = 0; c < 3; ++c) v[size_t(c)] = value(d + c + 1);
  };
  switch (code) {
    case 1: each([](int64_t k) { return realField(rfld::DofIncrDisp)(k); }); break;
    case 2: each([](int64_t k) { return realField(rfld::DofR36)(k); }); break;
    case 3: {
      const auto free = intField(ifld::DofI18);
      const auto r41 = realField(rfld::DofR41), r42 = realField(rfld::DofR42);
      each([&](int64_t k) { return free(k) != 0 ? r41(k) - r42(k) : r41(k); });
      break;
    }
    case 4: {
      const auto r42 = realField(rfld::DofR42), vol = realField(rfld::DofVolumeLoad),
                 pres = realField(rfld::DofPressureLoad);
      const bool volume = MOOVOL.get() == 1, pressure = MOODL.get() > 0;
      each([&](int64_t k) {
        return r42(k) + (volume ? at(vol, k) : 0.0) + (pressure ? at(pres, k) : 0.0);
      });
      break;
    }
    case 5: {
      if (MOOKO.get() == 0) return false;
      if (intField(ifld::NodeContactFaces)(n, 1) != 0) {
        const auto r67 = realField(rfld::DofR67);
        v = {realField(rfld::DofR45)(d + 1), r67(d + 2), r67(d + 3)};
      }
      return true;
    }
    default: return false;
  }
  const auto trans = intField(ifld::NodeI49);
  const int32_t m = n <= trans.size() ? trans(n) : 0;
  if (m != 0) {
    const auto t = realField(rfld::FieldR49);
    Vec o{};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) o[size_t(a)] += t(m, 3 * a + b + 1) * v[size_t(b)];
    v = o;
  }
  if (code == 4) {
    const auto free = intField(ifld::DofI18);
    for (int c = 0; c < 3; ++c)
      if (free(d + c + 1) == 0) v[size_t(c)] = 0.0;
  }
  return true;
}

std::string KNOZEI(int32_t user, const Vec& v) {
  std::string s = " " + fmt::I(user, 8) + " ";
  for (double x : v) s += fmt::PE(x, 13, 6) + " ";
  return s;
}

void KNOLST(int32_t maxaus, int32_t, const arrays::IntArray& topolo, int32_t maxset, int32_t,
            const arrays::IntArray& knvaus, const arrays::IntArray& nsetka, const arrays::TextArray& knlist) {
  const int32_t unit = listingUnit(kNodeListing);
  if (unit == 0) return;
  auto put = [unit](const std::string& l) { rio::writeLine(unit, l); };
  listingTitle(unit, 12, " K N O T E N G R O E S S E N   F U R   D A S", 63);
  const int32_t requests = std::clamp<int32_t>(NKNAUS.get(), 0, std::min<int32_t>(maxaus, int32_t(nsetka.rows())));
  const int32_t codes = std::clamp<int32_t>(AKKNVA.get(), 0, int32_t(knvaus.cols()));
  for (int32_t r = 1; r <= requests; ++r) {
    const int32_t s = nsetka(r);
    setNameBlock(unit, s);
    const int32_t capacity = s >= 1 && s <= maxset ? topolo(s, 2) : 0;
    const std::vector<int32_t> list = requestList(knlist.get(r), s, capacity, true);
    for (int32_t q = 1; q <= std::min(codes, 5); ++q) {
      if ((knvaus(r, q) & 1) == 0) continue;
      if (q == 5 && MOOKO.get() == 0) continue;
      const Quantity& t = kQuantities[q - 1];
      put("");
      put("");
      put(t.title);
      put(" " + std::string(size_t(t.dashes), '-'));
      put("");
      if (q < 5) {
        put("   KNOTEN    X-RICHTUNG    Y-RICHTUNG    Z-RICHTUNG");
        put(" ---------- ------------- ------------- -----------");
      } else {
        put("   KNOTEN    KONTAKTKRAFT  REIBKRAFT");
        put(" ---------- n ----------- x ----------- y ---------");
      }
      for (const int32_t e : list) {
        int32_t user = 0;
        Vec v{};
        if (KNOWRT(e, q, user, v)) put(KNOZEI(user, v));
      }
    }
  }
}

}  // namespace kovran
