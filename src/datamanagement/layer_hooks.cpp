// Services of the layers above, as installed (see the header).
#include "datamanagement/layer_hooks.h"

#include <string>
#include <utility>

#include "datamanagement/stop_routine.h"

namespace kovran {

namespace {
NumberedErrorFn g_error = nullptr;
UnitOpenFn g_opener = nullptr;
SolverArrayHooks g_solver;
FieldSyncHooks g_sync;
GrowthReportFn g_growth = nullptr;
}  // namespace

NumberedErrorFn setNumberedError(NumberedErrorFn fn) { return std::exchange(g_error, fn); }
void numberedError(int32_t nr, std::string_view routine, std::string_view text) {
  if (g_error) g_error(nr, routine, text);
  else PRGEND(routine);
}

UnitOpenFn setUnitOpener(UnitOpenFn fn) { return std::exchange(g_opener, fn); }
word_t openUnitByName(std::string_view name) { return g_opener ? g_opener(name) : 0; }

SolverArrayHooks setSolverArrayHooks(const SolverArrayHooks& hooks) { return std::exchange(g_solver, hooks); }
SolverArrayLengths solverArrayLengths() {
  return g_solver.lengths ? g_solver.lengths() : SolverArrayLengths{};
}
void solverArraySwap(int32_t unit, int32_t mode) {
  if (g_solver.swap) g_solver.swap(unit, mode);
}
void solverArrayReport(std::string_view title) {
  if (g_solver.report) g_solver.report(title);
}
void solverArrayClear() {
  if (g_solver.clear) g_solver.clear();
}

FieldSyncHooks setFieldSyncHooks(const FieldSyncHooks& hooks) { return std::exchange(g_sync, hooks); }
void fieldSyncAfterImage(int32_t redump) {
  if (g_sync.afterImage) g_sync.afterImage(redump);
}
void fieldSyncAfterGlobal() {
  if (g_sync.afterGlobal) g_sync.afterGlobal();
}

GrowthReportFn setGrowthReport(GrowthReportFn fn) { return std::exchange(g_growth, fn); }
void growthReport(int32_t nr, std::string_view routine, int64_t value) {
  if (g_growth) g_growth(nr, routine, value);
}

}  // namespace kovran
