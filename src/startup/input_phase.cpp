// INPUT phase: order, conditions and what passes between the readers.
#include "startup/input_phase.h"

#include <span>
#include <string>

#include "Driver/assembly/element_framework.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/contact/contact_search.h"
#include "Driver/equations/equation_setup.h"
#include "Driver/increment/increment_driver.h"
#include "Input/job/job_input.h"
#include "Input/materials/material_library.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_output.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/card_reader.h"
#include "messages/os_services.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

namespace kovran {

using namespace kovran::var;

namespace {

void currentInput(int32_t unit) { REAINI(unit); }
// The closing card of the control part; a card that is no dash line was most likely
// meant as the first card of the load steps and is reported in the message file.
void closingCard() {
  LININT("A1");
  const std::string_view card = cardState().card();
  if (card[0] == '-') return;
  rio::writeLine(kMessageUnit, "");
  rio::writeLine(kMessageUnit, " WARNING REPORTED BY SUBROUTINE EINGAB");
  rio::writeLine(kMessageUnit, " The closing card of the control blocks does not begin with \"-\":");
  rio::writeLine(kMessageUnit, " ---> " + std::string(card.substr(0, size_t(LENSTR(card)))));
}

// The model companion file job + ".t50" goes unread to out + ".erg/input.bin".
void copyCompanionFile() {
  auto name = [](const arrays::ArrayPos& p) { return rtrim(Dms::chars(p.first, p.rows)); };
  std::string from = name(arrays::arrayAt("JOBINFO:JOBNAM")) + ".t50";
  if (!rio::exists(from)) return;
  std::string slash = SLASH.get().substr(0, 1);
  std::string to = name(arrays::arrayAt("JOBINFO:OUTNAM")) + ".erg" + slash + "input.bin";
  copyFile(from, to);
}

}  // namespace

void restartContactKind(int32_t mkdef) {
  if (INKI.get() <= 0 || mkdef == MKDEF.get()) return;
  MKDEF.set(mkdef);
  if (mkdef != 1) return;
  NUKGE2();
  UFLUSH(kListing);
  // A failed contact topology ends the run as an error stop, never as a success.
  if (ISTOP.get()) PRGEND("Eingab-ECKWIN");
}

void EINGAB() {
  currentInput(kJobFile);
  INPTIT(kListing);
  UFLUSH(kListing);
  CTRINP(kListing);
  UFLUSH(kListing);

  const word_t mkdef = MKDEF.get();
  const word_t moosi = MOOSI.get();
  const bool pflag = PFLAG.get();
  const word_t newtol = NEWTOL.get();
  const bool newStart = NEWSTA.get() == 1;

  if (newStart) {
    ELTABI();
    INPGEO(kListing);
    UFLUSH(kListing);
    if (MEMBRN.get() != 0) {
      INTSTA();
      UFLUSH(kListing);
    }
  } else {
    INPRES(kListing);
  }

  currentInput(kJobFile);
  static const char* const blocks[5] = {"BLOCK", "ELEMENT", "MATERIAL", "POST", "RESTART"};
  word_t seen[5] = {0, 0, 0, 0, 0};
  for (const char* b : blocks) {
    INPCTR(kListing, NEWSTA.get(), seen, b);
    UFLUSH(kListing);
  }
  closingCard();
  UFLUSH(kListing);

  if (newStart) {
    MBLNEU(kListing);
    currentInput(kJobFile);
  } else {
    MBLRST(kListing);
  }

  CHKMBR();
  WRETYP(kListing);
  UFLUSH(kListing);

  if (newtol > 0) {
    INPRIG(kListing, newtol);
    UFLUSH(kListing);
    KONSOR();
  }

  restartContactKind(mkdef);

  MOOSI.set(moosi);

  if (pflag) {
    INPPRJ(kListing, 1);
    UFLUSH(kListing);
  }

  INPT56();
  copyCompanionFile();
}

void INPHAS() {
  EINGAB();
  WEITER.set(true);
  FLDGR();
  if (NEWSTA.get() == 1) {
    if (SHELLM.get()) NORSYS();
    INIEL(2);
    NUKGEA();
  }
  STWAUS(0);
}

}  // namespace kovran
