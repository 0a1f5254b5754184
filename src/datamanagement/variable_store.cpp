// Placeholder bodies until the variable store lands.
#include "datamanagement/variable_store.h"

namespace kovran {
void VMINIT(word_t, word_t) {}
void VMLIST(std::string_view) {}
void VMVSTA(word_t out[4]) { for (int i = 0; i < 4; ++i) out[i] = 0; }
void VMBSTA(word_t out[4]) { for (int i = 0; i < 4; ++i) out[i] = 0; }
}  // namespace kovran
