// The vendor-solver call: the own supernodal LDL^T for a positive definite matrix, MUMPS
// (sequential) for any other; the handle holds one analysis of the own solver and, once
// a matrix needed it, one of MUMPS with its coordinate copy of the structure and the
// order; see vendor_layer.h.
#include "Solver/Zelmar_PKesto/vendor_layer.h"

#include <dlfcn.h>
#include <dmumps_c.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Solver/Zelmar_PKesto/metis_front_end.h"
#include "Solver/Zelmar_PKesto/solve.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/supernode_kernels.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"

namespace kovran::vendor {

namespace {

constexpr MUMPS_INT kUseCommWorld = -987654;
constexpr int kWorkspaceRetries = 4;

// The MUMPS instance of an analysis.
struct Mumps {
  DMUMPS_STRUC_C id;
  std::vector<MUMPS_INT> irn, jcn, order;
  bool initialised = false;
  ~Mumps() {
    if (initialised) {
      id.job = -2;
      dmumps_c(&id);
    }
  }
};

// What the handle's word 1 points at while an analysis is held.
struct Analysis {
  int32_t n = 0;
  std::vector<int32_t> iwork;  // the own solver's analysis, then its entry map
  std::vector<double> rwork;   // its factor
  std::vector<double> work;    // scratch of its solution
  std::unique_ptr<Mumps> mumps;
  bool unsymmetric = false;  // full rows, factorised by MUMPS only
  enum class Factor { None, Own, Mumps } factor = Factor::None;
};

VendorCallHook g_hook = nullptr;

Analysis* held(void* pt[64]) { return static_cast<Analysis*>(pt[0]); }

void release(void* pt[64]) {
  delete held(pt);
  for (int k = 0; k < 64; ++k) pt[k] = nullptr;
}

// The backend's status as an error code of the layer.
int32_t mapStatus(int info1) {
  if (info1 >= 0) return 0;
  switch (info1) {
    case -10:  // numerically singular
      return kZeroPivot;
    case -13:  // allocation failed
    case -19:  // memory limit
    case -7:   // integer work allocation
      return kNoMemory;
    case -6:   // structurally singular
      return kZeroPivot;
    case -16:  // N out of range
      return kInputError;
    default:
      return kInternalError;
  }
}

bool workspaceTooSmall(int info1) {
  return info1 == -8 || info1 == -9 || info1 == -14 || info1 == -15 || info1 == -17 ||
         info1 == -20;
}

// The structure must be the upper triangle, rows sorted, diagonal first.
bool validStructure(int32_t n, const int32_t* ia, const int32_t* ja) {
  if (n < 1 || !ia || !ja || ia[0] != 1) return false;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ia[i - 1], hi = ia[i];
    if (hi <= lo) return false;
    if (ja[lo - 1] != i) return false;
    for (int32_t k = lo + 1; k < hi; ++k)
      if (ja[k - 1] <= ja[k - 2] || ja[k - 1] > n) return false;
  }
  return true;
}

// Full rows (the unsymmetric matrix): sorted, each with its diagonal, the pattern
// symmetric (checked by the order's graph, which takes the entries above the diagonal).
bool validFullStructure(int32_t n, const int32_t* ia, const int32_t* ja) {
  if (n < 1 || !ia || !ja || ia[0] != 1) return false;
  int64_t upper = 0, lower = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ia[i - 1], hi = ia[i];
    bool diagonal = false;
    for (int32_t k = lo; k < hi; ++k) {
      const int32_t j = ja[k - 1];
      if (j < 1 || j > n || (k > lo && j <= ja[k - 2])) return false;
      diagonal = diagonal || j == i;
      (j > i ? upper : lower) += j != i;
    }
    if (!diagonal) return false;
  }
  return upper == lower;
}

