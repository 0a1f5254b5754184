// Least bodies until the tool friction is built: values come from an installed source.
#include "Driver/increment/tool_friction.h"

#include <algorithm>
#include <utility>

#include "Driver/assembly/assembly_driver.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {
ToolFrictionSource& source() {
  static ToolFrictionSource s;
  return s;
}
}  // namespace

void setToolFrictionSource(ToolFrictionSource s) { source() = std::move(s); }

double REIBEG(double* c, int32_t nakkn) {
  if (!source().values) notInThisBuild("REIBEG", "friction values of the tool contact (REIBEG)");
  return source().values(c, nakkn);
}

void REIBKN(double* c, int32_t nakkn, double factor) {
  if (!source().secondKind) notInThisBuild("REIBKN", "friction terms of the second kind (REIBKN)");
  source().secondKind(c, nakkn, factor);
}

double REIFAK() {
  const int32_t itei = ITEI.get();
  return std::max(1.0 - 0.25 * (itei - 1), 0.1);
}

}  // namespace kovran
