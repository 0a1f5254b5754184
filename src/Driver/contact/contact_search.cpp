// Placeholder body until the contact search lands.
#include "Driver/contact/contact_search.h"

namespace kovran {

void KONSOR() {}

}  // namespace kovran
