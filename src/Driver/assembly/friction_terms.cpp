// Friction stiffness of the contact nodes and the limit of the friction shear stress.
#include "Driver/assembly/friction_terms.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "ElementLoops/element_loops.h"
#include "Model/element_group.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/reibung.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray TYPRNF{arrays::arrayAt("ELEMTYP:TYPRNF")};

constexpr double kSqrt3 = 1.7320508075688772;

struct Rows {
  const int32_t* cols;  // SCOLS
  const int32_t* rowi;  // SROWI
  const int32_t* rbad;  // SRBAD
  const int32_t* xadj;  // SXADJ
  const int32_t* idag;  // SIDAG
  double* k;            // SYSMKB
};

Rows rowsNow() {
  return Rows{smemInts(smem::SCOLS).data(), smemInts(smem::SROWI).data(), smemInts(smem::SRBAD).data(),
              smemInts(smem::SXADJ).data(), smemInts(smem::SIDAG).data(), smemReals(smem::SYSMKB).data()};
}

inline double cv(const double* c, int32_t nakkn, int32_t n, int k) { return c[int64_t(k - 1) * nakkn + (n - 1)]; }

}  // namespace

void REIBSM(const int32_t* ndof, const int32_t* start, const int32_t* coupled, int32_t, int32_t, const double* c,
            int32_t nakkn, double f) {
  if (nakkn < 1) return;
  const Rows m = rowsNow();
  const bool between = BREIB.get() != 0.0;
#pragma omp parallel num_threads(teamSize())
  {
    enterParallelRegion();
#pragma omp for schedule(static)
    for (int32_t i = 1; i <= nakkn; ++i) {
      if (ndof[i - 1] < 3) continue;
      const int32_t e = start[i - 1];
      const int64_t a = m.cols[e] - 1, b = m.cols[e + 1] - 1, d = m.cols[e + 2] - 1;  // 0-based diagonals
      const double c1 = cv(c, nakkn, i, 1), c2 = cv(c, nakkn, i, 2), c3 = cv(c, nakkn, i, 3),
                   c4 = cv(c, nakkn, i, 4), c5 = cv(c, nakkn, i, 5);
      if (coupled[i - 1] != 0) {
        const double k11 = m.k[a], k12 = m.k[a + 1], k13 = m.k[a + 2];
        m.k[a + 1] = k12 + c1 * k11 / 2;
        m.k[a + 2] = k13 + c2 * k11 / 2;
        m.k[b] += c1 * k12 + f * c3;
        m.k[b + 1] += (c2 * k12 + c1 * k13) / 2 + f * c4;
        m.k[d] += c2 * k13 + f * c5;
      } else {
        m.k[a] += f * c1;
        m.k[b] += f * c3;
        m.k[d] += f * c5;
      }
    }
    if (between) {
#pragma omp for schedule(dynamic, 1)
      for (int32_t i = 1; i <= nakkn; ++i) {
        if (coupled[i - 1] == 0 || ndof[i - 1] < 3) continue;
        const int32_t e = start[i - 1], w = ndof[i - 1];
        int64_t r[3] = {m.cols[e] - 1 + w, m.cols[e + 1] - 1 + w - 1, m.cols[e + 2] - 1 + w - 2};
        const double ci1 = cv(c, nakkn, i, 1), ci2 = cv(c, nakkn, i, 2);
        const int32_t blocks = m.xadj[i] - m.xadj[i - 1] - 1;
        for (int32_t q = 0; q < blocks; ++q) {
          const int32_t node = m.rbad[m.rowi[r[0]] - 1], wm = std::max(ndof[node - 1], 1);
          if (coupled[node - 1] != 0 && wm >= 3) {
            const double cm1 = cv(c, nakkn, node, 1), cm2 = cv(c, nakkn, node, 2);
            double B[3][3];
            for (int p = 0; p < 3; ++p)
              for (int s = 0; s < 3; ++s) B[p][s] = m.k[r[p] + s];
            m.k[r[0] + 1] += B[0][0] * cm1 / 2;
            m.k[r[0] + 2] += B[0][0] * cm2 / 2;
            m.k[r[1] + 0] += B[0][0] * ci1 / 2;
            m.k[r[1] + 1] += (B[0][1] * ci1 + B[1][0] * cm1) / 2;
            m.k[r[1] + 2] += (B[0][2] * ci1 + B[1][0] * cm2) / 2;
            m.k[r[2] + 0] += B[0][0] * ci2 / 2;
            m.k[r[2] + 1] += (B[0][1] * ci2 + B[2][0] * cm1) / 2;
            m.k[r[2] + 2] += (B[0][2] * ci2 + B[2][0] * cm2) / 2;
          }
          for (int64_t& p : r) p += wm;
        }
      }
    }
  }
}

