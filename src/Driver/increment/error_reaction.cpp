// Error reaction to a failed phase of the increment body and the repetition of an
// increment from its saved start: the simple repetition, that of a trimming increment
// with changed trimming parameters and that without rezoning.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/start_services.h"
#include "Model/mesh_change_services.h"
#include "Model/tools/tool_kinematics.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kBstar{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray kWstar{arrays::arrayAt("WERKZEUG:WSTAR")};

void write(std::initializer_list<int32_t> units, std::initializer_list<std::string> lines) {
  for (int32_t u : units)
    for (const std::string& l : lines) rio::writeLine(u, l);
}

std::string incrementNumberLine() { return " INKREMENTNUMMER : " + fmt::I(INKI.get(), 8); }

// A message of RETTER: listing and message file.
void report(std::initializer_list<std::string> lines) { write({kListing, kMessageUnit}, lines); }
void reportFailure(std::string_view text) { report({"", incrementNumberLine(), std::string(text)}); }
void stopMessage() { report({"", incrementNumberLine() + " DIE ANALYSE WIRD BEENDET."}); }
void minimumStepMessage() {
  report({"", incrementNumberLine(), " DER MINIMALE ZEITSCHRITT WURDE ERREICHT! DIE ANALYSE WIRD BEENDET."});
}
void maximumStepMessage() {
  report({"", incrementNumberLine(), " DER MAXIMALE ZEITSCHRITT WURDE ERREICHT! DIE ANALYSE WIRD BEENDET."});
}

// The step has come down to its minimum. Without a minimum (MINZEI 0) a step that no
// longer counts against the first attempt's step is taken as 0, so the repetitions end
// instead of shrinking the step until it flushes to zero.
bool minimumStepReached() {
  const double dt = DZEIT.get();
  if (!(dt > 0.0)) return true;
  if (MINZEI.get() >= dt) return true;
  return MINZEI.get() <= 0.0 && dt <= EPSDS.get() * DZEIT0.get();
}

bool elementFlagSet() { return DIREK.get() || STOFF.get(); }

// "AUFBAU" and "ITSTEU": a smaller step only when an element asked for one.
int32_t smallerStepDecision(bool countIterations) {
  if (IZEITS.get() == 0 || !elementFlagSet()) return -2;
  if (minimumStepReached()) {
    minimumStepMessage();
    return 1;
  }
  if (DTAUFW.get()) return 1;
  if (countIterations) ITEIS += ITEI.get();
  return 2;
}

// "KRAWER", "INKPE" and "MAXITE": down to the minimum, then once back to the first
// attempt's step and up to the maximum.
int32_t upAndDownDecision(bool countIterations) {
  if (minimumStepReached()) {
    if (!REZFLA.get() && !BESFLA.get() && !DTAUFW.get()) {
      DZEIT = DZEIT0.get();
      DTAUFW = true;
      return 2;
    }
    minimumStepMessage();
    return 1;
  }
  if (!DTAUFW.get()) {
    if (countIterations) ITEIS += ITEI.get();
    return 2;
  }
  if (DZEIT.get() >= MAXZEI.get()) {
    maximumStepMessage();
    return 1;
  }
  if (DZEIT.get() == DZEIT0.get()) return 1;
  if (countIterations) ITEIS += ITEI.get();
  return 2;
}


}  // namespace

