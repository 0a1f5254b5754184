// Placeholder bodies until the routine trace lands.
#include "datamanagement/routine_trace.h"

namespace kovran {
void TRCINI(word_t) {}
void DMSTRC(std::string_view) {}
void TRCPRT(std::string_view) {}
void TRCSEL(std::string_view, word_t&) {}
void TRCTIM(std::string_view) {}
void RTMINI(word_t, word_t) {}
void VERFOL(std::string_view, word_t) {}
void VERAUS() {}
int traceDepth() { return 0; }
}  // namespace kovran
