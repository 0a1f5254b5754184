#include "support/data_base.h"

#include "Dafeld/data_fields.h"
#include "datamanagement/typed_pools.h"

namespace kovran::test {

void freshDataFields(int64_t words) {
  for (PoolKind k : kAllPools) {
    if (Pools::allocated(k)) poolRelease(poolDetach(k));
    int64_t size = words, min = 0;
    CMALOC(size, min, int(k));
    poolSetup(k, size, 1);
  }
  DAFINI();
}

}  // namespace kovran::test
