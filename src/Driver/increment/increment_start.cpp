// Increment start.
#include "Driver/increment/increment_start.h"

#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/nodal_forces.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/start_services.h"
#include "Driver/increment/system_vectors.h"
#include "Driver/increment/time_step.h"
#include "Model/mesh_change_services.h"
#include "Output/results/output_due.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/zustand.h"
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
  const StartServices& s = startServices();
  s.lsrett(1);
  s.nackrf();
  s.aktabr(1);
}

// The rezoning check of an increment start: a look-ahead check, a look-ahead pass
// prepared or one rezoning step. False when the step failed (ISTOP) or left an error.
bool rezoningCheck(int32_t& inkcod, bool repetition) {
  const int64_t n = NSYSFR.get();
  if (n > 0) RSETZ(sysData(realField(rfld::DofIncrDisp), n, "CPS01"), n, 0.0);
  if (!LREZO.get() && !LDREZO.get()) {
    inkcod = 0;
    return true;
  }
  const bool due = AUSFAE("INKR", 0);
  bool refine = LREZO.get(), coarsen = LDREZO.get();
  if (!LREZDU.get() && LDTREZ.get()) LREZDU = GZEIT.get() + DZEIT.get() - TREZLT.get() > MBDICK.get();
  if (!LREZDU.get() && !due) {
    inkcod = 0;
    return true;
  }
  const MeshChangeServices& mesh = meshChangeServices();
  // LREZDU in and out: the look-ahead arms it where lists apply (carried into the
  // repetitions of the increment), clears it where none does.
  bool armed = LREZDU.get();
  mesh.rezsee(coarsen, refine, armed, inkcod);
  LREZDU = armed;
  // A repetition asking for another look-ahead pass would never end.
  if (repetition && inkcod > 0) FEHMLD(41, "CPS01", "REZSEE: look-ahead pass asked for in a repetition");
  if (!due) {
    inkcod = 0;
    return true;
  }
  if (!refine && !coarsen) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, " EIN REZONINGSCHRITT IST NICHT NOETIG.");
    inkcod = 0;
    return true;
  }
  if (inkcod > 0) {
    mesh.rezvor();
    if (TRCBCK("CPS01 ")) return false;
    mesh.rezbak();
    return !TRCBCK("CPS01 ");
  }
  if (refine) {
    LEFLPR = LEFLIP.get();
    LSFOPR = LSFOUR.get();
  }
  bool rezfla = REZFLA.get();
  mesh.rezmod(rezfla, coarsen, refine);
  REZFLA = rezfla;
  if (ISTOP.get() || TRCBCK("CPS01 ")) return false;
  if (REZFLA.get()) {
    TREZLT = GZEIT.get() + DZEIT.get();
    if (JRZPST.get() == 1) {
      startServices().wrpost(2);
      if (TRCBCK("CPS01 ")) return false;
    }
  }
  return true;
}

}  // namespace

void CPS01(int32_t& inki, int32_t& inkcod) {
  TraceScope trace("CPS01");
  const StartServices& s = startServices();
  BESFLA = false;
  REZFLA = false;
  LEFLPR = false;
  LSFOPR = false;
  NREZAR = 0;
  LAHRST = 0;
  const bool repetition = inkcod < 0;
  if (inkcod == -1) {
    LAHRST = 1;
    s.restou(0);
    if (TRCBCK("CPS01 ")) return;
  } else if (repetition) {
    restoreStart(false);
    s.vdafl(1, 0);
    LBADRL = true;
    LGETAD = true;
    s.keust1();
    if (TRCBCK("CPS01 ")) return;
  } else {
    banner(inki);
    bool neu = false, blockEnd = false;
    ZEITST(neu, blockEnd);
    LREZDU = blockEnd;
    if (TRCBCK("CPS01 ")) return;
    if (neu) BESZTS();
    bool due = false;
    BESFAE(due);
    if (due) {
      TREZLT = GZEIT.get() + DZEIT.get();
      inkcod = 0;
      meshChangeServices().stbeop(0);
      if (ISTOP.get() || TRCBCK("CPS01 ")) return;
      if (BESFLA.get()) {
        // The trimming saved the start of the cut increment itself.
        s.nackrf();
        s.aktabr(1);
        return;
      }
    }
    if (SKIPRZ.get()) {
      inkcod = 0;
      finish();
      return;
    }
    if (inki == INKA.get()) {
      TREZLT = GZEIT.get() + DZEIT.get();
      inkcod = 0;
      finish();
      return;
    }
  }
  if (!rezoningCheck(inkcod, repetition)) return;
  finish();
}

}  // namespace kovran