void RETTER(std::string_view phase, int32_t& iret) {
  TraceScope trace("RETTER");
  word_t debug = 0;
  DMOGET("DEBUG", debug);
  int32_t ntry = iret;
  iret = 0;
  const int32_t abort0 = Dms::hdr(hdr::AbortFlag);
  if (ntry == 1) {
    DZEIT0 = DZEIT.get();
    DTAUFW = false;
  }
  const std::string p = rtrim(phase);

  int32_t d = 0;
  if (TRCBCK("RETTER")) {
    const word_t abort = Dms::hdr(hdr::AbortFlag);
    if (abort < 0) {
      if (debug > 0) {
        FLDBEL(2);
        SMEMRP("RETTER", 0);
        VMEMRP("RETTER", 0);
      }
      DAFFEH(12, "RETTER", -int64_t(abort));
    }
    if (!REZFLA.get() || BESFLA.get() || LBREAK.get()) {
      report({"", incrementNumberLine(),
              " DIE ANALYSE WIRD BEENDET, DA DER VERFUEGBARE SPEICHER NICHT MEHR AUSREICHT."});
      d = 1;
    } else {
      meshChangeServices().rezdel(3);
      if (LREZO.get()) {
        LREZO = false;
        report({"", incrementNumberLine(), " DER SPEICHER REICHT FUER WEITERE VERFEINERUNGSSCHRITTE NICHT MEHR AUS!",
                " DIE NETZVERFEINERUNG WIRD FUER DEN REST DES AKTUELLEN INKREMENTBLOCKS AUSGESCHALTET."});
      }
      d = 2;
    }
  } else if (p == "AUFBAU") {
    reportFailure(" FATALER FEHLER WAEHREND DER AUFBAUPHASE.");
    d = smallerStepDecision(false);
  } else if (p == "LOESER") {
    reportFailure(" FATALER FEHLER WAEHREND DER LOESUNGSPHASE.");
    d = BESFLA.get() && EINSFC.get() >= 0 && EINSFC.get() < 5 ? -1 : -2;
  } else if (p == "ITSTEU" || p == "MEMORY") {
    // "MEMORY" without a pending error is a failed element update of the contact or
    // constraint set-up: repeated like a failed recovery.
    reportFailure(" FATALER FEHLER WAEHREND DER NACHLAUFRECHNUNG.");
    d = smallerStepDecision(true);
  } else if (p == "KRAWER" || p == "INKPE") {
    reportFailure(" FATALER FEHLER WAEHREND DES BLECHHALTER-ERSATZMODELL.");
    d = IZEITS.get() == 0 || !elementFlagSet() ? -2 : upAndDownDecision(true);
  } else if (p == "MAXITE") {
    report({"", " DIE MAXIMALE ANZAHL DER INNEREN ITERATIONEN ERREICHT IM INKREMENT" + fmt::I(INKI.get(), 7)});
    d = IZEITS.get() == 0 ? -2 : upAndDownDecision(false);
  } else if (p == "MAXITK") {
    report({"", " DIE MAXIMALE ANZAHL DER KONTAKT ITERATIONEN ERREICHT IM INKREMENT" + fmt::I(INKI.get(), 7),
            " DIE ANALYSE WIRD FORTGESETZT."});
    iret = 1;
    if (NCONTP.get() > 0 && CTPATM.get()) {
      NCONTP = NCONTP.get() >= 500 ? 8 : NCONTP.get() - 1;
      std::string line = " KONTAKTTYP WIRD MODIFIZIERT ZU";
      line.resize(57, ' ');
      report({"", line + ":      " + fmt::I(NCONTP.get(), 8)});
    }
    return;
  } else {
    FEHMLD(41, "RETTER", phase);
    return;
  }

  const bool shells = SHELLS.get() || SHELLM.get();
  bool repeat = !REZFLA.get() || BESFLA.get();
  if (d < 0) {
    // A shell mesh repeats a rezoning increment simply (the shell rule below), and the
    // rezoning comes again: without a step reaction that changes nothing, so only once,
    // as any failure without a step reaction (else the increment repeats for ever).
    if (REZFLA.get() && (!shells || ntry == 1)) {
      d = 2;
      repeat = false;
    }
    if (BESFLA.get() && ntry <= 3) {
      d = 2;
      repeat = false;
    }
  }
  if (shells) repeat = true;
  iret = d;

  if (d == 2) {
    RDBACK(repeat, DTAUFW.get(), ntry, abort0);
    if (ntry == 0) {
      stopMessage();
      iret = 1;
      WEITER = false;
      return;
    }
    iret = 2;
  } else if (d == -2 && ntry == 1) {
    RDBACK(repeat, DTAUFW.get(), ntry, abort0);
    FieldView<double> prev = realField(rfld::DofTotalDisp);
    RSETZ(prev.span().data(), prev.size(), 0.0);
    iret = 2;
  } else if (d < 0) {
    stopMessage();
    iret = 1;
    WEITER = false;
    return;
  } else {
    iret = 1;
    WEITER = false;
    return;
  }
  WEITER = true;
  DIREK = false;
  STOFF = false;
}

void RDBACK(bool repeat, bool dtaufw, int32_t& ntry, int32_t abort0) {
  TraceScope trace("RDBACK");
  const StartServices& s = startServices();
  ISTOP = false;
  if (repeat) {
    // After a look-ahead pass the increment's loads are in the restored start: its
    // step stays the one they were applied with.
    const bool settling = startsFromLookAhead();
    INKZUR();
    if (LAHRST.get() > 0) LAHRST = -LAHRST.get();
    if (IZEITS.get() == 0 || settling) {
      write({kListing}, {"", " DAS INKREMENT" + fmt::I(INKI.get(), 5) +
                                 " WIRD MIT VERAENDERTEN INTERNEN PARAMETERN WIEDERHOLT."});
    } else {
      DZEIT = dtaufw ? std::min(DZEIT.get() * FAKZEI.get(), MAXZEI.get())
                     : std::max(DZEIT.get() / FAKZEI.get(), MINZEI.get());
      std::string line = " DAS INKREMENT" + fmt::I(INKI.get(), 6) + " WIRD WIEDERHOLT. NEUER ZEITSCHRITT";
      line.resize(59, ' ');
      write({kListing}, {"", line + fmt::PE(DZEIT.get(), 13, 6)});
    }
  } else if (BESFLA.get() && !REZFLA.get()) {
    write({kListing}, {"", " DAS INKREMENT" + fmt::I(INKI.get(), 5) +
                               " WIRD MIT VERAENDERTEN BESCHNITT-PARAMETERN WIEDERHOLT."});
    restoreStart(false);
    if (abort0 != 0) s.spreor(-1);
    if (EINSFC.get() < 0 || EINSFC.get() + ntry > 4) {
      FieldView<double> r45 = realField(rfld::DofR45);
      RSETZ(r45.span().data(), r45.size(), 0.0);
    } else {
      EINSFC += ntry;
      std::string line = " START-STUFE DER BESCHNITT-STABILISIERUNG";
      line.resize(57, ' ');
      write({kListing}, {"", line + ":      " + fmt::I(EINSFC.get(), 8)});
      IAKSFC = 0;
      FLGSFC = true;
    }
    // Only a cut of this attempt counts, not the flag of the dump.
    BESFLA = false;
    meshChangeServices().stbeop(ntry);
    if (ISTOP.get() || !BESFLA.get()) {
      ntry = 0;
      return;
    }
  } else if (REZFLA.get()) {
    write({kListing}, {"", " DAS INKREMENT" + fmt::I(INKI.get(), 6) + " WIRD OHNE REZONING WIEDERHOLT."});
    const int32_t lahrst = LAHRST.get();
    restoreStart(lahrst != 0);
    if (lahrst != 0) LAHRST = std::abs(lahrst);
    s.vdafl(1, 0);
    LBADRL = true;
    LGETAD = true;
    if (abort0 != 0) s.spreor(-1);
    s.keust1();
    if (TRCBCK("RDBACK")) DAFFEH(11, "RDBACK", Dms::hdr(hdr::AbortFlag));
    s.lsrett(1);
    LNSORT = true;
    POSREZ = false;
  } else {
    FEHMLD(41, "RDBACK", "REZFLA=F, BESFLA=F, REPEAT=F");
    return;
  }
  s.nackrf();
}

