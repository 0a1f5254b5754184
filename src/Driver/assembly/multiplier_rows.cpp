// Contact between deformable bodies in the system matrix: multiplier rows, penalty and friction (AUFLM,
// AUFREI, AUFDEF).
#include "Driver/assembly/multiplier_rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/stabilisation_assembly.h"
#include "Driver/constraints/contact_services.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/reibung.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray CREID{arrays::arrayAt("REIBUNG:CREID")};
constexpr arrays::RealArray VKOND{arrays::arrayAt("REIBUNG:VKOND")};

using Contact = ContactPair;

bool contactOf(int32_t j, const char* name, Contact& k) { return contactPair(j, name, k) && !TRCBCK(name); }

// c x c matrix (row-major) into the stored matrix.
void scatter(const Contact& k, const double* K) {
  auto w = tempRealField(tfld::ElemD16);
  if (w.size() < NSYSFR.get()) TDAFL(1, tfld::ElemD16, NSYSFR.get(), 1);
  double T[225];
  for (int32_t i = 0; i < k.c; ++i)
    for (int32_t m = 0; m < k.c; ++m) T[i + k.c * m] = K[i * k.c + m];
  scatterBlock(k.eq, k.c, T, tempRealField(tfld::ElemD16).span().data());
}

struct Reduction {
  double largest = -1.0e10;
  int32_t count = 0;
};

// Friction coefficient of node J for the normal force N.
double coefficient(int32_t j, double N, Reduction& red) {
  const int32_t set = std::max(GESETK(j, 1), 1);
  const double mus = CREID.get(std::min<int64_t>(set, CREID.size()));
  if (REITAU.get() == 1) return mus;
  if (REITAU.get() != 2) return 0.0;
  auto r86 = realField(rfld::NodeR86);
  if (r86.size() < j) return mus;
  if (ITEI.get() != 1) return r86(j);
  const double tau = r86(j);
  double mu = mus;
  if (std::fabs(N * mus) > tau) {
    mu = tau / std::fabs(N);
    red.largest = std::max(red.largest, (1.0 - mu / std::max(mus, 0.001)) * 100.0);
    ++red.count;
  }
  r86(j) = mu;
  return mu;
}

// Friction stiffness (added into K, c x c) and, with COUPLING, the term of the normal
// force (slope FP) for full rows.
void friction(const Contact& k, int32_t j, double N, double fp, bool coupling, double* K, Reduction& red) {
  const double dt = DZEIT.get();
  if (REITYP.get() <= 0 || !(dt > 0.0)) return;
  const double mu = coefficient(j, N, red);
  if (mu == 0.0) return;
  const int32_t set = std::max(GESETK(j, 1), 1);
  const double eps = VKOND.get(std::min<int64_t>(set, VKOND.size()));
  double t1[3], t2[3];
  if (!pairTangent(k, t1)) return;
  mesh::cross3(t1, k.n, t2);
  double r1[15], r2[15], rn[15];
  NORZEI(t1, k.w, k.c, r1);
  NORZEI(t2, k.w, k.c, r2);
  NORZEI(k.n, k.w, k.c, rn);
  double v1 = 0, v2 = 0;
  for (int32_t i = 0; i < k.c; ++i) {
    const double di = k.D[i / 3][i % 3];
    v1 += r1[i] * di, v2 += r2[i] * di;
  }
  v1 /= dt, v2 /= dt;
  const double M = std::max(EPSDS.get(), v1 * v1 + v2 * v2), s = std::sqrt(M), alpha = std::atan(s / eps);
  const double pi = PI.get() > 0 ? PI.get() : 3.14159265358979323846;
  const double c0 = -2 * mu * N * alpha / (pi * s);
  const double c4 = -(2 * mu / pi) * N * (eps / ((eps * eps + M) * M) - alpha / (M * s));
  double w[15];
  for (int32_t i = 0; i < k.c; ++i) w[i] = v1 * r1[i] + v2 * r2[i];
  for (int32_t i = 0; i < k.c; ++i)
    for (int32_t m = 0; m < k.c; ++m) {
      K[i * k.c + m] += (c0 * (r1[i] * r1[m] + r2[i] * r2[m]) + c4 * w[i] * w[m]) / dt;
      if (coupling) K[i * k.c + m] += -(2 * mu / pi) * fp * (alpha / s) * rn[i] * w[m];
    }
}

