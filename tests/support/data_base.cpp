#include "support/data_base.h"

#include "Dafeld/data_fields.h"
#include "datamanagement/typed_pools.h"

namespace kovran::test {

void freshDataFields(int64_t words) { freshFieldStore(words); }

}  // namespace kovran::test
