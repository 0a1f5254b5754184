// Placeholder body until the contact search lands: a job with contact stops.
#include "Driver/contact/contact_search.h"

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

void KONSOR() {
  if (MOOKO.get() != 0)
    notInThisBuild("KONSOR", "the contact search grid of the tools");
}

}  // namespace kovran
