// Placeholder bodies until the standard units land.
#include "startup/standard_units.h"
#include "datamanagement/unit_table.h"

namespace kovran {
const StandardUnit kStandardUnits[63] = {};
void UNTDEF(word_t& errUnit, word_t recLen, word_t reserve) {
  errUnit = 7;
  DMUINI(errUnit, recLen, reserve, 70);
}
void PPOPEN(std::string_view, word_t& unit) { unit = 0; }
word_t PPOPEN(std::string_view) { return 0; }
void UNTCLS(std::string_view, std::string_view) {}
void UNTEND() {}
void setOpenerNames(const OpenerNames&) {}
}  // namespace kovran
