// Blank-holder substitute model (KAWEME, KAWEM2, NHSUCH, NHDIKS, NHDIKM, NHVERT).
#include "Driver/constraints/blank_holder.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/patch_search_loop.h"
#include "ElementLoops/chunk_queue.h"
#include "ElementLoops/element_loops.h"
#include "ElementLoops/stable_select.h"
#include "Model/element_group.h"
#include "Model/node_element_sets.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/tool_tables.h"
#include "Solver/Zelmar_PKesto/contact_work_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// TEXT padded with blanks to column COL - 1, so the next item starts in column COL.
std::string at(std::string text, size_t col) {
  if (text.size() < col - 1) text.resize(col - 1, ' ');
  return text;
}

void listing(const std::string& line) { rio::writeLine(kListing, line); }

// The scratch of one call: candidates, node list, patch distances, thicknesses,
// positions (NAKKN x 3).
struct Scratch {
  std::span<int32_t> cand, nodes;
  std::span<double> dist, thick, pos;
};

Scratch scratch(int32_t nakkn) {
  const int64_t need = 2 * int64_t(std::max(nakkn, 1));
  // Marks, forces and areas of every node (a full search when the marks are new).
  if (intField(ifld::NodeI69).size() < nakkn) {
    IDAFL(1, ifld::NodeI69, std::max(nakkn, 1), 1);
    NHFLAG.set(0);
  }
  if (realField(rfld::NodeR68).size() < nakkn) RDAFL(1, rfld::NodeR68, std::max(nakkn, 1), 1);
  if (const int64_t had = realField(rfld::NodeR7).size(); had < nakkn) {
    RDAFL(1, rfld::NodeR7, std::max(nakkn, 1), 1);
    if (!TRCBCK("KAWEME")) std::fill(realField(rfld::NodeR7).span().begin() + had, realField(rfld::NodeR7).span().end(), 0.0);
  }
  if (tempIntField(tfld::FieldD6).size() < need) TDAFL(1, tfld::FieldD6, int32_t(need), 1);
  if (tempRealField(tfld::ElemD16).size() < need) TDAFL(1, tfld::ElemD16, int32_t(need), 1);
  Scratch s;
  if (TRCBCK("KAWEME")) return s;
  auto iw = tempIntField(tfld::FieldD6).span();
  auto rw = tempRealField(tfld::ElemD16).span();
  s.cand = iw.subspan(0, size_t(nakkn)), s.nodes = iw.subspan(size_t(nakkn), size_t(nakkn));
  s.dist = rw.subspan(0, size_t(nakkn)), s.thick = rw.subspan(size_t(nakkn), size_t(nakkn));
  auto pos = ScratchView<double>('R', 10).span();
  s.pos = pos.size() >= size_t(3) * size_t(nakkn) ? pos.subspan(0, size_t(3) * size_t(nakkn)) : std::span<double>();
  return s;
}

// BODY(j) for j = 0 .. N - 1 (each writes only its own entries), in chunks over the team
// as its threads come free.
template <class Body>
void nodeLoop(int32_t n, ForkGrain grain, const Body& body) {
  chunkRegion(forkTeam(n, grain), n, [&](int32_t, int32_t lo, int32_t hi) {
    for (int32_t j = lo; j < hi; ++j) body(j);
  });
}

