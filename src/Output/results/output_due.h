// Output-due test of the increment driver.
//   AUSFAE  whether the output kind KEY ("NODE", "ELEM", "INKR", "FORT", "AKTU", "USER",
//           "BACK") is due in the current increment; MODE 1 also honours the
//           immediate output while trimming is active
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

bool AUSFAE(std::string_view key, int32_t mode);

}  // namespace kovran