void reportReduction(const Reduction& red) {
  if (red.count == 0) return;
  std::string line = " MAXIMALE REDUKTION:";
  line.resize(56, ' ');
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " REIBUNG   [DEFORMIERBAR-DEFORMIERBAR]:");
  rio::writeLine(kListing,
                 " DIE MAXIMALE REIBSCHUBSPANNUNG WURDE AUF DIE SCHUBFLIESSGRENZE BEGRENZT (REITAU = 2).");
  rio::writeLine(kListing, line + fmt::F(red.largest, 13, 4) + " %.");
  rio::writeLine(kListing,
                 " DIE REDUKTION WURDE AN " + fmt::I(red.count, 8) + " KONTAKTKNOTEN DURCHGEFUEHRT.");
}

void clearField(int32_t f) {
  auto v = realField(f);
  if (v.size() > 0) std::fill(v.span().begin(), v.span().end(), 0.0);
}

void clearWork() {
  auto w = tempRealField(tfld::ElemD16);
  if (w.size() > 0) std::fill(w.span().begin(), w.span().end(), 0.0);
}

}  // namespace

void appendMultiplierRows(const std::vector<MultiplierRow>& rows, bool shifting) {
  const int32_t ncg = NCG.get(), nsg = NSG.get(), nrg = NRG.get(), K = int32_t(rows.size());
  int32_t* cols = smemInts(smem::SCOLS).data();
  int32_t* rowi = smemInts(smem::SROWI).data();
  double* a = smemReals(smem::SYSMKB).data();
  if (shifting) {
    int64_t T = nrg;
    for (int32_t k = 1; k <= K; ++k) {
      const MultiplierRow& r = rows[size_t(k - 1)];
      const int32_t m = nsg + k;
      for (int32_t i = 1; i <= r.c; ++i) {
        const int32_t E = r.eq[i - 1];
        const int64_t at = cols[E];  // SCOLS(E + 1)
        for (int64_t p = T + i - 1; p >= at; --p) rowi[p] = rowi[p - 1], a[p] = a[p - 1];
        rowi[at - 1] = m;
        a[at - 1] = r.a[i - 1];
        for (int32_t q = E + 1; q <= ncg + k - 1; ++q) ++cols[q - 1];
      }
      rowi[T + r.c] = m;
      a[T + r.c] = r.a[r.c];
      cols[ncg + k - 1] = cols[ncg + k - 2] + 1;
      T += r.c + 1;
    }
    return;
  }
  // Couplings per base row, in the order of insertion.
  std::vector<int32_t> count(size_t(nsg) + 2, 0);
  int64_t total = 0;
  for (const MultiplierRow& r : rows) {
    for (int32_t i = 0; i < r.c; ++i) ++count[size_t(r.eq[i])];
    total += r.c + 1;
  }
  std::vector<int32_t> first(size_t(nsg) + 2, 0);  // first coupling slot of each row
  for (int32_t e = 1; e <= nsg; ++e) first[size_t(e + 1)] = first[size_t(e)] + count[size_t(e)];
  std::vector<int32_t> ccol(static_cast<size_t>(first[size_t(nsg) + 1]), 0);
  std::vector<double> cval(ccol.size());
  std::vector<int32_t> fill(first);
  for (int32_t k = 1; k <= K; ++k) {
    const MultiplierRow& r = rows[size_t(k - 1)];
    for (int32_t i = 0; i < r.c; ++i) {
      const int32_t s = fill[size_t(r.eq[i])]++;
      ccol[size_t(s)] = nsg + k;
      cval[size_t(s)] = r.a[i];
    }
  }
  // From the last base row down, so every entry moves up into free room.
  int64_t end = int64_t(nrg) + first[size_t(nsg) + 1];  // entries of the base rows afterwards
  for (int32_t e = nsg; e >= 1; --e) {
    const int64_t lo = cols[e - 1], hi = cols[e];  // old row e: lo .. hi - 1
    const int32_t nc = count[size_t(e)];
    for (int32_t q = nc - 1; q >= 0; --q) {
      rowi[end - 1] = ccol[size_t(first[size_t(e)] + q)];
      a[end - 1] = cval[size_t(first[size_t(e)] + q)];
      --end;
    }
    for (int64_t p = hi - 1; p >= lo; --p) {
      rowi[end - 1] = rowi[p - 1];
      a[end - 1] = a[p - 1];
      --end;
    }
    cols[e] = int32_t(hi + first[size_t(e) + 1]);
  }
  int64_t T = int64_t(nrg) + first[size_t(nsg) + 1];
  for (int32_t k = 1; k <= K; ++k) {
    const MultiplierRow& r = rows[size_t(k - 1)];
    rowi[T] = nsg + k;
    a[T] = r.a[r.c];
    cols[ncg + k - 1] = cols[ncg + k - 2] + 1;
    ++T;
  }
  (void)total;
}

