// Solver matrix and vector arrays (SMEM, VMEM): allocation with one memory
// reorganisation, release, resize through a scratch unit, swap, reports.
#include "SystemArrays/solver_arrays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_io.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

namespace {

// ---- the two families ----
constexpr std::string_view kSmemNames[16] = {"******", "SCOLS ", "SROWI ", "SIDAG ", "SRBAD ",
                                             "SXADJ ", "FSRTB ", "FSRTP ", "******", "******",
                                             "******", "SYSMKB", "SYSMCP", "SYSMST", "SYSMTX",
                                             "SYSMTP"};
constexpr std::string_view kVmemNames[23] = {
    "******", "EIADR ", "VIWOK ", "VUADR ", "ADRKEN", "ADRREN", "RHSADR", "******",
    "******", "******", "******", "OELGT ", "VRWOK ", "VKNGA ", "VKNGM ", "VKNGE ",
    "VERXX ", "EVRYY ", "EVRKK ", "VERBB ", "VBRKB ", "VRTMP ", "VETMP "};

struct Family {
  bool vector;            // VMEM
  int32_t highest;        // 15 or 22
  int32_t lastInteger;    // integer arrays are 1..lastInteger (6 or 7); real from 11
  const char* aloName;    // "ALOSMEM" / "ALOVMEM"
  const char* delName;    // "DELSMEM" / "DELVMEM"
  const char* dafName;    // "SDAFL " / "VDAFL "
  const char* wrtName;    // "WRTSMEM" / "WRTVMEM"
  const char* title;      // heading of the status report
  const std::string_view* names;
  SolverArrayControl ctl;
  void* data[23] = {};
  int64_t generation[23] = {};

