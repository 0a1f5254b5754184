// Placeholder body until the contact search lands: a job with contact stops.
#include "Driver/contact/contact_search.h"

#include "datamanagement/variable_tables.h"
#include "messages/error_catalogue.h"

namespace kovran {

void KONSOR() {
  if (vars::intVar("GLSTEUR:MOOKO").get() != 0)
    notInThisBuild("KONSOR", "the contact search grid of the tools");
}

}  // namespace kovran
