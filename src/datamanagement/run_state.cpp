// The one RunState of the process.
#include "datamanagement/run_state.h"

#include <optional>

namespace kovran {

namespace {
std::optional<RunState>& holder() {
  static std::optional<RunState> s{std::in_place};
  return s;
}
}  // namespace

RunState& runState() { return *holder(); }

// Emplaced anew: the atomic member has no assignment.
void resetRunState() { holder().emplace(); }

}  // namespace kovran
