// Services of the layers above that data management calls. The start-up installs them
// (installLayerServices) before anything else runs, so data management includes nothing
// above it. Not installed: the defaults below. Each
// set* returns the one it replaces (tests put it back).
//   numberedError     FEHMLD of the error catalogue (default: the error stop alone)
//   openUnitByName    PPOPEN of the standard units (default: 0, no unit)
//   solverArray*      the solver's SMEM/VMEM arrays outside the pools: total lengths,
//                     swap to a unit and back, status reports, clearing the counters
//                     (default: no arrays)
//   fieldSync*        the field manager's tables after pools came back from an image
//   growthReport      DAFFEH of the field manager for the pool growth reports
#pragma once
#include <cstdint>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

using NumberedErrorFn = void (*)(int32_t nr, std::string_view routine, std::string_view text);
NumberedErrorFn setNumberedError(NumberedErrorFn fn);
void numberedError(int32_t nr, std::string_view routine, std::string_view text);

using UnitOpenFn = word_t (*)(std::string_view name);
UnitOpenFn setUnitOpener(UnitOpenFn fn);
word_t openUnitByName(std::string_view name);

struct SolverArrayLengths {
  int64_t smem[2] = {0, 0};  // integer, real words of the matrix arrays (SMEMLN)
  int64_t vmem[2] = {0, 0};  // the same of the vector arrays (VMEMLN)
  int64_t vmemFirst = 0;     // recorded length of vector array 1
};
struct SolverArrayHooks {
  SolverArrayLengths (*lengths)() = nullptr;
  void (*swap)(int32_t unit, int32_t mode) = nullptr;  // SMEMSW, VMEMSW: 1 out, 2 back
  void (*report)(std::string_view title) = nullptr;    // SMEMRP, VMEMRP, nothing marked
  void (*clear)() = nullptr;                           // SMEMNL, SOLNUL
};
SolverArrayHooks setSolverArrayHooks(const SolverArrayHooks& hooks);
SolverArrayLengths solverArrayLengths();
void solverArraySwap(int32_t unit, int32_t mode);
void solverArrayReport(std::string_view title);
void solverArrayClear();

// After DatLoad (REDUMP of the image) and after GlobLoad.
struct FieldSyncHooks {
  void (*afterImage)(int32_t redump) = nullptr;
  void (*afterGlobal)() = nullptr;
};
FieldSyncHooks setFieldSyncHooks(const FieldSyncHooks& hooks);
void fieldSyncAfterImage(int32_t redump);
void fieldSyncAfterGlobal();

// Reports 3, 4, 6, 7 of the pool growth (routine, length).
using GrowthReportFn = void (*)(int32_t nr, std::string_view routine, int64_t value);
GrowthReportFn setGrowthReport(GrowthReportFn fn);
void growthReport(int32_t nr, std::string_view routine, int64_t value);

}  // namespace kovran
