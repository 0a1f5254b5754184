// Stabilisation matrix and vector of the hinge elements.
#include "Driver/assembly/stabilisation_assembly.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/equations/stabilisation_hinges.h"
#include "Driver/equations/stabilisation_setup.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Model/mesh_points.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Deformed geometry: normals more than 100 degrees apart.
constexpr double kFoldedCosine = -0.173648;
// Values of one block in the block buffer: forces AB, CD and the packed matrix.
constexpr int64_t kBufferColumns = 6 + 6 + 78;

int32_t smemLength(int32_t n) { return smemControl().length[n]; }
int32_t vmemLength(int32_t n) { return vmemControl().length[n]; }

// Per-thread strides of the work slices.
struct Slices {
  int64_t nv, rw, iw, map, force, row;
};
Slices slices() {
  const int64_t nv = std::max(MXVREL.get(), 1);
  return {nv,
          std::max(MXRWOK.get(), 100) * nv,
          std::max(MXIWOK.get(), 1) * nv,
          std::max(MXKNEL.get(), 4) * nv,
          std::max(MXELFR.get(), 6) * nv,
          std::max(NSYSFR.get(), 1)};
}

// The work arrays hold a slice per thread.
bool workArrays(const Slices& s, int32_t nthr) {
  const std::pair<int32_t, int64_t> need[] = {{vmem::VRWOK, s.rw},    {vmem::VIWOK, s.iw},
                                              {vmem::VUADR, s.map},   {vmem::VERXX, s.force},
                                              {vmem::EVRYY, s.force}, {vmem::VRTMP, s.row}};
  for (auto [n, per] : need)
    if (vmemLength(n) < per * nthr) VDAFL(n, per * nthr);
  return !TRCBCK("AUFSTC");
}

// ElemD16 covers the unknowns and the nodal triples.
bool workVector() {
  const int64_t n = std::max<int64_t>({NSYSFR.get(), 3 * int64_t(NAKKN.get()), 3 * int64_t(NAKEL.get()), 1});
  if (tempRealField(tfld::ElemD16).size() < n) TDAFL(0, tfld::ElemD16, int32_t(n), 1);
  return !TRCBCK("AUFSTA");
}

double* d16() { return tempRealField(tfld::ElemD16).span().data(); }

}  // namespace

void scatterBlock(const int32_t* eq, int32_t n, const double* k, double* w, int32_t g0, int32_t g1) {
  const int32_t* cols = smemInts(smem::SCOLS).data();
  const int32_t* rowi = smemInts(smem::SROWI).data();
  double* a = smemReals(smem::SYSMKB).data();
  const bool upper = LSSODU.get() == 1;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t g = eq[p];
    if (g < g0 || g >= g1) continue;
    for (int32_t q = 0; q < n; ++q)
      if (!upper || eq[q] >= g) w[eq[q] - 1] += k[p + int64_t(n) * q];
    for (int32_t pos = cols[g - 1]; pos < cols[g]; ++pos) {
      a[pos - 1] += w[rowi[pos - 1] - 1];
      w[rowi[pos - 1] - 1] = 0.0;
    }
  }
}

namespace {

void warnSkipped(std::string_view name, int32_t n) {
  if (n > 0)
    WRNMLD(
        1, name,
        " STABI-ELEMENTE OHNE ENDLICHE GEOMETRIE UEBERGANGEN (ENTARTETE KANTE ODER HOEHE) :" + fmt::I(n, 8));
}

}  // namespace

void STBRHS(double* r, int32_t nv, int32_t len, const int32_t* map, const double* fab, const double* fcd,
            int32_t g0, int32_t g1) {
  for (int32_t slot = 0; slot < 4; ++slot) {
    const double* f = slot < 2 ? fab + int64_t(nv) * 3 * slot : fcd + int64_t(nv) * 3 * (slot - 2);
    for (int32_t i = 0; i < len; ++i) {
      const int32_t d = map[i + int64_t(nv) * slot];
      if (d + 3 < g0 || d + 1 >= g1) continue;
      for (int32_t j = 1; j <= 3; ++j)
        if (d + j >= g0 && d + j < g1) r[d + j - 1] -= f[i + int64_t(nv) * (j - 1)];
    }
  }
}