// Candidates and their positions; returns their count.
int32_t NHSUCH(const Scratch& s, int32_t nakkn) {
  auto i69 = intField(ifld::NodeI69).span();
  auto r68 = realField(rfld::NodeR68).span();
  if (ITEIS.get() == 0) NHFLAG.set(0);
  int32_t nc = 0;
  const bool full = NHFLAG.get() == 0;
  const auto i64 = intField(ifld::FieldI64).span();
  if (full) {
    nc = std::max<int32_t>(std::min<int64_t>({(int64_t)NAOKN.get(), (int64_t)i64.size(), (int64_t)nakkn}), 0);
    listing("");
    listing(" NEUE KONTAKTSUCHE FUER BLECHHALTER-ERSATZMODELL");
  } else {
    int32_t* marks = i69.data();
    nc = stableSelect(nakkn, [marks](int32_t j) { return marks[j - 1] != 0; }, s.cand.data());
  }
  // One pass: the marks cleared (or turned negative), distances and forces cleared, on a
  // full search the candidates copied from the surface-node list.
  nodeLoop(nakkn, ForkGrain::VectorValue, [&](int32_t j) {
    i69[size_t(j)] = full ? 0 : -std::abs(i69[size_t(j)]);
    s.dist[size_t(j)] = 0.0, r68[size_t(j)] = 0.0;
    if (full && j < nc) s.cand[size_t(j)] = i64[size_t(j)];
  });
  const FieldView<double> xf = realField(rfld::NodeCoords);
  const std::span<const double> x = xf.span();
  const size_t ldx = size_t(xf.rows());
  auto st = intField(ifld::NodeDofStart).span();
  auto r36 = realField(rfld::DofR36).span(), du = realField(rfld::DofIncrDisp).span();
  nodeLoop(nc, ForkGrain::Node, [&](int32_t j) {
    const int32_t i = s.cand[size_t(j)];
    const int64_t e = st[size_t(i - 1)];
    for (int k = 0; k < 3; ++k)
      s.pos[size_t(k) * size_t(nakkn) + size_t(i - 1)] =
          x[size_t(k) * ldx + size_t(i - 1)] + r36[size_t(e + k)] + du[size_t(e + k)];
  });
  return nc;
}

// Force vector of holder S; false when it is below 1e-12 (no load, no line).
bool holderForce(int32_t s, double& F, double d[3]) {
  double g[3];
  for (int k = 0; k < 3; ++k) g[k] = tools::FSOLL.get(s, 4 + k) - (LASTPL.get() ? tools::beadSum(s, 1 + k) : 0.0);
  F = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  const double eps = EPSDS.get();
  if (!(F >= eps * eps)) return false;
  for (int k = 0; k < 3; ++k) d[k] = g[k] / F;
  return true;
}

// The parallel search of holder S over the NC candidates.
void holderSearch(const SearchGrid& grid, const Scratch& s, int32_t nc, int32_t nakkn, int32_t set,
                  const double dir[3], double R) {
  const int32_t napat = NAPAT.get();
  if (nc <= 0 || napat <= 0) return;
  CONMEM(0, 1);
  if (TRCBCK("KAWEM2")) return;
  int32_t* i69 = intField(ifld::NodeI69).span().data();
  double shift[3] = {0, 0, 0};
  if (ITEIS.get() == 0)
    for (int k = 0; k < 3; ++k) shift[k] = tools::WSTAR.get(set, 1 + k);
  const double* planes = grid.planes.data();
  const int64_t pr = grid.planeRows;
  patchSearchLoop(napat, nc, [&](int64_t j, std::span<int32_t> mark, std::span<int32_t> cand) {
    const int32_t i = s.cand[size_t(j)];
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = s.pos[size_t(k) * size_t(nakkn) + size_t(i - 1)] + shift[k];
    const int32_t m = SUGBER(grid, mark, cand, napat, p, R, set, dir);
    for (int32_t k = 0; k < m; ++k) {
      const int32_t f = cand[size_t(k)];
      const double d = std::fabs(planes[f - 1] * p[0] + planes[pr + f - 1] * p[1] + planes[2 * pr + f - 1] * p[2] -
                                 planes[3 * pr + f - 1]);
      if (s.dist[size_t(i - 1)] > d || i69[i - 1] <= 0) {
        s.dist[size_t(i - 1)] = d;
        i69[i - 1] = f;
      }
    }
  });
  CONMEM(0, -1);
}

// V summed over the nodes LIST(1..N) in list order (nodes past V count 0). A function of
// its own: inlined into KAWEME the sum was kept in the stack frame, each addition waiting on
// the store of the one before (0.65 ms for 200k nodes).
[[gnu::noinline]] double nodeSum(std::span<const double> v, const int32_t* list, int32_t n) {
  double sum = 0.0;
  for (int32_t k = 0; k < n; ++k) sum += v.size() >= size_t(list[k]) ? v[size_t(list[k] - 1)] : 0.0;
  return sum;
}

