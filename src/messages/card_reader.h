// Card reader: 80-column cards read against field descriptors.
#pragma once
#include <cstdint>

namespace kovran {
// Global state of the card reader; a plain record that later readers touch directly.
struct InputCardState {
  int32_t lineCount[101] = {};  // line counter per unit 1..100
};
InputCardState& cardState();
}  // namespace kovran
