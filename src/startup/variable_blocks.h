// Variable blocks of the start-up and their defaults.
//
//   VERSYS  version text "1.0.3"; MODE > 0 also defines PRSNAME, VERSION, PRSTAND, SOLVER
//   STAVAR  the other 13 global variables (MACHINE ... ASSINO)
//   MACHZL  block MACHZAHL (machine numbers, vector registers, -kg level, SLASH)
//   VARBLK  blocks GLSTEUR ... CPUTIME in their order
//
// Each block is defined by walking its table (datamanagement/variable_tables.h) in
// order; the tests check the definitions against the compile-time handles.
//
// startupDataBase() brings the whole data base up the way start-up does (unit table,
// DMSINI, routine trace, all variable blocks); tests of other subsystems use it.
#pragma once
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

// Version text of the program.
inline constexpr std::string_view kVersionText = "1.0.3";
inline constexpr int32_t kRevisionNumber = 432;

std::string VERSYS(int32_t mode);
void STAVAR(std::string_view machine, int32_t threads, int32_t revision);
void MACHZL(int32_t vecRegs, int32_t zipLevel);
void VARBLK();

// Build-date stamp "dd.mm.yy" of an 11-character date "Mmm dd yyyy".
std::string buildStamp(std::string_view date);

struct DataBaseSetup {
  int32_t threads = 1;
  int32_t zipLevel = 0;  // -kg
  int32_t debug = 0;     // -dbg
  int32_t level = 10;    // -lev
  // Also the array blocks (JOBBLK with the names below, ARRBLK).
  bool arrayBlocks = false;
  std::string job, out, rst, matdir = "./";
};
// A fresh RunState; clears the area and runs the start-up definition sequence: UNTDEF, DMSINI, TRCINI and
// the options, VERSYS, STAVAR, MACHZL, VARBLK (and the array blocks when asked). The
// message file is not opened; the pools are not allocated.
void startupDataBase(const DataBaseSetup& setup = {});
}  // namespace kovran
