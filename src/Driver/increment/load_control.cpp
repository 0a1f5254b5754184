// Load control of the force- and moment-controlled tools (KRAWER, LODACT).
#include "Driver/increment/load_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Driver/contact/tool_loads.h"
#include "Driver/equations/multiplier_fields.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/newton_control.h"
#include "Driver/increment/tool_feed.h"
#include "Input/load_steps/tool_card.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace itv;
using namespace kovran::tools;

namespace {

// The set name up to its first blank (all 24 characters when it has none).
std::string toolText(int32_t k) { return load_steps::shortName(load_steps::toolName(k)); }

void valueLine(std::string text, double v) {
  if (text.size() < 59) text.resize(59, ' ');
  rio::writeLine(kListing, text + fmt::PE(v, 13, 6));
}

// Report M (met) or N (not met).
void verdict(const std::string& name, double required, double actual, double err, bool met) {
  rio::writeLine(kListing, "");
  valueLine(" GEFORDERTE    LAST AUF " + name, required);
  valueLine(" TATSAECHLICHE LAST AUF " + name, actual);
  valueLine(" RELATIVER FEHLER", err);
  rio::writeLine(kListing, " DAS ABBRUCHKRITERIUM FUER " + name + (met ? " IST ERFUELLT." : " IST NICHT ERFUELLT."));
}

// Report S: a moment tool at its stop.
void stopReport() {
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " MOMENTGESTEUERTES WERKZEUG HAT ANSCHLAG ERREICHT: ");
  rio::writeLine(kListing, " ABBRUCHKRITERIUM FUER MOMENTGESTEUERTES WERKZEUG IST ERFUELLT.");
}

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void pressureForce(int32_t k) {
  const double f[3] = {FSOLL.get(k, 4), FSOLL.get(k, 5), FSOLL.get(k, 6)};
  double force[3] = {0.0, 0.0, 0.0};
  DRUKRF(norm3(f), force, k);
  for (int c = 0; c < 3; ++c) PSTAR.set(k, c + 1, force[c]);
}

}  // namespace

void LODACT(bool& open, int32_t mode) {
  const int32_t tools = toolsInUse();
  if (mode == 0) {
    for (int32_t k = 1; k <= tools; ++k)
      if (BSTAR(k) == 11 || BSTAR(k) == 14) pressureForce(k);
    return;
  }
  if (mode != 1 && mode != 2) return;
  open = false;
  const double eps3 = EPS3.get();
  for (int32_t k = 1; k <= tools; ++k) {
    const int32_t kind = BSTAR(k);
    const std::string name = toolText(k);
    if (kind == 9) {
      const double ms = FSOLL.get(k, 4), ma = FSTAR.get(k, 1);
      const double err = std::abs(ms - ma) / std::max(eps3, std::abs(ms));
      const double turned = WSTAR.get(k, 8);
      if (mode == 1 && (ms < 0.0) == (turned < 0.0)) {
        open = true;
        stopReport();
        continue;
      }
      if (mode == 2 && turned == 0.0) {
        stopReport();
        continue;
      }
      const bool met = err <= MAXWE.get();
      if (!met) open = true;
      if (met || mode == 2) verdict(name, ms, ma, err, met);
      continue;
    }
    if (TSTAR(k) != 1) continue;
    double f[3];
    if (kind == 11 || kind == 14) {
      if (PSTAR.get(k, 1) == 0.0 && PSTAR.get(k, 2) == 0.0 && PSTAR.get(k, 3) == 0.0) pressureForce(k);
      for (int c = 0; c < 3; ++c) f[c] = PSTAR.get(k, c + 1);
    } else {
      for (int c = 0; c < 3; ++c) {
        f[c] = FSOLL.get(k, c + 4);
        if (kind == 1 && LASTPL.get()) f[c] -= beadSum(k, c + 1);
      }
    }
    const double s = norm3(f);
    if (mode == 1 && !(s >= EPSDQ.get())) errorStop(122, "LODACT", name);
    const double a = s > 0.0 ? (f[0] * FSTAR.get(k, 1) + f[1] * FSTAR.get(k, 2) + f[2] * FSTAR.get(k, 3)) / s : 0.0;
    const double err = std::abs(s - a) / std::max(eps3, std::abs(s));
    const bool met = err <= MAXWE.get();
    if (!met) open = true;
    if (met || mode == 2) verdict(name, s, a, err, met);
  }
}

void KRAWER() {
  TraceScope trace("KRAWER");
  bool open = false;
  if (ITEI.get() == 1 && ITEIK.get() == 1) LODACT(open, 0);
  if (KRITER.get()) {
    WKZKRF();
    LODACT(open, 1);
  }
  if (open || (ITEI.get() == 1 && ITEIK.get() == 1 && INKI.get() == 1)) {
    double step = 0.0;
    KRASTB(step, 0.0);
    if (ISTOP.get() || TRCBCK("KRAWER")) return;
    WKZKRF();
    LODACT(open, 2);
    bool prev = false;
    if (open) {
      KRITER = false;
    } else {
      prev = KRITER.get();
    }
    ABBKRI();
    if (KRITER.get() && !prev) {
      rio::writeLine(kListing, "");
      rio::writeLine(kListing, " DAS KRITERIUM DES NEWTON-VERFAHRENS IST ERFUELLT. ALLERDINGS IST EIN");
      rio::writeLine(kListing, " KRAFT- BZW. MOMENTGESTEUERTES WERKZEUG NOCH NICHT AUSITERIERT.");
      rio::writeLine(kListing, " DAHER WIRD DIE ITERATION FORTGESETZT.");
      KRITER = false;
    }
  }
  if (MKDEF.get() == 1 && LAMUL.get() == 1 && IFKD.get() == 0 && IFKA.get() != 0) {
    FLDLM(3);
    TRCBCK("KRAWER");
  }
}

}  // namespace kovran
