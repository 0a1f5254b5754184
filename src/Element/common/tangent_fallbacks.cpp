// The count and the debug line of tangents that stay elastic.
#include "Element/common/tangent_fallbacks.h"

#include <string>

#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran {

void reportElasticFallbacks(std::string_view law, int32_t kept, std::atomic<int64_t>& count) {
  if (kept <= 0) return;
  count.fetch_add(kept);
  if (Dms::hdr(hdr::DEBUG) <= 0) return;
  LockScope lock(ParallelLock());
  rio::writeLine(kListing, " " + std::string(law) + ":" + fmt::I(kept, 8) + " POINTS WITH ELASTIC TANGENT");
}

}  // namespace kovran