void REIBSU(const int32_t* ndof, const int32_t* start, const int32_t* coupled, int32_t, int32_t, const double* c,
            int32_t nakkn, double f) {
  if (nakkn < 1) return;
  const Rows m = rowsNow();
  if (BREIB.get() != 0.0) {
    // The tangential friction force N g a of a flagged node follows its normal force N, the
    // reaction of its first local row: d(N g a)/du = g a times that row. Rows are the
    // equations here (the solve takes A x = b), so the node's second and third rows take c1
    // and c2 times its first row, each over the whole row (the three rows of a node share
    // their columns).
    for (int32_t i = 1; i <= nakkn; ++i) {
      if (ndof[i - 1] < 3 || coupled[i - 1] == 0) continue;
      const int32_t e = start[i - 1];
      const int64_t p1 = m.cols[e] - 1, p2 = m.cols[e + 1] - 1, p3 = m.cols[e + 2] - 1;
      const int64_t len = m.cols[e + 1] - m.cols[e];
      if (m.cols[e + 2] - m.cols[e + 1] != len || m.cols[e + 3] - m.cols[e + 2] != len) continue;
      const double c1 = cv(c, nakkn, i, 1), c2 = cv(c, nakkn, i, 2);
      for (int64_t q = 0; q < len; ++q) {
        const double k = m.k[p1 + q];
        m.k[p2 + q] += c1 * k;
        m.k[p3 + q] += c2 * k;
      }
    }
  }
  for (int32_t i = 1; i <= nakkn; ++i) {
    if (ndof[i - 1] < 3) continue;
    const int32_t e = start[i - 1];
    const int64_t d1 = m.idag[e] - 1, d2 = m.idag[e + 1] - 1, d3 = m.idag[e + 2] - 1;
    if (coupled[i - 1] != 0) {
      m.k[d2] += f * cv(c, nakkn, i, 3);
      m.k[d2 + 1] += f * cv(c, nakkn, i, 4);
      m.k[d3 - 1] += f * cv(c, nakkn, i, 4);
      m.k[d3] += f * cv(c, nakkn, i, 5);
    } else {
      m.k[d1] += f * cv(c, nakkn, i, 1);
      m.k[d2] += f * cv(c, nakkn, i, 3);
      m.k[d3] += f * cv(c, nakkn, i, 5);
    }
  }
}

void REIBST() {
  if (ITEIK.get() == 1 && ITEI.get() == 1 && IPAR1.get() == 1) return;
  const int32_t nakkn = NAKKN.get();
  if (nakkn < 1) return;
  ScratchField values('R', 9, nakkn, 5);
  if (TRCBCK("REIBST")) return;
  auto c = values.view<double>();
  std::fill(c.span().begin(), c.span().end(), 0.0);
  const double f = REIBEG(c.span().data(), nakkn);
  if (TRCBCK("REIBST")) return;
  if (MOOSI.get() != 0 && LASTPL.get()) {
    ScratchField second('R', 10, nakkn, 5);
    if (TRCBCK("REIBST")) return;
    auto s = second.view<double>();
    std::fill(s.span().begin(), s.span().end(), 0.0);
    REIBKN(s.span().data(), nakkn, REIFAK());
    if (TRCBCK("REIBST")) return;
    auto cs = c.span();
    auto ss = s.span();
    for (size_t k = 0; k < cs.size(); ++k) cs[k] += ss[k];
  }
  const int32_t* ndof = intField(ifld::NodeI5).span().data();
  const int32_t* start = intField(ifld::NodeDofStart).span().data();
  auto flags = intField(ifld::NodeI50);
  std::vector<int32_t> coupled(size_t(nakkn), 0);
  if (flags.size() >= nakkn) std::copy_n(flags.span().begin(), nakkn, coupled.begin());
  if (LSSODU.get() == 1)
    REIBSM(ndof, start, coupled.data(), LENROW.get(), NSYSFR.get(), c.span().data(), nakkn, f);
  else if (LSSODU.get() == 2)
    REIBSU(ndof, start, coupled.data(), LENROW.get(), NSYSFR.get(), c.span().data(), nakkn, f);
}