// Nested-dissection order of the matrix graph (the entries above the diagonal):
// ORDER(i) = position of unknown i.
int32_t ndOrder(int32_t n, const int32_t* ia, const int32_t* ja, std::vector<MUMPS_INT>& order) {
  std::vector<int64_t> deg(n + 1, 0);
  int64_t edges = 0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      if (ja[k - 1] <= i) continue;
      ++deg[i];
      ++deg[ja[k - 1]];
      edges += 2;
    }
  order.resize(n);
  if (edges == 0) {
    for (int32_t i = 0; i < n; ++i) order[i] = i + 1;
    return 0;
  }
  std::vector<int64_t> xadj(n + 1), adj(edges), fill(n);
  xadj[0] = 1;
  for (int32_t i = 1; i <= n; ++i) xadj[i] = xadj[i - 1] + deg[i];
  for (int32_t i = 0; i < n; ++i) fill[i] = xadj[i] - 1;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      const int32_t j = ja[k - 1];
      if (j <= i) continue;
      adj[fill[i - 1]++] = j;
      adj[fill[j - 1]++] = i;
    }
  std::vector<int64_t> perm(n), iperm(n);
  const int32_t st = METPAR(n, xadj.data(), adj.data(), nullptr, 0, 1, nullptr, perm.data(),
                            iperm.data(), 2);
  if (st == kMetparMemoryError) return kNoMemory;
  if (st != kMetparOk) return kInputError;
  for (int32_t i = 0; i < n; ++i) order[i] = (MUMPS_INT)iperm[i];
  return 0;
}

// The own solver's code as an error code of the layer (its zero pivot is not met here).
int32_t ownStatus(int32_t code) {
  namespace c = lk::code;
  switch (code) {
    case 0:
      return 0;
    case c::BadInput:
    case c::PhaseOrder:
      return kInputError;
    case c::FactorTooLarge:
    case c::SizesTooLarge:
    case c::StackTooLarge:
    case c::PositionTooLarge:
      return kNoMemory;
    default:
      return kInternalError;
  }
}

// The threads the own analysis maps for: iparm(3), else the library's count.
int32_t analysisThreads(const int32_t iparm[64]) {
  return iparm[2] > 0 ? iparm[2] : std::max(1, omp_get_max_threads());
}

