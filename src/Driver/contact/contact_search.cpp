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
#include "datamanagement/run_state.h"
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


struct Direction {
  int32_t listField, ptrField;
  IntVar count;
  RealVar width;
};
const Direction kDirections[3] = {{ifld::ContactI70, ifld::ContactI71, ANZGEX, DGEBIX},
                                  {ifld::ContactI76, ifld::ContactI77, ANZGEY, DGEBIY},
                                  {ifld::ContactI78, ifld::ContactI79, ANZGEZ, DGEBIZ}};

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

void markContactGridFirstCall() {
  runState().contactGrid.clear();
}

namespace {

// The runs of slabs of the patches and the slab pointers of one direction: the count
// and prefix of KONSO2 before any list entry is written. False when ANZ was halved.
struct SlabRuns {
  std::vector<int32_t> first, last;  // per patch, from 1 (index p - 1)
  int64_t used = 0;
};

bool countSlabs(const double* emin, const double* emax, double gmin, double upper, int32_t& anz, double& w,
                int64_t capacity, int32_t* ptr, int32_t sets, int32_t napat, SlabRuns& runs) {
  const int32_t rows = anz + 1;
  // Slab J reaches patch P when XGEB(J) - W/2 <= EMAX(P) and XGEB(J) + W/2 >= EMIN(P);
  // both tests are monotone in J, so the slabs of a patch are one run found from an
  // estimate corrected by the tests themselves.
  const double half = w / 2;
  const std::span<const double> centres = XGEB.values();
  if (int64_t(centres.size()) < int64_t(anz)) errorStop(41, "KONSO2", "XGEB");
  // The slab edges as the tests form them, and the estimate by a multiplication (the
  // tests correct it, so its rounding does not matter).
  std::vector<double> low(size_t(anz) + 2), high(size_t(anz) + 2);
  for (int32_t j = 1; j <= anz; ++j)
    low[size_t(j)] = centres[size_t(j - 1)] - half, high[size_t(j)] = centres[size_t(j - 1)] + half;
  const double* lw = low.data();
  const double* hg = high.data();
  const double inv = 1.0 / w, top = double(anz);
  auto slabs = [&](int32_t p, int32_t& lo, int32_t& hi) {
    const double a = emin[p - 1], b = emax[p - 1];
    auto guess = [&](double v) {
      const double s = (v - gmin) * inv + 1.0;
      return s >= top ? anz : s >= 1.0 ? int32_t(s) : 1;
    };
    lo = guess(a);
    while (lo > 1 && hg[lo - 1] >= a) --lo;
    while (lo <= anz && !(hg[lo] >= a)) ++lo;
    hi = guess(b);
    while (hi < anz && lw[hi + 1] <= b) ++hi;
    while (hi >= 1 && !(lw[hi] <= b)) --hi;
    // Edges formed as centre -/+ W/2 can leave a hole of an ulp between two slabs: a
    // patch without extent there (a flat face on a slab boundary) would be in none. It
    // goes where the point search looks for it (slabOf: truncated (V - GMIN) / W).
    if (lo > hi) lo = hi = int32_t(std::clamp(std::trunc((a - gmin) / w) + 1.0, 1.0, top));
  };
  runs.first.resize(size_t(std::max(napat, 0)));
  runs.last.resize(size_t(std::max(napat, 0)));
  std::vector<int64_t> count(size_t(anz) + 1);
  ptr[0] = 1;
  for (int32_t k = 1; k <= sets; ++k) {
    int32_t* s = ptr + int64_t(k - 1) * rows;
    const int32_t g = tools::TOSOLO(k, 3), h = tools::TOSOLO(k, 4);
    if (k > 1) s[0] = ptr[int64_t(k - 2) * rows + anz];
    std::fill(count.begin(), count.end(), 0);
    // Neighbouring patches mostly share their run: counted once per stretch of equal runs.
    int32_t rlo = 1, rhi = 0;
    int64_t rep = 0;
    auto flush = [&] {
      for (int32_t j = rlo; j <= rhi; ++j) count[size_t(j)] += rep;
    };
    for (int32_t p = g; p < g + h; ++p) {
      if (p < 1 || p > napat) errorStop(41, "KONSO2", "TOSOLO");
      int32_t& lo = runs.first[size_t(p - 1)];
      int32_t& hi = runs.last[size_t(p - 1)];
      slabs(p, lo, hi);
      if (lo == rlo && hi == rhi) {
        ++rep;
      } else {
        flush();
        rlo = lo, rhi = hi, rep = 1;
      }
    }
    flush();
    for (int32_t j = 1; j <= anz; ++j) {
      if (h > 0 && int64_t(s[j - 1]) + h >= capacity) {
        if (anz <= 1) errorStop(118, "KONSO2", "");
        anz = std::max(1, anz / 2);
        w = KONGRZ(gmin, upper, anz);
        return false;
      }
      s[j] = int32_t(s[j - 1] + count[size_t(j)]);
    }
  }
  runs.used = sets < 1 ? 0 : int64_t(ptr[int64_t(sets - 1) * rows + anz]) - 1;
  return true;
}

// Each set's patches into its slabs, in ascending order, from the counted runs.
void fillSlabs(const SlabRuns& runs, int32_t anz, int32_t* list, const int32_t* ptr, int32_t sets) {
  const int32_t rows = anz + 1;
  std::vector<int32_t> at(static_cast<size_t>(anz));
  for (int32_t k = 1; k <= sets; ++k) {
    const int32_t* s = ptr + int64_t(k - 1) * rows;
    const int32_t g = tools::TOSOLO(k, 3), h = tools::TOSOLO(k, 4);
    for (int32_t j = 0; j < anz; ++j) at[size_t(j)] = s[j] - 1;
    // A stretch of patches with the same run goes into each of its slabs at once.
    for (int32_t p = g; p < g + h;) {
      const int32_t lo = runs.first[size_t(p - 1)], hi = runs.last[size_t(p - 1)];
      int32_t q = p + 1;
      while (q < g + h && runs.first[size_t(q - 1)] == lo && runs.last[size_t(q - 1)] == hi) ++q;
      for (int32_t j = lo; j <= hi; ++j) {
        int32_t* out = list + at[size_t(j - 1)];
        for (int32_t r = p; r < q; ++r) *out++ = r;
        at[size_t(j - 1)] += q - p;
      }
      p = q;
    }
  }
}

// The patches' extents along the first HIDCON directions in one pass over the corners:
// column d of EMIN and EMAX (leading dimension LD); with them KONRAU, the box of all patch corners widened
// by EPSDS (no patches: the origin). A corner outside the tool points is an internal error.
template <int HIDCON>
void patchExtents(int32_t napat, double* emin, double* emax, int64_t ld, double lo[3], double hi[3]) {
  double l[3] = {1e10, 1e10, 1e10}, h[3] = {-1e10, -1e10, -1e10};
  if (napat < 1) l[0] = l[1] = l[2] = h[0] = h[1] = h[2] = 0.0;
  for (int d = 0; d < 3; ++d) lo[d] = l[d] - EPSDS.get(), hi[d] = h[d] + EPSDS.get();
  const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  if (napat < 1) return;
  if (corners.rows() < napat || corners.cols() < 3 || x.cols() < 3) errorStop(41, "KONSOR", "ToolFacetNodes");
  const uint32_t points = uint32_t(x.rows());
  const int32_t* c[3] = {corners.column(1).data(), corners.column(2).data(), corners.column(3).data()};
  const double* xs[3] = {x.column(1).data(), x.column(2).data(), x.column(3).data()};
  bool bad = false;
  double l0 = l[0], l1 = l[1], l2 = l[2], h0 = h[0], h1 = h[1], h2 = h[2];  // kept in registers
  for (int32_t p = 0; p < napat; ++p) {
    const uint32_t i1 = uint32_t(c[0][p] - 1), i2 = uint32_t(c[1][p] - 1), i3 = uint32_t(c[2][p] - 1);
    if (i1 >= points || i2 >= points || i3 >= points) {
      bad = true;
      continue;
    }
    double mn[3], mx[3];
    for (int d = 0; d < 3; ++d) {
      const double a = xs[d][i1], b = xs[d][i2], e = xs[d][i3];
      mn[d] = std::min(std::min(a, b), e);
      mx[d] = std::max(std::max(a, b), e);
    }
    for (int d = 0; d < HIDCON; ++d) emin[d * ld + p] = mn[d], emax[d * ld + p] = mx[d];
    l0 = std::min(l0, mn[0]), l1 = std::min(l1, mn[1]), l2 = std::min(l2, mn[2]);
    h0 = std::max(h0, mx[0]), h1 = std::max(h1, mx[1]), h2 = std::max(h2, mx[2]);
  }
  if (bad) errorStop(41, "KONSOR", "ToolFacetNodes");
  lo[0] = l0 - EPSDS.get(), lo[1] = l1 - EPSDS.get(), lo[2] = l2 - EPSDS.get();
  hi[0] = h0 + EPSDS.get(), hi[1] = h1 + EPSDS.get(), hi[2] = h2 + EPSDS.get();
}

void patchExtents(int32_t napat, int32_t hidcon, double* emin, double* emax, int64_t ld, double lo[3], double hi[3]) {
  if (hidcon == 1)
    patchExtents<1>(napat, emin, emax, ld, lo, hi);
  else if (hidcon == 2)
    patchExtents<2>(napat, emin, emax, ld, lo, hi);
  else
    patchExtents<3>(napat, emin, emax, ld, lo, hi);
}

}  // namespace