  bool assigned(int32_t n) const {
    return (n >= 1 && n <= lastInteger) || (n >= 11 && n <= highest);
  }
  static bool isInteger(int32_t n) { return n <= 10; }
  static size_t valueBytes(int32_t n) { return isInteger(n) ? 4 : 8; }
};

Family g_smem{false,     15,        7,         "ALOSMEM", "DELSMEM", "SDAFL ",
              "WRTSMEM", ">> SOLVER-DATA STATUS REPORT : LIST OF ARRAYS AFTER ", kSmemNames, {}, {}};
Family g_vmem{true,      22,        6,         "ALOVMEM", "DELVMEM", "VDAFL ",
              "WRTVMEM", ">> VECTOR-DATA STATUS REPORT : LIST OF ARRAYS AFTER ", kVmemNames, {}, {}};

int64_t g_rememberedSysmtx = 0;  // length of SYSMTX before VECMEM(4)

int msgUnit() {
  word_t u = Dms::word(hdr::MSGDEV);
  return u > 0 ? u : kMessageUnit;
}

// MEMINT / MEMDBL follow every allocation and release (saturating at the word's range).
void countTotal(int32_t n, int64_t delta) {
  word_t& w = Dms::word(Family::isInteger(n) ? hdr::MEMINT : hdr::MEMDBL);
  int64_t v = (int64_t)w + delta;
  w = (word_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

void report(Family& f, std::string_view name, int32_t mark) {
  msgLine(std::string(78, '='));
  msgLine(std::string(f.title) + std::string(name));
  msgLine(std::string(78, '-'));
  msgLine("  Nr.  NAME   TYPE   LENGTH   NCALL  REALLO");
  msgLine(std::string(78, '.'));
  for (int32_t n = 1; n <= f.highest; ++n) {
    if (!f.assigned(n)) continue;
    std::string line = fmt::I(n, 4) + (n == mark ? "*" : " ") + fmt::A(f.names[n], 7) +
                       (Family::isInteger(n) ? "  INT" : "  REA") + fmt::I(f.ctl.length[n], 10) +
                       fmt::I(f.ctl.ncall[n], 8) + fmt::I(f.ctl.reallo[n], 8);
    msgLine(line);
  }
  msgLine("");
  rio::flush(msgUnit());
}

void reportBoth(Family& failed, int32_t mark) {
  // The other family unmarked first, then the failed one with its array marked.
  if (failed.vector) {
    report(g_smem, "ALOSMEM", 0);
    report(g_vmem, "ALOVMEM", mark);
  } else {
    report(g_vmem, "ALOVMEM", 0);
    report(g_smem, "ALOSMEM", mark);
  }
}

bool tryAllocate(Family& f, int32_t n, int64_t len) {
  void* p = solverAllocate((size_t)len * Family::valueBytes(n));
  if (!p) return false;
  f.data[n] = p;
  return true;
}

// ALOSMEM / ALOVMEM.
void allocate(Family& f, int32_t n, int64_t len, int32_t flag) {
  if (len <= 0) return;
  const bool odd = flag % 2 != 0;
  if (len > INT32_MAX) {
    // No length beyond the 32-bit tables is ever handed out.
    DAFFEH(11, f.aloName, len);
    return;
  }
  bool ok = tryAllocate(f, n, len);
  if (!ok) {
    if (!odd) {
      DAFFEH(11, f.aloName, len);
      return;
    }
    int32_t fail = 1;
    reorganiseMemory(len, Family::isInteger(n) ? "I" : "R", fail);
    if (fail == 0) ok = tryAllocate(f, n, len);
  }
  if (!ok) {
    DAFFEH(12, f.aloName, len);
    FLDBEL(2);
    reportBoth(f, n);
    setIstop(true);
    Dms::word(hdr::AbortFlag) = (word_t)len;
    return;
  }
  countTotal(n, len);
  if (odd) {
    f.ctl.length[n] = (int32_t)len;
    const bool zero = Dms::word(hdr::DEBUG) >= 4 ||
                      (f.vector && (n == vmem::VRWOK || n == vmem::VERXX || n == vmem::EVRYY));
    if (zero) std::memset(f.data[n], 0, (size_t)len * Family::valueBytes(n));
  }
}

// DELSMEM / DELVMEM. A failed release prints the family's report and stops.
void release(Family& f, int32_t n, int32_t flag) {
  const int32_t len = f.ctl.length[n];
  if (len == 0) return;
  void* p = f.data[n];
  f.data[n] = nullptr;
  ++f.generation[n];
  if (p && !solverRelease(p)) {
    report(f, f.delName, n);
    rio::flush(msgUnit());
    DAFFEH(10, f.delName, len);
    return;
  }
  countTotal(n, -(int64_t)len);
  if (flag % 2 != 0) f.ctl.length[n] = 0;
}

void arrayIo(Family& f, int32_t n, int32_t mode, int32_t unit, int64_t count) {
  if (Family::isInteger(n))
    IARRIO(f.wrtName, mode, unit, static_cast<int32_t*>(f.data[n]), count);
  else
    RARRIO(f.wrtName, mode, unit, static_cast<double*>(f.data[n]), count);
}

// SDAFL / VDAFL.
void resize(Family& f, int32_t n, int64_t len) {
  if (TRCBCK(f.dafName) && len != 0) return;
  if (!f.assigned(n)) {
    DAFFEH(1, std::string_view(f.dafName, 5), n);
    return;
  }
  ++f.ctl.ncall[n];
  const int64_t want = len < 0 ? -len : len;
  if (want == f.ctl.length[n]) return;
  int64_t old = f.ctl.length[n];
  if (len <= 0) {
    release(f, n, -1);
    if (len == 0) return;
    old = 0;
  }
  if (old == 0) {
    allocate(f, n, want, -1);
    return;
  }
  ++f.ctl.reallo[n];
  const int64_t keep = std::min(old, want);
  word_t unit = 0;
  unit = openUnitByName("SCRATCH");
  if (keep > 0) arrayIo(f, n, 1, unit, keep);
  release(f, n, -1);
  allocate(f, n, want, -1);
  if (TRCBCK(f.dafName)) {
    UNTCLS("SCRATCH", "DELETE");
    return;
  }
  rio::rewind(unit);
  if (keep > 0) arrayIo(f, n, 2, unit, keep);
  UNTCLS("SCRATCH", "DELETE");
}

// SMEMSW / VMEMSW.
void swap(Family& f, int32_t unit, int32_t mode) {
  if (mode == 1) {
    for (int32_t n = 1; n <= f.highest; ++n) {
      const int32_t len = f.ctl.length[n];
      if (len == 0) continue;
      arrayIo(f, n, 1, unit, len);
      void* p = f.data[n];
      f.data[n] = nullptr;
      if (!solverRelease(p)) {
        report(f, f.delName, n);
        DAFFEH(10, f.delName, len);
        return;
      }
      countTotal(n, -(int64_t)len);
    }
  } else if (mode == 2) {
    for (int32_t n = 1; n <= f.highest; ++n) {
      const int32_t len = f.ctl.length[n];
      allocate(f, n, len, 0);
      if (len != 0) arrayIo(f, n, 2, unit, len);
    }
  }
}

template <typename T>
std::span<T> view(Family& f, int32_t n, bool integer) {
  if (n < 1 || n > f.highest || Family::isInteger(n) != integer || !f.data[n]) return {};
  return {static_cast<T*>(f.data[n]), (size_t)f.ctl.length[n]};
}

}  // namespace

void SolverArrayControl::clear() {
  std::memset(length, 0, sizeof length);
  std::memset(ncall, 0, sizeof ncall);
  std::memset(reallo, 0, sizeof reallo);
}

SolverArrayControl& smemControl() { return g_smem.ctl; }
SolverArrayControl& vmemControl() { return g_vmem.ctl; }
std::string_view smemName(int32_t n) { return n >= 0 && n <= 15 ? kSmemNames[n] : "******"; }
std::string_view vmemName(int32_t n) { return n >= 0 && n <= 22 ? kVmemNames[n] : "******"; }

int64_t smemGeneration(int32_t n) { return n >= 1 && n <= 15 ? g_smem.generation[n] : 0; }

std::span<int32_t> smemInts(int32_t n) { return view<int32_t>(g_smem, n, true); }
std::span<double> smemReals(int32_t n) { return view<double>(g_smem, n, false); }
std::span<int32_t> vmemInts(int32_t n) { return view<int32_t>(g_vmem, n, true); }
std::span<double> vmemReals(int32_t n) { return view<double>(g_vmem, n, false); }

void ALOSMEM(int32_t n, int64_t len, int32_t flag) { allocate(g_smem, n, len, flag); }
void ALOVMEM(int32_t n, int64_t len, int32_t flag) { allocate(g_vmem, n, len, flag); }
void DELSMEM(int32_t n, int32_t flag) { release(g_smem, n, flag); }
void DELVMEM(int32_t n, int32_t flag) { release(g_vmem, n, flag); }
void SDAFL(int32_t n, int64_t len) { resize(g_smem, n, len); }
void VDAFL(int32_t n, int64_t len) { resize(g_vmem, n, len); }
void SMEMSW(int32_t unit, int32_t mode) { swap(g_smem, unit, mode); }
void VMEMSW(int32_t unit, int32_t mode) { swap(g_vmem, unit, mode); }
void SMEMRP(std::string_view name, int32_t mark) { report(g_smem, name, mark); }
void VMEMRP(std::string_view name, int32_t mark) { report(g_vmem, name, mark); }

void SMEMLN(int64_t out[2]) {
  out[0] = out[1] = 0;
  for (int32_t n = 1; n <= 15; ++n) out[Family::isInteger(n) ? 0 : 1] += g_smem.ctl.length[n];
}
void VMEMLN(int64_t out[2]) {
  out[0] = out[1] = 0;
  for (int32_t n = 1; n <= 22; ++n) out[Family::isInteger(n) ? 0 : 1] += g_vmem.ctl.length[n];
}

void SOLNUL() { g_vmem.ctl.clear(); }
void SMEMNL() { g_smem.ctl.clear(); }

// Data management reaches the arrays through these (reorganisation, reports, DAFINI).
void installSolverArrayHooks() {
  SolverArrayHooks h;
  h.lengths = [] {
    SolverArrayLengths l;
    SMEMLN(l.smem);
    VMEMLN(l.vmem);
    l.vmemFirst = g_vmem.ctl.length[1];
    return l;
  };
  h.swap = [](int32_t unit, int32_t mode) {
    SMEMSW(unit, mode);
    VMEMSW(unit, mode);
  };
  h.report = [](std::string_view title) {
    SMEMRP(title, 0);
    VMEMRP(title, 0);
  };
  h.clear = [] {
    SMEMNL();
    SOLNUL();
  };
  setSolverArrayHooks(h);
}

void EXSMEM(int64_t n) {
  SDAFL(smem::SYSMST, 0);
  if (n <= 0 || n > INT32_MAX) return;
  if (!tryAllocate(g_smem, smem::SYSMST, n)) return;
  countTotal(smem::SYSMST, n);
  g_smem.ctl.length[smem::SYSMST] = (int32_t)n;
}

void EXRMEM(int64_t n) {
  // An array still held from an earlier use is given back first, so nothing leaks.
  release(g_vmem, vmem::VBRKB, 1);
  if (n <= 0 || n > INT32_MAX) return;
  if (!tryAllocate(g_vmem, vmem::VBRKB, n)) return;
  countTotal(vmem::VBRKB, n);
  g_vmem.ctl.length[vmem::VBRKB] = (int32_t)n;
}

void SOLMEM(int32_t mode) {
  if (TRCBCK("SOLMEM")) return;
  const int64_t nsysfr = NSYSFR.get();
  const int64_t nakkn = NAKKN.get();
  const int64_t lenrow = LENROW.get();
  switch (mode) {
    case 0:
      SDAFL(smem::SCOLS, nsysfr + 1);
      SDAFL(smem::SXADJ, nakkn + 1);
      break;
    case 1:
      SDAFL(smem::SROWI, lenrow);
      if (TRCBCK("SOLMEM")) return;
      SDAFL(smem::SIDAG, nsysfr);
      SDAFL(smem::SRBAD, nsysfr);
      if (TRCBCK("SOLMEM")) return;
      SDAFL(smem::SYSMKB, lenrow);
      break;
    case 2: {
      for (int32_t n : {1, 2, 3, 4, 5, 6, 7, 11, 14, 15}) SDAFL(n, 0);
      for (int32_t k = 6; k >= 1; --k) {
        int64_t start = 0;
        TDADEF("L", k, start, 1, 1);
      }
      break;
    }
    default:
      break;
  }
}

int32_t elementTempColumns() {
  const int64_t tv = int64_t(ANZPRZ.get()) * MXVREL.get();
  return tv > 0 ? int32_t(int64_t(vmemReals(vmem::VETMP).size()) / tv) : 0;
}

void VECMEM(int32_t kind) {
  const int64_t tv = (int64_t)ANZPRZ.get() * MXVREL.get();
  const bool shells = SHELLS.get() || SHELL3.get();
  // The general-position triangle keeps its layers' tensors and stresses there in the
  // residual phase too.
  const int64_t x = shells ? (kind == 2 ? 3550 : (kind == 3 ? (SHELL3.get() ? 462 : 132) : 0)) : 0;
  const int64_t nsysfr = NSYSFR.get();
  const int64_t nthreads = ANZPRZ.get();
  auto rel = [](int32_t n) { VDAFL(n, 0); };
  if (kind > 0) {
    VDAFL(vmem::VIWOK, tv * MXIWOK.get());
    VDAFL(vmem::VUADR, tv * MXKNEL.get());
    VDAFL(vmem::VRWOK, tv * MXRWOK.get());
    VDAFL(vmem::VKNGE, tv * MXKOEL.get());
    if (TRCBCK("VECMEM")) return;
    if (kind == 1) return;
    VDAFL(vmem::EVRYY, tv * MXELFR.get());
    if (TRCBCK("VECMEM")) return;
  } else if (kind < 0) {
    rel(vmem::VIWOK);
    rel(vmem::VUADR);
    rel(vmem::VRWOK);
    rel(vmem::VKNGE);
    if (kind == -1) return;
    rel(vmem::EVRYY);
  }
  if (kind == 2 || kind == 3) {
    if (CDILAT.get() == 1 || MDILAT.get() ||
        SELRED.get()) {
      VDAFL(vmem::VKNGA, tv * MXKOEL.get());
      VDAFL(vmem::VKNGM, tv * MXKOEL.get());
    }
    VDAFL(vmem::VERXX, tv * MXELFR.get());
    if (TRCBCK("VECMEM")) return;
  }
  if (kind == -2 || kind == -3) {
    if (g_vmem.ctl.length[vmem::VKNGA] > 0) rel(vmem::VKNGA);
    if (g_vmem.ctl.length[vmem::VKNGM] > 0) rel(vmem::VKNGM);
    rel(vmem::VERXX);
  }
  const int64_t nstael = NSTAEL.get();
  if (kind == 2) {
    VDAFL(vmem::EVRKK, tv * LENELM.get());
    const bool copies = nstael != 0 || LSSODU.get() != 1 ||
                        OPTASS.get() <= 0;
    VDAFL(vmem::VRTMP, copies ? nsysfr * nthreads : 0);
    VDAFL(vmem::VETMP, tv * x);
    if (TRCBCK("VECMEM")) return;
  } else if (kind == 3) {
    VDAFL(vmem::VERBB, tv * MXELFR.get());
    VDAFL(vmem::VRTMP, nstael != 0 ? nsysfr * nthreads : 0);
    VDAFL(vmem::VETMP, tv * x);
    if (TRCBCK("VECMEM")) return;
  } else if (kind == 4) {
    // The result output borrows the factor storage of the own solver.
    g_rememberedSysmtx = g_smem.ctl.length[smem::SYSMTX];
    constexpr arrays::IntArray kTypinf{arrays::arrayAt("ELEMTYP:TYPINF")};
    const int32_t nakblk = std::clamp<int32_t>(NAKBLK.get(), 0, 100);
    int64_t c = 8;
    for (int32_t b = 1; b <= nakblk; ++b) c = std::max<int64_t>(c, kTypinf(b, 3));
    const int64_t l = std::max<int64_t>(3 * (int64_t)NAKEL.get() * c,
                                        6 * (int64_t)NAKKN.get());
    const int64_t mxdelg = MXDELG.get();
    const std::string solver = SOLVER.get();
    // Only storage that holds no factorisation is lent: the own solver keeps its factor
    // in SYSMTX, and a solve after the output must still find it.
    if (solver != "KOMLOS  " && solver != "PARDISOL" && g_rememberedSysmtx > mxdelg)
      SDAFL(smem::SYSMTX, 0);
    // The slot array kept by the assembly is given back first: resizing it would move its
    // words through the scratch unit.
    rel(vmem::VBRKB);
    VDAFL(vmem::OELGT, mxdelg);
    VDAFL(vmem::VRTMP, l);
    if (POSTRG.get()) {
      VDAFL(vmem::VBRKB, l);
      VDAFL(vmem::VETMP, l);
    }
    if (TRCBCK("VECMEM")) return;
  } else if (kind == -4) {
    for (int32_t n : {11, 20, 21, 22}) rel(n);
    // The factor storage comes back at its old length; the next factorisation refills it.
    if (g_smem.ctl.length[smem::SYSMTX] == 0) SDAFL(smem::SYSMTX, g_rememberedSysmtx);
  } else if (kind == -3) {
    // The slot array VBRKB (20) outlives the phase: its users size and release it.
    for (int32_t n : {19, 21, 22}) rel(n);
  } else if (kind == -2) {
    for (int32_t n : {18, 21, 22}) rel(n);
  }
}

}  // namespace kovran
