#include "Driver/contact/contact_search.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray GMIN{arrays::arrayAt("KONTAKT:GMIN")};
constexpr arrays::RealArray XGEB{arrays::arrayAt("KONTAKT:XGEB")};

bool firstCall = true;

struct Direction {
  int32_t listField, ptrField;
  IntVar count;
  RealVar width;
};
const Direction kDirections[3] = {{ifld::ContactI70, ifld::ContactI71, ANZGEX, DGEBIX},
                                  {ifld::ContactI76, ifld::ContactI77, ANZGEY, DGEBIY},
                                  {ifld::ContactI78, ifld::ContactI79, ANZGEZ, DGEBIZ}};

// KONRAU: the box of all patch corners, widened by EPSDS (no patches: the origin).
void KONRAU(double lo[3], double hi[3]) {
  const int32_t napat = NAPAT.get();
  const auto corners = intField(ifld::ToolFacetNodes).pinned();
  const auto x = realField(rfld::ToolPointCoords).pinned();
  double l0 = 1e10, l1 = 1e10, l2 = 1e10, h0 = -1e10, h1 = -1e10, h2 = -1e10;  // kept in registers
  for (int32_t p = 1; p <= napat; ++p)
    for (int32_t c = 1; c <= 3; ++c) {
      const int32_t i = corners(p, c);
      const double a = x(i, 1), b = x(i, 2), e = x(i, 3);
      l0 = std::min(l0, a), h0 = std::max(h0, a);
      l1 = std::min(l1, b), h1 = std::max(h1, b);
      l2 = std::min(l2, e), h2 = std::max(h2, e);
    }
  lo[0] = l0, lo[1] = l1, lo[2] = l2, hi[0] = h0, hi[1] = h1, hi[2] = h2;
  for (int d = 0; d < 3; ++d) {
    if (napat < 1) lo[d] = hi[d] = 0.0;
    lo[d] -= EPSDS.get();
    hi[d] += EPSDS.get();
  }
}

// KONGRZ: width and centres.
double KONGRZ(double gmin, double upper, int32_t anz) {
  const double w = (upper - gmin) / anz;
  for (int32_t j = 1; j <= anz + 1 && j <= XGEB.size(); ++j) XGEB.set(j, gmin + (j - 0.5) * w);
  return w;
}

// KONNEU: KEEP stays true unless a tool turns or bends, or some tool moves along D.
bool KONNEU(int32_t d) {
  const int32_t sets = std::min(NASSET.get(), tools::kMaxTools);
  double along = 0.0;
  for (int32_t k = 1; k <= sets; ++k) {
    const int32_t kind = tools::BSTAR(k);
    if (kind == 6 || tools::kind::rotating(kind)) return false;
    along += std::abs(tools::WKZBEW.get(k, d));
  }
  return !(along > 1e-10);
}

// KONBEL: the listing of direction D.
void KONBEL(int32_t d, const int32_t* ptr, int32_t anz, int64_t used) {
  using contact::listing;
  listing("");
  listing("");
  listing(" ANZAHL SUCHGEBIETE IN " + fmt::I(d, 1) + "-RICHTUNG :" + fmt::I(anz, 5));
  listing(" GESAMTLAENGE DER PATCHLISTE :" + fmt::I(used, 10));
  listing("");
  listing("     WERKZEUG       PATCH-   MAXIMALE   MITTLERE");
  listing("                    ANZAHL   SUCHGEBIET-BELEGUNG");
  const int32_t rows = anz + 1;
  for (int32_t k = 1; k <= NASSET.get(); ++k) {
    int64_t most = 0, sum = 0;
    for (int32_t j = 1; j <= anz; ++j) {
      const int64_t n = ptr[int64_t(k - 1) * rows + j] - ptr[int64_t(k - 1) * rows + j - 1];
      most = std::max(most, n);
      sum += n;
    }
    std::string name = contact::setName(k);
    name.resize(16, ' ');
    listing(" " + name + " " + fmt::I(tools::TOSOLO(k, 4), 8) + "   " + fmt::I(most, 8) + "   " +
            fmt::I(sum / anz, 8));
  }
  listing("");
}

}  // namespace

void markContactGridFirstCall() { firstCall = true; }