bool KONSO2(const double* emin, const double* emax, double gmin, double upper, int32_t& anz, double& w,
            int32_t* list, int64_t capacity, int64_t& used, int32_t* ptr, int32_t sets) {
  int32_t napat = 0;
  for (int32_t k = 1; k <= sets; ++k) napat = std::max(napat, tools::TOSOLO(k, 3) + tools::TOSOLO(k, 4) - 1);
  SlabRuns runs;
  if (!countSlabs(emin, emax, gmin, upper, anz, w, capacity, ptr, sets, napat, runs)) return false;
  fillSlabs(runs, anz, list, ptr, sets);
  used = runs.used;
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
  const int32_t hidcon = std::clamp(HIDCON.get(), 1, 3);
  const int64_t ld = std::max(napat, 1);
  ScratchField emin('R', 9, int32_t(ld), hidcon), emax('R', 10, int32_t(ld), hidcon);
  if (TRCBCK("KONSOR")) return;
  double lo[3], hi[3];
  patchExtents(napat, hidcon, emin.view<double>().span().data(), emax.view<double>().span().data(), ld, lo, hi);
  for (int d = 0; d < 3; ++d) GMIN.set(d + 1, lo[d]);
  IXYZ = 1;
  // Kept from call to call: the runs of every patch, rebuilt on every call.
  static SlabRuns runs;
  const bool firstCall = runState().contactGrid.neverBuilt();  // of the run: the listing
  for (int32_t d = 1; d <= hidcon; ++d) {
    const Direction& dir = kDirections[d - 1];
    const bool keep = !blockStart && !runState().contactGrid.stale() && intField(dir.ptrField).rows() >= 2 && KONNEU(d);
    if (!keep) {
      const double* a = emin.view<double>().span().data() + (d - 1) * ld;
      const double* b = emax.view<double>().span().data() + (d - 1) * ld;
      int32_t anz = std::clamp(dir.count.get(), 1, 100);
      double w = KONGRZ(lo[d - 1], hi[d - 1], anz);
      const int64_t capacity = 5 * int64_t(napat);
      for (;;) {
        IDAFL(1, dir.ptrField, anz + 1, std::max(sets, 1));
        if (TRCBCK("KONSOR")) return;
        const FieldView<int32_t> ptr = intField(dir.ptrField);
        std::fill(ptr.span().begin(), ptr.span().end(), 1);
        if (countSlabs(a, b, lo[d - 1], hi[d - 1], anz, w, capacity, ptr.span().data(), sets, napat, runs))
          break;
      }
      // The list at its length: counted first, so no list of 5·NAPAT entries is held. The
      // second definition leaves the field's table entry as the restart image has it.
      IDAFL(0, dir.listField, int32_t(std::max<int64_t>(runs.used, 1)), 1);
      if (TRCBCK("KONSOR")) return;
      IDAFL(1, dir.listField, int32_t(std::max<int64_t>(runs.used, 1)), 1);
      if (TRCBCK("KONSOR")) return;
      fillSlabs(runs, anz, intField(dir.listField).span().data(), intField(dir.ptrField).span().data(), sets);
      if (IMELDE.get() >= 3 && (blockStart || firstCall))
        KONBEL(d, intField(dir.ptrField).span().data(), anz, runs.used);
      dir.count = anz;
      dir.width = w;
    }
    IXYZ = IXYZ.get() + 1;
  }
  IXYZ = 1;
  runState().contactGrid.mark();
}

}  // namespace kovran
