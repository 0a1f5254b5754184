// The evaluation variables of a result output (block DATPOST: VARANZ, VARNAM, VARVAL).
//   EVVREG  appends NAME (40 characters, blank padded) with VALUE while VARANZ is below
//           100; true when it was stored (a full table drops the entry)
//   EVVGET  the value of the first variable named NAME (40 characters, blank padded) into
//           VALUE; false, VALUE unchanged, when none is registered
//   EVVSET  entry VARANZ + K := VALUE when that entry lies in 1..100. A caller sets only
//           entries its own EVVREG calls stored: once the table is full the entry at
//           VARANZ + K belongs to someone else
// Main thread only, outside the parallel regions.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

inline constexpr int32_t kEvaluationVariables = 100;

bool EVVREG(std::string_view name, double value);
void EVVSET(int32_t k, double value);
bool EVVGET(std::string_view name, double& value);

}  // namespace kovran
