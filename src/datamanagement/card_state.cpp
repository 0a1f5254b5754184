// State of the card reader.
#include "datamanagement/card_state.h"

#include <cstring>

namespace kovran {

namespace {
void fillText(char* dst, std::string_view s) {
  size_t n = s.size() < size_t(kCardColumns) ? s.size() : size_t(kCardColumns);
  std::memcpy(dst, s.data(), n);
  std::memset(dst + n, ' ', size_t(kCardColumns) - n);
}
}  // namespace

void InputCardState::setCard(std::string_view s) { fillText(cardImage, s); }
void InputCardState::setFieldText(std::string_view s) { fillText(fieldText, s); }
void InputCardState::resetFields() {
  std::memset(fieldText, ' ', sizeof fieldText);
  for (int i = 0; i <= kCardFields; ++i) {
    intGiven[i] = false;
    intFields[i] = 0;
    realGiven[i] = false;
    realFields[i] = 0.0;
  }
}

InputCardState& cardState() {
  static InputCardState s;
  return s;
}

}  // namespace kovran
