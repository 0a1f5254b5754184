// Placeholder bodies until the tools and contact geometry land. NUKGE1 records its
// calls and builds nothing.
#include "Driver/constraints/contact_topology.h"

namespace kovran {

namespace {
std::vector<int32_t>& calls() {
  static std::vector<int32_t> c;
  return c;
}
}  // namespace

void NUKGE1(int32_t mode) { calls().push_back(mode); }
void NUKGE2() {}
void NUKGEA() {}

const std::vector<int32_t>& toolGeometryCalls() { return calls(); }

}  // namespace kovran
