// Least body until its subsystem is built.
// The element file cannot be read yet: M = 1 stops the run (error 41), so no pressure
// load is ever set on elements that were not read.
#include "Input/job/pressure_elements.h"

#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "messages/error_catalogue.h"

namespace kovran {

void INPDRK(int32_t m) {
  rio::writeLine(kListing, " DIE DRUCKLASTELEMENTE WERDEN EINGELESEN");
  if (m == 1) FEHMLD(41, "INPDRK", "the pressure-load element file cannot be read yet");
}

}  // namespace kovran
