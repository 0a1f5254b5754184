#include "Driver/contact/contact_listing.h"

#include "Driver/contact/contact_records.h"
#include "Driver/contact/tool_status_loop.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/kontakt.h"
#include "messages/warning_catalogue.h"

namespace kovran::contact {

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

void reportStartPenetration(std::string_view routine, int32_t tool, int32_t node, double depth) {
  const detail::EventNames n = detail::nodeName(node);
  listing("");
  listing(atColumn58(" ANFANGSDURCHDRINGUNG VON WERKZEUG " + shortName(tool)) + detail::pe(depth));
  listing(atColumn58(" AM KNOTEN IN " + n.body) + "     " + fmt::I(n.user, 8));
  std::string name = setName(tool);
  name.resize(24, ' ');
  WRNMLD(26, routine, name + fmt::I(n.user, 8) + detail::pe(depth));
}

std::vector<std::string> lastContactState(int32_t increment) {
  const ToolContact c;
  int64_t held = 0;
  for (int32_t n = 1; n <= c.nodes(); ++n)
    if (!c.free(n)) ++held;
  return {"",
          countLine(" LETZTER KONTAKTZUSTAND IM INKREMENT", increment),
          countLine(" ERREICHTE KONTAKT ITERATION", var::ITEIK.get()),
          countLine(" ANZAHL DER KNOTEN IN KONTAKT MIT WERKZEUGEN", held),
          atColumn58(" MAXIMALE VERSCHNEIDUNG") + detail::pe(var::ANVEST.get())};
}

}  // namespace kovran::contact
