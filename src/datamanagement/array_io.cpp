// One array as one unformatted sequential record.
#include "datamanagement/array_io.h"

#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"

namespace kovran {

namespace {

void transfer(std::string_view name, int32_t mode, int32_t unit, void* a, int64_t n, size_t itemBytes) {
  if (mode != 1 && mode != 2) return;
  size_t bytes = n > 0 ? (size_t)n * itemBytes : 0;
  int rc;
  if (mode == 1) {
    rc = rio::writeRecord(unit, a, bytes);
  } else {
    size_t got = 0;
    rc = rio::readRecord(unit, a, bytes, got);
    if (rc == -1) return;               // end of file: no message
    if (rc == 0 && got < bytes) rc = 1;  // the record holds fewer values than asked
  }
  if (rc > 0 && mode == 1) {
    // The file and the system's reason ahead of the numbered error.
    const std::string file = rio::fileName(unit), reason = rio::lastReason();
    msgLine(" An error occurred while writing the file " + (file.empty() ? "(scratch) of unit " + std::to_string(unit) : file));
    msgLine(" " + reason);
  }
  if (rc > 0) numberedError(mode == 1 ? 81 : 82, name, fmt::I(unit, 3) + fmt::I(n, 13));
}

}  // namespace

void RARRIO(std::string_view name, int32_t mode, int32_t unit, double* a, int64_t n) {
  transfer(name, mode, unit, a, n, sizeof(double));
}

void IARRIO(std::string_view name, int32_t mode, int32_t unit, int32_t* a, int64_t n) {
  transfer(name, mode, unit, a, n, sizeof(int32_t));
}

}  // namespace kovran
