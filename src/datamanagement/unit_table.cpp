// Placeholder bodies until the unit table lands.
#include "datamanagement/unit_table.h"

namespace kovran {
std::string UNTNAM(int32_t, int32_t) { return std::string(); }
void UNTLIS(std::string_view) {}
}  // namespace kovran
