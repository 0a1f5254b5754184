// Restart points, the restart input and the iteration value file.
#include "Output/results/restart_points.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/element_group.h"
#include "Output/results/output_due.h"
#include "Output/results/restart_list.h"
#include "Output/results/result_files.h"
#include "datamanagement/array_io.h"
#include "datamanagement/database_image.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/restart.h"
#include "messages/error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};


std::string bareName(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string pointFile(int32_t unit) { return textPart(OUTNAM.get(1)) + ".t" + fmt::I(unit, 2); }

[[noreturn]] void writeFailure(int32_t unit, const std::string& file) {
  std::string reason = rio::lastReason();
  writeFailureStop("RESTOU", file.empty() ? "of unit " + std::to_string(unit) : file, reason);
}

void writePoint(int32_t unit, int32_t oocUnit) {
  int32_t inki = INKI.get();
  if (rio::writeRecord(unit, &inki, sizeof inki) != 0) writeFailure(unit, rio::fileName(unit));
  DatDump(unit);
  if (ELGOOC.get() == 1) WRELGT(oocUnit, unit, 1);
  if (rio::flush(unit) != 0) writeFailure(unit, rio::fileName(unit));
}

// The point under a temporary name, renamed when complete; a failed write leaves
// neither the temporary file nor a damaged point.
void writeBesideFinal(int32_t unit, const std::string& temp, const std::string& final, int32_t ooc) {
  DMOPEN(unit, temp, "REPLACE", "UNFORMATTED", "SEQUENTIAL", 0);
  setPartFile(temp);
  writePoint(unit, ooc);
  if (rio::close(unit, true) != 0 || std::rename(temp.c_str(), final.c_str()) != 0) writeFailure(unit, temp);
  setPartFile("");
}

}  // namespace

int32_t PPOPWR() {
  runState().restartBackup += 1;
  if (runState().restartBackup > NBCKRS.get()) runState().restartBackup = 1;
  int32_t unit = 30 + runState().restartBackup;
  if (unit > 39) FEHMLD(41, "PPOPWR", "NBCKRS");
  return unit;
}

void WRELGT(int32_t oocUnit, int32_t rstUnit, int32_t mode) {
  if (mode == 0) ELGLEN = 1;
  if (oocUnit > 0) rio::rewind(oocUnit);
  for (int32_t b = 1; b <= NAKBLK.get(); ++b) {
    const ElementGroup grp(b);
    if (grp.empty()) continue;
    for (int32_t i = 1; i <= grp.blockCount(); ++i) {
      const int64_t n = grp.blockElements(i) * grp.stateLength();
      FieldView<double> state = realField(rfld::ElemGroupState);
      if (mode == 0) {
        if (rstUnit > 0) RARRIO("WRELGT", 2, rstUnit, &state(ELGLEN.get()), n);
        if (oocUnit > 0) RARRIO("WRELGT", 1, oocUnit, &state(ELGLEN.get()), n);
        ELGLEN = static_cast<int32_t>(ELGLEN.get() + n);
      } else if (mode == 1) {
        RARRIO("WRELGT", 2, oocUnit, &state(1), n);
        RARRIO("WRELGT", 1, rstUnit, &state(1), n);
      } else if (mode == 2) {
        RARRIO("WRELGT", 2, rstUnit, &state(1), n);
        RARRIO("WRELGT", 1, oocUnit, &state(1), n);
      }
    }
  }
  if (mode == 0 && (rstUnit > 0) != (oocUnit > 0)) {
    int64_t sum = 0, most = 0;
    for (int32_t b = 1; b <= NAKBLK.get(); ++b) {
      const ElementGroup grp(b);
      if (grp.elementCount() <= 0) continue;
      const int64_t l = grp.elementCount() * grp.stateLength();
      sum += l;
      most = std::max(most, l);
    }
    MXDELG = static_cast<int32_t>(sum);
    MXLELG = static_cast<int32_t>(rstUnit > 0 ? sum : most);
  }
}

void writeDuePoint(bool user, bool back) {
  if (!user && !back) return;
  // The point comes after the increment's result files.
  awaitResultFiles();
  PHZEIT("RESTOU", IREOUT.get(), 0);
  int32_t ooc = INKI.get() % 2 != 0 ? 61 : 60;
  if (ELGOOC.get() == 1) WRELGT(0, 0, 0);
  int32_t unit = kUserRestartUnit;
  if (user) {
    AUST30 = INKI.get();
  } else {
    unit = PPOPWR();
  }
  std::string base = user ? UNTNAM(unit, 1) : bareName(pointFile(unit));
  if (base == "unknown") base = bareName(pointFile(unit));
  updateRestartList(unit);
  NEURES = INKI.get();
  if (user) {
    writePoint(unit, ooc);
  } else {
    std::string final = pointFile(unit), temp = final + ".tmp";
    writeBesideFinal(unit, temp, final, ooc);
  }
  writeRestartList(base);
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " RESTART DATEN   FUER DAS INKREMENT" + fmt::I(INKI.get(), 7) + " IN " + base + " GESICHERT.");
  PHZEIT("RESTOU", IREOUT.get(), 1);
}

void RESTOU(int32_t mode) {
  if (mode == 3) {
    bool user = AUSFAE("USER", 1);
    bool back = AUSFAE("BACK", 1);
    writeDuePoint(user, back);
    return;
  }
  if (mode == 4) {
    writeDuePoint(false, true);
    return;
  }
  if (mode < 0 || mode > 2) return;
  awaitResultFiles();
  PHZEIT("RESTOU", IREOUT.get(), 0);
  int32_t ooc = INKI.get() % 2 != 0 ? 61 : 60;
  if (ELGOOC.get() == 1) WRELGT(0, 0, 0);
  const int32_t unit = mode == 0 ? 73 : mode == 1 ? 71 : 72;
  std::string final = pointFile(unit), temp = final + ".tmp", base = bareName(final);
  if (mode != 0) {
    updateRestartList(unit);
    NEURES = INKI.get();
  }
  writeBesideFinal(unit, temp, final, ooc);
  if (mode != 0) writeRestartList(base);
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " RESTART DATEN   FUER DAS INKREMENT" + fmt::I(INKI.get(), 7) + " IN " + base + " GESICHERT.");
  PHZEIT("RESTOU", IREOUT.get(), 1);
}

void DMPBAK(int32_t mode) {
  if (!runState().dumpCalled) {
    runState().dumpCalled = true;
    NEURES = 0;
  }
  const int32_t k = INKI.get();
  if (k != INKA.get() && k - 1 == NEURES.get()) return;
  INKI = k - 1;
  const double dzeit = DZEIT.get();
  DZEIT = DZEITA.get();
  bool due = AUSFAE("BACK", 0);
  DZEIT = dzeit;
  if (NEURES.get() > 0 && due) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, " EIN DUMP-FILE WIRD NICHT GESCHRIEBEN, DA FUER DAS INKREMENT    : " + fmt::I(k - 1, 5));
    rio::writeLine(kListing, " DIE RESTART-DATEN SCHON VORLIEGEN.");
  } else {
    const int32_t nbckrs = NBCKRS.get(), ninkrb = NINKRB.get(), ninkre = NINKRE.get(), elgooc = ELGOOC.get();
    NINKRB = 1;
    NINKRE = 0;
    NBCKRS = std::max(nbckrs, 1);
    ELGOOC = 0;
    RESTOU(mode);
    NBCKRS = nbckrs;
    NINKRB = ninkrb;
    NINKRE = ninkre;
    ELGOOC = elgooc;
  }
  INKI = k;
}

}  // namespace kovran
