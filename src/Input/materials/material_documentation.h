// Material documentation in the listing (switch MATDOC).
//   MATDOK  German report of group I's material as the solver uses it, one writer
//           per model; the model-5 writer first completes a table ending below
//           phi 4.9 with a straight extension to phi 5
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

void MATDOK(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t lunit);

}  // namespace kovran
