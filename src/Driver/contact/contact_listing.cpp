#include "Driver/contact/contact_listing.h"

#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran::contact {

std::string setName(int32_t set, int32_t category) {
  std::string name;
  GSETNAM(name, set, category, kSetNameLength);
  return name;
}

std::string shortName(int32_t set) { return nameToBlank(setName(set)); }

std::string atColumn58(std::string head) {
  head.resize(57, ' ');
  return head + ": ";
}

std::string countLine(std::string head, int64_t count) {
  return atColumn58(std::move(head)) + "     " + fmt::I(count, 8);
}

std::string countOver(std::string line, int64_t count) {
  if (line.size() < 72) line.resize(72, ' ');
  line.replace(57, 2, ": ");
  line.replace(64, 8, fmt::I(count, 8));
  return line;
}

void listing(std::string_view line) { rio::writeLine(kListing, line); }

}  // namespace kovran::contact
