// Restart list: the restart points written so far, newest first.
#include "Output/results/restart_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/restart.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

struct Row {
  int32_t block, incr, file, percent;
};

FieldView<int32_t> list() { return intField(ifld::RestartListI199); }

[[noreturn]] void writeFailure() {
  errorStop(81, "RESTOU", fmt::I(kResultListUnit, 3) + " from RESTOU.");
}

}  // namespace

std::string restartListLine(int32_t block, int32_t incr, int32_t percent7, std::string_view file) {
  return fmt::I(block, 3) + fmt::I(incr, 8) + fmt::PE(percent7 * 1.0e-7, 14, 6) + "  " + std::string(file);
}

void updateRestartList(int32_t file) {
  if (ANZRES.get() <= 0) {
    ANZRES = 0;
    IDAFL(1, ifld::RestartListI199, 15, 4);
  } else if (ANZRES.get() + 1 >= list().rows()) {
    IDAFLU(1, ifld::RestartListI199, ANZRES.get() + 15, 4);
  }
  const int32_t nr = list().rows();
  for (int32_t i = ANZRES.get() + 1; i <= nr; ++i) list()(i, 1) = 0;

  const int32_t inki = INKI.get();
  const int32_t t = static_cast<int32_t>(std::trunc(PTIMER.get() * 10000000.0));
  bool enter = !(file >= 71 && (inki + 1 == INKA.get() || PTIMER.get() == 0.0));
  int32_t chosen = 0;
  if (enter) {
    for (int32_t i = 1; i <= nr; ++i) {
      if (list()(i, 1) == 0) {
        chosen = i;
        break;
      }
      if (list()(i, 2) == inki) {
        if (file != 71 && list()(i, 3) != 30) chosen = i;
        break;
      }
      if (list()(i, 3) == file && file != 30) {
        chosen = i;
        break;
      }
    }
  }
  if (chosen > 0) {
    list()(chosen, 1) = AKBLO.get();
    list()(chosen, 2) = inki;
    list()(chosen, 3) = file;
    list()(chosen, 4) = t;
  }

  // The file now holds this point only: a row of another increment naming it is stale.
  std::vector<Row> rows;
  for (int32_t i = 1; i <= nr; ++i) {
    if (list()(i, 1) == 0) continue;
    Row r{list()(i, 1), list()(i, 2), list()(i, 3), list()(i, 4)};
    if (file != 30 && r.file == file && r.incr != inki) continue;
    rows.push_back(r);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.incr > b.incr; });
  for (int32_t i = 1; i <= nr; ++i) {
    if (i <= static_cast<int32_t>(rows.size())) {
      const Row& r = rows[size_t(i - 1)];
      list()(i, 1) = r.block;
      list()(i, 2) = r.incr;
      list()(i, 3) = r.file;
      list()(i, 4) = r.percent;
    } else {
      for (int32_t j = 1; j <= 4; ++j) list()(i, j) = 0;
    }
  }
  ANZRES = static_cast<int32_t>(rows.size());
}

void writeRestartList(std::string_view baseName) {
  if (!rio::isOpen(kResultListUnit)) return;
  if (rio::rewind(kResultListUnit) != 0) writeFailure();
  if (rio::writeLine(kResultListUnit, "$Step  Incr  Rest time(%)  Restart file") != 0) writeFailure();
  std::string stem(baseName.substr(0, baseName.size() >= 2 ? baseName.size() - 2 : 0));
  for (int32_t k = 1; k <= ANZRES.get(); ++k) {
    std::string name = stem + fmt::I(list()(k, 3), 2);
    if (rio::writeLine(kResultListUnit, restartListLine(list()(k, 1), list()(k, 2), list()(k, 4), name)) != 0)
      writeFailure();
  }
  if (rio::flush(kResultListUnit) != 0) writeFailure();
}

}  // namespace kovran