void STBADD(const double* ke, int32_t nv, int32_t len, const int32_t* map, double* w, int32_t g0,
            int32_t g1) {
  double k[144];
  int32_t eq[12];
  for (int32_t i = 0; i < len; ++i) {
    bool mine = false;
    for (int32_t p = 1; p <= 12; ++p) {
      eq[p - 1] = map[i + int64_t(nv) * ((p - 1) / 3)] + (p - 1) % 3 + 1;
      mine = mine || (eq[p - 1] >= g0 && eq[p - 1] < g1);
    }
    if (!mine) continue;
    for (int32_t q = 1; q <= 12; ++q)
      for (int32_t p = 1; p <= 12; ++p)
        k[(p - 1) + 12 * (q - 1)] = ke[i + int64_t(nv) * (stabPacked(p, q) - 1)];
    scatterBlock(eq, 12, k, w, g0, g1);
  }
}

int32_t STBDGS(double* w) {
  const int32_t nstael = NSTAEL.get(), ndeg = NSTDEG.get();
  std::fill(w, w + NSYSFR.get(), 0.0);
  const auto x = realField(rfld::NodeCoords).pinned();
  const auto u = realField(rfld::DofR36).pinned();
  const auto sn = intField(ifld::StabElemNodes).pinned();
  const auto start = intField(ifld::NodeDofStart).pinned();
  int32_t skipped = 0;
  for (int32_t e = nstael - ndeg + 1; e <= nstael; ++e) {
    double p[4][3];
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t k = 0; k < 3; ++k) p[j][k] = x(sn(e, j + 1), k + 1) + u(start(sn(e, j + 1)) + k + 1);
    double d1[3], d2[3], d3[3];
    for (int32_t k = 0; k < 3; ++k)
      d1[k] = p[1][k] - p[0][k], d2[k] = p[2][k] - p[0][k], d3[k] = p[3][k] - p[0][k];
    auto norm = [](const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); };
    double na[3], nb[3], o[3], s[3];
    mesh::cross3(d1, d2, na);
    mesh::cross3(d3, d1, nb);
    const double la = norm(na), lb = norm(nb);
    if (!(la > 0.0) || !(lb > 0.0)) {
      ++skipped;
      continue;
    }
    for (int32_t k = 0; k < 3; ++k) na[k] /= la, nb[k] /= lb, o[k] = na[k] - nb[k];
    const double lo = norm(o);
    // Unfolded again: the normals agree and the spring has no direction.
    if (!(lo > 1.0e-12)) {
      ++skipped;
      continue;
    }
    for (double& v : o) v /= lo;
    const double c = (1.0 - (na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2])) / 2.0;
    mesh::cross3(d1, o, s);
    const double ls = norm(s);
    if (!(ls > 0.0)) {
      ++skipped;
      continue;
    }
    for (double& v : s) v /= ls;
    double k6[36];
    int32_t eq[6];
    for (int32_t j = 0; j < 3; ++j) {
      eq[j] = start(sn(e, 3)) + j + 1;
      eq[3 + j] = start(sn(e, 4)) + j + 1;
    }
    for (int32_t a = 0; a < 3; ++a)
      for (int32_t b = 0; b < 3; ++b) {
        const double k = 100.0 * (c * o[a] * o[b] + (1.0 - c) * s[a] * s[b]);
        k6[a + 6 * b] = k6[(a + 3) + 6 * (b + 3)] = k;
        k6[(a + 3) + 6 * b] = k6[a + 6 * (b + 3)] = -k;
      }
    scatterBlock(eq, 6, k6, w);
  }
  return skipped;
}

void STBPOS(double* xout) {
  const int32_t nakkn = NAKKN.get(), n = NSYSFR.get();
  const auto x = realField(rfld::NodeCoords).pinned();
  const double* u = realField(rfld::DofR36).span().data();
  const double* du = realField(rfld::DofIncrDisp).span().data();
  const auto start = intField(ifld::NodeDofStart).pinned();
  RSETZ(xout, n, 0.0);
  forkedFor(forkWorthwhile(nakkn, ForkGrain::Node), int32_t(1), nakkn + 1, [&](int32_t node) {
    const int32_t d = start(node), m = std::min(start(node + 1) - d, 3);
    for (int32_t j = 1; j <= m; ++j)
      if (d + j <= n) xout[d + j - 1] = x(node, j) + (u[d + j - 1] + du[d + j - 1]);
  });
}

