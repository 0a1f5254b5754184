// Points of a law's tangent that keep their elastic tangent because the plastic correction
// was not usable: KEPT added to COUNT (the law's own counter) and, with a data-management
// debug level of at least 1, the listing line " NAME:" + I8 + " POINTS WITH ELASTIC TANGENT"
// under ParallelLock. Nothing when KEPT is 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace kovran {

void reportElasticFallbacks(std::string_view law, int32_t kept, std::atomic<int64_t>& count);

}  // namespace kovran