// Holder S's own nodes into the node list, the count line and the area; error 128 when
// there is none. Returns N.
int32_t holderCollect(const Scratch& s, int32_t nakkn, int32_t set, double& A) {
  auto i69 = intField(ifld::NodeI69).span();
  auto r7 = realField(rfld::NodeR7).span();
  const std::span<const int32_t> toolOf = intField(ifld::PatchI67).span();
  // Whether patch F (positive) belongs to the holder.
  auto own = [&](int32_t f) { return int64_t(toolOf.size()) < f || toolOf[size_t(f - 1)] == set; };
  const int32_t n = stableSelect(nakkn, [&](int32_t c) { return i69[size_t(c - 1)] > 0 && own(i69[size_t(c - 1)]); },
                                 s.nodes.data());
  A = nodeSum(r7, s.nodes.data(), n);
  std::string name;
  GSETNAM(name, set, 2, 24);
  listing("");
  listing(at(at(" ANZAHL DER KNOTEN UNTER DEM BLECHHALTER " + name.substr(0, 16), 58) + ": ", 65) + fmt::I(n, 8));
  if (MEMBRN.get() == 0) A *= 0.5;
  if (A == 0.0) FEHMLD(128, "KAWEM2", name);
  return n;
}

// Elements of hexahedral groups (types 6 and 7).
std::vector<char> hexahedra(int32_t nakel) {
  std::vector<char> hex(size_t(std::max(nakel, 0)), 0);
  for (int32_t b = 1; b <= std::min<int32_t>(NAKBLK.get(), ElementGroup::capacity()); ++b) {
    const ElementGroup g(b);
    if (g.elementCount() <= 0 || (g.type() != 6 && g.type() != 7)) continue;
    for (int32_t e = g.firstElement(); e < g.firstElement() + g.elementCount(); ++e)
      if (e >= 1 && e <= nakel) hex[size_t(e - 1)] = 1;
  }
  return hex;
}

}  // namespace

void NHDIKS(int32_t* flags, double* thick) {
  const int32_t nakkn = NAKKN.get(), nakel = NAKEL.get();
  nodeLoop(nakkn, ForkGrain::VectorValue, [&](int32_t j) { flags[j] = 0, thick[j] = 0.0; });
  auto en = intField(ifld::ElemNodes);
  auto x = realField(rfld::NodeCoords);
  auto st = intField(ifld::NodeDofStart).span();
  auto r36 = realField(rfld::DofR36).span();
  const std::vector<char> hex = hexahedra(nakel);
  static constexpr int32_t shell[3][2] = {{4, 1}, {5, 2}, {6, 3}};
  static constexpr int32_t solid[4][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}};
  auto valid = [&](int32_t v) { return v >= 1 && v <= nakkn; };
  for (int32_t e = 1; e <= std::min(nakel, en.rows()); ++e) {
    const bool h = hex[size_t(e - 1)] && en.cols() >= 8;
    const int32_t count = h ? 8 : 6;
    if (en.cols() < count) continue;
    bool ok = true;
    for (int32_t k = 1; k <= count; ++k) ok = ok && valid(en(e, k));
    if (!ok) continue;
    for (int32_t q = 0; q < (h ? 4 : 3); ++q) {
      const int32_t a = en(e, h ? solid[q][0] : shell[q][0]), b = en(e, h ? solid[q][1] : shell[q][1]);
      if (flags[a - 1] && flags[b - 1]) continue;
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double xa = x(a, k + 1) + r36[size_t(st[size_t(a - 1)] + k)];
        const double xb = x(b, k + 1) + r36[size_t(st[size_t(b - 1)] + k)];
        d2 += (xa - xb) * (xa - xb);
      }
      thick[a - 1] = thick[b - 1] = std::sqrt(d2);
      flags[a - 1] = flags[b - 1] = 1;
    }
  }
}