void AUFLM() {
  TraceScope trace("AUFLM");
  clearField(rfld::FieldR76);
  clearField(rfld::NodeR77);
  const int32_t nakkn = NAKKN.get(), nsg = NSG.get();
  auto i72 = intField(ifld::NodeI72);
  std::vector<MultiplierRow> rows;
  int32_t largest = 0;
  for (int32_t j = 1; j <= std::min(nakkn, i72.rows()); ++j) {
    if (i72(j, 1) == 0) continue;
    Contact k;
    if (!contactOf(j, "AUFLM", k)) return;
    MultiplierRow r;
    r.c = k.c;
    double a[15];
    NORZEI(k.n, k.w, k.c, a);
    auto i18 = intField(ifld::DofI18);
    for (int32_t i = 0; i < k.c; ++i) {
      r.eq[i] = k.eq[i];
      r.a[i] = (i18(k.eq[i]) == 0 ? 0.0 : a[i]) * WICHLM.get();
    }
    r.a[k.c] = -1.0 / DIAGLM.get();
    rows.push_back(r);
    largest = std::max(largest, k.c);
  }
  const int32_t K = int32_t(rows.size());
  if (K > 0) {
    int64_t need = NRG.get();
    for (const MultiplierRow& r : rows) need += r.c + 1;
    if (smemControl().length[smem::SROWI] < need) SDAFL(smem::SROWI, need);
    if (smemControl().length[smem::SYSMKB] < need) SDAFL(smem::SYSMKB, need);
    if (smemControl().length[smem::SCOLS] < NCG.get() + K) SDAFL(smem::SCOLS, NCG.get() + K);
    if (TRCBCK("AUFLM")) return;
    LENROW.set(int32_t(std::max<int64_t>(LENROW.get(), need)));
    appendMultiplierRows(rows, false);
    NSYSFR.set(nsg + K);
    auto eqn = intField(ifld::DofEqnNo);
    if (eqn.size() < nsg + K) {
      IDAFL(-1, ifld::DofEqnNo, nsg + K, 1);
      if (TRCBCK("AUFLM")) return;
    }
    for (int32_t k = 1; k <= K; ++k) intField(ifld::DofEqnNo)(nsg + k) = 1;
    NDEGLM.set(largest);
  }
  KOMLOS(0);
  TRCBCK("AUFLM");
}

void AUFREI() {
  TraceScope trace("AUFREI");
  clearField(rfld::DofR73);
  clearWork();
  const int32_t nakkn = NAKKN.get(), nsg = NSG.get();
  auto i72 = intField(ifld::NodeI72);
  Reduction red;
  int32_t largest = 0;
  for (int32_t j = 1; j <= std::min(nakkn, i72.rows()); ++j) {
    if (i72(j, 1) == 0) continue;
    Contact k;
    if (!contactOf(j, "AUFREI", k)) return;
    largest = std::max(largest, k.c);
    auto du = realField(rfld::DofIncrDisp);
    const double lambda = du.size() >= nsg + j ? du(nsg + j) : 0.0;
    const double N = std::min({lambda * WICHLM.get(), 0.0, -NAKLOS.get()});
    double K[225] = {};
    friction(k, j, N, 0.0, false, K, red);
    if (REITYP.get() > 0) scatter(k, K);
  }
  if (largest > 0) NDEGLM.set(largest);
  reportReduction(red);
}

void AUFDEF() {
  TraceScope trace("AUFDEF");
  const int32_t nakkn = NAKKN.get(), n = NSYSFR.get();
  for (int32_t f : {rfld::DofR70, rfld::DofR73}) {
    auto v = realField(f);
    if (v.size() > 0) std::fill_n(v.span().begin(), std::min<int64_t>(n, v.size()), 0.0);
  }
  clearField(rfld::NodeR71);
  clearWork();
  auto i72 = intField(ifld::NodeI72);
  Reduction red;
  for (int32_t j = 1; j <= std::min(nakkn, i72.rows()); ++j) {
    if (i72(j, 1) == 0) continue;
    Contact k;
    if (!contactOf(j, "AUFDEF", k)) return;
    const double g = pairGap(k);
    const double s = realField(rfld::DofR9)(k.eq[0]);
    const double F = PENFKT(s, g, 1), Fp = PENFKT(s, g, 2), N = std::min(F, -NAKLOS.get());
    auto r71 = realField(rfld::NodeR71);
    if (r71.size() >= j) r71(j) = g;
    double rn[15], K[225] = {};
    NORZEI(k.n, k.w, k.c, rn);
    for (int32_t i = 0; i < k.c; ++i)
      for (int32_t m = 0; m < k.c; ++m) K[i * k.c + m] = Fp * rn[i] * rn[m];
    friction(k, j, N, Fp, LSSODU.get() != 1, K, red);
    scatter(k, K);
  }
  reportReduction(red);
}

}  // namespace kovran
