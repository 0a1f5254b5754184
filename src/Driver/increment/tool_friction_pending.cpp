// Least bodies until the tool friction is built: values come from an installed source.
#include "Driver/increment/tool_friction.h"

#include <algorithm>
#include <utility>

#include "Driver/assembly/assembly_driver.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {
ToolFrictionSource& source() {
  static ToolFrictionSource s;
  return s;
}
}  // namespace

void setToolFrictionSource(ToolFrictionSource s) { source() = std::move(s); }

double REIBEG(double* c, int32_t nakkn) {
  if (!source().values) {
    notAvailable("REIBEG", "friction values of the tool contact");
    return 0.0;
  }
  return source().values(c, nakkn);
}

void REIBKN(double* c, int32_t nakkn, double factor) {
  if (!source().secondKind) return notAvailable("REIBKN", "friction terms of the second kind");
  source().secondKind(c, nakkn, factor);
}

double REIFAK() {
  const int32_t itei = vars::intVar("ITEI").get();
  return std::max(1.0 - 0.25 * (itei - 1), 0.1);
}

}  // namespace kovran
