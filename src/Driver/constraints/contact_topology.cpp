// Least body until the tool geometry is built: NUKGE1 records its calls and builds
// nothing. NUKGE2 and NUKGEA are in deformable_topology.cpp.
#include "Driver/constraints/contact_topology.h"

namespace kovran {

namespace {
std::vector<int32_t>& calls() {
  static std::vector<int32_t> c;
  return c;
}
}  // namespace

void NUKGE1(int32_t mode) { calls().push_back(mode); }

const std::vector<int32_t>& toolGeometryCalls() { return calls(); }

}  // namespace kovran
