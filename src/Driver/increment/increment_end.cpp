// Increment end: output, data-field check, CPU line and end banner, then the end tests
// in their fixed order (given up, signal file, target time with the extra rezoning
// increment, increments left, all increments done).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_checks.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/volume_load.h"
#include "Model/tools/tool_tables.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/result_files.h"
#include "Output/results/result_output.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/rigtran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kRezkri{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::IntArray kTstar{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray kBstar{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};

void write(std::initializer_list<int32_t> units, std::initializer_list<std::string> lines) {
  for (int32_t u : units)
    for (const std::string& l : lines) rio::writeLine(u, l);
}

void flushEnd() {
  for (int32_t u : {kListing, kDebugUnit, kMessageUnit}) UFLUSH(u);
}

// End of the analysis: the end record of the progress file with STATUS, the message
// on the progress file, the listing and the message file.
void endOfAnalysis(int32_t status, std::initializer_list<std::string> message) {
  if (!claimOrderlyEnd()) return;  // a second signal is ending the run with its own texts
  awaitResultFiles();  // never an end record before the result files are whole
  rio::writeLine(kProgressUnit, "ENDE" + fmt::I(status, 3));
  write({kProgressUnit, kListing, kMessageUnit}, message);
  noteProgressEnd(1 + int(message.size()));
  UFLUSH(kProgressUnit);
}

std::string blockLine(std::string_view why) {
  return " DER INKREMENTBLOCK" + fmt::I(AKBLO.get(), 3) + std::string(why);
}

}  // namespace

std::string cpuTimeLine(int32_t inki, double t) {
  // Hours, minutes and seconds of the rounded whole seconds, so that a rounded-up
  // second carries (59.6 s is 0:1:0, never 0:0:60).
  const int64_t whole = t < 0.0 ? int64_t(std::trunc(t - 0.5)) : int64_t(std::trunc(t + 0.5));
  const int64_t hours = whole / 3600, minutes = (whole % 3600) / 60, sec = whole % 60;
  std::string line = " CPU-ZEIT AM ENDE DES INKREMENTES " + fmt::I(inki, 8) + " :";
  line.resize(44, ' ');
  return line + fmt::F(t, 14, 2) + "  (" + fmt::I(hours, 4) + ":" + fmt::I(minutes, 2) + ":" + fmt::I(sec, 2) + ")";
}

void BMCPS4(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!BMFLAG.get() || text != "SCHAETZUNG RXSW ZU NULL SETZEN") return;
  FieldView<double> f = realField(rfld::DofR186);
  RSETZ(f.span().data(), f.size(), 0.0);
}

void EXTINK(bool& added) {
  added = false;
  if (!LREZO.get() || MOOKO.get() == 0 || IZEITS.get() == 0 || NAKBES.get() > 0) return;
  // Refinement along a polygon needs the tools' motion: no extra increment.
  const int32_t lists = std::min<int32_t>(NREZLI.get(), int32_t(kRezkri.size()));
  for (int32_t l = 1; l <= lists; ++l)
    if (kRezkri(l) == 10) return;
  const int32_t sets = std::min<int32_t>(NASSET.get(), int32_t(kBstar.size()));
  bool counted = false;
  for (int32_t i = 1; i <= sets; ++i) {
    const int32_t kind = kBstar(i);
    if (kind == 3) {
      counted = true;
    } else if (tools::kind::totalLoad(kind)) {
      if (kTstar(i) != kind - 3) return;
      counted = true;
      if (kind == 5 || kind == 15) FKWKLM = false;
    }
  }
  if (!counted) return;
  for (int32_t i = 1; i <= sets; ++i)
    for (int32_t j = 1; j <= 3; ++j) kVstar.set(i, j, 0.0);
  INKE = INKI.get() + 1;
  DZEIT = 1.0;
  IZEITS = 0;
  IFKC = 0;
  write({kListing, kMessageUnit}, {" EINE EXTRA INKREMENT WIRD FUER REZONING AUSGEFUEHRT."});
  added = true;
}

