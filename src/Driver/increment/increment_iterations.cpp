// Increment body: the nested iterations of one increment.
#include "Driver/increment/increment_iterations.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_records.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/load_setup.h"
#include "Driver/increment/membrane_coupling.h"
#include "Driver/increment/step_modes.h"
#include "Driver/increment/system_vectors.h"
#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace itv;

namespace {


// How an attempt ends: accepted (or given up by the error reaction, which CPS02 then
// simply leaves), or to be started again from the restored increment start.
enum class Attempt { Leave, Restart };

Attempt errorReaction(std::string_view phase, int32_t inkver) {
  int32_t iret = inkver;
  incrementPhases().retter(phase, iret);
  return iret == 2 ? Attempt::Restart : Attempt::Leave;
}

// How a Newton loop ends.
enum class Newton { Converged, Unconverged, Diverged, ByBending, Failed, Restart, Leave };

Newton diverged() {
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " DIE ITERATION DIVERGIERT IM INKREMENT" + fmt::I(INKI.get(), 7));
  return Newton::Diverged;
}

void clearSystemVector(const FieldView<double>& f, const char* routine) {
  const int64_t n = NSYSFR.get();
  if (n > 0) RSETZ(sysData(f, n, routine), n, 0.0);
}

void stepLine() {
  std::string l = " ZEITSCHRITT IM INKREMENT";
  l.resize(48, ' ');
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, l + fmt::I(INKI.get(), 8) + " :" + fmt::PE(DZEIT.get(), 14, 6));
}

// One Newton loop of a coupling iteration; on a phase failure the error reaction's
// answer is in REACTION.
Newton newtonLoop(const int32_t* igste, int32_t n, int32_t inkcod, int32_t inkver, Attempt& reaction) {
  const IncrementPhases& p = incrementPhases();
  auto fail = [&](std::string_view phase) {
    reaction = errorReaction(phase, inkver);
    return reaction == Attempt::Restart ? Newton::Restart : Newton::Leave;
  };
  NewtonWatch watch;
  for (;;) {
    ITEI += 1;
    BMCPS2("VEREINFACHTES IN-PLANE-SPANNUNGS-MODELL");
    if (ISTOP.get()) return Newton::Failed;
    if (BLOTYP.get() == 1) RUEROT();
    RSEITE();
    if (TRCBCK("CPS02 ")) return Newton::Failed;
    if (ITVERF.get() == 2) {
      const int32_t k = std::min(std::max(n, 1), ITEI.get());
      AUFFLA = igste[k - 1] != 0;
    } else {
      AUFFLA = true;
    }
    BMCPS2("MOD-NEWTON-RAPHSON IN BIEGEPHASE");
    UFLUSH(kListing);
    if (BLOTYP.get() != 2) {
      p.aufbau();
      if (ISTOP.get()) return fail("AUFBAU");
      // Past the first iteration a zero pivot belongs to the iterate, not to the model.
      setPivotFailureReturns(ITEI.get() > 1);
      p.loeser();
      setPivotFailureReturns(false);
      if (ISTOP.get() && pivotFailed()) {
        ISTOP = false;
        return diverged();
      }
      if (ISTOP.get()) return fail("LOESER");
    }
    if (MOODL.get() == 1 && VFLAG.get() == 1) {
      p.volste();
      if (ISTOP.get()) return fail("MEMORY");
    }
    BMCPS2("NACHLA MIT VOLLSTAENDIGEM IN-PLANE-MODELL");
    p.itsteu();
    if (ISTOP.get()) return fail("ITSTEU");
    // A non-finite norm is never converged; a growing one only while unconverged.
    const bool growing = watch.diverges(RESMAX.get(), RBMAX.get(), RXMAX.get(), REAMAX.get());
    if (growing && (!watch.finite || !KRITER.get())) return diverged();
    if (MOOKO.get() != 0 && IFKA.get() != 0 && inkcod != 1) {
      p.krawer();
      if (ISTOP.get()) return fail("KRAWER");
    }
    clearSystemVector(tempRealField(tfld::DofD13), "CPS02");
    UFLUSH(kListing);
    UFLUSH(kDebugUnit);
    if (ISTOP.get()) return Newton::Failed;
    BMVKRI("VERSCHIEBUNGS-ABBRUCHKRITERIUM");
    if (BMFLAG.get() && BMVEND.get()) return Newton::ByBending;
    if (ITEI.get() < MINITE.get()) continue;
    if (ITEI.get() >= MAXITE.get()) break;
    if (!KRITER.get()) continue;
    if (MKDEF.get() == 1 && !KRITLM.get()) continue;
    break;
  }
  return KRITER.get() ? Newton::Converged : Newton::Unconverged;
}