void STBMVS(double* f, double* y, const double* x, const double* kept) {
  const int32_t n = NSYSFR.get();
  const int32_t* cols = smemInts(smem::SCOLS).data();
  const int32_t* rowi = smemInts(smem::SROWI).data();
  double* a = smemReals(smem::SYSMKB).data();
  if (n < 1) return;
  // F(c) takes the terms of its column in ascending rows and Y(c) last, Y(i) the terms of
  // row i in storage order less the diagonal's: the sums of the row-by-row loop, formed
  // per row for Y and per column range for F (each thread scans the rows that reach into
  // its range), so they do not depend on the team.
  static std::vector<int32_t> span;
  span.resize(2 * size_t(n));
  const int64_t nnz = cols[n] - cols[0];
  const bool fork = forkWorthwhile(nnz, ForkGrain::VectorValue);
  // On the team (the loop over rows shared, then a column range each) or, not forking,
  // the same on the calling thread.
  const auto body = [&] {
#pragma omp for schedule(static)
    for (int32_t i = 1; i <= n; ++i) {
      double s = 0.0;
      int32_t lo = n + 1, hi = 0;
      if (kept) std::copy(kept + cols[i - 1] - 1, kept + cols[i] - 1, a + cols[i - 1] - 1);
      for (int32_t k = cols[i - 1]; k < cols[i]; ++k) {
        const int32_t c = rowi[k - 1];
        s += a[k - 1] * x[c - 1];
        lo = std::min(lo, c), hi = std::max(hi, c);
      }
      if (cols[i] > cols[i - 1] && rowi[cols[i - 1] - 1] == i) s -= a[cols[i - 1] - 1] * x[i - 1];
      y[i - 1] = s;
      span[2 * size_t(i - 1)] = lo, span[2 * size_t(i - 1) + 1] = hi;
    }
    const int32_t t = omp_get_thread_num(), team = omp_get_num_threads();
    const int32_t c0 = int32_t(int64_t(n) * t / team) + 1, c1 = int32_t(int64_t(n) * (t + 1) / team) + 1;
    for (int32_t i = 1; i <= n; ++i) {
      if (span[2 * size_t(i - 1) + 1] < c0 || span[2 * size_t(i - 1)] >= c1) continue;
      for (int32_t k = cols[i - 1]; k < cols[i]; ++k) {
        const int32_t c = rowi[k - 1];
        if (c >= c0 && c < c1) f[c - 1] += a[k - 1] * x[i - 1];
      }
    }
    for (int32_t c = c0; c < c1; ++c) f[c - 1] += y[c - 1];
  };
  if (!fork) return body();
#pragma omp parallel num_threads(teamSize())
  {
    enterParallelRegion();
    body();
  }
}

void STBMVU(double* f, const double* x) {
  const int32_t n = NSYSFR.get();
  const int32_t* cols = smemInts(smem::SCOLS).data();
  const int32_t* rowi = smemInts(smem::SROWI).data();
  const double* a = smemReals(smem::SYSMKB).data();
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = cols[i - 1]; k < cols[i]; ++k) f[rowi[k - 1] - 1] += a[k - 1] * x[i - 1];
}

namespace {

// The inputs of the last fold test, as it left them: every active element passed it. The
// same bytes again (the positions stand within an increment) fold nothing.
struct FoldTestInputs {
  int32_t nstael = -1, nact = -1;
  std::vector<double> x, u;
  std::vector<int32_t> sn, start;