void NHDIKM(int32_t* count, double* thick) {
  const int32_t nakkn = NAKKN.get();
  nodeLoop(nakkn, ForkGrain::VectorValue, [&](int32_t j) { count[j] = 0, thick[j] = 0.0; });
  auto en = intField(ifld::ElemNodes);
  auto te = realField(rfld::ElemThickness);
  const bool file = ELGOOC.get() == 1;
  const int32_t unit = INKI.get() % 2 != 0 ? 60 : 61;
  if (file) rio::rewind(unit);
  int64_t q = 1;
  for (int32_t b = 1; b <= std::min<int32_t>(NAKBLK.get(), ElementGroup::capacity()); ++b) {
    const ElementGroup g(b);
    if (g.elementCount() == 0) continue;
    const int64_t L = g.stateLength();
    for (int32_t v = 1; v <= g.blockCount(); ++v) {
      const int64_t nel = g.blockElements(v);
      if (file) {
        // The vector block's records from the unit into the start of the state field.
        if (nel * L > 0) RARRIO("NHDIKM", 2, unit, realField(rfld::ElemGroupState).span().data(), nel * L);
        if (TRCBCK("NHDIKM")) return;
        q = 1;
      }
      auto state = realField(rfld::ElemGroupState);
      const int32_t first = g.firstElement() + (v - 1) * g.vectorLength();
      for (int64_t j = 0; j < nel; ++j) {
        const int32_t e = first + int32_t(j);
        const int64_t word = q + j * L + g.stressComponents() + 2;
        const double t = te(e) * std::sqrt(state(word));
        for (int32_t k = 1; k <= 3; ++k) {
          const int32_t node = en(e, k);
          if (node < 1 || node > nakkn) continue;
          ++count[node - 1];
          thick[node - 1] += t;
        }
      }
      if (!file) q += L * nel;
    }
  }
  for (int32_t i = 0; i < nakkn; ++i)
    if (count[i] > 0) thick[i] /= count[i];
}