// One attempt of the increment.
Attempt attempt(const int32_t* igste, int32_t n, int32_t inkcod, int32_t& inkver) {
  const IncrementPhases& p = incrementPhases();
  SKIPRZ = false;
  inkver += 1;
  runState().incrementAttempt = inkver;
  if (MOOKO.get() != 0) {
    p.inkpa();
    if (ISTOP.get()) return errorReaction("MEMORY", inkver);
  }
  LASTAU();
  if (TRCBCK("CPS02 ")) return Attempt::Leave;
  clearSystemVector(realField(rfld::DofIncrDisp), "CPS02");
  stepLine();
  NAKREZ = 0;
  ITEIS = 0;
  ITEIK = 0;
  ITEIKP = 0;
  ITEI = 0;
  BMCPS2("BIEGEKONTAKT-ITERATION ITBMKO INITIALISIEREN");

  do {  // trimming-stabilisation runs
    if (FLGSFC.get()) {
      ITEIKP += ITEIK.get();
      ITEIKS += ITEIK.get();
      ITEIK = 0;
      IAKSFC += 1;
      if (IAKSFC.get() > 1) {
        p.nachla();
        if (ISTOP.get()) return errorReaction("MEMORY", inkver);
      }
    }
    ERSTKI = true;
    for (;;) {  // contact iterations
      ITEIK += 1;
      if (ITEIK.get() > 1) ERSTKI = false;
      BMCPS2("ITBMKO ZAEHLEN. KOPPLUNGITERATION INITIALISIEREN");
      p.neutra();
      if (ISTOP.get()) return errorReaction("MEMORY", inkver);
      if (TRCBCK("CPS02 ")) return Attempt::Leave;

      // Coupling iterations: one pass unless the membrane mode asks for more.
      int32_t coupling = 0;
      for (;;) {
        BMKOPL("KOPPLUNGITERATION ZAEHLEN. VERSCHBG SCHAETZEN");
        if (ISTOP.get()) return Attempt::Leave;
        ITEI = 0;
        Attempt reaction = Attempt::Leave;
        const Newton how = newtonLoop(igste, n, inkcod, inkver, reaction);
        switch (how) {
          case Newton::Failed: return Attempt::Leave;
          case Newton::Restart:
          case Newton::Leave: return reaction;
          case Newton::ByBending: break;
          case Newton::Converged:
          case Newton::Unconverged:
          case Newton::Diverged:
            ITEIS += ITEI.get();
            if (ITEIK.get() == 1 && (!BMFLAG.get() || ITKPM.get() == 1)) ITEI1 = ITEI.get();
            if (how != Newton::Converged) return errorReaction("MAXITE", inkver);
            break;
        }
        coupling = 0;
        if (how == Newton::ByBending || !BMFLAG.get()) break;
        BMITST(coupling);
        if (ISTOP.get()) return errorReaction("MEMORY", inkver);
        if (TRCBCK("CPS02 ")) return Attempt::Leave;
        if (coupling != 1) break;
      }
      // The bending contact changed: the next contact iteration, no status update.
      if (coupling == 2) continue;

      if (MOOKO.get() == 0) {
        // Without contact there is no contact status to settle.
        KRITEK = true;
        break;
      }
      p.inkpes();
      if (ISTOP.get()) return errorReaction("INKPE", inkver);
      const bool more = ITEIK.get() < MAXITK.get() &&
                        (!KRITEK.get() || (MKDEF.get() == 1 && !KRITLM.get()));
      if (!more) break;
    }
    p.bstend(2);
  } while (FLGSFC.get());

  // The increment is named once, with the penetration of its last contact iteration.
  auto unsettled = [] {
    std::vector<UnsettledIncrement>& u = unsettledIncrements();
    if (!u.empty() && u.back().increment == INKI.get()) u.pop_back();
    u.push_back({INKI.get(), ANVEST.get()});
  };
  if (KRITEK.get()) {
    // The pass at the limit met the criterion, but nodes it fixed or released (within the
    // permitted penetration) were not in the last solve: accepted, and not settled.
    if (MOOKO.get() != 0 && ITEIK.get() >= MAXITK.get() && contact::contactSetChanged()) unsettled();
    return Attempt::Leave;
  }
  if (errorReaction("MAXITK", inkver) == Attempt::Restart) return Attempt::Restart;
  SKIPRZ = true;
  unsettled();
  return Attempt::Leave;
}

}  // namespace

bool NewtonWatch::diverges(double resmax, double rbmax, double rxmax, double reamax) {
  finite = std::isfinite(resmax) && std::isfinite(rbmax) && std::isfinite(rxmax) && std::isfinite(reamax);
  if (!finite) return true;
  if (++iterations == 1) {
    res1 = resMin = resmax;
    du1 = duMin = rbmax;
    return false;
  }
  const bool grows = (resmax > kGrowth * resMin && resmax > res1) || (rbmax > kGrowth * duMin && rbmax > du1);
  resMin = std::min(resMin, resmax);
  duMin = std::min(duMin, rbmax);
  return grows;
}

void CPS02(int32_t* igste, int32_t n, int32_t& inkcod) {
  TraceScope trace("CPS02");
  GEVINK = GEAINK.get();
  int32_t inkver = 0;
  while (attempt(igste, n, inkcod, inkver) == Attempt::Restart) {
  }
  TRCBCK("CPS02 ");
}

int32_t incrementAttempt() { return runState().incrementAttempt; }

std::vector<UnsettledIncrement>& unsettledIncrements() {
  static std::vector<UnsettledIncrement> list;
  return list;
}

std::vector<std::string> unsettledSummary() {
  const std::vector<UnsettledIncrement>& u = unsettledIncrements();
  if (u.empty()) return {};
  auto column58 = [](std::string l) {
    l.resize(57, ' ');
    return l + ":";
  };
  std::vector<std::string> lines = {
      "", column58(" INKREMENTE MIT NICHT ERFUELLTEM KONTAKTKRITERIUM") + "     " + fmt::I(int32_t(u.size()), 8),
      " (NACH DER MAXIMALEN ANZAHL DER KONTAKT ITERATIONEN ANGENOMMEN)", "",
      " INKREMENT   MAXIMALE VERSCHNEIDUNG"};
  for (const UnsettledIncrement& e : u) lines.push_back(fmt::I(e.increment, 10) + "  " + fmt::PE(e.penetration, 14, 6));
  return lines;
}

}  // namespace kovran