void BAUTA1(const int32_t* elemNodes, int32_t rows, int32_t cols, const double* nodeR7, const double* state,
            int64_t stateLength, double* nodeR86, int32_t* count, int32_t nakkn, double* se, int32_t nakel) {
  std::fill(se, se + nakel, 0.0);
  if (!SHELLS.get() && !SHELLM.get() && state) {
    int64_t pos = 0;
    for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
      const ElementGroup grp(g);
      const int32_t first = grp.firstElement(), n = grp.elementCount();
      const int64_t P = grp.pointsPerElement(), L = grp.pointRecordLength();
      for (int32_t e = first; e < first + n; ++e) {
        if (P > 0 && L > 0 && pos + L * P <= stateLength && e >= 1 && e <= nakel) {
          double s = 0;
          for (int64_t p = 1; p <= P; ++p) s += state[pos + p * L - 1];
          se[e - 1] = s / double(P);
        }
        pos += L * P;
      }
    }
  }
  std::fill(nodeR86, nodeR86 + nakkn, 0.0);
  std::fill(count, count + nakkn, 0);
  for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
    const double t1 = TYPRNF.get(g, 1), t2 = TYPRNF.get(g, 2), t3 = TYPRNF.get(g, 3);
    const ElementGroup grp(g);
    const int32_t first = grp.firstElement(), n = grp.elementCount(), nodes = std::min(grp.nodes(), cols);
    for (int32_t e = first; e < first + n; ++e) {
      if (e < 1 || e > std::min(rows, nakel)) continue;
      // A flat curve (no uniform strain) gives the yield stress alone.
      const double tau = (t2 > 0.0 ? t1 + (t3 - t1) * se[e - 1] / t2 : t1) / kSqrt3;
      for (int32_t k = 1; k <= nodes; ++k) {
        const int32_t node = elemNodes[int64_t(k - 1) * rows + (e - 1)];
        if (node < 1 || node > nakkn) continue;
        nodeR86[node - 1] += tau;
        count[node - 1] += 1;
      }
    }
  }
  for (int32_t n = 0; n < nakkn; ++n) nodeR86[n] = count[n] > 0 ? nodeR86[n] * nodeR7[n] / count[n] : 0.0;
}

void BAUTAU() {
  const int32_t nakkn = NAKKN.get(), nakel = NAKEL.get();
  RDAFL(0, rfld::NodeR86, std::max(nakkn, 1), 1);
  if (TRCBCK("BAUTAU")) return;
  auto r86 = realField(rfld::NodeR86).span();
  std::fill(r86.begin(), r86.end(), 0.0);
  if (nakkn < 1) return;
  if (ELGOOC.get() == 1) {
    FEHMLD(41, "BAUTAU",
           "the limit friction shear stress (REITAU 2) needs the element variables in core, not out of core");
    return;
  }
  auto en = intField(ifld::ElemNodes);
  auto r7 = realField(rfld::NodeR7);
  std::vector<double> factor(size_t(nakkn), 1.0);
  if (r7.size() >= nakkn) std::copy_n(r7.span().begin(), nakkn, factor.begin());
  auto st = realField(rfld::ElemGroupState);
  std::vector<double> se(static_cast<size_t>(std::max(nakel, 1)), 0.0);
  std::vector<int32_t> count(static_cast<size_t>(nakkn), 0);
  BAUTA1(en.span().data(), en.rows(), en.cols(), factor.data(), st.size() > 0 ? st.span().data() : nullptr, st.size(),
         realField(rfld::NodeR86).span().data(), count.data(), nakkn, se.data(), nakel);
}

}  // namespace kovran