void CPS04(int32_t& inki, int32_t& inkcod) {
  TraceScope trace("CPS04");
  AKTABR(1);
  if (TRCBCK("CPS04")) {
    flushEnd();
    return;
  }
  inkcod = 0;
  AUSGAB();
  if (TRCBCK("CPS04")) {
    flushEnd();
    return;
  }
  if (RIGFLA.get()) {
    for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41}) {
      FieldView<double> v = realField(f);
      RSETZ(v.span().data(), v.size(), 0.0);
    }
  }
  if (AKBLO.get() == 1 && HIDVOL.get() > 0) VOLEND(inki, 1);

  BESFLA = false;
  REZFLA = false;
  DAFCHK("CPS04");
  if (ISTOP.get()) {
    // A failure of the output does not end the analysis, but it is not kept silent.
    msgLine(" *** WARNUNG: DIE AUSGABE DES INKREMENTES" + fmt::I(inki, 8) +
            " IST FEHLGESCHLAGEN. DIE ANALYSE WIRD FORTGESETZT.");
    ISTOP = false;
  }

  const double t = CPUSEK();
  const std::string cpu = cpuTimeLine(inki, t);
  const std::string banner = " E N D E    D E S    I N K R E M E N T E S";
  std::string end = banner;
  end.resize(57, ' ');
  end += ":      " + fmt::I(inki, 8);
  const std::string rule = " " + std::string(71, '-');
  write({kListing}, {"", "", cpu});
  write({kListing, kDebugUnit}, {"", end, rule, ""});
  CPUTIM = t;
  const int32_t sel = WSELKN.get();
  for (int32_t unit : {kNodeListing, kElementListing}) {
    const bool on = unit == kNodeListing ? (sel == 1 || sel == 4) : (sel == 2 || sel == 4);
    if (!on) continue;
    write({unit}, {"", "", cpu, "", end, rule, ""});
    UFLUSH(unit);
  }
  if (IFPINP.get() == 2) UFLUSH(15);
  if (IFPALL.get() == 2) {
    UFLUSH(11);
    UFLUSH(12);
  }
  if (IFPMNT.get() == 1) {
    UFLUSH(91);
    UFLUSH(92);
  }

  if (!WEITER.get()) {
    EXIERR = 1;
    // With contact, where it stood when the iterations gave up.
    if (MOOKO.get() == 1) {
      const std::vector<std::string> state = contact::lastContactState(inki);
      for (const std::string& l : state) write({kListing, kMessageUnit}, {l});
    }
    endOfAnalysis(1, {"", " DIE ANALYSE WIRD AUFGRUND VON KONVERGENZPROBLEMEN ABGEBROCHEN.", ""});
    inkcod = 1;
    flushEnd();
    return;
  }

  int32_t ans = 0;
  USRCTR(ans);
  if (ans == 2) {
    EXIERR = 2;
    endOfAnalysis(2, {"", " DIE ANALYSE WIRD BEENDET, DA \"USER-STOP\" = 2.", ""});
    inkcod = 3;
    flushEnd();
    return;
  }

  if (IZEITS.get() > 0 && GZEIT.get() >= ZIEZEI.get()) {
    BMCPS4("SCHAETZUNG RXSW ZU NULL SETZEN");
    bool added = false;
    if (!SKIPRZ.get() && LEXTRI.get()) EXTINK(added);
    if (!added) {
      write({kListing, kMessageUnit}, {"", blockLine(" WIRD BEENDET, DA DIE VORGEGEBENE ZEIT ERREICHT IST.")});
      inkcod = -4;
    }
    flushEnd();
    return;
  }

  if (inki < INKE.get()) {
    flushEnd();
    return;
  }

  if (IZEITS.get() > 0) {
    // The exit status stays 0: the run did what its blocks asked for.
    endOfAnalysis(3, {"", " DIE ANALYSE WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND,",
                      " OBWOHL DIE VORGEGEBENE ZEIT NOCH NICHT ERREICHT IST."});
    inkcod = 5;
  } else {
    if (AKBLO.get() == 1 && HIDVOL.get() > 0) VOLEND(inki, 2);
    BMCPS4("SCHAETZUNG RXSW ZU NULL SETZEN");
    write({kListing, kMessageUnit}, {"", blockLine(" WIRD BEENDET, DA ALLE INKREMENTE ABGEARBEITET SIND.")});
    inkcod = -6;
  }
  flushEnd();
}

}  // namespace kovran