void NHVERT(const double* area, double* force, const int32_t* list, int32_t n, const double* thick, int32_t set,
            double F, double& pbar, double A, int32_t bstar) {
  if (SHELLM.get()) MEMBRN.set(1);
  const bool report = NHTEXT.get() == 1;
  auto uniform = [&] {
    if (!report) return;
    listing("");
    listing(" GLEICHMAESSIGE VERTEILUNG DER BLECHHALTERLAST");
  };
  if (bstar == 12 || bstar == 15) {
    nodeLoop(n, ForkGrain::Node, [&](int32_t k) { force[list[k] - 1] += area[list[k] - 1] * F; });
    return uniform();
  }
  if (SHELLM.get()) {
    pbar = std::min(pbar, NHEFST.get());
    nodeLoop(n, ForkGrain::Node, [&](int32_t k) { force[list[k] - 1] += area[list[k] - 1] * pbar; });
    return uniform();
  }
  const bool faces = MEMBRN.get() == 0;
  const double f = faces ? 1.0 : 2.0, gew = NHEGEW.get();
  const int32_t nb = std::min(n, 500);
  double tmin = 0, tmax = 0;
  for (int32_t k = 0; k < n; ++k) {
    const double t = thick[list[k] - 1];
    if (k == 0 || t < tmin) tmin = t;
    if (k == 0 || t > tmax) tmax = t;
  }
  const double w = (tmax - tmin) / std::max(nb - 1, 1);
  const double tref = tmin + w / 100;
  if (std::fabs(w) < 1.0e-6 || std::fabs(1 - gew) < 1.0e-6) {
    nodeLoop(n, ForkGrain::Node, [&](int32_t k) { force[list[k] - 1] += f * area[list[k] - 1] * pbar; });
    return uniform();
  }
  if (std::fabs(gew) > 1.0e-6)
    nodeLoop(n, ForkGrain::Node, [&](int32_t k) { force[list[k] - 1] += f * area[list[k] - 1] * pbar * gew; });
  std::vector<double> TK(size_t(nb) + 2, 0.0), AK(size_t(nb) + 2, 0.0), PK(size_t(nb) + 2, 0.0);
  for (int32_t k = 1; k <= nb; ++k) TK[size_t(k)] = tmax - (k - 1) * w;
  auto classOf = [&](int32_t i) { return std::clamp(nb - int32_t(std::fabs(thick[i - 1] - tref) / w), 1, nb); };
  for (int32_t k = 0; k < n; ++k) AK[size_t(classOf(list[k]))] += area[list[k] - 1];
  const double Fp = faces ? 2 * F : F;
  const double yld = NHEYLD.get(), fst = NHEFST.get(), ag = NHEAG.get(), emd = NHEEMD.get();
  double S = 0, O = 0;
  int32_t Qf = 0;
  for (int32_t Q = 1; Q <= nb - 1 && Qf == 0; ++Q) {
    O += AK[size_t(Q)];
    const double L = TK[size_t(Q + 1)];
    S = 0;
    for (int32_t k = 1; k <= Q; ++k) {
      const double eps = (TK[size_t(k)] - L) / TK[size_t(k)];
      PK[size_t(k)] = std::min({yld + (fst - yld) * eps / ag, emd * eps, fst});
      S += PK[size_t(k)] * AK[size_t(k)];
    }
    if (S > Fp) {
      const double H = (S - Fp) / O;
      if (std::fabs(H) > 1.0e-5)
        for (int32_t k = 1; k <= Q; ++k) PK[size_t(k)] -= H;
      Qf = Q;
    }
  }
  if (Qf == 0) {
    O += AK[size_t(nb)];
    Qf = nb;
    if (std::fabs(O) > 1.0e-6) {
      for (int32_t k = 1; k <= nb; ++k)
        if (AK[size_t(k)] > 1.0e-4) PK[size_t(k)] += (Fp - S) / O;
    } else {
      for (int32_t k = 1; k <= nb; ++k) PK[size_t(k)] += (Fp - S) / A;
    }
  }
  nodeLoop(n, ForkGrain::Node, [&](int32_t k) {
    const int32_t i = list[k];
    force[i - 1] += f * (1 - gew) * area[i - 1] * PK[size_t(classOf(i))];
  });
  if (faces) O /= 2;
  if (!report) return;
  double tm = 0;
  for (int32_t k = 0; k < n; ++k) tm += thick[list[k] - 1] * area[list[k] - 1];
  tm /= A;
  if (faces) tm /= 2;
  std::string name;
  GSETNAM(name, set, 2, 24);
  name = nameToBlank(name);
  listing("");
  listing(at(" AUSGABE DER DATEN DES BLECHHALTERERSATZMODELLES", 50) + ": " + name);
  if (gew > 1.0e-5) {
    listing(at(" (NUR LASTANTEIL AUS DICKENVERTEILUNG:", 50) + fmt::F((1 - gew) * 100, 6, 3) + "% DER GESAMTLAST)");
    listing(" " + std::string(78, '-'));
  }
  listing(" DICKE VON " + fmt::F(tref, 9, 6) + " BIS " + fmt::F(tmax, 9, 6) + ", MITTELWERT " + fmt::F(tm, 9, 6));
  listing(at(" PROZENTUALER ANTEIL DER TRAGENDEN FLAECHE", 50) + ": " + fmt::F(O / A * 100, 6, 2) + "%");
  const double span = tmax - tref;
  auto depth = [&](int32_t k) { return std::fabs(span) <= 1.0e-5 ? 0.0 : (tmax - TK[size_t(k)]) / span * 100; };
  listing(at(" PROZENTUALE EINTAUCHTIEFE", 50) + ": " + fmt::F(depth(Qf), 6, 2) + "%");
  const double X = (Fp - S) * 100 / Fp;
  if (std::fabs(X) > 0.0999) {
    if (Qf == nb)
      listing(at(" ANTEIL DES SOCKELBETRAGES DER WERKZEUGLAST", 50) + ": " + fmt::F(X, 6, 2) + "%");
    else
      listing(at(" ANTEIL DER DISKRETISIERUNGSKORREKTUR", 50) + ": " + fmt::F(-X, 6, 2) + "%");
  }
  if (!(span > 0.01 * tm)) return;
  listing("");
  listing(std::string(11, ' ') + "  DICKE       FLAECHE      LAST    NH-DRUCK");
  double a = 0, l = 0, m = 0, threshold = 10;
  int32_t r = 0;
  for (int32_t k = 1; k <= Qf; ++k) {
    a += AK[size_t(k)], l += PK[size_t(k)] * AK[size_t(k)], m += TK[size_t(k)] * AK[size_t(k)];
    if (!(depth(k) >= threshold || k == Qf)) continue;
    ++r;
    threshold = std::min(threshold + 10, 99.5);
    const double t = a > 0.001 ? m / a : 0.0, p = a > 0.001 ? l / a : 0.0, share = l / Fp * 100;
    const double shown = faces ? a / 2 : a;
    if (std::fabs(share) > 0.999999)
      listing(" " + fmt::I(r, 8) + " " + fmt::F(t, 10, 7) + "  " + fmt::F(shown / A * 100, 8, 2) + "%  " +
              fmt::F(share, 8, 2) + "%  " + fmt::F(p, 8, 2) + "  ");
    a = l = m = 0;
  }
}