  template <class T>
  static bool same(const std::vector<T>& kept, std::span<const T> now) {
    return kept.size() == now.size() &&
           (now.empty() || std::memcmp(kept.data(), now.data(), now.size_bytes()) == 0);
  }
  bool unchanged(int32_t nstaelNow, int32_t nactNow) const {
    return nstael == nstaelNow && nact == nactNow && same<double>(x, realField(rfld::NodeCoords).span()) &&
           same<double>(u, realField(rfld::DofR36).span()) &&
           same<int32_t>(sn, intField(ifld::StabElemNodes).span()) &&
           same<int32_t>(start, intField(ifld::NodeDofStart).span());
  }
  void take(int32_t nstaelNow, int32_t nactNow) {
    const auto copy = [](auto& kept, auto now) { kept.assign(now.begin(), now.end()); };
    nstael = nstaelNow, nact = nactNow;
    copy(x, realField(rfld::NodeCoords).span());
    copy(u, realField(rfld::DofR36).span());
    copy(sn, intField(ifld::StabElemNodes).span());
    copy(start, intField(ifld::NodeDofStart).span());
  }
};
FoldTestInputs g_foldTested;

}  // namespace

void STBCHK() {
  const int32_t nstael = NSTAEL.get();
  if (nstael <= 0) return;
  const int32_t nact = nstael - NSTDEG.get();
  if (nact <= 0) return;
  if (g_foldTested.unchanged(nstael, nact)) return;
  const auto x = realField(rfld::NodeCoords).pinned();
  const auto u = realField(rfld::DofR36).pinned();
  const auto sn = intField(ifld::StabElemNodes).pinned();
  const auto sp = intField(ifld::StabI181).pinned();
  const auto start = intField(ifld::NodeDofStart).pinned();
  // The fold test of an element depends on its own nodes only: test every active element
  // first (on the team), then move in the order of the serial scan, where a moved element
  // is replaced by the last active one and that one is examined in its place.
  std::vector<uint8_t> folded(size_t(nact) + 1, 0);
  forkedFor(forkWorthwhile(nact, ForkGrain::Node), int32_t(1), nact + 1, [&](int32_t i) {
    double p[4][3];
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t k = 0; k < 3; ++k) p[j][k] = x(sn(i, j + 1), k + 1) + u(start(sn(i, j + 1)) + k + 1);
    folded[size_t(i)] = stabNormalCosine(p[0], p[1], p[2], p[3]) < kFoldedCosine;
  });
  int32_t moved = 0, last = nact;
  for (int32_t i = 1; i <= last;) {
    if (folded[size_t(i)]) {
      for (int32_t j = 1; j <= 4; ++j) std::swap(sn(i, j), sn(last, j));
      for (int32_t j = 1; j <= 2; ++j) std::swap(sp(i, j), sp(last, j));
      std::swap(folded[size_t(i)], folded[size_t(last)]);
      --last;
      ++moved;
      continue;
    }
    ++i;
  }
  NSTDEG = NSTDEG.get() + moved;
  g_foldTested.take(nstael, nstael - NSTDEG.get());
  if (moved > 0) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing,
                   " ANZAHL DER DEGENERIERTEN STABI-ELEMENTE IM AKTUELLEN SCHRITT:      " + fmt::I(moved, 8));
  }
}

namespace {

// The buffered blocks of AUFSTC into D16 and SYSMKB in block order: each thread takes the
// unknowns of one range (rows of SYSMKB, entries of D16) and adds only to those, element
// by element and row by row as the serial scatter does, so every sum keeps its order.
// Blocks b0..b1 stand in the buffer from its start; the work rows are cleared with the first.
template <class BlockLen>
void addBuffered(int32_t b0, int32_t b1, int32_t nv, const BlockLen& blockLen, int64_t rowStride,
                 int32_t nthr) {
  const int32_t n = NSYSFR.get();
  const auto sn = intField(ifld::StabElemNodes).pinned();
  const int32_t* cols = smemInts(smem::SCOLS).data();
  double* r = d16();
  const double* buffer = vmemReals(vmem::VBRKB).data();
  double* rows = vmemReals(vmem::VRTMP).data();
  const int32_t* conn = intField(ifld::StabElemNodes).span().data();
  const int32_t* dofStart = intField(ifld::NodeDofStart).span().data();
  // Ranges of about equal numbers of matrix entries: thread t from row bound(t).
  const auto bound = [&](int32_t t, int32_t team) {
    if (t >= team) return n + 1;
    const int32_t want = cols[0] + int32_t((int64_t(cols[n] - cols[0]) * t) / team);
    return int32_t(std::lower_bound(cols, cols + n, want) - cols) + 1;
  };
  LoopRegion region;
#pragma omp parallel num_threads(nthr)
  {
    enterParallelRegion();
    const int32_t t = omp_get_thread_num(), team = omp_get_num_threads();
    const int32_t g0 = bound(t, team), g1 = bound(t + 1, team);
    double* w = rows + t * rowStride;
    // Every scatter leaves the row zero.
    if (b0 == 1) std::fill(w, w + n, 0.0);
    std::vector<int32_t> map(g0 < g1 ? 4 * size_t(nv) : 0);
    for (int32_t ib = b0; ib <= b1 && g0 < g1; ++ib) {
      const int32_t first = (ib - 1) * nv + 1, len = blockLen(ib);
      const double* b = buffer + int64_t(ib - b0) * kBufferColumns * nv;
      // The freedom map of the block, as the element work formed it (STBGAT).
      ELEMAP(conn, int32_t(sn.rows()), int32_t(sn.cols()), dofStart, map.data(), nv, 4, first, len);
      STBRHS(r, nv, len, map.data(), b, b + 6 * int64_t(nv), g0, g1);
      STBADD(b + 12 * int64_t(nv), nv, len, map.data(), w, g0, g1);
    }
  }
}

}  // namespace

