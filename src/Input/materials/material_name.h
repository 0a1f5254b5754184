// Material names that become file names (name + ".mbl" in the material directory).
//   plainMaterialName  letters, digits, "_", "-" and "." only, not beginning with ".",
//                      1 to 72 characters (so no directory part and no ".." step)
//   checkMaterialName  input error 52 from ROUTINE with the name unless it is plain;
//                      callers check before any file of the name is opened
#pragma once

#include <string_view>

namespace kovran {

constexpr size_t kMaxMaterialName = 72;

bool plainMaterialName(std::string_view name);
void checkMaterialName(std::string_view name, std::string_view routine);

}  // namespace kovran