void KAWEME(const SearchGrid& grid) {
  TraceScope trace("KAWEME");
  PHZEIT("KAWEME", IBHOLD.get(), 0);
  const int32_t nakkn = NAKKN.get();
  const Scratch s = scratch(nakkn);
  if (TRCBCK("KAWEME")) return;
  const int32_t nc = s.pos.empty() && nakkn > 0 ? 0 : NHSUCH(s, nakkn);
  if (SHELLM.get()) MEMBRN.set(1);
  const double R = 1.1 * MBDICK.get() + DIST.get() + EPS3.get();
  // Every holder searches first, then each collects the nodes marked on its own patches.
  struct Holder {
    int32_t set;
    double F;
  };
  std::vector<Holder> closed;
  for (int32_t set = 1; set <= std::min<int32_t>(NASSET.get(), tools::kMaxTools); ++set) {
    if (tools::TSTAR(set) != 2) continue;
    if (SHELLM.get()) MEMBRN.set(1);
    double F, dir[3];
    if (!holderForce(set, F, dir)) continue;
    holderSearch(grid, s, nc, nakkn, set, dir, R);
    if (TRCBCK("KAWEME")) return;
    closed.push_back({set, F});
  }
  bool measured = false;
  for (const Holder& h : closed) {
    double A = 0;
    const int32_t n = holderCollect(s, nakkn, h.set, A);
    if (TRCBCK("KAWEME")) return;
    double pbar = h.F / A;
    if (!measured) {
      // The thickness is a property of the nodes: measured once for all holders.
      // Cleared by NHDIKS / NHDIKM.
      const std::unique_ptr<int32_t[]> flags = std::make_unique_for_overwrite<int32_t[]>(size_t(std::max(nakkn, 1)));
      if (MEMBRN.get() == 0)
        NHDIKS(flags.get(), s.thick.data());
      else if (MEMBRN.get() == 1)
        NHDIKM(flags.get(), s.thick.data());
      else
        FEHMLD(129, "KAWEME", " ");
      if (TRCBCK("KAWEME")) return;
      measured = true;
    }
    NHVERT(realField(rfld::NodeR7).span().data(), realField(rfld::NodeR68).span().data(), s.nodes.data(), n,
           s.thick.data(), h.set, h.F, pbar, A, tools::BSTAR(h.set));
  }
  NHFLAG.set(1);
  PHZEIT("KAWEME", IBHOLD.get(), 1);
}

void KAWEME() { KAWEME(searchGrid()); }

}  // namespace kovran
