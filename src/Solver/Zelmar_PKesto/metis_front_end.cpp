// METPAR: conversion to METIS's index type, the METIS call, conversion back.
#include "Solver/Zelmar_PKesto/metis_front_end.h"

#include <fcntl.h>
#include <metis.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "datamanagement/stop_routine.h"

namespace kovran {
namespace {

constexpr int64_t kIdxMax = std::numeric_limits<idx_t>::max();

bool fitsIdx(int64_t v) { return v >= 0 && v <= kIdxMax; }

int32_t report(int64_t mode, int32_t status, const std::string& what) {
  msgLine(" *** METPAR (METIS, MODE " + std::to_string(mode) + ") FAILED: " + what +
          " (STATUS " + std::to_string(status) + ")");
  return status;
}

// METIS's partitioners print their own complaints on standard output ("***Cannot bisect a
// graph with 0 vertices!") when a small graph has nearly as many parts as vertices, and still
// return a valid partition: standard output is the run's, so it goes to /dev/null meanwhile
// (the program's own lines are flushed before and nothing else writes during the call).
class QuietStandardOutput {
 public:
  QuietStandardOutput() {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(null, STDOUT_FILENO) < 0) {
      ::close(saved_);
      saved_ = -1;
    }
    ::close(null);
  }
  ~QuietStandardOutput() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  QuietStandardOutput(const QuietStandardOutput&) = delete;
  QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

 private:
  int saved_ = -1;
};

int32_t fromMetis(int rc) {
  switch (rc) {
    case METIS_OK: return kMetparOk;
    case METIS_ERROR_INPUT: return kMetparInputError;
    case METIS_ERROR_MEMORY: return kMetparMemoryError;
    default: return kMetparMetisError;
  }
}

MetparFailureHook failureHook = nullptr;

// The METIS status, or the hook's answer when a test asks for a failure.
int injected(int64_t mode) { return failureHook ? failureHook(mode) : 0; }

}  // namespace

MetparFailureHook setMetparFailureHook(MetparFailureHook hook) {
  MetparFailureHook old = failureHook;
  failureHook = hook;
  return old;
}

int32_t METPAR(int64_t nvtxs, int64_t* xadj, int64_t* adjncy, const int64_t* vwgt,
               int64_t wflag, int64_t nparts, int64_t* part, int64_t* perm, int64_t* iperm,
               int64_t mode) {
  if (mode < 0 || mode > 2) return kMetparOk;
  if (!fitsIdx(nvtxs)) return report(mode, kMetparBadArgument, "vertex count out of range");
  if (nvtxs == 0) return kMetparOk;
  if (mode != 2 && (nparts < 1 || !fitsIdx(nparts)))
    return report(mode, kMetparBadArgument, "part count out of range");

  // 1-based caller graph -> 0-based idx_t copies, every value range-checked.
  const size_t nv = static_cast<size_t>(nvtxs);
  if (xadj[0] != 1) return report(mode, kMetparBadArgument, "XADJ(1) is not 1");
  std::vector<idx_t> x(nv + 1);
  for (size_t v = 0; v <= nv; ++v) {
    const int64_t p = xadj[v] - 1;
    if (!fitsIdx(p) || (v > 0 && xadj[v] < xadj[v - 1]))
      return report(mode, kMetparBadArgument, "adjacency pointer out of range");
    x[v] = static_cast<idx_t>(p);
  }
  const size_t nadj = static_cast<size_t>(x[nv]);
  std::vector<idx_t> adj(nadj);
  for (size_t k = 0; k < nadj; ++k) {
    const int64_t u = adjncy[k];
    if (u < 1 || u > nvtxs) return report(mode, kMetparBadArgument, "neighbour out of range");
    adj[k] = static_cast<idx_t>(u - 1);
  }
  std::vector<idx_t> w;
  const bool useWeights = wflag > 0 && mode != 2;
  if (useWeights) {
    w.resize(nv);
    int64_t total = 0;
    for (size_t v = 0; v < nv; ++v) {
      if (!fitsIdx(vwgt[v])) return report(mode, kMetparBadArgument, "vertex weight out of range");
      total += vwgt[v];
      // METIS sums the weights in idx_t as well.
      if (total > kIdxMax) return report(mode, kMetparBadArgument, "vertex weight sum out of range");
      w[v] = static_cast<idx_t>(vwgt[v]);
    }
  }

  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  idx_t n = static_cast<idx_t>(nvtxs);

  if (mode == 2) {
    std::vector<idx_t> p(nv), ip(nv);
    const int inj = injected(mode);
    const int rc = inj != 0 ? inj : METIS_NodeND(&n, x.data(), adj.data(), nullptr, options, p.data(), ip.data());
    if (rc != METIS_OK) return report(mode, fromMetis(rc), "METIS_NodeND");
    std::vector<char> seen(nv, 0);
    for (size_t k = 0; k < nv; ++k) {
      if (p[k] < 0 || static_cast<size_t>(p[k]) >= nv || seen[p[k]] ||
          ip[p[k]] != static_cast<idx_t>(k))
        return report(mode, kMetparBadResult, "METIS_NodeND permutation");
      seen[p[k]] = 1;
    }
    for (size_t k = 0; k < nv; ++k) {
      perm[k] = static_cast<int64_t>(p[k]) + 1;
      iperm[k] = static_cast<int64_t>(ip[k]) + 1;
    }
    // The caller's graph is left 0-based, as the callers of this mode expect.
    for (size_t k = 0; k < nadj; ++k) adjncy[k] -= 1;
    for (size_t v = 0; v <= nv; ++v) xadj[v] -= 1;
    return kMetparOk;
  }

  std::vector<idx_t> pt(nv, 0);
  if (nparts > 1) {
    idx_t ncon = 1, np = static_cast<idx_t>(nparts), cut = 0;
    const int inj = injected(mode);
    int rc = inj;
    if (inj == 0) {
      QuietStandardOutput quiet;
      rc = mode == 0 ? METIS_PartGraphRecursive(&n, &ncon, x.data(), adj.data(), useWeights ? w.data() : nullptr,
                                                nullptr, nullptr, &np, nullptr, nullptr, options, &cut, pt.data())
                     : METIS_PartGraphKway(&n, &ncon, x.data(), adj.data(), useWeights ? w.data() : nullptr,
                                           nullptr, nullptr, &np, nullptr, nullptr, options, &cut, pt.data());
    }
    if (rc != METIS_OK)
      return report(mode, fromMetis(rc), mode == 0 ? "METIS_PartGraphRecursive" : "METIS_PartGraphKway");
    for (size_t v = 0; v < nv; ++v)
      if (pt[v] < 0 || pt[v] >= np) return report(mode, kMetparBadResult, "part number out of range");
  }
  for (size_t v = 0; v < nv; ++v) part[v] = static_cast<int64_t>(pt[v]) + 1;
  return kMetparOk;
}

}  // namespace kovran