bool KONSO2(const double* emin, const double* emax, double gmin, double upper, int32_t& anz, double& w,
            int32_t* list, int64_t capacity, int64_t& used, int32_t* ptr, int32_t sets) {
  const int32_t rows = anz + 1;
  // Slab J reaches patch P when XGEB(J) - W/2 <= EMAX(P) and XGEB(J) + W/2 >= EMIN(P);
  // both tests are monotone in J, so the slabs of a patch are one run found from an
  // estimate corrected by the tests themselves.
  const double half = w / 2;
  const std::span<const double> centres = XGEB.values();
  if (int64_t(centres.size()) < int64_t(anz)) errorStop(41, "KONSO2", "XGEB");
  auto centre = [&](int32_t j) { return centres[size_t(j - 1)]; };
  auto slabs = [&](int32_t p, int32_t& lo, int32_t& hi) {
    const double a = emin[p - 1], b = emax[p - 1];
    auto guess = [&](double v) {
      const double s = std::floor((v - gmin) / w) + 1.0;
      return int32_t(std::clamp(s, 1.0, double(anz)));
    };
    lo = guess(a);
    while (lo > 1 && centre(lo - 1) + half >= a) --lo;
    while (lo <= anz && !(centre(lo) + half >= a)) ++lo;
    hi = guess(b);
    while (hi < anz && centre(hi + 1) - half <= b) ++hi;
    while (hi >= 1 && !(centre(hi) - half <= b)) --hi;
  };
  std::vector<int64_t> count(size_t(anz) + 1);
  std::vector<int32_t> first, last;  // the run of slabs of each patch of the set
  ptr[0] = 1;
  for (int32_t k = 1; k <= sets; ++k) {
    int32_t* s = ptr + int64_t(k - 1) * rows;
    const int32_t g = tools::TOSOLO(k, 3), h = tools::TOSOLO(k, 4);
    if (k > 1) s[0] = ptr[int64_t(k - 2) * rows + anz];
    std::fill(count.begin(), count.end(), 0);
    first.resize(size_t(std::max(h, 0)));
    last.resize(size_t(std::max(h, 0)));
    for (int32_t p = g; p < g + h; ++p) {
      int32_t& lo = first[size_t(p - g)];
      int32_t& hi = last[size_t(p - g)];
      slabs(p, lo, hi);
      for (int32_t j = lo; j <= hi; ++j) ++count[size_t(j)];
    }
    for (int32_t j = 1; j <= anz; ++j) {
      if (h > 0 && int64_t(s[j - 1]) + h >= capacity) {
        if (anz <= 1) errorStop(118, "KONSO2", "");
        anz = std::max(1, anz / 2);
        w = KONGRZ(gmin, upper, anz);
        return false;
      }
      s[j] = int32_t(s[j - 1] + count[size_t(j)]);
    }
    std::vector<int32_t> at(s, s + anz);
    for (int32_t p = g; p < g + h; ++p)
      for (int32_t j = first[size_t(p - g)]; j <= last[size_t(p - g)]; ++j) list[at[size_t(j - 1)]++ - 1] = p;
  }
  used = int64_t(ptr[int64_t(std::max(sets, 1) - 1) * rows + anz]) - 1;
  if (sets < 1) used = 0;
  return true;
}

void KONSOR() {
  TraceScope trace("KONSOR");
  const int32_t napat = NAPAT.get(), sets = std::max(NASSET.get(), 0);
  const bool blockStart = INKI.get() == INKA.get();
  if (blockStart) {
    IXYZ = 1;
    ANZGEX = 100;
    ANZGEY = 100;
    ANZGEZ = 100;
  }
  double lo[3], hi[3];
  KONRAU(lo, hi);
  for (int d = 0; d < 3; ++d) GMIN.set(d + 1, lo[d]);
  ScratchField emin('R', 9, std::max(napat, 1), 1), emax('R', 10, std::max(napat, 1), 1);
  if (TRCBCK("KONSOR")) return;
  IXYZ = 1;
  const int32_t hidcon = std::clamp(HIDCON.get(), 1, 3);
  for (int32_t d = 1; d <= hidcon; ++d) {
    const Direction& dir = kDirections[d - 1];
    const bool keep = !blockStart && !firstCall && intField(dir.ptrField).rows() >= 2 && KONNEU(d);
    if (!keep) {
      {
        // Extents along D.
        const auto corners = intField(ifld::ToolFacetNodes).pinned();
        const auto x = realField(rfld::ToolPointCoords).pinned();
        double* a = emin.view<double>().span().data();
        double* b = emax.view<double>().span().data();
        for (int32_t p = 1; p <= napat; ++p) {
          double mn = x(corners(p, 1), d), mx = mn;
          for (int32_t c = 2; c <= 3; ++c) {
            mn = std::min(mn, x(corners(p, c), d));
            mx = std::max(mx, x(corners(p, c), d));
          }
          a[p - 1] = mn;
          b[p - 1] = mx;
        }
      }
      int32_t anz = std::clamp(dir.count.get(), 1, 100);
      double w = KONGRZ(lo[d - 1], hi[d - 1], anz);
      const int64_t capacity = 5 * int64_t(napat);
      int64_t used = 0;
      for (;;) {
        IDAFL(0, dir.listField, int32_t(std::max<int64_t>(capacity, 1)), 1);
        IDAFL(1, dir.ptrField, anz + 1, std::max(sets, 1));
        if (TRCBCK("KONSOR")) return;
        const FieldView<int32_t> ptr = intField(dir.ptrField);
        std::fill(ptr.span().begin(), ptr.span().end(), 1);
        if (KONSO2(emin.view<double>().span().data(), emax.view<double>().span().data(), lo[d - 1], hi[d - 1], anz,
                   w, intField(dir.listField).span().data(), capacity, used, ptr.span().data(), sets))
          break;
      }
      IDAFL(1, dir.listField, int32_t(std::max<int64_t>(used, 1)), 1);
      if (TRCBCK("KONSOR")) return;
      if (IMELDE.get() >= 3 && (blockStart || firstCall)) KONBEL(d, intField(dir.ptrField).span().data(), anz, used);
      dir.count = anz;
      dir.width = w;
    }
    IXYZ = IXYZ.get() + 1;
  }
  IXYZ = 1;
  firstCall = false;
}

}  // namespace kovran