void AUFSTC() {
  const int32_t nact = NSTAEL.get() - NSTDEG.get();
  if (nact <= 0) return;
  const Slices s = slices();
  const int32_t nv = int32_t(s.nv), nthr = teamSize();
  if (!workArrays(s, nthr)) return;
  const int32_t nb = (nact + nv - 1) / nv;
  auto blockLen = [&](int32_t ib) { return ib < nb ? nv : nact - (nb - 1) * nv; };
  // Buffered: CHUNK blocks at a time in the slot array of the assembly (held, or taken now
  // at the length the assembly keeps; every assembly writes its values anew) when it has
  // room for a few blocks per thread, else in an array of all blocks given back after.
  bool buffered = false, own = false;
  int32_t chunk = nb;
  if (ANZPRZ.get() > 1 && nb > 1) {
    const int64_t per = kBufferColumns * nv, few = std::min<int64_t>(nb, 4 * int64_t(nthr));
    const int64_t slots = assemblySlotCount();
    if (vmemLength(vmem::VBRKB) / per < few) {
      own = slots / per < few;
      EXRMEM(own ? int64_t(nb) * per : slots);
    }
    buffered = vmemLength(vmem::VBRKB) > 0;
    if (buffered) chunk = int32_t(std::clamp<int64_t>(vmemLength(vmem::VBRKB) / per, 1, nb));
  }
  int32_t skipped = 0;
  for (int32_t b0 = 1; b0 <= nb; b0 += chunk) {
    const int32_t b1 = std::min(nb, b0 + chunk - 1);
    {
      LoopRegion region;
#pragma omp parallel num_threads(nthr) reduction(+ : skipped)
      {
        enterParallelRegion();
        const int32_t t = omp_get_thread_num();
        double* rw = vmemReals(vmem::VRWOK).data() + t * s.rw;
        int32_t* iw = vmemInts(vmem::VIWOK).data() + t * s.iw;
        int32_t* map = vmemInts(vmem::VUADR).data() + t * s.map;
        double* fab = vmemReals(vmem::VERXX).data() + t * s.force;
        double* fcd = vmemReals(vmem::EVRYY).data() + t * s.force;
        double* row = vmemReals(vmem::VRTMP).data() + t * s.row;
        // Zero on entry; every scatter leaves it so.
        if (!buffered) std::fill(row, row + s.row, 0.0);
#pragma omp for schedule(static)
        for (int32_t ib = b0; ib <= b1; ++ib) {
          const int32_t first = (ib - 1) * nv + 1, len = blockLen(ib);
          skipped += STBBLK(rw, nv, int32_t(s.rw / nv), iw, int32_t(s.iw / nv), map, fab, fcd, first, len);
          if (!buffered) {
            LockScope lock(AssemblyLock());
            STBRHS(d16(), nv, len, map, fab, fcd);
            STBADD(rw, nv, len, map, row);
          } else {
            double* b = vmemReals(vmem::VBRKB).data() + int64_t(ib - b0) * kBufferColumns * nv;
            std::copy(fab, fab + 6 * int64_t(nv), b);
            std::copy(fcd, fcd + 6 * int64_t(nv), b + 6 * int64_t(nv));
            std::copy(rw, rw + 78 * int64_t(nv), b + 12 * int64_t(nv));
          }
        }
      }
    }
    if (buffered) addBuffered(b0, b1, nv, blockLen, s.row, nthr);
  }
  if (own) VDAFL(vmem::VBRKB, 0);
  warnSkipped("AUFSTC", skipped);
}

