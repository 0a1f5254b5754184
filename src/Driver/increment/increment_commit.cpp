// Commit of a converged increment (tool-load step): process time, totals, previous
// increment, element states, iteration sums; the end test of the backward step mode.
// The tying values take the increment (VKBAUS 2); the phase actions of the coupling
// (PHAKTN) are membrane_coupling.cpp's; the data of the user friction models 3 and 4
// (WKLSET, REIBAU) are user_friction.cpp's.
#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tying_values.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/load_setup.h"
#include "Driver/increment/user_friction.h"
#include "Model/block_modes.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr std::string_view kToolLoads = "WERKZEUGLASTEN HERSTELLEN";
constexpr std::string_view kStrainRate = "VERGLEICHSFORM-AENDERUNGS-GESCHWINDIGKEIT";

// Totals: with shell rotations only the three translations of each node.
void addToTotals() {
  FieldView<double> total = realField(rfld::DofR36);
  FieldView<double> incr = realField(rfld::DofIncrDisp);
  if (SHELLM.get()) {
    FieldView<int32_t> start = intField(ifld::NodeDofStart);
    const int64_t limit = std::min(total.size(), incr.size());
    for (int32_t t = 1; t <= NAKKN.get(); ++t) {
      const int64_t k = start(t);
      for (int64_t d = 1; d <= 3 && k + d <= limit; ++d) total(k + d) += incr(k + d);
    }
    return;
  }
  const int64_t n = std::min<int64_t>(total.rows(), incr.size());
  VECADD(total.span().data(), 1.0, incr.span().data(), 1.0, total.span().data(), n);
}

// Backward mode: the block ends when the sheet lies flat across the block direction and
// every node frame's third axis points along it.
void RUEEND() {
  double g[3];
  BLKDIR(2, g);
  FieldView<double> x = realField(rfld::NodeCoords);
  FieldView<double> frames = realField(rfld::NodeRotations);
  FieldView<double> total = realField(rfld::DofR36);
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  double c = 2.0, hmax = -1.0e30, hmin = 1.0e30;
  for (int32_t t = 1; t <= NAKKN.get(); ++t) {
    const int64_t k = start(t);
    double h = 0.0, a = 0.0;
    for (int d = 1; d <= 3; ++d) {
      h += (x(t, d) + total(k + d)) * g[d - 1];
      a += frames(t, 6 + d) * g[d - 1];
    }
    c = std::min(c, a);
    hmax = std::max(hmax, h);
    hmin = std::min(hmin, h);
  }
  if (c >= 0.99999999 && hmax - hmin < 2.0) INKE = INKI.get();
}

}  // namespace

void WKLAST(bool accepted) {
  TraceScope trace("WKLAST");
  PHAKTN(kToolLoads);
  if (REITYP.get() == 1 && REITAU.get() == 3) {
    WKLSET();
    if (TRCBCK("WKLAST")) return;
  } else if (REITYP.get() == 1 && REITAU.get() == 4) {
    REIBAU(kListing);
  }

  // The step actually taken: a trimming increment may choose the next step in BESLEI.
  const double step = DZEIT.get();
  if (accepted) {
    GZEIT = GZEIT.get() + step;
    BESLEI(2);
    AKVOL = AKVOL.get() + step * VOLNUG.get();
    LVFA = LVFA.get() + DLVFA.get();
  } else {
    LAHITS = ITEIS.get();
    LAHITK = ITEIK.get();
    LAHITB = ITBKS.get();
  }
  ITEISS += ITEIS.get();
  ITEIKS += ITEIK.get();
  ITBKSS += ITBKS.get();
  if (accepted && LAHRST.get() != 0) {
    ITEIS += LAHITS.get();
    ITEIK += LAHITK.get();
    ITBKS += LAHITB.get();
  }

  addToTotals();
  {
    FieldView<double> prev = realField(rfld::DofTotalDisp);
    FieldView<double> incr = realField(rfld::DofIncrDisp);
    const int64_t n = std::min<int64_t>({int64_t(NSYSFR.get()), prev.size(), incr.size()});
    RCOPYP(incr.span().data(), prev.span().data(), n);
  }
  DZEITA = step;
  PHAKTN(kStrainRate);

  {
    FieldView<double> state = realField(rfld::ElemGroupState);
    FieldView<double> delta = tempRealField(tfld::ElemGroupStateOld);
    const int64_t n = std::min(state.size(), delta.size());
    ELVADD(state.span().data(), delta.span().data(), n);
  }
  if (BEDEVE.get() > 0) VKBAUS(2);
  if (BLOTYP.get() == 1) RUEEND();
}

}  // namespace kovran