void INKZUR() {
  TraceScope trace("INKZUR");
  if (!startsFromLookAhead()) WKZRUE(-1.0);  // the tools moved in the pass
  LSRETT(2);
  FieldView<double> incr = realField(rfld::DofIncrDisp);
  RSETZ(incr.span().data(), incr.size(), 0.0);
  clearStateIncrements();
  ITEISS += ITEIS.get();
  ITEISF += ITEIS.get();
  ITEIKS += ITEIK.get();
  ITEIKF += ITEIK.get();
  ITBKSS += ITBKS.get();
  ITBKSF += ITBKS.get();
}

void WKZRUE(double factor) {
  const int32_t sets = std::min<int32_t>(NASSET.get(), int32_t(kBstar.size()));
  for (int32_t c = 1; c <= sets; ++c) {
    const int32_t kind = kBstar(c);
    if (kind == 8 || kind == 9) {
      const double angle = factor * kWstar.get(c, 7);
      kWstar.set(c, 8, kWstar.get(c, 8) + angle);
      if (angle == 0.0) continue;
      WKZDRE(c, kVstar.get(c, 1), kVstar.get(c, 2), kVstar.get(c, 3), kVstar.get(c, 4), kVstar.get(c, 5),
             kVstar.get(c, 6), angle);
    } else if (kind == 10) {
      const double accumulated = kWstar.get(c, 8) + factor * kWstar.get(c, 7);
      kWstar.set(c, 8, accumulated);
      if (kVstar.get(c, 7) == 0.0 && kVstar.get(c, 8) == 0.0 && kVstar.get(c, 9) == 0.0) continue;
      double axis[3] = {kVstar.get(c, 1), kVstar.get(c, 2), kVstar.get(c, 3)};
      const double p0[3] = {kVstar.get(c, 4), kVstar.get(c, 5), kVstar.get(c, 6)};
      const double p1[3] = {kVstar.get(c, 10), kVstar.get(c, 11), kVstar.get(c, 12)};
      WKZROT(c, axis, p0, p1, factor * kVstar.get(c, 7), factor * kVstar.get(c, 8), factor * kVstar.get(c, 9),
             accumulated);
      for (int k = 1; k <= 3; ++k) kWstar.set(c, k + 3, kWstar.get(c, k + 3) + axis[k - 1]);
    } else {
      const double v[3] = {factor * kWstar.get(c, 1), factor * kWstar.get(c, 2), factor * kWstar.get(c, 3)};
      if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) continue;
      WKZVSB(c, v[0], v[1], v[2]);
      for (int k = 1; k <= 3; ++k) kWstar.set(c, k + 3, kWstar.get(c, k + 3) + v[k - 1]);
    }
  }
}

void BSTEND(int32_t mode) {
  if (EINSFC.get() == 0 || EINSFC.get() == -1) return;
  if (mode == 1) {
    IAKSFC = 0;
    FLGSFC = true;
    return;
  }
  if (!FLGSFC.get()) return;
  if (IAKSFC.get() > NAKSFC.get()) {
    FLGSFC = false;
    write({kListing}, {"", " ENDE DER BESCHNITT-STABILISIERUNG."});
  } else {
    KRITEK = false;
    KRITER = false;
    write({kListing}, {"", " DER " + fmt::I(IAKSFC.get(), 4) + " BESCHNITT-STABILISIERUNGSLAUF IST ABGESCHLOSSEN."});
  }
}

}  // namespace kovran
