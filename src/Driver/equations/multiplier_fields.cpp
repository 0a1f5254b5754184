// Growth of the equation system by the contact multipliers (one unknown per contact node).
#include "Driver/equations/multiplier_fields.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/zustand.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The matrix holds the appended multiplier structure; a data-base word, so a restart
// point carries it.

std::vector<int32_t> g_rowPointers, g_columns;

// WHICH: 1 the first and 2 the second attempt at the column indices, 3 the row pointers.
bool take(std::vector<int32_t>& v, int64_t n, int32_t which) {
  if (runState().savedStructureFailure == which || (runState().savedStructureFailure == 2 && which == 1)) {
    if (runState().savedStructureFailure != 2 || which == 2) runState().savedStructureFailure = 0;
    return false;
  }
  try {
    v.assign(size_t(std::max<int64_t>(n, 1)), 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void release() {
  LMULER = false;
  std::vector<int32_t>().swap(g_rowPointers);
  std::vector<int32_t>().swap(g_columns);
}

void prepare() {
  const std::string name = "FLDLM1";
  const int32_t nakkn = NAKKN.get();
  auto i72 = intField(ifld::NodeI72);
  int32_t k = 0;
  const int32_t rows = std::min(i72.rows(), nakkn);
  const bool clear2 = ITEIK.get() == 1 && i72.cols() >= 2;
  for (int32_t n = 1; n <= rows; ++n) {
    if (i72(n, 1) != 0) ++k;
    if (clear2) i72(n, 2) = 0;
  }
  if (k == 0) {
    LAMUL.set(0);
    NAKKNK.set(0);
    return;
  }
  LAMUL.set(1);
  NAKKNK.set(k);
  NCG.set(smemControl().length[smem::SCOLS]);
  NRG.set(smemControl().length[smem::SROWI]);
  NSG.set(NSYSFR.get());
  release();
  if (!take(g_columns, NRG.get(), 1)) {
    int32_t fail = 0;
    reorganiseMemory(NRG.get(), "I", fail);
    if (fail != 0 || !take(g_columns, NRG.get(), 2)) {
      setIstop(true);
      Dms::word(hdr::AbortFlag) = -NRG.get();
      return;
    }
  }
  if (!take(g_rowPointers, NCG.get(), 3)) {
    DAFFEH(11, name, NCG.get());
    return;
  }
  const int32_t nsg = NSG.get();
  RDAFL(-1, rfld::DofIterDisp, nsg + nakkn, 1);
  if (TRCBCK(name)) return;
  auto r33 = realField(rfld::DofIterDisp).span();
  std::fill(r33.begin(), r33.end(), 0.0);
  for (int32_t f : {rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR36}) {
    RDAFL(-1, f, nsg + nakkn, 1);
    if (TRCBCK(name)) return;
  }
  RDAFL(-1, rfld::DofR45, nsg + k, 1);
  RDAFL(1, rfld::FieldR76, nsg + k, 1);
  RDAFL(1, rfld::NodeR77, k, 1);
  TRCBCK(name);
}

void extend() {
  const std::string name = "FLDLM2";
  const int32_t k = NAKKNK.get(), ncg = NCG.get(), nrg = NRG.get();
  if (int64_t(g_rowPointers.size()) < ncg || int64_t(g_columns.size()) < nrg) {
    FEHMLD(41, name, "FLDLM mode 2 without the prepared multiplier fields");
    return;
  }
  const int32_t lenrow = (NDEGLM.get() + 1) * k + nrg;
  LENROW.set(lenrow);
  std::copy_n(smemInts(smem::SCOLS).begin(), ncg, g_rowPointers.begin());
  std::copy_n(smemInts(smem::SROWI).begin(), nrg, g_columns.begin());
  // The copy of the values is sized before it is filled.
  SDAFL(smem::SYSMCP, -lenrow);
  if (TRCBCK(name)) return;
  std::copy_n(smemReals(smem::SYSMKB).begin(), nrg, smemReals(smem::SYSMCP).begin());
  LMULER = true;
  SDAFL(smem::SCOLS, ncg + k);
  SDAFL(smem::SROWI, lenrow);
  SDAFL(smem::SYSMKB, lenrow);
  if (TRCBCK(name)) return;
  const int32_t nm = NSG.get() + k;
  IDAFL(-1, ifld::DofEqnNo, nm, 1);
  TDAFL(-1, tfld::DofD12, nm, 1);
  TDAFL(-1, tfld::DofD13, nm, 1);
  RDAFL(-1, rfld::DofR41, nm, 1);
  RDAFL(-1, rfld::DofR42, nm, 1);
  TDAFL(-1, tfld::DofD14, NSYSFR.get() + NAKKN.get(), 1);
  // The work vector keeps its zeros: the words it gains are cleared.
  const int64_t w = std::max<int64_t>({int64_t(NDEGLM.get() + 1) * k + NSYSFR.get(), 3 * int64_t(NAKEL.get()),
                                       int64_t(k + NAKKN.get()) * MXKOKN.get()});
  TDAFL(1, tfld::ElemD16, int32_t(std::max<int64_t>(w, 1)), 1);
  TDAFL(-1, tfld::DofD17, NSYSFR.get() + k, 1);
  TRCBCK(name);
}

void restore() {
  const std::string name = "FLDLM3";
  const int32_t ncg = NCG.get(), nrg = NRG.get(), nsg = NSG.get();
  auto cp = smemReals(smem::SYSMCP);
  // Nothing was extended since the last restore: the structure is the base one.
  if (!LMULER.get() || int64_t(cp.size()) < nrg || int64_t(g_rowPointers.size()) < ncg ||
      int64_t(g_columns.size()) < nrg)
    return;
  LMULER = false;
  std::copy_n(cp.begin(), nrg, smemReals(smem::SYSMKB).begin());
  std::copy_n(g_rowPointers.begin(), ncg, smemInts(smem::SCOLS).begin());
  std::copy_n(g_columns.begin(), nrg, smemInts(smem::SROWI).begin());
  NSYSFR.set(nsg);
  LENROW.set(nrg);
  SDAFL(smem::SCOLS, ncg);
  SDAFL(smem::SROWI, nrg);
  SDAFL(smem::SYSMKB, nrg);
  SDAFL(smem::SYSMCP, nrg);
  if (TRCBCK(name)) return;
  IDAFL(-1, ifld::DofEqnNo, nsg, 1);
  if (TRCBCK(name)) return;
  if (ITEI.get() == MAXITE.get() || STOFF.get() || DIREK.get()) {
    RDAFL(-1, rfld::DofR41, nsg, 1);
    RDAFL(-1, rfld::DofR42, nsg, 1);
    if (TRCBCK(name)) return;
    if (ITEIK.get() > 1 || STOFF.get()) MODINZ.set(true);
  }
}

}  // namespace

void setSavedStructureFailure(int32_t which) { runState().savedStructureFailure = which; }

void FLDLM(int32_t mode) {
  static const char* const names[] = {"FLDLM0", "FLDLM1", "FLDLM2", "FLDLM3"};
  TraceScope trace(names[mode >= 1 && mode <= 3 ? mode : 0]);
  if (mode == 1)
    prepare();
  else if (mode == 2)
    extend();
  else if (mode == 3)
    restore();
}

}  // namespace kovran
