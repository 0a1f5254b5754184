// Named arrays of the material library and of one material's working storage.
#include "Input/materials/material_store.h"

#include <algorithm>

#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran::mat {

using namespace kovran::var;

int32_t materialUnit() { return DMGET("IKMAT"); }

std::string materialDirectory() {
  return trimRight(Dms::chars(arrays::arrayAt("JOBINFO:MATDIR").first, 4096));
}

char separatorChar() {
  std::string s = SLASH.get();
  return s.empty() ? '/' : s[0];
}

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

std::string firstWord(std::string_view s) {
  size_t n = s.find(' ');
  return std::string(s.substr(0, n == std::string_view::npos ? s.size() : n));
}


bool isInlineName(std::string_view name, int m) {
  const char d = char('0' + m);
  return startsWith(name, std::string("NO_MBL_") + d) || startsWith(name, std::string("OHNE_MBL_") + d);
}

}  // namespace kovran::mat
