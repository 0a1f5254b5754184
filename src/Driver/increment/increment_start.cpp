// Increment start.
#include "Driver/increment/increment_start.h"

#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/nodal_forces.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/system_vectors.h"
#include "Driver/increment/time_step.h"
#include "Output/derived/element_state_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace itv;

namespace {

void banner(int32_t inki) {
  std::string head = " S T A R T    D E S    I N K R E M E N T E S";
  head.resize(57, ' ');
  const std::string lines[] = {"", "", " " + std::string(71, '='), head + ": " + std::string(5, ' ') + fmt::I(inki, 8),
                               " " + std::string(71, '-'), ""};
  auto write = [&](int unit) {
    for (const std::string& l : lines) rio::writeLine(unit, l);
    UFLUSH(unit);
  };
  write(kListing);
  write(kDebugUnit);
  const int32_t sel = WSELKN.get();
  if (sel == 1 || sel == 4) write(kNodeListing);
  if (sel == 2 || sel == 4) write(kElementListing);
}

// Save of the increment start and the derived tables.
void finish() {
  LSRETT(1);
  NACKRF();
  AKTABR(1);
}

}  // namespace

void CPS01(int32_t& inki, int32_t& inkcod) {
  TraceScope trace("CPS01");
  BESFLA = false;
  REZFLA = false;
  if (inkcod < 0) notInThisBuild("CPS01", MissingFeature::LookAheadRepetition);

  banner(inki);
  bool neu = false, blockEnd = false;
  ZEITST(neu, blockEnd);
  if (TRCBCK("CPS01 ")) return;
  if (neu) BESZTS();
  bool due = false;
  BESFAE(due);
  if (due) notInThisBuild("CPS01", MissingFeature::Trimming);

  if (SKIPRZ.get() || inki == INKA.get()) {
    inkcod = 0;
    finish();
    return;
  }
  const int64_t n = NSYSFR.get();
  if (n > 0) RSETZ(sysData(realField(rfld::DofIncrDisp), n, "CPS01"), n, 0.0);
  if (LREZO.get() || LDREZO.get()) notInThisBuild("CPS01", MissingFeature::Rezoning);
  inkcod = 0;
  finish();
}

}  // namespace kovran
