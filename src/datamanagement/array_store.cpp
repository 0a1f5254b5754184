// Placeholder bodies until the array store lands.
#include "datamanagement/array_store.h"

namespace kovran {
void AMINIT(word_t, word_t) {}
void AMSTAT(word_t, int64_t& used, int64_t& largest, int64_t& dimension) { used = largest = dimension = 0; }
void DIRDMP(std::string_view) {}
}  // namespace kovran
