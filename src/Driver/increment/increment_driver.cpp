// Increment driver: block loop, increment loop with the increment code, end status and
// final report.
#include "Driver/increment/increment_driver.h"

#include <string>

#include "Driver/contact/tool_status.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/stabilisation.h"
#include "Driver/increment/increment_iterations.h"
#include "Driver/increment/increment_steps.h"
#include "Driver/increment/step_modes.h"
#include "Input/load_steps/block_reader.h"
#include "Model/block_modes.h"
#include "Output/evaluation/evaluation_report.h"
#include "Output/results/result_files.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/error_catalogue.h"
#include "messages/os_services.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kIgste{arrays::arrayAt("INCITER:IGSTE")};
constexpr int32_t kIgsteLength = 15;

constexpr std::string_view kTolerancePhase = "ABBRUCHTOLERANZEN BESTIMMEN";

void progress(std::string_view line) { rio::writeLine(kProgressUnit, line); }

// End record of the progress file; EXIERR by the pending error.
void endStatus() {
  int32_t status = 0;
  if (Dms::hdr(hdr::AbortFlag) != 0) {
    status = 4;
  } else if (ISTOP.get()) {
    status = 5;
  }
  EXIERR = status;
  progress("ENDE" + fmt::I(status, 3));
  progress("");
  if (status == 4) {
    progress(" DIE ANALYSE WIRD AUFGRUND EINES NICHT AUSREICHENDEN ");
    progress("");
    progress("SPEICHERS BEENDET !");
  } else if (status == 5) {
    progress(" DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !");
    progress("");
    progress(" Die \".inf\"-Datei enthaelt weitere Informationen.");
  } else {
    progress(" DIE ANALYSE ENDET ERFOLGREICH.");
  }
  noteProgressEnd(status == 0 ? 3 : 5);
  UFLUSH(kProgressUnit);
}

void finalReport() {
  char buf[18];
  buf[0] = '1';
  ELAPST(std::span<char>(buf, sizeof buf));
  std::string label = " GESAMTE LAUFZEIT (IN HH:MM:SS)";
  label.resize(41, ' ');
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, label + std::string(buf, 17));
  rio::writeLine(kListing, "");
  // Increments accepted with their contact status unsettled: a user sees which.
  const std::vector<std::string> unsettled = unsettledSummary();
  for (const std::string& l : unsettled) rio::writeLine(kListing, l);
  if (!unsettled.empty()) rio::writeLine(kListing, "");
  // Increments settled by holding nodes that were released and fixed again.
  const std::vector<std::string> held = contact::heldSummary();
  for (const std::string& l : held) rio::writeLine(kListing, l);
  if (!held.empty()) rio::writeLine(kListing, "");
  UFLUSH(kListing);
  EVLREP(1);
  PHZEIT("DRIVER", 0, 3);
  phaseWallReport();
}

enum class BlockEnd { NextBlock, EndStatus, EndOfAnalysis };

// The increments of one prepared block.
BlockEnd incrementLoop(const IncrementRoutines& r) {
  int32_t* igste = &kIgste(1);
  for (;;) {
    PHZEIT("DRIVER", 0, -1);
    int32_t inkcod = REZFLG.get();
    for (;;) {
      r.cps01(INKI.ref(), inkcod);
      if (ISTOP.get()) return BlockEnd::EndStatus;
      r.cps02(igste, kIgsteLength, inkcod);
      if (ISTOP.get()) {
        if (inkcod <= 0) return BlockEnd::EndStatus;
        inkcod = -2;  // a failed look-ahead pass: again from the saved start
        continue;
      }
      if (inkcod > 0) {
        if (SKIPRZ.get() || !WEITER.get()) {
          inkcod = -2;
        } else {
          r.wklast(false);
          inkcod = -1;
        }
        continue;
      }
      break;
    }
    if (WEITER.get()) r.wklast(true);
    r.cps04(INKI.ref(), inkcod);
    if (TRCBCK("DRIVER")) return BlockEnd::EndStatus;
    if (inkcod > 0) return BlockEnd::EndOfAnalysis;
    if (inkcod < 0) return BlockEnd::NextBlock;
    INKI += 1;
  }
}

}  // namespace

