// The features whose cards are read before their services are built: the readers store
// the cards, and an analysis that asks for a feature whose services are not in this
// build stops at its card. The services turn their switch on when they land.
#pragma once

namespace kovran {

struct BuiltFeatures {
  bool trimming = true;   // the trimming operations (STBEOP)
  bool rezoning = true;   // the rezoning steps (REZMOD)
};

inline constexpr BuiltFeatures kBuiltFeatures{};

}  // namespace kovran
