// Standard units of a run and the symbolic unit opener.
//
//   UNTDEF  initialise the unit table and define the 63 standard units
//   PPOPEN  open a unit by its symbolic name; file name from the job, output or restart
//           name; 0 for an optional file (IKFUN, IKSRTA) that does not exist
//   UNTCLS  (datamanagement/unit_table.h) closes a unit by its symbolic name
//   UNTEND  close the units at the normal end, end line with the date, compression
//
// Base names come from the arrays JOBNAM, OUTNAM, RESNAM (block JOBINFO) and the result
// file names from DATASC, DATBIN (block DATPOST). Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"
#include "datamanagement/unit_table.h"

namespace kovran {

struct StandardUnit {
  std::string_view name;
  int32_t unit;
};
// The 63 standard units in order of definition.
extern const std::array<StandardUnit, 63> kStandardUnits;

void UNTDEF(word_t& errUnit, word_t recLen, word_t reserve);
void PPOPEN(std::string_view name, word_t& unit);
word_t PPOPEN(std::string_view name);
// Close every unit at the end of a run (message file gets the end date; compression).
void UNTEND();
// The work files go (at the normal end by UNTEND, at an error stop by the stop routine).
void closeWorkFiles();

// Names PPOPEN uses while the arrays of JOBINFO / DATPOST are not defined (early
// start-up and tests); an array that is defined always wins.
struct OpenerNames {
  std::string job, out, rst, datasc, datbin;
};
void setOpenerNames(const OpenerNames& names);

// Installs PPOPEN as data management's opener of units by name (start-up).
void installUnitOpener();

}  // namespace kovran
