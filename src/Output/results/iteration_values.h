// Iteration value file ".t15" on unit IKPOST (15): STWAUS (declared with the restart
// points) writes the header (MODE 0) and one block per increment; nothing while IFPINP
// is 0. The header holds the number of items of every block.
#pragma once

#include <cstdint>

namespace kovran {

// Items of one increment block.
constexpr int32_t kIterationValueItems = 21;

}  // namespace kovran
