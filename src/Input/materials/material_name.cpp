// Check of material names before they become file names.
#include "Input/materials/material_name.h"

#include <string>

#include "messages/input_error_catalogue.h"

namespace kovran {

bool plainMaterialName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMaterialName || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

void checkMaterialName(std::string_view name, std::string_view routine) {
  if (plainMaterialName(name)) return;
  EINFEH(52, routine,
         "MATERIAL NAME <" + std::string(name.substr(0, kMaxMaterialName + 1)) +
             "> IS NO PLAIN FILE NAME (LETTERS, DIGITS, _ - . ; AT MOST 72)");
}

}  // namespace kovran
