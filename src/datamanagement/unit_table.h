// Unit table: symbolic unit names, numbers and file names (70 entries of 1,030 words
// from word 165 of DmsArea).
//
//   DMUINI   initialise the table (clears the header words it owns)
//   DMDEF    define a unit name with its number
//   DMGET    unit number of a name ("ERRDEV" gives 6 while it is not defined)
//   DMOPEN   open a unit through the record-I/O layer; records the file name
//   DMCLOSE  close a unit (5 and 6 are never closed)
//   UNTCLS   close a unit by its symbolic name
//   UNTNAM   file name of a unit, bare (mode 1) or with its directory (mode 2);
//            a negative mode records a name opened elsewhere
//   UNTLST   list of all units on the message unit
//   DMERR    numbered error report; never returns
//
// Entries are found by a linear search in definition order; the first hit wins.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"
#include "datamanagement/unit_table.h"

namespace kovran {

// Numbers of the standard units that code writes to directly.
constexpr int32_t kMessageUnit = 7;        // ERRDEV, the message file
constexpr int32_t kLogUnit = 8;            // IKLOG
constexpr int32_t kElementListing = 9;     // IKELEG
constexpr int32_t kNodeListing = 10;       // IKKNOG
constexpr int32_t kResultAscUnit = 13;     // IKPFO1
constexpr int32_t kResultBinUnit = 14;     // IKPFO2
constexpr int32_t kPostUnit = 15;          // IKPOST
constexpr int32_t kResultListUnit = 18;    // IKRES
constexpr int32_t kProgressUnit = 19;      // IKTIM
constexpr int32_t kDebugUnit = 20;         // IKDBG
constexpr int32_t kSystemMatrixUnit = 25;  // IKSYSM, the copy of the matrix values
constexpr int32_t kStabilisationUnit = 28; // IKSTAB
constexpr int32_t kSaveUnit = 29;          // IKRETT
constexpr int32_t kUserRestartUnit = 30;   // IKSRTN
constexpr int32_t kRestartInputUnit = 40;  // IKSRTA
constexpr int32_t kStateUnitOdd = 60;      // IKEGT1
constexpr int32_t kStateUnitEven = 61;     // IKEGT2
constexpr int32_t kDeltaUnit = 62;         // IKDELG
constexpr int32_t kScratchUnit = 67;       // SCRATCH
constexpr int32_t kJobFile = 95;           // IKEIN
constexpr int32_t kListing = 96;           // IKAUS

// Units of restart points: the user file and the back-ups (30..39), the restart input
// (40), the dumps before trimming and rezoning and the increment start (71..73). Their
// records carry a CRC-32 (DMOPEN opens them checked).
constexpr bool restartPointUnit(word_t unit) { return (unit >= 30 && unit <= 40) || (unit >= 71 && unit <= 73); }

// Word offsets inside a UnitEntry (0-based).
namespace ute {
constexpr int NAME = 0, UNIT = 2, OPEN = 3, CLOSE = 4, ICALL = 5, FILE = 6;
constexpr int LEN = 1030;
constexpr int FILE_CHARS = 4096;
}  // namespace ute

void DMUINI(word_t msgUnit, word_t recLen, word_t reserve, word_t maxUnits);
void DMDEF(std::string_view name, word_t unit);
void DMGET(std::string_view name, word_t& unit);
word_t DMGET(std::string_view name);
// STATUS "OLD", "UNKNOWN", "SCRATCH" ...; FORM "U..." unformatted, else formatted;
// ACCESS "S..." sequential, else direct; RECL 0 for none.
void DMOPEN(word_t unit, std::string_view file, std::string_view status, std::string_view form,
            std::string_view access, word_t recl);
void DMCLOSE(word_t unit, std::string_view status);
void UNTCLS(std::string_view name, std::string_view status);

// File-name query: MODE 0 whole name, 1 bare name, 2 last directory and name; "unknown"
// for a unit in no entry. Negative MODE: NAME is recorded as the unit's file.
void UNTNAM(word_t mode, word_t unit, std::string& name);
// Whole file name of a unit (MODE 0/1/2 as above); "unknown" when no entry has it.
std::string UNTNAM(int32_t unit, int32_t mode);

void UNTLST(std::string_view title);
// Same as UNTLST.
void UNTLIS(std::string_view title);

// Error stop after a failed write: the routine, the file and the system's reason in the
// message file (on standard error when that cannot be written), then status 6.
[[noreturn]] void writeFailureStop(std::string_view routine, std::string_view file, std::string_view reason);
// Its lines in the message file alone (for a stop already under way).
void writeFailureLines(std::string_view routine, std::string_view file, std::string_view reason);
// Flushes an open unit; a failed write of it (now or earlier) is an error stop.
void checkedFlush(word_t unit, std::string_view routine);

[[noreturn]] void DMERR(word_t nr, std::string_view routine, std::string_view name);

// Entry word of the unit NAME or UNIT, 0 when none.
int64_t unitEntryByName(std::string_view name);
int64_t unitEntryByNumber(word_t unit);

}  // namespace kovran