IncrementRoutines standardIncrementRoutines() {
  IncrementRoutines r;
  r.cps01 = [](int32_t& inki, int32_t& inkcod) { CPS01(inki, inkcod); };
  r.cps02 = [](int32_t* igste, int32_t n, int32_t& inkcod) { CPS02(igste, n, inkcod); };
  r.cps04 = [](int32_t& inki, int32_t& inkcod) { CPS04(inki, inkcod); };
  r.wklast = [](bool accepted) { WKLAST(accepted); };
  r.blkrue = [] { BLKRUE(); };
  r.blkvor = [] { BLKVOR(); };
  return r;
}

namespace {
IncrementRoutines& installedRoutines() {
  static IncrementRoutines r = standardIncrementRoutines();
  return r;
}
}  // namespace

const IncrementRoutines& incrementRoutines() { return installedRoutines(); }

IncrementRoutinesGuard::IncrementRoutinesGuard(const IncrementRoutines& table) : TableGuard(installedRoutines(), table) {}

void DRIVER() { DRIVER(incrementRoutines()); }

void DRIVER(const IncrementRoutines& r) {
  unsettledIncrements().clear();
  runState().tensionReleases.held.clear();
  char mark[18];
  mark[0] = '0';
  ELAPST(std::span<char>(mark, sizeof mark));

  BlockEnd how = BlockEnd::EndStatus;
  for (;;) {
    if (!readNextBlock()) break;
    if (ANALYS.get() == 0) continue;

    INKCHK();
    if (TRCBCK("DRIVER")) break;
    USRCHK();
    BMDRIV(kTolerancePhase);
    if (INKA.get() > INKE.get()) continue;
    if (BLOTYP.get() == 1) r.blkrue();
    if (BLOTYP.get() == 2) r.blkvor();
    startBlockCounters();

    how = incrementLoop(r);
    if (how != BlockEnd::NextBlock) break;
  }
  // CPS04 wrote the end record when it ended the analysis; the result files are whole
  // before any end record.
  awaitResultFiles();
  if (how != BlockEnd::EndOfAnalysis) endStatus();
  finalReport();
}

bool readNextBlock() {
  bool end = false;
  BLKTST(end);
  if (end) return false;
  if (REDUMP.get() == 1) AKBLO += 1;
  EININK();
  return true;
}

void startBlockCounters() {
  INKI = INKA.get();
  if (REDUMP.get() != 0) {
    SKIPRZ = false;
    INBZEI = 0.0;
  } else {
    INKA = INKB.get();
    REDUMP = 1;
    NEWSTA = 1;
  }
  INKB = INKA.get();
}

void INKCHK() {
  if (INKI.get() == NEURES.get() || LOENEU.get()) {
    VDAFL(1, 0);
    LBADRL = true;
    LGETAD = true;
    if (LOENEU.get()) {
      raiseMeshGeneration();  // a new equation structure
      // KEUST2's argument -1 stands for "true": a block start with a new solver set-up.
      if (INKI.get() != 0) KEUST2(-1);
      KEUST1();
      if (TRCBCK("INKCHK")) return;
    }
  }
  if (BEDEVE.get() > 0 && (LREZO.get() || LDREZO.get()) && MEMBRN.get() == 1 && !SHELLM.get())
    FEHMLD(50, "INKCHK", "REZONING:MEMBRAN");
  if (REDUMP.get() == 1) STBWAH();
}

void BMDRIV(std::string_view phase) {
  while (!phase.empty() && phase.back() == ' ') phase.remove_suffix(1);
  if (!BMFLAG.get() || phase != kTolerancePhase) return;
  RABKRB = RABKR.get() * BMDTOL.get();
  RABKRM = RABKR.get();
}

}  // namespace kovran
