// Element-group set-up: INIEL, its group loop EARDIM and the mean modulus EMODMI.
// ELTABI: element_tables.cpp.
#include "Driver/assembly/element_framework.h"

#include <omp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/nodal_frames.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Model/element_group.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/floating_point_mode.h"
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
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

void EARDIM(int32_t n) {
  Dms::word(hdr::ParallelSwitch) = 1;
  // Out of core the records must come out in block order: one thread.
  const int32_t nthr = ELGOOC.get() == 1 ? 1 : teamSize();
  GroupCursor gc;
  for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
    gc.load(g);
    if (gc.count == 0) continue;
    checkElementFamily(gc.type, "EARDIM");
    GRPMAT(g);
    // Each block's input error and warnings, issued after the region.
    std::vector<InitFailure> fails(size_t(std::max(gc.blocks, 0)));
    {
      LoopRegion region;
#pragma omp parallel num_threads(nthr)
      {
        enterParallelRegion();
        const int32_t t = omp_get_thread_num();
#pragma omp for schedule(static)
        for (int32_t b = 1; b <= gc.blocks; ++b) {
          BlockCall c = gc.block(b, t, 0);
          c.mode = n;
          ELGATH(gc.nodes, c.first, gc.type, c.count, t, 1);
          fails[size_t(b - 1)] = ELMINI(c);
        }
      }
    }
    // The group's warnings in element order up to its first error, then that error.
    const InitFailure* first = nullptr;
    std::vector<const InitWarning*> warnings;
    for (const InitFailure& f : fails) {
      if (f.failed() && (!first || f.order() < first->order())) first = &f;
      for (const InitWarning& w : f.warnings) warnings.push_back(&w);
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const InitWarning* a, const InitWarning* b) { return a->order() < b->order(); });
    for (const InitWarning* w : warnings)
      if (!first || w->order() < first->order()) WRNMLD(w->nr, w->routine, w->text);
    if (first) {
      if (!first->note.empty()) msgLine(first->note);
      if (first->input) EINFEH(first->nr, first->routine, first->text);
      errorStop(first->nr, first->routine, first->text);
    }
    gc.advance();
  }
  Dms::word(hdr::ParallelSwitch) = 1;
}

void EMODMI() {
  if (MOOKO.get() != 1) return;
  auto r8 = realField(rfld::ElemR8);
  auto r10 = realField(rfld::FieldR10);
  // The volumes are summed in the order of input, so that the mean does not depend on the
  // element sort of the parallel assembly, that is on the thread count.
  const InputOrder order = InputOrder::current();
  double sumEV = 0.0, sumV = 0.0;
  for (int32_t g = 1; g <= NAKBLK.get(); ++g) {
    double v = 0.0;
    const ElementGroup grp(g);
    const int32_t first = grp.firstElement(), count = grp.elementCount(), p = grp.parameterStart();
    for (int32_t k = first; k < first + count && k <= r8.size(); ++k) {
      const int32_t e = order.element(k);
      if (e >= 1 && e <= r8.size()) v += r8(e);
    }
    const double eg = p >= 1 && p <= r10.size() ? r10(p) : 0.0;
    sumEV += eg * v / 1e5;
    sumV += v;
  }
  // Without any volume there is no mean: the value is kept and nothing is printed.
  if (!(sumV > 0.0)) return;
  NHEEMD.set(1e5 * sumEV / sumV);
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " INTERN BERECHNETE STOFFABHAENGIGE WERTE");
  rio::writeLine(kListing, " " + std::string(39, '-'));
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " MITTLERER E-MODUL ALLER DEFORMIERBAREN KOERPER FUER");
  rio::writeLine(kListing, " DICKENABHAENGIGES BLECHHALTER-ERSATZMODELL: " + fmt::G(NHEEMD.get(), 14, 6));
}

void INIEL(int32_t n) {
  TraceScope trace("INIEL(" + std::to_string(n % 10) + ")");
  RDAFL(1, rfld::ElemGroupState, std::max<int32_t>(MXLELG.get(), 1), 1);
  RDAFL(1, rfld::ElemOutputData, std::max<int32_t>(MXLGRF.get(), 1), 1);
  if (TRCBCK("INIEL")) return;
  TDAFL(2, tfld::ElemGroupStateOld, std::max<int32_t>(MXLELG.get(), 1), 1);
  if (TRCBCK("INIEL")) return;
  RDAFL(-1, rfld::ElemR8, std::max<int32_t>(NAKEL.get(), 1), 1);
  if (TRCBCK("INIEL")) return;
  VECMEM(1);
  if (TRCBCK("INIEL")) return;
  if (ELGOOC.get() == 1) rio::rewind(60);
  EARDIM(n);
  VECMEM(-1);
  if (ZUSFLG.get()) {
    EMODMI();
    ZUSFLG.set(false);
  }
  if (MKMITF.get() && MEMTYP.get() == 0 && MEMBRN.get() != 0) sheetNormals();
}

}  // namespace kovran
