// Global state of the card reader (messages/card_reader.h): the current card, its parsed
// fields and the line counters per unit, which the unit list and the stop report read.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

constexpr int kCardColumns = 80;
constexpr int kCardFields = 20;  // integer and real fields per card
constexpr int kCardUnits = 100;

// Global state of the card reader; a plain record that later readers touch directly
// (they reset given-flags and overwrite the card image). Field arrays are indexed by
// the field number 1..20 (element 0 unused), line counters by the unit 1..100.
struct InputCardState {
  int32_t currentUnit = 0;
  int32_t lineCount[kCardUnits + 1] = {};  // read attempts per unit, skipped cards included
  char fieldText[kCardColumns] = {};       // text field of the last parse, blank-padded
  bool intGiven[kCardFields + 1] = {};
  int32_t intFields[kCardFields + 1] = {};
  bool realGiven[kCardFields + 1] = {};
  double realFields[kCardFields + 1] = {};
  char cardImage[kCardColumns] = {};  // current card after CR removal and case conversion
  char blankCard[kCardColumns] = {};
  bool started = false;  // first REAINI done

  std::string_view text() const { return {fieldText, kCardColumns}; }
  std::string_view card() const { return {cardImage, kCardColumns}; }
  void setCard(std::string_view s);       // blank-padded / cut at column 80
  void setFieldText(std::string_view s);  // blank-padded / cut at column 80
  void resetFields();                     // text blank, numbers 0, flags false
};
InputCardState& cardState();

}  // namespace kovran