void AUFSTA(int32_t mode) {
  TraceScope trace("AUFSTA");
  const bool build = BAUSTB.get() || (mode == 1 && ITEIK.get() == 1 && ITEI.get() == 1 && !BMFLAG.get());
  if (!workVector()) return;
  STBCHK();
  const int32_t lenrow = LENROW.get(), n = NSYSFR.get();
  bool copyOnTheWay = false;
  if (build) {
    EXSMEM(int64_t(lenrow) + n);
    FILE28 = smemLength(smem::SYSMST) <= 0;
    RSETZ(d16(), n, 0.0);
    auto a = smemReals(smem::SYSMKB);
    RSETZ(a.data(), int64_t(a.size()), 0.0);
    AUFSTC();
    if (TRCBCK("AUFSTA")) return;
    BAUSTB = false;
    if (MEMTYP.get() == 0) {
      if (!workArrays(slices(), teamSize())) return;
      warnSkipped("STBDGS", STBDGS(vmemReals(vmem::VRTMP).data()));
    }
    if (!FILE28.get()) {
      double* keep = smemReals(smem::SYSMST).data();
      RCOPYP(smemReals(smem::SYSMKB).data(), keep, lenrow);
      RCOPYP(d16(), keep + lenrow, n);
    } else {
      RARRIO("AUFSTA", 1, kStabilisationUnit, smemReals(smem::SYSMKB).data(), lenrow);
      RARRIO("AUFSTA", 1, kStabilisationUnit, d16(), n);
      rio::rewind(kStabilisationUnit);
      if (TRCBCK("AUFSTA")) return;
    }
    if (mode != 2) return;
    RCOPYP(d16(), realField(rfld::DofR41).span().data(), n);
  } else {
    if (!FILE28.get() && int64_t(lenrow) + n != smemLength(smem::SYSMST)) {
      FEHMLD(41, "AUFSTA", "FILE28");
      return;
    }
    if (!FILE28.get()) {
      const double* keep = smemReals(smem::SYSMST).data();
      // The recovery's product copies the matrix row by row as it reads it.
      const int32_t* cols = smemInts(smem::SCOLS).data();
      copyOnTheWay = mode == 2 && LSSODU.get() == 1 && n >= 1 && cols[0] == 1 && cols[n] - 1 == lenrow;
      if (!copyOnTheWay) RCOPYP(keep, smemReals(smem::SYSMKB).data(), lenrow);
      if (mode == 2) RCOPYP(keep + lenrow, realField(rfld::DofR41).span().data(), n);
    } else {
      RARRIO("AUFSTA", 2, kStabilisationUnit, smemReals(smem::SYSMKB).data(), lenrow);
      if (mode == 2) RARRIO("AUFSTA", 2, kStabilisationUnit, realField(rfld::DofR41).span().data(), n);
      rio::rewind(kStabilisationUnit);
      if (TRCBCK("AUFSTA")) return;
    }
    if (mode != 2) return;
  }
  // Recovery: the hinge forces K x - F at the current positions.
  if (vmemLength(vmem::VRTMP) < n) {
    VDAFL(vmem::VRTMP, n);
    if (TRCBCK("AUFSTA")) return;
  }
  double* x = vmemReals(vmem::VRTMP).data();
  STBPOS(x);
  double* f = realField(rfld::DofR41).span().data();
  if (LSSODU.get() == 1)
    STBMVS(f, d16(), x, copyOnTheWay ? smemReals(smem::SYSMST).data() : nullptr);
  else if (LSSODU.get() == 2)
    STBMVU(f, x);
}

}  // namespace kovran
