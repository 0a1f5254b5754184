// Placeholder bodies until the card reader lands.
#include "messages/card_reader.h"

namespace kovran {
InputCardState& cardState() { static InputCardState s; return s; }
}  // namespace kovran
