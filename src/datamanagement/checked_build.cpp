// Range report of the checked build's views.
#include "datamanagement/checked_build.h"

#include <string>

#include "datamanagement/stop_routine.h"

namespace kovran {

void viewOutOfRange(std::string_view what, int64_t i, int64_t n) {
  msgLine(" VIEW " + std::string(what) + ": index " + std::to_string(i) + " outside 1.." + std::to_string(n));
  PRGEND(what);
}

}  // namespace kovran