// Phases 1 and 2 of the own solver, with the work arrays sized as the frame sizes them.
int32_t analyseOwn(Analysis& s, const int32_t* ia, const int32_t* ja, int32_t nt) {
  const int64_t n = s.n, l = (int64_t)ia[s.n] - 1;
  const int32_t keep = lk::multiplierStart();
  lk::setMultiplierStart(0);  // the layer knows no multiplier equations
  int32_t rc = 0;
  try {
    std::vector<int32_t> p1((size_t)lk::lkPhase1Length(n, l), 0);
    int64_t nnzl = 0;
    int32_t noff = 0, nlindx = 0, nsup = 0;
    rc = runPhase1(ia, s.n, ja, p1.data(), (int64_t)p1.size(), nnzl, noff, nlindx, nsup);
    if (rc == 0) {
      const int64_t sn = nsup, x = nlindx;
      const int64_t liw2 = lk::phase2IworkLength(n, sn, x, l, nt);
      s.iwork.assign((size_t)std::max<int64_t>(liw2, (int64_t)p1.size()), 0);
      std::copy(p1.begin(), p1.end(), s.iwork.begin());
      p1 = {};
      int32_t maxrow = 0, maxpiv2 = 0, maxpiv = 0, stklen = 0;
      rc = runPhase2(s.iwork.data(), liw2, maxrow, maxpiv2, maxpiv, stklen, nt);
      if (rc == 0) {
        const int64_t liw3 =
            lk::phase3IworkLength(n, sn, x, l, nt, maxpiv, stklen, maxrow, s.iwork[lk::iw::FREE2 - 1]);
        const int64_t lrw = lk::realWorkLength(nnzl, stklen, n, maxrow, maxpiv2, nt);
        if (!lk::fitsWord(liw3) || !lk::fitsWord(lrw)) {
          rc = lk::code::SizesTooLarge;
        } else {
          if ((size_t)liw3 > s.iwork.size()) s.iwork.resize((size_t)liw3, 0);
          s.rwork.resize((size_t)lrw);
          s.work.resize((size_t)n);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    lk::setMultiplierStart(keep);
    return kNoMemory;
  }
  lk::setMultiplierStart(keep);
  return ownStatus(rc);
}

// Entries of the own factor (diagonal included).
int32_t ownFactorEntries(const Analysis& s) {
  lk::IWork w{const_cast<int32_t*>(s.iwork.data()), (int64_t)s.iwork.size()};
  return s.n + w(lk::iw::NOFF);
}

int32_t analyseMumps(Analysis& a, const int32_t* ia, const int32_t* ja);

int32_t analyse(void* pt[64], int32_t n, const int32_t* ia, const int32_t* ja, int32_t iparm[64],
                bool unsymmetric) {
  release(pt);
  if (!(unsymmetric ? validFullStructure(n, ia, ja) : validStructure(n, ia, ja))) return kInputError;
  std::unique_ptr<Analysis> s(new (std::nothrow) Analysis);
  if (!s) return kNoMemory;
  s->n = n;
  s->unsymmetric = unsymmetric;
  if (unsymmetric) {
    if (const int32_t rc = analyseMumps(*s, ia, ja)) return rc;
    iparm[17] = s->mumps->id.infog[19] >= 0 ? s->mumps->id.infog[19] : -1;  // estimated factor entries
  } else {
    if (const int32_t rc = analyseOwn(*s, ia, ja, analysisThreads(iparm))) return rc;
    iparm[17] = ownFactorEntries(*s);  // factor entries
  }
  pt[0] = s.release();
  return 0;
}

// The MUMPS analysis of the structure, made for the first matrix that needs it (of the
// unsymmetric one at phase 11).
int32_t analyseMumps(Analysis& a, const int32_t* ia, const int32_t* ja) {
  const int32_t n = a.n;
  if (!(a.unsymmetric ? validFullStructure(n, ia, ja) : validStructure(n, ia, ja))) return kInputError;
  std::unique_ptr<Mumps> s(new (std::nothrow) Mumps);
  if (!s) return kNoMemory;
  const int64_t nnz = (int64_t)ia[n] - 1;
  try {
    s->irn.resize(nnz);
    s->jcn.resize(nnz);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = ia[i - 1]; k < ia[i]; ++k) {
      s->irn[k - 1] = i;
      s->jcn[k - 1] = ja[k - 1];
    }
  if (const int32_t rc = ndOrder(n, ia, ja, s->order)) return rc;
  DMUMPS_STRUC_C& id = s->id;
  std::memset(&id, 0, sizeof id);
  id.comm_fortran = kUseCommWorld;
  id.par = 1;
  id.sym = a.unsymmetric ? 0 : 2;  // unsymmetric, or general symmetric (indefinite)
  id.job = -1;
  dmumps_c(&id);
  if (id.infog[0] < 0) return mapStatus(id.infog[0]);
  s->initialised = true;
  id.icntl[0] = -1;  // no output
  id.icntl[1] = -1;
  id.icntl[2] = -1;
  id.icntl[3] = 0;
  id.icntl[4] = 0;   // assembled input
  id.icntl[5] = 0;   // no permutation to a zero-free diagonal (it would read values)
  id.icntl[6] = 1;   // the order as given
  id.icntl[7] = 0;   // no scaling
  id.icntl[9] = 0;   // no iterative refinement
  id.icntl[10] = 0;  // no error analysis
  id.icntl[11] = 1;  // usual ordering of the symmetric case (not read when unsymmetric)
  id.icntl[23] = 0;  // no null-pivot detection: a zero pivot is an error
  id.icntl[27] = 1;  // sequential analysis
  id.n = n;
  id.nnz = nnz;
  id.irn = s->irn.data();
  id.jcn = s->jcn.data();
  id.a = nullptr;  // the analysis is structural
  id.perm_in = s->order.data();
  id.job = 1;
  dmumps_c(&id);
  if (id.infog[0] < 0) {
    const int32_t rc = mapStatus(id.infog[0]);
    return rc == kZeroPivot ? kInputError : rc;
  }
  a.mumps = std::move(s);
  return 0;
}

using IntFn = int (*)();
using SetFn = void (*)(int);

// MUMPS and its BLAS on one thread while it factorises or solves: their sums then come in
// the same order at every thread count of the run (the same bits).
class OneVendorThread {
 public:
  OneVendorThread() : omp_(omp_get_max_threads()), blas_(blasThreads()) { setVendorThreads(1); }
  ~OneVendorThread() {
    omp_set_num_threads(omp_);
    if (blas_ > 0)
      if (auto f = (SetFn)dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) f(blas_);
  }
  OneVendorThread(const OneVendorThread&) = delete;
  OneVendorThread& operator=(const OneVendorThread&) = delete;

 private:
  int omp_, blas_;
};

int32_t factoriseMumps(Analysis& s, const double* a, int32_t iparm[64]) {
  const OneVendorThread one;
  DMUMPS_STRUC_C& id = s.mumps->id;
  id.a = const_cast<double*>(a);
  id.job = 2;
  const int relax = id.icntl[13];
  for (int attempt = 0;; ++attempt) {
    dmumps_c(&id);
    if (!workspaceTooSmall(id.infog[0]) || attempt == kWorkspaceRetries) break;
    id.icntl[13] = (id.icntl[13] > 0 ? id.icntl[13] : 20) * 2;
  }
  id.icntl[13] = relax;
  id.a = nullptr;
  if (id.infog[0] < 0) return workspaceTooSmall(id.infog[0]) ? kNoMemory : mapStatus(id.infog[0]);
  iparm[17] = id.infog[8] >= 0 ? id.infog[8] : -1;  // real entries of the factor
  return 0;
}

// The own LDL^T of A: 0 when every pivot is positive (A positive definite), 1 when a
// pivot is not, else an error code of the layer.
int32_t factoriseOwn(Analysis& s, const int32_t* ia, const int32_t* ja, const double* a) {
  const lk::PivotReport report = lk::setPivotReport([](int32_t, double) {});
  const int32_t rc = runPhase3(ia, ja, a, s.iwork.data(), (int64_t)s.iwork.size(), s.rwork.data(),
                               (int64_t)s.rwork.size(), 1);
  lk::setPivotReport(report);
  if (rc == lk::code::ZeroPivot) return 1;
  if (rc != 0) return ownStatus(rc);
  lk::IWork w{s.iwork.data(), (int64_t)s.iwork.size()};
  const int32_t nsup = w(lk::iw::NSUP);
  const int32_t *snptr = w.array(lk::iw::SNPTR), *nfront = w.array(lk::iw::NFRONT),
                *npiv = w.array(lk::iw::NPIV);
  for (int32_t k = 1; k <= nsup; ++k) {
    const double* blk = s.rwork.data() + (snptr[k - 1] - 1);
    const int64_t m = nfront[k - 1];
    for (int32_t j = 0; j < npiv[k - 1]; ++j)
      if (!(blk[(2 * m - j) * (j + 1) / 2 - 1] > 0.0)) return 1;
  }
  return 0;
}

// A positive definite matrix by the own solver, any other by MUMPS with its pivoting
// (which also judges a singular one).
int32_t factorise(void* pt[64], const int32_t* ia, const int32_t* ja, const double* a,
                  int32_t iparm[64]) {
  Analysis* s = held(pt);
  if (!s) return kInputError;
  s->factor = Analysis::Factor::None;
  int32_t rc = !a ? kInputError : s->unsymmetric ? 1 : factoriseOwn(*s, ia, ja, a);
  if (rc == 0) {
    iparm[17] = ownFactorEntries(*s);
    s->factor = Analysis::Factor::Own;
    return 0;
  }
  if (rc == 1) {
    rc = s->mumps ? 0 : analyseMumps(*s, ia, ja);
    if (rc == 0) rc = factoriseMumps(*s, a, iparm);
  }
  if (rc != 0) {
    release(pt);
    return rc;
  }
  s->factor = Analysis::Factor::Mumps;
  return 0;
}

int32_t solve(void* pt[64], const double* b, double* x) {
  Analysis* s = held(pt);
  if (!s || s->factor == Analysis::Factor::None || !b || !x) return kInputError;
  if (x != b) std::memmove(x, b, sizeof(double) * (size_t)s->n);
  if (s->factor == Analysis::Factor::Own) {
    for (;;) {
      const int32_t rc = lk::KMPKTS(s->rwork.data(), (int64_t)s->rwork.size(), s->iwork.data(),
                                    (int64_t)s->iwork.size(), s->work.data(),
                                    (int64_t)s->work.size(), x, s->n);
      if (rc != lk::code::ShortSolve) return ownStatus(rc);
      // The solution's scratch behind the entry map: IWORK grows to what it asks for.
      const int64_t need = s->iwork[lk::iw::MAXNEED - 1];
      if (need <= (int64_t)s->iwork.size()) return kInternalError;
      try {
        s->iwork.resize((size_t)need, 0);
      } catch (const std::bad_alloc&) {
        return kNoMemory;
      }
    }
  }
  DMUMPS_STRUC_C& id = s->mumps->id;
  id.nrhs = 1;
  id.lrhs = s->n;
  id.rhs = x;
  id.icntl[19] = 0;  // dense right-hand side
  id.icntl[20] = 0;  // centralised solution
  id.a = nullptr;    // the factor only: no refinement, no error analysis
  id.job = 3;
  {
    const OneVendorThread one;
    dmumps_c(&id);
  }
  id.rhs = nullptr;
  return mapStatus(id.infog[0]);
}

void defaults(int32_t iparm[64]) {
  for (int k = 0; k < 64; ++k) iparm[k] = 0;
  iparm[0] = 1;
  iparm[1] = 2;
  iparm[2] = omp_get_max_threads();
}

}  // namespace

void pardiso(void* pt[64], const int32_t* maxfct, const int32_t* mnum, const int32_t* mtype,
             const int32_t* phase, const int32_t* n, const double* a, const int32_t* ia,
             const int32_t* ja, int32_t* perm, const int32_t* nrhs, int32_t iparm[64],
             const int32_t* msglvl, double* b, double* x, int32_t* error) {
  (void)perm;
  (void)msglvl;
  *error = 0;
  if (iparm[0] == 0) defaults(iparm);
  if (g_hook) {
    if (const int32_t rc = g_hook(*phase)) {
      if (*phase == 11 || *phase == 22) release(pt);
      *error = rc;
      return;
    }
  }
  if (*phase == -1) {
    release(pt);
    return;
  }
  if (*maxfct != 1 || *mnum != 1 || (*mtype != -2 && *mtype != kRealUnsymmetric) || *nrhs != 1 ||
      iparm[1] != 2) {
    *error = kInputError;
    return;
  }
  switch (*phase) {
    case 11:
      *error = analyse(pt, *n, ia, ja, iparm, *mtype == kRealUnsymmetric);
      break;
    case 22:
      if (held(pt) && (held(pt)->n != *n || held(pt)->unsymmetric != (*mtype == kRealUnsymmetric))) {
        *error = kInputError;
        break;
      }
      *error = factorise(pt, ia, ja, a, iparm);
      break;
    case 33:
      if (held(pt) && held(pt)->n != *n) {
        *error = kInputError;
        break;
      }
      *error = solve(pt, b, x);
      break;
    default:
      *error = kInputError;
      break;
  }
}

void setVendorThreads(int32_t n) {
  if (n < 1) n = 1;
  omp_set_num_threads(n);
  if (auto f = (SetFn)dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) f(n);
}

int32_t blasThreads() {
  if (auto f = (IntFn)dlsym(RTLD_DEFAULT, "openblas_get_num_threads")) return f();
  return 0;
}

std::string vendorBackendName() {
  return std::string("own LDL^T, MUMPS ") + MUMPS_VERSION + " (sequential) if indefinite";
}

VendorCallHook setVendorCallHook(VendorCallHook hook) {
  VendorCallHook old = g_hook;
  g_hook = hook;
  return old;
}

}  // namespace kovran::vendor
